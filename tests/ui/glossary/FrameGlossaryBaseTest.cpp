// The browse frame over the demo server's payment types: which tools a list state and a privilege
// allow, and the record operations with their messages, against the server's stored rows.
#include "core/config/VQParams.h"
#include "core/objects/ItemTraits.h"
#include "server/faults/Faults.h"
#include "core/util/FormatSettings.h"
#include "tests/ui/glossary/GlossaryFixture.h"
#include "ui/editors/BaseEditorForm.h"
#include "ui/lists/DBGridEx.h"
#include "ui/lists/FrameCompareChanges.h"
#include "ui/widgets/ScreenRegistry.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QTreeWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A record the server still refers to: its class refuses every delete. It answers to the class
// name a test gives it (a place, a person, a driver).
class TUsedPlace : public TDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TUsedPlace)

public:
    using TDatabaseItem::CanDeleteFromDatabase;
    // The refusal doesn't depend on the argument, so a delete stops before the user is asked and
    // before anything is sent. The using-declaration above keeps the base's other overloads
    // visible, which this override would otherwise hide.
    bool CanDeleteFromDatabase(TObject *) override { return false; }

protected:
    // The constructor is protected, so tests get their records through Create<TUsedPlace>() and
    // not by declaring one.
    TUsedPlace() = default;
};
IMPLEMENT_PERSISTENT_CLASS(TUsedPlace, TDatabaseItem, "FrameGlossaryBaseTest")

// A record with versions: the version read is the one compared, against the Id it is given.
class TVersionedRecord : public TDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TVersionedRecord)

public:
    using TDatabaseItem::ReadFromDatabase;
    // Nothing is fetched: the record just takes the Id it is asked to read. That lets a test tell
    // from Id() which row the frame read.
    bool ReadFromDatabase(int Id) override
    {
        SetId(Id);
        return true;
    }
    using TDatabaseItem::Compare;
    // The line carries the Id of the version read and then the Id it is compared with. The
    // comparison window splits it at the semicolons into three columns, so swapped Ids would show
    // in the result.
    std::unique_ptr<TStringList> Compare(int id) override
    {
        auto changes = std::make_unique<TStringList>();
        changes->Add(QStringLiteral("Wersja;%1;%2").arg(Id()).arg(id));
        return changes;
    }

    // Restoring a version reads it with its own stamp; the save answers as the test says.
    static inline bool WriteSucceeds = true;
    // Both members are static, so they outlive the record and pass from one test to the next. A
    // test that changes them has to put them back.
    static inline QStringList Written;
    void Restore(int aSourceID) override
    {
        // The Id and the stamp are set without a request to the server. The fixed stamp, 14 March
        // 2026 at 9:30, lets the test work out the exact message it expects.
        SetId(aSourceID);
        SetCreated(TDateTime::FromQDateTime(QDateTime(QDate(2026, 3, 14), QTime(9, 30))));
    }
    using TDatabaseItem::WriteToDatabase;
    bool WriteToDatabase() override
    {
        // The description is noted at the moment of saving, so a test can see that it was set
        // before the write. It is noted even when the write is then reported as failed.
        Written << ChangeDescription();
        return WriteSucceeds;
    }

protected:
    TVersionedRecord() = default;
};
IMPLEMENT_PERSISTENT_CLASS(TVersionedRecord, TDatabaseItem, "FrameGlossaryBaseTest")

class GlossaryBase : public ::testing::Test, public TGlossaryFixture
{
protected:
    // The record operations' buttons that are enabled, by caption.
    static QStringList EnabledRecordTools(const TframeGlossaryBase &aFrame)
    {
        // A button counts when it is both visible and enabled, and the captions come in the order
        // of the list below, which the expected lists must follow. Buttons outside that list, such
        // as the refresh and restore buttons, are not reported.
        QStringList enabled;
        for (QToolButton *button :
             {aFrame.tbtnInsert, aFrame.tbtnDelete, aFrame.tbtnEdit, aFrame.tbtnCopy, aFrame.tbtnHistory,
              aFrame.tbtnMerge, aFrame.tbtnProperies, aFrame.tbtnCompare, aFrame.tbtnCustom1})
            if (button->isVisibleTo(&aFrame) && button->isEnabled())
                enabled << button->text();
        return enabled;
    }
    // The requests that would change the dictionary on the server.
    int WritesToServer() const
    {
        // Two kinds of write request are added up. Tests either expect 0 or compare the count
        // before and after a step.
        return static_cast<int>(Requests("SetBasicParamList").size() + Requests("SetObject").size());
    }
};

TEST_F(GlossaryBase, AnEmptyListAllowsOnlyAdding)
{
    // History is switched on so that its button is missing because the list is empty, not because
    // the frame lacks the feature.
    FrameHistory = true;
    std::unique_ptr<TframeGlossaryBase> frame = NewFrame(false, EmptyDictionary);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GridWithSearch()->DataSet()->RecordCount(), 0);
    EXPECT_EQ(EnabledRecordTools(*frame), QStringList{QStringLiteral("Dodaj")});
}

