// TfrmBaseEditor: the three ways of showing, the window's own modal loop and the close.
#include "ui/editors/BaseEditorForm.h"

#include "core/objects/BasicClasses.h"
#include "core/util/SaveChangesQuestion.h"
#include "core/util/FormatSettings.h"
#include "core/widgets/VQFormUtils.h"
#include "platform/http/ServerCallGuard.h"
#include "ui/editors/EditorCloseQuestion.h"
#include "ui/editors/FloatingPanel.h"
#include "ui/models/VQMessageListModel.h"
#include "ui/widgets/BusyCursor.h"
#include "ui/widgets/ClientAlign.h"
#include "ui/widgets/DateTimePicker.h"
#include "ui/widgets/EventBoundary.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QLabel>
#include <QLayout>
#include <QScopedValueRollback>
#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr int DockMargin = 5;

// Runs aRestore when the scope ends, exceptions included.
class TScopeExit
{
public:
    explicit TScopeExit(std::function<void()> aRestore) : FRestore(std::move(aRestore)) {}
    ~TScopeExit() { FRestore(); }
    TScopeExit(const TScopeExit &) = delete;
    TScopeExit &operator=(const TScopeExit &) = delete;

private:
    std::function<void()> FRestore;
};

// A modal dialog stands over the main window (the users and groups dialog): an editor docked or
// floating in the main window behind it would take no input, so it opens as a modal window above
// the dialog instead.
QWidget *ModalDialogOver(IEditorMainWindow &aMain)
{
    QWidget *modal = QApplication::activeModalWidget();
    return modal && modal->window() != aMain.MainForm() ? modal : nullptr;
}

QPoint CentredIn(const QWidget *aHost, QSize aSize)
{
    return QPoint(qRound((aHost->width() - aSize.width()) / 2.0), qRound((aHost->height() - aSize.height()) / 2.0));
}

