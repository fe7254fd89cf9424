/*
 * Hosts one TframeBaseEditor in a dialog with a title header, a message panel that appears on
 * demand and a bottom bar of buttons. The caller sets the frame first, then calls Initialize,
 * which hands the item to the frame and picks the editing or the read-only buttons; the first show
 * loads grid settings and starts the browsers. Buttons close the window through a modal result,
 * which the frame may veto in OnBeforeClose. When opened from a list, the window can step to its
 * neighbouring records. Browsers close asynchronously, so the last one to go resumes the close
 * with the result kept in FClose.
 */
#include "ui/editors/BaseEditorForm.h"

#include "core/app/Globals.h"
#include "core/objects/BasicClasses.h"
#include "core/widgets/InterfaceFont.h"
#include "platform/dataset/DataSet.h"
#include "platform/http/ServerCallGuard.h"
#include "ui/editors/EditorHeader.h"
#include "ui/models/VQMessageListModel.h"
#include "ui/widgets/BusyCursor.h"
#include "ui/widgets/CommonDM.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int HeaderHeight = TEditorHeader::HeaderHeight;
constexpr int BottomHeight = 58;
constexpr int FormMargin = 5;
constexpr int MessagePanelHeight = 75;

QPushButton *NewButton(const QString &aName, const QString &aText, QWidget *aParent)
{
    auto *button = new QPushButton(aText, aParent);
    button->setObjectName(aName);
    // Push buttons in a QDialog are auto-default unless told otherwise; without this, Enter in a
    // field could press one of them.
    button->setAutoDefault(false);
    button->setMinimumSize(100, 36);
    return button;
}

QToolButton *NewToolButton(const QString &aName, QWidget *aParent)
{
    auto *button = new QToolButton(aParent);
    button->setObjectName(aName);
    button->setAutoRaise(true);
    return button;
}

int LoggedUserId()
{
    const TDatabaseItem *user = CurrentUser();
    // 0 stands for nobody logged in; the destructor relies on that.
    return user ? user->Id() : 0;
}

// Most windows never show a message: their message list is made with the first one, into aPanel.
QTreeView *MessageListIn(QTreeView *&aList, QWidget &aPanel, QAbstractItemModel &aMessages)
{
    if (aList)
        return aList;
    aList = new QTreeView(&aPanel);
    aList->setObjectName(QStringLiteral("lvMessage"));
    aList->setModel(&aMessages);
    aList->setRootIsDecorated(false);
    aList->setUniformRowHeights(true);
    aList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    aList->setSelectionBehavior(QAbstractItemView::SelectRows);
    aList->header()->setSectionsClickable(false);
    aList->header()->setStretchLastSection(true);
    // Needs the layout BuildLayout gave the panel.
    aPanel.layout()->addWidget(aList);
    return aList;
}

} // namespace

TfrmBaseEditor::TfrmBaseEditor(QWidget *aOwner) : QDialog(aOwner)
{
    setObjectName(QStringLiteral("frmBaseEditor"));
    // Remembered so that the destructor can tell whether another user has logged in meanwhile.
    fCurrentUserId = LoggedUserId();
    QFont font = InterfaceFont();
    font.setPixelSize(11);
    setFont(font);
    BuildLayout();
    FBrowsers = new TEditorBrowserRelay(this, *this, [this](int aBrowser) { BrowserClosed(aBrowser); });
    // FFrame is looked up when the window closes, so a frame set later still has its say; without
    // a frame the close goes on. The answer goes both to the caller and to FClose.
    OnBeforeClose = [this](QObject *, TModalResult, bool &AContinueClose) {
        AContinueClose = FFrame ? FFrame->BeforeClose() : true;
        FClose.SetContinueClose(AContinueClose);
    };
    resize(1006, 652);
}

