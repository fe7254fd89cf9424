// The saves of a card assignment against the project's server, alone ("SetEmCardXPassanger") and
// with its person ("SetPerson"): the automatic barcode "-" given a code of the pool, one such
// assignment per person, and a return that makes the assignment history.
#include "cards/model/EmCard.h"
#include "cards/model/EmCardXPassanger.h"
#include "cards/model/EmCardXPassangerCode.h"
#include "core/app/ProgramSeams.h"
#include "core/objects/DatabaseItemList.h"
#include "platform/seam/Seam.h"
#include "residents/model/Person.h"
#include "server/methods/FareReductions.h"
#include "server/methods/Privileges.h"
#include "server/methods/ResidentsAndCompanies.h"
#include "server/store/ObjectJson.h"
#include "tests/core/ServerGlobalsFixture.h"

#include <gtest/gtest.h>

namespace {

using server::SqlValue;

class CardAssignmentSave : public TServerGlobalsFixture
{
protected:
    CardAssignmentSave()
    {
        RegisterCardClasses();
        RegisterPersonClasses();
        server::registerResidentsAndCompanies(Harness.Server());
        server::grantPrivileges(Harness.Server().database(), Harness.UserId(), {server::ResidentsTag});
        InstallServerSeams(FSeams, [] {});
        StorePerson(5);
        StorePerson(6);
    }

