// The tree list against the server's places: the count line, header sorting, the CSV file of the
// top-level rows, the search and find-next, cell copy and the selected item.
#include "ui/lists/TreeViewWithSearch.h"

#include "core/objects/BasicClasses.h"
#include "tests/support/RecordingUserMessages.h"
#include "tests/ui/tree/TreeListFixture.h"
#include "ui/export/CsvExport.h"
#include "ui/export/PrintPreview.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class TreeList : public ::testing::Test, public TTreeListFixture
{
protected:
    // Reads the names in model order, so a sort shows here while rows hidden by a search would
    // still be listed.
    QStringList TopLevelNames() const
    {
        QStringList names;
        for (int row = 0; row < Frame.Model().rowCount(); ++row)
            names.append(Frame.Model().index(row, 0).data().toString());
        return names;
    }

    // Runs the export as a user would, with the file dialog answered by the recorder, and returns
    // the raw bytes. If the file cannot be opened the result is empty, which fails the caller's
    // comparison.
    QByteArray ExportedCsv()
    {
        TRecordingUserMessages messages;
        // The opener does nothing here, so no program is started on the exported file.
        const TSeamGuard<TCsvFileOpener> opener(&SetCsvFileOpener, [](const QString &) {});
        // The folder is deleted on return, so the file has to be read before that; the returned
        // bytes are a copy of their own.
        const QTemporaryDir folder;
        messages.ChosenFile = folder.filePath(QStringLiteral("miejsca.CSV"));
        Frame.CsvButton()->click();
        EXPECT_EQ(messages.FileDialogs.size(), 1);
        QFile file(messages.ChosenFile);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Sends the event straight to the tree and returns once it is handled, so the window needs
    // neither to be shown nor to have the focus, and the effect can be checked on the next line.
    void PressKey(int aKey, Qt::KeyboardModifiers aModifiers)
    {
        QKeyEvent event(QEvent::KeyPress, aKey, aModifiers);
        QApplication::sendEvent(Frame.Tree(), &event);
    }

    TframeTreeViewWithSearch Frame;
};

} // namespace

TEST_F(TreeList, TheCountLineReadsTheVisibleRows)
{
    EXPECT_EQ(Frame.CountPanel()->text(), QString()) << "before anything is loaded";
    LoadFrame(Frame);
    EXPECT_EQ(Frame.CountPanel()->text(), QStringLiteral("Rekordów: 3"));
    Frame.Tree()->expandAll();
    Frame.RefreshItems(nullptr);
    // Expanded, the tree has 8 rows; after the reload only the 3 top-level ones count.
    EXPECT_EQ(Frame.CountPanel()->text(), QStringLiteral("Rekordów: 3")) << "a reload collapses the tree";

    Frame.LoadItems = [this](QObject *aSender) {
        // The loader is given the tree as sender even though RefreshItems was called with null.
        EXPECT_EQ(aSender, Frame.Tree());
        Frame.Model().Clear();
    };
    Frame.RefreshItems(nullptr);
    EXPECT_EQ(Frame.CountPanel()->text(), QStringLiteral("Rekordów: 0"));
    // An empty tree: moving does nothing and nothing is selected.
    Frame.FirstItem();
    Frame.NextItem();
    Frame.LastItem();
    Frame.PriorItem();
    EXPECT_EQ(Frame.SelectedItem(), nullptr);
    // With no row focused the item is null and the id falls back to 0.
    EXPECT_EQ(Frame.SelectedItemId(), 0);
}

