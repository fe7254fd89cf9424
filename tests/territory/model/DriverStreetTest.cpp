// The street dictionary against the project's server with the demo's places and streets: reading a
// street with its numbers, saving it whole (new numbers as I="0", the delete-all call for none),
// refused and failing saves, deleting, the counts, and the rows text the numbers travel in.
#include "territory/model/DriverStreet.h"

#include "core/app/MainDM.h"
#include "platform/exceptions/Exceptions.h"
#include "server/faults/Faults.h"
#include "server/base/ServerError.h"
#include "server/methods/BuildingRows.h"
#include "server/methods/Privileges.h"
#include "server/store/Database.h"
#include "territory/model/DriverStreetBuilding.h"
#include "territory/model/TerritorialDivision.h"
#include "tests/support/DataModuleFixture.h"

#include <QJsonArray>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Tests act through the client's street objects and check the outcome with SQL on the server's own
// store, so an error in the client's reading can't hide one in its writing.
class DriverStreets : public ::testing::Test, public TDataModuleFixture
{
protected:
    DriverStreets()
    {
        RegisterTerritorialDivisionClasses();
        SeedDemo();
        // Saving needs this privilege. The test of the privilege itself removes it again.
        grantPrivileges(Harness.Server().database(), Harness.UserId(), {server::StreetDictionaryTag});
    }

    server::Database &Db() { return Harness.Server().database(); }
    // Reads straight from the store, past the client code under test. Values in aParams are bound
    // to ?1, ?2 and so on, in order.
    qint64 Scalar(const QString &aSql, const QList<server::SqlValue> &aParams = {})
    {
        return server::toInt64(Db().scalar(aSql, aParams));
    }
    // The stored numbers in the order of NUMBER. Tests that compare them with names from a street
    // object sort those names first, so both orders must agree.
    QStringList Numbers(int aStreet)
    {
        QStringList numbers;
        for (const server::SqlRow &row :
             Db().query(QStringLiteral("SELECT NUMBER FROM driver_street_buildings WHERE DriverStreet_ID = ?1"
                                       " ORDER BY NUMBER"),
                        {qint64(aStreet)})
                 .Rows)
            numbers << server::toText(row.value(0));
        return numbers;
    }
    // A separate object on each call, owned by the caller. Tests use a second one to read back
    // what was stored, since the first still holds its unsaved changes.
    std::unique_ptr<TDriverStreet> NewStreet()
    {
        std::unique_ptr<TDriverStreet> street = Create<TDriverStreet>(DataModule.get());
        return street;
    }
    // The parameter texts of the calls of aProcedure the server received, in order.
    QStringList Calls(const QString &aProcedure) const
    {
        QStringList texts;
        for (const server::JournalEntry &entry : Harness.Journal()) {
            const QJsonObject body = BodyOf(entry);
            // The procedure's name may stand under either key, so both are looked at. The second
            // key must keep this exact spelling to match the request.
            if (body.value(QLatin1String("proc")).toString() == aProcedure ||
                body.value(QLatin1String("stroredprocname")).toString() == aProcedure)
                texts << body.value(QLatin1String("params")).toString();
        }
        return texts;
    }
    // A place that exists, for new streets whose save must not fail because of the place.
    int FirstPlace() { return static_cast<int>(Scalar(QStringLiteral("SELECT MIN(id) FROM tt_places"))); }
};

