// The companies page's tree over real sockets: the page counted and cut on the top-level companies
// with their branches and cash desks at every depth, the filter tree's texts, a filter the parser
// refuses, the flat pick list under both of its names, the counts, the unpaged modes, who may ask;
// and the demo's partner firms with their branches and cash desks.
#include "server/demo/DemoSeed.h"
#include "server/http/Server.h"
#include "server/methods/Privileges.h"
#include "server/methods/ResidentsAndCompanies.h"
#include "tests/support/DataSetReplyRows.h"
#include "tests/support/RawHttp.h"
#include "tests/support/ServerHarness.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace server;

// What one HTTP call brought back. Element is the first entry of the "result" array and stays
// undefined when the body is no JSON object or has no such array, which is how a refusal looks
// here.
struct TTreeReply
{
    int Status = 0;
    QJsonObject Body;
    QJsonValue Element;
};

// Each test gets its own server and the same ten companies: five firms of type 19, a chain of
// three units under "Firma 5", a deleted branch under "Firma 4" and one company of type 11. The
// numbers the tests expect are counted from this set, so a company added here shifts them.
class CompanyTree : public ::testing::Test
{
protected:
    CompanyTree()
    {
        registerResidentsAndCompanies(Harness.Server());
        // The user holds this one privilege only. The last test of the fixture swaps it for
        // another to see who is turned away.
        grantPrivileges(Harness.Server().database(), Harness.UserId(), {CompaniesTag});
        // Firms of type 19 named so that their order is not their ids' order.
        for (int i = 1; i <= 5; ++i)
            Firms.append(Add(QStringLiteral("Firma %1").arg(6 - i), 19, 0, i == 5));
        // The chain goes three levels below Firms.at(0), which is "Firma 5": branch, desk, desk
        // under a desk. It shows whether units are followed deeper than one step.
        Branch = Add(QStringLiteral("Oddział A"), 19, Firms.at(0), false);
        Desk = Add(QStringLiteral("Kasa A1"), 19, Branch, false);
        DeskUnderDesk = Add(QStringLiteral("Kasa A1a"), 19, Desk, false);
        DeletedBranch = Add(QStringLiteral("Oddział B"), 19, Firms.at(1), true);
        Station = Add(QStringLiteral("Stacja kontroli"), 11, 0, false);
    }

    // Inserts a company straight into the table and returns its id, which later calls pass as
    // aParent. A parent of 0 is stored as NULL, which makes the company top-level. The code is the
    // first six characters of the name, so all five firms share "Firma " and the tests tell rows
    // apart by id or name.
    qint64 Add(const QString &aName, int aType, qint64 aParent, bool aDeleted)
    {
        return Harness.Server().database().insert(
            QStringLiteral("INSERT INTO companies (code, name, company_type_id, parent_id, deleted)"
                           " VALUES (?1, ?2, ?3, ?4, ?5)"),
            {aName.left(6), aName, qint64(aType), aParent > 0 ? SqlValue(aParent) : SqlValue(), qint64(aDeleted)});
    }

