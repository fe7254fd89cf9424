// The company pick lists against the project's server with the demo's companies: the columns by
// type, the double click that chooses, the company filters.
#include "companies/widgets/CompanyChoice.h"

#include "tests/ui/choice/ChoiceFormsFixture.h"

// Checks the company pick lists by opening them for real. Each test installs a runner whose
// callback works on the open TfrmChoiceGrid and copies what it sees into locals. The choice call
// then runs, and the locals are compared after it returns, so the runner must exist before the
// call. The expected numbers come from direct queries on the server's database, and the requests
// the list sent are read back through PageRequests. One test opens no list and checks only the
// filter texts.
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
        // The callback only fills the locals, which are declared outside it because the form is
        // out of reach once the choice call has returned.
        const auto runner = Runner([&](TfrmChoiceGrid &aForm) {
            const QAbstractItemModel &model = aForm.GridWithSearch()->Model();
            caption = model.headerData(0, Qt::Horizontal).toString();
            code = model.data(model.index(0, 0)).toString();
            name = model.data(model.index(0, 1)).toString();
            rows = aForm.Pagination()->RecordCount();
            EXPECT_EQ(aForm.windowTitle(), "Wybierz firmę");
        });
        // The callback picks no row, so the choice answers false even though the list was filled.
        int id = 0;
        EXPECT_FALSE(
            ChoiceCompanyByType(id, entry.Type, DataModule.get(), nullptr, 0, QString(), QString(), nullptr, true));
        EXPECT_EQ(caption, entry.Caption);
        // The server answers the columns under the names the list shows.
        EXPECT_FALSE(code.isEmpty()) << entry.Type;
        EXPECT_FALSE(name.isEmpty()) << entry.Type;
        // The count comes from the pagination, not from the rows the model holds, and is 40 for
        // both types.
        EXPECT_EQ(rows, 40) << entry.Type;
        // The list opens once per type within the same test, so last() picks the request of the
        // current pass. For type 11 it must start with
        // "@CompanyType_Id=11|@LicenceCompany_Id=0|@search=".
        EXPECT_TRUE(
            PageRequests("LPC_Company_SelectAllByTypePagination")
                .last()
                .startsWith(QStringLiteral("@CompanyType_Id=%1|@LicenceCompany_Id=0|@search=").arg(entry.Type)));
        EXPECT_TRUE(PageRequests("LPC_Company_SelectAllByTypePagination").last().endsWith("|@countonly=0"));
    }
}

TEST_F(ChoiceForms, AnEmptyCompanyListHasOkDisabled)
{
    // Starts as true so that only the callback can turn it false; a list that never opened would
    // fail the check below.
    bool okEnabled = true;
    const auto runner = Runner([&](TfrmChoiceGrid &aForm) {
        okEnabled = aForm.OkButton()->isEnabled();
        // Qt ignores click() on a disabled button, so this attempt must not turn into a choice.
        aForm.OkButton()->click();
    });
    int id = 0;
    // No company is of type 999, which gives the empty list.
    EXPECT_FALSE(ChoiceCompanyByType(id, 999, DataModule.get(), nullptr, 0, QStringLiteral("Wybierz"), QString(),
                                     nullptr, true));
    EXPECT_FALSE(okEnabled);
}

TEST_F(ChoiceForms, AListTheServerCannotReadShowsNoPickList)
{
    // The server refuses the companies to a user without the desks' privileges.
    Harness.Server().database().query(QStringLiteral("DELETE FROM privileges WHERE user_id = ?1"), {Harness.UserId()});
    // Stays false unless a list opens, since the callback's only job is to set it.
    bool shown = false;
    const auto runner = Runner([&](TfrmChoiceGrid &) { shown = true; });
    // A non-zero start value shows that a failed choice leaves the caller's id as it was.
    int id = 3;
    EXPECT_FALSE(ChoiceCompany(id, DataModule.get(), nullptr, QString(), nullptr, true));
    EXPECT_FALSE(shown);
    EXPECT_EQ(Messages.Errors.size(), 1);
    EXPECT_EQ(id, 3);
}

TEST_F(ChoiceForms, TheCompanyFiltersNameTheUsersCompany)
{
    // The filters are built from the current user's company, so the expected texts take the id
    // from the same user instead of a fixed number.
    const auto *user = dynamic_cast<const TUser *>(CurrentUser());
    ASSERT_NE(user, nullptr);
    const QString company = QString::number(user->CompanyId());
    TFilterList filters;
    FillCompanyFilters(filters);
    ASSERT_EQ(filters.Count(), 2);
    EXPECT_EQ(filters[0]->Caption, "Wszystkie");
    // With company 7 this reads "((CompanyReg_ID = 7) or (CompanyReg_ID is null)) and (Deleted =
    // 0)". The outer brackets matter: "and" binds tighter than "or", so without them Deleted would
    // apply to the null branch alone.
    EXPECT_EQ(filters[0]->Filter, "((CompanyReg_ID = " + company + ") or (CompanyReg_ID is null)) and (Deleted = 0)");
    EXPECT_EQ(filters[1]->Caption, "Firmy z liniami (AP)");
    EXPECT_EQ(filters[1]->Filter, "(HasLine = 1) and ((CompanyReg_ID = " + company + ") or (CompanyReg_ID is null))");
}

