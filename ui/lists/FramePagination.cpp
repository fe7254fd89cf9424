/*
 * Keeps the row count, page number and page size in step and turns the user's clicks into fetches.
 * Setting the count, page or size only adjusts the numbers and redraws the controls; the buttons,
 * the two boxes and a new sort go on to RunRequery. That asks for the count first, because a
 * smaller count can pull the page back before it is loaded. RefreshControls writes the state into
 * the widgets with their signals blocked, so a redraw never counts as user input.
 */
#include "ui/lists/FramePagination.h"

#include "core/lpc/LPCPaginationCountParameters.h"
#include "core/util/PaginationRequest.h"
#include "ui/widgets/BusyCursor.h"
#include "ui/widgets/CommonDM.h"
#include "ui/widgets/ControlTag.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QToolButton>

#include <algorithm>

namespace {

// NewButton stores one of these on each button and NavigationClick reads it back to tell which was
// pressed.
enum TNavigationTag
{
    ntFirst = 1,
    ntPrior = 2,
    ntNext = 3,
    ntLast = 4,
};

const QString AllRowsItem = QStringLiteral("wszystkie");

} // namespace

TframePagination::TframePagination(QWidget *aParent) : QWidget(aParent)
{
    setObjectName(QStringLiteral("framePagination"));
    pnlPagination = new QFrame(this);
    pnlPagination->setObjectName(QStringLiteral("pnlPagination"));
    auto *row = new QHBoxLayout(pnlPagination);
    row->setContentsMargins(10, 10, 10, 10);

    btnFirst = NewButton(ntFirst, ggFirst, QStringLiteral("Pierwsza strona"), QStringLiteral("btnFirst"));
    btnPrior = NewButton(ntPrior, ggPrior, QStringLiteral("Poprzednia strona"), QStringLiteral("btnPrior"));
    edtPage = new QLineEdit(QStringLiteral("1"), pnlPagination);
    edtPage->setObjectName(QStringLiteral("edtPage"));
    edtPage->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edtPage));
    // Nine digits at most fit an int, so only an empty box fails to convert in PageEditReturn.
    edtPage->setMaxLength(9);
    edtPage->setFixedWidth(50);
    edtPage->setAlignment(Qt::AlignRight);
    lblPageCount = new QLabel(QStringLiteral("/ 0"), pnlPagination);
    lblPageCount->setObjectName(QStringLiteral("lblPageCount"));
    btnNext = NewButton(ntNext, ggNext, QStringLiteral("Następna strona"), QStringLiteral("btnNext"));
    btnLast = NewButton(ntLast, ggLast, QStringLiteral("Ostatnia strona"), QStringLiteral("btnLast"));
    lblPagination = new QLabel(QStringLiteral("Elementów na stronie"), pnlPagination);
    lblPagination->setObjectName(QStringLiteral("lblPagination"));
    cbPagination = new QComboBox(pnlPagination);
    cbPagination->setObjectName(QStringLiteral("cbPagination"));
    // The all-rows item must stay at index 0 and the sizes in rising order: RefreshControls
    // selects index 0 for all rows and inserts an unlisted size before the first larger one.
    cbPagination->addItems({AllRowsItem, QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("20"),
                            QStringLiteral("50"), QStringLiteral("100")});
    cbPagination->addItems({QStringLiteral("1000"), QStringLiteral("3000")});

    row->addWidget(btnFirst);
    row->addWidget(btnPrior);
    row->addWidget(edtPage);
    row->addWidget(lblPageCount);
    row->addWidget(btnNext);
    row->addWidget(btnLast);
    row->addSpacing(20);
    row->addWidget(lblPagination);
    row->addWidget(cbPagination);
    for (QWidget *control :
         {static_cast<QWidget *>(btnFirst), static_cast<QWidget *>(btnPrior), static_cast<QWidget *>(edtPage),
          static_cast<QWidget *>(btnNext), static_cast<QWidget *>(btnLast)})
        control->setEnabled(false);

    // The panel keeps its own size and stays in the middle of the frame whatever its size.
    auto *frame = new QHBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(pnlPagination, 0, Qt::AlignCenter);

    connect(edtPage, &QLineEdit::returnPressed, this, [this]() { PageEditReturn(); });
    connect(cbPagination, &QComboBox::currentIndexChanged, this, [this]() { PaginationComboChange(); });

    // Comes last because it redraws controls that must exist by now. No fetch results from it, so
    // the host can still set its callbacks.
    ResetPaging();
}

