// The card barcode pool against the project's server: the free count, taking a free code, writing
// and reading one, who may do what, and the automatic-barcode mark of an assignment.
#include "cards/model/EmCardXPassangerCode.h"

#include "cards/model/EmCardXPassanger.h"
#include "core/app/ProgramSeams.h"
#include "platform/seam/Seam.h"
#include "server/methods/FareReductions.h"
#include "server/methods/Privileges.h"
#include "tests/core/ServerGlobalsFixture.h"

#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using server::Fault;

// The constructor installs the server seams and keeps their guards in FSeams, so they last as long
// as the fixture object. gtest builds a new fixture for each TEST_F, so what one test grants or
// stores through these helpers is set up again by the next test that needs it.
class BarcodePool : public TServerGlobalsFixture
{
protected:
    BarcodePool()
    {
        InstallServerSeams(FSeams, [] {});
        RegisterEmCardXPassangerCodeClasses();
    }

    // Grants the tag to the harness user straight in the database. A test that leaves this call
    // out runs without the privilege, which the refusal checks rely on.
    void GrantResidents()
    {
        server::grantPrivileges(Harness.Server().database(), Harness.UserId(), {server::ResidentsTag});
    }
    // Asks the database directly, past the client class and its privileges, so a refused write can
    // be told from one that was stored but reported as failed.
    qint64 Count(const QString &aSql, const QList<server::SqlValue> &aParams = {})
    {
        return server::toInt64(Harness.Server().database().scalar(aSql, aParams));
    }
    // With the default texts only PrintDesc is a dash, so the assignment does not count as waiting
    // for a code and leaves the free count alone. The id is read right after the insert, before
    // another insert can replace it.
    qint64 PutAssignment(const QString &aBarCode = QStringLiteral("BC1"),
                         const QString &aPrintDesc = QStringLiteral("-"))
    {
        Harness.Server().database().query(
            QStringLiteral("INSERT INTO em_card_x_passanger (Driver_ID, BarCode, PrintDesc) VALUES (1, ?1, ?2)"),
            {aBarCode, aPrintDesc});
        return Harness.Server().database().lastInsertId();
    }
    // The code is only built here, not saved, so its Id stays 0 until WriteToDatabase succeeds.
    // The print text is derived from the barcode: "2900000000048" gives "KM 2900000000048", which
    // the read-back test expects.
    std::unique_ptr<TEmCardXPassangerCode> NewCode(const QString &aBarcode, int aAssignment = 0)
    {
        auto code = Create<TEmCardXPassangerCode>();
        code->SetBarcode(aBarcode);
        code->SetPrintDesc(QStringLiteral("KM ") + aBarcode);
        code->SetEmCardXPassanger_ID(aAssignment);
        return code;
    }

private:
    TSeamGuards FSeams;
};

// The barcode is set beforehand to show that a failed take returns false and leaves the object's
// fields as they were, instead of clearing them.
TEST_F(BarcodePool, AnEmptyPoolHasNothingToTake)
{
    GrantResidents();
    auto code = Create<TEmCardXPassangerCode>();
    code->SetBarcode(QStringLiteral("keep"));
    EXPECT_EQ(code->ReadFreeBarcodeCount(), 0);
    EXPECT_FALSE(code->ReadFreeBarcode(nullptr));
    EXPECT_EQ(code->Barcode(), QStringLiteral("keep"));
    EXPECT_EQ(code->Id(), 0);
}

