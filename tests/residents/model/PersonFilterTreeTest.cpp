// The resident filter tree against the project's server: every caption, expression, id and group
// of the residents' tree in its order; each entry's expression selects exactly the persons a small
// set of residents, cards, reductions, online applications and attributes says it should; the
// counts after the captions only when the user's settings ask for them; a failed read of the
// users still builds the rest.
#include "core/users/UserSettings.h"
#include "residents/model/DBClassesPerson.h"
#include "residents/widgets/CitizenPagination.h"
#include "core/objects/Filter.h"
#include "core/objects/FilterList.h"
#include "platform/dataset/DataSet.h"
#include "server/demo/DemoLpcParameterSets.h"
#include "server/faults/Faults.h"
#include "server/http/Server.h"
#include "server/methods/Privileges.h"
#include "server/methods/ResidentsAndCompanies.h"
#include "server/store/ObjectJson.h"
#include "tests/core/ServerGlobalsFixture.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <map>

namespace {

// The server's clock in the tests: noon of 15 June 2026.
const QDateTime Today(QDate(2026, 6, 15), QTime(12, 0), Qt::UTC);

// Offsets count whole days from the fixed noon, so DayText(-5) gives 2026-06-10T12:00:00. The text
// carries no zone, and every date put in the store through it moves together with Today.
QString DayText(int aOffset)
{
    return Today.addDays(aOffset).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

// One entry of the tree as a line: depth, caption, expression, id, group.
struct TEntryLine
{
    int Depth;
    QString Caption;
    QString Filter;
    int Id;
    int Group;

    // The defaulted comparison covers all five fields, so one EXPECT_EQ on a line catches a wrong
    // depth, caption, expression, id or group alike.
    bool operator==(const TEntryLine &) const = default;
};

// GoogleTest finds this operator by argument-dependent lookup and prints a failed line with it. It
// has to stay in the same namespace as TEntryLine, or the failure shows raw bytes instead of text.
std::ostream &operator<<(std::ostream &aStream, const TEntryLine &aLine)
{
    return aStream << aLine.Depth << " | " << aLine.Caption.toStdString() << " | " << aLine.Filter.toStdString()
                   << " | " << aLine.Id << " | " << aLine.Group;
}

// Walks the tree depth first, each parent ahead of its children. Both lists grow in the same step,
// so index i in aLines and in aEntries means the same entry.
void Flatten(const TFilterList &aList, int aDepth, QList<TEntryLine> &aLines, QList<const TFilter *> &aEntries)
{
    for (const auto &entry : aList) {
        aLines.append({aDepth, entry->Caption, entry->Filter, entry->Id, entry->Group});
        // A borrowed pointer: the tree keeps ownership, so aEntries may be used only while the
        // list passed in is alive and has not been rebuilt.
        aEntries.append(entry.get());
        Flatten(entry->Children(), aDepth + 1, aLines, aEntries);
    }
}

// The constructor fills the server's store with 13 persons, each chosen to fall on a known side of
// the tree's conditions. Lines() then builds the tree through the client and Selected() runs one
// expression against the same store. Changing one person's data here shifts the expected rows of
// several entries at once.
class PersonFilterTree : public TServerGlobalsFixture
{
protected:
    // Order matters: the helpers look persons up with Ids.at(), which throws for an unknown name,
    // so each person has to be stored before contacts, cards, reductions, applications or
    // attributes are added for them.
    PersonFilterTree()
    {
        server::Server &srv = Harness.Server();
        server::registerResidentsAndCompanies(srv);
        server::grantPrivileges(srv.database(), Harness.UserId(), {server::ResidentsTag});
        server::seedLpcParameterSetsDemo(srv); // set 306: 30 days not picked up, 14 and 30 days' notice
        // Pins the server's idea of now to the instant DayText() counts from. Without it the
        // expiry and waiting-time expressions would give other rows on each day the tests run.
        srv.setFixedNow(Today.toMSecsSinceEpoch());
        Clerk = srv.addUser(QStringLiteral("anna"), QStringLiteral("anna"), QStringLiteral("Anna Clerk"));

        // R1 to R10 are of type 60. One person each of types 62, 63 and 64 follows, so that an
        // expression that forgets its type condition picks up a name too many.
        for (int i = 1; i <= 10; ++i)
            Ids[QStringLiteral("R%1").arg(i)] = Store(QStringLiteral("R%1").arg(i), 60);
        // A1 shares the clerk as creator and a confirmed application with some residents. Only its
        // type 62 keeps it out of the entries that end in DriverType_ID=60.
        Ids[QStringLiteral("A1")] = Store(QStringLiteral("A1"), 62);
        Ids[QStringLiteral("X63")] = Store(QStringLiteral("X63"), 63);
        Ids[QStringLiteral("X64")] = Store(QStringLiteral("X64"), 64);
        Contacts(QStringLiteral("R1"), QString(), QString(), QStringLiteral("r1@example.pl"));
        Contacts(QStringLiteral("R6"), QString(), QString(), QStringLiteral("r6@example.pl"));
        Contacts(QStringLiteral("R7"), QStringLiteral("22 111 22 33"), QString(), QString());
        Contacts(QStringLiteral("R8"), QString(), QStringLiteral("600 700 800"), QString());

        // Cards: 1 to 6; card 6 blocked.
        for (int card = 1; card <= 6; ++card)
            Sql(QStringLiteral("INSERT INTO em_cards (ID, CardNumber, BlockedDate) VALUES (%1, '%2', %3)")
                    .arg(card)
                    .arg(1000 + card)
                    .arg(card == 6 ? QStringLiteral("'") + DayText(-2) + QLatin1Char('\'') : QStringLiteral("NULL")));
        // R1 is the plain delivered case: printed 60 days ago, handed over 50 days ago and valid
        // for another 365, so neither the expired nor the 30-day entry takes it.
        Assign(QStringLiteral("R1"), 1, DayText(-60), DayText(-50), DayText(365));
        // R2 and R3 differ only in how long the printed card has waited: 40 days is past the
        // 30-day limit, 5 days is not. Both wait for delivery, but only R2 appears under the entry
        // for cards not picked up.
        Assign(QStringLiteral("R2"), 2, DayText(-40), QString(), QString());
        Assign(QStringLiteral("R3"), 3, DayText(-5), QString(), QString());
        // Card number 0 stands for an assignment without a card. R4 is printed without one, while
        // R5 has an assignment that was not even printed.
        Assign(QStringLiteral("R4"), 0, DayText(-3), QString(), QString());
        Assign(QStringLiteral("R5"), 0, QString(), QString(), QString());
        // Validity ended yesterday. R7 is therefore expired and must not also show among the cards
        // that end within 30 days.
        Assign(QStringLiteral("R7"), 5, DayText(-400), DayText(-390), DayText(-1));
        // R8 serves two entries: its validity ends in 20 days, inside the 30-day notice, and its
        // card 6 is the blocked one.
        Assign(QStringLiteral("R8"), 6, DayText(-30), DayText(-20), DayText(20));
        // R10's only card went back: no card now.
        Sql(QStringLiteral("INSERT INTO em_card_x_passanger (Driver_ID, EmCard_ID, PrintDate, DeliveryDate,"
                           " ReturnDate) VALUES (%1, 4, '%2', '%2', '%3')")
                .arg(Ids.at(QStringLiteral("R10")))
                .arg(DayText(-100), DayText(-10)));
        // Ten days ahead lies inside the 14-day notice. R1's reduction, ending in 100 days, lies
        // outside it and proves that having a reduction is not enough.
        Reduction(QStringLiteral("R9"), DayText(10));
        Reduction(QStringLiteral("R1"), DayText(100));

        // Online applications: type, confirmed, description.
        Application(QStringLiteral("R1"), 3, 1, QStringLiteral("Wniosek o wydanie duplikatu karty"));
        // R2 and R3 have confirmed applications and printed but undelivered cards, which puts them
        // under the entry for cards to be handed over. R1 and R7 are confirmed too, but their
        // cards are already delivered.
        Application(QStringLiteral("R2"), 1, 1, QStringLiteral("Wniosek o wydanie karty"));
        Application(QStringLiteral("R3"), 1, 1, QStringLiteral("Wniosek o wydanie karty"));
        // The second number is 0 here and for R6, so these two are the unconfirmed applications.
        Application(QStringLiteral("R5"), 1, 0, QStringLiteral("Wniosek o wydanie karty"));
        Application(QStringLiteral("R6"), 2, 0, QStringLiteral("Wniosek o zmianę danych osobowych"));
        Application(QStringLiteral("R7"), 4, 1, QStringLiteral("Wniosek o przedłużenie ważności karty"));
        // R10 is confirmed and its one card was returned, so it counts as neither printed nor
        // delivered and is the single person left to print for.
        Application(QStringLiteral("R10"), 1, 1, QStringLiteral("Wniosek o wydanie karty"));
        // The parent entry for online service accepts types 60 and 62 and shows A1. Its child
        // entries hold no row of A1, since this person changed no data and the other children ask
        // for type 60.
        Application(QStringLiteral("A1"), 1, 1, QStringLiteral("Wniosek o wydanie karty"));

        // Attributes: 1 and 3 shown, 2 labelled but hidden, 4 shown without a label.
        Sql(QStringLiteral("INSERT INTO driver_attribute_config (Attr, Visible, Label) VALUES (1, 1, 'Senior'),"
                           " (2, 0, 'Student'), (3, 1, 'Dawca'), (4, 1, '')"));
        // R1 has attributes 2 and 4 set as well, so their absence from the tree comes from the
        // configuration and not from a lack of persons who have them.
        Sql(QStringLiteral("INSERT INTO driver_attributes (Driver_ID, Attr1, Attr2, Attr3, Attr4) VALUES"
                           " (%1, 1, 1, 0, 1), (%2, 0, 0, 1, 0)")
                .arg(Ids.at(QStringLiteral("R1")))
                .arg(Ids.at(QStringLiteral("R2"))));

        // Splits the residents between two creators: R1 to R5 go to the clerk, R6 to R10 to the
        // harness's user. Each user's entry then has five persons of its own.
        for (int i = 1; i <= 10; ++i)
            Sql(QStringLiteral("UPDATE persons SET CreateUser_ID = %1 WHERE id = %2")
                    .arg(i <= 5 ? Clerk : Harness.UserId())
                    .arg(Ids.at(QStringLiteral("R%1").arg(i))));
        // Gives the clerk a sixth person, of type 62. The clerk's entry must still select five,
        // which checks the type condition inside the user expression.
        Sql(QStringLiteral("UPDATE persons SET CreateUser_ID = %1 WHERE id = %2")
                .arg(Clerk)
                .arg(Ids.at(QStringLiteral("A1"))));
    }

    // Saves a person under id 0, that is as a new one, and returns the id the store gave it. The
    // properties travel as arrays without names, so the position alone decides which field a value
    // reaches.
    qint64 Store(const QString &aName, int aType)
    {
        server::ObjectArrays arrays;
        // Index 1 takes the first name and index 2 the name that Selected() later reads back as
        // LastName. The other strings stay empty, but they must be there to keep the positions.
        for (int i = 0; i < 26; ++i)
            arrays.stringProperties.append(i == 1 ? QStringLiteral("Imię") : i == 2 ? aName : QString());
        // Index 5 carries the person type that the tree's expressions see as DriverType_ID.
        for (int i = 0; i < 19; ++i)
            arrays.integerProperties.append(i == 5 ? aType : 0);
        return Harness.Server().objects().save(QStringLiteral("Person.TPerson"), server::objectJson(0, arrays), 0);
    }
    void Contacts(const QString &aName, const QString &aPhone, const QString &aMobile, const QString &aEmail)
    {
        Harness.Server().database().query(
            QStringLiteral("UPDATE persons SET Phone = ?1, MobilePhone = ?2, email = ?3 WHERE id = ?4"),
            {aPhone, aMobile, aEmail, Ids.at(aName)});
    }
    void Sql(const QString &aSql) { Harness.Server().database().exec(aSql); }
    // The quotes are part of the result, so NULL reaches the SQL as a keyword and not as the text
    // 'NULL'. The placeholders in Assign() must therefore stand without quotes.
    static QString DateOrNull(const QString &aDate)
    {
        return aDate.isEmpty() ? QStringLiteral("NULL") : QLatin1Char('\'') + aDate + QLatin1Char('\'');
    }
    // An empty date means the step has not happened and is stored as NULL. The last three values
    // go in through one arg() call, which fills %3 to %5 together after the id and the card took
    // %1 and %2.
    void Assign(const QString &aName, int aCard, const QString &aPrinted, const QString &aDelivered,
                const QString &aValidTo)
    {
        Sql(QStringLiteral("INSERT INTO em_card_x_passanger (Driver_ID, EmCard_ID, PrintDate, DeliveryDate,"
                           " ValidToDate) VALUES (%1, %2, %3, %4, %5)")
                .arg(Ids.at(aName))
                .arg(aCard)
                .arg(DateOrNull(aPrinted), DateOrNull(aDelivered), DateOrNull(aValidTo)));
    }
    // Each reduction starts 200 days ago and is already running, so the end date alone decides
    // whether the notice entry selects the person.
    void Reduction(const QString &aName, const QString &aValidTo)
    {
        Sql(QStringLiteral("INSERT INTO driver_fare_price_reductions (Driver_ID, FarePriceReduction_ID, ValidFrom,"
                           " ValidTo) VALUES (%1, 1, '%2', '%3')")
                .arg(Ids.at(aName))
                .arg(DayText(-200), aValidTo));
    }
    void Application(const QString &aName, int aType, int aConfirmed, const QString &aDescription)
    {
        Harness.Server().database().query(
            QStringLiteral("INSERT INTO person_online_applications (Driver_ID, ApplicationType, Confirmed,"
                           " Description) VALUES (?1, ?2, ?3, ?4)"),
            {Ids.at(aName), qint64(aType), qint64(aConfirmed), aDescription});
    }

    // The residents' tree as the resident list builds it, with or without the counts, as lines in
    // tree order (and its entries in the same order).
    QList<TEntryLine> Lines(bool aCounted)
    {
        // The setting has to be written before Filters() runs, because the tree decides about
        // counts while it is being built.
        WriteFiltersDefault(aCounted);
        TDBPerson(nullptr).Filters(&Tree, {Variant(60)}, DataModule.get());
        QList<TEntryLine> lines;
        // Entries is emptied here but Tree is not; each test calls Lines() once on its own
        // fixture. The pointers in Entries lead into Tree, which is why Tree is a member and not a
        // local.
        Entries.clear();
        Flatten(Tree, 0, lines, Entries);
        return lines;
    }
    TFilterList Tree;
    QList<const TFilter *> Entries;

    // The persons (by name) a filter expression selects, as the resident list's page reads them.
    QStringList Selected(const QString &aFilter)
    {
        // One page of 100 rows is enough, since the store holds 13 persons. A test that stores
        // more than a page would see the rest cut off without an error.
        TClientDataSet rows;
        EXPECT_TRUE(DataModule->DataSetOpen(&rows, CitizenPageText(aFilter, 1, 100, QStringLiteral("LastName")),
                                            QStringLiteral("dbo"), QStringLiteral("PLAN_paginationCityPersonSelectAll"),
                                            true))
            << aFilter.toStdString();
        QStringList names;
        for (rows.First(); !rows.Eof(); rows.Next())
            names.append(rows.FieldByName(QStringLiteral("LastName")).AsString());
        // Sorting makes the result independent of the server's row order. It compares text, so R10
        // comes before R2, and the expected lists have to be written in that order.
        names.sort();
        return names;
    }

    // Reads the journal of requests instead of the tree, so it also notices counts that were asked
    // for but not shown. The key is compared exactly as the client spells it; a body without that
    // key yields an empty text and is not counted.
    int CountCalls()
    {
        int calls = 0;
        for (const server::JournalEntry &entry : Requests(QStringLiteral("GetDataSet")))
            if (QJsonDocument::fromJson(entry.body).object().value(QLatin1String("stroredprocname")).toString() ==
                QLatin1String("PLAN_CityPersonWWWFilter"))
                ++calls;
        return calls;
    }

    // Server ids by person name. The ids are given out on saving, so tests and helpers refer to
    // persons by name alone.
    std::map<QString, qint64> Ids;
    qint64 Clerk = 0;
};

// Used whole for the parent entry and as the beginning of its first child's expression. The
// brackets around the or keep the type condition valid for both halves.
const QString Www = QStringLiteral("(WWW_Confirmed=1 or WWW_NotConfirmed=1) and DriverType_ID in (60,62)");

// User ids and the harness user's name are known only at run time and so come in as arguments. The
// user entries carry the user's id and group 1, the others group 0, and -1 marks an entry without
// an id of its own.
QList<TEntryLine> ExpectedTree(const QString &aHarnessUser, qint64 aHarnessUserId, qint64 aClerk)
{
    // The users in the order of their names: "Anna Clerk" before the harness's user.
    QList<TEntryLine> users = {
        {3, QStringLiteral("Anna Clerk"), QStringLiteral("(CreateUser_ID = %1 and DriverType_ID=60)").arg(aClerk),
         static_cast<int>(aClerk), 1},
        {3, aHarnessUser, QStringLiteral("(CreateUser_ID = %1 and DriverType_ID=60)").arg(aHarnessUserId),
         static_cast<int>(aHarnessUserId), 1},
    };
    // The harness user's name is not fixed here, so the order of the two users is worked out
    // instead of written down.
    std::sort(users.begin(), users.end(),
              [](const TEntryLine &a, const TEntryLine &b) { return a.Caption < b.Caption; });
    // The ids do not follow the order of the tree: after 16 come 18, 17 and 19. The 14 and 30 days
    // in the captions come from the parameter set loaded in the constructor.
    QList<TEntryLine> lines = {
        {0, "wszyscy", "(DriverType_ID = 60 or DriverType_ID = 62 or DriverType_ID = 63 or DriverType_ID = 64)", -1, 0},
        {1, "mieszkańcy", "(DriverType_ID = 60)", -1, 0},
        {2, "karta odebrana", "GetDelivery=1 and DriverType_ID=60", 3, 0},
        {2, "czeka na odebranie", "GetNotDelivery=1 and DriverType_ID=60", 4, 0},
        {2, "wydrukowana, bez przypisanej karty", "GetPrint=1 and GetNoCard=1 and DriverType_ID=60", 5, 0},
        {2, "niewydrukowana", "GetNotPrint=1 and DriverType_ID=60", 6, 0},
        {2, "brak karty", "GetNoCard=1 and DriverType_ID=60", 7, 0},
        {2, "karta po terminie ważności", "GetNoValidDate=1 and DriverType_ID=60", 8, 0},
        {2, "karta zastrzeżona", "GetBlock=1 and DriverType_ID=60", 9, 0},
        {2, "koniec ważności ulgi w ciągu 14 dni",
         "(GetDaysNotifyEndValidityFarePriceReduction = 1 and DriverType_ID = 60)", 10, 0},
        {2, "koniec ważności karty w ciągu 30 dni", "(GetDaysNotifyEndValidityCard = 1 and DriverType_ID = 60)", 11, 0},
        {2, "atrybuty", "DriverType_ID=60", -1, 0},
        {3, "Senior", "(Attr1=1)", -1, 0},
        {3, "Dawca", "(Attr3=1)", -1, 0},
        {2, "powiadomienia", "", -1, 0},
        {3, "jest kontakt e-mail", "(ISNULL(EMail,N'')<>N'')", -1, 0},
        {3, "jest kontakt telefoniczny", "(ISNULL(PhoneNumber,N'')<>N'')", -1, 0},
        {3, "brak e-mail/telefon", "(ISNULL(EMail,N'')=N'' AND ISNULL(PhoneNumber,N'')=N'')", -1, 0},
        {2, "użytkownicy", "DriverType_ID = 60", -1, 0},
        users.at(0),
        users.at(1),
        {2, "obsługa przez WWW", Www, 12, 0},
        {3, "zmienione przez WWW", Www + " and (ChangeDesc like N'%Wniosek o zmianę danych osobowych%')", 13, 0},
        {3, "nowe wnioski - niepotwierdzone", "DriverType_ID=60 and (WWW_NotConfirmed=1)", 14, 0},
        {3, "wnioski potwierdzone - do wydrukowania",
         "DriverType_ID=60 and (WWW_Confirmed=1) and (GetPrint=0) and (GetDelivery = 0)", 15, 0},
        {3, "wnioski wydrukowane - do wydania",
         "DriverType_ID=60 and (WWW_Confirmed=1) and (GetPrint=1) and (GetDelivery = 0)", 16, 0},
        {3, "nieodebrane przez min. 30 dni", "DriverType_ID=60 and (WWW_Confirmed=1) and (GetNoDelivery = 1)", 18, 0},
        {3, "wniosek o wydanie duplikatu karty", "DriverType_ID=60 and (DUPLICATE=1)", 17, 0},
        {3, "wniosek o przedłużenie ważności karty", "DriverType_ID=60 and (EXTENDCARD=1)", 19, 0},
        {1, "wnioskodawcy", "(DriverType_ID = 62)", -1, 0},
        {1, "odmowa wydania karty", "(DriverType_ID = 63)", -1, 0},
        {1, "usunięto dane osobowe", "(DriverType_ID = 64)", -1, 0},
    };
    return lines;
}

TEST_F(PersonFilterTree, TheResidentsTreeEntryByEntryAndTheRowsOfEachExpression)
{
    const QList<TEntryLine> lines = Lines(false);
    const QString harnessUser =
        server::toText(Harness.Server()
                           .database()
                           .query(QStringLiteral("SELECT name FROM users WHERE id = ?1"), {Harness.UserId()})
                           .Rows.first()
                           .value(0));
    const QList<TEntryLine> expected = ExpectedTree(harnessUser, Harness.UserId(), Clerk);
    // A different length has to stop the test here, as the loop below reads both lists by the same
    // index.
    ASSERT_EQ(lines.size(), expected.size());
    for (qsizetype i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines.at(i), expected.at(i)) << "entry " << i;
    EXPECT_EQ(CountCalls(), 0) << "no counts without the user's setting";
    EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(u'\n').toStdString();

    const QString users = harnessUser;
    // Keyed by caption, which works because no two entries with an expression share one. R5 alone
    // is "niewydrukowana": it has a current assignment without a print date, while R6, R9 and R10
    // have no current assignment and appear only as lacking a card.
    const std::map<QString, QStringList> rows = {
        {"wszyscy", {"A1", "R1", "R10", "R2", "R3", "R4", "R5", "R6", "R7", "R8", "R9", "X63", "X64"}},
        {"mieszkańcy", {"R1", "R10", "R2", "R3", "R4", "R5", "R6", "R7", "R8", "R9"}},
        {"karta odebrana", {"R1", "R7", "R8"}},
        {"czeka na odebranie", {"R2", "R3", "R4"}},
        {"wydrukowana, bez przypisanej karty", {"R4"}},
        {"niewydrukowana", {"R5"}},
        {"brak karty", {"R10", "R4", "R5", "R6", "R9"}},
        {"karta po terminie ważności", {"R7"}},
        {"karta zastrzeżona", {"R8"}},
        {"koniec ważności ulgi w ciągu 14 dni", {"R9"}},
        {"koniec ważności karty w ciągu 30 dni", {"R8"}},
        {"atrybuty", {"R1", "R10", "R2", "R3", "R4", "R5", "R6", "R7", "R8", "R9"}},
        {"Senior", {"R1"}},
        {"Dawca", {"R2"}},
        {"jest kontakt e-mail", {"R1", "R6"}},
        {"jest kontakt telefoniczny", {"R7", "R8"}},
        {"brak e-mail/telefon", {"A1", "R10", "R2", "R3", "R4", "R5", "R9", "X63", "X64"}},
        {"użytkownicy", {"R1", "R10", "R2", "R3", "R4", "R5", "R6", "R7", "R8", "R9"}},
        {"Anna Clerk", {"R1", "R2", "R3", "R4", "R5"}},
        {users, {"R10", "R6", "R7", "R8", "R9"}},
        {"obsługa przez WWW", {"A1", "R1", "R10", "R2", "R3", "R5", "R6", "R7"}},
        {"zmienione przez WWW", {"R6"}},
        {"nowe wnioski - niepotwierdzone", {"R5", "R6"}},
        {"wnioski potwierdzone - do wydrukowania", {"R10"}},
        {"wnioski wydrukowane - do wydania", {"R2", "R3"}},
        {"nieodebrane przez min. 30 dni", {"R2"}},
        {"wniosek o wydanie duplikatu karty", {"R1"}},
        {"wniosek o przedłużenie ważności karty", {"R7"}},
        {"wnioskodawcy", {"A1"}},
        {"odmowa wydania karty", {"X63"}},
        {"usunięto dane osobowe", {"X64"}},
    };
    for (const TFilter *entry : Entries) {
        // The notifications heading has no expression and only groups its children, so it has no
        // rows to compare.
        if (entry->Filter.isEmpty())
            continue;
        const auto found = rows.find(entry->Caption);
        ASSERT_NE(found, rows.end()) << entry->Caption.toStdString();
        EXPECT_EQ(Selected(entry->Filter), found->second) << entry->Caption.toStdString();
        // The count and the page are separate calls to the server. Comparing both with one list
        // shows that the pager's total agrees with the rows it pages through.
        EXPECT_EQ(TDBPerson::CitizenCount(DataModule.get(), entry->Filter), found->second.size())
            << entry->Caption.toStdString();
    }
}

TEST_F(PersonFilterTree, CountsFollowTheCaptionsOnlyWhenTheUserAsks)
{
    const QList<TEntryLine> lines = Lines(true);
    QStringList counted;
    // A count is recognised by the closing bracket at the end of the caption, since none of the
    // fixed captions ends in one.
    for (const TEntryLine &line : lines)
        if (line.Caption.endsWith(QLatin1Char(')')))
            counted.append(line.Caption);
    // Nine entries get a count: the two notices about ending validity and the seven below the
    // online service. The numbers equal the lengths of the row lists in the test above, for
    // example 2 for the unconfirmed R5 and R6.
    EXPECT_EQ(counted,
              (QStringList{"koniec ważności ulgi w ciągu 14 dni (1)", "koniec ważności karty w ciągu 30 dni (1)",
                           "zmienione przez WWW (1)", "nowe wnioski - niepotwierdzone (2)",
                           "wnioski potwierdzone - do wydrukowania (1)", "wnioski wydrukowane - do wydania (2)",
                           "nieodebrane przez min. 30 dni (1)", "wniosek o wydanie duplikatu karty (1)",
                           "wniosek o przedłużenie ważności karty (1)"}));
    // One request for each counted caption, so the entries without a count cost no call.
    EXPECT_EQ(CountCalls(), 9);
}

TEST_F(PersonFilterTree, AFailedReadOfTheUsersIsShownAndTheRestIsBuilt)
{
    server::Fault fault = server::Fault::respond("POST", "GetDataSet", 500, "Internal Server Error");
    // Narrows the fault to the read of the users. Other GetDataSet requests go to the same address
    // and must still succeed, or the rest of the tree could not be checked.
    fault.bodyContains = "PLAN_paginationCityPersonUser";
    Harness.AddFault(fault);
    const QList<TEntryLine> lines = Lines(false);
    EXPECT_FALSE(Messages.Errors.isEmpty());
    const auto at = std::find_if(lines.cbegin(), lines.cend(),
                                 [](const TEntryLine &line) { return line.Caption == QStringLiteral("użytkownicy"); });
    // Has to be an ASSERT, because the next line steps on from this position.
    ASSERT_NE(at, lines.cend()) << Messages.Errors.join(u'\n').toStdString() << " / " << lines.size();
    // User entries would stand directly after their heading in the flattened order, so finding the
    // next heading there shows that none was added.
    EXPECT_EQ((at + 1)->Caption, QStringLiteral("obsługa przez WWW")) << "no users, the rest follows";
    EXPECT_EQ(lines.last().Caption, QStringLiteral("usunięto dane osobowe"));
}

TEST_F(PersonFilterTree, OtherPersonTypesGetTheirOwnEntry)
{
    const QList<QPair<int, QString>> cases = {
        {62, "wnioskodawcy"}, {63, "odmowa wydania karty"}, {64, "usunięto dane osobowe"}};
    for (const auto &[type, caption] : cases) {
        // A fresh list for each type, so that the count of one entry below belongs to this call
        // alone.
        TFilterList tree;
        TDBPerson actions(nullptr);
        actions.Filters(&tree, {Variant(type)}, DataModule.get());
        ASSERT_EQ(tree.Count(), 1);
        EXPECT_EQ(tree[0]->Caption, caption);
        EXPECT_EQ(tree[0]->Filter, QStringLiteral("(DriverType_ID = %1)").arg(type));
    }
}

} // namespace
