/*
 * Runs a REST client over HTTP against a server living in the same process and checks what arrives
 * on either side. The fixture's constructor registers two stored procedures with the harness, and
 * the tests fetch their rows or ids through a GET form and a POST form. Decoded data sets go to
 * one shared helper, which compares them field by field with what the procedure put in. What was
 * sent is read back from the harness journal or from the parameter lists the procedure recorded.
 * Faults are added just before the call they are meant to spoil.
 */
#include "core/rest/ObjectFromJSON.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DatasetSimpleObj.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/http/HttpSession.h"
#include "tests/core/TestItems.h"
#include "tests/support/ServerHarness.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using server::Fault;
using server::FieldKind;
using server::SqlRow;

// GoogleTest builds a new fixture for each test, so the server, its stored items and the recorded
// calls start afresh every time.
class ObjectFromJSON : public ::testing::Test
{
protected:
    ObjectFromJSON()
    {
        SetRestTimeoutProvider([]() { return 2000; });
        SetUpgradeRequiredHandler([](const QString &) {});
        // The handler captures this fixture, so a call made through another harness that borrows
        // it is still recorded in Received here. The fixture has to outlive any such harness.
        Harness.Server().procedures().add("TEST_Types", [this](const server::ProcCall &aCall) {
            Received.append(aCall.params);
            server::ResultTable table;
            table.columns = {{"ID", FieldKind::Integer},       {"CARDNO", FieldKind::Int64},
                             {"NAME", FieldKind::String, 50},  {"CREATED", FieldKind::DateTime},
                             {"READONLY", FieldKind::Boolean}, {"RATE", FieldKind::Float},
                             {"NOTE", FieldKind::String, 20},  {"FEE", FieldKind::Currency}};
            // 9007199254740993 is 2^53 + 1, which a double cannot hold: a trip through a
            // floating-point JSON number would turn it into ...992. The name needs correct UTF-8,
            // and std::monostate stands for NULL.
            table.rows.append(SqlRow{qint64(-7), qint64(9007199254740993LL), QStringLiteral("Zażółć gęślą jaźń"),
                                     QStringLiteral("2024-02-29 13:45:10.250"), qint64(1), 0.1, std::monostate(),
                                     QStringLiteral("12.3456")});
            // The second row holds the limits: the largest 32-bit integer, a huge negative
            // exponent form, and an empty QString beside std::monostate, so that empty text and
            // NULL must stay apart.
            table.rows.append(SqlRow{qint64(2147483647), qint64(-1), QString(), std::monostate(), qint64(0), -1.5e300,
                                     QString(), std::monostate()});
            return server::ProcResult(table);
        });
        // The ids are deliberately out of order, so a client that sorted them would be noticed.
        Harness.Server().procedures().add("TEST_Ids", [](const server::ProcCall &) {
            return server::ProcResult(QList<qint64>{3, 1, 2});
        });
    }

    std::unique_ptr<TObjectFromJSON> NewClient() const
    {
        return std::make_unique<TObjectFromJSON>(Harness.BaseUrl(), TServerHarness::UserLogin,
                                                 TServerHarness::UserPassword);
    }

    // A failed ASSERT leaves just this helper, not the calling test. It stops the field checks
    // from running on a closed data set or on a wrong number of rows.
    static void ExpectTypedRows(TClientDataSet &aDataSet)
    {
        ASSERT_TRUE(aDataSet.Active());
        ASSERT_EQ(aDataSet.RecordCount(), 2);
        aDataSet.First();
        // Field names are looked up without regard to case: the column is declared as ID and found
        // here as id, like CardNo and ReadOnly below.
        EXPECT_EQ(aDataSet.FieldByName("id").AsInteger(), -7);
        EXPECT_EQ(aDataSet.FieldByName("CardNo").AsLargeInt(), 9007199254740993LL);
        EXPECT_EQ(aDataSet.FieldByName("NAME").AsString(), QStringLiteral("Zażółć gęślą jaźń"));
        EXPECT_EQ(aDataSet.FieldByName("CREATED").AsDateTime(),
                  TDateTime::EncodeDateTime(2024, 2, 29, 13, 45, 10, 250));
        EXPECT_TRUE(aDataSet.FieldByName("ReadOnly").AsBoolean());
        // Compared exactly, not within a tolerance, because the double must come back bit for bit;
        // the same holds for -1.5e300 in the second row.
        EXPECT_EQ(aDataSet.FieldByName("RATE").AsFloat(), 0.1);
        EXPECT_TRUE(aDataSet.FieldByName("NOTE").IsNull());
        EXPECT_EQ(aDataSet.FieldByName("FEE").AsCurrency(), Currency::FromString("12.3456"));
        aDataSet.Next();
        EXPECT_EQ(aDataSet.FieldByName("ID").AsInteger(), 2147483647);
        EXPECT_EQ(aDataSet.FieldByName("CARDNO").AsLargeInt(), -1);
        EXPECT_FALSE(aDataSet.FieldByName("NOTE").IsNull()) << "an empty text is not NULL";
        EXPECT_TRUE(aDataSet.FieldByName("CREATED").IsNull());
        EXPECT_FALSE(aDataSet.FieldByName("READONLY").AsBoolean());
        EXPECT_EQ(aDataSet.FieldByName("RATE").AsFloat(), -1.5e300);
        EXPECT_TRUE(aDataSet.FieldByName("FEE").IsNull());
    }

