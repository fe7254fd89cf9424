// The entitlement editor and the reduction row: the repeat rule and the period checks, the use
// box's start states with entitlements saved to and read from the project's server, and what a
// row shows.
#include "core/app/ProgramSeams.h"
#include "core/objects/DatabaseItemList.h"
#include "platform/seam/Seam.h"
#include "residents/model/Person.h"
#include "residents/model/PersonReduction.h"
#include "residents/widgets/reductions/PersonReductionEditorFrame.h"
#include "residents/widgets/reductions/PersonReductionFrame.h"
#include "server/methods/CardOffice.h"
#include "server/methods/Privileges.h"
#include "server/methods/ResidentsAndCompanies.h"
#include "tests/core/ServerGlobalsFixture.h"
#include "ui/widgets/DateTimePicker.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

// Two fixtures share these builders: one drives the editor frame over a list held in memory, the
// other saves a resident through the harness server and drives rows. An editor test calls
// PrepareInterface, sets the pickers as a user would, runs Validate and reads the outcome from
// Errors(). A row test prepares an entitlement into a row and reads or clicks its box;
// GetValuesFromInterface then carries the result into the person's own entry, which
// WriteToDatabase saves. Table cases carry a What text so that a failure names its case.
TDateTime DayOf2025(int aMonth, int aDay)
{
    return TDateTime::EncodeDate(2025, aMonth, aDay);
}

// An empty TDateTime has the value 0 and stands for no date, so aTo = {} gives an open-ended
// period. Id 0 is an entry not stored yet; the editor tests pass 9 where they need a stored one.
// The name follows the number, so reduction 4 is "Ulga 4".
std::unique_ptr<TPersonReduction> Entitlement(int aReduction, TDateTime aFrom, TDateTime aTo, int aId = 0)
{
    std::unique_ptr<TPersonReduction> entitlement = Create<TPersonReduction>();
    entitlement->SetId(aId);
    entitlement->SetReduction_ID(aReduction);
    entitlement->SetReductionName(QStringLiteral("Ulga %1").arg(aReduction));
    entitlement->SetValidFrom(aFrom);
    entitlement->SetValidTo(aTo);
    return entitlement;
}

class PersonReductionEditor : public ::testing::Test
{
protected:
    PersonReductionEditor() { RegisterPersonClasses(); }

    // The editor over aEdited with the period the user set, checked against FList.
    bool Validate(TPersonReduction &aEdited, TDateTime aFrom, TDateTime aTo)
    {
        // PrepareInterface fills the pickers from the entry, so the user's dates must be set after
        // it or they would be overwritten. The third option carries the list to compare with.
        Frame.PrepareInterface(&aEdited, false, {Variant(true), Variant(), Variant(&List)});
        Picker("edValidFrom")->SetDateTime(aFrom);
        // The picker's own tick says whether there is an end. With aTo = {} it is unticked and its
        // date is left alone.
        Picker("edValidTo")->SetChecked(aTo.Value() > 0);
        if (aTo.Value() > 0)
            Picker("edValidTo")->SetDateTime(aTo);
        return Frame.Validate();
    }

    // Widgets are looked up by object name, and findChild returns null for a name the frame no
    // longer uses, so these strings must follow the frame.
    TDateTimePicker *Picker(const char *aName) { return Frame.findChild<TDateTimePicker *>(QLatin1String(aName)); }
    QLineEdit *Name() { return Frame.findChild<QLineEdit *>(QStringLiteral("edName")); }

    // One frame serves all the Validate calls of a test, so an error from one call must be gone
    // after the next valid one.
    TframePersonReductionEditor Frame;
    TDatabaseItemList List;
};