TEST_F(ChoiceForms, TheCompanyListNarrowsToCompaniesWithLinesAndReturnsTheChosenId)
{
    // The two counts stand for the two filters clicked below. They must differ, and the smaller
    // must be above zero, or a filter that did nothing could pass.
    const qint64 own = CountCompanies(QStringLiteral("deleted = 0"));
    const qint64 withLines = CountCompanies(QStringLiteral("has_line = 1"));
    ASSERT_GT(withLines, 0);
    ASSERT_LT(withLines, own);
    // No row count is -1, so a callback that never ran cannot match by accident.
    int allRows = -1;
    int lineRows = -1;
    QStringList lineFlags;
    int chosenId = 0;
    const auto runner = Runner([&](TfrmChoiceGrid &aForm) {
        EXPECT_EQ(aForm.windowTitle(), "Wybierz firmę");
        TframeGridWithSearch &grid = *aForm.GridWithSearch();
        TFilterTreeView &tree = *grid.FilterTree();
        // Finds a top-level filter by its caption and clicks the middle of its row. The click goes
        // to the viewport because visualItemRect answers in viewport coordinates. Answers false
        // when no caption matches.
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
        // Read straight after the click, so the filter has to take effect before the click
        // returns.
        allRows = grid.Model().rowCount();
        EXPECT_TRUE(choose(QStringLiteral("Firmy z liniami (AP)")));
        lineRows = grid.Model().rowCount();
        // Walks the data set under the filter just chosen and collects one flag per remaining row.
        for (grid.DataSet()->First(); !grid.DataSet()->Eof(); grid.DataSet()->Next())
            lineFlags << grid.DataSet()->FieldByName(QStringLiteral("HasLine")).AsString();
        // An empty QString equals an empty text, so a single row with a blank cell in this column
        // fails the check.
        EXPECT_FALSE(ColumnTexts(aForm, QStringLiteral("Województwo")).contains(QString()));
        // The narrowed filter is still in force, so the row is taken from the companies with
        // lines.
        chosenId = DoubleClickRow(aForm, 1);
    });
    int id = 0;
    TVariantArray values;
    ASSERT_TRUE(ChoiceCompany(id, DataModule.get(), &values, QString(), nullptr, true));
    EXPECT_EQ(allRows, own);
    EXPECT_EQ(lineRows, withLines);
    // Checks number and content at once: with 3 such companies the list must be exactly "1", "1",
    // "1".
    EXPECT_EQ(lineFlags, QStringList(int(withLines), QStringLiteral("1")));
    EXPECT_NE(chosenId, 0);
    EXPECT_EQ(id, chosenId);
    // The size is asserted first because values[0] is read next.
    ASSERT_EQ(values.size(), 6u);
    EXPECT_EQ(values[0].AsString(), server::toText(Harness.Server().database().scalar(
                                        QStringLiteral("SELECT name FROM companies WHERE id = ?1"), {qint64(id)})));
    EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(u'\n').toStdString();
    // The choice must leave the shared data set closed behind it.
    EXPECT_FALSE(DataModule->cdsStoredProcCompaniesWithoutHistory->Active());
}

// A search in the company list goes to the server, which answers only the companies matching it.
TEST_F(ChoiceForms, ASearchInTheCompanyListNarrowsItOnTheServer)
{
    const QString text = QStringLiteral("trans");
    const qint64 all =
        server::toInt64(Harness.Server().database().scalar(QStringLiteral("SELECT COUNT(*) FROM companies")));
    // The one bound pattern serves all four columns, and a company matching in several of them
    // still counts once.
    const qint64 matching = server::toInt64(Harness.Server().database().scalar(
        QStringLiteral("SELECT COUNT(*) FROM companies WHERE name LIKE ?1 OR short_name LIKE ?1 OR inumber LIKE ?1"
                       " OR city LIKE ?1"),
        {QStringLiteral("%trans%")}));
    // The search must match some companies but not all, otherwise the rows before and after could
    // not tell a working search from an idle one.
    ASSERT_GT(matching, 0);
    ASSERT_LT(matching, all);
    int rowsBefore = -1;
    int rowsAfter = -1;
    const auto runner = Runner([&](TfrmChoiceGrid &aForm) {
        rowsBefore = aForm.GridWithSearch()->Model().rowCount();
        aForm.GridWithSearch()->SetSearchText(text);
        aForm.GridWithSearch()->SearchButton()->click();
        // Read right after the click, so the answer must have arrived by the time click() returns.
        rowsAfter = aForm.GridWithSearch()->Model().rowCount();
    });
    int id = 0;
    EXPECT_FALSE(ChoiceCompany(id, DataModule.get(), nullptr, QString(), nullptr, false));
    EXPECT_EQ(rowsBefore, all);
    EXPECT_EQ(rowsAfter, matching);
    // One request for opening the list and one for the search. The closing "\r\n" makes the match
    // exact: "@Search=transport" would not pass for "trans", and the first request must carry an
    // empty search.
    const QStringList requests = PageRequests("ADMIN_CompanySelectAllWithoutHistory");
    ASSERT_EQ(requests.size(), 2);
    EXPECT_TRUE(requests.first().startsWith(QStringLiteral("@Search=\r\n"))) << requests.first().toStdString();
    EXPECT_TRUE(requests.last().startsWith(QStringLiteral("@Search=trans\r\n"))) << requests.last().toStdString();
}
