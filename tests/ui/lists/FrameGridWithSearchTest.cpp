// The grid list against the server's products: configuration by option strings, the record-count
// line, sorting by the titles, selection keys and clicks, column fitting, red rows and the column
// layout kept in the user's settings file.
#include "ui/lists/FrameGridWithSearch.h"

#include "core/util/NoImplementation.h"
#include "core/util/VQUtils.h"
#include "platform/strings/StringList.h"
#include "tests/ui/lists/GridListFixture.h"
#include "ui/lists/DBGridEx.h"
#include "ui/models/DataSetModel.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The frames get pointers to Products, Fields and Action. They are locals of the test bodies, so
// they are destroyed before these members.
class GridList : public ::testing::Test, public TGridListFixture
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so the tests can
        // use Products without checking it for null.
        Products = OpenProducts();
        ASSERT_NE(Products, nullptr);
        ASSERT_EQ(Products->RecordCount(), ProductCount);
        Fields.Add(QStringLiteral("NAME=Nazwa,120"));
        // The width 0 is deliberate input: the column has to stay in the grid with no width, which
        // is not the same as being hidden.
        Fields.Add(QStringLiteral("PRICE=Cena,0;DisplayFormat:%2.2"));
        Fields.Add(QStringLiteral("CODE=Kod,80"));
        Action.setObjectName(QStringLiteral("actProducts"));
    }

    // Every frame made here carries the same object name and action, as the two frames of a layout
    // test stand for one list that is closed and opened again.
    std::unique_ptr<TframeGridWithSearch> NewFrame(bool aMultiSelect)
    {
        auto frame = std::make_unique<TframeGridWithSearch>();
        frame->setObjectName(QStringLiteral("frameProducts"));
        frame->SetAction(&Action);
        frame->resize(800, 600);
        frame->Initialize({ObjectToParam(QStringLiteral("DataSet"), Products),
                           ObjectToParam(QStringLiteral("DisplayFields"), &Fields),
                           BoolToParam(QStringLiteral("MultiSelect"), aMultiSelect)});
        frame->show();
        return frame;
    }

    // Gives a point in the header's viewport, found by logical column, so it stays right after a
    // column was moved. With widths of 120, 0 and 80 the centre of column 2 is at 120 + 0 + 40 =
    // 160.
    static QPoint TitleCentre(const TframeGridWithSearch &aFrame, int aColumn)
    {
        const QHeaderView *header = aFrame.Grid()->horizontalHeader();
        return QPoint(header->sectionViewportPosition(aColumn) + header->sectionSize(aColumn) / 2,
                      header->height() / 2);
    }
    static void ClickTitle(const TframeGridWithSearch &aFrame, int aColumn)
    {
        QTest::mouseClick(aFrame.Grid()->horizontalHeader()->viewport(), Qt::LeftButton, {},
                          TitleCentre(aFrame, aColumn));
    }
    // The row has to be in view: the rectangle of a row that is scrolled away lies outside the
    // viewport, and the click would miss it.
    static void ClickRow(const TframeGridWithSearch &aFrame, int aRow, Qt::KeyboardModifiers aModifiers = {})
    {
        const TDBGridEx *grid = aFrame.Grid();
        const QRect cell = grid->visualRect(grid->model()->index(aRow, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, aModifiers, cell.center());
    }
    QStringList Names(const TframeGridWithSearch &aFrame) const
    {
        QStringList names;
        for (int row = 0; row < aFrame.Model().rowCount(); ++row)
            names << aFrame.Model().DisplayText(row, 0);
        return names;
    }

    TClientDataSet *Products = nullptr;
    TStringList Fields;
    QAction Action;
};