TEST_F(PersonReductionEditor, APeriodMayNotShareADayWithAnotherOfTheSameReduction)
{
    struct Case
    {
        const char *What;
        int ListReduction;
        TDateTime ListFrom, ListTo;
        TDateTime From, To;
        bool Valid;
    };
    // The edited entry is always reduction 4. Both end days belong to a period: 1 January to 1
    // March and one starting on 1 March share 1 March and clash, while an end on 28 February
    // leaves no common day. An open end reaches all later dates, so a listed period from 1 January
    // meets 1 to 30 June, but one from 1 July does not.
    const Case cases[] = {
        {"ends on the day the edited one starts", 4, DayOf2025(1, 1), DayOf2025(3, 1), DayOf2025(3, 1), {}, false},
        {"ends the day before", 4, DayOf2025(1, 1), DayOf2025(2, 28), DayOf2025(3, 1), {}, true},
        {"another reduction", 5, DayOf2025(1, 1), DayOf2025(3, 1), DayOf2025(3, 1), {}, true},
        {"an open end meets every later period", 4, DayOf2025(1, 1), {}, DayOf2025(6, 1), DayOf2025(6, 30), false},
        {"a later start after the edited end", 4, DayOf2025(7, 1), {}, DayOf2025(6, 1), DayOf2025(6, 30), true},
        {"the edited end on its start day", 4, DayOf2025(7, 1), {}, DayOf2025(6, 1), DayOf2025(7, 1), false},
    };
    for (const Case &c : cases) {
        // Without this the entries of earlier cases would stay and could cause a clash the case
        // does not describe.
        List.Clear();
        List.Add(Entitlement(c.ListReduction, c.ListFrom, c.ListTo, 9));
        // Id 0 keeps it apart from the listed entry with Id 9; its period comes from the pickers,
        // so its own dates stay empty.
        const std::unique_ptr<TPersonReduction> edited = Entitlement(4, {}, {});
        EXPECT_EQ(Validate(*edited, c.From, c.To), c.Valid) << c.What;
        // The repeat is marked on the name field, not on the dates. The second case is valid and
        // follows an invalid one, so it also checks that the old mark is removed.
        EXPECT_EQ(Frame.Errors().GetFrameVisible(Name()), !c.Valid) << c.What;
        if (!c.Valid) {
            EXPECT_EQ(Frame.Errors().GetFrameMessage(Name()), TframePersonReductionEditor::RepeatErrorMessage);
        }
    }
}

TEST_F(PersonReductionEditor, TheEditedEntryIsNeverComparedWithItself)
{
    // Open-ended from 1 January, so every start used below falls inside it and only the entry's
    // identity decides the result.
    List.Add(Entitlement(4, DayOf2025(1, 1), {}, 9));
    auto *inList = static_cast<TPersonReduction *>(List.First());
    EXPECT_TRUE(Validate(*inList, DayOf2025(1, 1), {}));
    // A copy of the stored entry (the dialogs edit copies) is the same entry by its Id.
    const std::unique_ptr<TPersonReduction> copy = Entitlement(4, DayOf2025(1, 1), {}, 9);
    EXPECT_TRUE(Validate(*copy, DayOf2025(2, 1), {}));
    // A new one over the same period is a repeat.
    const std::unique_ptr<TPersonReduction> added = Entitlement(4, {}, {});
    // Same reduction and start as the copy that just passed; only the Id differs, 0 instead of 9.
    EXPECT_FALSE(Validate(*added, DayOf2025(2, 1), {}));
    // Without a list nothing is compared.
    Frame.SetOptions({});
    Frame.PrepareInterface(added.get(), false, {});
    Picker("edValidFrom")->SetDateTime(DayOf2025(2, 1));
    // The entry and start refused above now pass, so that refusal came from the list alone.
    EXPECT_TRUE(Frame.Validate());
}