// The first pool row already belongs to an assignment, so the take has to pass over it and return
// the second. Taking only reads: the count stays 2 and a second take returns the same code. A code
// leaves the free pool when it is written with an assignment id.
TEST_F(BarcodePool, TheFirstFreeCodeIsTakenWithoutBeingUsedUp)
{
    GrantResidents();
    const qint64 assignment = PutAssignment();
    server::putPoolBarcode(Harness.Server(), QStringLiteral("2900000000017"), QStringLiteral("KM 1"), assignment);
    const qint64 second =
        server::putPoolBarcode(Harness.Server(), QStringLiteral("2900000000024"), QStringLiteral("KM 2"));
    server::putPoolBarcode(Harness.Server(), QStringLiteral("2900000000031"), QStringLiteral("KM 3"));

    auto code = Create<TEmCardXPassangerCode>();
    EXPECT_EQ(code->ReadFreeBarcodeCount(), 2);
    ASSERT_TRUE(code->ReadFreeBarcode(nullptr));
    EXPECT_EQ(code->Id(), second);
    EXPECT_EQ(code->Barcode(), QStringLiteral("2900000000024"));
    EXPECT_EQ(code->PrintDesc(), QStringLiteral("KM 2"));
    EXPECT_EQ(code->EmCardXPassanger_ID(), 0);
    EXPECT_EQ(code->ReadFreeBarcodeCount(), 2);
    ASSERT_TRUE(code->ReadFreeBarcode(nullptr));
    EXPECT_EQ(code->Id(), second);
}

// The take fails although a proper free code is also in the pool, because a result with id 0 is
// treated as no code at all. The object then keeps its empty barcode.
TEST_F(BarcodePool, ARowWithoutAnIdIsNoCode)
{
    GrantResidents();
    Harness.Server().database().exec(QStringLiteral("INSERT INTO card_barcodes (id, barcode) VALUES (0, 'zero')"));
    server::putPoolBarcode(Harness.Server(), QStringLiteral("2900000000017"), QStringLiteral("KM 1"));
    auto code = Create<TEmCardXPassangerCode>();
    EXPECT_FALSE(code->ReadFreeBarcode(nullptr));
    EXPECT_EQ(code->Barcode(), QString());
}

// The free count is the unassigned codes less the assignments still waiting for one. Here that is
// 3 codes less 2 waiting, so 1.
TEST_F(BarcodePool, AssignmentsWaitingForACodeAreNotCountedFree)
{
    GrantResidents();
    for (const char *barcode : {"2900000000017", "2900000000024", "2900000000031"})
        server::putPoolBarcode(Harness.Server(), QString::fromLatin1(barcode), QStringLiteral("KM"));
    const QString marker = AutoBarCodeMarker();
    const qint64 waiting = PutAssignment(marker, marker);
    PutAssignment(marker, marker);
    // Only both texts marked make an assignment wait for a code.
    PutAssignment(marker, QStringLiteral("Karta mieszkańca"));
    auto code = Create<TEmCardXPassangerCode>();
    EXPECT_EQ(code->ReadFreeBarcodeCount(), 1);

    // The code given to a waiting assignment is counted once.
    ASSERT_TRUE(code->ReadFreeBarcode(nullptr));
    // Once this is written, 2 codes are free and 1 assignment still waits, so the count stays 1.
    // Were the served assignment still subtracted, the result would be 0.
    code->SetEmCardXPassanger_ID(static_cast<int>(waiting));
    ASSERT_TRUE(code->WriteToDatabase());
    EXPECT_EQ(code->ReadFreeBarcodeCount(), 1);

    // More waiting than free is no code left, not fewer than none.
    PutAssignment(marker, marker);
    PutAssignment(marker, marker);
    // Three assignments now wait for 2 free codes; the difference of -1 is reported as 0.
    EXPECT_EQ(code->ReadFreeBarcodeCount(), 0);
}

// The fault answers one StoredFunc request with a text in place of the number, and that reads as
// 0. The second call reaches the real method and finds the one free code. No privilege is granted,
// since counting does not need one.
TEST_F(BarcodePool, ACountThatIsNoNumberIsAnEmptyPool)
{
    server::putPoolBarcode(Harness.Server(), QStringLiteral("2900000000017"), QStringLiteral("KM 1"));
    Harness.AddFault(Fault::respond("POST", "StoredFunc", 200, "OK", R"({"result":["brak"]})"));
    EXPECT_EQ(Create<TEmCardXPassangerCode>()->ReadFreeBarcodeCount(), 0);
    EXPECT_EQ(Create<TEmCardXPassangerCode>()->ReadFreeBarcodeCount(), 1);
}