TfrmBaseEditor::~TfrmBaseEditor()
{
    ClearMapEvents();
    LeaveNewStyle();
    // An automatic log-out brought another user in while the window was open: that user starts
    // from the start page.
    const int userId = LoggedUserId();
    // Opened by user 7 and closed under user 12, the window runs the start action; closed with
    // nobody logged in (0), it does not.
    if (userId != 0 && userId != fCurrentUserId)
        if (IEditorMainWindow *main = EditorMainWindow())
            main->ExecuteStartAction();
}

// Creates every widget the other methods reach through members, so the constructor calls it before
// anything else can use them. From top to bottom: header, splitter with the body above the
// messages, button bar.
void TfrmBaseEditor::BuildLayout()
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(FormMargin, FormMargin, FormMargin, FormMargin);
    root->setSpacing(FormMargin);

    FHeader = new TEditorHeader(this);
    auto *header = new QHBoxLayout(FHeader);
    header->setContentsMargins(10, 3, 3, 3);
    FTitle = TEditorHeader::NewTitleLabel(FHeader);
    header->addWidget(FTitle, 1);
    // SetCustomTitleButton finds the button by this object name, so its trailing number is the
    // button's number.
    FCustomTitleButton = NewToolButton(QStringLiteral("CustomTitleButton1"), FHeader);
    FCustomTitleButton->setFixedSize(35, 35);
    FCustomTitleButton->setIconSize(QSize(24, 24));
    FCustomTitleButton->hide();
    header->addWidget(FCustomTitleButton);
    FHelp = NewToolButton(QStringLiteral("btnHelp"), FHeader);
    FHelp->setFixedSize(35, 35);
    FHelp->setIconSize(QSize(24, 24));
    FHelp->setIcon(dmCommon().imglGlossaryBaseFrame.Icon(ggHelp));
    header->addWidget(FHelp);
    connect(FHelp, &QToolButton::clicked, this, []() {
        if (IEditorMainWindow *main = EditorMainWindow())
            main->ShowHelp();
    });
    root->addWidget(FHeader);

    FSplitter = new QSplitter(Qt::Vertical, this);
    FSplitter->setObjectName(QStringLiteral("jvMessage"));
    FSplitter->setHandleWidth(10);
    // Neither the body nor the message panel can be dragged down to nothing.
    FSplitter->setChildrenCollapsible(false);
    FBody = new QWidget(FSplitter);
    FBody->setObjectName(QStringLiteral("pBody"));
    auto *body = new QVBoxLayout(FBody);
    body->setContentsMargins(0, 0, 0, 0);
    FMessagePanel = new QWidget(FSplitter);
    FMessagePanel->setObjectName(QStringLiteral("pMessage"));
    auto *messages = new QVBoxLayout(FMessagePanel);
    messages->setContentsMargins(0, 0, 0, 0);
    // The model exists from the start, though its view is made with the first message, so
    // counting, removing and clearing work before there is a list.
    FMessages = new TVQMessageListModel(
        [](TVQMessageType aType) { return dmCommon().imglMessages.Icon(static_cast<int>(aType)); }, this);
    FSplitter->addWidget(FBody);
    FSplitter->addWidget(FMessagePanel);
    // Extra height goes to the body; the message panel keeps its own when the window grows.
    FSplitter->setStretchFactor(0, 1);
    FSplitter->setStretchFactor(1, 0);
    FMessagePanel->hide();
    root->addWidget(FSplitter, 1);

    FBottom = new QWidget(this);
    FBottom->setObjectName(QStringLiteral("pBottom"));
    FBottom->setFixedHeight(BottomHeight);
    auto *bottom = new QHBoxLayout(FBottom);
    bottom->setContentsMargins(10, 10, 10, 10);
    FPrev = NewToolButton(QStringLiteral("btnPrevItemOnList"), FBottom);
    FPrev->setToolTip(QStringLiteral("Poprzedni rekord"));
    FPrev->setIcon(dmCommon().imglGlossaryBaseFrame.Icon(ggPrior));
    FPrev->setIconSize(QSize(24, 24));
    FPrev->hide();
    FNext = NewToolButton(QStringLiteral("btnNextItemOnList"), FBottom);
    FNext->setToolTip(QStringLiteral("Następny rekord"));
    FNext->setIcon(dmCommon().imglGlossaryBaseFrame.Icon(ggNext));
    FNext->setIconSize(QSize(24, 24));
    FNext->hide();
    bottom->addWidget(FPrev);
    bottom->addWidget(FNext);
    bottom->addStretch(1);
    FSave = NewButton(QStringLiteral("bitbtnSave"), QStringLiteral("Zapisz"), FBottom);
    FSave->setIcon(dmCommon().imglButtons16.Icon(bgSave));
    FCancel = NewButton(QStringLiteral("bitbtnCancel"), QStringLiteral("Anuluj"), FBottom);
    FCancel->setIcon(dmCommon().imglButtons16.Icon(bgCancel));
    FOk = NewButton(QStringLiteral("btnOk"), QStringLiteral("OK"), FBottom);
    // Initialize shows and enables it for a read-only window.
    FOk->hide();
    FOk->setEnabled(false);
    bottom->addWidget(FSave);
    bottom->addWidget(FCancel);
    bottom->addWidget(FOk);
    root->addWidget(FBottom);
    setTabOrder(FSave, FCancel);
    setTabOrder(FCancel, FOk);

    connect(FSave, &QPushButton::clicked, this, [this]() { SetModalResult(mrOk); });
    connect(FCancel, &QPushButton::clicked, this, [this]() {
        // The frame hears of the cancel before the close begins, while its state is still intact.
        if (FFrame && FFrame->OnCancelBtnActivate)
            FFrame->OnCancelBtnActivate(FFrame);
        SetModalResult(mrCancel);
    });
    // "OK" of a read-only window closes it as Cancel: nothing is written.
    connect(FOk, &QPushButton::clicked, this, [this]() { SetModalResult(mrCancel); });
    connect(FPrev, &QToolButton::clicked, this, [this]() { ChangeItemOnList(-1); });
    connect(FNext, &QToolButton::clicked, this, [this]() { ChangeItemOnList(1); });
}

