// The saved layout a browse frame restores when a page binds it: a report list keeps its own
// order unless the page asks for the whole layout, and the layout is the page's action's.
#include "core/app/Globals.h"
#include "tests/ui/glossary/GlossaryFixture.h"
#include "ui/lists/DBGridEx.h"

#include <QHeaderView>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

class GlossaryBaseLayout : public ::testing::Test, public TGlossaryFixture
{
protected:
    std::unique_ptr<TframeGlossaryBase> Bind(bool aReportData, bool aWholeLayout)
    {
        if (!OpenRows())
            return nullptr;
        auto frame = std::make_unique<TframeGlossaryBase>();
        frame->resize(900, 600);
        frame->IsLoadDBGrid = aWholeLayout;
        if (!frame->InitializeGridWithSearch({.Action = &Action,
                                              .Caption = QStringLiteral("Rodzaje płatności"),
                                              .DatabaseItem = Entry.get(),
                                              .DisplayFields = &Fields,
                                              .DataSet = Rows(),
                                              .ReportData = aReportData}))
            return nullptr;
        return frame;
    }
};

TEST_F(GlossaryBaseLayout, AReportListRestoresItsColumnsAndTheSortOnlyWhenAsked)
{
    // Another view is the main window's current one: the page's action keys the layout.
    QAction otherView;
    otherView.setObjectName(QStringLiteral("actOtherView"));
    SetCurrentViewAction(&otherView);
    const auto restoreView = qScopeGuard([] { SetCurrentViewAction(nullptr); });
    // A list sorted on its first column, descending, with a narrow second column; each frame saves
    // its own layout when it goes, so each case starts from this one.
    const auto saveLayout = [this] {
        const std::unique_ptr<TframeGlossaryBase> frame = Bind(false, false);
        ASSERT_NE(frame, nullptr);
        TframeGridWithSearch *grid = frame->GridWithSearch();
        grid->Grid()->horizontalHeader()->resizeSection(1, 77);
        grid->SetSortedColumn(0);
        grid->SetSortedDesc(true);
        grid->SaveGrid(true);
    };
    const struct
    {
        const char *Name;
        bool ReportData;
        bool WholeLayout;
        int SortedColumn;
    } cases[] = {
        {"a list", false, false, 0},
        {"a report list", true, false, -1},
        {"a report list with the whole layout", true, true, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        saveLayout();
        const std::unique_ptr<TframeGlossaryBase> frame = Bind(c.ReportData, c.WholeLayout);
        ASSERT_NE(frame, nullptr);
        TframeGridWithSearch *grid = frame->GridWithSearch();
        EXPECT_EQ(grid->Grid()->horizontalHeader()->sectionSize(1), 77);
        EXPECT_EQ(grid->SortedColumn(), c.SortedColumn);
        EXPECT_EQ(grid->Action(), &Action);
    }
}

TEST_F(GlossaryBaseLayout, AReportListNamesItsSearchColumn)
{
    const std::unique_ptr<TframeGlossaryBase> frame = Bind(true, false);
    ASSERT_NE(frame, nullptr);
    const auto *label = frame->GridWithSearch()->findChild<QLabel *>(QStringLiteral("lblSearch"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Szukanie w 'Nazwa':"));
}

} // namespace