TEST_F(PersonReductionEditor, TheNameIsRequiredAndTheEndMayNotComeBeforeTheStart)
{
    // This entry would clash with the one validated next, which makes it visible which rule
    // answers first.
    List.Add(Entitlement(4, DayOf2025(1, 1), {}, 9));
    const std::unique_ptr<TPersonReduction> unnamed = Entitlement(4, {}, {});
    // A name of spaces alone counts as missing.
    unnamed->SetReductionName(QStringLiteral("  "));
    // The repeat is not looked at while the name is missing.
    EXPECT_FALSE(Validate(*unnamed, DayOf2025(2, 1), {}));
    EXPECT_TRUE(Frame.Errors().GetFrameVisible(Name()));
    // The missing name and the repeat are marked on the same field, so only the message tells them
    // apart.
    EXPECT_EQ(Frame.Errors().GetFrameMessage(Name()), TframePersonReductionEditor::NameErrorMessage);

    // With the list empty, only the order of the two dates can fail below.
    List.Clear();
    const std::unique_ptr<TPersonReduction> edited = Entitlement(4, {}, {});
    EXPECT_FALSE(Validate(*edited, DayOf2025(3, 2), DayOf2025(3, 1)));
    EXPECT_TRUE(Frame.Errors().GetFrameVisible(Picker("edValidTo")));
    EXPECT_FALSE(Frame.Errors().GetFrameVisible(Name()));
    // Start and end on the same day make a valid period of one day; the mark left by the previous
    // call must go.
    EXPECT_TRUE(Validate(*edited, DayOf2025(3, 1), DayOf2025(3, 1)));
    EXPECT_FALSE(Frame.Errors().GetFrameVisible(Picker("edValidTo")));
    // An unchecked end is no end, whatever the start.
    EXPECT_TRUE(Validate(*edited, DayOf2025(12, 31), {}));
}

TEST_F(PersonReductionEditor, AStoredEntitlementShowsItsValuesAndTheNewOneToday)
{
    const std::unique_ptr<TPersonReduction> stored = Entitlement(4, DayOf2025(1, 1), DayOf2025(2, 1), 9);
    stored->SetDescription(QStringLiteral("legitymacja"));
    Frame.PrepareInterface(stored.get(), false, {});
    EXPECT_EQ(Name()->text(), QStringLiteral("Ulga 4"));
    EXPECT_TRUE(Name()->isReadOnly());
    EXPECT_EQ(Picker("edValidFrom")->DateTime().Value(), DayOf2025(1, 1).Value());
    EXPECT_TRUE(Picker("edValidTo")->Checked());
    Picker("edValidTo")->SetChecked(false);
    Frame.GetValuesFromInterface(stored.get());
    // Unticking the end is enough to store 0, although the picker had been given 1 February.
    EXPECT_EQ(stored->ValidTo().Value(), 0);
    // The description was not touched in the frame and must come back unchanged.
    EXPECT_EQ(stored->Description(), QStringLiteral("legitymacja"));

    // The entry has dates of its own but Id 0, and the frame shows today with no end in their
    // place.
    const std::unique_ptr<TPersonReduction> added = Entitlement(4, DayOf2025(1, 1), DayOf2025(2, 1));
    Frame.PrepareInterface(added.get(), true, {});
    EXPECT_EQ(Picker("edValidFrom")->DateTime().ToQDate(), QDate::currentDate());
    EXPECT_FALSE(Picker("edValidTo")->Checked());
    EXPECT_FALSE(Frame.findChild<QWidget *>(QStringLiteral("BitBtnReduction"))->isEnabled());
}

// ---------------------------------------------------------------------------------------------

class PersonReductionRows : public TServerGlobalsFixture
{
protected:
    PersonReductionRows()
    {
        RegisterPersonClasses();
        server::registerResidentsAndCompanies(Harness.Server());
        server::grantPrivileges(Harness.Server().database(), Harness.UserId(), {server::ResidentsTag});
        // Reduction 4 must be known to the server for the entitlements saved here; its start in
        // 2020 lies before theirs in 2025.
        server::putFarePriceReduction(Harness.Server(), 4, QStringLiteral("Ulga szkolna"), QDate(2020, 1, 1));
        InstallServerSeams(FSeams, [] {});
    }