void TfrmBaseEditor::SetFrame(TframeBaseEditor *aFrame)
{
    FFrame = aFrame;
    if (!aFrame)
        return;
    // Read before the frame joins the body's layout, which may resize it; the window size below is
    // worked out from the frame's own size.
    const QSize frameSize = aFrame->size();
    aFrame->setParent(FBody);
    FBody->layout()->addWidget(aFrame);
    aFrame->OnDisableButtons = [this](QObject *Sender, bool ADisable) { DisableFormButtons(Sender, ADisable); };
    // A change of the user's makes "Zapisz" available again, unless the window is read-only or the
    // frame asked for its buttons off.
    connect(aFrame, &TframeBaseEditor::ModifiedChanged, this, [this](bool aModified) {
        if (aModified && !FReadOnly && !FButtonsDisabled)
            FSave->setEnabled(true);
    });
    const int spacing = layout()->spacing();
    // The window is the frame plus both bars, the outer margins and the two gaps between the three
    // rows. A frame of 343 by 177 gives a width of 343 + 10 = 353 and a height of 177 + 58 + 10 +
    // 10 = 255 plus HeaderHeight.
    resize(frameSize.width() + 2 * FormMargin,
           frameSize.height() + HeaderHeight + BottomHeight + 2 * FormMargin + 2 * spacing);
    setTabOrder(aFrame, FSave);
}

void TfrmBaseEditor::SetCaption(const QString &aCaption)
{
    setWindowTitle(aCaption);
    // While the window floats over the main window, its caption shows there.
    IEditorMainWindow *main = EditorMainWindow();
    if (IsShownNewStyle() && !ShowModalOldStyle && main && main->MainAreaPanel() && main->FloatingEditorCaption())
        main->FloatingEditorCaption()->setText(aCaption);
}

