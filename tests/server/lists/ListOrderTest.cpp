// The lists' orders over real sockets: texts in the Polish alphabet's order across pages, with the
// count of the same request; and the resident list at 100,000 residents read by 25 clerks at once,
// page 1 of its default order and of each column it offers to sort by, and a deep page, none of
// them refused.
#include "server/http/Server.h"
#include "server/methods/Privileges.h"
#include "server/methods/ResidentsAndCompanies.h"
#include "server/store/ObjectJson.h"
#include "server/store/PolishCollation.h"
#include "tests/support/DataSetReplyRows.h"
#include "tests/support/RawHttp.h"
#include "tests/support/ServerHarness.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace server;

// One kept-alive connection that logs on with its first request and sends the session after.
class TClerk
{
public:
    // The request line appends "THttpTessaria/" straight to the base path, so the path passed in
    // has to bring its own slashes.
    TClerk(quint16 aPort, QByteArray aBasePath) : FConnection(aPort), FBasePath(std::move(aBasePath)) {}

    // One answer taken apart. Rows is filled only when the caller names columns, with one text per
    // row and its values joined by '|'.
    struct Reply
    {
        // Stays 0 until a reply is parsed, which matches no HTTP status, so an unfilled reply
        // fails a check for 200.
        int Status = 0;
        QJsonObject Body;
        QStringList Rows;
    };