// Id decides what a write does: with 0 a new row is stored and the object takes its id, with a
// stored id that same row is updated. Setting the assignment back to 0 returns the code to the
// free pool.
TEST_F(BarcodePool, ACodeIsWrittenGivenToAnAssignmentAndGivenBack)
{
    GrantResidents();
    auto code = NewCode(QStringLiteral("2900000000048"));
    ASSERT_TRUE(code->WriteToDatabase());
    const int id = code->Id();
    ASSERT_GT(id, 0);
    EXPECT_EQ(code->ReadFreeBarcodeCount(), 1);

    const qint64 assignment = PutAssignment();
    code->SetEmCardXPassanger_ID(static_cast<int>(assignment));
    ASSERT_TRUE(code->WriteToDatabase());
    EXPECT_EQ(code->Id(), id);
    EXPECT_EQ(code->ReadFreeBarcodeCount(), 0);

    auto read = Create<TEmCardXPassangerCode>();
    ASSERT_TRUE(read->ReadFromDatabase(id));
    EXPECT_EQ(read->Id(), id);
    EXPECT_EQ(read->Barcode(), QStringLiteral("2900000000048"));
    EXPECT_EQ(read->PrintDesc(), QStringLiteral("KM 2900000000048"));
    EXPECT_EQ(read->EmCardXPassanger_ID(), assignment);
    // The test never sets Created, so a non-zero time shows that it was filled in when the row was
    // stored and came back with the read.
    EXPECT_FALSE(read->Created().IsZero());

    read->SetEmCardXPassanger_ID(0);
    ASSERT_TRUE(read->WriteToDatabase());
    EXPECT_EQ(read->ReadFreeBarcodeCount(), 1);

    // An id the server does not hold reads as an empty code.
    ASSERT_TRUE(read->ReadFromDatabase(id + 100));
    // The read itself returned true, so its result does not tell whether the code exists; a caller
    // has to look at Id.
    EXPECT_EQ(read->Id(), 0);
    EXPECT_EQ(read->Barcode(), QString());
}

// The pool starts with exactly one code, held by the only assignment. Each case must therefore
// leave the row count at 1 and the new object's Id at 0.
TEST_F(BarcodePool, WhatThePoolRefusesLeavesTheCodeAndThePoolAsTheyWere)
{
    GrantResidents();
    const qint64 assignment = PutAssignment();
    server::putPoolBarcode(Harness.Server(), QStringLiteral("2900000000017"), QStringLiteral("KM 1"), assignment);
    const struct
    {
        const char *What;
        QString Barcode;
        qint64 Assignment;
    } cases[] = {
        {"an empty barcode", QStringLiteral("  "), 0},
        {"the automatic-barcode marker", QStringLiteral("-"), 0},
        {"a barcode the pool has", QStringLiteral("2900000000017"), 0},
        {"an assignment that does not exist", QStringLiteral("2900000000055"), assignment + 10},
        {"an assignment that holds another code", QStringLiteral("2900000000062"), assignment},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        auto code = NewCode(c.Barcode, static_cast<int>(c.Assignment));
        EXPECT_FALSE(code->WriteToDatabase());
        EXPECT_EQ(code->Id(), 0);
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM card_barcodes")), 1);
    }
    // A code of an id the pool does not hold is not created under it.
    auto unknown = NewCode(QStringLiteral("2900000000079"));
    // A non-zero id makes this write an update. With no row 77 to update it fails, stores nothing
    // and leaves the id in the object.
    unknown->SetId(77);
    EXPECT_FALSE(unknown->WriteToDatabase());
    EXPECT_EQ(unknown->Id(), 77);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM card_barcodes")), 1);
}