// The two cases hold opposite values for each switch and different tags, so an option that is
// ignored or stuck at its default fails in one of them. The last part covers a closed data set
// which the binding is told not to open.
TEST_F(GlossaryBase, TheBindingsOptionsReachTheGridAndAClosedListStaysClosedWhenAsked)
{
    const struct
    {
        bool MultiSelect, RowSelect, ReportData, NoSort, RefreshWithoutSearch;
        int Tag;
    } cases[] = {{false, true, false, false, false, 0}, {true, false, true, true, true, 7}};
    for (const auto &c : cases) {
        // The rows are opened anew for each case, because every pass binds a frame of its own to
        // the fixture's data set.
        ASSERT_TRUE(OpenRows());
        TframeGlossaryBase frame;
        ASSERT_TRUE(frame.InitializeGridWithSearch({.Action = &Action,
                                                    .Caption = QStringLiteral("Rodzaje płatności"),
                                                    .DatabaseItem = Entry.get(),
                                                    .DisplayFields = &Fields,
                                                    .DataSet = Rows(),
                                                    .MultiSelect = c.MultiSelect,
                                                    .Tag = c.Tag,
                                                    .RowSelect = c.RowSelect,
                                                    .ReportData = c.ReportData,
                                                    .RefreshWithoutSearch = c.RefreshWithoutSearch,
                                                    .NoSort = c.NoSort}));
        const TframeGridWithSearch *grid = frame.GridWithSearch();
        EXPECT_EQ(grid->Grid()->MultiSelect(), c.MultiSelect);
        EXPECT_EQ(grid->Grid()->RowSelect(), c.RowSelect);
        EXPECT_EQ(grid->ReportData, c.ReportData);
        EXPECT_EQ(grid->NoSortData(), c.NoSort);
        EXPECT_EQ(grid->Grid()->property("Tag").toInt(), c.Tag);
        EXPECT_EQ(frame.RefreshWithoutSearch, c.RefreshWithoutSearch);
        EXPECT_EQ(grid->ParentCaption, QStringLiteral("Rodzaje płatności"));
    }

    // With OpenDataset false the binding must neither open the closed data set nor report success.
    // Opening it silently would pass unnoticed without the check that it is still inactive.
    DataModule->DataSetClose(Rows());
    TframeGlossaryBase frame;
    EXPECT_FALSE(frame.InitializeGridWithSearch(
        {.Action = &Action, .DisplayFields = &Fields, .DataSet = Rows(), .OpenDataset = false}))
        << "the list is not active";
    EXPECT_FALSE(Rows()->Active());
}

TEST_F(GlossaryBase, ReadOnlyPrivilegeKeepsOnlyViewingTools)
{
    // Binds a frame under the given privilege and returns the captions of the usable tools. The
    // privilege and the two feature switches are set before the frame is made, so that the binding
    // sees them.
    const auto enabledFor = [this](bool aReadOnly) {
        Privilege.ReadOnly = aReadOnly;
        FrameHistory = true;
        FrameCompare = true;
        std::unique_ptr<TframeGlossaryBase> frame = NewFrame();
        EXPECT_NE(frame, nullptr);
        // The lambda returns a value, and the ASSERT macros work just in functions returning void.
        // So the check is an EXPECT, and the empty list avoids using a null frame.
        if (!frame)
            return QStringList();
        // The button is set up on a frame that is already bound, which is why the binding is
        // repeated below. Its caption stays empty, as the text goes to the hint, so it appears in
        // the expected list as an empty string.
        frame->SetPropertiesOfButtonCustom1(32, QStringLiteral("Drukuj"), [](QObject *) {});
        // Custom buttons follow the privilege when the frame is bound.
        EXPECT_TRUE(frame->InitializeGridWithSearch({.Action = &Action,
                                                     .Caption = QStringLiteral("Rodzaje płatności"),
                                                     .DatabaseItem = Entry.get(),
                                                     .DisplayFields = &Fields,
                                                     .DataSet = Rows()}));
        frame->tbtnFirst->show();
        // Comparing needs a prior row. On the first row "Porównaj zmiany" would be disabled under
        // either privilege and the lists below would not match.
        frame->GridWithSearch()->LocateById(IdOf(QStringLiteral("Przelew")));
        frame->RefreshToolButtons();
        return EnabledRecordTools(*frame);
    };
    // "Dodaj", "Usuń", "Edytuj" and the custom button disappear under the read-only privilege,
    // while history, properties and comparison stay.
    EXPECT_EQ(enabledFor(false), (QStringList{QStringLiteral("Dodaj"), QStringLiteral("Usuń"), QStringLiteral("Edytuj"),
                                              QStringLiteral("Historia"), QStringLiteral("Właściwości"),
                                              QStringLiteral("Porównaj zmiany"), QString()}));
    EXPECT_EQ(enabledFor(true), (QStringList{QStringLiteral("Historia"), QStringLiteral("Właściwości"),
                                             QStringLiteral("Porównaj zmiany")}));
}

TEST_F(GlossaryBase, FirstLeavesFirstAndPriorDisabled)
{
    std::unique_ptr<TframeGlossaryBase> frame = NewFrame();
    ASSERT_NE(frame, nullptr);
    for (QToolButton *button : {frame->tbtnFirst, frame->tbtnPrior, frame->tbtnNext, frame->tbtnLast})
        button->show();
    // The cursor goes to the last row first. On the first row tbtnFirst is disabled, and clicking
    // it would do nothing and prove nothing.
    frame->tbtnLast->click();
    EXPECT_TRUE(frame->tbtnFirst->isEnabled());
    EXPECT_FALSE(frame->tbtnLast->isEnabled());
    EXPECT_FALSE(frame->tbtnNext->isEnabled());
    frame->tbtnFirst->click();
    // RecNo counts from 1, so 1 is the first row.
    EXPECT_EQ(frame->GridWithSearch()->DataSet()->RecNo(), 1);
    EXPECT_FALSE(frame->tbtnFirst->isEnabled());
    EXPECT_FALSE(frame->tbtnPrior->isEnabled());
    EXPECT_TRUE(frame->tbtnNext->isEnabled());
}