TEST_F(DriverStreets, AStreetIsReadWithItsPlaceAndNumbersAndAnUnknownOneReadsAsFalse)
{
    const int id = static_cast<int>(Scalar(QStringLiteral("SELECT MIN(ID) FROM driver_streets")));
    std::unique_ptr<TDriverStreet> street = NewStreet();
    ASSERT_TRUE(street->ReadFromDatabase(id));
    EXPECT_EQ(street->Id(), id);
    EXPECT_EQ(street->Place_ID(),
              Scalar(QStringLiteral("SELECT Place_ID FROM driver_streets WHERE ID = ?1"), {qint64(id)}));
    EXPECT_FALSE(street->Place().isEmpty());
    QStringList read;
    for (int i = 0; i < street->StreetBuildingList().Count(); ++i) {
        read << street->StreetBuildingList().Building(i)->Name();
        // Id 0 marks a number not stored yet, so each number read from the server must have a
        // greater one.
        EXPECT_GT(street->StreetBuildingList().Building(i)->Id(), 0);
    }
    // Sorted to match Numbers(), so the test doesn't depend on the order in which the street lists
    // them.
    read.sort();
    EXPECT_EQ(read, Numbers(id));

    // The same object held a real street a moment ago. A failed read must also reset it, or the
    // old id and name could pass for the street asked for.
    EXPECT_FALSE(street->ReadFromDatabase(999999));
    EXPECT_EQ(street->Id(), 0);
    EXPECT_TRUE(street->Name().isEmpty());
}

TEST_F(DriverStreets, ANewStreetGoesOutWithNewNumbersAndComesBackWithTheirIds)
{
    std::unique_ptr<TDriverStreet> street = NewStreet();
    street->SetPlace_ID(FirstPlace());
    // The name mixes XML special characters, quotes and a Polish letter. It is compared again
    // after a fresh read below, so escaping on either side must not alter it.
    street->SetName(QStringLiteral("ul. Nowa & <Stara> \"Mała\""));
    street->StreetBuildingList().AddBuilding(0, 0, QStringLiteral("1"));
    street->StreetBuildingList().AddBuilding(0, 0, QStringLiteral("2A"));
    ASSERT_TRUE(street->WriteToDatabase());
    ASSERT_GT(street->Id(), 0);
    // Both numbers were added with id 0 and go out as I="0", which asks the server to insert them.
    EXPECT_TRUE(Calls(QStringLiteral("PLAN_DriverStreetBuilding_UpdateWhereDriverStreetID"))
                    .last()
                    .endsWith(QStringLiteral("@x=<R I=\"0\" N=\"1\"/><R I=\"0\" N=\"2A\"/>")));
    EXPECT_EQ(Numbers(street->Id()), (QStringList{"1", "2A"}));
    // The ids given by the server end up in the object that was saved, without a separate read by
    // the test.
    for (int i = 0; i < street->StreetBuildingList().Count(); ++i)
        EXPECT_GT(street->StreetBuildingList().Building(i)->Id(), 0);

    // Read back: the name as typed, and a known number renamed while another is dropped.
    std::unique_ptr<TDriverStreet> again = NewStreet();
    ASSERT_TRUE(again->ReadFromDatabase(street->Id()));
    EXPECT_EQ(again->Name(), street->Name());
    TDriverStreetBuildingList &numbers = again->StreetBuildingList();
    ASSERT_EQ(numbers.Count(), 2);
    // Remembered to show that a rename keeps the row instead of deleting it and inserting another.
    const int kept = numbers.Building(0)->Id();
    numbers.Building(0)->SetName(QStringLiteral("1B"));
    numbers.Delete(1);
    // From 1 and 2A the list becomes 1B (renamed, same id) and 7 (new, id 0), while 2A is missing.
    // The server has to update, insert and delete in one save.
    numbers.AddBuilding(0, again->Id(), QStringLiteral("7"));
    ASSERT_TRUE(again->WriteToDatabase());
    EXPECT_EQ(Numbers(again->Id()), (QStringList{"1B", "7"}));
    // The row with the old id now carries the new number. This matters because residents'
    // addresses point to numbers by id.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM driver_street_buildings WHERE ID = ?1 AND NUMBER = '1B'"),
                     {qint64(kept)}),
              1);
}

