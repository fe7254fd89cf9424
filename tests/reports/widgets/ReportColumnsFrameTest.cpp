// The report column chooser over a layout of five columns: loading "SHOW_ALL" and a list, an
// column the layout no longer has, the moves between and within the lists, and the texts it gives back.
#include "platform/exceptions/Exceptions.h"
#include "reports/widgets/ReportColumnsFrame.h"
#include "tests/reports/support/ColumnReport.h"
#include "tests/support/RecordingUserMessages.h"

#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Gives a chooser frame a report of five columns, then loads column lists into it, works its
// buttons and keys, and compares both list widgets with what the frame's getters return. Columns
// are loaded by name while the lists show captions. The constructor hands the report's helper to
// the frame before a test loads anything, and GoogleTest builds a new fixture for each test, so no
// order or selection carries over.
class ReportColumns : public ::testing::Test
{
protected:
    // The frame gets a raw pointer, so Report has to outlive it: declared before Frame, it is
    // built first and destroyed after it.
    ReportColumns() { Frame.SetReportPrintHelper(Report.Helper.get()); }

    static QStringList Texts(const QListWidget *aList)
    {
        QStringList texts;
        for (int row = 0; row < aList->count(); ++row)
            texts.append(aList->item(row)->text());
        return texts;
    }

    // Rows count in the shown list as it stands now, and each must exist, because item() returns
    // null past the end. The old selection is cleared first so that exactly aRows is selected.
    void SelectShown(const QList<int> &aRows)
    {
        Frame.lstShowColumns->clearSelection();
        for (const int row : aRows)
            Frame.lstShowColumns->item(row)->setSelected(true);
    }

    // Each pair is a column's name and its caption. The layout order differs from the captions'
    // alphabetical order, so a check can tell a sorted list from one in layout order.
    TColumnReport Report{{{QStringLiteral("Num"), QStringLiteral("Numer")},
                          {QStringLiteral("Name"), QStringLiteral("Nazwisko")},
                          {QStringLiteral("City"), QStringLiteral("Miasto")},
                          {QStringLiteral("Age"), QStringLiteral("Wiek")},
                          {QStringLiteral("Card"), QStringLiteral("Karta")}}};
    TFrameReportColumns Frame;
    TRecordingUserMessages Messages;
};

TEST_F(ReportColumns, LoadingShowsTheNamedColumnsInTheirOrderAndSkipsAnUnknownOne)
{
    Frame.LoadColumns(QStringLiteral("SHOW_ALL"));
    EXPECT_EQ(Texts(Frame.lstShowColumns), (QStringList{"Numer", "Nazwisko", "Miasto", "Wiek", "Karta"}));
    EXPECT_EQ(Frame.lstAvailableColumns->count(), 0);

    Frame.LoadColumns(QStringLiteral("Card\r\nNum\r\n"));
    EXPECT_EQ(Texts(Frame.lstShowColumns), (QStringList{"Karta", "Numer"}));
    // The columns left over are sorted by caption; layout order would put Nazwisko before Miasto.
    EXPECT_EQ(Texts(Frame.lstAvailableColumns), (QStringList{"Miasto", "Nazwisko", "Wiek"}));
    EXPECT_EQ(Frame.GetVisibleColumns(), QStringLiteral("Card\r\nNum\r\n"));
    EXPECT_EQ(Frame.GetVisibleColumnsFullName(), QStringLiteral("Karta\r\nNumer\r\n"));
    // Here an entry is name=caption closed by "~~" and a bare line feed, not the CR LF of the
    // other texts.
    EXPECT_EQ(Frame.GetVisibleColumnsForScheduler(), QStringLiteral("Card=Karta~~\nNum=Numer~~\n"));
    // The second argument picks what is matched: true the name, false the caption.
    EXPECT_TRUE(Frame.IsReportColumnShow(QStringLiteral("Num"), true));
    EXPECT_TRUE(Frame.IsReportColumnShow(QStringLiteral("Karta"), false));
    EXPECT_FALSE(Frame.IsReportColumnShow(QStringLiteral("Age"), true));

    // A column the layout no longer has is left out, and the user told: the others still load.
    Frame.LoadColumns(QStringLiteral("Num\r\nPESEL\r\nCard\r\nUlica\r\n"));
    EXPECT_EQ(Texts(Frame.lstShowColumns), (QStringList{"Numer", "Karta"}));
    EXPECT_EQ(Frame.SkippedColumns(), (QStringList{"PESEL", "Ulica"}));
    EXPECT_EQ(Frame.GetVisibleColumns(), QStringLiteral("Num\r\nCard\r\n"));
    // Both unknown names share one warning, and comparing the whole list also shows that the two
    // loads before gave none.
    EXPECT_EQ(Messages.Warnings,
              QStringList{QStringLiteral("Pominięto kolumny, których nie ma w raporcie: PESEL, Ulica")});
}