TEST_F(GlossaryBase, DoubleClickEditsOrShowsProperties)
{
    std::unique_ptr<TframeGlossaryBase> frame = NewFrame();
    ASSERT_NE(frame, nullptr);
    QStringList opened;
    // The handler stands in for the entry's own edit screen. It answers false, so the frame takes
    // the edit as not carried out and no record is saved.
    QObject::connect(frame.get(), &TframeGlossaryBase::UserEdit, frame.get(), [&](TDatabaseItem *, bool &aResult) {
        opened << QStringLiteral("edycja");
        aResult = false;
    });
    QObject::connect(frame.get(), &TframeGlossaryBase::UserShowProperty, frame.get(),
                     [&](TDatabaseItem *, bool &) { opened << QStringLiteral("właściwości"); });
    // The cell's place is worked out on each call. visualRect() answers in the coordinates of the
    // viewport, so the click is sent to the viewport and not to the grid around it.
    const auto doubleClick = [&]() {
        QAbstractItemView *grid = frame->GridWithSearch()->Grid();
        const QRect cell = grid->visualRect(grid->model()->index(0, 0));
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    };
    doubleClick();
    // The flag is followed by a refresh of the tools before the second double click, which must
    // then open the properties instead of the editor.
    frame->EditEnabled = false;
    frame->RefreshToolButtons();
    doubleClick();
    EXPECT_EQ(opened, (QStringList{QStringLiteral("edycja"), QStringLiteral("właściwości")}));
}

TEST_F(GlossaryBase, InsertReadsTheListAgainAndStandsOnTheNewEntry)
{
    RegisterEntryScreens([](TBasicParam &aEntry, TItemScreen aScreen) {
        if (aScreen != TItemScreen::Insert)
            return false;
        aEntry.SetName(QStringLiteral("BLIK"));
        aEntry.SetDescription(QStringLiteral("Płatność kodem z telefonu"));
        return aEntry.WriteToDatabase();
    });
    std::unique_ptr<TframeGlossaryBase> frame = NewFrame();
    ASSERT_NE(frame, nullptr);
    frame->tbtnInsert->click();

    EXPECT_EQ(frame->MessageText(), QStringLiteral("Dodano nowy rekord!"));
    EXPECT_TRUE(StoredNames().contains(QStringLiteral("BLIK")));
    // The list equals the server's rows in content and order, so it was read again and the new row
    // was not just appended on the screen.
    EXPECT_EQ(ListedNames(), StoredNames());
    EXPECT_EQ(frame->GridWithSearch()->GetString(QStringLiteral("NAME")), QStringLiteral("BLIK"));
    // The insert leaves the new Id in the bound entry, and the cursor must stand on the row with
    // that Id.
    EXPECT_EQ(frame->GridWithSearch()->CurrentDatabaseItem_ID(), Entry->Id());
}

TEST_F(GlossaryBase, AFailedInsertLeavesListAndCursor)
{
    // A screen that answers false stands for a user who gives up or a save that fails.
    RegisterEntryScreens([](TBasicParam &, TItemScreen) { return false; });
    std::unique_ptr<TframeGlossaryBase> frame = NewFrame();
    ASSERT_NE(frame, nullptr);
    const int przelew = IdOf(QStringLiteral("Przelew"));
    frame->GridWithSearch()->LocateById(przelew);
    // Opening the frame and looking up the Id may send requests of their own. Clearing the journal
    // here makes the count of 0 cover the click alone.
    Harness.ClearJournal();
    frame->tbtnInsert->click();
    EXPECT_EQ(frame->MessageText(), QString());
    EXPECT_EQ(Harness.RequestCount(), 0);
    EXPECT_EQ(frame->GridWithSearch()->CurrentDatabaseItem_ID(), przelew);
}

TEST_F(GlossaryBase, RefusedDeleteKeepsTheRowAndSaysSo)
{
    std::unique_ptr<TframeGlossaryBase> frame = NewFrame();
    ASSERT_NE(frame, nullptr);
    // "Gotówka" is a predefined entry, which the entry itself refuses to delete.
    const int cash = IdOf(QStringLiteral("Gotówka"));
    frame->GridWithSearch()->LocateById(cash);
    // The answer is set to yes, so a question asked by mistake would lead on to a delete. The
    // refusal has to come first, leaving the list of questions empty.
    Messages.Answer = true;
    frame->tbtnDelete->click();
    EXPECT_EQ(frame->MessageText(), QStringLiteral("Rekord nie może zostać usunięty!"));
    EXPECT_TRUE(Messages.Questions.isEmpty());
    EXPECT_EQ(WritesToServer(), 0);
    EXPECT_EQ(frame->GridWithSearch()->CurrentDatabaseItem_ID(), cash);
    EXPECT_EQ(ListedNames(), StoredNames());
}

TEST_F(GlossaryBase, ARefusedDeleteIsToldTheWayTheItemsDomainAsks)
{
    // Each case pairs the traits of the record's class with the warnings and the message line they
    // should lead to. The first gives both a warning and the line, the second gives neither, and
    // the third gives the line alone.
    struct TCase
    {
        const char *Name;
        TItemTraits Traits;
        QStringList Warnings;
        QString Line;
    };
    const QString used = QStringLiteral("Miejscowość jest wykorzystywana w bazie! Nie można usunąć.");
    const TCase cases[] = {
        {"an error of its own first",
         {.RefusedDeleteWarning = used},
         {used},
         QStringLiteral("Rekord nie może zostać usunięty!")},
        {"the refusal said enough", {.RefusedDeleteHidesMessage = true}, {}, QString()},
        {"nothing asked", {}, {}, QStringLiteral("Rekord nie może zostać usunięty!")},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // The traits are kept under the class name, and the three cases use the same one. Each
        // registration therefore has to replace the one before, or the third case would still show
        // the effects of an earlier one.
        RegisterItemTraits(TUsedPlace::StaticClass().ClassName(), c.Traits);
        Messages.Warnings.clear();
        // The frame is given a plain pointer to the record. Declaring the record first means that
        // it is destroyed after the frame.
        std::unique_ptr<TDatabaseItem> record = Create<TUsedPlace>();
        std::unique_ptr<TframeGlossaryBase> frame = NewFrame(false, PaymentTypes, record.get());
        ASSERT_NE(frame, nullptr);
        const int card = IdOf(QStringLiteral("Karta płatnicza"));
        frame->GridWithSearch()->LocateById(card);
        frame->tbtnDelete->click();
        EXPECT_EQ(Messages.Warnings, c.Warnings);
        EXPECT_TRUE(Messages.Errors.isEmpty());
        EXPECT_EQ(frame->MessageText(), c.Line);
        EXPECT_TRUE(Messages.Questions.isEmpty());
        EXPECT_EQ(WritesToServer(), 0);
        EXPECT_EQ(frame->GridWithSearch()->CurrentDatabaseItem_ID(), card);
    }
}