QString TfrmBaseEditor::Title() const
{
    return FTitle->text();
}

void TfrmBaseEditor::SetTitle(const QString &aTitle)
{
    FTitle->setText(aTitle);
}

TDatabaseItem *TfrmBaseEditor::AdoptDatabaseItem(std::unique_ptr<TDatabaseItem> aItem)
{
    // The window now owns the item, and one adopted earlier is destroyed here. The pointer
    // returned is valid as long as the window keeps the item; it still has to be passed to
    // Initialize to be edited.
    FOwnedItem = std::move(aItem);
    return FOwnedItem.get();
}

void TfrmBaseEditor::SetAutoLogout(bool aValue)
{
    FAutoLogout = aValue;
    // A window already in its modal loop is cancelled at once; otherwise the value is only stored.
    if (aValue && FLoop)
        SetModalResult(mrCancel);
}

void TfrmBaseEditor::Initialize(TDatabaseItem *ADatabaseItem, TFrameEditorMode AFrameMode, const TVariantArray &AParams)
{
    // The mode has to reach the frame before the other overload calls PrepareInterface, so that
    // the frame can prepare itself by it.
    if (FFrame)
        FFrame->SetFrameEditorMode(AFrameMode);
    // Inserting starts from an empty item: whatever the caller had put in it is cleared.
    if (AFrameMode == femInsert && ADatabaseItem)
        ADatabaseItem->Clear();
    Initialize(ADatabaseItem, AFrameMode == femProperties, AParams, nullptr);
}

void TfrmBaseEditor::Initialize(TDatabaseItem *ADatabaseItem, bool AReadOnly, const TVariantArray &AParams,
                                TClientDataSet *AGridDataSet)
{
    FReadOnly = AReadOnly;
    FDatabaseItem = ADatabaseItem;
    FGridDataSet = AGridDataSet;
    // Stepping needs a list, either the data set passed here or the view in FvstData, which
    // therefore has to be set before this call.
    if (FGridDataSet || FvstData) {
        FPrev->show();
        FNext->show();
        UpdatePrevNextButtons();
    }
    // Appended, not replaced: ChangeItemOnList passes the gathered parameters to the frame again
    // for the record it moves to.
    FParams.insert(FParams.end(), AParams.begin(), AParams.end());
    if (FFrame)
        FFrame->PrepareInterface(ADatabaseItem, AReadOnly, AParams);
    FOk->setVisible(AReadOnly);
    FOk->setEnabled(AReadOnly);
    // HideBtnSave only hides the button. It is still enabled in an editing window, so
    // ButtonsEnabled keeps answering by the mode.
    FSave->setVisible(!AReadOnly && !HideBtnSave);
    FSave->setEnabled(!AReadOnly);
    FCancel->setVisible(!AReadOnly);
    FCancel->setEnabled(!AReadOnly);
    if (FFrame)
        FFrame->setFocusPolicy(AReadOnly ? Qt::NoFocus : Qt::TabFocus);
    if (AReadOnly)
        FOk->setFocus(Qt::OtherFocusReason);
}

bool TfrmBaseEditor::ButtonsEnabled() const
{
    return FSave->isEnabled();
}

void TfrmBaseEditor::SetButtonsEnabled(bool aValue)
{
    FSave->setEnabled(aValue);
    FCancel->setEnabled(aValue);
}

void TfrmBaseEditor::DisableFormButtons(QObject *, bool ADisable)
{
    // Kept besides the button states, so that a later ModifiedChanged does not enable "Zapisz"
    // while the frame wants it off.
    FButtonsDisabled = ADisable;
    SetButtonsEnabled(!ADisable);
}

