// The "Historia" window over a dictionary entry's saved versions, against the project's server:
// its read-only list of who changed the entry, when and why; comparing a version with the one
// before it; restoring an older version.
#include "core/dictionaries/BasicParam.h"
#include "platform/dataset/DataSet.h"
#include "tests/support/DataModuleFixture.h"
#include "ui/dictionaries/TBasicParamEditorFrame.h"
#include "ui/editors/BaseEditorForm.h"
#include "ui/lists/DBGridEx.h"
#include "ui/lists/FrameGlossaryBase.h"
#include "ui/lists/FrameGridWithSearch.h"
#include "ui/lists/HistoryView.h"
#include "ui/widgets/ScreenRegistry.h"
#include "tests/support/OnModal.h"

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Saves one dictionary entry twice, opens the history of its versions and checks what the modal
// window lists, compares and restores. The fixture's constructor makes the two versions, and
// InHistoryWindow runs a test's step while the window is open, then closes it. The helpers turn
// headers and rows into string lists, so a test can compare a whole list at once. State saved to
// the database is read back through StoredEntry, which empties the entry cache first.
QStringList ColumnCaptions(const TDBGridEx &aGrid)
{
    QStringList captions;
    for (int i = 0; i < aGrid.model()->columnCount(); ++i)
        captions << aGrid.model()->headerData(i, Qt::Horizontal).toString();
    return captions;
}

// "UserName|ChangeDesc" of each listed version, oldest first.
QStringList Versions(TClientDataSet &aRows)
{
    QStringList versions;
    // The rows belong to the open window, so the scan has to put the cursor back where it found
    // it.
    const int position = aRows.RecNo();
    for (aRows.First(); !aRows.Eof(); aRows.Next())
        versions << aRows.FieldByName(QStringLiteral("UserName")).AsString() + u'|' +
                        aRows.FieldByName(QStringLiteral("ChangeDesc")).AsString();
    aRows.SetRecNo(position);
    return versions;
}

// Record numbers start at 1 and aIndex at 0, so index 1 reads the second save. The cursor stays on
// that row afterwards.
int VersionId(TClientDataSet &aRows, int aIndex)
{
    aRows.SetRecNo(aIndex + 1);
    return aRows.FieldByName(QStringLiteral("ID")).AsInteger();
}

// The data module is a base class, so it is constructed before Entry and destroyed after it.
class HistoryView : public ::testing::Test, public TDataModuleFixture
{
protected:
    HistoryView()
    {
        RegisterBasicParamClasses();
        TScreenRegistry screens = Screens();
        RegisterDictionaryScreens(screens);
        // The cache is reached without any object, so it outlives a test; it is emptied here and
        // in the destructor to keep entries from passing between tests.
        ClearCachedBasicParams();
        // Two saves: the entry added, then renamed and described.
        Entry->SetName(QStringLiteral("Przelew"));
        // ASSERT macros cannot be used in a constructor, so a failed save is reported and
        // construction goes on.
        EXPECT_TRUE(Entry->WriteToDatabase());
        Entry->SetName(QStringLiteral("Przelew bankowy"));
        Entry->SetDescription(QStringLiteral("Na rachunek urzędu"));
        // The first save gave no reason, and its row is expected to read "Dodanie rekordu"; this
        // one carries its own text.
        Entry->SetChangeDescription(QStringLiteral("Pełna nazwa"));
        EXPECT_TRUE(Entry->WriteToDatabase());
    }
    ~HistoryView() override { ClearCachedBasicParams(); }

    // With the cache emptied, a fresh object has to read the entry by its id, so the result shows
    // what was saved and not what Entry holds in memory.
    std::unique_ptr<TBasicParam> StoredEntry()
    {
        ClearCachedBasicParams();
        std::unique_ptr<TBasicParam> stored = TBasicParam::New(bpkPaymentType);
        EXPECT_TRUE(stored->ReadFromDatabase(Entry->Id()));
        return stored;
    }

    // Opens the entry's history the way the browse page does and runs aStep inside the window.
    void InHistoryWindow(const std::function<void(TformHistoryGlossary &, TframeGlossaryBase &)> &aStep)
    {
        // The handler must exist before UserShowHistory opens the window. An ASSERT failing inside
        // aStep returns only from aStep, so reject still runs and the window closes.
        TOnModal<TformHistoryGlossary> window([&](TformHistoryGlossary &aWindow) {
            aStep(aWindow, *aWindow.frame->frameGlossary);
            aWindow.reject();
        });
        Entry->UserShowHistory({}, -1, -1);
        // Had the window not opened, none of the step's expectations would have run and the test
        // would pass without checking anything.
        EXPECT_TRUE(window.Ran);
    }

    std::unique_ptr<TBasicParam> Entry = TBasicParam::New(bpkPaymentType);
};

