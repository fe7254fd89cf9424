// The resident pick list against the project's server with the demo's residents: paged requests as
// the server receives them, the total in the record-count line, F3, OK only with a row, the
// resident's PESEL and address.
#include "residents/widgets/PersonChoice.h"

#include "tests/ui/choice/ChoiceFormsFixture.h"

#include <QCollator>
#include <QLocale>

// Drives the resident choice form from inside ChoicePerson: each test first installs a runner, and
// its lambda works on the form while that call is still in progress. What the lambda saw or chose
// leaves it through captured locals, and the test compares these with the id and return value once
// the call is over. The runner therefore has to be in place before ChoicePerson is called.
TEST_F(ChoiceForms, APagedResidentListAsksTheServerPageByPageAndShowsTheTotal)
{
    int chosenRow = -1;
    int chosenId = 0;
    const auto runner = Runner([&](TfrmChoiceGrid &aForm) {
        EXPECT_EQ(aForm.windowTitle(), "Wybierz Mieszkańca");
        EXPECT_EQ(aForm.size(), QSize(1400, 700));
        TframeGridWithSearch &grid = *aForm.GridWithSearch();
        TframePagination &pager = *aForm.Pagination();
        EXPECT_EQ(grid.Model().rowCount(), 20);
        EXPECT_EQ(RecordCountLine(aForm), "Rekordów: 600");
        // 600 residents at 20 rows a page make 30 pages.
        EXPECT_EQ(pager.PageCount(), 30);
        EXPECT_TRUE(aForm.OkButton()->isEnabled());

        // "Nazwisko" twice: descending; then the next page.
        const QHeaderView *header = grid.Grid()->horizontalHeader();
        // The position is the left edge of column 1; ten pixels further in, the click stays clear
        // of the section border, where a header takes the mouse for resizing.
        for (int i = 0; i < 2; ++i)
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(1) + 10, header->height() / 2));
        EXPECT_TRUE(grid.SortedDesc());
        pager.findChild<QToolButton *>(QStringLiteral("btnNext"))->click();
        EXPECT_EQ(pager.Page(), 2);
        // Page 2 of 20 rows starts at (2 - 1) * 20 + 1 = 21 and ends at 2 * 20 = 40. The sort
        // order travels in the request because the client holds a single page and could not sort
        // the whole list.
        EXPECT_EQ(PageRequests("PLAN_paginationCityPersonSelectAll").last(),
                  "@rowfrom=21|@rowto=40|@sortby=LastName DESC|@filter=|@search=|@PersonType_ID=60");
        EXPECT_EQ(RecordCountLine(aForm), "Rekordów: 600") << "the total, not the page's rows";
        QStringList names;
        for (int row = 0; row < grid.Model().rowCount(); ++row)
            names << grid.Model().DisplayText(row, 1);
        // In the Polish alphabet's order, as the server sorts texts ("Lis" before "Łoś").
        QCollator polish{QLocale(QLocale::Polish, QLocale::Poland)};
        // Walking the names backwards turns the descending check into an ascending one, and equal
        // neighbours pass. A comparison by code point would put "Ł" after "Z", hence the collator.
        EXPECT_TRUE(std::is_sorted(names.rbegin(), names.rend(), [&polish](const QString &a, const QString &b) {
            return polish.compare(a, b) < 0;
        })) << names.join(u',').toStdString();

        // A search that finds nobody leaves nothing to choose; F3 runs the search.
        Search(aForm, QStringLiteral("Żadnego"));
        EXPECT_EQ(grid.Model().rowCount(), 0);
        EXPECT_EQ(RecordCountLine(aForm), "Rekordów: 0");
        EXPECT_FALSE(aForm.OkButton()->isEnabled());
        EXPECT_TRUE(PageRequests("PLAN_paginationCityPersonSelectAll").last().contains("@search=Żadnego"));
        Search(aForm, QStringLiteral("Nowak"));
        ASSERT_GT(grid.Model().rowCount(), 0);
        EXPECT_TRUE(aForm.OkButton()->isEnabled());
        // The pager stood on page 2 before the searches, so a new search has to bring it back to
        // the first page.
        EXPECT_EQ(pager.Page(), 1);

        // The last row is taken and clicked once, so that its ID can be read from the dataset
        // before the double click confirms the choice.
        chosenRow = grid.Model().rowCount() - 1;
        const QRect cell = grid.Grid()->visualRect(grid.Model().index(chosenRow, 0));
        QTest::mouseClick(grid.Grid()->viewport(), Qt::LeftButton, {}, cell.center());
        chosenId = grid.DataSet()->FieldByName(QStringLiteral("ID")).AsInteger();
        QTest::mouseDClick(grid.Grid()->viewport(), Qt::LeftButton, {}, cell.center());
    });
    int id = 0;
    TVariantArray values;
    ASSERT_TRUE(ChoicePerson(id, 0, DataModule.get(), &values, true));
    // Both ids start at 0, so their equality alone would also hold if nothing had been chosen.
    EXPECT_NE(chosenId, 0);
    EXPECT_EQ(id, chosenId);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(u'\n').toStdString();
    EXPECT_FALSE(DataModule->cdsStoredProcPersons->Active()) << "the list is closed again";
}

