// Searching in the grid list against the server's products: the search box, stepping through the
// hits, the column search of report lists (local and paged) and the alphabet bar left hidden.
#include "ui/lists/FrameGridWithSearch.h"

#include "companies/model/Companies.h"
#include "core/objects/FilterList.h"
#include "core/util/VQUtils.h"
#include "platform/strings/StringList.h"
#include "tests/ui/lists/GridListFixture.h"
#include "ui/lists/BasePagination.h"
#include "ui/lists/DBGridEx.h"
#include "ui/models/DataSetModel.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Takes the place of a paged list's driver. It loads nothing and notes each call with the text or
// filter the grid holds at that moment, so a test can check the order of the calls and what the
// grid had set before making them.
class TSearchRecordingPagination : public TBasePagination
{
public:
    void CustomSearch(QObject *) override { Calls << QStringLiteral("search:") + GridWithSearch()->GetSearchText(); }
    void CustomFilter(QObject *, QTreeWidgetItem *) override
    {
        Calls << QStringLiteral("filter:") + GridWithSearch()->FilterAsString();
    }
    QStringList Calls;
};

class GridListSearch : public ::testing::Test, public TGridListFixture
{
protected:
    void SetUp() override
    {
        Products = OpenProducts();
        ASSERT_NE(Products, nullptr);
        Fields.Add(QStringLiteral("NAME=Nazwa,120"));
        Fields.Add(QStringLiteral("PRICE=Cena,80;DisplayFormat:%2.2"));
        Fields.Add(QStringLiteral("CODE=Kod,80"));
    }

    // In the tests below, Enter in a frame with aReportData filters by the chosen column; without
    // it, Enter moves the current record to the next hit.
    std::unique_ptr<TframeGridWithSearch> NewFrame(bool aReportData = false)
    {
        auto frame = std::make_unique<TframeGridWithSearch>();
        frame->resize(900, 600);
        frame->Initialize({ObjectToParam(QStringLiteral("DataSet"), Products),
                           ObjectToParam(QStringLiteral("DisplayFields"), &Fields),
                           BoolToParam(QStringLiteral("ReportData"), aReportData)});
        frame->show();
        return frame;
    }
    static QLineEdit &SearchBox(const TframeGridWithSearch &aFrame)
    {
        return *aFrame.findChild<QLineEdit *>(QStringLiteral("edtSearch"));
    }
    static void Search(const TframeGridWithSearch &aFrame, const QString &aText)
    {
        QLineEdit &box = SearchBox(aFrame);
        box.selectAll();
        QTest::keyClicks(&box, aText);
        QTest::keyClick(&box, Qt::Key_Return);
    }
    // Picks the column by a click on its cell in the first row, so the list must still have a row
    // when this is called.
    static void ChooseColumn(const TframeGridWithSearch &aFrame, int aColumn)
    {
        const TDBGridEx *grid = aFrame.Grid();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(0, aColumn)).center());
    }

    TClientDataSet *Products = nullptr;
    TStringList Fields;
};

TEST_F(GridListSearch, ABarTypedIntoTheSearchBoxBecomesABlank)
{
    const auto frame = NewFrame();
    QLineEdit &box = SearchBox(*frame);
    EXPECT_EQ(box.placeholderText(), "Wyszukaj...");
    QTest::keyClicks(&box, "a|b");
    EXPECT_EQ(box.text(), "a b");
    EXPECT_EQ(frame->GetSearchText(), "a b");
}

// "Produkt 1x" stands in rows 1, 3, 8, 13, 18, 20, 25, 30, 32 and 37 (the names are shuffled).
TEST_F(GridListSearch, FindNextStepsThroughTheHitsWrapsAndStopsAtItsStartRow)
{
    const auto frame = NewFrame();
    // From record 2 the search lands on 3. Nine clicks then go through 8 to 37 and round to 1, and
    // the tenth is back at 3, which makes eleven entries. "T 1" fits "Produkt 17" because case is
    // ignored.
    Products->SetRecNo(2);
    QList<int> hits;
    Search(*frame, QStringLiteral("T 1"));
    hits << Products->RecNo();
    for (int i = 0; i < 10; ++i) {
        frame->SearchButton()->click();
        hits << Products->RecNo();
    }
    EXPECT_EQ(hits, (QList<int>{3, 8, 13, 18, 20, 25, 30, 32, 37, 1, 3}));

    Products->SetRecNo(5);
    Search(*frame, QStringLiteral("nie ma"));
    EXPECT_EQ(Products->RecNo(), 5) << "a search without a hit stays on its start row";
    // The hint text itself is no search.
    Search(*frame, QStringLiteral("wyszukaj..."));
    EXPECT_EQ(Products->RecNo(), 5);
}