void TfrmBaseEditor::SetCustomTitleButton(int aNo, int aImageIndex, const std::function<void()> &aOnClick,
                                          const QString &aHint)
{
    // A number of 0 or less hides the title button and sets nothing up.
    if (aNo <= 0) {
        FCustomTitleButton->hide();
        return;
    }
    // BuildLayout names number 1; a number for which no such child exists changes nothing.
    auto *button = findChild<QToolButton *>(QStringLiteral("CustomTitleButton%1").arg(aNo));
    if (!button)
        return;
    if (const std::unique_ptr<QImage> glyph = dmCommon().GetGlossaryBaseGlyph(aImageIndex))
        button->setIcon(TwoStateGlyphIcon(*glyph));
    button->setToolTip(aHint);
    // Drops the handler of an earlier call, otherwise one click would run both the old and the new
    // action.
    button->disconnect(this);
    if (aOnClick)
        connect(button, &QToolButton::clicked, this, [aOnClick]() { aOnClick(); });
    button->show();
}

void TfrmBaseEditor::ResizeWindow(int aWidth, int aHeight)
{
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QSize available = screen ? screen->size() : QSize(aWidth, aHeight);
    // A size that fits the screen is used as asked. On a 1920 by 1080 screen, 2000 by 1100 becomes
    // 1920 by 1020: the width is cut to the screen, the height to 60 less than the screen.
    if (available.width() < aWidth || available.height() < aHeight) {
        aWidth = std::min(aWidth, available.width());
        if (available.height() < aHeight)
            aHeight = available.height() - 60;
    }
    resize(aWidth, aHeight);
}

// ---- message list ----

void TfrmBaseEditor::MessageAdd(TVQMessageType aType, const QString &aMessag, const void *aData)
{
    MessageInsert(FMessages->Count(), aType, aMessag, aData);
}

void TfrmBaseEditor::MessageInsert(int aIndex, TVQMessageType aType, const QString &aMessag, const void *aData)
{
    // The view is made before the row is inserted, so there is one to scroll to the new message.
    QTreeView *list = MessageListIn(FMessageList, *FMessagePanel, *FMessages);
    const int row = FMessages->Insert(aIndex, TVQMessage{aType, aMessag, aData});
    list->scrollTo(FMessages->index(row, 0));
    // isHidden tells the panel's own state even while the window is not shown yet. A panel already
    // open is left alone, so further messages keep the height the user dragged it to.
    if (FMessagePanel->isHidden())
        ShowMessagePanel(true);
}

int TfrmBaseEditor::MessageCount(TVQMessageType aType) const
{
    return FMessages->Count(aType);
}

int TfrmBaseEditor::MessageCount() const
{
    return FMessages->Count();
}

void TfrmBaseEditor::MessageRemove(const void *aData)
{
    FMessages->Remove(aData);
    // The panel goes away with the last message.
    ShowMessagePanel(FMessages->Count() > 0);
}

void TfrmBaseEditor::MessagesClear()
{
    FMessages->Clear();
    ShowMessagePanel(false);
}

void TfrmBaseEditor::ShowMessagePanel(bool aShow)
{
    FMessagePanel->setVisible(aShow);
    if (aShow) {
        const int total = FSplitter->height();
        // With a splitter 500 high it asks for 425 and 75; the lower bound of 0 covers a splitter
        // lower than the panel.
        FSplitter->setSizes({std::max(0, total - MessagePanelHeight), MessagePanelHeight});
    }
}

void TfrmBaseEditor::resizeEvent(QResizeEvent *aEvent)
{
    QDialog::resizeEvent(aEvent);
    // The messages may take at most half of the height between the two bars: 250 of 500. The bound
    // of 1 keeps the limit positive in a window lower than its bars.
    FMessagePanel->setMaximumHeight(std::max(1, qRound((height() - HeaderHeight - BottomHeight) / 2.0)));
}

void TfrmBaseEditor::showEvent(QShowEvent *aEvent)
{
    QDialog::showEvent(aEvent);
    // Showing the window again after hiding it must neither reload the grid settings over the
    // user's changes nor start the browsers a second time.
    if (FFirstShow) {
        FFirstShow = false;
        if (FFrame)
            FFrame->LoadGridSettings();
        StartBrowsers();
    }
}