    TServerHarness Harness;
    // One parameter list per call of TEST_Types, in the order of the calls; the tests index it by
    // that order.
    QList<server::ParamList> Received;
};

TEST_F(ObjectFromJSON, GetDataSetArrivesExactInBothForms)
{
    auto client = NewClient();
    std::unique_ptr<TDatasetSimpleObj> viaGet = client->GetDataSet("dbo", "TEST_Types", "@search=a b\r\n@countonly=0");
    ASSERT_NE(viaGet, nullptr);
    // Parameters travel as the last part of the path. The space becomes %20 and the line break
    // %0D%0A, while @ and = stay as they are.
    EXPECT_TRUE(Harness.Journal().last().target.endsWith("/GetDataSet/dbo/TEST_Types/@search=a%20b%0D%0A@countonly=0"));
    TClientDataSet fromGet;
    viaGet->ToClientDataSet(fromGet);
    ExpectTypedRows(fromGet);

    std::unique_ptr<TDatasetSimpleObj> viaPost =
        client->updateGetDataSet("dbo", "TEST_Types", "@search=a b\r\n@countonly=");
    ASSERT_NE(viaPost, nullptr);
    // The POST form sends the same three values in its body, unescaped. Comparing whole objects
    // also fails on an extra key, and the key "stroredprocname" must keep this spelling to match.
    const QJsonObject body = QJsonDocument::fromJson(Harness.Journal().last().body).object();
    EXPECT_EQ(body,
              (QJsonObject{
                  {"params", "@search=a b\r\n@countonly="}, {"schemaname", "dbo"}, {"stroredprocname", "TEST_Types"}}));
    TClientDataSet fromPost;
    viaPost->ToClientDataSet(fromPost);
    ExpectTypedRows(fromPost);

    // Asserted because the elements are indexed below; the first list came from GET and the second
    // from POST.
    ASSERT_EQ(Received.size(), 2);
    for (const server::ParamList &params : Received) {
        // The server looks names up without the @ and without regard to case, so "@search" is
        // found as "SEARCH".
        EXPECT_EQ(params.text("SEARCH"), "a b");
        // An empty value still counts as passed: has() is true for both calls, although value()
        // gives nothing for the second.
        EXPECT_TRUE(params.has("countonly"));
    }
    EXPECT_EQ(Received[0].value("countonly"), QString("0"));
    EXPECT_EQ(Received[1].value("countonly"), std::nullopt) << "an empty value is NULL";
    // The packet was read from the reply's bytes, where the server broke its Base64 into lines.
    EXPECT_TRUE(client->Get("GetDataSet/dbo/TEST_Types/@search=a%20b%0D%0A@countonly=0").contains("\\r\\n"));
}

