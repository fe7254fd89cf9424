// The pick lists against the project's server with the demo's residents, companies and fare
// reductions: paged requests as the server receives them, the total in the record-count line, F3,
// OK only with a row, the double click that chooses, the company columns by type, the company
// filters, the resident's PESEL and address.
#include "ui/choice/VQChoiceForms.h"

#include "core/objects/Filter.h"
#include "core/objects/FilterList.h"
#include "core/users/CurrentUser.h"
#include "core/users/Users.h"
#include "platform/dataset/DataSet.h"
#include "platform/seam/Seam.h"
#include "server/methods/Privileges.h"
#include "tests/support/DataModuleFixture.h"
#include "ui/choice/ChoiceGrid.h"
#include "ui/lists/DBGridEx.h"
#include "ui/lists/FilterTreeView.h"
#include "ui/lists/FrameGridWithSearch.h"
#include "ui/lists/FramePagination.h"
#include "ui/models/DataSetModel.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

namespace {

class ChoiceForms : public ::testing::Test, public TDataModuleFixture
{
protected:
    ChoiceForms()
    {
        SeedDemo();
        grantPrivileges(Harness.Server().database(), Harness.UserId(), {server::ResidentsTag, server::CompaniesTag});
    }

    // The parameter texts of the paged requests of aProcedure the server received, in order.
    QStringList PageRequests(const QString &aProcedure) const
    {
        QStringList texts;
        for (const server::JournalEntry &entry : Requests("GetDataSet")) {
            const QJsonObject body = BodyOf(entry);
            if (body.value(QLatin1String("stroredprocname")).toString() == aProcedure)
                texts << body.value(QLatin1String("params")).toString();
        }
        return texts;
    }
    static QString RecordCountLine(const TfrmChoiceGrid &aForm)
    {
        return aForm.GridWithSearch()->findChild<QLabel *>(QStringLiteral("lblRecordCount"))->text();
    }
    static void Search(TfrmChoiceGrid &aForm, const QString &aText)
    {
        aForm.GridWithSearch()->SetSearchText(aText);
        QTest::keyClick(&aForm, Qt::Key_F3);
    }
    // Column aCaption's text in each row of the list.
    static QStringList ColumnTexts(const TfrmChoiceGrid &aForm, const QString &aCaption)
    {
        const TDataSetModel &model = aForm.GridWithSearch()->Model();
        QStringList texts;
        for (int column = 0; column < model.columnCount(); ++column) {
            if (model.headerData(column, Qt::Horizontal).toString() != aCaption)
                continue;
            for (int row = 0; row < model.rowCount(); ++row)
                texts << model.DisplayText(row, column);
        }
        return texts;
    }
    // Double-clicks row aRow and answers the ID of the row it stood on.
    static int DoubleClickRow(TfrmChoiceGrid &aForm, int aRow)
    {
        TframeGridWithSearch &grid = *aForm.GridWithSearch();
        const QRect cell = grid.Grid()->visualRect(grid.Model().index(aRow, 0));
        QTest::mouseClick(grid.Grid()->viewport(), Qt::LeftButton, {}, cell.center());
        const int id = grid.DataSet()->FieldByName(QStringLiteral("ID")).AsInteger();
        QTest::mouseDClick(grid.Grid()->viewport(), Qt::LeftButton, {}, cell.center());
        return id;
    }
    qint64 CountCompanies(const QString &aCondition)
    {
        const auto *user = dynamic_cast<const TUser *>(CurrentUser());
        return server::toInt64(Harness.Server().database().scalar(
            QStringLiteral("SELECT COUNT(*) FROM companies WHERE (company_reg_id = ?1 OR company_reg_id IS NULL)"
                           " AND ") +
                aCondition,
            {qint64(user ? user->CompanyId() : 0)}));
    }
    // Runs aWork on the shown list instead of its modal loop.
    template <class F> TSeamGuard<TChoiceGridRunner> Runner(F aWork)
    {
        return TSeamGuard<TChoiceGridRunner>(&SetChoiceGridRunner, [aWork](TfrmChoiceGrid &aForm) {
            aForm.show();
            aWork(aForm);
            if (aForm.isVisible())
                aForm.reject();
            return aForm.result();
        });
    }
};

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
        EXPECT_EQ(pager.PageCount(), 30);
        EXPECT_TRUE(aForm.OkButton()->isEnabled());

