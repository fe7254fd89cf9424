// The demo's parameter sets and dictionaries in the server's database.
#include "core/lpc/LPCParameterClasses.h"
#include "server/methods/BasicParams.h"
#include "server/demo/DemoLpcParameterSets.h"
#include "server/demo/DemoSeed.h"
#include "server/methods/DictionaryKinds.h"
#include "server/methods/LpcParameters.h"
#include "server/methods/Privileges.h"
#include "server/http/Server.h"
#include "tests/support/ServerHarness.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Calls a stored procedure straight through the server's registry, with no HTTP request or login,
// and turns its result into a table. The parameters come as one text, such as "@APP_ID=9", which
// is parsed before the call.
server::ResultTable CallProc(server::Server &aServer, const QString &aName, const QString &aParams)
{
    return server::resultAsTable(aServer.procedures().call(
        {QStringLiteral("dbo"), aName, server::parseParamText(aParams), aServer.database(), 0}));
}

} // namespace

// The first full seed has to report true. After it the full seed and the three separate seeders
// have to report false, and the rest of the test reads the data back as stored objects and through
// the procedures.
TEST(ParameterSeed, TheDemoSetsAndDictionariesAreAddedOnce)
{
    server::Server demo{TServerHarness::Config()};
    server::registerDemoProcedures(demo);
    EXPECT_TRUE(server::seedDemoDatabase(demo));
    EXPECT_FALSE(server::seedDemoDatabase(demo));
    EXPECT_FALSE(server::seedLpcParameterDemo(demo));
    EXPECT_FALSE(server::seedLpcParameterSetsDemo(demo));
    EXPECT_FALSE(server::seedBasicParamDemo(demo));

    // These are the 23 set ids that the tree further down counts together with its three groups.
    for (const int id : {224, 229, 230, 243, 228, 308, 309, 310, 311, 312, 313, 320,
                         2,   302, 303, 304, 305, 306, 307, 393, 559, 560, 561}) {
        // A set is stored as a JSON object under its class name and id. Its texts sit in one
        // array, and the constants of TLPCParameter give the positions in it.
        const std::optional<QString> record =
            demo.objects().load(QStringLiteral("LPCParameterClasses.TLPCParameter"), id);
        // Stops the test here, because the optional is dereferenced in the next statement.
        ASSERT_TRUE(record.has_value()) << id;
        const QJsonArray strings =
            QJsonDocument::fromJson(record->toUtf8()).object().value("fStringProperties").toArray();
        // Reading past the end of a QJsonArray gives an undefined value whose text is empty, so an
        // array that is too short fails here as well.
        EXPECT_FALSE(strings.at(TLPCParameter::strName).toString().isEmpty()) << id;
        EXPECT_TRUE(strings.at(TLPCParameter::strParams).toString().contains("<lpc_config>")) << id;
    }

    const server::ResultTable tree =
        CallProc(demo, QStringLiteral("LPC_Parameter_GetAll"), QStringLiteral("@APP_ID=9"));
    // Has to stop the test on a mismatch, since the columns are then read by index.
    ASSERT_EQ(tree.columns.size(), 3);
    EXPECT_EQ(tree.columns[0].name, "ID");
    EXPECT_EQ(tree.columns[1].name, "Name");
    EXPECT_EQ(tree.columns[2].name, "ParentId");
    // 3 groups + 23 sets = 26 rows, so a set added to the demo changes this number as well as the
    // id list above.
    EXPECT_EQ(tree.rows.size(), 26) << "three groups and twenty-three sets";
    // The verification devices' and the card system's sets among the general ones.
    for (const qint64 set : {229, 230}) {
        // Looks the set up by its ID column, so the check does not depend on the order of the
        // rows.
        const auto row = std::find_if(tree.rows.cbegin(), tree.rows.cend(),
                                      [set](const server::SqlRow &r) { return server::toInt64(r.value(0)) == set; });
        ASSERT_NE(row, tree.rows.cend()) << set;
        // The third column is ParentId: both sets have to hang under the group with id 1.
        EXPECT_EQ(server::toInt64(row->value(2)), 1) << set;
        EXPECT_FALSE(server::toText(row->value(1)).isEmpty()) << set;
    }
    // The same procedure called with another application id has to give no rows, which shows that
    // the parameter really filters.
    EXPECT_TRUE(CallProc(demo, QStringLiteral("LPC_Parameter_GetAll"), QStringLiteral("@APP_ID=3")).rows.isEmpty());

    const server::ResultTable payments =
        CallProc(demo, QStringLiteral("BasicParam_GetAll"), QStringLiteral("@tbl=[dbo].[SLS_PaymentType]"));
    // Guards the indexed reads of the first row below.
    ASSERT_EQ(payments.rows.size(), 3);
    EXPECT_EQ(server::toText(payments.rows[0][3]), "Gotówka");
    EXPECT_EQ(server::toInt64(payments.rows[0][5]), 1) << "read-only";
}