TEST_F(ObjectFromJSON, UnwrappedBase64DecodesToo)
{
    server::ServerConfig config;
    config.wrapBase64 = false;
    TServerHarness plain(config);
    // The borrowed procedure returns the same rows, so the Base64 layout set in the configuration
    // is what differs from the fixture's server.
    plain.Server().procedures().add("TEST_Types", Harness.Server().procedures().handler("TEST_Types"));
    TObjectFromJSON client(plain.BaseUrl(), TServerHarness::UserLogin, TServerHarness::UserPassword);
    std::unique_ptr<TDatasetSimpleObj> reply = client.GetDataSet("dbo", "TEST_Types", "");
    ASSERT_NE(reply, nullptr);
    EXPECT_FALSE(client.Get("GetDataSet/dbo/TEST_Types/").contains("\\n"));
    // Guards the check above, which would also pass on an error reply that merely has no line
    // break in it.
    EXPECT_TRUE(client.Get("GetDataSet/dbo/TEST_Types/").contains("FData"));
    TClientDataSet dataSet;
    reply->ToClientDataSet(dataSet);
    ExpectTypedRows(dataSet);
}

TEST_F(ObjectFromJSON, TransferObjectsMarshalledOrAsTextReadAlike)
{
    for (const server::TransferForm form : {server::TransferForm::Marshalled, server::TransferForm::MarshalledText}) {
        SCOPED_TRACE(static_cast<int>(form));
        server::ServerConfig config;
        config.dataSetForm = form;
        TServerHarness other(config);
        other.Server().procedures().add("TEST_Types", Harness.Server().procedures().handler("TEST_Types"));
        TObjectFromJSON client(other.BaseUrl(), TServerHarness::UserLogin, TServerHarness::UserPassword);
        // Reads the raw reply down to result[0], before the client has interpreted it.
        const QJsonValue element = QJsonDocument::fromJson(client.Get("GetDataSet/dbo/TEST_Types/").toUtf8())
                                       .object()
                                       .value("result")
                                       .toArray()
                                       .first();
        // Proves that the configuration really changed the form: without it the loop could test
        // one form twice and still pass.
        EXPECT_EQ(element.isString(), form == server::TransferForm::MarshalledText);
        // Both calls run before the first pass of the loop, and the list keeps the two replies
        // alive until it ends.
        for (const auto &reply :
             {client.GetDataSet("dbo", "TEST_Types", ""), client.updateGetDataSet("dbo", "TEST_Types", "")}) {
            ASSERT_NE(reply, nullptr);
            TClientDataSet dataSet;
            reply->ToClientDataSet(dataSet);
            ExpectTypedRows(dataSet);
        }
    }
}

TEST_F(ObjectFromJSON, BrokenDataSetRepliesAreFailures)
{
    auto client = NewClient();
    // The packets are broken in three ways: empty, made of characters outside the Base64 alphabet,
    // and valid Base64 that decodes to six zero bytes. The client still returns an object for
    // each, and the error appears when the packet is opened.
    for (const char *fdata : {R"({"result":[{"FCols":[],"FRows":[],"FData":""}]})", R"({"result":[{"FData":"@@@@"}]})",
                              R"({"result":[{"FData":"AAAAAAAA"}]})"}) {
        Harness.AddFault(Fault::respond("GET", "GetDataSet", 200, "OK", fdata));
        std::unique_ptr<TDatasetSimpleObj> reply = client->GetDataSet("dbo", "TEST_Types", "");
        ASSERT_NE(reply, nullptr) << fdata;
        TClientDataSet dataSet;
        EXPECT_THROW(reply->ToClientDataSet(dataSet), EDatabaseError) << fdata;
        // A failed load must leave the data set closed rather than half filled.
        EXPECT_FALSE(dataSet.Active());
    }
    // Here no transfer object can be made at all, from an empty array, a missing result or a text
    // that is not an object, so the client returns null.
    for (const char *notDataSet : {R"({"result":[]})", R"({"x":1})", R"({"result":["text"]})"}) {
        Harness.AddFault(Fault::respond("GET", "GetDataSet", 200, "OK", notDataSet));
        EXPECT_EQ(client->GetDataSet("dbo", "TEST_Types", ""), nullptr) << notDataSet;
    }
    Harness.AddFault(Fault::respond("POST", "GetDataSet", 500, "Internal Server Error"));
    EXPECT_EQ(client->updateGetDataSet("dbo", "TEST_Types", ""), nullptr);
    // No fault is added for this call: an unknown procedure ends in null like the 500 before it.
    EXPECT_EQ(client->updateGetDataSet("dbo", "NO_SUCH_PROC", ""), nullptr);
}