        // "Nazwisko" twice: descending; then the next page.
        const QHeaderView *header = grid.Grid()->horizontalHeader();
        for (int i = 0; i < 2; ++i)
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(1) + 10, header->height() / 2));
        EXPECT_TRUE(grid.SortedDesc());
        pager.findChild<QToolButton *>(QStringLiteral("btnNext"))->click();
        EXPECT_EQ(pager.Page(), 2);
        EXPECT_EQ(PageRequests("PLAN_paginationCityPersonSelectAll").last(),
                  "@rowfrom=21|@rowto=40|@sortby=LastName DESC|@filter=|@search=|@PersonType_ID=60");
        EXPECT_EQ(RecordCountLine(aForm), "Rekordów: 600") << "the total, not the page's rows";
        QStringList names;
        for (int row = 0; row < grid.Model().rowCount(); ++row)
            names << grid.Model().DisplayText(row, 1);
        EXPECT_TRUE(std::is_sorted(names.rbegin(), names.rend(),
                                   [](const QString &a, const QString &b) { return a.localeAwareCompare(b) < 0; }));

        // A search that finds nobody leaves nothing to choose; F3 runs the search.
        Search(aForm, QStringLiteral("Żadnego"));
        EXPECT_EQ(grid.Model().rowCount(), 0);
        EXPECT_EQ(RecordCountLine(aForm), "Rekordów: 0");
        EXPECT_FALSE(aForm.OkButton()->isEnabled());
        EXPECT_TRUE(PageRequests("PLAN_paginationCityPersonSelectAll").last().contains("@search=Żadnego"));
        Search(aForm, QStringLiteral("Nowak"));
        ASSERT_GT(grid.Model().rowCount(), 0);
        EXPECT_TRUE(aForm.OkButton()->isEnabled());
        EXPECT_EQ(pager.Page(), 1);

        chosenRow = grid.Model().rowCount() - 1;
        const QRect cell = grid.Grid()->visualRect(grid.Model().index(chosenRow, 0));
        QTest::mouseClick(grid.Grid()->viewport(), Qt::LeftButton, {}, cell.center());
        chosenId = grid.DataSet()->FieldByName(QStringLiteral("ID")).AsInteger();
        QTest::mouseDClick(grid.Grid()->viewport(), Qt::LeftButton, {}, cell.center());
    });
    int id = 0;
    TVariantArray values;
    ASSERT_TRUE(ChoicePerson(id, 0, DataModule.get(), &values, true));
    EXPECT_NE(chosenId, 0);
    EXPECT_EQ(id, chosenId);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(u'\n').toStdString();
    EXPECT_FALSE(DataModule->cdsStoredProcPersons->Active()) << "the list is closed again";
}

TEST_F(ChoiceForms, CancelLeavesTheIdAsItWas)
{
    const auto runner = Runner([](TfrmChoiceGrid &aForm) { aForm.reject(); });
    int id = 7;
    TVariantArray values{Variant(1)};
    EXPECT_FALSE(ChoicePerson(id, 0, DataModule.get(), &values, true));
    EXPECT_EQ(id, 7);
    EXPECT_EQ(values.size(), 1u);
}