TEST_F(ChoiceForms, CancelLeavesTheIdAsItWas)
{
    const auto runner = Runner([](TfrmChoiceGrid &aForm) { aForm.reject(); });
    // A non-zero id and a filled array make an unwanted write visible after the cancel.
    int id = 7;
    TVariantArray values{Variant(1)};
    EXPECT_FALSE(ChoicePerson(id, 0, DataModule.get(), &values, true));
    EXPECT_EQ(id, 7);
    EXPECT_EQ(values.size(), 1u);
}

TEST_F(ChoiceForms, TheResidentListShowsTheResidentsPeselAndAddress)
{
    QString pesel;
    QString address;
    QString place;
    int chosenId = 0;
    const auto runner = Runner([&](TfrmChoiceGrid &aForm) {
        const int row = 3;
        pesel = ColumnTexts(aForm, QStringLiteral("PESEL")).value(row);
        address = ColumnTexts(aForm, QStringLiteral("Adres zameldowania")).value(row);
        place = ColumnTexts(aForm, QStringLiteral("Miejscowość zameldowania")).value(row);
        chosenId = DoubleClickRow(aForm, row);
    });
    int id = 0;
    ASSERT_TRUE(ChoicePerson(id, 0, DataModule.get(), nullptr, true));
    EXPECT_EQ(id, chosenId);
    // Read straight from the server's database, so the grid's texts are compared with the stored
    // row and not with another client copy.
    const server::SqlResult stored = Harness.Server().database().query(
        QStringLiteral("SELECT pesel, address, place FROM persons WHERE id = ?1"), {qint64(id)});
    ASSERT_EQ(stored.Rows.size(), 1);
    EXPECT_EQ(pesel, server::toText(stored.Rows.first().value(0)));
    EXPECT_EQ(address, server::toText(stored.Rows.first().value(1)));
    EXPECT_EQ(place, server::toText(stored.Rows.first().value(2)));
    // A PESEL of eleven digits whose last one checks the others.
    ASSERT_EQ(pesel.size(), 11);
    // The last weight is 1, so the check digit fills the weighted sum of the first ten up to a
    // multiple of ten: a sum of 101 needs the digit 9.
    static constexpr int Weights[] = {1, 3, 7, 9, 1, 3, 7, 9, 1, 3, 1};
    int sum = 0;
    for (int i = 0; i < 11; ++i)
        sum += pesel.at(i).digitValue() * Weights[i];
    EXPECT_EQ(sum % 10, 0) << pesel.toStdString();
    EXPECT_TRUE(address.startsWith("ul. ") || address.startsWith("al. ")) << address.toStdString();
    EXPECT_FALSE(place.isEmpty());
}