TEST_F(DriverStreets, AStreetWithoutNumbersDropsThemAllAndANewOneSendsTheDeleteAllCall)
{
    // A stored street goes out with its numbers in its one update: an empty list drops them all.
    const int id = static_cast<int>(Scalar(QStringLiteral("SELECT MIN(ID) FROM driver_streets")));
    std::unique_ptr<TDriverStreet> street = NewStreet();
    ASSERT_TRUE(street->ReadFromDatabase(id));
    // Without numbers at the start, the emptiness checked at the end would prove nothing.
    ASSERT_GT(street->StreetBuildingList().Count(), 0);
    street->StreetBuildingList().Clear();
    ASSERT_TRUE(street->WriteToDatabase());
    ASSERT_EQ(Calls(QStringLiteral("PLAN_DriverStreet_Update")).size(), 1);
    // @x is sent, but empty, and that means "no numbers". Leaving @x out is a different request:
    // the last test sends an update of that kind.
    EXPECT_TRUE(Calls(QStringLiteral("PLAN_DriverStreet_Update")).first().endsWith(QStringLiteral("@x=")));
    // Neither of the separate calls for numbers may follow, since the update already carried the
    // whole list.
    EXPECT_TRUE(Calls(QStringLiteral("PLAN_DriverStreetBuilding_DeleteWhereDriverStreetID")).isEmpty());
    EXPECT_TRUE(Calls(QStringLiteral("PLAN_DriverStreetBuilding_UpdateWhereDriverStreetID")).isEmpty());
    EXPECT_TRUE(Numbers(id).isEmpty());

    // A new street without numbers: the delete-all call after the insert.
    std::unique_ptr<TDriverStreet> fresh = NewStreet();
    fresh->SetPlace_ID(FirstPlace());
    fresh->SetName(QStringLiteral("ul. Pusta"));
    ASSERT_TRUE(fresh->WriteToDatabase());
    // The call names the id the insert has just given, so it can only be built after the insert
    // has been answered.
    EXPECT_EQ(Calls(QStringLiteral("PLAN_DriverStreetBuilding_DeleteWhereDriverStreetID")),
              QStringList{QStringLiteral("@DriverStreet_ID=%1").arg(fresh->Id())});
    EXPECT_TRUE(Numbers(fresh->Id()).isEmpty());
}

// Covers three failures: an error answer to the update, an update the server itself refuses, and
// an insert that succeeds before its numbers fail. In each the caller gets false, but only the
// last leaves something new in the store.
TEST_F(DriverStreets, FailedSavesAreFalseAndAnInsertedStreetKeepsItsId)
{
    // A refused update: nothing else is sent.
    const int id = static_cast<int>(Scalar(QStringLiteral("SELECT MIN(ID) FROM driver_streets")));
    std::unique_ptr<TDriverStreet> street = NewStreet();
    ASSERT_TRUE(street->ReadFromDatabase(id));
    const QStringList before = Numbers(id);
    // Later saves in this test rely on the fault being used up by this one request.
    Harness.AddFault(server::Fault::respond("POST", "StoredProc", 500, "Internal Server Error"));
    EXPECT_FALSE(street->WriteToDatabase());
    EXPECT_EQ(Numbers(id), before);

    // An update the server refuses (the place is gone): the street stays as it was.
    street->SetPlace_ID(999999);
    // No fault is set this time: the refusal comes from the server's own check of the place id.
    EXPECT_FALSE(street->WriteToDatabase());
    EXPECT_EQ(Numbers(id), before);
    EXPECT_NE(Scalar(QStringLiteral("SELECT Place_ID FROM driver_streets WHERE ID = ?1"), {qint64(id)}), 999999);

    // An insert whose numbers fail keeps the new id: saving again updates, no second street.
    std::unique_ptr<TDriverStreet> fresh = NewStreet();
    fresh->SetPlace_ID(FirstPlace());
    fresh->SetName(QStringLiteral("ul. Zapasowa"));
    fresh->StreetBuildingList().AddBuilding(0, 0, QStringLiteral("5"));
    server::Fault numbers = server::Fault::respond("POST", "StoredProc", 500, "Internal Server Error");
    // Narrows the fault to the call that stores the numbers, so the insert before it gets through
    // and the save fails halfway.
    numbers.bodyContains = "PLAN_DriverStreetBuilding_UpdateWhereDriverStreetID";
    Harness.AddFault(numbers);
    EXPECT_FALSE(fresh->WriteToDatabase());
    // The save answered false, yet the street is in the store. Losing the id here would make the
    // next save insert it a second time.
    ASSERT_GT(fresh->Id(), 0);
    // The same object is saved again. It still holds number 5 with id 0, so this save also stores
    // the number that failed before.
    EXPECT_TRUE(fresh->WriteToDatabase());
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM driver_streets WHERE NAME = 'ul. Zapasowa'")), 1);
    EXPECT_EQ(Numbers(fresh->Id()), QStringList{"5"});
}