TEST_F(GridList, InitializeBuildsTheColumnsFromTheirLinesAndCountsTheRows)
{
    const auto frame = NewFrame(false);
    const TDataSetModel &model = frame->Model();
    // The tester follows the model's signals for the rest of the test and aborts the run at the
    // first inconsistency. It is declared after the frame, so it goes before the model it watches.
    QAbstractItemModelTester tester(&frame->Model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Nazwa");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Cena");
    const QHeaderView *header = frame->Grid()->horizontalHeader();
    EXPECT_EQ(header->sectionSize(0), 120);
    EXPECT_EQ(header->sectionSize(1), 0);
    EXPECT_FALSE(header->isSectionHidden(1));
    EXPECT_EQ(model.DisplayText(0, 1), "0.00");
    EXPECT_EQ(frame->DisplayFormat(), QStringList{"PRICE=%2.2"});
    EXPECT_EQ(frame->findChild<QLabel *>(QStringLiteral("lblRecordCount"))->text(), "Rekordów: 41");

    const auto multi = NewFrame(true);
    EXPECT_EQ(multi->findChild<QLabel *>(QStringLiteral("lblRecordCount"))->text(),
              "Rekordów: 41  Ctrl+A - zaznaczenie wszystkich rekordów");
}

TEST_F(GridList, ThreeTitleClicksSortUpDownUpWithTheirMarks)
{
    const auto frame = NewFrame(false);
    QAbstractItemModelTester tester(&frame->Model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    const TField &name = Products->FieldByName(QStringLiteral("NAME"));
    // The names are unique and their numbers padded to two digits, so sorting them as text gives
    // 00 to 40, and the reversed list is the one possible descending order.
    QStringList ascending = Names(*frame);
    std::sort(ascending.begin(), ascending.end());
    QStringList descending = ascending;
    std::reverse(descending.begin(), descending.end());

    // The tag of the sorted field carries the mark: 2 for ascending, 1 for descending and 0 for
    // none. The model hands out the same number under SortMarkRole, so the third click must bring
    // back both the first mark and the first order.
    const struct
    {
        int Tag;
        bool Desc;
        const QStringList &Order;
    } steps[] = {{2, false, ascending}, {1, true, descending}, {2, false, ascending}};
    for (const auto &step : steps) {
        ClickTitle(*frame, 0);
        EXPECT_EQ(name.Tag(), step.Tag);
        EXPECT_EQ(frame->Model().headerData(0, Qt::Horizontal, TDataSetModel::SortMarkRole).toInt(), step.Tag);
        EXPECT_EQ(frame->SortedColumn(), 0);
        EXPECT_EQ(frame->SortedDesc(), step.Desc);
        EXPECT_EQ(Names(*frame), step.Order);
    }
    // Another column takes the mark away from the first.
    ClickTitle(*frame, 2);
    EXPECT_EQ(name.Tag(), 0);
    EXPECT_EQ(Products->FieldByName(QStringLiteral("CODE")).Tag(), 2);
}

TEST_F(GridList, ATitleReleasedAfterAColumnDragDoesNotSort)
{
    const auto frame = NewFrame(false);
    QWidget *titles = frame->Grid()->horizontalHeader()->viewport();
    // The pointer goes from the third title to the first in ten steps, because the header follows
    // a drag through its move events. With centres at 160 and 60 each step is 10 pixels to the
    // left.
    const QPoint from = TitleCentre(*frame, 2);
    const QPoint to = TitleCentre(*frame, 0);
    QTest::mousePress(titles, Qt::LeftButton, {}, from);
    for (int step = 1; step <= 10; ++step)
        QTest::mouseMove(titles, from + (to - from) * step / 10);
    QTest::mouseRelease(titles, Qt::LeftButton, {}, to);
    // Makes sure that a drag took place; without one, the checks for a missing sort would say
    // nothing about it.
    EXPECT_NE(frame->Grid()->horizontalHeader()->visualIndex(2), 2) << "the column was not dragged";
    EXPECT_EQ(frame->SortedColumn(), -1);
    EXPECT_TRUE(Products->IndexName().isEmpty());

    // The drag must not leave the header deaf to clicks: the next plain click on the moved column
    // sorts as usual.
    ClickTitle(*frame, 2);
    EXPECT_EQ(frame->SortedColumn(), 2);
    EXPECT_EQ(Products->FieldByName(QStringLiteral("CODE")).Tag(), 2);
}

TEST_F(GridList, CtrlASpaceAndShiftClickSelectRowsThatOutliveASort)
{
    const auto frame = NewFrame(true);
    TDBGridEx *grid = frame->Grid();
    grid->setFocus();
    // The selection is given as ids, and before a sort the id is the row index plus one. So rows 2
    // to 6 below are the ids 3 to 7.
    QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(frame->SelectedCount(), ProductCount);
    EXPECT_EQ(frame->GetSelectedList().size(), ProductCount);

    ClickRow(*frame, 2);
    EXPECT_EQ(frame->SelectedCount(), 1);
    QTest::keyPress(grid, Qt::Key_Shift, Qt::ShiftModifier);
    ClickRow(*frame, 6, Qt::ShiftModifier);
    QTest::keyRelease(grid, Qt::Key_Shift);
    EXPECT_EQ(frame->GetSelectedList(), QList<int>({3, 4, 5, 6, 7}));

    // A Shift-click whose key press went elsewhere ranges from the current row; backwards too.
    ClickRow(*frame, 10);
    ClickRow(*frame, 8, Qt::ShiftModifier);
    EXPECT_EQ(frame->GetSelectedList(), QList<int>({9, 10, 11}));

    // The Shift-click left the current row at id 9, so three steps down lead to 12, just past the
    // selected 9 to 11. Space then adds the current row to the selection, and a second Space takes
    // it out again.
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(frame->SelectedCount(), 3) << "arrows move without selecting";
    EXPECT_EQ(frame->CurrentDatabaseItem_ID(), 12);
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_EQ(frame->GetSelectedList(), QList<int>({9, 10, 11, 12}));
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_EQ(frame->SelectedCount(), 3);

    ClickTitle(*frame, 0);
    // The list may come in the new row order after the sort, so the ids are sorted before they are
    // compared.
    QList<int> ids = frame->GetSelectedList();
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, QList<int>({9, 10, 11}));
}