// Sends a list save through the server's whole request handling, login included, and checks both
// the ids in the reply and the dictionary left behind. The demo is not seeded here, so the VAT
// rates consist of what this test puts in.
TEST(ParameterSeed, ListSavesLeaveReadOnlyEntriesAlone)
{
    server::Server demo{TServerHarness::Config()};
    // Dictionaries are kept on the settings screens: its privilege.
    server::grantPrivileges(demo.database(), demo.addUser(QStringLiteral("jan"), QStringLiteral("tajne")),
                            {server::SettingsTag});
    // The last argument sets the read-only mark: this entry has it, the next one does not. That
    // mark is the difference the save has to respect.
    const qint64 fixed =
        server::putBasicParam(demo, server::VatRateKind, QStringLiteral("23%"), QStringLiteral("Podstawowa"), true);
    const qint64 own =
        server::putBasicParam(demo, server::VatRateKind, QStringLiteral("7%"), QStringLiteral("Dawna"), false);
    // Builds an entry in the shape the request carries: the id, then a description and the name as
    // texts. An id of 0 stands for an entry that is not stored yet.
    const auto entry = [](qint64 aId, const char *aName) {
        return QJsonObject{
            {"FId", aId}, {"fStringProperties", QJsonArray{"opis", aName}}, {"fBooleanProperties", QJsonArray{false}}};
    };
    // The read-only entry is both renamed and deleted in one request, so either change getting
    // through would be noticed. The own entry is deleted and "5%" is new.
    const QJsonObject body{{"Kind", server::VatRateKind},
                           {"Items", QJsonArray{entry(fixed, "zmieniona"), entry(0, "5%")}},
                           {"Deleted", QJsonArray{entry(fixed, "23%"), entry(own, "7%")}}};
    server::IncomingRequest request;
    request.verb = "POST";
    request.target = demo.config().basePath + "THttpTessaria/SetBasicParamList";
    // The name and password have to match the user added at the top, who was granted the settings
    // privilege.
    request.headers.append({"Authorization", "Basic " + QByteArray("jan:tajne").toBase64()});
    request.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    const server::Outcome outcome = demo.handle(request);
    ASSERT_EQ(outcome.reply.status, 200) << outcome.reply.body.constData();
    // The reply wraps its answer in a "result" array, whose first element holds the ids under
    // "Id".
    const QJsonArray ids = QJsonDocument::fromJson(outcome.reply.body)
                               .object()
                               .value("result")
                               .toArray()
                               .at(0)
                               .toObject()
                               .value("Id")
                               .toArray();
    // One id comes back for each saved item, in the order sent: the read-only entry answers with
    // its old id although its rename is ignored, and the new one with an id above the last one
    // given.
    ASSERT_EQ(ids.size(), 2);
    EXPECT_EQ(ids.at(0).toInteger(), fixed);
    EXPECT_GT(ids.at(1).toInteger(), own);

    const server::ResultTable after =
        CallProc(demo, QStringLiteral("BasicParam_GetAll"), QStringLiteral("@tbl=[dbo].[TCK_VatRate]"));
    ASSERT_EQ(after.rows.size(), 2) << "the own entry went, the read-only one stayed, the new one came";
    // The name is still "23%", so neither the rename to "zmieniona" nor the deletion took effect.
    EXPECT_EQ(server::toText(after.rows[0][3]), "23%");
    EXPECT_EQ(server::toText(after.rows[1][3]), "5%");
}