TEST_F(GlossaryBase, DeleteAsksThenRemovesTheEntryOnTheServer)
{
    std::unique_ptr<TframeGlossaryBase> frame = NewFrame();
    ASSERT_NE(frame, nullptr);
    frame->GridWithSearch()->LocateById(IdOf(QStringLiteral("Przelew")));
    // With the answer no, the question is still asked, but nothing is written and the message line
    // stays empty, because giving up is not an error.
    Messages.Answer = false;
    frame->tbtnDelete->click();
    EXPECT_EQ(Messages.Questions, QStringList{QStringLiteral("Usunąć wpis?")});
    EXPECT_EQ(WritesToServer(), 0);
    EXPECT_EQ(frame->MessageText(), QString());

    Messages.Answer = true;
    frame->tbtnDelete->click();
    EXPECT_EQ(frame->MessageText(), QStringLiteral("Usunięto rekord!"));
    // "Przelew" was the last row, so no row follows it and the cursor falls back to the new last
    // one, "Karta płatnicza".
    EXPECT_FALSE(StoredNames().contains(QStringLiteral("Przelew")));
    EXPECT_EQ(ListedNames(), StoredNames());
    // The cursor is on the row that took the deleted one's place.
    EXPECT_EQ(frame->GridWithSearch()->CurrentDatabaseItem_ID(), IdOf(ListedNames().constLast()));
}

TEST_F(GlossaryBase, ADeleteTheServerRefusesAfterYesSaysSoAndKeepsTheRow)
{
    std::unique_ptr<TframeGlossaryBase> frame = NewFrame();
    ASSERT_NE(frame, nullptr);
    const int transfer = IdOf(QStringLiteral("Przelew"));
    frame->GridWithSearch()->LocateById(transfer);
    Messages.Answer = true;
    // The entry allows its delete, so the question is asked and the failure comes from the
    // server's answer to the write. The message is the same as for a refusal by the entry. What
    // tells the two apart is that a question was asked.
    Harness.AddFault(server::Fault::respond("POST", "SetBasicParamList", 500, "Internal Server Error"));
    frame->tbtnDelete->click();
    EXPECT_EQ(Messages.Questions, QStringList{QStringLiteral("Usunąć wpis?")});
    EXPECT_EQ(frame->MessageText(), QStringLiteral("Rekord nie może zostać usunięty!"));
    EXPECT_TRUE(StoredNames().contains(QStringLiteral("Przelew")));
    EXPECT_EQ(ListedNames(), StoredNames());
    // The row is still stored, so the cursor must be on it again and not on a neighbour.
    EXPECT_EQ(frame->GridWithSearch()->CurrentDatabaseItem_ID(), transfer);

    // Declining the question is no refusal: the line stays empty.
    Messages.Answer = false;
    frame->tbtnDelete->click();
    EXPECT_EQ(frame->MessageText(), QString());
}

TEST_F(GlossaryBase, ADeleteThatThrowsShowsTheMessageAndTheFrameGoesOn)
{
    std::unique_ptr<TframeGlossaryBase> frame = NewFrame();
    ASSERT_NE(frame, nullptr);
    // A null receiver and a null method remove every handler of this signal, including the one
    // that deletes on the server. Otherwise that handler could delete the entry beside the one
    // that throws.
    QObject::disconnect(frame.get(), &TframeGlossaryBase::DeleteFromDatabase, nullptr, nullptr);
    // The connection is kept so that this one handler can be taken off later. A lambda can't be
    // named in a disconnect call in any other way.
    const QMetaObject::Connection failing =
        QObject::connect(frame.get(), &TframeGlossaryBase::DeleteFromDatabase, frame.get(),
                         [](TDatabaseItem *, TframeGlossaryBasic *, bool &) {
                             throw EDatabaseError(QStringLiteral("Błąd serwera: tabela zablokowana"));
                         });
    frame->GridWithSearch()->LocateById(IdOf(QStringLiteral("Przelew")));
    Messages.Answer = true;
    // A real click: the event goes through the application object, as the user's would.
    QTest::mouseClick(frame->tbtnDelete, Qt::LeftButton);
    // The exception's own text is shown, exactly once and unchanged.
    EXPECT_EQ(Messages.Errors, QStringList{QStringLiteral("Błąd serwera: tabela zablokowana")});
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(StoredNames().contains(QStringLiteral("Przelew")));

    // The frame still works: the same delete, now succeeding, removes the entry.
    QObject::disconnect(failing);
    // Puts back the handler that deletes on the server. With the throwing one gone, the same click
    // on the same frame now succeeds.
    DeleteOnServer(*frame);
    frame->GridWithSearch()->LocateById(IdOf(QStringLiteral("Przelew")));
    QTest::mouseClick(frame->tbtnDelete, Qt::LeftButton);
    EXPECT_EQ(frame->MessageText(), QStringLiteral("Usunięto rekord!"));
    EXPECT_FALSE(StoredNames().contains(QStringLiteral("Przelew")));
}