TEST_F(GridList, TheSelectedOptionSelectsRowsAndTheSelectionListFallsBackToTheCurrentRow)
{
    TframeGridWithSearch frame;
    // The 0 among the ids matches no product and is left out, so two rows are selected. The frame
    // is not shown in this test; the options work without that.
    frame.Initialize({ObjectToParam(QStringLiteral("DataSet"), Products),
                      ObjectToParam(QStringLiteral("DisplayFields"), &Fields), QStringLiteral("MultiSelect=T"),
                      QStringLiteral("Selected=4,0,17")});
    EXPECT_EQ(frame.GetSelectedList(), QList<int>({4, 17}));
    // Initializing the same frame again without MultiSelect ends multiple selection. From then on
    // GetSelectedList answers with the id of the current record, here 12.
    frame.Initialize(
        {ObjectToParam(QStringLiteral("DataSet"), Products), ObjectToParam(QStringLiteral("DisplayFields"), &Fields)});
    EXPECT_FALSE(frame.IsMultiSelect());
    ASSERT_TRUE(frame.LocateById(12));
    EXPECT_EQ(frame.CurrentDatabaseItem_ID(), 12);
    // Asking for the prior id leaves the current record where it was, which the repeated check for
    // 12 confirms.
    EXPECT_EQ(frame.PriorDatabaseItem_ID(), 11);
    EXPECT_EQ(frame.CurrentDatabaseItem_ID(), 12);
    EXPECT_EQ(frame.Grid()->currentIndex().row(), 11) << "the grid follows the data set";
    EXPECT_EQ(frame.GetSelectedList(), QList<int>({12}));
    EXPECT_EQ(frame.GetAllList().size(), ProductCount);
    EXPECT_TRUE(frame.Eof());
    // An unknown field name is no error here: it reads as Null, or as false when a boolean is
    // asked for.
    EXPECT_EQ(frame.GetValue(QStringLiteral("NoSuchField")), Variant::Null());
    EXPECT_FALSE(frame.GetBoolean(QStringLiteral("NoSuchField")));
}

