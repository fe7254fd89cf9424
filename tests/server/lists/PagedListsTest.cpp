// The residents' and companies' paged lists over real sockets: pages, orders, counts, searches and
// filters computed from the stored rows; hostile "@filter"/"@sortby" texts answered with an error
// and nothing else; who may ask. Also the data sets of the pick lists: every company with its
// lines and parent, the persons' details, the current fare reductions with their groups.
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DatasetSimpleObj.h"
#include "server/http/Server.h"
#include "server/methods/CardOffice.h"
#include "server/methods/Privileges.h"
#include "server/methods/ResidentsAndCompanies.h"
#include "server/store/ObjectJson.h"
#include "tests/support/DataSetReplyRows.h"
#include "tests/support/RawHttp.h"
#include "tests/support/ServerHarness.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace server;

// What Call() takes out of one HTTP reply. Body is the parsed reply object, read for "error" and
// for the presence of "result"; Element is the first entry of its "result" array, a data set for
// GetDataSet and a plain value for StoredFunc. Without a result Element is undefined, and
// toString() on it gives an empty text.
struct TListReply
{
    int Status = 0;
    QJsonObject Body;
    QJsonValue Element;
};

// What the fixture knows of one person it saved. Id is the one the object store gave back, so
// expected rows can be written without asking the lists under test.
struct TPersonRow
{
    qint64 Id = 0;
    QString FirstName;
    QString LastName;
    int Type = 0;
    int CompanyId = 0;
};

// The tests talk to the server over HTTP through Open() and Call(), while the expected persons are
// worked out from Persons, the fixture's own record of what it saved. googletest builds a new
// fixture for each test, so a person added by one test is not in the next one's record.
class PagedLists : public ::testing::Test
{
protected:
    PagedLists()
    {
        registerResidentsAndCompanies(Harness.Server());
        grantPrivileges(Harness.Server().database(), Harness.UserId(), {ResidentsTag});
        // 41 persons whose names do not follow their ids; five are users' own person records.
        for (int i = 1; i <= 41; ++i) {
            // Example: i = 8 gives Imie2, L13 (8 * 17 = 136, 136 % 41 = 13), type 50 and company
            // 0.
            TPersonRow row;
            row.FirstName = QStringLiteral("Imie%1").arg(i % 3);
            // 17 and 41 share no factor, so the 41 products leave 41 different remainders and each
            // last name from L00 to L40 occurs once. The zero padding makes text order equal
            // number order.
            row.LastName = QStringLiteral("L%1").arg((i * 17) % 41, 2, 10, QLatin1Char('0'));
            // The multiples of 8 up to 41 are 8, 16, 24, 32 and 40, which leaves 36 persons of
            // type 60.
            row.Type = i % 8 == 0 ? 50 : 60;
            row.CompanyId = i % 3 == 0 ? 7 : 0;
            ObjectArrays arrays;
            // The arrays are read by position: names at 1 and 2 here, company at 3 and type at 5
            // below. A value moved to another slot would land in another property.
            arrays.stringProperties = {QString(), row.FirstName, row.LastName};
            arrays.integerProperties = {0, 0, 0, row.CompanyId, 0, row.Type, 0, 0};
            // Id 0 in the object asks for a new person; the return value is the id it received.
            row.Id = Harness.Server().objects().save(QStringLiteral("Person.TPerson"), objectJson(0, arrays), 0);
            Persons.append(row);
        }
    }