TEST_F(GlossaryBase, MultiSelectDeleteAsksOnceAndNoSendsNothing)
{
    std::unique_ptr<TframeGlossaryBase> frame = NewFrame(true);
    ASSERT_NE(frame, nullptr);
    const int card = IdOf(QStringLiteral("Karta płatnicza"));
    const int transfer = IdOf(QStringLiteral("Przelew"));
    // Two rows are selected, yet one question is expected for both. A question for each row would
    // make the list of questions longer.
    ASSERT_TRUE(frame->GridWithSearch()->SelectId(card));
    ASSERT_TRUE(frame->GridWithSearch()->SelectId(transfer));
    // Cleared after the selection, so the count of 0 shows that refusing sends nothing at all, not
    // even a new read of the list.
    Harness.ClearJournal();
    Messages.Answer = false;
    frame->tbtnDelete->click();
    EXPECT_EQ(Messages.Questions, QStringList{QStringLiteral("Usunąć wpis?")});
    EXPECT_EQ(Harness.RequestCount(), 0);
    EXPECT_EQ(frame->MessageText(), QString());
    EXPECT_EQ(ListedNames(), StoredNames());
}

TEST_F(GlossaryBase, MultiSelectDeleteCountsWhatWentAndListsWhatRemains)
{
    std::unique_ptr<TframeGlossaryBase> frame = NewFrame(true);
    ASSERT_NE(frame, nullptr);
    // One of the two can't go: "Gotówka" is predefined and refuses, while "Przelew" is deleted.
    // Hence "1 z 2" in the message, and a refusal of one row must not stop the other.
    ASSERT_TRUE(frame->GridWithSearch()->SelectId(IdOf(QStringLiteral("Gotówka"))));
    ASSERT_TRUE(frame->GridWithSearch()->SelectId(IdOf(QStringLiteral("Przelew"))));
    Messages.Answer = true;
    frame->tbtnDelete->click();
    EXPECT_EQ(Messages.Questions, QStringList{QStringLiteral("Usunąć wpis?")});
    EXPECT_EQ(frame->MessageText(), QStringLiteral("Usunięto rekordy: 1 z 2. Pozostałe nie mogą zostać usunięte!"));
    // The refused entry and the one that was never selected are both still stored.
    EXPECT_EQ(StoredNames(), (QStringList{QStringLiteral("Gotówka"), QStringLiteral("Karta płatnicza")}));
    EXPECT_EQ(ListedNames(), StoredNames());
}

TEST_F(GlossaryBase, CompareOnTheFirstRowIsRefused)
{
    FrameCompare = true;
    std::unique_ptr<TframeGlossaryBase> frame = NewFrame();
    ASSERT_NE(frame, nullptr);
    frame->GridWithSearch()->FirstItem();
    frame->RefreshToolButtons();
    EXPECT_FALSE(frame->tbtnCompare->isEnabled());
    frame->tbtnCompare->click(); // a disabled button does nothing
    EXPECT_TRUE(Messages.Information.isEmpty());
    // Enabling the button by hand gets past the first guard and shows that the click handler makes
    // its own check of the row, with a message instead of a comparison.
    frame->tbtnCompare->setEnabled(true);
    frame->tbtnCompare->click();
    EXPECT_EQ(Messages.Information, QStringList{QStringLiteral("Dla pierwszej pozycji funkcja niedostepna")});
}

TEST_F(GlossaryBase, HistoryGoesToTheEntryOfTheCurrentRow)
{
    FrameHistory = true;
    std::unique_ptr<TframeGlossaryBase> frame = NewFrame();
    ASSERT_NE(frame, nullptr);
    const int transfer = IdOf(QStringLiteral("Przelew"));
    frame->GridWithSearch()->LocateById(transfer);
    // Stays 0 if the signal is never sent, so a missing signal fails the check as well as a wrong
    // Id does.
    int shown = 0;
    QObject::connect(frame.get(), &TframeGlossaryBase::UserShowHistory, frame.get(),
                     [&](TDatabaseItem *aItem, bool &aResult) {
                         // The Id is read while the signal is being handled, so the frame must
                         // have brought the record to the current row before asking the page to
                         // show its history.
                         shown = aItem->Id();
                         aResult = true;
                     });
    frame->tbtnHistory->click();
    EXPECT_EQ(shown, transfer);
}

TEST_F(GlossaryBase, EditSavesAndReadsTheEntryBackFromTheServer)
{
    RegisterEntryScreens([](TBasicParam &aEntry, TItemScreen aScreen) {
        if (aScreen != TItemScreen::Edit)
            return false;
        // The new name is built from the old one. The result "Przelew bankowy" therefore also
        // shows that the screen was handed the entry of the current row.
        aEntry.SetName(aEntry.Name() + QStringLiteral(" bankowy"));
        return aEntry.WriteToDatabase();
    });
    std::unique_ptr<TframeGlossaryBase> frame = NewFrame();
    ASSERT_NE(frame, nullptr);
    const int transfer = IdOf(QStringLiteral("Przelew"));
    frame->GridWithSearch()->LocateById(transfer);
    frame->tbtnEdit->click();
    EXPECT_EQ(frame->MessageText(), QStringLiteral("Zaktualizowano rekord!"));
    EXPECT_TRUE(StoredNames().contains(QStringLiteral("Przelew bankowy")));
    EXPECT_EQ(ListedNames(), StoredNames());
    // A rename keeps the Id, so the cursor can find the same row after the list has been read
    // again.
    EXPECT_EQ(frame->GridWithSearch()->CurrentDatabaseItem_ID(), transfer);

    // A predefined entry is refused by the entry itself: nothing is saved, list and cursor stay.
    const int cash = IdOf(QStringLiteral("Gotówka"));
    frame->GridWithSearch()->LocateById(cash);
    // The edit above has already written to the server, so the refused edit is measured against
    // this count and not against 0.
    const int writes = WritesToServer();
    frame->tbtnEdit->click();
    EXPECT_EQ(frame->MessageText(), QString());
    EXPECT_EQ(WritesToServer(), writes);
    EXPECT_EQ(frame->GridWithSearch()->CurrentDatabaseItem_ID(), cash);
}

