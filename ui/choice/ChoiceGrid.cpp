/*
 * Implements a modal dialog that shows a data set in a searchable grid and lets the user pick
 * rows. A caller runs one of the two Initialize overloads, plain or paged, then Execute, and reads
 * the choice through the getters, which forward to the grid frame. Every way of ending the dialog
 * meets in done, which can refuse an OK and finalizes the grid once. Much of the rest governs the
 * keyboard: which control has the focus first, and when Enter takes a row instead of pressing a
 * tool button or searching. The modal run itself goes through a replaceable runner.
 */
#include "ui/choice/ChoiceGrid.h"

#include "core/users/UserSettingsLayout.h"
#include "core/util/UserMessages.h"
#include "core/widgets/VQFormUtils.h"
#include "core/objects/FilterList.h"
#include "platform/dataset/DataSet.h"
#include "platform/strings/StringList.h"
#include "platform/seam/Seam.h"
#include "ui/lists/BasePagination.h"
#include "ui/lists/DBGridEx.h"
#include "ui/lists/FilterTreeView.h"
#include "ui/lists/FrameGridWithSearch.h"
#include "ui/lists/FramePagination.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

TSeam<TChoiceGridRunner> &ChoiceGridRunnerSeam()
{
    // Made on first use and shared by all dialogs of this class; the default runner shows the form
    // modally and returns its result code.
    static TSeam<TChoiceGridRunner> seam([](TfrmChoiceGrid &aForm) { return aForm.exec(); });
    return seam;
}

} // namespace

TfrmChoiceGrid::TfrmChoiceGrid(QWidget *aParent) : QDialog(aParent)
{
    setObjectName(QStringLiteral("frmChoiceGrid"));
    setWindowTitle(QApplication::applicationName());
    resize(925, 474);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *pnlClient = new QWidget(this);
    pnlClient->setObjectName(QStringLiteral("pnlClient"));
    auto *client = new QVBoxLayout(pnlClient);
    client->setContentsMargins(0, 0, 0, 0);
    frameGridWithSearch = new TframeGridWithSearch(pnlClient);
    frameGridWithSearch->setObjectName(QStringLiteral("frameGridWithSearch"));
    framePagination = new TframePagination(pnlClient);
    framePagination->setObjectName(QStringLiteral("framePagination"));
    // Only the paged Initialize shows the page controls.
    framePagination->hide();
    client->addWidget(frameGridWithSearch, 1);
    client->addWidget(framePagination);
    layout->addWidget(pnlClient, 1);

    auto *pnlBottom = new QWidget(this);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    auto *bottom = new QHBoxLayout(pnlBottom);
    bottom->setContentsMargins(10, 10, 10, 10);
    btnOk = new QPushButton(QStringLiteral("OK"), pnlBottom);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    // As the default button, OK is what QDialog presses for an Enter no control has used;
    // keyPressEvent and eventFilter handle the exceptions.
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Anuluj"), pnlBottom);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    bottom->addStretch(1);
    bottom->addWidget(btnOk);
    bottom->addWidget(btnCancel);
    layout->addWidget(pnlBottom);

    // Both slots end in done, so validation and the grid's clean-up need no handling here.
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // A search that finds rows makes the list choosable, one that finds none leaves nothing to pick.
    connect(frameGridWithSearch, &TframeGridWithSearch::SearchDone, this, &TfrmChoiceGrid::UpdateOkButton);
    auto *f3 = new QShortcut(QKeySequence(Qt::Key_F3), this);
    // Clicking the button rather than searching directly makes F3 follow the button's state: while
    // it is disabled, F3 does nothing.
    connect(f3, &QShortcut::activated, this, [this] { frameGridWithSearch->SearchButton()->click(); });
}

TfrmChoiceGrid::~TfrmChoiceGrid() = default;

namespace {

// The grid's options of a pick list; the option texts of AParams give the row to select and, for a
// list that is not paged, the combo filter. A paged list takes neither the combo filter nor the
// parent caption.
TGridWithSearchOptions ChoiceGridOptions(TClientDataSet *ADataSet, TStringList *AFields, const QString &AFrameCaption,
                                         TFilterList *AFilter, const TVariantArray &AParams, bool MultiSelect,
                                         bool ARowSelect, bool OpenDataset, bool aPaged)
{
    // AParams is parsed in full, but only Selected and, for an unpaged list, ComboFilter are taken
    // from it; the other options come from the explicit arguments.
    const TGridWithSearchOptions passed = GridWithSearchOptions(AParams);
    TGridWithSearchOptions options{.DataSet = ADataSet,
                                   .DisplayFields = AFields,
                                   .Caption = AFrameCaption,
                                   .Filters = AFilter,
                                   .MultiSelect = MultiSelect,
                                   .RowSelect = ARowSelect,
                                   .OpenDataset = OpenDataset,
                                   .Selected = passed.Selected};
    if (!aPaged) {
        options.ParentCaption = AFrameCaption;
        options.ComboFilter = passed.ComboFilter;
    }
    return options;
}

} // namespace