// Parameters travel as one text of @Name=value pairs. A name with a comma or line break followed
// by @ could be read as a further parameter, for example as @Place_ID=1, so the client refuses it.
TEST_F(DriverStreets, ANameThatWouldBringParametersOfItsOwnIsRefusedBeforeSending)
{
    const qint64 streets = Scalar(QStringLiteral("SELECT COUNT(*) FROM driver_streets"));
    for (const QString &name : {QStringLiteral("ul. Polna, @Place_ID=1"), QStringLiteral("ul. Polna\r\n@NAME=x")}) {
        std::unique_ptr<TDriverStreet> street = NewStreet();
        street->SetPlace_ID(FirstPlace());
        street->SetName(name);
        // Cleared on each pass, so the check below counts the messages of this name alone.
        Messages.Errors.clear();
        EXPECT_FALSE(street->WriteToDatabase()) << name.toStdString();
        EXPECT_EQ(Messages.Errors.size(), 1);
    }
    // No insert reached the server, which shows that the client made the refusal and not the
    // procedure.
    EXPECT_TRUE(Calls(QStringLiteral("PLAN_DriverStreet_Insert")).isEmpty());
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM driver_streets")), streets);
}

TEST_F(DriverStreets, DeletingIsRefusedWhileAResidentsAddressNamesTheStreet)
{
    const int id = static_cast<int>(Scalar(QStringLiteral("SELECT MAX(ID) FROM driver_streets")));
    // The resident is written directly into the object store. The street's id is the second to
    // last of the integers; the last one, left 0 here, is where the next test puts a mail
    // address's number.
    Db().query(QStringLiteral("INSERT INTO objects (class, id, json) VALUES ('person.tperson', 990001, ?1)"),
               {QStringLiteral("{\"fIntegerProperties\":[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,%1,0]}").arg(id)});
    Messages.Errors.clear();
    // Deleting works by id alone, with no street read first, so it is the server that has to find
    // the resident.
    EXPECT_FALSE(TDBDriverStreet::DeleteFromDatabase(id, DataModule.get()));
    ASSERT_EQ(Messages.Errors.size(), 1);
    EXPECT_TRUE(Messages.Errors.first().contains(QStringLiteral("Nie można usunąć ulicy: jest wskazana w adresie 1 "
                                                                "mieszkańca.")))
        << Messages.Errors.first().toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM driver_streets WHERE ID = ?1"), {qint64(id)}), 1);
    // The resident is the only thing changed between the two attempts, so the address alone was
    // blocking the deletion.
    Db().query(QStringLiteral("DELETE FROM objects WHERE id = 990001 AND class = 'person.tperson'"));
    EXPECT_TRUE(TDBDriverStreet::DeleteFromDatabase(id, DataModule.get()));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM driver_streets WHERE ID = ?1"), {qint64(id)}), 0);
    // The street's numbers go with it, leaving no rows that point to a missing street.
    EXPECT_TRUE(Numbers(id).isEmpty());
    // Deleting a street that is already gone answers false, not a silent success.
    EXPECT_FALSE(TDBDriverStreet::DeleteFromDatabase(id, DataModule.get()));
}