TEST_F(GlossaryBase, APageThatRefusesEditingShowsTheWarning)
{
    std::unique_ptr<TframeGlossaryBase> frame = NewFrame();
    ASSERT_NE(frame, nullptr);
    bool edited = false;
    // The page says no through aContinue. The frame must then warn and stop, without sending
    // UserEdit, which the second handler would note.
    QObject::connect(frame.get(), &TframeGlossaryBase::BeforeEdit, frame.get(),
                     [](TDatabaseItem *, bool &aContinue) { aContinue = false; });
    QObject::connect(frame.get(), &TframeGlossaryBase::UserEdit, frame.get(),
                     [&](TDatabaseItem *, bool &) { edited = true; });
    frame->tbtnEdit->click();
    EXPECT_EQ(Messages.Warnings, QStringList{QStringLiteral("Rekord nie może być edytowany!")});
    EXPECT_TRUE(Messages.Errors.isEmpty());
    EXPECT_FALSE(edited);
    EXPECT_EQ(frame->MessageText(), QString());
}

// A page that is gone is no longer asked: the frame works on its own, as if the page had never
// listened, and nothing reaches the page's dead handlers.
TEST_F(GlossaryBase, AnEventWhoseReceiverIsGoneReachesNobody)
{
    // Collects the Ids for which the entry's own edit screen was opened. This shows later that the
    // frame fell back to it once the page was gone.
    QList<int> editedByTheEntry;
    RegisterEntryScreens([&](TBasicParam &aEntry, TItemScreen aScreen) {
        if (aScreen != TItemScreen::Edit)
            return false;
        // Nothing is saved here. Answering true is enough for the frame to treat the edit as done
        // and show its message.
        editedByTheEntry << aEntry.Id();
        return true;
    });
    std::unique_ptr<TframeGlossaryBase> frame = NewFrame();
    ASSERT_NE(frame, nullptr);
    QStringList heard;
    {
        // The page is the context object of the connections below, so Qt drops them when it is
        // destroyed at the end of this block. The frame and the list of heard events live on.
        QWidget page;
        TframeGlossaryBase *events = frame.get();
        QObject::connect(events, &TframeGlossaryBase::BeforeEdit, &page, [&](TDatabaseItem *, bool &aContinue) {
            heard << QStringLiteral("przed edycją");
            aContinue = false;
        });
        QObject::connect(events, &TframeGlossaryBase::UserEdit, &page, [&](TDatabaseItem *, bool &aResult) {
            heard << QStringLiteral("edycja");
            aResult = false;
        });
        QObject::connect(events, &TframeGlossaryBase::ReadFromDatabaseRequested, &page,
                         [&](TDatabaseItem *, TframeGlossaryBasic *) { heard << QStringLiteral("odczyt"); });
        QObject::connect(events, &TframeGlossaryBase::Locate, &page,
                         [&](TDatabaseItem *, TframeGlossaryBasic *, int) { heard << QStringLiteral("pozycja"); });
        QObject::connect(events, &TframeGlossaryBase::AfterUserEdit, &page,
                         [&](QObject *, TObject *, TDatabaseItem *, bool &) { heard << QStringLiteral("po edycji"); });
        QObject::connect(events, &TframeGlossaryBase::AfterScroll, &page,
                         [&](QObject *) { heard << QStringLiteral("przewinięcie"); });
        // This handler also turns adding and editing off, so the state of the edit button shows
        // whether the page is still being asked.
        QObject::connect(events, &TframeGlossaryBase::GetActionsEnabled, &page,
                         [&](TDatabaseItem *, TframeGlossaryBasic *, bool &aInsert, bool &aEdit, bool &, bool &) {
                             heard << QStringLiteral("przyciski");
                             aInsert = aEdit = false;
                         });
        // Proves that the page is connected and has its effect while it lives. Without this step
        // the silence checked later could just mean that nothing had ever been connected.
        frame->RefreshToolButtons();
        ASSERT_EQ(heard, QStringList{QStringLiteral("przyciski")});
        ASSERT_FALSE(frame->tbtnEdit->isEnabled());
        // Emptied before the page goes, so that any entry found afterwards comes from a handler
        // that should no longer run.
        heard.clear();
    }
    // The button comes back after a new refresh, so the page's refusal was not stored in the
    // frame.
    frame->RefreshToolButtons();
    EXPECT_TRUE(frame->tbtnEdit->isEnabled());
    const int transfer = IdOf(QStringLiteral("Przelew"));
    frame->GridWithSearch()->LocateById(transfer);
    frame->tbtnEdit->click();
    EXPECT_EQ(heard, QStringList());
    EXPECT_EQ(Messages.Errors, QStringList());
    // The entry's own read, edit and locate ran in the page's place.
    EXPECT_EQ(frame->MessageText(), QStringLiteral("Zaktualizowano rekord!"));
    EXPECT_EQ(editedByTheEntry, QList<int>{transfer});
    EXPECT_EQ(frame->GridWithSearch()->CurrentDatabaseItem_ID(), transfer);
}