TEST_F(ReportColumns, TheFirstNeverGoesUpNorTheLastDownAndSelectedOnesMoveTogether)
{
    Frame.LoadColumns(QStringLiteral("SHOW_ALL"));
    const QStringList all{"Numer", "Nazwisko", "Miasto", "Wiek", "Karta"};
    // In "two up", rows 2 and 4 each change places with the row above: Miasto passes Nazwisko and
    // Karta passes Wiek. When one selected row is at the edge, the whole move is refused, even for
    // a row that had room.
    const struct
    {
        const char *name;
        QList<int> selected;
        bool up;
        QStringList after;
    } cases[] = {
        {"first up, with another", {0, 2}, true, all},
        {"last down, with another", {1, 4}, false, all},
        {"two up", {2, 4}, true, {"Numer", "Miasto", "Nazwisko", "Karta", "Wiek"}},
        {"two down", {0, 2}, false, {"Nazwisko", "Numer", "Wiek", "Miasto", "Karta"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Without a new load, each case would start from the order the last one left.
        Frame.LoadColumns(QStringLiteral("SHOW_ALL"));
        SelectShown(c.selected);
        if (c.up)
            Frame.btnUp->click();
        else
            Frame.btnDown->click();
        EXPECT_EQ(Texts(Frame.lstShowColumns), c.after);
        EXPECT_EQ(Frame.lstShowColumns->selectedItems().size(), c.selected.size());
    }
}

TEST_F(ReportColumns, TheLeftListStaysSortedWhateverOrderColumnsComeBackIn)
{
    Frame.LoadColumns(QStringLiteral("SHOW_ALL"));
    SelectShown({4});
    Frame.btnMoveColumnsLeft->click();
    SelectShown({0});
    Frame.btnMoveColumnsLeft->click();
    // Double click on a selected shown item puts it back too.
    Frame.lstShowColumns->item(1)->setSelected(true);
    // Emitting the signal does not select the item as a real double click would, hence the
    // selection just before.
    emit Frame.lstShowColumns->itemDoubleClicked(Frame.lstShowColumns->item(1));
    EXPECT_EQ(Texts(Frame.lstAvailableColumns), (QStringList{"Karta", "Miasto", "Numer"}));
    EXPECT_EQ(Texts(Frame.lstShowColumns), (QStringList{"Nazwisko", "Wiek"}));

    // Ctrl+A selects the whole list; the selection moves to the end of the shown list in the
    // left list's order.
    Frame.lstAvailableColumns->setFocus();
    QTest::keyClick(Frame.lstAvailableColumns, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Frame.lstAvailableColumns->selectedItems().size(), 3);
    Frame.btnMoveColumnsRight->click();
    // Returning columns are appended after Nazwisko and Wiek, not put back at their layout
    // positions.
    EXPECT_EQ(Texts(Frame.lstShowColumns), (QStringList{"Nazwisko", "Wiek", "Karta", "Miasto", "Numer"}));
    EXPECT_EQ(Frame.VisibleColumnList(), (QStringList{"Name", "Age", "Card", "City", "Num"}));
}

} // namespace