TEST_F(ChoiceForms, TheCompanyDocumentColumnIsCaptionedByType)
{
    const struct
    {
        int Type;
        const char *Caption;
    } cases[] = {{11, "Numer ewid."}, {12, "Kod firmy"}};
    for (const auto &entry : cases) {
        QString caption;
        QString code;
        QString name;
        int rows = 0;
        const auto runner = Runner([&](TfrmChoiceGrid &aForm) {
            const QAbstractItemModel &model = aForm.GridWithSearch()->Model();
            caption = model.headerData(0, Qt::Horizontal).toString();
            code = model.data(model.index(0, 0)).toString();
            name = model.data(model.index(0, 1)).toString();
            rows = aForm.Pagination()->RecordCount();
            EXPECT_EQ(aForm.windowTitle(), "Wybierz firmę");
        });
        int id = 0;
        EXPECT_FALSE(
            ChoiceCompanyByType(id, entry.Type, DataModule.get(), nullptr, 0, QString(), QString(), nullptr, true));
        EXPECT_EQ(caption, entry.Caption);
        // The server answers the columns under the names the list shows.
        EXPECT_FALSE(code.isEmpty()) << entry.Type;
        EXPECT_FALSE(name.isEmpty()) << entry.Type;
        EXPECT_EQ(rows, 40) << entry.Type;
        EXPECT_TRUE(PageRequests("LPC_paginationCompanySelectAllByType")
                        .last()
                        .endsWith(QStringLiteral("@CompanyType_ID=%1|@LicenceCompany_ID=0").arg(entry.Type)));
    }
}

TEST_F(ChoiceForms, AnEmptyCompanyListHasOkDisabled)
{
    bool okEnabled = true;
    const auto runner = Runner([&](TfrmChoiceGrid &aForm) {
        okEnabled = aForm.OkButton()->isEnabled();
        aForm.OkButton()->click();
    });
    int id = 0;
    EXPECT_FALSE(ChoiceCompanyByType(id, 999, DataModule.get(), nullptr, 0, QStringLiteral("Wybierz"), QString(),
                                     nullptr, true));
    EXPECT_FALSE(okEnabled);
}

TEST_F(ChoiceForms, AListTheServerCannotReadShowsNoPickList)
{
    // The server refuses the companies to a user without the desks' privileges.
    Harness.Server().database().query(QStringLiteral("DELETE FROM privileges WHERE user_id = ?1"), {Harness.UserId()});
    bool shown = false;
    const auto runner = Runner([&](TfrmChoiceGrid &) { shown = true; });
    int id = 3;
    EXPECT_FALSE(ChoiceCompany(id, DataModule.get(), nullptr, QString(), nullptr, true));
    EXPECT_FALSE(shown);
    EXPECT_EQ(Messages.Errors.size(), 1);
    EXPECT_EQ(id, 3);
}

TEST_F(ChoiceForms, TheCompanyFiltersNameTheUsersCompany)
{
    const auto *user = dynamic_cast<const TUser *>(CurrentUser());
    ASSERT_NE(user, nullptr);
    const QString company = QString::number(user->CompanyId());
    TFilterList filters;
    FillCompanyFilters(filters);
    ASSERT_EQ(filters.Count(), 2);
    EXPECT_EQ(filters[0]->Caption, "Wszystkie");
    EXPECT_EQ(filters[0]->Filter, "((CompanyReg_ID = " + company + ") or (CompanyReg_ID is null)) and (Deleted = 0)");
    EXPECT_EQ(filters[1]->Caption, "Firmy z liniami (AP)");
    EXPECT_EQ(filters[1]->Filter, "(HasLine = 1) and ((CompanyReg_ID = " + company + ") or (CompanyReg_ID is null))");
}