void TfrmChoiceGrid::Initialize(TClientDataSet *ADataSet, TStringList *AFields, const QString &AFrameCaption,
                                TFilterList *AFilter, const TVariantArray &AParams, bool, bool MultiSelect,
                                QAction *AAction, bool ARowSelect, bool OpenDataset, TOnValidate AOnValidate,
                                const QString &AValidateMessage)
{
    // The data set and validator are kept for done, which hands the one to the other when the user
    // accepts. The unnamed bool parameter is ignored.
    fDataSet = ADataSet;
    fOnValidate = std::move(AOnValidate);
    fValidateMessage = AValidateMessage;
    frameGridWithSearch->Initialize(ChoiceGridOptions(ADataSet, AFields, AFrameCaption, AFilter, AParams, MultiSelect,
                                                      ARowSelect, OpenDataset, false));
    // The action is set before LoadGrid, so it is already in place when the rows are loaded.
    frameGridWithSearch->SetAction(AAction);
    frameGridWithSearch->LoadGrid();
}

// Takes no validator, so done accepts every OK of a dialog set up only this way. The pagination
// frame is put on page 1 with its default settings before it is bound, and the rows are loaded
// last, when both the frame and the grid know the pagination.
void TfrmChoiceGrid::Initialize(TClientDataSet *ADataSet, TStringList *AFields, const QString &AFrameCaption,
                                TFilterList *AFilter, const TVariantArray &AParams, TBasePagination &ABasePagination,
                                bool, bool MultiSelect, QAction *AAction, bool ARowSelect, bool OpenDataset)
{
    fDataSet = ADataSet;
    framePagination->show();
    framePagination->SetPage(1);
    framePagination->SetDefaultPagination();
    frameGridWithSearch->Initialize(ChoiceGridOptions(ADataSet, AFields, AFrameCaption, AFilter, AParams, MultiSelect,
                                                      ARowSelect, OpenDataset, true));
    // Initialize leaves the grid unpaged: the driver marks it when it takes the grid.
    BindPagination(*framePagination, ABasePagination);
    BindGridPagination(*frameGridWithSearch, ABasePagination);
    frameGridWithSearch->SaveSufixName.clear();
    frameGridWithSearch->SetAction(AAction);
    frameGridWithSearch->LoadGrid();
}

// With the default runner, done has already finalized the grid by the time Execute returns, so a
// value read after the dialog closes comes from a finalized frame. The same holds for the other
// getters below.
Variant TfrmChoiceGrid::GetValue(const QString &AName) const
{
    return frameGridWithSearch->GetValue(AName);
}

bool TfrmChoiceGrid::ValueIsNull(const QString &AName) const
{
    return frameGridWithSearch->ValueIsNull(AName);
}

bool TfrmChoiceGrid::IsEmpty() const
{
    return frameGridWithSearch->IsEmpty();
}

QString TfrmChoiceGrid::ListFieldNames(const QString &ASep) const
{
    return frameGridWithSearch->ListFieldNames(ASep);
}

QList<int> TfrmChoiceGrid::GetSelectedIdList() const
{
    return frameGridWithSearch->GetSelectedList();
}

QList<int> TfrmChoiceGrid::GetAllIdList() const
{
    return frameGridWithSearch->GetAllList();
}

QList<QStringList> TfrmChoiceGrid::GetSelectedFieldList() const
{
    return frameGridWithSearch->GetSelectedFiledList();
}

void TfrmChoiceGrid::UpdateOkButton()
{
    // A disabled OK also keeps Enter from accepting an empty list, since neither QDialog nor
    // eventFilter presses a disabled button.
    btnOk->setEnabled(!frameGridWithSearch->IsEmpty());
}

