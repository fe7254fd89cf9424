/*
 * Feeds company lists page by page from the server, one pager for a grid and one for a tree. Each
 * has a step that counts the matching records and a step that turns the search, filter and sort
 * into a request text and opens the data set with it. Count and page must use the same criteria,
 * or the number of pages would not fit the rows. In the tree, a new search, letter or filter
 * starts again from page 1, while a plain requery stays on the current page. The tree is rebuilt
 * through OnFillData once its data set has opened.
 */
#include "companies/widgets/CompanyPagination.h"

#include "companies/model/DBClassesCompanies.h"
#include "core/app/MainDM.h"
#include "core/objects/DataModuleCalls.h"
#include "core/util/PaginationRequest.h"
#include "core/util/UserMessages.h"
#include "platform/dataset/DataSet.h"
#include "platform/exceptions/Exceptions.h"
#include "ui/lists/FrameGridWithSearch.h"
#include "ui/lists/FramePagination.h"
#include "ui/lists/LPCTreeViewWithSearchFrame.h"
#include "ui/models/DataSetModel.h"

#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QScopeGuard>
#include <QTreeWidget>

#include <algorithm>

QString TCompanyPagination::ProcedureName() const
{
    return QStringLiteral("LPC_Company_SelectAllByTypePagination");
}

void TCompanyPagination::AddListKeys(TPaginationRequest &aRequest) const
{
    aRequest.Add(QStringLiteral("CompanyType_Id"), CompanyType);
    aRequest.Add(QStringLiteral("LicenceCompany_Id"), LicenceCompanyId);
}

// Without a filter the count comes from TDBCompany and is shown here; with one, the base class
// takes over. The count stays 0 when the data module or the grid is not set.
void TCompanyPagination::BeforeDataSetRequery(int &aRecordCount)
{
    aRecordCount = 0;
    if (!dmMain() || !GridWithSearch())
        return;
    if (FilterText().isEmpty()) {
        aRecordCount = TDBCompany::CompanyCount(dmMain(), SearchText(), CompanyType, LicenceCompanyId, QString());
        GridWithSearch()->ShowTotalRecordCount(aRecordCount);
        return;
    }
    TGridServerPagination::BeforeDataSetRequery(aRecordCount);
}

// Uses AddListKeys() for the type and licence keys, and adds the filter only when there is one. An
// EConvertError raised while the text is built is left to DataSetRequery().
QString TCompanyPagination::PageText(int aPage, int aPagination, const QString &aSort) const
{
    TPaginationRequest request;
    AddListKeys(request);
    request.Search(SearchText()).Rows(aPage, aPagination).Add(QStringLiteral("sortby"), aSort).CountOnly(false);
    const QString filter = FilterText();
    if (!filter.isEmpty())
        request.Filter(filter);
    return request.Text();
}

// The page is sorted by the grid's own sorted column, for example "Name DESC"; aSort goes only to
// the base class. The base call runs even when there is nothing to open.
void TCompanyPagination::DataSetRequery(int aPage, int aPagination, const QString &aSort)
{
    TframeGridWithSearch *grid = GridWithSearch();
    if (dmMain() && Dataset() && grid) {
        QString sort;
        if (grid->SortedColumn() >= 0) {
            sort = grid->Model().ColumnFieldName(grid->SortedColumn());
            if (!sort.isEmpty() && grid->SortedDesc())
                sort += QStringLiteral(" DESC");
        }
        QString refusal;
        QString text;
        try {
            text = PageText(aPage, aPagination, sort);
        } catch (const EConvertError &e) {
            // Kept and handed to OpenPage() instead of being raised, so the data set is closed in
            // this case as well.
            refusal = e.Message();
        }
        dmMain()->DataSetClose(Dataset());
        (void)OpenPage(refusal, [&text] { return text; });
    }
    TBasePagination::DataSetRequery(aPage, aPagination, aSort);
}

// Conditions of group 0 are joined with "and", those of any other group with "or", and the groups
// with "and". Selecting A=1 and B=2 in group 0, and C=3 and D=4 in group 1, gives ((A=1) and
// (B=2)) and ((C=3) or (D=4)). With nothing selected the text is empty.
QString TreeCompanyFilterText(const QList<TTreeFilterNode> &aNodes)
{
    QMap<int, QString> groups;
    for (qsizetype i = 0; i < aNodes.size(); ++i) {
        const TTreeFilterNode &node = aNodes.at(i);
        if (!node.Selected)
            continue;
        QString text = node.Filter;
        if (text.isEmpty()) {
            // Only the first node may be selected without a condition of its own; it becomes 1=1,
            // which is true for every row. Other nodes without one are left out, as empty brackets
            // would break the expression.
            if (i != 0)
                continue;
            text = QStringLiteral("1=1");
        }
        // The map creates a missing group as an empty string, which marks the first condition, and
        // keeps the groups in ascending order, so the same selection gives the same text.
        // CustomFilter() relies on that when it compares.
        QString &group = groups[node.Group];
        if (group.isEmpty())
            group = QLatin1Char('(') + text + QLatin1Char(')');
        else
            group += (node.Group == 0 ? QStringLiteral(" and (") : QStringLiteral(" or (")) + text + QLatin1Char(')');
    }
    QStringList parts;
    for (auto it = groups.cbegin(); it != groups.cend(); ++it)
        parts.append(QLatin1Char('(') + it.value() + QLatin1Char(')'));
    return parts.join(QStringLiteral(" and "));
}

