// The pick lists against the project's server with the demo's residents and companies: paged
// requests as the server receives them, the total in the record-count line, F3, OK only with a
// row, the double click that chooses, and the company columns by type.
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
#include "ui/lists/FrameGridWithSearch.h"
#include "ui/lists/FramePagination.h"
#include "ui/models/DataSetModel.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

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

} // namespace