TEST_F(GridList, CtrlCCopiesTheCellAndShiftArrowsNarrowAndFitTheColumn)
{
    const auto frame = NewFrame(false);
    TDBGridEx *grid = frame->Grid();
    ClickRow(*frame, 3);
    // The click went to the first column, so the current cell is moved to the code column of the
    // same row. Row 3 holds id 4, hence the copied "0004".
    grid->setCurrentIndex(grid->model()->index(3, 2));
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "0004");

    QHeaderView *header = grid->horizontalHeader();
    QTest::keyClick(grid, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(header->sectionSize(2), 21);
    EXPECT_EQ(grid->currentIndex().column(), 2) << "the same column stays selected";
    QTest::keyClick(grid, Qt::Key_Right, Qt::ShiftModifier);
    // The fitted width must hold the title as well as the cells, each with 8 pixels to spare. It
    // also has to stay below the 80 of the column's line, or the fit could not be told from that
    // width coming back.
    const QFontMetrics title(header->font());
    const int fitted = header->sectionSize(2);
    EXPECT_GE(fitted, title.horizontalAdvance(QStringLiteral("Kod")) + 8);
    EXPECT_GE(fitted, QFontMetrics(grid->font()).horizontalAdvance(QStringLiteral("0041")) + 8);
    EXPECT_LT(fitted, 80);

    header->resizeSection(0, 300);
    // The double-click hits the middle of the title, at 150 of 300 pixels, and not the divider at
    // its edge; it fits the column all the same.
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, TitleCentre(*frame, 0));
    EXPECT_LT(header->sectionSize(0), 300);
    EXPECT_GE(header->sectionSize(0), QFontMetrics(grid->font()).horizontalAdvance(QStringLiteral("Produkt 40")) + 8);
}

TEST_F(GridList, ArrowsWalkTheRowsAndTabLeavesTheGrid)
{
    const auto frame = NewFrame(false);
    TDBGridEx *grid = frame->Grid();
    frame->activateWindow();
    // A widget can have the keyboard focus only in an active window, so the hasFocus checks need
    // this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    ClickRow(*frame, 3);
    grid->setFocus();
    ASSERT_TRUE(grid->hasFocus());
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(grid->currentIndex().row(), 4);
    const int column = grid->currentIndex().column();
    QTest::keyClick(grid, Qt::Key_Tab);
    EXPECT_FALSE(grid->hasFocus()) << "Tab moves on to the next control";
    EXPECT_EQ(grid->currentIndex().row(), 4);
    EXPECT_EQ(grid->currentIndex().column(), column) << "and never walks the cells";
}

TEST_F(GridList, ReadOnlyRowsAreRed)
{
    const auto frame = NewFrame(false);
    const TDataSetModel &model = frame->Model();
    for (int row = 0; row < model.rowCount(); ++row) {
        // The row index plus one is the id, so the ids 10, 20, 30 and 40 are the read-only ones.
        // Each product's colour field names ReadOnly as the field that decides.
        const bool readOnly = (row + 1) % 10 == 0;
        EXPECT_EQ(model.index(row, 0).data(Qt::ForegroundRole).value<QColor>() == QColor(Qt::red), readOnly) << row;
    }
}