    // Sends one POST on a fresh connection and logs on with the test user's name and password each
    // time, so no session carries over between calls.
    TTreeReply Call(const QByteArray &aMethod, const QJsonObject &aBody)
    {
        // The body is turned into bytes first because Content-Length counts UTF-8 bytes, not
        // characters; a Polish letter takes two.
        const QByteArray body = QJsonDocument(aBody).toJson(QJsonDocument::Compact);
        TRawConnection connection(Harness.Server().port());
        connection.Send("POST " + Harness.Server().config().basePath + "THttpTessaria/" + aMethod +
                        " HTTP/1.1\r\nHost: x\r\n" +
                        BasicAuthorizationHeader(TServerHarness::UserLogin, TServerHarness::UserPassword) +
                        "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        const QByteArray reply = connection.ReadReply();
        TTreeReply result;
        result.Status = TRawConnection::Status(reply);
        result.Body = QJsonDocument::fromJson(TRawConnection::Body(reply)).object();
        result.Element = result.Body.value("result").toArray().at(0);
        return result;
    }
    TTreeReply Open(const QString &aProcedure, const QString &aParams)
    {
        return Call("GetDataSet", {{"params", aParams}, {"schemaname", "dbo"}, {"stroredprocname", aProcedure}});
    }
    // Opens a procedure and gives each row as the asked columns joined with "|"; a NULL leaves its
    // place empty. The status is checked with EXPECT because ASSERT cannot be used in a function
    // that returns a value.
    QStringList Rows(const QString &aProcedure, const QString &aParams, const QStringList &aColumns)
    {
        const TTreeReply reply = Open(aProcedure, aParams);
        EXPECT_EQ(reply.Status, 200) << reply.Body.value("error").toString().toStdString();
        return DataSetReplyRows(reply.Element, aColumns);
    }
    // Builds the parameter text of the tree procedure. Each arg() fills the lowest marker still
    // left, so the calls must stay in the order type, search, from, to, filter.
    static QString Tree(int aType, int aFrom, int aTo, const QString &aFilter, const QString &aSearch = {})
    {
        return QStringLiteral(
                   "@GovType=%1|@Company_Id=0|@search=%2|@rowfrom=%3|@rowto=%4|@sortby=|@CntOnly=0|@Filter=%5")
            .arg(aType)
            .arg(aSearch)
            .arg(aFrom)
            .arg(aTo)
            .arg(aFilter);
    }
    QString Id(qint64 aId) const { return QString::number(aId); }

    TServerHarness Harness;
    QList<qint64> Firms;
    qint64 Branch = 0, Desk = 0, DeskUnderDesk = 0, DeletedBranch = 0, Station = 0;
};

const QString TreeProc = QStringLiteral("ADMIN_GovOfficeGetAll");

TEST_F(CompanyTree, APageOfTopLevelCompaniesBringsTheirUnitsAtEveryDepth)
{
    // By name: "Firma 1" is the last firm added.
    const QStringList columns{"ID", "Parent_ID", "CompanyHierarchy_ID", "Name"};
    // Rows 1 to 2 by name are the firms added last. "Firma 1" is deleted and still appears, since
    // an empty filter excludes nothing. The empty second field is the NULL parent.
    const QStringList first = Rows(TreeProc, Tree(19, 1, 2, QString()), columns);
    EXPECT_EQ(first, QStringList({Id(Firms.at(4)) + "||1|Firma 1", Id(Firms.at(3)) + "||1|Firma 2"}));
    // Only the fifth firm falls in rows 5 to 6, yet four rows come back: its three units are added
    // to the page and do not use up its range.
    const QStringList last = Rows(TreeProc, Tree(19, 5, 6, QString()), columns);
    EXPECT_EQ(last, QStringList({Id(Firms.at(0)) + "||1|Firma 5", Id(Branch) + "|" + Id(Firms.at(0)) + "|2|Oddział A",
                                 Id(Desk) + "|" + Id(Branch) + "|2|Kasa A1",
                                 Id(DeskUnderDesk) + "|" + Id(Desk) + "|2|Kasa A1a"}))
        << "the units follow their firm's page, whatever their depth";
    // The same text with the count switched on. The range 1 to 10 plays no part in the answer: it
    // is the five firms, without the four units.
    EXPECT_EQ(Rows(TreeProc, Tree(19, 1, 10, QString()).replace("@CntOnly=0", "@CntOnly=1"), {"RecordCount"}),
              QStringList{"5"})
        << "only top-level companies are counted";
    // The counting method takes its parameters as an array, not as one text joined with "|". With
    // the filter, "Firma 1" drops out and 5 becomes 4.
    const TTreeReply count = Call(
        "TreeCompanyCount",
        {{"params", QJsonArray{"@GovType=19", "@Company_Id=0", "@search=", "@CntOnly=1", "@Filter=(Deleted = 0)"}}});
    EXPECT_EQ(count.Status, 200);
    EXPECT_EQ(count.Element.toInteger(), 4);
    // The upper bound of 1000 must stay above the number of top-level companies, or the page would
    // be cut and fall short of the table's count.
    EXPECT_EQ(Rows(TreeProc, Tree(0, 1, 1000, QString()), {"ID"}).size(),
              toInt64(Harness.Server().database().scalar(
                  QStringLiteral("SELECT COUNT(*) FROM companies WHERE company_master_id = 0"))))
        << "type 0: every type";
}

TEST_F(CompanyTree, TheFilterTreesTextsSelectAndARefusedFilterSaysWhy)
{
    // The full set of type 19 is nine rows: five firms and four units. The filter (Deleted = 0)
    // removes "Firma 1" and "Oddział B", which leaves seven.
    const struct
    {
        const char *Filter;
        int Rows;
    } cases[] = {
        {"", 9},
        {"((Deleted = 0))", 7},   // the deleted firm and the deleted branch go
        {"(((Deleted = 1)))", 1}, // the deleted firm alone: its live branches do not follow it
        {"((Deleted = 0)) and ((CompanyReg_ID is null) or (Deleted = 1))", 7},
    };
    // The deleted "Oddział B" matches (Deleted = 1) too, but its firm "Firma 4" is live and not
    // selected, so that case gives one row and not two. In the last case (Deleted = 1) can never
    // hold beside (Deleted = 0), so the seven rows come through the NULL test alone.
    for (const auto &entry : cases)
        EXPECT_EQ(Rows(TreeProc, Tree(19, 1, 100, QString::fromUtf8(entry.Filter)), {"ID"}).size(), entry.Rows)
            << entry.Filter;
    // The filter starts with a valid condition, so the refusal has to come from what follows it.
    // The count of nine further down shows that the table is still whole.
    const TTreeReply refused = Open(TreeProc, Tree(19, 1, 100, "(Deleted = 0); DROP TABLE companies"));
    EXPECT_EQ(refused.Status, 400);
    EXPECT_FALSE(refused.Body.value("error").toString().isEmpty());
    EXPECT_EQ(Open(TreeProc, Tree(19, 1, 100, "(NoSuchColumn = 1)")).Status, 400);
    EXPECT_EQ(Rows(TreeProc, Tree(19, 1, 100, QString()), {"ID"}).size(), 9) << "nothing was dropped";
    EXPECT_EQ(Rows(TreeProc, Tree(19, 1, 100, QString(), "Firma 3"), {"Name"}), QStringList{"Firma 3"});
}

TEST_F(CompanyTree, ThePickListAnswersUnderBothNamesAndItsCountAgrees)
{
    // Three of the nine rows are asked for, so a page of three shows that the range is applied to
    // firms and units alike.
    const QString keys = "@CompanyType_Id=19|@LicenceCompany_Id=0|@search=|@rowfrom=1|@rowto=3|@sortby=|@countonly=0";
    const QStringList page = Rows("LPC_Company_SelectAllByTypePagination", keys, {"ID", "Name"});
    EXPECT_EQ(page.size(), 3);
    // Both names must give the same rows in the same order, as the lists are compared whole.
    EXPECT_EQ(Rows("LPC_paginationCompanySelectAllByType", keys, {"ID", "Name"}), page);
    const TTreeReply count =
        Call("CompanyCount",
             {{"params", QJsonArray{"@CompanyType_Id=19", "@LicenceCompany_Id=0", "@search=", "@countonly=1"}}});
    EXPECT_EQ(count.Status, 200);
    EXPECT_EQ(count.Element.toInteger(), 9) << "the flat list counts every unit";
}

TEST_F(CompanyTree, TheUnpagedModesListTheirTypesAndOnlyFirmyMayAsk)
{
    // These procedures take no parameters and no range. "Stacja kontroli" is the only company of
    // type 11, and none was added for the other two lists, so they come back empty.
    EXPECT_EQ(Rows("ADMIN_DiagnosticGetAll", QString(), {"ID"}), QStringList{Id(Station)});
    EXPECT_TRUE(Rows("ADMIN_ParkingGetAll", QString(), {"ID"}).isEmpty());
    EXPECT_EQ(Rows("ADMIN_AnotherCompanyGetAll", QString(), {"ID"}).size(), 0);
    // The old privilege is removed before the new one is granted; otherwise the user would hold
    // both and the 403 answers below could not occur.
    Harness.Server().database().query(QStringLiteral("DELETE FROM privileges WHERE user_id = ?1"), {Harness.UserId()});
    grantPrivileges(Harness.Server().database(), Harness.UserId(), {ResidentsTag});
    EXPECT_EQ(Open(TreeProc, Tree(19, 1, 10, QString())).Status, 403);
    EXPECT_EQ(Open("ADMIN_OSKGetAll", QString()).Status, 403);
    EXPECT_EQ(Call("TreeCompanyCount", {{"params", QJsonArray{"@GovType=19"}}}).Status, 403);
    EXPECT_EQ(Open("LPC_Company_SelectAllByTypePagination", "@CompanyType_Id=19|@rowfrom=1|@rowto=2").Status, 200)
        << "the residents' desk picks companies";
}

TEST(CompanyTreeSeed, ThePartnerFirmsHaveBranchesAndCashDesks)
{
    // Declared before the harness, so it is destroyed after it: the server lets go of the database
    // file before the folder is removed.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ServerConfig config;
    config.databaseFile = folder.filePath(QStringLiteral("demo.sqlite"));
    TServerHarness harness(config);
    registerDemoProcedures(harness.Server());
    ASSERT_TRUE(seedDemoDatabase(harness.Server()));
    Database &db = harness.Server().database();
    EXPECT_GE(toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM companies WHERE company_master_id = 0"))), 1000);
    // Counts firms' units by the level stored in their object JSON. NULLIF turns an empty text
    // into NULL, because json_extract fails on text that is not JSON; such a row then matches no
    // level.
    const auto level = [&db](int aHierarchy) {
        return toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM companies WHERE company_type_id = 19 AND"
                                                " parent_id > 0 AND json_extract(NULLIF(object_json, ''),"
                                                " '$.fDatabaseItemProperties[2].FId') = ?1"),
                                 {qint64(aHierarchy)}));
    };
    EXPECT_GE(level(2), 100);
    EXPECT_GE(level(3), 100);
    // A second run reports false, so the return value tells whether this call did the seeding.
    EXPECT_FALSE(seedDemoDatabase(harness.Server())) << "seeded once";
}

} // namespace
