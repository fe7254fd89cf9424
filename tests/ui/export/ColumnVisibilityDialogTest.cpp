// "Widoczność kolumn": the check list mirrors the grid's columns, "Zaznacz/odznacz wszystko"
// ticks or clears them all, and only "OK" changes the grid.
#include "ui/export/ColumnVisibilityDialog.h"

#include "tests/ui/export/ExportFixture.h"

#include "platform/seam/Seam.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QListWidget>

#include <gtest/gtest.h>

namespace {

// One data row under four columns. Id is hidden, Nazwisko is widened and PESEL is moved forward,
// so a column's number in the model and its place on the screen differ. The tests below use both.
std::unique_ptr<TExportFixture> FourColumns()
{
    auto list = std::make_unique<TExportFixture>(
        QStringList{QStringLiteral("Id"), QStringLiteral("Nazwisko"), QStringLiteral("Imię"), QStringLiteral("PESEL")},
        QList<QStringList>{
            {QStringLiteral("1"), QStringLiteral("Nowak"), QStringLiteral("Anna"), QStringLiteral("90010112345")}});
    list->View.setColumnHidden(0, true);
    // 300 differs from the fixture's 100 and from the 150 that "OK" sets, so a width that was
    // touched shows up.
    list->View.horizontalHeader()->resizeSection(1, 300);
    // Both arguments are places on the screen, not column numbers; the order becomes 0, 3, 1, 2.
    list->View.horizontalHeader()->moveSection(3, 1); // Id, PESEL, Nazwisko, Imię
    return list;
}

QList<Qt::CheckState> States(const QListWidget &aColumns)
{
    QList<Qt::CheckState> states;
    for (int i = 0; i < aColumns.count(); ++i)
        states.append(aColumns.item(i)->checkState());
    return states;
}

} // namespace

TEST(ColumnVisibilityDialog, TheListMirrorsTheGridAndSelectAllTicksOrClearsEveryEntry)
{
    const std::unique_ptr<TExportFixture> list = FourColumns();
    TfrmGridWithSearchColVisibility dialog;
    dialog.SetDBGrid(list->View.horizontalHeader());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Widoczność kolumn"));
    QListWidget &columns = *dialog.Columns();
    ASSERT_EQ(columns.count(), 4);
    // Entries stand in screen order: entry 1 is PESEL, which is column 3 of the model.
    EXPECT_EQ(columns.item(1)->text(), QStringLiteral("PESEL"));
    EXPECT_EQ(States(columns), (QList<Qt::CheckState>{Qt::Unchecked, Qt::Checked, Qt::Checked, Qt::Checked}));

    auto *selectAll = dialog.findChild<QCheckBox *>(QStringLiteral("cbSelectAll"));
    ASSERT_NE(selectAll, nullptr);
    EXPECT_EQ(selectAll->text(), QStringLiteral("Zaznacz/odznacz wszystko"));
    // The first click has to tick the hidden Id as well, the second to clear all four entries.
    selectAll->click();
    EXPECT_EQ(States(columns), QList<Qt::CheckState>(4, Qt::Checked));
    selectAll->click();
    EXPECT_EQ(States(columns), QList<Qt::CheckState>(4, Qt::Unchecked));
    EXPECT_TRUE(list->View.isColumnHidden(0)) << "nothing changes before OK";
    // Nazwisko's entry is clear by now, so a dialog that wrote to the grid at once would have
    // hidden it.
    EXPECT_FALSE(list->View.isColumnHidden(1));
}

TEST(ColumnVisibilityDialog, OkAppliesTheTicksAndEveryShownColumnIs150Wide)
{
    const std::unique_ptr<TExportFixture> list = FourColumns();
    // The runner stands in for showing the dialog: it gets the list already filled, and the number
    // it returns is the answer EditColumnVisibility acts on.
    const TSeamGuard<TColumnVisibilityRunner> runner(&SetColumnVisibilityRunner,
                                                     [](TfrmGridWithSearchColVisibility &aDialog) {
                                                         QListWidget &columns = *aDialog.Columns();
                                                         columns.item(0)->setCheckState(Qt::Checked);   // Id
                                                         columns.item(2)->setCheckState(Qt::Unchecked); // Nazwisko
                                                         return static_cast<int>(QDialog::Accepted);
                                                     });
    QHeaderView &header = *list->View.horizontalHeader();
    EXPECT_TRUE(EditColumnVisibility(header));
    // Sections are numbered as in the model, entries as on the screen: clearing entry 2 hides
    // section 1.
    EXPECT_FALSE(header.isSectionHidden(0));
    EXPECT_TRUE(header.isSectionHidden(1));
    EXPECT_FALSE(header.isSectionHidden(2));
    EXPECT_FALSE(header.isSectionHidden(3));
    // These three were 100 px wide, and they get the new width whether their tick changed or not.
    // Nazwisko is not measured because a hidden section reports size 0.
    EXPECT_EQ(header.sectionSize(0), 150);
    EXPECT_EQ(header.sectionSize(2), 150);
    EXPECT_EQ(header.sectionSize(3), 150);
}

TEST(ColumnVisibilityDialog, AnyOtherAnswerChangesNothing)
{
    const std::unique_ptr<TExportFixture> list = FourColumns();
    const TSeamGuard<TColumnVisibilityRunner> runner(&SetColumnVisibilityRunner,
                                                     [](TfrmGridWithSearchColVisibility &aDialog) {
                                                         // Without a changed tick, a refused dialog that was
                                                         // applied all the same could leave Id hidden and go
                                                         // unnoticed here.
                                                         aDialog.Columns()->item(0)->setCheckState(Qt::Checked);
                                                         return static_cast<int>(QDialog::Rejected);
                                                     });
    QHeaderView &header = *list->View.horizontalHeader();
    EXPECT_FALSE(EditColumnVisibility(header));
    EXPECT_TRUE(header.isSectionHidden(0));
    EXPECT_EQ(header.sectionSize(1), 300);
}