// Defined here because the header only declares TLPCPaginationCountParameters, and the unique_ptr
// needs the full type to delete it.
TframePagination::~TframePagination() = default;

QToolButton *TframePagination::NewButton(int aTag, int aGlyph, const QString &aHint, const QString &aName)
{
    auto *button = new QToolButton(pnlPagination);
    button->setObjectName(aName);
    button->setToolTip(aHint);
    button->setIcon(dmCommon().imglGlossaryBaseFrame.Icon(aGlyph));
    button->setIconSize(QSize(16, 16));
    button->setAutoRaise(true);
    SetControlTag(button, aTag);
    connect(button, &QToolButton::clicked, this, [this, button]() { NavigationClick(button); });
    return button;
}

// The targets needn't be checked here: SetPage keeps them in range, so a step back from page 1
// stays on 1, and the last of no pages is 1.
void TframePagination::NavigationClick(const QToolButton *aButton)
{
    switch (ControlTag(aButton)) {
    case ntFirst:
        SetPage(1);
        break;
    case ntPrior:
        SetPage(fPage - 1);
        break;
    case ntNext:
        SetPage(fPage + 1);
        break;
    case ntLast:
        SetPage(PageCount());
        break;
    default:
        break;
    }
    // Also when the page stayed: the button then reloads the page the user is on.
    RunRequery();
}

// Goes to the page typed, with an empty box read as 1. Of 5 pages, 99 leads to 5, and SetPage
// writes the 5 into the box. Unlike the buttons, it fetches only if the page changed.
void TframePagination::PageEditReturn()
{
    if (fInPageEdit)
        return;
    // Holds off a second Enter signal arriving while the fetch below is still running; the flag
    // goes back even if a callback throws.
    const QScopedValueRollback<bool> detached(fInPageEdit, true);
    bool ok = false;
    int typed = edtPage->text().toInt(&ok);
    if (!ok)
        typed = 1;
    const int before = fPage;
    SetPage(typed);
    if (fPage != before)
        RunRequery();
}

void TframePagination::PaginationComboChange()
{
    bool ok = false;
    // The all-rows item isn't a number, so the failed conversion is what selects all rows.
    const int size = cbPagination->currentText().toInt(&ok);
    SetPagination(ok ? size : PaginationAllRows);
    RunRequery();
}

void TframePagination::RunRequery()
{
    const TBusyCursor busy;
    // The hourglass shows before a long call; the user's input waits for the fetch.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (fBeforeDataSetRequery) {
        // The callback gets a copy, so a new count enters only through SetRecordCount, which pulls
        // the page into range before the load below. On page 5 of 100 rows at 20 each, a count of
        // 45 leaves 3 pages, and page 3 is loaded.
        int count = fRecordCount;
        fBeforeDataSetRequery(count);
        if (count != fRecordCount)
            SetRecordCount(count);
    }
    if (fDataSetRequery)
        fDataSetRequery(fPage, fPagination, fSort);
}

// The rows are counted once, by RunRequery; the further pages are loaded without counting. From
// page 2 of 5 the order is 2, 5, 1, 3, 4, and with aMaxPages 3 it stops after 1. Going back to the
// starting page is one more load on top of that limit.
bool TframePagination::ShowPageHolding(const std::function<bool()> &aOnPage, int aMaxPages)
{
    const int start = fPage;
    RunRequery();
    if (aOnPage())
        return true;
    const int pages = PageCount();
    QList<int> order{pages, 1};
    for (int page = 2; page < pages; ++page)
        order.append(page);
    QList<int> read{fPage};
    const auto readPage = [this](int aPage) {
        const TBusyCursor busy;
        SetPage(aPage);
        if (fDataSetRequery)
            fDataSetRequery(fPage, fPagination, fSort);
    };
    for (const int page : std::as_const(order)) {
        if (read.size() >= aMaxPages)
            break;
        // Drops page 0, which stands in the order when there are no rows, and pages already read,
        // such as 1 when it is also the last.
        if (page < 1 || read.contains(page))
            continue;
        read.append(page);
        readPage(page);
        if (aOnPage())
            return true;
    }
    if (fPage != start)
        readPage(start);
    return false;
}