void TfrmBaseEditor::changeEvent(QEvent *aEvent)
{
    QDialog::changeEvent(aEvent);
    // Activation: a frame for inserting many items one after another starts at its first field.
    if (aEvent->type() != QEvent::ActivationChange || !isActiveWindow() || !FFrame || !FFrame->MultiInsert())
        return;
    // The focus chain can lead out of a frame without fields of its own, so the next widget is
    // taken only when it lies inside the frame.
    if (QWidget *first = FFrame->nextInFocusChain(); first && FFrame->isAncestorOf(first))
        first->setFocus(Qt::TabFocusReason);
}

// ---- previous and next record ----

void TfrmBaseEditor::UpdatePrevNextButtons()
{
    // The view goes before the data set when both are given. Its rows count from 0 while RecNo is
    // compared from 1, so the last of three is row 2 (2 + 1 < 3 fails) or RecNo 3. Without a
    // selection the row is -1 and both buttons go off.
    if (FvstData && FvstData->model() && FvstData->selectionModel()) {
        const QModelIndexList selected = FvstData->selectionModel()->selectedRows();
        const int row = selected.isEmpty() ? -1 : selected.first().row();
        FPrev->setEnabled(row > 0);
        FNext->setEnabled(row >= 0 && row + 1 < FvstData->model()->rowCount());
    } else if (FGridDataSet) {
        FPrev->setEnabled(FGridDataSet->RecNo() > 1);
        FNext->setEnabled(FGridDataSet->RecNo() < FGridDataSet->RecordCount());
    }
}