// An editor shown inside the main window takes the keyboard from the list it covers (the main area
// behind it is disabled): focus goes to its first field, so typing and Escape reach the editor.
void TakeFocusInside(QWidget *aEditor)
{
    const QWidget *focused = QApplication::focusWidget();
    if (focused && aEditor->isAncestorOf(focused))
        return;
    for (QWidget *w = aEditor->nextInFocusChain(); w && w != aEditor; w = w->nextInFocusChain()) {
        if (aEditor->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    aEditor->setFocus(Qt::OtherFocusReason);
}

} // namespace

void TfrmBaseEditor::ApplyDatePickerFormats()
{
    const QString format = QtShortDateFormat();
    if (format.isEmpty())
        return;
    for (TDateTimePicker *picker : findChildren<TDateTimePicker *>())
        if (picker->Kind() == dtkDate)
            picker->SetFormat(format);
}

int TfrmBaseEditor::ShowModal()
{
    ApplyDatePickerFormats();
    IEditorMainWindow *main = EditorMainWindow();
    if (ShowModalOldStyle || !main || !main->MainAreaPanel() || ModalDialogOver(*main))
        return RunOrdinaryModal();

    QWidget *mainForm = main->MainForm();
    FSavedMainWindow = TSavedMainWindow{mainForm->windowTitle(), mainForm->minimumSize(), {}, MainFormDock, {}, true};
    main->MainAreaPanel()->setEnabled(false);
    const TScopeExit restore([this]() { LeaveNewStyle(); });
    if (MainFormDock) {
        mainForm->setWindowTitle(Caption());
        DockInto(main->MainAreaPanel()->parentWidget(), QMargins());
        FSavedMainWindow->CloseHandler = main->MainFormCloseHandler();
        main->SetMainFormCloseHandler([this]() { return MainFormClosing(); });
    } else if (QWidget *panel = main->FloatingEditorPanel()) {
        FloatIn(panel, QSize(0, 0));
        if (QLabel *caption = main->FloatingEditorCaption())
            caption->setText(Caption());
    }
    QCoreApplication::processEvents();
    if (OnAfterShow)
        OnAfterShow(this);
    show();
    TakeFocusInside(this);
    FModalResult = mrNone;
    RunModalLoop(true);
    return FModalResult;
}

int TfrmBaseEditor::ShowModalWizard(QWidget *ADockParent, const TProcAfterDock &AProcAfterDock, bool AShowHelpButton)
{
    ApplyDatePickerFormats();
    IEditorMainWindow *main = EditorMainWindow();
    if (ShowModalOldStyle || !main || !main->MainAreaPanel() || ModalDialogOver(*main))
        return RunOrdinaryModal();

    QWidget *mainForm = main->MainForm();
    FSavedMainWindow = TSavedMainWindow{mainForm->windowTitle(), mainForm->minimumSize(), {}, MainFormDock, {}, true};
    const TScopeExit restore([this]() { LeaveNewStyle(); });
    QWidget *host = main->FloatingEditorPanel() ? main->FloatingEditorPanel()->parentWidget()
                                                : main->MainAreaPanel()->parentWidget();
    FWizardPanel = new TFloatingPanel(host, AShowHelpButton);
    connect(FWizardPanel, &TFloatingPanel::HelpRequested, this, []() {
        if (IEditorMainWindow *m = EditorMainWindow())
            m->ShowHelp();
    });
    std::vector<QPointer<QObject>> &panels = main->FloatingPanels();
    if (!panels.empty())
        if (auto *top = qobject_cast<QWidget *>(panels.back().data()))
            top->setEnabled(false);
    panels.emplace_back(FWizardPanel.data());

    if (MainFormDock) {
        DockInto(ADockParent ? ADockParent : main->MainAreaPanel()->parentWidget(), QMargins());
        FSavedMainWindow->CloseHandler = main->MainFormCloseHandler();
        main->SetMainFormCloseHandler([this]() { return MainFormClosing(); });
        // The steps' after-dock hook: only a docked wizard, once it sits in the main window.
        if (AProcAfterDock)
            AProcAfterDock();
    } else {
        FWizardPanel->Caption()->setText(Caption());
        main->MainAreaPanel()->setEnabled(false);
        FloatIn(FWizardPanel, QSize(0, TFloatingPanel::CaptionHeight));
    }
    FModalResult = mrNone;
    QCoreApplication::processEvents();
    if (OnAfterShow)
        OnAfterShow(this);
    show();
    TakeFocusInside(this);
    RunModalLoop(false);
    return FModalResult;
}

int TfrmBaseEditor::RunOrdinaryModal()
{
    setWindowModality(Qt::ApplicationModal);
    // A window nobody placed opens centred on the window it was opened from, within the screen.
    const bool place = !testAttribute(Qt::WA_Moved);
    const QPointer<QWidget> from = place ? WindowOpenedFrom(this) : nullptr;
    if (place)
        PlaceOverWindow(this, from);
    const QSize placedSize = size();
    FModalResult = mrNone;
    show();
    if (OnAfterShow)
        OnAfterShow(this);
    // What the window loads once shown (a wizard's first step) may have made it larger: it is placed
    // again for the size it has now.
    if (place && size() != placedSize)
        PlaceOverWindow(this, from);
    RunModalLoop(true);
    hide();
    return FModalResult;
}

void TfrmBaseEditor::RunModalLoop(bool aWatchAutoLogout)
{
    QEventLoop loop;
    FLoop = &loop;
    FWatchAutoLogout = aWatchAutoLogout;
    // A button pressed while the window was being shown (events run while it loads) is not lost:
    // the loop closes the window for it as soon as it runs.
    if (FModalResult != mrNone)
        SetModalResult(FModalResult);
    // The program's end and an automatic log-out are looked at whenever the loop has nothing
    // more to do, as after every message.
    const QMetaObject::Connection watch =
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this, [this]() {
            if (FLoop && Terminating(FWatchAutoLogout)) {
                FModalResult = mrCancel;
                std::exchange(FLoop, nullptr)->exit();
            }
        });
    if (Terminating(aWatchAutoLogout))
        FModalResult = mrCancel;
    else
        loop.exec(QEventLoop::DialogExec);
    disconnect(watch);
    FLoop = nullptr;
    // The loop also ends when the application quits.
    if (FModalResult == mrNone)
        FModalResult = mrCancel;
}