TEST_F(TreeList, HeaderClicksAlternateTheSortDirection)
{
    LoadFrame(Frame);
    // The clicks below aim at real section positions, so the window gets a fixed size and is shown
    // first.
    Frame.resize(800, 600);
    Frame.show();
    Frame.Tree()->expandAll();
    const QStringList byId{QStringLiteral("Borki"), QStringLiteral("Zalesie"), QStringLiteral("Anielin")};
    ASSERT_EQ(TopLevelNames(), byId);

    QHeaderView *header = Frame.Tree()->header();
    // Aims at the middle of the section, away from its edges, where a press would start resizing
    // the column instead of sorting. The position is relative to the viewport, which is also the
    // click's target.
    const auto click = [header](int aColumn) {
        const QPoint centre(header->sectionViewportPosition(aColumn) + header->sectionSize(aColumn) / 2,
                            header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    };
    click(0);
    EXPECT_EQ(TopLevelNames(),
              (QStringList{QStringLiteral("Anielin"), QStringLiteral("Borki"), QStringLiteral("Zalesie")}));
    const QModelIndex anielin = Frame.Model().index(0, 0);
    EXPECT_EQ(Frame.Model().index(0, 0, anielin).data().toString(), QStringLiteral("Kolonia")) << "children sort too";
    click(0);
    EXPECT_EQ(TopLevelNames(),
              (QStringList{QStringLiteral("Zalesie"), QStringLiteral("Borki"), QStringLiteral("Anielin")}));
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
    click(0);
    EXPECT_EQ(TopLevelNames(),
              (QStringList{QStringLiteral("Anielin"), QStringLiteral("Borki"), QStringLiteral("Zalesie")}));
    // Another column goes on from the direction the header has reached.
    click(1);
    // As numbers the descending order would be 2400, 1200, 300, with Anielin first; as texts "300"
    // leads because its first character is the greatest.
    EXPECT_EQ(TopLevelNames(),
              (QStringList{QStringLiteral("Zalesie"), QStringLiteral("Anielin"), QStringLiteral("Borki")}))
        << "300, 2400, 1200: the texts, descending";
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
}

TEST_F(TreeList, TheCsvFileHoldsTheTopLevelRowsOnly)
{
    // In the expected header below, the literal is split after \xf1 because the next letter, c, is
    // also a hex digit and would be read as part of the escape.
    LoadFrame(Frame);
    Frame.Tree()->expandAll();
    ASSERT_EQ(Frame.Model().rowCount(Frame.Model().index(0, 0)), 2) << "Borki has its villages loaded";
    // Windows-1250 bytes; short values of the count column stay numbers.
    EXPECT_EQ(ExportedCsv(), QByteArray("\"Lp.\";\"Nazwa\";\"Liczba mieszka\xf1"
                                        "c\xf3w\";\r\n"
                                        "\"1\";=\"Borki\";\"1200\";\r\n"
                                        "\"2\";=\"Zalesie\";\"300\";\r\n"
                                        "\"3\";=\"Anielin\";\"2400\";\r\n"));

    // A column put aside (Shift+Left: 14 pixels) and the rows the search hid stay out.
    Frame.FocusRow(Frame.Model().index(0, 1));
    // The key narrows the column of the current cell, so the focus has to be in column 1 first.
    PressKey(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(Frame.Tree()->header()->sectionSize(1), 14);
    Frame.SearchEdit()->setText(QStringLiteral("anie"));
    Frame.SearchButton()->click();
    // The numbering counts exported rows: Anielin is third in the tree but gets "1" here. The
    // search text matches it without regard to case.
    EXPECT_EQ(ExportedCsv(), QByteArray("\"Lp.\";\"Nazwa\";\r\n\"1\";=\"Anielin\";\r\n"));
}

TEST_F(TreeList, TheSearchShowsMatchingRowsAndFindNextWalksThem)
{
    LoadFrame(Frame);
    // The villages must be loaded before the search, since it is expected to match them as well as
    // the top-level rows.
    Frame.Tree()->expandAll();
    Frame.SearchEdit()->setText(QStringLiteral("anielin"));
    // Return in the edit starts the search just as the button does.
    QTest::keyClick(Frame.SearchEdit(), Qt::Key_Return);
    // Anielin and two of its villages; Kolonia is hidden, so are Borki and theirs.
    EXPECT_EQ(Frame.CountPanel()->text(), QStringLiteral("Rekordów: 3"));
    EXPECT_EQ(Frame.SelectedItemId(), 3) << "the first shown row is focused";

    // The text changes but no search is run, so FindNext must also reach Borki's villages, which
    // the last search had hidden.
    Frame.SearchEdit()->setText(QStringLiteral("BORKI "));
    Frame.FocusRow(Frame.Model().index(0, 0));
    ASSERT_TRUE(Frame.FindNext());
    EXPECT_EQ(Frame.SelectedItemId(), 11) << "the untrimmed text: \"Borki \" is in the villages' names only";
    ASSERT_TRUE(Frame.FindNext());
    EXPECT_EQ(Frame.SelectedItemId(), 12);
    ASSERT_TRUE(Frame.FindNext());
    EXPECT_EQ(Frame.SelectedItemId(), 11) << "round again";
    Frame.SearchEdit()->setText(QStringLiteral("Warszawa"));
    EXPECT_FALSE(Frame.FindNext());
    EXPECT_EQ(Frame.SelectedItemId(), 11) << "nothing found: the focus stays";

    Frame.SearchEdit()->clear();
    Frame.SearchButton()->click();
    // Three top-level rows, Borki's two villages and Anielin's three.
    EXPECT_EQ(Frame.CountPanel()->text(), QStringLiteral("Rekordów: 8")) << "a blank search shows every row";
}

TEST_F(TreeList, KeysCopyTheCellAndMoveBetweenColumns)
{
    LoadFrame(Frame);
    // Row 2 is Anielin with 2400 in the second column, so the copied text shows which cell was
    // current.
    Frame.FocusRow(Frame.Model().index(2, 0));
    PressKey(Qt::Key_Right, Qt::NoModifier);
    EXPECT_EQ(Frame.Tree()->currentIndex().column(), 1);
    PressKey(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("2400"));
    PressKey(Qt::Key_Left, Qt::NoModifier);
    PressKey(Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Anielin"));
    PressKey(Qt::Key_Left, Qt::NoModifier);
    EXPECT_EQ(Frame.Tree()->currentIndex().column(), 0) << "no column before the first";
    // Shift+Return switches between selecting cells and selecting whole rows; the second press
    // restores the rows.
    PressKey(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(Frame.Tree()->selectionBehavior(), QAbstractItemView::SelectItems);
    PressKey(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(Frame.Tree()->selectionBehavior(), QAbstractItemView::SelectRows);
}

TEST_F(TreeList, WithNoColumnFurtherTheArrowsExpandAndCollapseAsInEveryTree)
{
    LoadFrame(Frame);
    const QModelIndex borki = Frame.Model().index(0, 0);
    // Turns the last position on screen into a model column, so the test holds whatever order the
    // header shows the columns in.
    const int last = Frame.Tree()->header()->logicalIndex(Frame.Model().columnCount() - 1);
    Frame.FocusRow(borki);
    // Right can go no further from here, so the key must act on the node instead of on the column.
    Frame.Tree()->setCurrentIndex(borki.siblingAtColumn(last));
    PressKey(Qt::Key_Right, Qt::NoModifier);
    EXPECT_TRUE(Frame.Tree()->isExpanded(borki)) << "Right in the last column expands the node";
    EXPECT_EQ(Frame.Tree()->currentIndex().column(), last);
    // Each Left only moves one column until the first is reached; the loop relies on that to end.
    // The press after it has no column left and collapses the node.
    while (Frame.Tree()->currentIndex().column() != 0)
        PressKey(Qt::Key_Left, Qt::NoModifier);
    PressKey(Qt::Key_Left, Qt::NoModifier);
    EXPECT_FALSE(Frame.Tree()->isExpanded(borki)) << "Left in the first column collapses it";
}

TEST_F(TreeList, TheSelectedItemFollowsTheFocusedRow)
{
    QList<int> seen;
    // A null item is noted as -1, so losing the selection shows in the list as well.
    Frame.OnAfterFocusChanged = [&seen](TDatabaseItem *aItem) { seen.append(aItem ? aItem->Id() : -1); };
    LoadFrame(Frame);
    Frame.Tree()->expandAll();
    Frame.FirstItem();
    Frame.NextItem(); // into Borki's villages
    Frame.NextItem();
    Frame.NextItem();
    // The last row is the last one visible: village 33 of the expanded Anielin, not Anielin
    // itself.
    Frame.LastItem();
    Frame.PriorItem();
    // Each change is reported once: Borki 1, its villages 11 and 12, then on to Zalesie 2, the
    // last row 33 and the one before it, 32.
    EXPECT_EQ(seen, (QList<int>{1, 11, 12, 2, 33, 32}));
    Frame.Finalize(false, false);
    EXPECT_FALSE(Frame.GetActive());
    EXPECT_EQ(Frame.Model().rowCount(), 0);
    EXPECT_EQ(seen.last(), -1) << "no row, no selected item";
    EXPECT_TRUE(Frame.Cols().isEmpty());
}

TEST_F(TreeList, TheLayoutIsKeptForTheActionAcrossFrames)
{
    QAction action;
    action.setObjectName(QStringLiteral("actPlaces"));
    Frame.SetAction(&action);
    LoadFrame(Frame);
    Frame.Tree()->header()->resizeSection(0, 180);
    // As with clicks on the header, the first call sorts ascending and the second turns it round.
    Frame.HeaderClick(0);
    Frame.HeaderClick(0); // descending
    // The first frame must be finalized before the second reads its layout, or there would be
    // nothing of it to find.
    Frame.Finalize(true, false);

    TframeTreeViewWithSearch again;
    // The same action is set on both frames; it is what links the second to the layout of the
    // first.
    again.SetAction(&action);
    LoadFrame(again);
    again.ReadLayout();
    EXPECT_EQ(again.Tree()->header()->sectionSize(0), 180);
    QStringList names;
    for (int row = 0; row < again.Model().rowCount(); ++row)
        names.append(again.Model().index(row, 0).data().toString());
    // Descending by name starts with Zalesie; an unsorted list would start with Borki and an
    // ascending one with Anielin, so the kept direction really reached the rows.
    EXPECT_EQ(names.first(), QStringLiteral("Zalesie")) << names.join(QLatin1Char(' ')).toStdString();
}