QString TTreeCompanyPagination::SearchText() const
{
    return TreeViewWithSearch() ? TreeViewWithSearch()->SearchEdit()->text() : QString();
}

// The first sorted column with a field name wins, so at most one column is sent. Sorted 2 means
// descending; any other value except 0 means ascending.
QString TTreeCompanyPagination::SortText() const
{
    if (!TreeViewWithSearch())
        return QString();
    for (const TColumnInfo &column : TreeViewWithSearch()->Cols())
        if (column.Sorted != 0 && !column.FieldName.isEmpty())
            return column.Sorted == 2 ? column.FieldName + QStringLiteral(" DESC") : column.FieldName;
    return QString();
}

void TTreeCompanyPagination::BeforeDataSetRequery(int &aRecordCount)
{
    aRecordCount = 0;
    if (!TreeViewWithSearch())
        return;
    // Same search, type and filter as in PageText(), so that the count belongs to the rows the
    // pages return.
    aRecordCount = TDBCompany::TreeCompanyCount(dmMain(), SearchText(), CompanyType, 0, Filter(), SortText());
    QLabel *count = TreeViewWithSearch()->CountPanel();
    count->setText(QStringLiteral("Rekordów: %1").arg(aRecordCount));
    count->setProperty("Tag", 1);
}

// The type travels under the key GovType, for companies as well as offices.
QString TTreeCompanyPagination::PageText(int aPage, int aPagination) const
{
    TPaginationRequest request;
    request.Add(QStringLiteral("GovType"), CompanyType)
        .Add(QStringLiteral("Company_Id"), 0)
        .Search(SearchText())
        .Rows(aPage, aPagination)
        .Add(QStringLiteral("sortby"), SortText())
        .Add(QStringLiteral("CntOnly"), 0)
        .Add(QStringLiteral("Filter"), Filter());
    return request.Text();
}

// A text that cannot be built closes the data set, warns and returns before the base call. A page
// that fails to open only skips the refill, and the base call still runs.
void TTreeCompanyPagination::DataSetRequery(int aPage, int aPagination, const QString &aSort)
{
    if (TreeViewWithSearch() && dmMain() && Dataset()) {
        // The pager's own state, whatever the caller passed.
        const int page = Pagination() ? Pagination()->Page() : aPage;
        const int size = Pagination() ? Pagination()->Pagination() : aPagination;
        QString text;
        try {
            text = PageText(page, size);
        } catch (const EConvertError &e) {
            dmMain()->DataSetClose(Dataset());
            UserMessages().ShowWarning(e.Message());
            return;
        }
        bool opened = false;
        {
            // The guard lives in the inner block, so the controls are live again before OnFillData
            // reads the rows, and also if opening throws.
            Dataset()->DisableControls();
            const auto resume = qScopeGuard([this] { Dataset()->EnableControls(); });
            dmMain()->DataSetClose(Dataset());
            opened = dmMain()->DataSetOpen(Dataset(), text, DboSchema, QStringLiteral("ADMIN_GovOfficeGetAll"), true);
        }
        // A page the server refused leaves the tree as it was (the data module said why).
        if (opened && OnFillData)
            OnFillData(TreeViewWithSearch(), Dataset());
    }
    TTreeBasePagination::DataSetRequery(aPage, aPagination, aSort);
}

// A changed condition can shorten the list: on page 7 of a list that shrinks to two pages, the old
// page would no longer exist. The page is set before the requery, which reads it from the pager.
void TTreeCompanyPagination::RequeryFirstPage()
{
    if (!Pagination())
        return;
    Pagination()->SetPage(1);
    Pagination()->DoDataSetRequery();
}

void TTreeCompanyPagination::CustomSearch(QObject *)
{
    RequeryFirstPage();
}

void TTreeCompanyPagination::CustomAlphaFilter(QObject *)
{
    RequeryFirstPage();
}

// Reads the filter nodes in index order until there are none left. Unselected nodes are passed on
// too, because TreeCompanyFilterText() tells the first node by its position.
void TTreeCompanyPagination::CustomFilter(QObject *)
{
    auto *frame = qobject_cast<TframeLPCTreeViewWithSearch *>(TreeViewWithSearch());
    if (!frame)
        return;
    QList<TTreeFilterNode> nodes;
    for (int i = 0;; ++i) {
        const QTreeWidgetItem *node = frame->FilterNode(i);
        if (!node)
            break;
        const TTreeViewFilterItem *entry = TframeLPCTreeViewWithSearch::FilterItemOf(node);
        nodes.append({entry ? entry->Group : 0, entry ? entry->Filter : QString(), node->isSelected()});
    }
    const QString filter = TreeCompanyFilterText(nodes);
    // A click that leaves the condition unchanged keeps the current page and costs no server call.
    if (filter == Filter())
        return;
    // Has to come before the requery, as both the count and the page text read Filter().
    SetFilter(filter);
    RequeryFirstPage();
}

// Ignores its arguments and repeats the current page, unlike the search and filter handlers.
void TTreeCompanyPagination::Requery(TDatabaseItem *, TObject *, const TVariantArray &)
{
    if (Pagination())
        Pagination()->DoDataSetRequery();
}