bool TfrmBaseEditor::Terminating(bool aWatchAutoLogout) const
{
    const IEditorMainWindow *main = EditorMainWindow();
    return (main && main->ApplicationTerminating()) || (aWatchAutoLogout && FAutoLogout);
}

void TfrmBaseEditor::SetModalResult(TModalResult aResult)
{
    FModalResult = aResult;
    // The close runs from the loop as user input would: never inside another server call's wait.
    if (aResult != mrNone && FLoop)
        QMetaObject::invokeMethod(
            this, [this]() { RunWhenNoServerCall(this, [this]() { ProcessModalResult(); }); }, Qt::QueuedConnection);
}

void TfrmBaseEditor::ProcessModalResult()
{
    if (!FLoop || FClosingModal)
        return;
    const QScopedValueRollback<bool> closing(FClosingModal, true);
    if (Terminating(FWatchAutoLogout)) {
        FModalResult = mrCancel;
        std::exchange(FLoop, nullptr)->exit();
        return;
    }
    if (FModalResult == mrNone)
        return;
    CloseModal();
    if (FModalResult != mrNone && FLoop)
        std::exchange(FLoop, nullptr)->exit();
}

void TfrmBaseEditor::CloseModal()
{
    const bool completed = AtEventBoundary([this]() {
        TModalResult result = FModalResult;
        const TEditorCloseProtocol::TQueryHooks hooks{
            [this]() { return FFrame ? FFrame->Validate() : true; },
            [this]() {
                ClearMapEvents();
                hide();
                const QScopedValueRollback<bool> asking(FAskingBrowsersToClose, true);
                FBrowsers->CloseBrowsers(BrowsersInUse());
            },
        };
        const bool secondPass = FClose.State() == TEditorCloseProtocol::TState::BrowsersClosed;
        bool allowed = FClose.CloseQuery(result, hooks);
        const bool browsersClosed = FClose.State() == TEditorCloseProtocol::TState::BrowsersClosed;
        // Every browser was closed at once (none had come up): the second pass follows at once.
        if (!allowed && !secondPass && browsersClosed)
            allowed = FClose.CloseQuery(result, hooks);
        if (!allowed) {
            FModalResult = mrNone;
            return;
        }
        FModalResult = result;
        if (!DoClose()) {
            FModalResult = mrNone;
            // The browsers are gone but the window stays (a refused write): it shows again
            // rather than wait hidden, and a later close is not the saved one.
            if (browsersClosed) {
                FClose.CloseRefused();
                show();
            }
        }
    });
    if (!completed)
        FModalResult = mrNone;
}

bool TfrmBaseEditor::DoClose()
{
    if (FClose.WasSaveToDatabase())
        return true;
    if (OnBeforeClose) {
        bool continueClose = true;
        OnBeforeClose(this, FReadOnly ? mrNone : FModalResult, continueClose);
        if (!continueClose)
            return false;
    }
    if (FModalResult != mrOk) {
        if (IsShownNewStyle())
            RestoreMainWindow();
        return true;
    }
    if (FFrame && !FFrame->Validate())
        return false;
    const TBusyCursor busy;
    if (MessageCount() > 0 && !UseBrowser &&
        !UserMessages().ShowQuestion(QStringLiteral("Zignoruj ostrzeżenia lub podpowiedzi?")))
        return false;
    if (FFrame)
        FFrame->GetValuesFromInterface(FDatabaseItem);
    if (!SaveToDatabase) {
        if (OnAfterDatabaseItemWrite)
            OnAfterDatabaseItemWrite();
        return true;
    }
    bool written = false;
    if (SaveToDatabaseInTransaction) {
        int resultIndex = 0;
        written = FDatabaseItem && FDatabaseItem->WriteToDatabase(resultIndex, QString());
    } else {
        written = FDatabaseItem && FDatabaseItem->WriteToDatabase();
    }
    if (written) {
        FClose.ItemWritten();
        return true;
    }
    if (OnDatabaseItemWriteError)
        OnDatabaseItemWriteError(this, FDatabaseItem);
    return false;
}