// The card faces print the address a new resident has: the one the person editor keeps as the main
// address by set 308. A database seeded before with the registration address is mended; a face an
// administrator changed keeps its own choice.
TEST(ParameterSeed, TheCardFacesPrintTheMainAddressOfTheResidents)
{
    server::Server demo{TServerHarness::Config()};
    server::registerDemoProcedures(demo);
    ASSERT_TRUE(server::seedDemoDatabase(demo));
    // Item 101 of set 308 decides which address is the main one. The test derives its expectation
    // from it, so changing that setting in the demo does not break the check.
    const QString registration = server::storedLpcItem(demo.objects(), 308, 101);
    ASSERT_FALSE(registration.isEmpty());
    // Just "1" maps to "1"; any other stored value has to give "0" on the card faces.
    const QString expected = registration == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0");
    for (const int set : {302, 303, 304, 305})
        EXPECT_EQ(server::storedLpcItem(demo.objects(), set, 149), expected) << set;

    // 302 as earlier demo databases had it; 303 with the registration address chosen and a text
    // of its own, as an administrator saved it.
    const auto former = [&demo, &expected](int aSet, const QString &aText) {
        // Works on the stored document as text. A pattern that does not occur changes nothing,
        // without an error, so the element has to be written exactly as the server stores it.
        QString document = server::storedLpcDocument(demo.objects(), aSet);
        document.replace(QStringLiteral("<name>AdressKind</name><value>%1</value>").arg(expected),
                         QStringLiteral("<name>AdressKind</name><value>1</value>"));
        document.replace(QStringLiteral("Karta Mieszkańca</value>"), aText + QStringLiteral("</value>"));
        // The name is read back and passed on unchanged. It is dereferenced unchecked, so the set
        // must already be stored.
        server::putLpcParameter(demo, aSet, *server::storedLpcName(demo.objects(), aSet), document);
    };
    // For 302 the card text is replaced by itself, which leaves the address as its one difference
    // from today's set. 303 also gets a text of its own, and that marks it as changed by hand.
    former(302, QStringLiteral("Karta Mieszkańca"));
    former(303, QStringLiteral("Karta Seniora"));
    // With "1" expected, the replacement above puts in the value that was already there, so 302
    // would not differ from today's set and the seeder would have nothing to report.
    if (expected == QLatin1String("1"))
        GTEST_SKIP() << "the demo's main address is the registration address: nothing to mend";
    // With "0" expected, 302 went from 0 to 1 and comes back to 0, while 303 went from 0 to 1 and
    // stays at 1 with its own text.
    EXPECT_TRUE(server::seedLpcParameterSetsDemo(demo));
    EXPECT_EQ(server::storedLpcItem(demo.objects(), 302, 149), expected);
    EXPECT_EQ(server::storedLpcItem(demo.objects(), 303, 149), QStringLiteral("1"));
    EXPECT_EQ(server::storedLpcItem(demo.objects(), 303, 137), QStringLiteral("Karta Seniora"));
    // A further run finds nothing to do: the mended set is up to date and the one changed by hand
    // is not taken for an old one.
    EXPECT_FALSE(server::seedLpcParameterSetsDemo(demo));
}

