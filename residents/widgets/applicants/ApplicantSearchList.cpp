/*
 * Runs a paged database search and keeps its controls in step with the result. Each user action
 * ends in Search, which recounts the matches if asked, limits the page number and passes it to
 * ShowPage; that updates the pager and reads just the rows of that page into the tree. FCount and
 * FMaxPage stay from the last count, and turning pages relies on them. Page 0 stands for nothing
 * to show. Counting and listing call the same procedure, told apart by @count_only.
 */
#include "residents/widgets/applicants/ApplicantSearchList.h"

#include "core/app/MainDM.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "residents/widgets/applicants/ApplicantGridItem.h"
#include "ui/widgets/BusyCursor.h"

#include <QAbstractButton>
#include <algorithm>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QScopeGuard>

namespace {

constexpr int SearchDataSet = 1;
const QString SearchProcedure = QStringLiteral("Applicant_PaginationGetList");

} // namespace

TApplicantSearchList::TApplicantSearchList(QObject *aParent, const TApplicantSearchControls &aControls, int aSearchType,
                                           TdmMain *admMain)
    : QObject(aParent), FControls(aControls), FSearchType(aSearchType), FdmMain(admMain)
{
    // Allows digits or nothing, so the page box can't hold a sign or letters.
    FControls.Page->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), FControls.Page));
    connect(FControls.SearchButton, &QAbstractButton::clicked, this, [this] { Search(true, 1); });
    connect(FControls.Search, &QLineEdit::returnPressed, this, [this] { Search(true, 1); });
    connect(FControls.First, &QAbstractButton::clicked, this, [this] { Search(false, 1); });
    connect(FControls.Prev, &QAbstractButton::clicked, this, [this] { Search(false, FCurrentPage - 1); });
    connect(FControls.Next, &QAbstractButton::clicked, this, [this] { Search(false, FCurrentPage + 1); });
    connect(FControls.Last, &QAbstractButton::clicked, this, [this] { Search(false, FMaxPage); });
    // An empty box or a number too large for int gives page 1; 0 or a page past the end is put
    // right by the limit in Search.
    connect(FControls.Page, &QLineEdit::returnPressed, this, [this] {
        bool number = false;
        const int page = FControls.Page->text().toInt(&number);
        Search(false, number ? page : 1);
    });
    // Starts with an empty list and the pager disabled; page 0 sends no query.
    ShowPage(0);
}

int TApplicantSearchList::PageCountOf(int aCount, int aPageRows)
{
    // Rounds up in whole numbers: 40 rows of 20 give 2 pages, 41 give 3, and 0 give 0. aPageRows
    // must not be 0.
    return aCount / aPageRows + (aCount % aPageRows > 0 ? 1 : 0);
}

QString TApplicantSearchList::BaseParams(const QString &aText) const
{
    // The search text is put in last, so a "%1" typed by the user is not taken for a place marker.
    return QStringLiteral("@driver_id=%1\r\n@search_driver_type=%2\r\n@search=%3")
        .arg(FDriverId)
        .arg(FSearchType)
        .arg(aText);
}

// Leaves FCount, the pager and the tree alone, so another text can be counted without disturbing
// the page on show.
int TApplicantSearchList::CountOf(const QString &aText) const
{
    if (!FdmMain)
        return 0;
    const auto close = qScopeGuard([this] { FdmMain->StoredProcClose(SearchDataSet); });
    if (!FdmMain->StoredProcOpen(QStringLiteral("dbo"), SearchProcedure,
                                 BaseParams(aText) + QStringLiteral("\r\n@count_only=1"), SearchDataSet, true))
        return 0;
    const TClientDataSet &rows = *FdmMain->CustomDataSet(SearchDataSet);
    return rows.IsEmpty() ? 0 : rows.FieldByName(QStringLiteral("_COUNT")).AsInteger();
}

void TApplicantSearchList::Search(bool aCount, int aPage)
{
    const TBusyCursor busy;
    if (aCount) {
        FCount = CountOf(FControls.Search->text());
        FMaxPage = PageCountOf(FCount, PageRowCount);
        FControls.RecordCount->setText(QStringLiteral("Liczba rekordów: %1").arg(FCount));
    }
    // std::clamp needs an upper limit not below 1, which is why a zero count is handled first.
    // With 45 rows there are 3 pages, so a request for page 7 shows 3 and one for page 0 shows 1.
    ShowPage(FCount == 0 ? 0 : std::clamp(aPage, 1, FMaxPage));
}

void TApplicantSearchList::ShowPage(int aPage)
{
    FControls.Tree->clear();
    FCurrentPage = aPage;
    if (aPage == 0)
        FMaxPage = 0;
    FControls.Page->setText(QString::number(FCurrentPage));
    FControls.Page->setEnabled(FCurrentPage > 0);
    FControls.PageCount->setText(QStringLiteral("/ %1").arg(FMaxPage));
    // Done before the query, so the buttons match the page number even when the read fails.
    UpdateButtons();
    if (aPage == 0 || !FdmMain)
        return;
    // Row numbers start at 1 and both ends are included: page 3 asks for rows 41 to 60.
    const int from = (aPage - 1) * PageRowCount + 1;
    const QString params =
        BaseParams(FControls.Search->text()) +
        QStringLiteral("\r\n@rowfrom=%1\r\n@rowto=%2\r\n@count_only=0").arg(from).arg(from + PageRowCount - 1);
    const auto close = qScopeGuard([this] { FdmMain->StoredProcClose(SearchDataSet); });
    if (!FdmMain->StoredProcOpen(QStringLiteral("dbo"), SearchProcedure, params, SearchDataSet, true))
        return;
    TClientDataSet &rows = *FdmMain->CustomDataSet(SearchDataSet);
    for (rows.First(); !rows.Eof(); rows.Next())
        FControls.Tree->AddItem(TGridItem::FromRow(rows));
}

// On page 1 of 3 only Next and Last are enabled; on page 0 of 0 both comparisons fail and all four
// are disabled.
void TApplicantSearchList::UpdateButtons()
{
    FControls.First->setEnabled(FCurrentPage > 1);
    FControls.Prev->setEnabled(FCurrentPage > 1);
    FControls.Next->setEnabled(FCurrentPage < FMaxPage);
    FControls.Last->setEnabled(FCurrentPage < FMaxPage);
}
