// The pager: page buttons, the page number, the page size and the fetches it asks its driver for.
#include "core/users/UserSettings.h"
#include "tests/ui/paging/PagingFixture.h"

#include <QFrame>
#include <QRegularExpression>
#include <QTest>

namespace {

using PagerFrame = TPagingFixture;

// The box's entries while no other size has been added: the entry for all rows comes first, then
// the sizes in rising order.
const QStringList StandardSizes{"wszystkie", "5", "10", "20", "50", "100", "1000", "3000"};

TEST_F(PagerFrame, ControlsAsCreated)
{
    TframePagination &pager = MakePager();
    // The page number starts at 1 even when no rows have been counted, so an empty pager shows
    // page 1 of 0.
    EXPECT_EQ(pager.Page(), 1);
    EXPECT_EQ(pager.RecordCount(), 0);
    EXPECT_EQ(pager.Pagination(), 20);
    EXPECT_EQ(SizeItems(), StandardSizes);
    EXPECT_EQ(SizeBox()->currentText(), "20");
    EXPECT_EQ(Find<QLabel>("lblPagination")->text(), "Elementów na stronie");
    const struct
    {
        const char *Name;
        int Tag;
        const char *Hint;
    } buttons[] = {{"btnFirst", 1, "Pierwsza strona"},
                   {"btnPrior", 2, "Poprzednia strona"},
                   {"btnNext", 3, "Następna strona"},
                   {"btnLast", 4, "Ostatnia strona"}};
    for (const auto &b : buttons) {
        ASSERT_TRUE(Button(b.Name)) << b.Name;
        EXPECT_EQ(Button(b.Name)->property("Tag").toInt(), b.Tag) << b.Name;
        EXPECT_EQ(Button(b.Name)->toolTip(), QString::fromUtf8(b.Hint));
    }
    // The page edit takes digits only.
    pager.SetRecordCount(41);
    // The count set just before matters: without records the edit is disabled, and a disabled
    // widget ignores typed keys. Of "a-2b" the letters and the minus sign are dropped, leaving
    // "2".
    PageEdit()->clear();
    QTest::keyClicks(PageEdit(), "a-2b");
    EXPECT_EQ(PageEdit()->text(), "2");
}

TEST_F(PagerFrame, NoRecordsDisableEveryControl)
{
    TframePagination &pager = MakePager();
    // One digit for each control, in the order first, prior, edit, next, last.
    EXPECT_EQ(Enabled(), "00000");
    EXPECT_EQ(PagesLabel(), "/ 0");
    Driver.Rows = 0;
    pager.RunRequery();
    EXPECT_EQ(pager.PageCount(), 0);
    EXPECT_EQ(pager.Page(), 1);
    EXPECT_EQ(Enabled(), "00000");
    EXPECT_EQ(PagesLabel(), "/ 0");
    EXPECT_EQ(PageEdit()->text(), "1");
    // The count fell from 41 to none: back to page 1 without pages.
    Driver.Rows = 41;
    pager.RunRequery();
    pager.SetPage(3);
    Driver.Rows = 0;
    pager.RunRequery();
    EXPECT_EQ(pager.Page(), 1);
    EXPECT_EQ(Enabled(), "00000");
    // The page goes back to 1 before the rows are asked for; a request still made for page 3 would
    // read 41 to 60.
    EXPECT_EQ(LastRequest(), "@rowfrom=1|@rowto=20|@sortby=|@filter=|@search=");
}

TEST_F(PagerFrame, ButtonsWalkThePagesOf41RowsAt20)
{
    TframePagination &pager = MakePager();
    Driver.Rows = 41;
    pager.RunRequery();
    // A started page counts as a whole one: 41 rows at 20 are pages of 20, 20 and 1.
    EXPECT_EQ(pager.PageCount(), 3);
    EXPECT_EQ(PagesLabel(), "/ 3");
    const struct
    {
        const char *Button;
        int Page;
        const char *Enabled;
        // The range follows from page and size alone, from (page - 1) * size + 1 to page * size.
        // Page 3 therefore asks for 41 to 60 although the rows end at 41.
        const char *Request;
    } steps[] = {
        {"btnLast", 3, "11100", "@rowfrom=41|@rowto=60|@sortby=|@filter=|@search="},
        {"btnPrior", 2, "11111", "@rowfrom=21|@rowto=40|@sortby=|@filter=|@search="},
        {"btnNext", 3, "11100", "@rowfrom=41|@rowto=60|@sortby=|@filter=|@search="},
        {"btnFirst", 1, "00111", "@rowfrom=1|@rowto=20|@sortby=|@filter=|@search="},
        {"btnNext", 2, "11111", "@rowfrom=21|@rowto=40|@sortby=|@filter=|@search="},
    };
    // The steps share one pager, so each starts on the page the former step left. Every click must
    // add exactly one request, and the buttons that lead nowhere go off: the first two on page 1,
    // the last two on page 3.
    for (const auto &step : steps) {
        const int before = static_cast<int>(Driver.Requests.size());
        Button(step.Button)->click();
        EXPECT_EQ(pager.Page(), step.Page) << step.Button;
        EXPECT_EQ(PageEdit()->text(), QString::number(step.Page));
        EXPECT_EQ(Enabled(), step.Enabled) << step.Button;
        EXPECT_EQ(Driver.Requests.size(), before + 1) << step.Button;
        EXPECT_EQ(LastRequest(), step.Request) << step.Button;
    }
}

TEST_F(PagerFrame, TypedPageIsClampedAndFetchedOnlyWhenItChanges)
{
    TframePagination &pager = MakePager();
    Driver.Rows = 41;
    pager.RunRequery();
    const struct
    {
        const char *Typed;
        int Page;
        // The cases run in sequence on one pager that starts on page 1. "99" is cut to 3 and
        // fetched, "3" is then no change, "0" is raised to 1 and fetched because the page was 2,
        // and an empty text leaves page 1 and puts its number back.
        bool Fetched;
    } cases[] = {{"99", 3, true}, {"3", 3, false}, {"2", 2, true}, {"0", 1, true}, {"", 1, false}};
    for (const auto &c : cases) {
        const int before = static_cast<int>(Driver.Requests.size());
        // Typed keys are added to the text already there: without clearing, "99" after "1" would
        // be read as 199. Return then commits the number.
        PageEdit()->clear();
        QTest::keyClicks(PageEdit(), c.Typed);
        QTest::keyClick(PageEdit(), Qt::Key_Return);
        EXPECT_EQ(pager.Page(), c.Page) << c.Typed;
        EXPECT_EQ(PageEdit()->text(), QString::number(c.Page)) << c.Typed;
        EXPECT_EQ(Driver.Requests.size(), before + (c.Fetched ? 1 : 0)) << c.Typed;
    }
    // Request 0 came from RunRequery, so request 1 belongs to the typed "99": it already carries
    // the range of the clamped page 3.
    EXPECT_EQ(Driver.Requests.at(1), "@rowfrom=41|@rowto=60|@sortby=|@filter=|@search=");
}

TEST_F(PagerFrame, SizeSetFromCodeGoesIntoTheListInOrder)
{
    const struct
    {
        int Size;
        QStringList Items;
        const char *Selected;
    } cases[] = {
        {30, {"wszystkie", "5", "10", "20", "30", "50", "100", "1000", "3000"}, "30"},
        {3, {"wszystkie", "3", "5", "10", "20", "50", "100", "1000", "3000"}, "3"},
        {100, StandardSizes, "100"},
        // Beyond the largest: nothing is inserted and the box keeps its choice.
        {5000, StandardSizes, "20"},
    };
    for (const auto &c : cases) {
        // Each case needs a new pager, since a size inserted into the box would still be there for
        // the next one. MakePager destroys the pager it made before, so a reference from an
        // earlier call must not be used after it.
        TframePagination &pager = MakePager();
        Driver.Rows = 41;
        pager.RunRequery();
        pager.SetPagination(c.Size);
        EXPECT_EQ(pager.Pagination(), c.Size);
        EXPECT_EQ(SizeItems(), c.Items) << c.Size;
        EXPECT_EQ(SizeBox()->currentText(), c.Selected) << c.Size;
    }
    // 30 rows a page: 41 rows make 2 pages, page 3 comes back to 2.
    TframePagination &pager = MakePager();
    Driver.Rows = 41;
    pager.RunRequery();
    pager.SetPage(3);
    pager.SetPagination(30);
    EXPECT_EQ(pager.PageCount(), 2);
    EXPECT_EQ(pager.Page(), 2);
    // A size below 1 would leave no pages to count: it means all rows, as a stored 0 does.
    pager.SetPagination(0);
    EXPECT_EQ(pager.Pagination(), PaginationAllRows);
    EXPECT_EQ(pager.PageCount(), 1);
}

TEST_F(PagerFrame, AllRowsAsksForTheWholeListOnOnePage)
{
    TframePagination &pager = MakePager();
    Driver.Rows = 41;
    pager.RunRequery();
    pager.SetPage(2);
    // Choosing an entry in the box is enough to fetch; no requery is called here. Page 2 no longer
    // exists on the single page, so the pager returns to 1, and the range -1 to -1 stands for no
    // limits.
    SizeBox()->setCurrentIndex(SizeBox()->findText("wszystkie"));
    EXPECT_EQ(pager.Pagination(), PaginationAllRows);
    EXPECT_EQ(pager.PageCount(), 1);
    EXPECT_EQ(pager.Page(), 1);
    EXPECT_EQ(PagesLabel(), "/ 1");
    EXPECT_EQ(Enabled(), "00100");
    EXPECT_EQ(LastRequest(), "@rowfrom=-1|@rowto=-1|@sortby=|@filter=|@search=");

    // With all rows shown the box is read again and the list fetched.
    const int before = static_cast<int>(Driver.Requests.size());
    pager.RefreshPaginationWhenAll();
    EXPECT_EQ(Driver.Requests.size(), before + 1);
    SizeBox()->setCurrentIndex(SizeBox()->findText("10"));
    EXPECT_EQ(pager.Pagination(), 10);
    EXPECT_EQ(LastRequest(), "@rowfrom=1|@rowto=10|@sortby=|@filter=|@search=");
    pager.RefreshPaginationWhenAll();
    // Two requests since the mark: the first refresh and the choice of 10. The second refresh adds
    // none, because the pager no longer shows all rows.
    EXPECT_EQ(Driver.Requests.size(), before + 2);
}

TEST_F(PagerFrame, SortStartsAgainOnPageOneWithTheDefaultSize)
{
    // Stored before the pager is made, which then starts with 50 instead of 20.
    WritePaginationCount(50);
    TframePagination &pager = MakePager();
    EXPECT_EQ(pager.Pagination(), 50);
    EXPECT_EQ(SizeBox()->currentText(), "50");
    Driver.Rows = 241;
    pager.RunRequery();
    SizeBox()->setCurrentIndex(SizeBox()->findText("10"));
    // Page 7 exists at 10 rows a page, where 241 rows make 25 pages, but not at 50, where they
    // make 5. Sorting has to reset both the size and the page.
    pager.SetPage(7);
    Driver.Desc = true;
    const int counts = Driver.Counts;
    pager.SetSort(QStringLiteral("NAME"));
    // The pager keeps the bare column name; the direction is added by the driver when it builds
    // the request, hence "NAME DESC" below.
    EXPECT_EQ(pager.Sort(), "NAME");
    EXPECT_EQ(pager.Page(), 1);
    EXPECT_EQ(pager.Pagination(), 50);
    EXPECT_EQ(SizeBox()->currentText(), "50");
    // The count is asked again before the page.
    EXPECT_EQ(Driver.Counts, counts + 1);
    EXPECT_EQ(pager.RecordCount(), 241);
    EXPECT_EQ(LastRequest(), "@rowfrom=1|@rowto=50|@sortby=NAME DESC|@filter=|@search=");
}

TEST_F(PagerFrame, StoredDefaults)
{
    const struct
    {
        int Stored;
        int Pagination;
        // Zero and negative sizes both mean all rows, while 30, which is not a standard size, is
        // added to the box and selected.
        const char *Selected;
    } cases[] = {{0, PaginationAllRows, "wszystkie"}, {30, 30, "30"}, {-5, PaginationAllRows, "wszystkie"}};
    for (const auto &c : cases) {
        WritePaginationCount(c.Stored);
        TframePagination &pager = MakePager();
        EXPECT_EQ(pager.DefaultPagination(), c.Pagination) << c.Stored;
        EXPECT_EQ(pager.Pagination(), c.Pagination) << c.Stored;
        EXPECT_EQ(SizeBox()->currentText(), c.Selected) << c.Stored;
        Driver.Rows = 41;
        pager.SetDefaultPagination();
        pager.DoDataSetRequery();
        if (c.Pagination == PaginationAllRows) {
            EXPECT_EQ(LastRequest(), "@rowfrom=-1|@rowto=-1|@sortby=|@filter=|@search=");
        }
    }
    // The pager asked the parameter store for set 228 once per pager; the server has none, which
    // is no error.
    EXPECT_TRUE(Server.Messages.Errors.isEmpty());
}

TEST_F(PagerFrame, ContentStaysInTheMiddle)
{
    MakePager();
    const auto *panel = Find<QFrame>("pnlPagination");
    for (const QSize size : {QSize(900, 60), QSize(1301, 97)}) {
        Pager->resize(size);
        QCoreApplication::processEvents();
        const QRect area = panel->geometry();
        // QRect::right() is left + width - 1, hence the extra 1 in the right margin. An odd
        // remainder cannot be halved: a panel 600 wide in 1301 leaves 350 and 351, so a difference
        // of one pixel is allowed.
        EXPECT_LE(std::abs(area.left() - (size.width() - area.right() - 1)), 1) << size.width();
        EXPECT_LE(std::abs(area.top() - (size.height() - area.bottom() - 1)), 1) << size.height();
    }
}

TEST_F(PagerFrame, CallbackErrorsReachTheCallerWithTheCursorRestored)
{
    TframePagination &pager = MakePager();
    Driver.Rows = 41;
    Driver.Fail = true;
    Server.Messages.BusyCalls.clear();
    EXPECT_THROW(pager.RunRequery(), Exception);
    // The busy state is switched on and off again although the fetch threw in between.
    EXPECT_EQ(Server.Messages.BusyCalls, (QList<bool>{true, false}));
    // The count came through before the page failed.
    EXPECT_EQ(pager.PageCount(), 3);
    // A button's click shows the error instead of letting it leave the event handler (the
    // application object ends it there).
    QTest::mouseClick(Button("btnNext"), Qt::LeftButton);
    EXPECT_EQ(Server.Messages.Errors, QStringList{"Błąd odczytu strony"});
    // The page moves before its rows are fetched and stays moved when the fetch fails.
    EXPECT_EQ(pager.Page(), 2);
}

TEST_F(PagerFrame, WithoutCallbacksNothingIsFetched)
{
    // A pager with nothing bound fetches nothing and keeps its state.
    TframePagination pager;
    pager.RunRequery();
    EXPECT_EQ(pager.PageCount(), 0);
    // The count is given by hand so that page 3 exists and ResetPaging has both a count and a page
    // to take back.
    pager.SetRecordCount(41);
    pager.SetPage(3);
    pager.ResetPaging();
    EXPECT_EQ(pager.RecordCount(), 0);
    EXPECT_EQ(pager.Page(), 1);
}

} // namespace