TEST_F(ObjectFromJSON, IdListsInBothForms)
{
    auto client = NewClient();
    std::unique_ptr<TIntArrSimpleObj> viaGet = client->GetIdList("dbo", "TEST_Ids", "@a=1");
    ASSERT_NE(viaGet, nullptr);
    EXPECT_EQ(viaGet->FDynIntArray(), (QList<qint64>{3, 1, 2}));
    EXPECT_TRUE(Harness.Journal().last().target.endsWith("/GetIdList/dbo/TEST_Ids/@a=1"));
    std::unique_ptr<TIntArrSimpleObj> viaPost = client->updateGetIdList("dbo", "TEST_Ids", "@a=1");
    ASSERT_NE(viaPost, nullptr);
    EXPECT_EQ(viaPost->FDynIntArray(), (QList<qint64>{3, 1, 2}));

    // One element that is not a number spoils the whole list: the result is null, not a list
    // holding just the 1.
    Harness.AddFault(Fault::respond("GET", "GetIdList", 200, "OK", R"({"result":[{"FDynIntArray":[1,"x"]}]})"));
    EXPECT_EQ(client->GetIdList("dbo", "TEST_Ids", ""), nullptr);
}

TEST_F(ObjectFromJSON, SetObjectStoresTheItemAndLeavesItAsItWas)
{
    RegisterTestItems();
    auto item = Create<TTestItem>();
    item->SetStringProperty(TTestItem::strFirst, QStringLiteral("Łódź, ul. Piotrkowska"));
    item->SetIntegerProperty(TTestItem::intSecond, 42);
    item->SetChanged(true);
    auto client = NewClient();
    // The new id comes back as the return value and is not written into the item, whose Id() is
    // still 0 below.
    const qint64 id = client->SetObject("TestModule.TTestItem", *item);
    EXPECT_EQ(id, 1);
    EXPECT_NE(item->DBActions(), nullptr) << "the caller's item keeps its actions object";
    EXPECT_EQ(item->Id(), 0);
    const QJsonObject sent = QJsonDocument::fromJson(Harness.Journal().last().body).object();
    EXPECT_TRUE(sent.contains("fStringProperties"));

    // A second, empty item is filled from the server's JSON, so the values compared cannot be left
    // over from the one sent.
    auto read = Create<TTestItem>();
    read->FromJsonStr(client->GetObject("TestModule.TTestItem", 1));
    EXPECT_EQ(read->Id(), 1);
    EXPECT_EQ(read->GetStringProperty(TTestItem::strFirst), QStringLiteral("Łódź, ul. Piotrkowska"));
    EXPECT_EQ(read->GetIntegerProperty(TTestItem::intSecond), 42);
    // Created is not set anywhere in this test, yet the item read back has a date.
    EXPECT_GT(read->Created().Value(), 0.0);

    Harness.AddFault(Fault::respond("POST", "SetObject", 200, "OK", R"({"x":1})"));
    // -1 means failure whatever the cause: a reply without a result, an HTTP error or, in the last
    // call, a text that is not JSON.
    EXPECT_EQ(client->SetObject("TestModule.TTestItem", "{}"), -1);
    Harness.AddFault(Fault::respond("POST", "SetObject", 500, "Internal Server Error"));
    EXPECT_EQ(client->SetObject("TestModule.TTestItem", "{}"), -1);
    EXPECT_EQ(client->SetObject("TestModule.TTestItem", "not json"), -1);
}

TEST_F(ObjectFromJSON, ServerDateTime)
{
    const qint64 moment = 1709210710250; // 2024-02-29 12:45:10.250 UTC
    Harness.Server().setFixedNow(moment);
    EXPECT_EQ(GetServerDateTime(Harness.BaseUrl(), TServerHarness::UserLogin, TServerHarness::UserPassword),
              TDateTime::FromUnixMSec(moment));
    // A clock at 0 gives the default TDateTime, the same value as the unreachable server below, so
    // a caller cannot tell the two apart.
    Harness.Server().setFixedNow(0);
    EXPECT_EQ(GetServerDateTime(Harness.BaseUrl(), TServerHarness::UserLogin, TServerHarness::UserPassword),
              TDateTime());
    Harness.Server().stopListening();
    EXPECT_EQ(GetServerDateTime(Harness.BaseUrl(), TServerHarness::UserLogin, TServerHarness::UserPassword),
              TDateTime());
}

} // namespace