TEST_F(DriverStreets, ANumberAResidentsAddressNamesIsNotRemovedAndTheStreetStaysWhole)
{
    // Chosen from the table of numbers, so the street is certain to have at least one.
    const int id = static_cast<int>(Scalar(QStringLiteral("SELECT MAX(DriverStreet_ID) FROM driver_street_buildings")));
    std::unique_ptr<TDriverStreet> street = NewStreet();
    ASSERT_TRUE(street->ReadFromDatabase(id));
    ASSERT_GT(street->StreetBuildingList().Count(), 0);
    const TDriverStreetBuilding *used = street->StreetBuildingList().Building(0);
    // Copied now, because the entry behind the pointer is removed from the list by Delete(0)
    // below. The id is likewise used before that.
    const QString usedNumber = used->Name();
    const QString name = street->Name();
    const QStringList before = Numbers(id);
    // Two residents name the number: one in the home address, one in the mail address.
    QList<int> home(19, 0), mail(19, 0);
    // Index 16 holds the number in the home address and index 18 the one in the mail address. Each
    // resident fills only one, so the count of 2 expected below is reached only if both are
    // searched.
    home[16] = used->Id();
    mail[18] = used->Id();
    for (const auto &[person, integers] : {std::pair{990011, home}, std::pair{990012, mail}}) {
        QStringList texts;
        for (const int value : integers)
            texts << QString::number(value);
        Db().query(QStringLiteral("INSERT INTO objects (class, id, json) VALUES ('person.tperson', ?1, ?2)"),
                   {qint64(person), QStringLiteral("{\"fIntegerProperties\":[%1]}").arg(texts.join(QLatin1Char(',')))});
    }

    // Removing it with another number added and the name changed: refused whole, with the reason.
    street->StreetBuildingList().Delete(0);
    street->StreetBuildingList().AddBuilding(0, id, QStringLiteral("999Z"));
    street->SetName(QStringLiteral("ul. Przemianowana"));
    Messages.Errors.clear();
    // Three changes travel in this save: a removed number, a new 999Z and a new name. Only the
    // removal is at fault, but none of the three may be stored.
    EXPECT_FALSE(street->WriteToDatabase());
    ASSERT_EQ(Messages.Errors.size(), 1);
    // The clerk needs to know which number is in use and by how many residents, so both are looked
    // for in the message.
    EXPECT_TRUE(Messages.Errors.first().contains(QStringLiteral("numeru budynku %1").arg(usedNumber)))
        << Messages.Errors.first().toStdString();
    EXPECT_TRUE(Messages.Errors.first().contains(QStringLiteral("2 mieszkańców")))
        << Messages.Errors.first().toStdString();
    EXPECT_EQ(Numbers(id), before);
    // Read into another object, because street still carries the refused name and would show that
    // one.
    std::unique_ptr<TDriverStreet> stored = NewStreet();
    ASSERT_TRUE(stored->ReadFromDatabase(id));
    EXPECT_EQ(stored->Name(), name);

    // Removing every number is refused the same way.
    street->StreetBuildingList().Clear();
    Messages.Errors.clear();
    // With an empty list no row names the number at all, so the server has to compare what is
    // stored with what was sent to notice the removal.
    EXPECT_FALSE(street->WriteToDatabase());
    EXPECT_EQ(Messages.Errors.size(), 1);
    EXPECT_EQ(Numbers(id), before);

    // Once no address names it, it goes.
    Db().query(QStringLiteral("DELETE FROM objects WHERE class = 'person.tperson' AND id IN (990011, 990012)"));
    // The refused object is saved again unchanged: its list is still empty, and a refusal doesn't
    // prevent a later save.
    EXPECT_TRUE(street->WriteToDatabase());
    EXPECT_TRUE(Numbers(id).isEmpty());
}