void TframePagination::SetRecordCount(int aValue)
{
    fRecordCount = aValue;
    ClampPage();
    RefreshControls();
}

void TframePagination::SetPage(int aValue)
{
    const int pages = PageCount();
    // Without pages the number still stays at 1, so fPage is never below 1.
    fPage = (pages == 0 || aValue < 1) ? 1 : std::min(aValue, pages);
    RefreshControls();
}

// Keeps the page number, not the rows in view: on page 5 of 100 rows at 20 each, a size of 50
// leaves 2 pages and the pager moves to page 2. Fetching is left to the caller.
void TframePagination::SetPagination(int aValue)
{
    fPagination = aValue < 1 ? PaginationAllRows : aValue;
    ClampPage();
    RefreshControls();
}

void TframePagination::ClampPage()
{
    const int pages = PageCount();
    if (pages == 0)
        fPage = 1;
    else if (pages < fPage)
        fPage = pages;
}

void TframePagination::SetSort(const QString &aValue)
{
    fSort = aValue;
    ResetAndRequery();
}

int TframePagination::PageCount() const
{
    if (fRecordCount <= 0)
        return 0;
    if (fPagination == PaginationAllRows)
        return 1;
    // Rounds up: 41 rows at 20 a page give (41 + 19) / 20 = 3. The sum is made in 64 bits because
    // a large count plus a large size could overflow an int.
    return static_cast<int>((static_cast<qint64>(fRecordCount) + fPagination - 1) / fPagination);
}

int TframePagination::DefaultPagination()
{
    if (!fParams)
        fParams = CreatePaginationCountParameters();
    const int count = fParams->PaginationElementsCount();
    // 0 in the settings file asks for all rows; a negative number there is no page size either.
    return count <= 0 ? PaginationAllRows : count;
}

// The size box shows the all-rows item in this state, so reading it again keeps the size and the
// call amounts to a fetch.
void TframePagination::RefreshPaginationWhenAll()
{
    if (fPagination == PaginationAllRows)
        PaginationComboChange();
}

void TframePagination::ResetPaging()
{
    fRecordCount = 0;
    fPage = 1;
    fPagination = DefaultPagination();
    RefreshControls();
}

void TframePagination::ResetAndRequery()
{
    ResetPaging();
    RunRequery();
}

void TframePagination::RefreshControls()
{
    // Without the blockers, selecting a size below would run PaginationComboChange and start a
    // fetch from a mere redraw.
    const QSignalBlocker editBlocker(edtPage);
    const QSignalBlocker comboBlocker(cbPagination);
    const int pages = PageCount();
    btnFirst->setEnabled(fPage > 1);
    btnPrior->setEnabled(fPage > 1);
    btnNext->setEnabled(fPage < pages);
    btnLast->setEnabled(fPage < pages);
    edtPage->setText(QString::number(fPage));
    edtPage->setEnabled(pages > 0);
    lblPageCount->setText(QStringLiteral("/ ") + QString::number(pages));

    if (fPagination == PaginationAllRows) {
        cbPagination->setCurrentIndex(0);
        return;
    }
    const QString size = QString::number(fPagination);
    const int found = cbPagination->findText(size, Qt::MatchExactly);
    if (found >= 1) {
        cbPagination->setCurrentIndex(found);
        return;
    }
    // A size not in the list goes in before the first larger one; beyond the largest, the box
    // keeps its choice.
    for (int i = 1; i < cbPagination->count(); ++i) {
        if (cbPagination->itemText(i).toInt() > fPagination) {
            cbPagination->insertItem(i, size);
            cbPagination->setCurrentIndex(i);
            return;
        }
    }
}