TEST_F(GlossaryBase, TheGridMenuOffersHistoryWhereHistoryIsAllowed)
{
    // The program's parameters keep the history on.
    const bool ownParams = AppParams() == nullptr;
    // Parameters are installed when none exist and are taken away again at the end. Parameters set
    // by someone else are left as they are.
    if (ownParams)
        SetAppParams(TBaseAppParams::Create<TVQParams>(false));
    ASSERT_TRUE(AppParams()->UseHistory());
    // Opens a frame with or without history, triggers each "Historia" entry found in the grid's
    // menus and returns how often the history was asked for. A missing entry gives 0, and a
    // doubled one would give 2.
    const auto historyEntries = [this](bool aHistory) {
        FrameHistory = aHistory;
        std::unique_ptr<TframeGlossaryBase> frame = NewFrame();
        // The entries are looked up by caption in all menus below the grid, so the test doesn't
        // depend on which menu holds them.
        QList<QAction *> found;
        for (const QMenu *menu : frame->GridWithSearch()->findChildren<QMenu *>())
            for (QAction *entry : menu->actions())
                if (entry->text() == QStringLiteral("Historia"))
                    found << entry;
        int shown = 0;
        QObject::connect(frame.get(), &TframeGlossaryBase::UserShowHistory, frame.get(),
                         [&](TDatabaseItem *, bool &aResult) {
                             ++shown;
                             aResult = true;
                         });
        for (QAction *entry : found)
            entry->trigger();
        return shown;
    };
    EXPECT_EQ(historyEntries(true), 1);
    EXPECT_EQ(historyEntries(false), 0);
    if (ownParams)
        SetAppParams(nullptr);
}

// A right-click on the grid opens its menu with "Historia", once however often the menu was
// filled again (the connection that opens it is made without a run-time warning).
TEST_F(GlossaryBase, ARightClickOnTheGridOpensItsMenuWithHistory)
{
    const bool ownParams = AppParams() == nullptr;
    if (ownParams)
        SetAppParams(TBaseAppParams::Create<TVQParams>(false));
    FrameHistory = true;
    std::unique_ptr<TframeGlossaryBase> frame = NewFrame();
    TframeGridWithSearch *grid = frame->GridWithSearch();
    ASSERT_TRUE(grid->OnInitializeMenuPopupItems);
    // The menu is filled twice more on purpose. If filling did not clear or reuse what is there,
    // "Historia" would appear several times in the list below.
    grid->OnInitializeMenuPopupItems(grid);
    grid->OnInitializeMenuPopupItems(grid);
    auto *view = grid->findChild<QAbstractItemView *>(QStringLiteral("dbgChoice"));
    ASSERT_NE(view, nullptr);
    // Under this policy Qt sends customContextMenuRequested on a right-click instead of handling
    // the event itself. The test can therefore send that signal directly.
    ASSERT_EQ(view->contextMenuPolicy(), Qt::CustomContextMenu);
    QStringList shown;
    // The entries are noted as a menu is about to open. A menu that stays shut adds nothing, and
    // one that opens twice adds its entries twice, so a single "Historia" rules out both.
    for (QMenu *menu : grid->findChildren<QMenu *>())
        QObject::connect(menu, &QMenu::aboutToShow, menu, [&shown, menu]() {
            for (const QAction *entry : menu->actions())
                shown << entry->text();
        });
    emit view->customContextMenuRequested(QPoint(5, 5));
    EXPECT_EQ(shown, QStringList{QStringLiteral("Historia")});
    // The menu is still open when the signal returns, so it is closed before the frame and the
    // parameters go.
    for (QMenu *menu : grid->findChildren<QMenu *>())
        menu->close();
    if (ownParams)
        SetAppParams(nullptr);
}

TEST_F(GlossaryBase, CompareShowsTheChangesAgainstThePriorRow)
{
    FrameCompare = true;
    std::unique_ptr<TDatabaseItem> record = Create<TVersionedRecord>();
    std::unique_ptr<TframeGlossaryBase> frame = NewFrame(false, PaymentTypes, record.get());
    ASSERT_NE(frame, nullptr);
    const int card = IdOf(QStringLiteral("Karta płatnicza"));
    const int transfer = IdOf(QStringLiteral("Przelew"));
    // Comparing takes the row above as the prior version: for "Przelew" that is "Karta płatnicza".
    frame->GridWithSearch()->LocateById(transfer);
    frame->RefreshToolButtons();
    ASSERT_TRUE(frame->tbtnCompare->isEnabled());

    QString caption;
    QStringList rows;
    // The click on compare doesn't return until the modal window is closed. The timer fires inside
    // the window's own event loop, and that is where the window is read and closed.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&]() {
        auto *window = qobject_cast<TfrmBaseEditor *>(QApplication::activeModalWidget());
        // The window may not be up at the first tick. The handler then leaves the timer running
        // and looks again 10 ms later.
        if (!window)
            return;
        // Stopped as soon as the window is found, so that a later tick can't read it a second
        // time.
        poll.stop();
        caption = window->windowTitle();
        if (const auto *changes = window->findChild<QTreeWidget *>(QStringLiteral("tvChanges")))
            for (int i = 0; i < changes->topLevelItemCount(); ++i)
                rows << changes->topLevelItem(i)->text(0) + u'|' + changes->topLevelItem(i)->text(1) + u'|' +
                            changes->topLevelItem(i)->text(2);
        // Closing the window lets the waiting click return. Without it the test would hang here.
        static_cast<QDialog *>(window)->reject();
    });
    // The timer has to run before the click, because nothing after the click is reached while the
    // window is open.
    poll.start();
    frame->tbtnCompare->click();
    EXPECT_EQ(caption, QStringLiteral("Porównanie..."));
    // The first Id is the version that was read, the second the row above it. If no window had
    // opened, the list would be empty and the check would fail.
    EXPECT_EQ(rows, QStringList{QStringLiteral("Wersja|%1|%2").arg(transfer).arg(card)});
    EXPECT_TRUE(Messages.Information.isEmpty());
}