TEST_F(DriverStreets, WritingNeedsTheDictionaryPrivilegeWhileReadingDoesNot)
{
    // Takes back the privilege granted in the constructor. The grant is a JSON object with the tag
    // at index 2 of its integers, and other privileges of the user stay.
    Db().query(QStringLiteral("DELETE FROM privileges WHERE user_id = ?1"
                              " AND json_extract(json, '$.fIntegerProperties[2]') = ?2"),
               {Harness.UserId(), qint64(server::StreetDictionaryTag)});
    const int id = static_cast<int>(Scalar(QStringLiteral("SELECT MIN(ID) FROM driver_streets")));
    std::unique_ptr<TDriverStreet> street = NewStreet();
    // An assertion, not just setup: reading must still work without the privilege.
    ASSERT_TRUE(street->ReadFromDatabase(id));
    street->SetName(QStringLiteral("ul. Inna"));
    EXPECT_FALSE(street->WriteToDatabase());
    // The store is checked as well as the answer, since false alone would not rule out a stored
    // name.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM driver_streets WHERE NAME = 'ul. Inna'")), 0);
}

TEST_F(DriverStreets, TheCountFollowsTheSearchAndTheDemoHasStreetsEnoughToPage)
{
    const qint64 all = Scalar(QStringLiteral("SELECT COUNT(*) FROM driver_streets"));
    // A lower bound, so the demo may grow without breaking the test.
    EXPECT_GE(all, 2000);
    EXPECT_EQ(TDBDriverStreet::Count(DataModule.get(), QString(), QString()), all);
    // The last argument searches the street name, and a match anywhere in it counts, as with LIKE
    // '%Lipowa%'. The other search text stays empty and so filters nothing.
    EXPECT_EQ(TDBDriverStreet::Count(DataModule.get(), QString(), QStringLiteral("Lipowa")),
              Scalar(QStringLiteral("SELECT COUNT(*) FROM driver_streets WHERE NAME LIKE '%Lipowa%'")));
    // Counts the places without a single street. The demo must have none.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM tt_places p WHERE NOT EXISTS"
                                    " (SELECT 1 FROM driver_streets s WHERE s.Place_ID = p.id)")),
              0);
}

// ---- the rows text, both ways ----

TEST(DriverStreetBuildingRows, AttributesComeInOrderAndEscaped)
{
    // This test has no fixture, so it registers the classes itself before using the list.
    RegisterDriverStreetClasses();
    TDriverStreetBuildingList list;
    // An empty list gives an empty text, not an empty element. That is the bare @x= a street
    // without numbers sends.
    EXPECT_EQ(DriverStreetBuildingRows(list), QString());
    list.AddBuilding(12, 3, QStringLiteral("1&2"));
    list.AddBuilding(0, 3, QStringLiteral("<\"3\">"));
    // The id comes before the number, and the special characters are replaced: 1&2 travels as
    // 1&amp;2. Tests that compare whole parameter texts depend on this order.
    EXPECT_EQ(DriverStreetBuildingRows(list),
              QStringLiteral("<R I=\"12\" N=\"1&amp;2\"/><R I=\"0\" N=\"&lt;&quot;3&quot;&gt;\"/>"));
    // The server's own parser reads the client's text, so a change to the format on one side alone
    // fails here.
    const QList<server::BuildingRow> rows = server::parseBuildingRows(DriverStreetBuildingRows(list));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0).id, 12);
    EXPECT_EQ(rows.at(0).number, QStringLiteral("1&2"));
    EXPECT_EQ(rows.at(1).number, QStringLiteral("<\"3\">"));
}

TEST(DriverStreetBuildingRows, TheServerRefusesMalformedRows)
{
    // Among the cases are a missing number, an id that is no number or below 0, a blank number, an
    // unknown attribute or element, nested rows, stray text and an unclosed tag. "</rows><rows>"
    // would balance if the text were merely put inside a rows element, and the last number is 21
    // characters long.
    for (const char *text : {"<R I=\"0\"/>", "<R I=\"x\" N=\"1\"/>", "<R I=\"-1\" N=\"1\"/>", "<R I=\"0\" N=\"  \"/>",
                             "<R I=\"0\" N=\"1\" Z=\"2\"/>", "<Q I=\"0\" N=\"1\"/>",
                             "<R I=\"0\" N=\"1\"><R I=\"0\" N=\"2\"/></R>", "<R I=\"0\" N=\"1\"/>tekst",
                             "<R I=\"0\" N=\"1\"", "</rows><rows>", "<R I=\"0\" N=\"123456789012345678901\"/>"}) {
        EXPECT_THROW((void)server::parseBuildingRows(QString::fromUtf8(text)), server::ServerError) << text;
    }
}