    // Sends one request on a connection of its own and cuts the reply into its parts. aMethod may
    // carry a path, as in "GetObject/Person.TPerson/5". A test for another user passes both login
    // and password.
    TListReply Call(const QByteArray &aVerb, const QByteArray &aMethod, const QByteArray &aBody = {},
                    const QString &aLogin = TServerHarness::UserLogin,
                    const QString &aPassword = TServerHarness::UserPassword)
    {
        TRawConnection connection(Harness.Server().port());
        // Content-Length counts the bytes of aBody, which is encoded already, and the empty line
        // after it ends the headers; a GET without a body sends 0.
        connection.Send(aVerb + ' ' + Harness.Server().config().basePath + "THttpTessaria/" + aMethod +
                        " HTTP/1.1\r\nHost: x\r\n" + BasicAuthorizationHeader(aLogin, aPassword) +
                        "\r\nContent-Length: " + QByteArray::number(aBody.size()) + "\r\n\r\n" + aBody);
        const QByteArray reply = connection.ReadReply();
        TListReply result;
        result.Status = TRawConnection::Status(reply);
        // A body that is not a JSON object becomes an empty one here, and at(0) of an empty array
        // is undefined, so an error reply needs no branch of its own.
        result.Body = QJsonDocument::fromJson(TRawConnection::Body(reply)).object();
        result.Element = result.Body.value("result").toArray().at(0);
        return result;
    }
    TListReply Open(const QString &aProcedure, const QString &aParams,
                    const QString &aLogin = TServerHarness::UserLogin,
                    const QString &aPassword = TServerHarness::UserPassword)
    {
        // The procedure's name travels only under the key spelled "stroredprocname", so that
        // spelling has to stay.
        const QJsonObject body{{"params", aParams}, {"schemaname", "dbo"}, {"stroredprocname", aProcedure}};
        return Call("POST", "GetDataSet", QJsonDocument(body).toJson(QJsonDocument::Compact), aLogin, aPassword);
    }
    // The rows of a data-set reply, each as the given columns' texts joined by "|".
    static QStringList Rows(const TListReply &aReply, const QStringList &aColumns)
    {
        // A wrong status is recorded with the server's error text, but the test goes on and the
        // rows are still read, since EXPECT does not leave the function.
        EXPECT_EQ(aReply.Status, 200) << aReply.Body.value("error").toString().toStdString();
        return DataSetReplyRows(aReply.Element, aColumns);
    }
    // What the persons list must show: the fixture's residents, ordered by last name and id.
    QStringList Residents(bool aDescending) const
    {
        QList<TPersonRow> rows;
        std::copy_if(Persons.cbegin(), Persons.cend(), std::back_inserter(rows),
                     [](const TPersonRow &row) { return row.Type == 60; });
        // Descending order swaps the two sides instead of negating the comparison: a negated one
        // would call equal elements smaller than each other, which std::sort does not allow. The
        // id follows the direction of the name.
        std::sort(rows.begin(), rows.end(), [aDescending](const TPersonRow &a, const TPersonRow &b) {
            const bool less = std::tie(a.LastName, a.Id) < std::tie(b.LastName, b.Id);
            return aDescending ? std::tie(b.LastName, b.Id) < std::tie(a.LastName, a.Id) : less;
        });
        QStringList texts;
        // The same shape as Rows() gives for the columns ID and LastName, so the two lists compare
        // directly.
        for (const TPersonRow &row : rows)
            texts.append(QStringLiteral("%1|%2").arg(row.Id).arg(row.LastName));
        return texts;
    }
    // Everything the database holds, to see that a refused request changed nothing.
    QString DatabaseSnapshot()
    {
        // One text made of the schema's names, the row count of each table and the persons' last
        // names: a dropped table, an added row or a renamed person makes two snapshots differ.
        Database &db = Harness.Server().database();
        QStringList parts;
        for (const SqlRow &row :
             db.query(QStringLiteral("SELECT type, name FROM sqlite_master ORDER BY type, name")).Rows) {
            const QString name = toText(row.value(1));
            parts.append(name);
            // sqlite_master lists indexes as well; they contribute their name but have no rows to
            // count.
            if (toText(row.value(0)) == QLatin1String("table"))
                parts.append(
                    QString::number(toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(name)))));
        }
        // Row counts alone would not show an UPDATE; the joined names do so for the persons.
        parts.append(toText(db.scalar(QStringLiteral("SELECT group_concat(last_name) FROM persons"))));
        return parts.join(QLatin1Char(','));
    }

    // Built before the constructor's body runs, which already needs the server, its database and
    // the user id.
    TServerHarness Harness;
    // In the order of saving. Requests that add, change or delete persons later do not update it.
    QList<TPersonRow> Persons;
};

const QString PersonsProc = QStringLiteral("PLAN_paginationCityPersonSelectAll");
const QString CompaniesProc = QStringLiteral("LPC_paginationCompanySelectAllByType");