TEST_F(ChoiceForms, TheCompanyListNarrowsToCompaniesWithLinesAndReturnsTheChosenId)
{
    const qint64 own = CountCompanies(QStringLiteral("deleted = 0"));
    const qint64 withLines = CountCompanies(QStringLiteral("has_line = 1"));
    ASSERT_GT(withLines, 0);
    ASSERT_LT(withLines, own);
    int allRows = -1;
    int lineRows = -1;
    QStringList lineFlags;
    int chosenId = 0;
    const auto runner = Runner([&](TfrmChoiceGrid &aForm) {
        EXPECT_EQ(aForm.windowTitle(), "Wybierz firmę");
        TframeGridWithSearch &grid = *aForm.GridWithSearch();
        TFilterTreeView &tree = *grid.FilterTree();
        const auto choose = [&tree](const QString &aCaption) {
            for (int node = 0; node < tree.topLevelItemCount(); ++node) {
                if (tree.topLevelItem(node)->text(0) != aCaption)
                    continue;
                const QRect rect = tree.visualItemRect(tree.topLevelItem(node));
                QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, rect.center());
                return true;
            }
            return false;
        };
        EXPECT_TRUE(choose(QStringLiteral("Wszystkie")));
        allRows = grid.Model().rowCount();
        EXPECT_TRUE(choose(QStringLiteral("Firmy z liniami (AP)")));
        lineRows = grid.Model().rowCount();
        for (grid.DataSet()->First(); !grid.DataSet()->Eof(); grid.DataSet()->Next())
            lineFlags << grid.DataSet()->FieldByName(QStringLiteral("HasLine")).AsString();
        EXPECT_FALSE(ColumnTexts(aForm, QStringLiteral("Województwo")).contains(QString()));
        chosenId = DoubleClickRow(aForm, 1);
    });
    int id = 0;
    TVariantArray values;
    ASSERT_TRUE(ChoiceCompany(id, DataModule.get(), &values, QString(), nullptr, true));
    EXPECT_EQ(allRows, own);
    EXPECT_EQ(lineRows, withLines);
    EXPECT_EQ(lineFlags, QStringList(int(withLines), QStringLiteral("1")));
    EXPECT_NE(chosenId, 0);
    EXPECT_EQ(id, chosenId);
    ASSERT_EQ(values.size(), 6u);
    EXPECT_EQ(values[0].AsString(), server::toText(Harness.Server().database().scalar(
                                        QStringLiteral("SELECT name FROM companies WHERE id = ?1"), {qint64(id)})));
    EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(u'\n').toStdString();
    EXPECT_FALSE(DataModule->cdsStoredProcCompaniesWithoutHistory->Active());
}

TEST_F(ChoiceForms, TheReductionListShowsTheDemoReductionsWithTheirGroups)
{
    QStringList names;
    QStringList groups;
    int chosenId = 0;
    const auto runner = Runner([&](TfrmChoiceGrid &aForm) {
        EXPECT_EQ(aForm.windowTitle(), "Wybierz ulgę...");
        names = ColumnTexts(aForm, QStringLiteral("Nazwa"));
        groups = ColumnTexts(aForm, QStringLiteral("Grupa"));
        chosenId = DoubleClickRow(aForm, 2);
    });
    int id = 0;
    TVariantArray values;
    ASSERT_TRUE(ChoiceFarePriceReduction(id, DataModule.get(), &values));
    EXPECT_EQ(names.size(), 7) << "the demo's current reductions, not the expired one";
    EXPECT_TRUE(names.contains("Ulga ustawowa 49% - uczniowie"));
    EXPECT_FALSE(names.contains("Ulga gminna 30% - bezrobotni"));
    EXPECT_EQ(groups.size(), names.size());
    EXPECT_EQ(groups.at(names.indexOf("Ulga ustawowa 49% - uczniowie")), "Ulgi ustawowe");
    EXPECT_EQ(groups.at(names.indexOf("Ulga gminna 50% - seniorzy 65+")), "Ulgi gminne");
    EXPECT_NE(chosenId, 0);
    EXPECT_EQ(id, chosenId);
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0].AsString(), names.at(2));
    EXPECT_EQ(values[1].AsString(), groups.at(2));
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
    const server::SqlResult stored = Harness.Server().database().query(
        QStringLiteral("SELECT pesel, address, place FROM persons WHERE id = ?1"), {qint64(id)});
    ASSERT_EQ(stored.Rows.size(), 1);
    EXPECT_EQ(pesel, server::toText(stored.Rows.first().value(0)));
    EXPECT_EQ(address, server::toText(stored.Rows.first().value(1)));
    EXPECT_EQ(place, server::toText(stored.Rows.first().value(2)));
    // A PESEL of eleven digits whose last one checks the others.
    ASSERT_EQ(pesel.size(), 11);
    static constexpr int Weights[] = {1, 3, 7, 9, 1, 3, 7, 9, 1, 3, 1};
    int sum = 0;
    for (int i = 0; i < 11; ++i)
        sum += pesel.at(i).digitValue() * Weights[i];
    EXPECT_EQ(sum % 10, 0) << pesel.toStdString();
    EXPECT_TRUE(address.startsWith("ul. ") || address.startsWith("al. ")) << address.toStdString();
    EXPECT_FALSE(place.isEmpty());
}

} // namespace