TEST_F(DriverStreets, MalformedRowsAnswer400AndChangeNothing)
{
    const int id = static_cast<int>(Scalar(QStringLiteral("SELECT MIN(ID) FROM driver_streets")));
    const QStringList before = Numbers(id);
    // A real number id, but one that belongs to a different street.
    const int other = static_cast<int>(Scalar(
        QStringLiteral("SELECT MIN(ID) FROM driver_street_buildings WHERE DriverStreet_ID <> ?1"), {qint64(id)}));
    // The first text is broken XML. The second is well formed and fails only because its id
    // belongs to the other street.
    for (const QString &rows :
         {QStringLiteral("<R I=\"0\" N=\"1\""), QStringLiteral("<R I=\"%1\" N=\"9\"/>").arg(other)}) {
        // Called directly, because a street object builds its rows itself and would not produce
        // the broken text.
        EXPECT_THROW((void)DataModule->StoredProc(QStringLiteral("dbo"),
                                                  QStringLiteral("PLAN_DriverStreetBuilding_UpdateWhereDriverStreetID"),
                                                  QStringLiteral("@DriverStreet_ID=%1\r\n@x=%2").arg(id).arg(rows)),
                     Exception)
            << rows.toStdString();
        EXPECT_EQ(Numbers(id), before);
    }
}