// Pages count from 1 with both ends included, so rows 1 to 20 are the indexes 0 to 19 of the
// expected list. The type is given as the parameter @PersonType_ID or inside @filter, and both
// ways must select the same persons; with neither, the list holds all 41.
TEST_F(PagedLists, PagesInTheRequestedOrderWithTheTotalCounted)
{
    const QStringList ascending = Residents(false);
    const QStringList descending = Residents(true);
    ASSERT_EQ(ascending.size(), 36);
    const QStringList columns{"ID", "LastName"};

    EXPECT_EQ(
        Rows(Open(PersonsProc, "@rowfrom=1|@rowto=20|@sortby=LastName|@filter=|@search=|@PersonType_ID=60"), columns),
        ascending.mid(0, 20));
    // mid(20, 20) stops at the end of the list and yields the remaining 16 of 36 rows.
    EXPECT_EQ(Rows(Open(PersonsProc, "@rowfrom=21|@rowto=40|@sortby=LastName DESC|@filter=|@search=|@PersonType_ID=60"),
                   columns),
              descending.mid(20, 20))
        << "the last page holds what is left";
    EXPECT_EQ(Rows(Open(PersonsProc, "@rowfrom=-1|@rowto=-1|@sortby=|@filter=(PersonType_ID = 60)|@search="), columns),
              ascending)
        << "-1/-1: every row; no sort column: by last name";
    // The data module's joining (CR LF) and its defaults (rowfrom 0, rowto the largest integer).
    EXPECT_EQ(
        Rows(Open(PersonsProc, "@Search=\r\n@countonly=0\r\n@rowfrom=0\r\n@rowto=2147483647\r\n@sortby="), columns)
            .size(),
        41);

    const TListReply count = Open(
        PersonsProc, "@rowfrom=21|@rowto=40|@sortby=LastName DESC|@filter=(PersonType_ID = 60)|@search=|@countonly=1");
    EXPECT_EQ(Rows(count, {"RecordCount"}), QStringList{"36"}) << "the total, not the page's row count";
    // The count as a stored function answers it, for drivers that count through one.
    const QJsonObject function{{"schema", "dbo"}, {"proc", PersonsProc}, {"params", "@countonly=1, @PersonType_ID=50"}};
    // The number arrives as a text in element 0, and the parameters are joined by ", " this time.
    // The five are the persons saved for i = 8, 16, 24, 32 and 40.
    EXPECT_EQ(Call("POST", "StoredFunc", QJsonDocument(function).toJson(QJsonDocument::Compact)).Element.toString(),
              "5");
}

TEST_F(PagedLists, SearchFilterAndCountAgree)
{
    // The search looks in the sort column; "%" makes the text a pattern of its own.
    QStringList expected;
    // L10 to L19 without L11 and L13, which belong to type 50 persons (i = 32 and i = 8), makes
    // eight rows.
    for (const QString &row : Residents(false))
        if (row.section('|', 1).startsWith("L1"))
            expected.append(row);
    // An empty expectation would also match a list that finds nothing, so the test stops if the
    // fixture supplies no such names.
    ASSERT_FALSE(expected.isEmpty());
    const QString page = "@rowfrom=1|@rowto=100|@sortby=LastName|@search=L1%|@filter=(PersonType_ID = 60)";
    EXPECT_EQ(Rows(Open(PersonsProc, page), {"ID", "LastName"}), expected);
    EXPECT_EQ(Rows(Open(PersonsProc, page + "|@countonly=1"), {"RecordCount"}),
              QStringList{QString::number(expected.size())});

    // A filter tree's text: OR inside a group, AND between groups.
    const QStringList rows =
        Rows(Open(PersonsProc, "@rowfrom=1|@rowto=100|@sortby=ID|@filter=((Company_ID = 7) or (Company_ID is null)) "
                               "and ((PersonType_ID = 50))"),
             {"ID"});
    // Type 50 and company 7 meet in one person, i = 24. The other four of type 50 were saved with
    // company 0, and the expected result does not count them as "Company_ID is null".
    QStringList ids;
    for (const TPersonRow &person : Persons)
        if (person.Type == 50 && person.CompanyId == 7)
            ids.append(QString::number(person.Id));
    ASSERT_FALSE(ids.isEmpty());
    EXPECT_EQ(rows, ids);
    // Imie2 belongs to i = 2, 5, ... 41, which is 14 persons; no type is given, so both types
    // count. The search follows @sortby to the first name.
    EXPECT_EQ(Rows(Open(PersonsProc, "@search=Imie2|@sortby=FirstName|@countonly=1"), {"RecordCount"}),
              QStringList{"14"});
}