TEST(GridListColours, TheColourFieldNamesWhatMakesARowRedOrGivesItsColour)
{
    TClientDataSet dataSet;
    dataSet.FieldDefs().Add(QStringLiteral("ID"), TFieldType::ftInteger);
    dataSet.FieldDefs().Add(QStringLiteral("DrawCellFontColorField"), TFieldType::ftString, 20);
    dataSet.FieldDefs().Add(QStringLiteral("ScrapDate"), TFieldType::ftDateTime);
    dataSet.CreateDataSet();
    // The text of the colour field is either the name of a deciding field or a colour number with
    // red in its lowest byte: 255 is pure red, and 16711680 = 255 * 65536 is pure blue. An empty
    // text gives no colour even when the scrap date is set, since nothing points to that field.
    const struct
    {
        const char *Decider;
        double Scrap; // 0: NULL
        QColor Expected;
    } cases[] = {
        {"ScrapDate", 45000.5, QColor(Qt::red)},
        // Not scrapped, and the text is no colour number: the window text colour.
        {"ScrapDate", 0, QColor(Qt::black)},
        {"255", 0, QColor(255, 0, 0)},
        {"16711680", 0, QColor(0, 0, 255)},
        {"", 45000, QColor()},
        // No ReadOnly field to make it red.
        {"ReadOnly", 0, QColor(Qt::black)},
    };
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        dataSet.Append();
        dataSet.Fields(0).SetAsInteger(i);
        dataSet.Fields(1).SetAsString(QString::fromLatin1(cases[i].Decider));
        // A record without a scrap value keeps the field untouched, so it stays NULL.
        if (cases[i].Scrap > 0)
            dataSet.Fields(2).SetAsDateTime(TDateTime(cases[i].Scrap));
        dataSet.Post();
    }
    TframeGridWithSearch frame;
    // The fallback is the grid's window text colour. Fixing it to black keeps the expected values
    // independent of the desktop's palette.
    QPalette palette = frame.Grid()->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    frame.Grid()->setPalette(palette);
    frame.Initialize({ObjectToParam(QStringLiteral("DataSet"), &dataSet)});
    // No DisplayFields are passed, so the model is told to make its default columns; the colours
    // are read from the first one.
    frame.Model().SetDefaultColumns();
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        const QVariant colour = frame.Model().index(i, 0).data(Qt::ForegroundRole);
        EXPECT_EQ(colour.isValid() ? colour.value<QColor>() : QColor(), cases[i].Expected) << cases[i].Decider;
    }
}

// The frame does not own the data set and has to notice when it is destroyed. Afterwards it counts
// as empty, its model has no rows, and Finalize still has to run through.
TEST(GridListLifetime, ADataSetFreedBeforeItsFrameIsForgotten)
{
    auto dataSet = std::make_unique<TClientDataSet>();
    dataSet->FieldDefs().Add(QStringLiteral("ID"), TFieldType::ftInteger);
    dataSet->CreateDataSet();
    TframeGridWithSearch frame;
    frame.Initialize({ObjectToParam(QStringLiteral("DataSet"), dataSet.get())});
    dataSet.reset();
    EXPECT_EQ(frame.DataSet(), nullptr);
    EXPECT_TRUE(frame.IsEmpty());
    EXPECT_EQ(frame.Model().rowCount(), 0);
    frame.Finalize(true, true);
}

TEST_F(GridList, AHiddenColumnStaysHiddenWhenTheFrameComesBack)
{
    {
        // The first frame lives in its own block, so it is gone before the second is made. The
        // second starts with a visible code column and a name width of 120; a hidden column and
        // 150 can therefore come only from the saved layout.
        const auto frame = NewFrame(false);
        frame->LoadGrid();
        EXPECT_FALSE(frame->Grid()->horizontalHeader()->isSectionHidden(2));
        frame->Grid()->horizontalHeader()->setSectionHidden(2, true);
        frame->Grid()->horizontalHeader()->resizeSection(0, 150);
        frame->Finalize(true, false);
    }
    const auto frame = NewFrame(false);
    frame->LoadGrid();
    const QHeaderView *header = frame->Grid()->horizontalHeader();
    EXPECT_TRUE(header->isSectionHidden(2));
    EXPECT_FALSE(header->isSectionHidden(0));
    EXPECT_EQ(header->sectionSize(0), 150);
    // A saved layout leaves the widths as they are.
    frame->AutosizeGridColumns();
    EXPECT_EQ(header->sectionSize(0), 150);
}