TEST_F(GridListSearch, APagedReportListSendsTheColumnSearchToItsDriver)
{
    const auto frame = NewFrame(true);
    TSearchRecordingPagination driver;
    BindGridPagination(*frame, driver);
    EXPECT_TRUE(frame->findChild<QLabel *>(QStringLiteral("lblSearch"))->isVisible());
    ChooseColumn(*frame, 1);
    EXPECT_EQ(frame->findChild<QLabel *>(QStringLiteral("lblSearch"))->text(), "Szukanie w 'Cena':");

    // The column search of a paged list becomes an SQL condition on the field behind the title: >5
    // under Cena gives (PRICE>'5'). It is in place before CustomFilter is called, as the recorded
    // entry contains it; the entry before that shows CustomSearch running with an empty search
    // text.
    Search(*frame, QStringLiteral(">5"));
    EXPECT_EQ(frame->FilterPagination, "(PRICE>'5')");
    EXPECT_EQ(driver.Calls, (QStringList{"search:", "filter:(PRICE>'5')"}));
    ChooseColumn(*frame, 0);
    // Text without an operator asks for values containing it, and its quote is doubled so that it
    // does not end the literal. The new condition replaces the one on PRICE, and the local data
    // set stays unfiltered.
    Search(*frame, QStringLiteral("o'k"));
    EXPECT_EQ(frame->FilterPagination, "(NAME like N'%o''k%')");
    EXPECT_FALSE(Products->Filtered());
}

TEST_F(GridListSearch, TheColumnSearchOfAReportListNarrowsTheRowsLocally)
{
    const auto frame = NewFrame(true);
    // Without a current cell there is no column to search in, so Enter reports an error.
    frame->Grid()->setCurrentIndex(QModelIndex());
    Search(*frame, QStringLiteral("x"));
    EXPECT_EQ(Messages.Errors, QStringList{"Nie wybrano kolumny !"});

    // Each search replaces the filter before it: code 0007 is not among the two rows (0040 and
    // 0041) that >0039 leaves, yet =0007 finds it. The names run from Produkt 00 to Produkt 40, so
    // "produkt 0" keeps the ten from 00 to 09. The price is 0 in every row, so its three
    // conditions keep them all.
    const struct
    {
        int Column;
        const char *Text;
        int Rows;
    } cases[] = {
        {2, ">0039", 2},           // whole numbers compare as numbers
        {2, "=0007", 1},           //
        {0, "produkt 0", 10},      // a text inside the value, case ignored
        {1, "=0", ProductCount},   // a float column compares numerically
        {1, "<0,5", ProductCount}, // a decimal comma
        {1, "0.00", ProductCount},
    };
    for (const auto &entry : cases) {
        ChooseColumn(*frame, entry.Column);
        Search(*frame, QString::fromUtf8(entry.Text));
        EXPECT_EQ(frame->Model().rowCount(), entry.Rows) << entry.Text;
    }

    // The error about the missing column is still in the list, so it is emptied before counting. A
    // value that is no number cannot be compared with a float column: one message appears and the
    // list ends up with no filter at all.
    Messages.Errors.clear();
    ChooseColumn(*frame, 1);
    Search(*frame, QStringLiteral("<abc"));
    EXPECT_EQ(Messages.Errors.size(), 1);
    EXPECT_FALSE(Products->Filtered());
    EXPECT_EQ(frame->Model().rowCount(), ProductCount);

    frame->findChild<QToolButton *>(QStringLiteral("btnSearchHelp"))->click();
    ASSERT_EQ(Messages.Information.size(), 1);
    const QStringList lines = Messages.Information.at(0).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines.at(0), "Szukanie we wskazanej kolumnie.");
    EXPECT_EQ(lines.at(6), "- szukanie wartości większych: wartość poprzedzona znakiem \">\"");
}