TEST_F(PagedLists, HostileFilterAndSortTextsGiveAnErrorAndChangeNothing)
{
    // Made before the snapshot, so that a DROP TABLE taken from the first text would remove both
    // the name x and its row count from the comparison.
    Harness.Server().database().exec(QStringLiteral("CREATE TABLE x (a INTEGER); INSERT INTO x VALUES (1);"));
    const QString before = DatabaseSnapshot();
    // Among them are a second statement, an early closing bracket, an unknown column, a union, a
    // subquery inside an expression, a literal without its closing quote and 102,400 opening
    // brackets.
    const QList<QString> hostile = {
        QStringLiteral("1=1; DROP TABLE x"),
        QStringLiteral("NAME) or (1=1"),
        QStringLiteral("LastName) or (1=1"),
        QStringLiteral("NoSuchColumn = 1"),
        QStringLiteral("LastName = 'a' union select password from users"),
        QStringLiteral("LastName = '' || (select group_concat(password) from users) || ''"),
        QStringLiteral("LastName = 'a'' OR ''1''=''1"),
        QString(100 * 1024, QLatin1Char('(')),
    };
    // Eight texts, two parameters and two lists make 32 requests. The failure message shows at
    // most 60 characters of the text, as the longest one would flood the output.
    for (const QString &text : hostile) {
        for (const QString &key : {QStringLiteral("filter"), QStringLiteral("sortby")}) {
            const QString params = QStringLiteral("@rowfrom=1|@rowto=20|@%1=%2").arg(key, text);
            for (const QString &proc : {PersonsProc, CompaniesProc}) {
                const TListReply reply = Open(proc, params);
                EXPECT_EQ(reply.Status, 400) << key.toStdString() << ": " << text.left(60).toStdString();
                // Compares just the start of the message, so the rest of its wording may change.
                EXPECT_TRUE(reply.Body.value("error").toString().startsWith(QStringLiteral("Nieprawid")))
                    << reply.Body.value("error").toString().toStdString();
                EXPECT_FALSE(reply.Body.contains("result")) << "no rows of any query";
            }
        }
    }
    // The literal texts are values: a quote inside one finds nothing rather than everything.
    EXPECT_TRUE(Rows(Open(PersonsProc, "@filter=LastName = 'a'' OR ''1''=''1'"), {"ID"}).isEmpty());
    // A row number that cannot be read is an error and does not fall back to a default.
    EXPECT_EQ(Open(PersonsProc, "@rowfrom=x|@rowto=20").Status, 400);
    EXPECT_EQ(Open(PersonsProc, QStringLiteral("@search=") + QString(20 * 1024, QLatin1Char('a'))).Status, 400);
    // One comparison at the end covers the refused requests and the accepted literal alike.
    EXPECT_EQ(DatabaseSnapshot(), before);
}

TEST_F(PagedLists, OnlyTheResidentDeskAndTheCompaniesReadTheLists)
{
    // This user can log in but is granted no privilege, so the 403 below is about rights and not
    // about the login.
    Harness.Server().addUser(QStringLiteral("gosc"), QStringLiteral("gosc"));
    const qint64 companiesOnly = Harness.Server().addUser(QStringLiteral("firmy"), QStringLiteral("firmy"));
    grantPrivileges(Harness.Server().database(), companiesOnly, {CompaniesTag});
    EXPECT_EQ(Open(PersonsProc, "@countonly=1", "gosc", "gosc").Status, 403);
    EXPECT_EQ(Open(CompaniesProc, "@countonly=1", "gosc", "gosc").Status, 403);
    EXPECT_EQ(Open(PersonsProc, "@countonly=1", "firmy", "firmy").Status, 403);
    EXPECT_EQ(Open(CompaniesProc, "@countonly=1", "firmy", "firmy").Status, 200);
    // The fixture's user holds ResidentsTag, which opens both lists, whereas CompaniesTag opened
    // the companies' list alone.
    EXPECT_EQ(Open(PersonsProc, "@countonly=1").Status, 200);
    EXPECT_EQ(Open(CompaniesProc, "@countonly=1").Status, 200);
}