// Fitted before the grid is laid out (a list read as its page comes up, the grid still at the few
// rows it showed before), the columns fit the rows once they are drawn: the widest shown text, not
// the first rows' alone.
TEST_F(GridList, ColumnsFittedBeforeTheGridIsLaidOutFitTheRowsItShows)
{
    const QString longName = QString::fromUtf8("Produkt o wyjątkowo długiej nazwie handlowej");
    // The long name goes to id 20, grid row 19, which is out of sight at a height of 150 but in
    // view at 600. The products are opened again because the rows already read still have the old
    // name.
    Harness.Server().database().query(QStringLiteral("UPDATE products SET name = ?1 WHERE id = 20"), {longName});
    Products = OpenProducts();
    ASSERT_NE(Products, nullptr);
    // Names of its own keep this list apart from the layouts of the other tests. With a saved
    // layout AutosizeGridColumns would leave the widths alone.
    Action.setObjectName(QStringLiteral("actProductsFitted"));
    TframeGridWithSearch frame;
    frame.setObjectName(QStringLiteral("frameProductsFitted"));
    frame.SetAction(&Action);
    frame.resize(800, 150);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    frame.Initialize(
        {ObjectToParam(QStringLiteral("DataSet"), Products), ObjectToParam(QStringLiteral("DisplayFields"), &Fields)});
    ASSERT_TRUE(WaitUntil([&frame]() { return frame.Grid()->model()->rowCount() > 0; }));
    QCoreApplication::processEvents();
    // The rows are read and fitted while the grid shows a few; its page is then laid out.
    frame.AutosizeGridColumns();
    const QFontMetrics cells(frame.Grid()->font());
    const int wide = cells.horizontalAdvance(longName) + 8;
    // Checks the starting point: if the column were already wide enough here, growing after the
    // resize would prove nothing.
    ASSERT_LT(frame.Grid()->horizontalHeader()->sectionSize(0), wide) << "the twentieth row is not shown yet";
    frame.resize(800, 600);
    EXPECT_TRUE(WaitUntil([&]() { return frame.Grid()->horizontalHeader()->sectionSize(0) >= wide; }))
        << frame.Grid()->horizontalHeader()->sectionSize(0);
    frame.Finalize(true, true);
}

TEST_F(GridList, TheSavedSortComesBackWithTheLayout)
{
    {
        const auto frame = NewFrame(false);
        ClickTitle(*frame, 0);
        ClickTitle(*frame, 0);
        frame->Finalize(true, false);
    }
    // The data set outlives the first frame and still has its sort index. Clearing it means that
    // the descending rows in the second frame must come from the saved layout.
    Products->SetIndexName(QString());
    const auto frame = NewFrame(false);
    frame->LoadGrid();
    EXPECT_EQ(frame->SortedColumn(), 0);
    EXPECT_TRUE(frame->SortedDesc());
    EXPECT_EQ(Products->FieldByName(QStringLiteral("NAME")).Tag(), 1);
    QStringList names = Names(*frame);
    // Run backwards, the names must be ascending, which means that the rows themselves are in
    // descending order and not just marked so.
    EXPECT_TRUE(std::is_sorted(names.rbegin(), names.rend()));
}

TEST_F(GridList, ABadFilterShowsTheErrorAndLeavesTheListUnfiltered)
{
    const auto frame = NewFrame(false);
    frame->SetSuperFilter(QStringLiteral("PRICE > 'abc' and ("));
    // The unparsable expression gives exactly one message and no filter, so all 41 rows stay. The
    // frame takes a correct filter right after that, and the count line then shows the filtered
    // number.
    EXPECT_EQ(Messages.Errors.size(), 1);
    EXPECT_FALSE(Products->Filtered());
    EXPECT_EQ(frame->Model().rowCount(), ProductCount);
    frame->SetSuperFilter(QStringLiteral("ID <= 5"));
    EXPECT_EQ(frame->Model().rowCount(), 5);
    EXPECT_EQ(frame->findChild<QLabel *>(QStringLiteral("lblRecordCount"))->text(), "Rekordów: 5");
}