void TfrmChoiceGrid::showEvent(QShowEvent *aEvent)
{
    QDialog::showEvent(aEvent);
    // The tree beside the grid would take the width the columns are fitted to.
    TFilterTreeView *tree = frameGridWithSearch->FilterTree();
    // isHidden tells whether the tree itself was hidden, whatever the state of its parents, so a
    // tree that was hidden on purpose stays hidden after the fitting.
    const bool treeShown = !tree->isHidden();
    tree->hide();
    frameGridWithSearch->AutosizeGridColumns();
    if (treeShown)
        tree->show();
    // SearchDone may not have been emitted for the first load, so the button is set here from the
    // rows present at showing.
    UpdateOkButton();
    for (QToolButton *button : frameGridWithSearch->findChildren<QToolButton *>()) {
        // Removing first leaves one installation per button however often the dialog is shown. The
        // search is repeated at each show, so it also finds tool buttons added since the last one.
        button->removeEventFilter(this);
        button->installEventFilter(this);
    }
    // The keyboard starts on the rows (Enter takes one), else in the search box; never on the
    // column chooser's button, the first control of the window.
    QWidget *focused = focusWidget();
    // A focus already set on another control is kept; only no focus at all or a tool button is
    // replaced.
    if (!focused || qobject_cast<QToolButton *>(focused)) {
        const TClientDataSet *rows = frameGridWithSearch->DataSet();
        // Rows can take the focus only if the data set exists, is open and holds at least one row;
        // the order of the tests keeps a null or closed set from being asked further.
        if (rows && rows->Active() && !rows->IsEmpty())
            frameGridWithSearch->Grid()->setFocus(Qt::OtherFocusReason);
        else
            frameGridWithSearch->SearchEdit()->setFocus(Qt::OtherFocusReason);
    }
}

// Makes Enter on one of the grid frame's tool buttons act as OK, before the button sees the key.
bool TfrmChoiceGrid::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    if (aEvent->type() == QEvent::KeyPress && qobject_cast<QToolButton *>(aWatched)) {
        const auto *key = static_cast<QKeyEvent *>(aEvent);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // The keypad flag is masked out, so Enter on the numeric keypad counts as plain Enter.
        // Shift+Enter leaves the Shift bit set and goes on to the base class.
        if (enter && !(key->modifiers() & ~Qt::KeypadModifier)) {
            if (btnOk->isEnabled() && btnOk->isVisible())
                btnOk->click();
            // The key is used up even when OK is disabled, so Enter does not reach the tool button
            // in that case either.
            return true;
        }
    }
    return QDialog::eventFilter(aWatched, aEvent);
}

void TfrmChoiceGrid::keyPressEvent(QKeyEvent *aEvent)
{
    // Enter in the search box has searched (and stepped to the next hit): it must not also press
    // OK on whatever row the cursor stands on.
    const bool enter = aEvent->key() == Qt::Key_Return || aEvent->key() == Qt::Key_Enter;
    if (enter && focusWidget() == frameGridWithSearch->SearchEdit()) {
        // Accepting the event also keeps it from travelling on to a parent widget.
        aEvent->accept();
        return;
    }
    QDialog::keyPressEvent(aEvent);
}

int TfrmChoiceGrid::Execute()
{
    // A list sized for a wide screen (the residents' 1400 pixels) stays within a small one, its
    // buttons on the screen, centred over the window it was opened from.
    PlaceOverWindow(this, WindowOpenedFrom(this));
    // The result is the runner's: with the default one, QDialog::Accepted or QDialog::Rejected as
    // passed to done.
    return ChoiceGridRunnerSeam().Get()(*this);
}

// OK, Anuluj, Escape and the window's close button all arrive here, but the validator is asked
// only on acceptance, so cancelling cannot be refused.
void TfrmChoiceGrid::done(int aResult)
{
    if (aResult == QDialog::Accepted && fOnValidate && !fOnValidate(fDataSet)) {
        if (!fValidateMessage.isEmpty())
            UserMessages().ShowInformation(fValidateMessage);
        // Leaving without QDialog::done keeps the dialog open and the grid unfinalized, so the
        // user can pick another row. With an empty message the refusal is silent.
        return;
    }
    if (!fFinalized) {
        // Set before the call and never cleared, so a second done does not finalize the grid
        // again. Finalizing comes before QDialog::done, thus before the dialog hides and its
        // finished signal goes out.
        fFinalized = true;
        frameGridWithSearch->Finalize(true, false);
    }
    QDialog::done(aResult);
}

// The runner is shared, so it applies to every later Execute, not to one dialog. It receives the
// prepared form and its return value becomes the result of Execute.
TChoiceGridRunner SetChoiceGridRunner(TChoiceGridRunner aRunner)
{
    return ChoiceGridRunnerSeam().Set(std::move(aRunner));
}