// A street's update and its numbers land together: whichever is refused, the street and its numbers
// read back as they were, and the clerk is told why.
TEST_F(DriverStreets, ARefusedStreetOrNumberLeavesTheStreetAndItsNumbersAsTheyWere)
{
    // A street that has numbers, so there is something that could be lost.
    const int id = static_cast<int>(Scalar(QStringLiteral("SELECT MAX(DriverStreet_ID) FROM driver_street_buildings")));
    const int otherStreet =
        static_cast<int>(Scalar(QStringLiteral("SELECT MIN(ID) FROM driver_streets WHERE ID <> ?1"), {qint64(id)}));
    // Each case has a label for the failure output, the change that makes the save unacceptable,
    // and a part of the message the clerk must see.
    const struct
    {
        const char *what;
        std::function<void(TDriverStreet &)> change;
        QString refusal;
    } cases[] = {
        {"an unknown place", [](TDriverStreet &s) { s.SetPlace_ID(999999); },
         QStringLiteral("Nie ma miejscowości o identyfikatorze 999999")},
        {"a blank name", [](TDriverStreet &s) { s.SetName(QStringLiteral("   ")); },
         QStringLiteral("Nazwa ulicy nie może być pusta.")},
        {"a street deleted meanwhile", [](TDriverStreet &s) { s.SetId(999999); },
         QStringLiteral("Nie ma ulicy o identyfikatorze 999999")},
        {"a number that differs from another only in letter case",
         [](TDriverStreet &s) {
             // Either number would be acceptable alone, as the last part of this test shows by
             // storing 88x. Only the pair is refused.
             s.StreetBuildingList().AddBuilding(0, s.Id(), QStringLiteral("88x"));
             s.StreetBuildingList().AddBuilding(0, s.Id(), QStringLiteral("88X"));
         },
         QStringLiteral("Numery budynku 88x i 88X różnią się tylko wielkością liter")},
        {"a number of another street",
         [this, otherStreet](TDriverStreet &s) {
             // The id of a stored number of the other street. Sent with this street's rows, it
             // would rename or take over that number if the server didn't check whose it is.
             const int foreign = static_cast<int>(
                 Scalar(QStringLiteral("SELECT MIN(ID) FROM driver_street_buildings WHERE DriverStreet_ID = ?1"),
                        {qint64(otherStreet)}));
             s.StreetBuildingList().AddBuilding(foreign, s.Id(), QStringLiteral("77"));
         },
         QStringLiteral("Numer budynku 77")},
        {"a number longer than its field",
         [](TDriverStreet &s) { s.StreetBuildingList().AddBuilding(0, s.Id(), QString(21, QLatin1Char('9'))); },
         QStringLiteral("Niepoprawna lista numerów budynków: numer budynku")},
    };
    // Name, place and numbers are noted once, before the first case. Each case must leave exactly
    // these, so the cases can't build on one another.
    std::unique_ptr<TDriverStreet> stored = NewStreet();
    ASSERT_TRUE(stored->ReadFromDatabase(id));
    const QString name = stored->Name();
    const int place = stored->Place_ID();
    const QStringList before = Numbers(id);
    ASSERT_FALSE(before.isEmpty());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<TDriverStreet> street = NewStreet();
        ASSERT_TRUE(street->ReadFromDatabase(id));
        // Every case also renames the street and adds a number.
        street->SetName(QStringLiteral("ul. Przemianowana"));
        // The new name and number 101 are valid by themselves. If the server stored part of a save
        // before refusing the rest, one of them would show up below. The blank-name case replaces
        // the name, but still has 101.
        street->StreetBuildingList().AddBuilding(0, id, QStringLiteral("101"));
        c.change(*street);
        Messages.Errors.clear();
        EXPECT_FALSE(street->WriteToDatabase());
        // Stops the test here when there is no message, since the next line takes the first one.
        ASSERT_EQ(Messages.Errors.size(), 1);
        EXPECT_TRUE(Messages.Errors.first().contains(c.refusal)) << Messages.Errors.first().toStdString();
        std::unique_ptr<TDriverStreet> read = NewStreet();
        // Read through the client into a new object, so this also shows that the street can still
        // be opened after the refusal.
        ASSERT_TRUE(read->ReadFromDatabase(id));
        EXPECT_EQ(read->Name(), name);
        EXPECT_EQ(read->Place_ID(), place);
        QStringList numbers;
        for (int i = 0; i < read->StreetBuildingList().Count(); ++i)
            numbers << read->StreetBuildingList().Building(i)->Name();
        numbers.sort();
        EXPECT_EQ(numbers, before);
    }

    // The numbers' own call refuses the case-only pair too; the street's update without numbers
    // answers 0 for an unknown place, as before.
    EXPECT_THROW((void)DataModule->StoredProc(QStringLiteral("dbo"),
                                              QStringLiteral("PLAN_DriverStreetBuilding_UpdateWhereDriverStreetID"),
                                              QStringLiteral("@DriverStreet_ID=%1\r\n@x=<R I=\"0\" N=\"5b\"/>"
                                                             "<R I=\"0\" N=\"5B\"/>")
                                                  .arg(id)),
                 Exception);
    // This update has no @x, so it concerns the street alone. The unknown place that is refused
    // with a message in the cases above is answered here with 0 and no exception.
    EXPECT_EQ(DataModule->StoredProc(QStringLiteral("dbo"), QStringLiteral("PLAN_DriverStreet_Update"),
                                     QStringLiteral("@id=%1\r\n@Place_ID=999999\r\n@NAME=ul. Inna").arg(id)),
              0);
    EXPECT_EQ(Numbers(id), before);

    // Accepted, the street and its numbers change together.
    std::unique_ptr<TDriverStreet> street = NewStreet();
    ASSERT_TRUE(street->ReadFromDatabase(id));
    street->SetName(QStringLiteral("ul. Przemianowana"));
    street->StreetBuildingList().AddBuilding(0, id, QStringLiteral("88x"));
    ASSERT_TRUE(street->WriteToDatabase());
    std::unique_ptr<TDriverStreet> read = NewStreet();
    ASSERT_TRUE(read->ReadFromDatabase(id));
    EXPECT_EQ(read->Name(), QStringLiteral("ul. Przemianowana"));
    // One more than before: 88x was added, and no 101 is left over from the refused saves.
    EXPECT_EQ(read->StreetBuildingList().Count(), before.size() + 1);
}

} // namespace