TEST_F(GridList, APagedListLeavesTheSortToItsDriver)
{
    const auto frame = NewFrame(false);
    // A paged list holds only part of the rows, so sorting them locally would give a wrong order.
    // Without CustomSort a sort request does nothing; with it, the clicked column is passed on and
    // the local index stays empty.
    frame->PaginationInUse = true;
    frame->Sort(0);
    EXPECT_EQ(frame->SortedColumn(), -1);
    EXPECT_TRUE(Products->IndexName().isEmpty());
    int sortedBy = -1;
    frame->CustomSort = [&](int aColumn) { sortedBy = aColumn; };
    ClickTitle(*frame, 2);
    EXPECT_EQ(sortedBy, 2);
    EXPECT_TRUE(Products->IndexName().isEmpty());
}

TEST_F(GridList, ADoubleClickOnARowOfAPickListClosesItWithOk)
{
    // Declared from the outermost widget inwards, so the children are destroyed first and detach
    // themselves; a parent that went first would delete an object on the stack.
    QDialog form;
    QWidget holder(&form);
    TframeGridWithSearch frame(&holder);
    frame.resize(600, 400);
    frame.Initialize(
        {ObjectToParam(QStringLiteral("DataSet"), Products), ObjectToParam(QStringLiteral("DisplayFields"), &Fields)});
    form.show();
    const QRect cell = frame.Grid()->visualRect(frame.Model().index(1, 0));
    // The dialog is shown and not executed, so its result is read directly: the double-click has
    // accepted it although a holder widget lies between the dialog and the frame.
    QTest::mouseDClick(frame.Grid()->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST_F(GridList, ADoubleClickOnARowReachesTheLivingReceiversWithTheGridOffMeanwhile)
{
    QWidget page;
    QWidget holder(&page);
    TframeGridWithSearch frame(&holder);
    frame.resize(600, 400);
    frame.Initialize(
        {ObjectToParam(QStringLiteral("DataSet"), Products), ObjectToParam(QStringLiteral("DisplayFields"), &Fields)});
    page.show();
    QList<bool> gridEnabled;
    auto receiver = std::make_unique<QObject>();
    // The slot notes the state of the grid while the signal is being delivered, which is off. The
    // sender it gets is the page around the holder, not the frame.
    QObject::connect(&frame, &TframeGridWithSearch::DBGChoiceDblClick, receiver.get(), [&](QObject *aSender) {
        EXPECT_EQ(aSender, &page);
        gridEnabled << frame.Grid()->isEnabled();
    });
    const QRect cell = frame.Grid()->visualRect(frame.Model().index(1, 0));
    QTest::mouseDClick(frame.Grid()->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(gridEnabled, QList<bool>{false});
    EXPECT_TRUE(frame.Grid()->isEnabled());

    // A receiver that is gone hears nothing more.
    receiver.reset();
    // With nobody connected the list of states does not grow, and the grid must still end up
    // enabled.
    QTest::mouseDClick(frame.Grid()->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(gridEnabled, QList<bool>{false});
    EXPECT_TRUE(frame.Grid()->isEnabled());
}

// Overrides just these two methods, so the other operations run as the base class defines them.
class TUnfinishedList : public TframeGlossaryBasic
{
public:
    void Refresh() override {}
    void Initialize(const TVariantArray &) override {}
};

TEST(GlossaryBasic, AnOperationAListLacksRaisesTheNoImplementationError)
{
    TUnfinishedList list;
    try {
        list.LocateById(1);
        FAIL() << "no exception";
    } catch (const Exception &error) {
        // The message names the class that holds the default method, not the derived class of the
        // object.
        EXPECT_EQ(error.Message(), "No implementation for method LocateById in Object of class TframeGlossaryBasic");
    }
    EXPECT_EQ(list.SelectedCount(), 0);
    EXPECT_TRUE(list.DataSetNameEquals(QString()));
    EXPECT_EQ(TframeGlossaryBasic::GetRequeryFilterExpression(
                  {TframeGlossaryBasic::RequeryFilterExpression(QStringLiteral("ID=5"))}),
              "ID=5");
}

} // namespace