// A domain's change summary, where one is registered, is what the comparison window shows.
TEST_F(GlossaryBase, CompareShowsTheRegisteredChangeSummary)
{
    FrameCompare = true;
    std::unique_ptr<TDatabaseItem> record = Create<TVersionedRecord>();
    std::unique_ptr<TframeGlossaryBase> frame = NewFrame(false, PaymentTypes, record.get());
    ASSERT_NE(frame, nullptr);
    const int card = IdOf(QStringLiteral("Karta płatnicza"));
    const int transfer = IdOf(QStringLiteral("Przelew"));
    QList<int> asked;
    // The registered maker takes the place of the record's own Compare. It notes the Ids it is
    // given and returns a frame that can be recognised by its object name.
    Screens().RegisterCompareChanges([&asked](TDatabaseItem &aItem, int aPriorId) -> TframeBaseEditor * {
        asked << aItem.Id() << aPriorId;
        auto *summary = new TframeCompareChanges;
        summary->setObjectName(QStringLiteral("frameChangeSummary"));
        return summary;
    });
    frame->GridWithSearch()->LocateById(transfer);
    frame->RefreshToolButtons();
    ASSERT_TRUE(frame->tbtnCompare->isEnabled());
    bool shown = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&]() {
        auto *window = qobject_cast<TfrmBaseEditor *>(QApplication::activeModalWidget());
        if (!window)
            return;
        poll.stop();
        // Looks for the object name given by the maker, which shows that its frame is really
        // inside the window and was not just created.
        shown = window->findChild<QWidget *>(QStringLiteral("frameChangeSummary")) != nullptr;
        static_cast<QDialog *>(window)->reject();
    });
    poll.start();
    frame->tbtnCompare->click();
    EXPECT_TRUE(shown);
    // The maker is called once, with the record on the current row and the Id of the row above it.
    EXPECT_EQ(asked, (QList<int>{transfer, card}));
}

TEST_F(GlossaryBase, RestoreAsksThenSavesTheChosenVersion)
{
    std::unique_ptr<TDatabaseItem> record = Create<TVersionedRecord>();
    std::unique_ptr<TframeGlossaryBase> frame = NewFrame(false, PaymentTypes, record.get());
    ASSERT_NE(frame, nullptr);
    frame->tbtnRestore->show();
    // The version's stamp as the program writes dates and times.
    const QString stamp = DateTimeToStr(TDateTime::EncodeDateTime(2026, 3, 14, 9, 30, 0, 0));
    const QString question = QStringLiteral("Nastąpi przywrócenie wybranej wersji. Czy chcesz kontynuować?");

    // Refusing comes first: the question appears, but the version is not saved.
    Messages.Answer = false;
    frame->tbtnRestore->click();
    EXPECT_EQ(Messages.Questions, QStringList{question});
    EXPECT_TRUE(TVersionedRecord::Written.isEmpty());

    Messages.Answer = true;
    // The save is tried with both outcomes. A success is reported as information and a failure as
    // an error, with the same stamp in the text.
    for (const bool succeeds : {true, false}) {
        SCOPED_TRACE(succeeds);
        Messages.Information.clear();
        Messages.Errors.clear();
        TVersionedRecord::Written.clear();
        TVersionedRecord::WriteSucceeds = succeeds;
        // Set to 0 before each pass, so that a tag of -100 can come only from the failed save of
        // that pass.
        record->SetTag(0);
        frame->tbtnRestore->click();
        // The description names the version's own date, not the current time. It is the same in
        // both passes, as it is set before the outcome of the save is known.
        EXPECT_EQ(TVersionedRecord::Written, QStringList{QStringLiteral("Przywrócenie wersji z dnia: ") + stamp});
        const QString result = QStringLiteral("Przywrócenie wersji z dnia ") + stamp +
                               (succeeds ? QStringLiteral(" powiodło się.") : QStringLiteral(" nie powiodło się."));
        EXPECT_EQ(succeeds ? Messages.Information : Messages.Errors, QStringList{result});
        EXPECT_EQ(record->Tag(), succeeds ? 0 : -100);
    }
    // These values are shared by all records of the class, so they are put back for the tests that
    // run later.
    TVersionedRecord::WriteSucceeds = true;
    TVersionedRecord::Written.clear();
}

TEST_F(GlossaryBase, RefreshShowsWhatOthersSavedAndKeepsTheCursor)
{
    std::unique_ptr<TframeGlossaryBase> frame = NewFrame();
    ASSERT_NE(frame, nullptr);
    const int card = IdOf(QStringLiteral("Karta płatnicza"));
    frame->GridWithSearch()->LocateById(card);
    // The entry is put straight into the server's store, past the frame, as if another user had
    // saved it. The frame can't know of it until it reads the list again.
    server::putBasicParam(Harness.Server(), bpkPaymentType, QStringLiteral("Bon"), QStringLiteral("Bon podarunkowy"),
                          false);
    frame->tbtnRefresh->click();
    EXPECT_TRUE(ListedNames().contains(QStringLiteral("Bon")));
    EXPECT_EQ(ListedNames(), StoredNames());
    // The cursor is checked by Id and not by row number, because a new entry may move the rows.
    EXPECT_EQ(frame->GridWithSearch()->CurrentDatabaseItem_ID(), card);
}

} // namespace