namespace {

// The demo's rules name the reductions their own names describe: the age rule of set 559 gives
// residents from 65 on the seniors' reduction ("seniorzy 65+"), the birth-date rule the young the
// pupils'; the seniors' five-year cards of set 306 name the seniors' reduction. Every rule names a
// current reduction.
TEST(ParameterSeed, TheDemoRulesNameTheReductionsTheirNamesDescribe)
{
    server::Server demo{TServerHarness::Config()};
    server::registerDemoProcedures(demo);
    ASSERT_TRUE(server::seedDemoDatabase(demo));
    // Looks up current reductions only: one with an end date is not found, so the check for an
    // empty name below fails for a rule that points to an ended reduction.
    const auto reductionName = [&demo](qint64 aId) {
        return server::toText(demo.database().scalar(
            QStringLiteral("SELECT name FROM fare_price_reductions WHERE id = ?1 AND valid_to IS NULL"), {aId}));
    };
    // Each rule ends with a semicolon, so a plain split would add an empty rule at the end and
    // make the count 3.
    const QStringList rules =
        server::storedLpcItem(demo.objects(), 559, 102).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    ASSERT_EQ(rules.size(), 2);
    for (const QString &rule : rules) {
        // Empty fields are kept here, because the meaning goes by position: "3#0#0##1#70#" splits
        // into 3, 0, 0, an empty text, 1, 70 and an empty text, with the reduction's id first and
        // the age at index 5.
        const QStringList fields = rule.split(QLatin1Char('#'));
        ASSERT_GE(fields.size(), 6) << rule.toStdString();
        const QString name = reductionName(fields.at(0).toLongLong());
        ASSERT_FALSE(name.isEmpty()) << rule.toStdString();
        // An age above 0 marks an age rule; with 0 the rule is expected to go by the birth date.
        if (fields.at(5).toInt() > 0) {
            // Older than AgeValue: the reduction's age is the next year.
            EXPECT_EQ(fields.at(4), QStringLiteral("1")) << rule.toStdString();
            // The rule applies to those older than its value, so 64 has to name a reduction with
            // "seniorzy 65+" in it.
            EXPECT_TRUE(name.contains(QStringLiteral("seniorzy %1+").arg(fields.at(5).toInt() + 1)))
                << rule.toStdString() << " names " << name.toStdString();
        } else {
            EXPECT_EQ(fields.at(2), QStringLiteral("1")) << "born after the date: " << rule.toStdString();
            EXPECT_TRUE(name.contains(QStringLiteral("uczniowie"))) << name.toStdString();
        }
    }
    // Item 1000 of set 306 holds a reduction's id as text, so it is converted before the lookup.
    EXPECT_TRUE(reductionName(server::storedLpcItem(demo.objects(), 306, 1000).toLongLong())
                    .contains(QStringLiteral("seniorzy")));
}

// A database seeded with the earlier rules gets the ones of today; a set an administrator changed
// keeps its own.
TEST(ParameterSeed, EarlierDemoRulesAreMendedAndOwnOnesKept)
{
    server::Server demo{TServerHarness::Config()};
    server::registerDemoProcedures(demo);
    ASSERT_TRUE(server::seedDemoDatabase(demo));
    // Finds the value by its text, not by its item: each value element with the same text in the
    // set is changed, and aItem serves the failure message alone.
    const auto replaced = [&demo](qint64 aSet, int aItem, const QString &aFrom, const QString &aTo) {
        const std::optional<QString> name = server::storedLpcName(demo.objects(), aSet);
        QString document = server::storedLpcDocument(demo.objects(), aSet);
        const QString from = QStringLiteral("<value>%1</value>").arg(aFrom);
        // Without this check a value that is not found would leave the document as it was, and the
        // later checks would pass or fail for the wrong reason.
        EXPECT_TRUE(document.contains(from)) << aSet << " item " << aItem;
        document.replace(from, QStringLiteral("<value>%1</value>").arg(aTo));
        server::putLpcParameter(demo, aSet, name.value_or(QString()), document);
    };
    // Today's rules, kept to compare with after the mending and to find again for the second
    // change.
    const QString rules = server::storedLpcItem(demo.objects(), 559, 102);
    // Both sets are put back to earlier demo values, which the seeder has to recognise and
    // replace.
    replaced(559, 102, rules, QStringLiteral("3#0#0##1#70#;5#0#1#2008-01-01#0#0#;"));
    replaced(306, 1000, QStringLiteral("5"), QStringLiteral("3"));
    EXPECT_TRUE(server::seedLpcParameterSetsDemo(demo));
    EXPECT_EQ(server::storedLpcItem(demo.objects(), 559, 102), rules);
    EXPECT_EQ(server::storedLpcItem(demo.objects(), 306, 1000), QStringLiteral("5"));

    // This text is neither today's rules nor the earlier ones, so the seeder has to leave it alone
    // and report that it changed nothing.
    replaced(559, 102, rules, QStringLiteral("7#0#0##1#80#;"));
    EXPECT_FALSE(server::seedLpcParameterSetsDemo(demo));
    EXPECT_EQ(server::storedLpcItem(demo.objects(), 559, 102), QStringLiteral("7#0#0##1#80#;"));
}

} // namespace