void TfrmBaseEditor::closeEvent(QCloseEvent *aEvent)
{
    // The title bar's close is a Cancel; the loop decides whether the window goes.
    if (FLoop) {
        aEvent->ignore();
        SetModalResult(mrCancel);
        return;
    }
    QDialog::closeEvent(aEvent);
}

void TfrmBaseEditor::reject()
{
    // Escape with changes asks first: "Zapisz" saves as the button does, "Odrzuć" cancels,
    // "Anuluj" leaves the window as it is.
    if (FLoop && !FClosingModal && HasUnsavedChanges(*this)) {
        switch (AskSaveChanges(QStringLiteral("Zapisać zmiany?"))) {
        case TQuestionAnswer::Yes:
            FSave->click();
            return;
        case TQuestionAnswer::No:
            FCancel->click();
            return;
        case TQuestionAnswer::Cancel:
            return;
        }
    }
    // Escape presses the button that cancels: "OK" of a read-only window, else "Anuluj".
    for (QPushButton *button : {FOk, FCancel}) {
        if (!button->isHidden() && button->isEnabled()) {
            button->click();
            return;
        }
    }
}

void TfrmBaseEditor::DockInto(QWidget *aParent, QMargins aMargins)
{
    setParent(aParent, Qt::Widget);
    // A child widget paints no background of its own: docked over the main area, what lies below
    // (a list) would show through wherever the window's controls leave room.
    setAutoFillBackground(true);
    new TClientAlign(this, aParent, aMargins);
    show();
    raise();
}