// Without the privilege the count still works, while taking and writing return false. Reading
// returns true with an empty code, the same outcome as for an unknown id, so callers cannot tell
// the two apart by the result.
TEST_F(BarcodePool, OnlyThoseWhoAssignCardsTakeWriteOrReadCodes)
{
    const qint64 id = server::putPoolBarcode(Harness.Server(), QStringLiteral("2900000000017"), QStringLiteral("KM 1"));
    auto code = Create<TEmCardXPassangerCode>();
    EXPECT_EQ(code->ReadFreeBarcodeCount(), 1);
    EXPECT_FALSE(code->ReadFreeBarcode(nullptr));
    EXPECT_FALSE(NewCode(QStringLiteral("2900000000024"))->WriteToDatabase());
    ASSERT_TRUE(code->ReadFromDatabase(static_cast<int>(id)));
    EXPECT_EQ(code->Barcode(), QString());
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM card_barcodes")), 1);

    GrantResidents();
    // The grant takes effect on the next request of the same session and the same object; no new
    // login is needed.
    ASSERT_TRUE(code->ReadFromDatabase(static_cast<int>(id)));
    EXPECT_EQ(code->Barcode(), QStringLiteral("2900000000017"));
}

TEST_F(BarcodePool, ACodeFromItsObjectJson)
{
    GrantResidents();
    auto source = NewCode(QStringLiteral("2900000000086"));
    const QJsonObject json = source->ToJsonObject();
    // WriteFromJSON returns the id of the stored row, or 0 when the pool refuses the code, as it
    // does below for the dash marker.
    const int id = TEmCardXPassangerCode::WriteFromJSON(json, DataModule.get());
    ASSERT_GT(id, 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM card_barcodes WHERE id = ?1 AND barcode = '2900000000086'"),
                    {qint64(id)}),
              1);
    EXPECT_EQ(TEmCardXPassangerCode::WriteFromJSON(NewCode(QStringLiteral("-"))->ToJsonObject(), DataModule.get()), 0);

    const auto read = TEmCardXPassangerCode::CreateFromJSON(source->ToJsonStr());
    EXPECT_EQ(read->Barcode(), QStringLiteral("2900000000086"));
    EXPECT_FALSE(read->Changed());
    // An object holding only an id gives an empty code with Id 0, not a half-filled one, and text
    // that is not JSON gives an empty code too. In both cases the caller still gets an object.
    EXPECT_EQ(TEmCardXPassangerCode::CreateFromJSON(QStringLiteral("{\"FId\":3}"))->Id(), 0);
    EXPECT_EQ(TEmCardXPassangerCode::CreateFromJSON(QStringLiteral("nie JSON"))->Barcode(), QString());
}

// Both texts must be exactly one dash. Nothing is trimmed, so " - " is not the mark.
TEST(AutoBarCode, TheMarkIsADashInBothTexts)
{
    const struct
    {
        const char *BarCode;
        const char *PrintDesc;
        bool Auto;
    } cases[] = {
        {"-", "-", true}, {"-", "", false}, {"", "-", false}, {"2900000000017", "-", false}, {" - ", "-", false},
    };
    for (const auto &c : cases) {
        // The std::string makes + join the texts; two plain char pointers cannot be added.
        SCOPED_TRACE(std::string(c.BarCode) + "|" + c.PrintDesc);
        EXPECT_EQ(IsAutoBarCode(QString::fromUtf8(c.BarCode), QString::fromUtf8(c.PrintDesc)), c.Auto);
    }
    auto assignment = Create<TEmCardXPassanger>();
    EXPECT_FALSE(IsAutoBarCode(*assignment));
    SetAutoBarCode(*assignment);
    EXPECT_EQ(assignment->BarCode(), QStringLiteral("-"));
    EXPECT_EQ(assignment->PrintDesc(), QStringLiteral("-"));
    EXPECT_TRUE(IsAutoBarCode(*assignment));
}

} // namespace