void TfrmBaseEditor::ChangeItemOnList(int aStep)
{
    if (OnBeforeChangeItemOnList)
        OnBeforeChangeItemOnList(this);
    QWidget *mainForm = EditorMainWindow() ? EditorMainWindow()->MainForm() : nullptr;
    {
        TBusyCursor busy;
        // The main window is not repainted while the list moves and the record is read; each way
        // out of this block turns its updates on again.
        if (mainForm)
            mainForm->setUpdatesEnabled(false);
        try {
            // Stays 0 when there is no record to move to, and then the item is not read again.
            int id = 0;
            if (FvstData && FvstData->selectionModel()) {
                const QModelIndexList selected = FvstData->selectionModel()->selectedRows();
                // From row 0 a step of -1 gives -1, and past the last row the index is invalid
                // too: the selection then stays where it was.
                const int row = selected.isEmpty() ? -1 : selected.first().row() + aStep;
                const QModelIndex index = FvstData->model()->index(row, 0);
                if (index.isValid()) {
                    FvstData->selectionModel()->select(index,
                                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                    id = index.data(EditorItemIdRole).toInt();
                }
            } else if (FGridDataSet) {
                FGridDataSet->DisableControls();
                // Only the sign of aStep counts here, the data set moves by one record.
                aStep < 0 ? FGridDataSet->Prior() : FGridDataSet->Next();
                FGridDataSet->EnableControls();
                id = FGridDataSet->FieldByName(QStringLiteral("id")).AsInteger();
            }
            UpdatePrevNextButtons();
            // The same object is filled with the new record, so pointers to it held by the frame
            // and the caller stay valid.
            if (FDatabaseItem && id != 0)
                FDatabaseItem->ReadFromDatabase(id);
            if (FFrame)
                FFrame->PrepareInterface(FDatabaseItem, true, FParams);
        } catch (...) {
            // Updates come back on before the error travels further, otherwise the main window
            // would stay frozen on screen.
            if (mainForm)
                mainForm->setUpdatesEnabled(true);
            throw;
        }
        if (mainForm)
            mainForm->setUpdatesEnabled(true);
    }
    // Called after the block, with the busy cursor gone and the main window painting again.
    if (OnAfterShow)
        OnAfterShow(this);
}

// ---- browsers of map frames ----

void TfrmBaseEditor::SetCEFWindowParentBase(int aBrowser, QWidget *aWindowParent)
{
    FBrowsers->SetWindowParent(aBrowser, aWindowParent);
}

void TfrmBaseEditor::SetCEFWindowParentForMessages(int aBrowser, QWidget *aWindowParent)
{
    FBrowsers->SetWindowParent(aBrowser, aWindowParent);
    // Marks the browser as one for messages, so StartBrowsers does not count it as a map. It has
    // to be set before the first show to matter there.
    FBrowsers->SetMessageBrowser(aBrowser, true);
}

void TfrmBaseEditor::LoadURL(int aBrowser, const QString &aURL)
{
    FBrowsers->LoadURL(aBrowser, aURL);
}

bool TfrmBaseEditor::TilesLoaded(int aBrowser) const
{
    return FBrowsers->TilesLoaded(aBrowser);
}

void TfrmBaseEditor::SetTilesLoaded(int aBrowser, bool aValue)
{
    FBrowsers->SetTilesLoaded(aBrowser, aValue);
}

std::array<bool, TEditorBrowserRelay::BrowserCount> TfrmBaseEditor::BrowsersInUse() const
{
    // Browsers are numbered from 1, the array from 0: element 0 belongs to browser 1.
    return {UseBrowser, UseBrowser2, UseBrowser3};
}

void TfrmBaseEditor::StartBrowsers()
{
    const std::array<bool, TEditorBrowserRelay::BrowserCount> inUse = BrowsersInUse();
    for (int i = 1; i <= TEditorBrowserRelay::BrowserCount; ++i)
        FClose.SetBrowserInUse(i, inUse.at(static_cast<size_t>(i - 1)));
    IEditorBrowserFactory *factory = EditorBrowserFactory();
    // The connection is checked only for a window that shows a map: here it is a real request. A
    // message's preview fetches nothing and needs none.
    bool maps = false;
    bool any = false;
    for (int i = 1; i <= TEditorBrowserRelay::BrowserCount; ++i) {
        if (!inUse.at(static_cast<size_t>(i - 1)))
            continue;
        any = true;
        maps = maps || !FBrowsers->MessageBrowser(i);
    }
    // The order keeps the request last: it is made only with a factory and at least one map
    // browser. A window with just a message preview counts as available without asking.
    const bool available = factory && any && (!maps || factory->InternetAvailable());
    FClose.SetBrowsersAvailable(available);
    if (!available) {
        // Only a window that would have shown a map says why it shows none.
        if (factory)
            for (int i = 1; i <= TEditorBrowserRelay::BrowserCount; ++i)
                if (inUse.at(static_cast<size_t>(i - 1)))
                    FBrowsers->ShowUnavailable(i);
        return;
    }
    for (int i = 1; i <= TEditorBrowserRelay::BrowserCount; ++i)
        if (inUse.at(static_cast<size_t>(i - 1)))
            FBrowsers->CreateBrowser(i);
}

void TfrmBaseEditor::BrowserClosed(int aBrowser)
{
    // The last one closing while they are being asked is handled by that close itself.
    if (!FClose.BrowserClosed(aBrowser) || FAskingBrowsersToClose)
        return;
    // The last browser has closed: the close runs its second pass with the result kept.
    const TModalResult saved = FClose.SavedModalResult() != mrNone ? FClose.SavedModalResult() : mrCancel;
    // Queued, so the browser's closing callback returns before the window goes on closing. With
    // this as the context, the call is dropped if the window is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this, saved]() {
            // The modal loop may have ended before the queued call runs; then there is nothing
            // left to close.
            if (!FLoop)
                return;
            FModalResult = saved;
            RunWhenNoServerCall(this, [this]() { ProcessModalResult(); });
        },
        Qt::QueuedConnection);
}