    // A resident saved with one entitlement of reduction 4, read back from the server.
    std::unique_ptr<TPerson> StoredResident()
    {
        const std::unique_ptr<TPerson> person = Create<TPerson>();
        person->SetPersonType(TPerson::ptResident);
        person->SetLastName(QStringLiteral("Zielińska"));
        std::unique_ptr<TPersonReduction> entitlement = Entitlement(4, DayOf2025(1, 1), {});
        // The owner is set before the move, because afterwards the pointer is null.
        entitlement->SetOwner(person.get());
        person->PersonReductionList()->Add(std::move(entitlement));
        // EXPECT rather than ASSERT: the fatal form returns without a value, which does not
        // compile in a function that returns one.
        EXPECT_TRUE(person->WriteToDatabase());
        std::unique_ptr<TPerson> read = Create<TPerson>();
        EXPECT_TRUE(read->ReadFromDatabase(person->Id()));
        return read;
    }

    static QCheckBox *Use(TframePersonReduction &aRow) { return aRow.findChild<QCheckBox *>(QStringLiteral("cbUse")); }

private:
    TSeamGuards FSeams;
};

TEST_F(PersonReductionRows, TheUseBoxStartsTickedForWhatTheResidentHolds)
{
    const std::unique_ptr<TPerson> person = StoredResident();
    ASSERT_EQ(person->PersonReductionList()->Count(), 1);
    const auto &stored = *static_cast<const TPersonReduction *>(person->PersonReductionList()->First());
    // The cases marked Stored rely on a real Id given by the server.
    ASSERT_GT(stored.Id(), 0);

    struct Case
    {
        const char *What;
        bool Stored;
        bool Deleted;
        TVariantArray Params;
        bool Ticked;
    };
    // A box is ticked when the entry is not marked deleted and is either stored or flagged true in
    // Params. So "stored" is ticked despite its false flag, and "stored, marked deleted" is not,
    // despite its true one.
    const Case cases[] = {
        {"on offer, held", false, false, {Variant(true)}, true},
        {"on offer, not held", false, false, {Variant(false)}, false},
        {"from the wizard", false, false, {}, false},
        {"held, but marked deleted", false, true, {Variant(true)}, false},
        {"stored", true, false, {Variant(false)}, true},
        {"stored, from the wizard", true, false, {}, true},
        {"stored, marked deleted", true, true, {Variant(true)}, false},
    };
    for (const Case &c : cases) {
        TframePersonReduction row;
        std::unique_ptr<TPersonReduction> shown = Entitlement(4, DayOf2025(1, 1), {});
        if (c.Stored)
            shown->Assign(&stored);
        // Set after Assign, so that the case's own flag has the last word over the copied state.
        shown->SetDeleted(c.Deleted);
        row.PrepareInterface(shown.get(), false, c.Params);
        EXPECT_EQ(Use(row)->isChecked(), c.Ticked) << c.What;
        // IfUse is wider than the tick: a stored entry answers true even when unticked, as in the
        // last case, because its removal still has to be handed on.
        EXPECT_EQ(row.IfUse(), c.Ticked || c.Stored) << c.What;
        EXPECT_EQ(row.findChild<QWidget *>(QStringLiteral("pMain"))->isEnabled(), c.Ticked) << c.What;
        EXPECT_EQ(row.Reduction_ID(), 4);
    }
}