TEST_F(HistoryView, TheWindowListsWhoChangedTheEntryWhenAndWhyReadOnly)
{
    InHistoryWindow([&](TformHistoryGlossary &aWindow, TframeGlossaryBase &aFrame) {
        EXPECT_EQ(aWindow.windowTitle(), QStringLiteral("Historia"));
        // The whole list is compared, so an extra column, such as one for the ID the rows also
        // carry, would fail.
        EXPECT_EQ(ColumnCaptions(*aFrame.GridWithSearch()->Grid()),
                  (QStringList{QStringLiteral("Kto"), QStringLiteral("Kiedy"), QStringLiteral("Opis")}));
        const QString user = TServerHarness::UserLogin;
        EXPECT_EQ(Versions(*aFrame.GridWithSearch()->DataSet()),
                  (QStringList{user + QStringLiteral("|Dodanie rekordu"), user + QStringLiteral("|Pełna nazwa")}));
        for (const QToolButton *hidden : {aFrame.tbtnInsert, aFrame.tbtnEdit, aFrame.tbtnDelete})
            EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
        for (const QToolButton *shown : {aFrame.tbtnCompare, aFrame.tbtnRestore})
            EXPECT_TRUE(shown->isVisible()) << shown->objectName().toStdString();
        // Without a position the window is centred on the screen.
        const QPoint centre = aWindow.screen()->availableGeometry().center();
        // The distance adds both axes: 2 pixels off each way passes, 3 and 2 does not.
        EXPECT_LE((aWindow.frameGeometry().center() - centre).manhattanLength(), 4);
    });
}

TEST_F(HistoryView, ComparingTheSecondVersionShowsTheFieldsItChanged)
{
    // Declared outside the steps because it is compared after both windows have closed.
    QStringList changes;
    InHistoryWindow([&](TformHistoryGlossary &, TframeGlossaryBase &aFrame) {
        TClientDataSet &rows = *aFrame.GridWithSearch()->DataSet();
        ASSERT_TRUE(aFrame.GridWithSearch()->LocateById(VersionId(rows, 1)));
        // The row was chosen from code, so the button states are refreshed before one is read.
        // Clicking a disabled button does nothing, and the comparison would never open.
        aFrame.RefreshToolButtons();
        ASSERT_TRUE(aFrame.tbtnCompare->isEnabled());
        TOnModal<TfrmBaseEditor> comparison([&](TfrmBaseEditor &aComparison) {
            if (const auto *tree = aComparison.findChild<QTreeWidget *>(QStringLiteral("tvChanges")))
                for (int i = 0; i < tree->topLevelItemCount(); ++i)
                    changes << tree->topLevelItem(i)->text(0) + u'|' + tree->topLevelItem(i)->text(1) + u'|' +
                                   tree->topLevelItem(i)->text(2);
            // reject is virtual, so the cast affects only how the call is looked up, not which
            // override runs.
            static_cast<QDialog &>(aComparison).reject();
        });
        aFrame.tbtnCompare->click();
        EXPECT_TRUE(comparison.Ran);
    });
    // Each line is the field, its value in the chosen version, then the value before. The first
    // save had no description, so the second line ends with nothing after the bar.
    EXPECT_EQ(changes, (QStringList{QStringLiteral("Nazwa|Przelew bankowy|Przelew"),
                                    QStringLiteral("Opis|Na rachunek urzędu|")}));
    EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(u'\n').toStdString();
    // The versions read for the comparison are no entries of the dictionary.
    EXPECT_EQ(StoredEntry()->Name(), QStringLiteral("Przelew bankowy"));
}

TEST_F(HistoryView, RestoringAnOlderVersionWritesItBack)
{
    Messages.Answer = true;
    QStringList listedAfter;
    InHistoryWindow([&](TformHistoryGlossary &, TframeGlossaryBase &aFrame) {
        TClientDataSet &rows = *aFrame.GridWithSearch()->DataSet();
        ASSERT_TRUE(aFrame.GridWithSearch()->LocateById(VersionId(rows, 0)));
        aFrame.tbtnRestore->click();
        // Read while the window is still open, to show that the list refreshed itself without
        // being reopened.
        listedAfter = Versions(rows);
    });
    ASSERT_EQ(Messages.Information.size(), 1);
    EXPECT_TRUE(Messages.Information[0].endsWith(QStringLiteral(" powiodło się.")))
        << Messages.Information[0].toStdString();
    const std::unique_ptr<TBasicParam> stored = StoredEntry();
    EXPECT_EQ(stored->Name(), QStringLiteral("Przelew"));
    // The older version had no description, so restoring must also clear a field filled in later.
    EXPECT_EQ(stored->Description(), QString());
    // The restore is itself a change the list shows at once.
    ASSERT_EQ(listedAfter.size(), 3);
    EXPECT_TRUE(listedAfter[2].contains(QStringLiteral("Przywrócenie wersji z dnia: ")))
        << listedAfter[2].toStdString();
}

} // namespace