void TfrmBaseEditor::Undock()
{
    if (!parentWidget())
        return;
    for (TClientAlign *align : findChildren<TClientAlign *>(QString(), Qt::FindDirectChildrenOnly))
        delete align;
    // The host window remembers which of its widgets has the focus. A widget of ours must not stay
    // remembered there once we leave: the host would keep pointing at it after it is freed.
    if (QWidget *focused = window()->focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
    hide();
    clearMask();
    setParent(nullptr, Qt::Dialog);
}

// aChrome: what the panel adds around the area the window docks into (a caption strip).
void TfrmBaseEditor::FloatIn(QWidget *aPanel, QSize aChrome)
{
    IEditorMainWindow *main = EditorMainWindow();
    QWidget *mainForm = main->MainForm();
    auto *floating = qobject_cast<TFloatingPanel *>(aPanel);
    QWidget *body = floating ? floating->Body() : aPanel;
    const QSize panelSize = size() + QSize(2 * DockMargin, 2 * DockMargin) + aChrome;
    aPanel->resize(panelSize);
    if (QWidget *host = aPanel->parentWidget())
        aPanel->move(CentredIn(host, panelSize));
    aPanel->show();
    aPanel->raise();
    SetRoundRegion(aPanel, 11);
    if (floating)
        floating->layout()->activate();
    DockInto(body, QMargins(DockMargin, DockMargin, DockMargin, DockMargin));
    SetRoundRegion(this, 3);
    FHeaderDragger = new TPanelDragger(Header(), aPanel);
    FSavedMainWindow->Panel = aPanel;
    // The main window may not become smaller than the panel floating in it.
    mainForm->setMinimumSize(mainForm->minimumSize().expandedTo(panelSize));
}

bool TfrmBaseEditor::MainFormClosing()
{
    // A window already ended by the question before (saved) keeps its result.
    if (FLoop)
        SetModalResult(mrCancel);
    const IEditorMainWindow *main = EditorMainWindow();
    return (main && main->ApplicationTerminating()) || QCoreApplication::closingDown();
}

void TfrmBaseEditor::RestoreMainWindow()
{
    if (!FSavedMainWindow)
        return;
    const TSavedMainWindow saved = *std::exchange(FSavedMainWindow, std::nullopt);
    delete FHeaderDragger;
    FHeaderDragger = nullptr;
    IEditorMainWindow *main = EditorMainWindow();
    if (!main)
        return;
    main->MainForm()->setWindowTitle(saved.Caption);
    if (saved.Panel)
        saved.Panel->hide();
    if (QWidget *floating = main->FloatingEditorPanel())
        floating->hide();
    // A wizard over another wizard leaves the main area to the lower one.
    const std::vector<QPointer<QObject>> &panels = main->FloatingPanels();
    const bool lastPanel = !FWizardPanel || (panels.size() == 1 && panels.front() == FWizardPanel.data());
    if (lastPanel && main->MainAreaPanel())
        main->MainAreaPanel()->setEnabled(true);
    if (saved.Docked)
        main->SetMainFormCloseHandler(saved.CloseHandler);
    else
        main->MainForm()->setMinimumSize(saved.MinimumSize);
}

void TfrmBaseEditor::LeaveNewStyle()
{
    RestoreMainWindow();
    Undock();
    if (!FWizardPanel)
        return;
    if (IEditorMainWindow *main = EditorMainWindow()) {
        std::vector<QPointer<QObject>> &panels = main->FloatingPanels();
        std::erase_if(panels, [this](const QPointer<QObject> &p) { return p.isNull() || p == FWizardPanel.data(); });
        if (!panels.empty())
            if (auto *top = qobject_cast<QWidget *>(panels.back().data()))
                top->setEnabled(true);
    }
    delete FWizardPanel.data();
}

void TfrmBaseEditor::Maximize()
{
    IEditorMainWindow *main = EditorMainWindow();
    if (!main || !FSavedMainWindow || FSavedMainWindow->Docked || !FSavedMainWindow->Panel ||
        FSavedMainWindow->Panel != main->FloatingEditorPanel() || !main->MainAreaPanel())
        return;
    QWidget *panel = FSavedMainWindow->Panel;
    panel->setGeometry(QRect(QPoint(0, 0), main->MainAreaPanel()->size()));
    panel->clearMask();
    clearMask();
}

bool HasUnsavedChanges(const TfrmBaseEditor &aEditor)
{
    const TframeBaseEditor *frame = aEditor.Frame();
    return !aEditor.ReadOnly() && frame && frame->Modified() && !aEditor.HideBtnSave && aEditor.ButtonsEnabled();
}

bool QueryCloseForMainWindow(TfrmBaseEditor &aEditor)
{
    if (!aEditor.IsInModalLoop() || aEditor.IsClosing() || !HasUnsavedChanges(aEditor))
        return true;
    switch (AskSaveChanges(QStringLiteral("Zapisać zmiany?"))) {
    case TQuestionAnswer::No:
        return true;
    case TQuestionAnswer::Cancel:
        return false;
    case TQuestionAnswer::Yes:
        break;
    }
    // The save runs here and now, as "Zapisz" would, so that the main window knows its outcome
    // before it goes: the close the button sets off is handled at once.
    const QPointer<TfrmBaseEditor> editor(&aEditor);
    aEditor.SetModalResult(mrOk);
    QCoreApplication::sendPostedEvents(&aEditor, QEvent::MetaCall);
    // Refused (validation, a question answered No, the server's refusal), or still waiting for
    // its browsers: the window stays and so does the program.
    return editor && !editor->IsInModalLoop() && editor->ModalResult() == mrOk;
}

bool QueryCloseEditorsForMainWindow()
{
    std::vector<QPointer<TfrmBaseEditor>> editors;
    for (QWidget *widget : QApplication::allWidgets())
        if (auto *editor = qobject_cast<TfrmBaseEditor *>(widget); editor && editor->IsInModalLoop())
            editors.emplace_back(editor);
    // The window taking input (the upper one) is asked first.
    std::stable_partition(editors.begin(), editors.end(),
                          [](const QPointer<TfrmBaseEditor> &e) { return e && e->isEnabled(); });
    for (const QPointer<TfrmBaseEditor> &editor : editors)
        if (editor && !QueryCloseForMainWindow(*editor))
            return false;
    return true;
}