TEST_F(GridListSearch, TheAlphabetBarIsThereButHidden)
{
    const auto frame = NewFrame();
    const QWidget *bar = frame->findChild<QWidget *>(QStringLiteral("tbAlpha"));
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(bar->findChildren<QToolButton *>().size(), 36);
    EXPECT_TRUE(frame->AlphaFilter().isEmpty());
    // A letter gives a lower-case pattern for texts beginning with it, and the star a bare %,
    // which fits every text. Asking for 9 yields the button a.
    EXPECT_EQ(frame->GetFilterBarExpr(frame->GetToolBtnAlpha(QStringLiteral("Ł"))), "ł%");
    EXPECT_EQ(frame->GetFilterBarExpr(frame->GetToolBtnAlpha(QStringLiteral("*"))), "%");
    EXPECT_EQ(frame->GetToolBtnAlpha(QStringLiteral("9"))->text(), "a");
}

TEST_F(GridListSearch, AChoiceInTheComboBarAsksTheHostForTheFiltersOfItsEntry)
{
    TFilterList filters;
    QStringList asked;
    auto frame = std::make_unique<TframeGridWithSearch>();
    // The hook and the entries are in place before Initialize, since the first entry is already
    // chosen, and its filters asked for, by the time the frame is up. The first parameter is the
    // id of the chosen company.
    frame->RebuildFilterProc = [&asked](TFilterList *, const TVariantArray &aParams) {
        asked << aParams.at(0).AsString();
        return true;
    };
    for (const int id : {4, 9}) {
        std::unique_ptr<TCustomCompany> company = Create<TCustomCompany>();
        company->SetId(id);
        frame->AddComboItem(QStringLiteral("Firma %1").arg(id), std::move(company));
    }
    frame->Initialize(
        {ObjectToParam(QStringLiteral("DataSet"), Products), ObjectToParam(QStringLiteral("DisplayFields"), &Fields),
         ObjectToParam(QStringLiteral("Filters"), &filters), BoolToParam(QStringLiteral("ComboFilter"), true)});
    frame->show();
    EXPECT_EQ(asked, QStringList{"4"}) << "the first entry is chosen at the start";
    EXPECT_EQ(frame->FilterBarExpr(), "4");
    frame->findChild<QComboBox *>(QStringLiteral("cbxComboFilter"))->setCurrentIndex(1);
    EXPECT_EQ(asked, (QStringList{"4", "9"}));

    QToolButton *edit = frame->findChild<QToolButton *>(QStringLiteral("btnComboItemsEdit"));
    EXPECT_FALSE(edit->isVisible());
    int editsAsked = 0;
    auto page = std::make_unique<QObject>();
    // The page is the context of the connection, so destroying it also ends the connection. The
    // button is hidden until something is connected and shows right after that, without a turn of
    // the event loop.
    QObject::connect(frame.get(), &TframeGridWithSearch::ComboBoxItemsEdit, page.get(), [&](QObject *aSender) {
        EXPECT_EQ(aSender, edit);
        ++editsAsked;
    });
    EXPECT_TRUE(edit->isVisible());
    edit->click();
    EXPECT_EQ(editsAsked, 1);
    // A page that is gone hears no more clicks, and the button goes with its last listener.
    page.reset();
    QCoreApplication::processEvents();
    EXPECT_FALSE(edit->isVisible());
    // A hidden button that is enabled still reacts to click(), so the unchanged count shows that
    // the connection itself is gone.
    edit->click();
    EXPECT_EQ(editsAsked, 1);
    frame->ClearComboBox();
    EXPECT_EQ(frame->FilterBarExpr(), "0");
}

// A list off screen keeps the filter of its combo bar; a list without the bar has none.
TEST_F(GridListSearch, TheComboFilterHoldsWhileTheListIsOffScreen)
{
    TFilterList filters;
    // The frame is never shown, so the filter cannot depend on the bar being visible. Both rounds
    // add the same company, which leaves the ComboFilter option alone to decide between "4" and an
    // empty expression.
    for (const bool comboFilter : {true, false}) {
        auto frame = std::make_unique<TframeGridWithSearch>();
        frame->RebuildFilterProc = [](TFilterList *, const TVariantArray &) { return true; };
        std::unique_ptr<TCustomCompany> company = Create<TCustomCompany>();
        company->SetId(4);
        frame->AddComboItem(QStringLiteral("Firma 4"), std::move(company));
        frame->Initialize({ObjectToParam(QStringLiteral("DataSet"), Products),
                           ObjectToParam(QStringLiteral("DisplayFields"), &Fields),
                           ObjectToParam(QStringLiteral("Filters"), &filters),
                           BoolToParam(QStringLiteral("ComboFilter"), comboFilter)});
        ASSERT_FALSE(frame->isVisible());
        EXPECT_EQ(frame->FilterBarExpr(), comboFilter ? "4" : "") << comboFilter;
    }
}

} // namespace