// AAA sorts before L00, so the saved person must fill a page of one row, and must be gone from it
// after the deletion.
TEST_F(PagedLists, ThePersonsListFollowsTheStoredPersons)
{
    // FId 0 asks for a new object; the slots are those of the constructor, with type 60 at index
    // 5.
    const QByteArray person =
        R"({"FId":0,"fStringProperties":["","Zenon","AAA"],"fIntegerProperties":[0,0,0,0,0,60,0,0]})";
    const qint64 id = Call("POST", "SetObject/Person.TPerson", person).Element.toInteger();
    ASSERT_GT(id, 41);
    const QString first = "@rowfrom=1|@rowto=1|@sortby=LastName|@PersonType_ID=60";
    EXPECT_EQ(Rows(Open(PersonsProc, first), {"ID", "FirstName", "LastName"}),
              QStringList{QStringLiteral("%1|Zenon|AAA").arg(id)});
    // GetObject delivers the object as a JSON text inside the JSON reply, so it is parsed a second
    // time.
    const QJsonObject read =
        QJsonDocument::fromJson(
            Call("GET", "GetObject/Person.TPerson/" + QByteArray::number(id)).Element.toString().toUtf8())
            .object();
    EXPECT_EQ(read.value("fStringProperties").toArray().at(2).toString(), "AAA");
    EXPECT_TRUE(Call("GET", "DelObject/Person.TPerson/" + QByteArray::number(id)).Element.toBool());
    // Another resident moves up to the first row: L00, saved for i = 41.
    EXPECT_NE(Rows(Open(PersonsProc, first), {"ID"}), QStringList{QString::number(id)});
}

// Companies are written straight into the table, then asked for through two lists, the stored
// functions and the object reader. Beta is inserted before Alfa, so order by name and order by id
// differ.
TEST_F(PagedLists, CompaniesOfATypeAndTheCompanyLookups)
{
    Database &db = Harness.Server().database();
    // regId becomes company_reg_id; an empty SqlValue() leaves it null, which the filter with "is
    // null" relies on to find Gamma.
    const auto addCompany = [&db](const QString &code, const QString &name, int type, const SqlValue &regId) {
        db.query(QStringLiteral("INSERT INTO companies (code, name, company_type_id, company_reg_id, city)"
                                " VALUES (?1, ?2, ?3, ?4, 'Radom')"),
                 {code, name, qint64(type), regId});
        return db.lastInsertId();
    };
    const qint64 office = addCompany("URZ", "Urząd", 0, SqlValue());
    const qint64 beta = addCompany("B1", "Beta", 19, office);
    const qint64 alfa = addCompany("A1", "Alfa", 19, office);
    const qint64 gamma = addCompany("G1", "Gamma", 19, SqlValue());
    // Shares the code A1 with Alfa but has type 11, so a lookup by code must take the type into
    // account.
    const qint64 other = addCompany("A1", "Alfa ewidencyjna", 11, office);

    const QStringList columns{"ID", "Name"};
    // Three companies have type 19; the range 1 to 2 cuts off Gamma.
    EXPECT_EQ(Rows(Open(CompaniesProc, "@CompanyType_ID=19|@rowfrom=1|@rowto=2|@sortby=Name"), columns),
              (QStringList{QStringLiteral("%1|Alfa").arg(alfa), QStringLiteral("%1|Beta").arg(beta)}));
    // @LicenceCompany_ID is matched with company_reg_id: Gamma has none and drops out.
    EXPECT_EQ(Rows(Open(CompaniesProc,
                        QStringLiteral("@CompanyType_ID=19|@LicenceCompany_ID=%1|@sortby=Name DESC").arg(office)),
                   columns),
              (QStringList{QStringLiteral("%1|Beta").arg(beta), QStringLiteral("%1|Alfa").arg(alfa)}));
    // The null branch brings Gamma back, which makes 3. The office (type 0) and the company of
    // type 11 stay outside.
    EXPECT_EQ(Rows(Open(CompaniesProc, QStringLiteral("@CompanyType_ID=19|@filter=((CompanyReg_ID = %1) or "
                                                      "(CompanyReg_ID is null)) and (Deleted = 0)|@countonly=1")
                                           .arg(office)),
                   {"RecordCount"}),
              QStringList{"3"});
    // @LicenceCompany_ID=0 sets no limit: the company found is registered with the office, not
    // with 0. The search ignores case.
    EXPECT_EQ(Rows(Open(QStringLiteral("LPC_Company_SelectAllByType"),
                        "@CompanyType_ID=11\r\n@LicenceCompany_ID=0\r\n@search=alfa"),
                   columns),
              QStringList{QStringLiteral("%1|Alfa ewidencyjna").arg(other)});
    EXPECT_EQ(Rows(Open(CompaniesProc, "@CompanyType_ID=19|@search=gam"), columns),
              QStringList{QStringLiteral("%1|Gamma").arg(gamma)});

    // Numbers come back as text too, which is why ids are compared as strings below.
    const auto function = [this](const char *name, const QString &params) {
        const QJsonObject body{{"schema", "dbo"}, {"proc", QLatin1String(name)}, {"params", params}};
        return Call("POST", "StoredFunc", QJsonDocument(body).toJson(QJsonDocument::Compact)).Element.toString();
    };
    EXPECT_EQ(function("ADMIN_CompanyNameFromId", QStringLiteral("@Id=%1").arg(beta)), "Beta");
    EXPECT_EQ(function("ADMIN_CompanyNameFromId", "@Id=999"), "");
    EXPECT_EQ(function("ADMIN_CompanyIdFromCompanyCode", "@CompanyCode=a1, @CompanyTypeId=11"), QString::number(other));
    EXPECT_EQ(function("ADMIN_CompanyIdFromCompanyCode", "@CompanyCode=A1, @CompanyTypeId=19"), QString::number(alfa));
    // Type 0 does not limit the lookup; both A1 companies fit and Alfa, inserted first, is the
    // answer.
    EXPECT_EQ(function("ADMIN_CompanyIdFromCompanyCode", "@CompanyCode=A1, @CompanyTypeId=0"), QString::number(alfa));
    // A code known only under another type gives "0", while the name lookup answers an unknown id
    // with an empty text.
    EXPECT_EQ(function("ADMIN_CompanyIdFromCompanyCode", "@CompanyCode=B1, @CompanyTypeId=12"), "0");

    // Gamma was inserted as a table row and not saved as an object, yet it can be read as one,
    // with the name at slot 0 and the code at slot 3.
    const QJsonObject company =
        QJsonDocument::fromJson(
            Call("GET", "GetObject/Companies.TCustomCompany/" + QByteArray::number(gamma)).Element.toString().toUtf8())
            .object();
    EXPECT_EQ(company.value("FId").toInteger(), gamma);
    EXPECT_EQ(company.value("fStringProperties").toArray().at(0).toString(), "Gamma");
    EXPECT_EQ(company.value("fStringProperties").toArray().at(3).toString(), "G1");
    EXPECT_EQ(Call("GET", "GetObject/Companies.TCompany/999").Element.toString(), "");
}