    qint64 Count(const QString &aSql, const QList<SqlValue> &aParams = {})
    {
        return server::toInt64(Harness.Server().database().scalar(aSql, aParams));
    }
    QString Text(const QString &aSql, const QList<SqlValue> &aParams = {})
    {
        return server::toText(Harness.Server().database().scalar(aSql, aParams));
    }
    void StorePerson(qint64 aId)
    {
        server::ObjectArrays arrays;
        arrays.stringProperties = {QString(), QStringLiteral("Anna"), QStringLiteral("Nowak %1").arg(aId)};
        arrays.integerProperties = {0, 0, 0, 0, 0, 60, 0, 0};
        Harness.Server().objects().save(QStringLiteral("Person.TPerson"), server::objectJson(aId, arrays), 0);
    }
    void PutCode(const QString &aBarcode)
    {
        server::putPoolBarcode(Harness.Server(), aBarcode, QStringLiteral("KM ") + aBarcode);
    }
    static std::unique_ptr<TEmCardXPassanger> NewAssignment(qint64 aPerson, const QString &aCardNumber,
                                                            TDatabaseItem *aOwner = nullptr)
    {
        std::unique_ptr<TEmCardXPassanger> assignment =
            aOwner ? Create<TEmCardXPassanger>(aOwner) : Create<TEmCardXPassanger>();
        assignment->SetDriver_ID(aPerson);
        assignment->EMcard()->SetCardNumber(aCardNumber);
        assignment->EMcard()->SetCardType(2);
        return assignment;
    }
    std::unique_ptr<TPerson> ReadPerson(int aId)
    {
        std::unique_ptr<TPerson> person = Create<TPerson>();
        EXPECT_TRUE(person->ReadFromDatabase(aId));
        return person;
    }
    static int FreeCount() { return Create<TEmCardXPassangerCode>()->ReadFreeBarcodeCount(); }

private:
    TSeamGuards FSeams;
};

TEST_F(CardAssignmentSave, TheMarkerBecomesTheFirstFreeCodeWhichTheAssignmentKeeps)
{
    PutCode(QStringLiteral("2900000000017"));
    PutCode(QStringLiteral("2900000000024"));
    std::unique_ptr<TEmCardXPassanger> assignment = NewAssignment(5, QStringLiteral("101"));
    SetAutoBarCode(*assignment);
    ASSERT_TRUE(assignment->WriteToDatabase());
    ASSERT_GT(assignment->Id(), 0);

    // Read back with the code and its print text; the code is used by it.
    std::unique_ptr<TEmCardXPassanger> read = Create<TEmCardXPassanger>();
    ASSERT_TRUE(read->ReadFromDatabase(assignment->Id()));
    EXPECT_EQ(read->BarCode(), QStringLiteral("2900000000017"));
    EXPECT_EQ(read->PrintDesc(), QStringLiteral("KM 2900000000017"));
    EXPECT_EQ(Count("SELECT em_card_x_passanger_id FROM card_barcodes WHERE barcode = '2900000000017'"),
              assignment->Id());
    EXPECT_EQ(FreeCount(), 1);

    // Sent again with the marker (the desk's copy still carries it): the same code, none taken.
    ASSERT_TRUE(assignment->WriteToDatabase());
    EXPECT_EQ(Text("SELECT BarCode FROM em_card_x_passanger WHERE ID = ?1", {assignment->Id()}),
              QStringLiteral("2900000000017"));
    EXPECT_EQ(FreeCount(), 1);
    EXPECT_EQ(Count("SELECT used FROM card_barcodes WHERE barcode = '2900000000024'"), 0);
}

TEST_F(CardAssignmentSave, WithAnEmptyPoolTheMarkerWaitsForTheNextSaveAfterACodeArrives)
{
    std::unique_ptr<TPerson> person = ReadPerson(5);
    std::unique_ptr<TEmCardXPassanger> assignment =
        NewAssignment(5, QStringLiteral("102"), static_cast<TDatabaseItem *>(person.get()));
    SetAutoBarCode(*assignment);
    person->EmCardPassangerList()->Add(std::move(assignment));
    person->SetListPositionToTag();
    ASSERT_TRUE(person->WriteToDatabase());
    const qint64 id = person->EmCardPassangerList()->First()->Id();
    ASSERT_GT(id, 0);
    EXPECT_EQ(Text("SELECT BarCode FROM em_card_x_passanger WHERE ID = ?1", {id}), QStringLiteral("-"));
    EXPECT_EQ(FreeCount(), 0);

    // A code arrives: it is promised to the waiting assignment, which the next save of the person
    // gives it.
    PutCode(QStringLiteral("2900000000031"));
    EXPECT_EQ(FreeCount(), 0);
    std::unique_ptr<TPerson> again = ReadPerson(5);
    again->SetFirstName(QStringLiteral("Anna Maria"));
    ASSERT_TRUE(again->WriteToDatabase());
    EXPECT_EQ(Text("SELECT BarCode FROM em_card_x_passanger WHERE ID = ?1", {id}), QStringLiteral("2900000000031"));
    EXPECT_EQ(Text("SELECT PrintDesc FROM em_card_x_passanger WHERE ID = ?1", {id}),
              QStringLiteral("KM 2900000000031"));
    EXPECT_EQ(FreeCount(), 0);
}

TEST_F(CardAssignmentSave, ASecondAutomaticBarcodeOfThePersonIsRefusedAndNothingIsStored)
{
    PutCode(QStringLiteral("2900000000017"));
    PutCode(QStringLiteral("2900000000024"));
    // Two in one save of the person.
    std::unique_ptr<TPerson> person = ReadPerson(5);
    for (const char *number : {"103", "104"}) {
        std::unique_ptr<TEmCardXPassanger> assignment =
            NewAssignment(5, QLatin1String(number), static_cast<TDatabaseItem *>(person.get()));
        SetAutoBarCode(*assignment);
        person->EmCardPassangerList()->Add(std::move(assignment));
    }
    person->SetListPositionToTag();
    EXPECT_FALSE(person->WriteToDatabase());
    EXPECT_EQ(Messages.Errors.size(), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM em_card_x_passanger"), 0);
    EXPECT_EQ(FreeCount(), 2);

    // One already waiting for a code (the pool was empty), then another alone.
    Harness.Server().database().query(
        QStringLiteral("INSERT INTO em_card_x_passanger (Driver_ID, BarCode, PrintDesc) VALUES (6, '-', '-')"));
    Harness.Server().database().query(QStringLiteral("UPDATE card_barcodes SET used = 1"));
    Messages.Errors.clear();
    std::unique_ptr<TEmCardXPassanger> second = NewAssignment(6, QStringLiteral("105"));
    SetAutoBarCode(*second);
    EXPECT_FALSE(second->WriteToDatabase());
    EXPECT_EQ(Messages.Errors.size(), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM em_card_x_passanger WHERE Driver_ID = 6"), 1);
    // A typed barcode beside the waiting one is no second marker.
    std::unique_ptr<TEmCardXPassanger> typed = NewAssignment(6, QStringLiteral("105"));
    typed->SetBarCode(QStringLiteral("BK-105"));
    typed->SetPrintDesc(QStringLiteral("karta 105"));
    EXPECT_TRUE(typed->WriteToDatabase());
}

// Cards handed out long ago with the marker "-" (the pool was empty, or it came so from an earlier
// system) bear no code of the pool: every save of their person leaves them as they are, two of
// them as well as one, and they hold back no free code. A new assignment of the person still gets
// the first free code, which it keeps on the next save.
TEST_F(CardAssignmentSave, IssuedCardsKeepTheirBarcodeAndOnlyANewAssignmentTakesOneOfThePool)
{
    PutCode(QStringLiteral("2900000000017"));
    PutCode(QStringLiteral("2900000000024"));
    for (const char *issued : {"PrintDate = '2023-05-02T00:00:00', DeliveryDate = '2023-05-10T00:00:00'",
                               "PrintDate = '2024-01-03T00:00:00'", "DeliveryDate = '2024-02-01T00:00:00'",
                               "ReturnDate = '2024-06-01T00:00:00'"}) {
        const qint64 id = Harness.Server().database().insert(
            QStringLiteral("INSERT INTO em_card_x_passanger (Driver_ID, BarCode, PrintDesc) VALUES (5, '-', '-')"));
        Harness.Server().database().query(
            QStringLiteral("UPDATE em_card_x_passanger SET %1 WHERE ID = ?1").arg(QLatin1String(issued)), {id});
    }
    const QString codes = QStringLiteral("SELECT group_concat(BarCode || ' ' || PrintDesc, '|') FROM"
                                         " (SELECT BarCode, PrintDesc FROM em_card_x_passanger WHERE Driver_ID = 5"
                                         " ORDER BY ID)");
    const QString issuedCodes = QStringLiteral("- -|- -|- -|- -");
    EXPECT_EQ(FreeCount(), 2);

    std::unique_ptr<TPerson> person = ReadPerson(5);
    ASSERT_EQ(person->EmCardPassangerList()->Count(), 4);
    person->SetFirstName(QStringLiteral("Anna Maria"));
    ASSERT_TRUE(person->WriteToDatabase()) << Messages.Errors.join(u'\n').toStdString();
    EXPECT_EQ(Text(codes), issuedCodes);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM card_barcodes WHERE used = 1"), 0);
    EXPECT_EQ(FreeCount(), 2);

    // A new assignment waiting for its code gets the first free one, beside the issued cards.
    person = ReadPerson(5);
    std::unique_ptr<TEmCardXPassanger> added =
        NewAssignment(5, QStringLiteral("107"), static_cast<TDatabaseItem *>(person.get()));
    SetAutoBarCode(*added);
    person->EmCardPassangerList()->Add(std::move(added));
    person->SetListPositionToTag();
    ASSERT_TRUE(person->WriteToDatabase()) << Messages.Errors.join(u'\n').toStdString();
    EXPECT_EQ(Text(codes), issuedCodes + QStringLiteral("|2900000000017 KM 2900000000017"));
    EXPECT_EQ(FreeCount(), 1);

    // Saved again, untouched: every code as it was, the pool as it was.
    person = ReadPerson(5);
    person->SetChanged(true);
    ASSERT_TRUE(person->WriteToDatabase()) << Messages.Errors.join(u'\n').toStdString();
    EXPECT_EQ(Text(codes), issuedCodes + QStringLiteral("|2900000000017 KM 2900000000017"));
    EXPECT_EQ(FreeCount(), 1);
    EXPECT_TRUE(Messages.Errors.isEmpty());
}

TEST_F(CardAssignmentSave, AReturnDatedTodayOrEarlierSkipsTheCheckThatAnotherPersonHoldsTheCard)
{
    // Person 6 holds card 106 (no return date).
    std::unique_ptr<TEmCardXPassanger> holder = NewAssignment(6, QStringLiteral("106"));
    ASSERT_TRUE(holder->WriteToDatabase());
    const struct
    {
        const char *What;
        double ReturnedDaysFromToday; // NaN: no return date
        bool Saved;
    } cases[] = {
        {"no return", std::nan(""), false},
        {"returned tomorrow", 1, false},
        {"returned today", 0, true},
        {"returned last year", -365, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        Messages.Errors.clear();
        std::unique_ptr<TEmCardXPassanger> assignment = NewAssignment(5, QStringLiteral("106"));
        if (!std::isnan(c.ReturnedDaysFromToday))
            assignment->SetReturnDate(Date() + c.ReturnedDaysFromToday);
        EXPECT_EQ(assignment->WriteToDatabase(), c.Saved);
        EXPECT_EQ(Messages.Errors.size(), c.Saved ? 0 : 1);
        if (c.Saved) {
            EXPECT_EQ(Count("SELECT EmCard_ID FROM em_card_x_passanger WHERE ID = ?1", {assignment->Id()}),
                      holder->EMcard()->Id());
        }
    }
}

} // namespace