    // Sends one request and waits for its answer on the same connection, so a clerk has one
    // request under way at a time. The first call also picks up the session that later calls send.
    Reply Post(const QByteArray &aMethod, const QJsonObject &aBody, const QStringList &aColumns = {})
    {
        // The body is serialised before the header is written because Content-Length needs its
        // size in UTF-8 bytes. Polish letters take two bytes each, so a count of characters would
        // cut the body short.
        const QByteArray body = QJsonDocument(aBody).toJson(QJsonDocument::Compact);
        const QByteArray credentials =
            FSession.isEmpty() ? BasicAuthorizationHeader(TServerHarness::UserLogin, TServerHarness::UserPassword)
                               : "Pragma: " + FSession;
        FConnection.Send("POST " + FBasePath + "THttpTessaria/" + aMethod + " HTTP/1.1\r\nHost: x\r\n" + credentials +
                         "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        // A loaded machine with two processors, or a sanitizer build, may take a while.
        const QByteArray reply = FConnection.ReadReply(std::chrono::seconds(120));
        const qsizetype pragma = reply.indexOf("Pragma: dssession=");
        if (FSession.isEmpty() && pragma >= 0)
            FSession = reply.mid(pragma + 8, reply.indexOf(',', pragma) - pragma - 8);
        Reply result;
        result.Status = TRawConnection::Status(reply);
        result.Body = QJsonDocument::fromJson(TRawConnection::Body(reply)).object();
        // The data set is the first element of the "result" array. Calls such as the count, whose
        // element is a plain number, pass no columns and read Body themselves.
        if (!aColumns.isEmpty())
            result.Rows = DataSetReplyRows(result.Body.value("result").toArray().at(0), aColumns);
        return result;
    }

    // Runs a list procedure through Post. Its parameters travel as one text of "@name=value" parts
    // separated by '|', unlike the count's, which go as a JSON array. The key "stroredprocname" is
    // spelled as the request needs it.
    Reply Open(const QString &aProcedure, const QString &aParams, const QStringList &aColumns)
    {
        return Post("GetDataSet", {{"params", aParams}, {"schemaname", "dbo"}, {"stroredprocname", aProcedure}},
                    aColumns);
    }

private:
    // The connection is used without a lock, so a clerk belongs to one thread; the load test gives
    // each reader its own.
    TRawConnection FConnection;
    QByteArray FBasePath;
    QByteArray FSession;
};

// Takes one value, counted from 0, out of each joined row: index 1 of "Lublin|Lipowa" is "Lipowa".
// A value that held '|' itself would shift the ones after it.
QStringList Column(const QStringList &aRows, int aIndex)
{
    QStringList values;
    for (const QString &row : aRows)
        values.append(row.section(QLatin1Char('|'), aIndex, aIndex));
    return values;
}

// Goes through the paging procedure and the count method over a socket, so parameter parsing, SQL
// order and the reply's encoding are all covered by the comparisons.
TEST(ListOrder, StreetsInThePolishAlphabetsOrderAcrossPagesWithTheirCount)
{
    TServerHarness harness;
    registerResidentsAndCompanies(harness.Server());
    Database &db = harness.Server().database();
    // The place ids follow neither alphabet, so an order by id instead of by name would show in
    // the check by place.
    db.query(QStringLiteral("INSERT INTO tt_places (id, name) VALUES (1, 'Łódź'), (2, 'Lublin'), (3, 'Szczecin'),"
                            " (4, 'Słupsk')"));
    // Byte order would put every Ł, Ś, Ź and Ż after z and the lower case after Z.
    const QStringList names = {QStringLiteral("Żeromskiego"), QStringLiteral("Łąkowa"),    QStringLiteral("Lipowa"),
                               QStringLiteral("Źródlana"),    QStringLiteral("Zielona"),   QStringLiteral("Śląska"),
                               QStringLiteral("Szkolna"),     QStringLiteral("Słoneczna"), QStringLiteral("akacjowa"),
                               QStringLiteral("Ogrodowa"),    QStringLiteral("Ósma")};
    // Streets are dealt to the four places in turn: index 0, 4 and 8 (Żeromskiego, Zielona,
    // akacjowa) go to place 1, Łódź. They are stored out of order, so rows returned as inserted
    // would fail.
    for (qsizetype i = 0; i < names.size(); ++i)
        db.query(QStringLiteral("INSERT INTO driver_streets (Place_ID, NAME) VALUES (?1, ?2)"),
                 {qint64(1 + i % 4), names.at(i)});
    // Each accented letter follows its plain one: Ł after L, Ó after O, Ś after all of S, and Ź
    // before Ż after Z. The lower-case "akacjowa" comes first because case does not set it apart.
    const QStringList byName = {QStringLiteral("akacjowa"), QStringLiteral("Lipowa"),     QStringLiteral("Łąkowa"),
                                QStringLiteral("Ogrodowa"), QStringLiteral("Ósma"),       QStringLiteral("Słoneczna"),
                                QStringLiteral("Szkolna"),  QStringLiteral("Śląska"),     QStringLiteral("Zielona"),
                                QStringLiteral("Źródlana"), QStringLiteral("Żeromskiego")};

    TClerk clerk(harness.Server().port(), harness.Server().config().basePath);
    // Reads a whole list page by page and joins the rows, so a row repeated or lost at a page
    // border changes the result. Both bounds of a page are inclusive and start at 1.
    const auto pages = [&clerk](const QString &aSort, int aPageSize, const QString &aSearch) {
        QStringList rows;
        // With 11 streets and pages of 3 the requests are 1-3, 4-6, 7-9 and 10-12, and the last
        // brings 2 rows and ends the loop. When the total is a multiple of the page size, one more
        // empty page is asked for.
        for (int from = 1;; from += aPageSize) {
            const TClerk::Reply page = clerk.Open(QStringLiteral("PLAN_DriverStreet_Pagination"),
                                                  QStringLiteral("@rowfrom=%1|@rowto=%2|@sortby=%3|@search=%4|@filter=")
                                                      .arg(from)
                                                      .arg(from + aPageSize - 1)
                                                      .arg(aSort, aSearch),
                                                  {"Place", "name"});
            EXPECT_EQ(page.Status, 200) << page.Body.value("error").toString().toStdString();
            rows += page.Rows;
            // A refused page ends the loop too, otherwise a server that keeps failing could keep
            // the test asking.
            if (page.Status != 200 || page.Rows.size() < aPageSize)
                return rows;
        }
    };
    // The count takes its parameters as an array of separate texts and shares the clerk's session
    // with the pages.
    const auto count = [&clerk](const QString &aSearch) {
        const QJsonObject body{{"params", QJsonArray{QStringLiteral("@search=%1").arg(aSearch), "@filter="}}};
        // toInt gives 0 when the element is missing or no number, so a failed count shows as a
        // mismatch with 11 or 4.
        return clerk.Post("DriverStreetCount", body).Body.value("result").toArray().at(0).toInt();
    };

    EXPECT_EQ(Column(pages(QStringLiteral("name"), 3, QString()), 1), byName);
    // No two names are equal, so the descending order is exactly the ascending one reversed.
    QStringList descending = byName;
    std::reverse(descending.begin(), descending.end());
    EXPECT_EQ(Column(pages(QStringLiteral("name DESC"), 4, QString()), 1), descending);
    EXPECT_EQ(count(QString()), byName.size());

    // By place, then by name: Lublin before Łódź, Słupsk before Szczecin.
    const QStringList byPlace = pages(QStringLiteral("Place, name"), 2, QString());
    // removeDuplicates keeps the first of each value in place, which leaves the places in the
    // order the list first shows them.
    QStringList places = Column(byPlace, 0);
    places.removeDuplicates();
    EXPECT_EQ(places, (QStringList{QStringLiteral("Lublin"), QStringLiteral("Łódź"), QStringLiteral("Słupsk"),
                                   QStringLiteral("Szczecin")}));
    // Checks the second sort column inside one place: the prefix with '|' picks the rows of Łódź,
    // and the rest of each row is the street.
    QStringList inLodz;
    for (const QString &row : byPlace)
        if (row.startsWith(QStringLiteral("Łódź|")))
            inLodz.append(row.section(QLatin1Char('|'), 1));
    EXPECT_EQ(inLodz,
              (QStringList{QStringLiteral("akacjowa"), QStringLiteral("Zielona"), QStringLiteral("Żeromskiego")}));

    // A search pages and counts the same rows in the same order.
    EXPECT_EQ(Column(pages(QStringLiteral("name"), 2, QStringLiteral("ow")), 1),
              (QStringList{QStringLiteral("akacjowa"), QStringLiteral("Lipowa"), QStringLiteral("Łąkowa"),
                           QStringLiteral("Ogrodowa")}));
    // The four are akacjowa, Lipowa, Łąkowa and Ogrodowa. With pages of 2 they fill two pages
    // exactly, so the paged read above ends on an empty third page.
    EXPECT_EQ(count(QStringLiteral("ow")), 4);
}

// Sorts by names that live in other records, the applicant's and the user's, and changes those
// records between reads. A name copied once into the resident's row and not kept up would show
// here as stale text or a wrong order.
TEST(ListOrder, TheApplicantsAndTheMakersNamesFollowTheirChanges)
{
    TServerHarness harness;
    Server &server = harness.Server();
    registerResidentsAndCompanies(server);
    grantPrivileges(server.database(), harness.UserId(), {ResidentsTag});
    // Properties are passed by position: first and last name are texts 1 and 2, the type 60 is
    // number 5 and the applicant's id number 9. An id of 0 stores a new person, another id stores
    // under that id, and the stored id is returned.
    const auto save = [&server](qint64 aId, const QString &aFirst, const QString &aLast, qint64 aApplicant) {
        ObjectArrays arrays;
        arrays.stringProperties = {QString(), aFirst, aLast};
        arrays.integerProperties = {0, 0, 0, 0, 0, 60, 0, 0, 0, aApplicant};
        return server.objects().save(QStringLiteral("Person.TPerson"), objectJson(aId, arrays), 0);
    };
    // The registered resident is stored before the applicant it names.
    const qint64 registered = save(0, QStringLiteral("Ola"), QStringLiteral("Lis"), 1000);
    // Uses the id 1000 that the first person already names, so the link has to resolve although
    // its target came later.
    const qint64 applicant = save(1000, QStringLiteral("Anna"), QStringLiteral("Nowak"), 0);
    const qint64 other = save(0, QStringLiteral("Ewa"), QStringLiteral("Żak"), 0);
    // Only this person gets a creating user, so only its row can show a UserName.
    server.database().query(QStringLiteral("UPDATE persons SET CreateUser_ID = ?1 WHERE id = ?2"),
                            {harness.UserId(), other});

    TClerk clerk(server.port(), server.config().basePath);
    const auto list = [&clerk](const QString &aSort) {
        return clerk
            .Open(QStringLiteral("PLAN_paginationCityPersonSelectAll"),
                  QStringLiteral("@search=(DriverType_ID = 60)|@rowfrom=1|@rowto=20|@sortby=%1").arg(aSort),
                  {"ID", "Applicant", "UserName"})
            .Rows;
    };
    // The id is filled in first, then the two names in a single call. Empty names leave empty
    // fields, so id 7 without either reads "7||".
    const QString row = QStringLiteral("%1|%2|%3");
    // Only the registered resident has an applicant, so it leads the descending order. The other
    // two tie on an empty name and come with the later saved first; the ascending read at the end
    // of this test has ties the other way round.
    EXPECT_EQ(list(QStringLiteral("Applicant DESC")),
              (QStringList{row.arg(registered).arg(QStringLiteral("Anna Nowak"), QString()),
                           row.arg(other).arg(QString(), QStringLiteral("Jan Kowalski")),
                           row.arg(applicant).arg(QString(), QString())}));

    // Saving under the existing id renames the applicant, while the resident that names it is not
    // saved again.
    save(applicant, QStringLiteral("Anna"), QStringLiteral("Łoś"), 0);
    // The user is renamed by plain SQL, without the object store, and the list must still show and
    // sort by the new name.
    server.database().query(QStringLiteral("UPDATE users SET name = 'Adam Ąbek' WHERE id = ?1"), {harness.UserId()});
    EXPECT_EQ(list(QStringLiteral("UserName DESC")),
              (QStringList{row.arg(other).arg(QString(), QStringLiteral("Adam Ąbek")),
                           row.arg(applicant).arg(QString(), QString()),
                           row.arg(registered).arg(QStringLiteral("Anna Łoś"), QString())}));

    // The resident still holds the removed applicant's id. Its row must stay in the list with an
    // empty name, which a join that needs both sides would drop.
    server.objects().remove(QStringLiteral("Person.TPerson"), applicant);
    EXPECT_EQ(list(QStringLiteral("Applicant")),
              (QStringList{row.arg(registered).arg(QString(), QString()),
                           row.arg(other).arg(QString(), QStringLiteral("Adam Ąbek"))}));
}

// The resident list's request as the desk sends it: the residents' types as its filter.
const QString ResidentTypes =
    QStringLiteral("(DriverType_ID = 60 or DriverType_ID = 62 or DriverType_ID = 63 or DriverType_ID = 64)");
// One in fifty gets type 61, which the filter leaves out, so 98,000 of these residents are listed.
// The deep pages must stay below that number to come back full.
constexpr int Residents = 100'000;
// Each reader is a thread with its own connection and session.
constexpr int Readers = 25;
// The expected ids are read with a literal LIMIT 20, so a change here needs the same change there.
constexpr int PageSize = 20;

// The columns the desk's resident list shows, each offered to sort by; the texts among them.
const QStringList SortColumns = {
    "FIRSTNAME",   "LastName",   "PESELNIP",     "EMail",          "PhoneNumber", "Address",       "Place",
    "MailAddress", "MailPlace",  "Status_WWW",   "Created",        "Applicant",   "UserName",      "Description",
    "DateOfBirth", "BirthPlace", "IDCardNumber", "PassportNumber", "Citizenship", "BankAccountNo",
};
// Tells which columns the neighbour check applies to. The two dates are still requested and must
// bring a full page, but their order is not compared.
bool IsText(const QString &aColumn)
{
    return aColumn != QLatin1String("Created") && aColumn != QLatin1String("DateOfBirth");
}

// Fills the table in one statement, with every value computed from the row number x, so each run
// has the same data. For x = 3 the names are "etaS3" and "elŻak23757": the slices cut across the
// listed names on purpose of variety only. The creation minute is x * 104729 % 100019, which
// repeats for no two x up to 100,000, so newest first has one right answer. Places, citizenship
// and others repeat heavily, which gives the sorts many ties.
void AddResidents(Database &db, qint64 aUser)
{
    // Names with and without Polish letters, in no relation to the ids; one in fifty of another type.
    db.query(QStringLiteral(
                 "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < ?1)"
                 " INSERT INTO persons (first_name, last_name, person_type_id, created, DateOfBirth, pesel, nip, email,"
                 " Phone, MobilePhone, address, place, mail_address, mail_place, status_www, Description, birth_place,"
                 " id_card_number, passport_number, citizenship, bank_account_no, CreateUser_ID, SIParent_ID)"
                 " SELECT substr('AdamŁucjaŻanetaSławaOlaĆwikEwa', 1 + (x % 7) * 4, 4) || (x % 89),"
                 " substr('NowakŁośŚlęzakZiębaLisAbelŻak', 1 + (x * 7919 % 11) * 3, 5) || (x * 7919 % 100003),"
                 " CASE WHEN x % 50 = 0 THEN 61 ELSE 60 END,"
                 " strftime('%Y-%m-%dT%H:%M:%S', 1600000000 + (x * 104729 % 100019) * 60, 'unixepoch'),"
                 " strftime('%Y-%m-%dT00:00:00', -400000000 + (x * 31 % 20000) * 86400, 'unixepoch'),"
                 " CASE WHEN x % 3 = 0 THEN '' ELSE printf('%011d', x * 97 % 99999999999) END,"
                 " printf('%010d', x), 'o' || (x % 991) || '@example.pl', printf('%09d', x % 77777),"
                 " CASE WHEN x % 4 = 0 THEN '' ELSE printf('%09d', x % 55555) END, 'ul. Łąkowa ' || (x % 313),"
                 " substr('ŁódźLwówŚremZgierz', 1 + (x % 4) * 4, 4), 'ul. Polna ' || (x % 97), 'Żary', 'A',"
                 " 'Opis ' || (x % 1000), 'Ełk' || (x % 10), 'ABC' || (x % 9999), 'P' || (x % 8888), 'polskie',"
                 " printf('%026d', x), ?2, CASE WHEN x % 10 = 0 THEN x - 1 ELSE 0 END FROM n"),
             {qint64(Residents), aUser});
}

// Each reader sends 22 requests: the opening page, a deep one and one for each sort column. Wrong
// status, short pages and wrong order are gathered as texts and judged once at the end.
TEST(ListOrder, TwentyFiveClerksAtAHundredThousandResidentsAreNeverRefused)
{
    // A database file, as the server keeps it: its readers read at once.
    QTemporaryDir folder;
    ServerConfig config;
    config.databaseFile = folder.filePath(QStringLiteral("residents.sqlite"));
    // The harness takes the configuration at construction, so the file's path has to be set before
    // this line. The folder is declared earlier and therefore outlives the server that has the
    // file open.
    TServerHarness harness(config);
    registerResidentsAndCompanies(harness.Server());
    grantPrivileges(harness.Server().database(), harness.UserId(), {ResidentsTag});
    AddResidents(harness.Server().database(), harness.UserId());
    // Run after the rows are in, since ANALYZE records figures of the tables as they are at that
    // moment, and the planner uses them to choose indexes.
    harness.Server().database().exec(QStringLiteral("ANALYZE"));

    // The expected first page, read by plain SQL before the load starts. Nothing writes residents
    // afterwards, so it holds for every reader.
    const QStringList newest = [&harness] {
        QStringList ids;
        for (const SqlRow &row : harness.Server()
                                     .database()
                                     .query(QStringLiteral("SELECT id FROM persons WHERE person_type_id IN (60, 62, 63,"
                                                           " 64) ORDER BY created DESC, id DESC LIMIT 20"))
                                     .Rows)
            ids.append(toText(row.value(0)));
        return ids;
    }();

    // Guards failures, which all readers append to. The counter beside it is atomic and needs no
    // lock.
    std::mutex lock;
    QStringList failures;
    std::atomic<int> answered{0};
    const auto fail = [&](const QString &aWhat) {
        std::lock_guard guard(lock);
        failures.append(aWhat);
    };
    std::vector<std::thread> readers;
    for (int r = 0; r < Readers; ++r) {
        // r is captured by value because the loop changes it while threads are starting. The rest
        // is captured by reference and stays alive because the threads are joined in this same
        // scope.
        readers.emplace_back([&, r]() {
            TClerk clerk(harness.Server().port(), harness.Server().config().basePath);
            // Asks for one page and returns rows of "id|value". A bad answer is noted and the
            // reader goes on, so one run reports all of them.
            const auto page = [&](const QString &aSort, int aFrom, const QString &aColumn) {
                const TClerk::Reply reply = clerk.Open(QStringLiteral("PLAN_paginationCityPersonSelectAll"),
                                                       QStringLiteral("@search=%1|@rowfrom=%2|@rowto=%3|@sortby=%4")
                                                           .arg(ResidentTypes)
                                                           .arg(aFrom)
                                                           .arg(aFrom + PageSize - 1)
                                                           .arg(aSort),
                                                       {"ID", aColumn});
                // Counts a refused answer as well; whether it was a good one is decided in the
                // next check.
                ++answered;
                if (reply.Status != 200 || reply.Rows.size() != PageSize)
                    fail(QStringLiteral("%1 from %2: %3 %4 (%5 rows)")
                             .arg(aSort)
                             .arg(aFrom)
                             .arg(reply.Status)
                             .arg(reply.Body.value("error").toString())
                             .arg(reply.Rows.size()));
                return reply.Rows;
            };
            // The list as it opens: page 1 of the newest first, then a page deep in it.
            if (Column(page(QStringLiteral("CREATED DESC"), 1, QStringLiteral("Created")), 0) != newest)
                fail(QStringLiteral("the default order's page 1 is not the newest residents"));
            // Starts at 40,001 for reader 0 and 64,001 for reader 24, so the readers skip
            // different distances and each page lies inside the 98,000 listed rows.
            page(QStringLiteral("CREATED DESC"), 40'001 + r * 1000, QStringLiteral("Created"));
            // Every sort column, each reader starting at another and half of them descending.
            const bool descending = r % 2 == 1;
            for (qsizetype i = 0; i < SortColumns.size(); ++i) {
                // Shifts the start by the reader's number and wraps at 20 columns: reader 24
                // begins at index 4, PhoneNumber. At any moment the readers tend to sort by
                // different columns.
                const QString column = SortColumns.at((i + r) % SortColumns.size());
                const QStringList values =
                    Column(page(column + (descending ? QStringLiteral(" DESC") : QString()), 1, column), 1);
                if (!IsText(column))
                    continue;
                // Starts at 1 to compare each value with the one before it, so a page with no rows
                // or a single one has nothing to compare.
                for (qsizetype v = 1; v < values.size(); ++v) {
                    // Judges the server's order with comparePolish. Equal neighbours (order 0)
                    // pass in both directions, as many residents share a place or a status.
                    const int order = comparePolish(values.at(v - 1), values.at(v));
                    if (descending ? order < 0 : order > 0)
                        fail(QStringLiteral("%1: '%2' before '%3'").arg(column, values.at(v - 1), values.at(v)));
                }
            }
        });
    }
    // After the joins no thread touches failures, so it is read below without the lock.
    for (std::thread &reader : readers)
        reader.join();
    // 25 * (20 + 2) = 550 answers; fewer would mean that a reader did not get through its
    // requests.
    EXPECT_EQ(answered.load(), Readers * (SortColumns.size() + 2));
    EXPECT_TRUE(failures.isEmpty()) << failures.mid(0, 10).join(QLatin1Char('\n')).toStdString();
}

} // namespace