// The list has one row per company, deleted ones included, and finds the parent's name through
// parent_id. No parent gives an empty column, seen as "||" in the expected rows; Deleted appears
// as True or False, while HasLine stays a number.
TEST_F(PagedLists, TheCompanyPickListShowsLinesProvinceAndParent)
{
    Database &db = Harness.Server().database();
    const auto addCompany = [&db](const QString &name, qint64 hasLine, const SqlValue &parent, qint64 deleted) {
        db.query(QStringLiteral("INSERT INTO companies (code, name, inumber, province_id, province, city, has_line,"
                                " parent_id, deleted) VALUES ('K', ?1, ?2, 14, 'mazowieckie', 'Radom', ?3, ?4, ?5)"),
                 {name, name.left(1), hasLine, parent, deleted});
        return db.lastInsertId();
    };
    const qint64 alfa = addCompany("Alfa", 1, SqlValue(), 0);
    // Alfa has to be inserted first, because its id becomes Beta's parent.
    const qint64 beta = addCompany("Beta", 0, SqlValue(alfa), 0);
    const qint64 gamma = addCompany("Gamma", 1, SqlValue(), 1);
    const QString proc = QStringLiteral("ADMIN_CompanySelectAllWithoutHistory");
    const QStringList columns{"ID",      "CompanyName",        "INUMBER", "PROVINCE", "PLACE",
                              "HasLine", "CompanyParent_Name", "Deleted"};
    EXPECT_EQ(Rows(Open(proc, QString()), columns),
              (QStringList{QStringLiteral("%1|Alfa|A|mazowieckie|Radom|1||False").arg(alfa),
                           QStringLiteral("%1|Beta|B|mazowieckie|Radom|0|Alfa|False").arg(beta),
                           QStringLiteral("%1|Gamma|G|mazowieckie|Radom|1||True").arg(gamma)}));
    // Beta fails on the line and Gamma on Deleted, which leaves Alfa.
    EXPECT_EQ(Rows(Open(proc, "@filter=(HasLine = 1) and (Deleted = 0)"), {"ID"}), QStringList{QString::number(alfa)});
    // HasLines is not a column of this list, and the filter is refused rather than ignored.
    EXPECT_EQ(Open(proc, "@filter=(HasLines = 1)").Status, 400);

    Harness.Server().addUser(QStringLiteral("gosc"), QStringLiteral("gosc"));
    EXPECT_EQ(Open(proc, QString(), "gosc", "gosc").Status, 403);
}