TEST_F(PersonReductionRows, UntickingAStoredEntitlementDeletesItWithThePersonsSave)
{
    const std::unique_ptr<TPerson> person = StoredResident();
    auto *stored = static_cast<TPersonReduction *>(person->PersonReductionList()->First());
    const int id = stored->Id();

    TframePersonReduction row;
    int clicks = 0;
    QObject *sender = nullptr;
    row.OnUseClick = [&](QObject *aSender) {
        ++clicks;
        sender = aSender;
    };
    // The row takes ownership of a clone, so the entry in the person's list stays as it was until
    // GetValuesFromInterface writes to it. Clone returns the base type, hence the release and
    // cast.
    row.PrepareReduction(std::unique_ptr<TPersonReduction>(static_cast<TPersonReduction *>(stored->Clone().release())),
                         false, {});
    // Preparing the row already calls OnUseClick once, with a null sender; a click by the user
    // passes the box itself. A handler can tell the two apart by the sender.
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(sender, nullptr);
    Use(row)->click();
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(sender, Use(row));
    EXPECT_FALSE(row.findChild<QWidget *>(QStringLiteral("pMain"))->isEnabled());
    EXPECT_TRUE(row.IfUse());

    // The target is the person's own entry, not the row's clone. It gets the deleted mark but
    // keeps its Id and owner, and it stays in the list until the save.
    row.GetValuesFromInterface(stored);
    EXPECT_TRUE(stored->Deleted());
    EXPECT_EQ(stored->Id(), id);
    EXPECT_EQ(stored->Owner(), person.get());
    ASSERT_TRUE(person->WriteToDatabase());
    // A fresh person shows what the server holds, free of anything left in memory.
    const std::unique_ptr<TPerson> again = Create<TPerson>();
    ASSERT_TRUE(again->ReadFromDatabase(person->Id()));
    EXPECT_TRUE(again->PersonReductionList()->IsEmpty());
}

TEST_F(PersonReductionRows, ARowShowsTheRemarkOnOneLineAndAnInvalidReductionInRed)
{
    // TDateTime counts in days, so 1/24 is one hour.
    const double hour = 1.0 / 24;
    const double now = Now().Value();
    struct Case
    {
        const char *What;
        double RedFrom, RedTo;
        bool Red;
    };
    // Red follows the validity of the reduction itself, not of the entitlement, whose dates are
    // empty here. It is judged by the time, not just the day: an end at now - 1/24 is red, one at
    // now + 1/24 is not. RedTo = 0 means no end.
    const Case cases[] = {
        {"valid", now - 10, 0, false},
        {"ended an hour ago", now - 10, now - hour, true},
        {"starts tomorrow", now + 1, 0, true},
        {"ends in an hour", now - 10, now + hour, false},
    };
    for (const Case &c : cases) {
        TframePersonReduction row;
        std::unique_ptr<TPersonReduction> reduction = Entitlement(4, {}, {});
        reduction->SetRedValidFrom(TDateTime(c.RedFrom));
        reduction->SetRedValidTo(TDateTime(c.RedTo));
        reduction->SetDescription(QStringLiteral("pierwsza\r\ndruga"));
        reduction->SetGroupName(QStringLiteral("Ustawowe"));
        row.PrepareReduction(std::move(reduction), true, {.Held = true});
        const QLabel *name = row.findChild<QLabel *>(QStringLiteral("lRedName"));
        // Compared as a truth value, so a valid reduction may have any colour but red.
        EXPECT_EQ(name->palette().color(QPalette::WindowText) == QColor(Qt::red), c.Red) << c.What;
        // The pair \r\n becomes one space, not two.
        EXPECT_EQ(row.findChild<QLineEdit *>(QStringLiteral("edDesc"))->text(), QStringLiteral("pierwsza druga"));
        EXPECT_EQ(row.findChild<QLabel *>(QStringLiteral("lRedType"))->text(), QStringLiteral("Ustawowe"));
        // Read-only: nothing to tick or change.
        EXPECT_FALSE(Use(row)->isEnabled());
        EXPECT_FALSE(row.findChild<QWidget *>(QStringLiteral("pMain"))->isEnabled());
        // The height stays fixed even though the remark was given on two lines.
        EXPECT_EQ(row.height(), TframePersonReduction::RowHeight);
    }
}

} // namespace