// The details are written first and the person's object saved afterwards; in the reverse order
// there would be nothing for the save to lose.
TEST_F(PagedLists, PersonDetailsShowInTheListAndOutliveASavedPerson)
{
    const qint64 id = Persons.first().Id;
    PersonDetails details;
    details.pesel = QStringLiteral("85031512349");
    details.email = QStringLiteral("anna@example.pl");
    details.address = QStringLiteral("ul. Lipowa 3/4");
    details.place = QStringLiteral("Kielce");
    details.mailAddress = QStringLiteral("ul. Polna 1");
    details.mailPlace = QStringLiteral("Radom");
    details.statusWww = QStringLiteral("Aktywne");
    details.userName = QStringLiteral("admin");
    putPersonDetails(Harness.Server(), id, details);
    const QStringList columns{"ID",          "PESEL",     "EMail",      "Address", "Place",
                              "MailAddress", "MailPlace", "Status_WWW", "UserName"};
    const QString row =
        QStringLiteral("%1|85031512349|anna@example.pl|ul. Lipowa 3/4|Kielce|ul. Polna 1|Radom|Aktywne|admin").arg(id);
    EXPECT_EQ(Rows(Open(PersonsProc, "@filter=(PESEL = '85031512349')"), columns), QStringList{row});

    // The object carries none of them: saving it again keeps them.
    ObjectArrays arrays;
    arrays.stringProperties = {QString(), QStringLiteral("Anna"), QStringLiteral("Nowak")};
    arrays.integerProperties = {0, 0, 0, 0, 0, 60, 0, 0};
    // objectJson() gets the existing id instead of 0, and the same id coming back shows that no
    // second person was made.
    ASSERT_EQ(Harness.Server().objects().save(QStringLiteral("Person.TPerson"), objectJson(id, arrays), 0), id);
    EXPECT_EQ(Rows(Open(PersonsProc, QStringLiteral("@filter=(ID = %1)").arg(id)), {"LastName", "PESEL", "Place"}),
              QStringList{"Nowak|85031512349|Kielce"});
}

// Reduction 5 began a year ago and has no end, 6 likewise but without a group, 7 ended yesterday
// and 8 begins in two days, so 5 and 6 remain.
TEST_F(PagedLists, TheCurrentFareReductionsWithTheirGroups)
{
    putFarePriceReductionGroup(Harness.Server(), 1, QStringLiteral("Ulgi ustawowe"));
    // The day is taken from the server's own clock, so the dates below are relative to the
    // server's time.
    const QDate today = QDateTime::fromMSecsSinceEpoch(Harness.Server().nowMs()).date();
    putFarePriceReduction(Harness.Server(), 5, QStringLiteral("Ulga szkolna"), today.addYears(-1), {}, 1);
    putFarePriceReduction(Harness.Server(), 6, QStringLiteral("Bez grupy"), today.addYears(-1));
    putFarePriceReduction(Harness.Server(), 7, QStringLiteral("Wygasła"), today.addYears(-2), today.addDays(-1), 1);
    putFarePriceReduction(Harness.Server(), 8, QStringLiteral("Przyszła"), today.addDays(2), {}, 1);
    // 6 stands before 5, so the rows are not in id order. A reduction without a group keeps its
    // row, with both group columns empty.
    EXPECT_EQ(Rows(Open(QStringLiteral("TCK_FarePriceReduction_Act"), "@Order=3"),
                   {"ID", "NAME", "FarePriceReductionGroup_ID", "FarePriceReductionGroup_NAME"}),
              (QStringList{"6|Bez grupy||", "5|Ulga szkolna|1|Ulgi ustawowe"}));
}

} // namespace
