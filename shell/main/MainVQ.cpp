// TfrmMainVQ: creation, login, log-out, the idle watch and the close.
#include "shell/main/MainVQ.h"

#include "core/app/Globals.h"
#include "core/lpc/LPCParameterClasses.h"
#include "core/config/XniFile.h"
#include "core/objects/CompanyBase.h"
#include "core/lpc/LPCParameterHelpers.h"
#include "core/lpc/LPCVQAddressParameters.h"
#include "core/lpc/LPCVQUrlAddressParameters.h"
#include "core/rest/CustomObjectFromJSON.h"
#include "core/rest/HTTPFileTransferForm.h"
#include "core/users/CurrentUserReload.h"
#include "core/users/ModuleCatalogue.h"
#include "core/users/Users.h"
#include "core/util/ProductVersionUtil.h"
#include "core/util/UserMessages.h"
#include "core/util/VQBasicUtil.h"
#include "core/util/VQLog.h"
#include "core/util/VQPrivilagesUtil.h"
#include "core/util/VQWinSysUtils.h"
#include "core/config/AppEnvironment.h"
#include "core/widgets/LoginFrm.h"
#include "platform/http/HttpSession.h"
#include "platform/http/MyIdHTTP.h"
#include "platform/http/ServerCallGuard.h"
#include "shell/main/ActionManager.h"
#include "shell/main/IdleTime.h"
#include "shell/main/Splash.h"
#include "shell/update/ApplicationInfoClasses.h"
#include "shell/update/ApplicationVersionChecking.h"
#include "shell/update/UpdateCheck.h"
#include "shell/users/PasswordAge.h"
#include "ui/browser/StartFrameChromium.h"
#include "ui/editors/BaseEditorForm.h"
#include "ui/editors/EditorCloseQuestion.h"
#include "ui/widgets/ScreenRegistry.h"
#include "ui/widgets/BusyCursor.h"
#include "ui/widgets/CommonDM.h"
#include "ui/widgets/EventBoundary.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLoggingCategory>
#include <QScopedValueRollback>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>

#include <cmath>
#include <utility>

Q_LOGGING_CATEGORY(lcMainWindow, "tessaria.shell.main")

namespace {

TfrmSplash *Splash()
{
    return qobject_cast<TfrmSplash *>(SplashFormRef());
}

void SetSplashInfo(const QString &aText)
{
    if (TfrmSplash *splash = Splash())
        splash->SetInfoText(aText);
}

// Whole seconds from aFrom to aTo.
qint64 WholeSecondsBetween(TDateTime aFrom, TDateTime aTo)
{
    const double msecs = (aTo.Value() - aFrom.Value()) * MSecsPerDay;
    return static_cast<qint64>(std::floor(std::llround(msecs) / 1000.0));
}

// The tag of the view on screen: list pages and browse frames ask whether it is read-only for
// the user.
class TViewActionTag final : public IMainWindowActions
{
public:
    std::optional<int> LastExecutedActionTag() const override
    {
        const auto *action = qobject_cast<const QAction *>(CurrentViewAction());
        return action ? std::optional<int>(ActionTag(action)) : std::nullopt;
    }
};

const QString CompanylessLoginMessage =
    QStringLiteral("Użytkownik nie jest przypisany do żadnej firmy. Logowanie nie jest możliwe.");

} // namespace

TfrmMainVQ::TfrmMainVQ(TOptions aOptions, QWidget *aParent)
    : QMainWindow(aParent), FOptions(std::move(aOptions)), FdmMain(std::make_unique<TdmMain>())
{
    fPasswordAlert = false;
    fFirstActive = true;
    // The shared images first, then the data module (made above).
    (void)dmCommon();
    FdmMain->SetLoginDialogRunner(FOptions.LoginDialog ? FOptions.LoginDialog : &TfrmLogin::Execute);
    FIdleTime = FOptions.IdleTime ? std::move(FOptions.IdleTime) : NewSystemIdleTime(QCoreApplication::instance());
    BuildForm();
    CreateActions();
    BuildMenusAndToolbar();
    FPreviousEditorMainWindow = SetEditorMainWindow(this);
    FViewActions = std::make_unique<TViewActionTag>();
    FPreviousViewActions = SetMainWindowActions(FViewActions.get());
    FormCreate();
}

TfrmMainVQ::~TfrmMainVQ()
{
    tmrIdle->stop();
    tmrShowLoginForm->stop();
    EndServerSession();
    SetEditorMainWindow(FPreviousEditorMainWindow);
    SetMainWindowActions(FPreviousViewActions);
    for (auto *clear : {&SetMainAreaPanel, &SetFloatingEditorPanel, &SetFloatingEditorCaption, &SetCurrentViewAction})
        clear(nullptr);
    if (MainFormRef() == this)
        SetMainFormRef(nullptr);
    // Ownership order, not events: the settings page's lists are bound to the data sets of the data
    // module this window owns, which its members free before the child widgets go.
    delete frameSettings;
}

void TfrmMainVQ::FormCreate()
{
    FCanClose = false;
    FClosing = false;
    SetMainFormRef(this);
    const QString version = GetProductVersion();
    SetSplashInfo(QStringLiteral("Uruchamianie programu..."));
    if (TfrmSplash *splash = Splash())
        splash->SetProductVersion(version);
    SetMainAreaPanel(pMain);
    SetFloatingEditorPanel(pFloatingPanel);
    SetFloatingEditorCaption(stdtxtFloatingPanelCaption);
    if (FOptions.UpdateCheck && !CompanyCode().isEmpty())
        RunUpdateCheck();
    setWindowTitle(FOptions.ApplicationTitle + QStringLiteral(" wersja ") + version);
    UpdateUserStatus();
    actviewStart->trigger();
    fTimeonIDLE = Now();
}

void TfrmMainVQ::RunUpdateCheck()
{
    SetSplashInfo(QStringLiteral("Sprawdzanie aktualizacji..."));
    const auto newVersion = [](const QString &aVersion) { SetSplashInfo(QStringLiteral("Nowa wersja: ") + aVersion); };
    if (StartupUpdateCheck(ProgramDir(), CompanyCode(), newVersion)) {
        // The updater replaces this program's files: the program ends without a login.
        FUpdaterStarted = true;
        Terminate();
    }
}

int TfrmMainVQ::CurrentUserId() const
{
    const TDatabaseItem *user = CurrentUser();
    return user ? user->Id() : 0;
}

// ---- activation and login ----

void TfrmMainVQ::showEvent(QShowEvent *aEvent)
{
    QMainWindow::showEvent(aEvent);
    // The engine starts here, with the start page's browser; the frame makes it only once.
    if (FOptions.StartPageBrowser && !NoChromiumOnStart() && !FClosing && !frameStartChromium->BrowserCreated()) {
        frameStartChromium->CreateBrowser();
        // The browser's view makes Qt create the window anew for its drawing surface, and the new
        // window reaches the window manager without the maximised state: ask for it once more.
        if (frameStartChromium->BrowserCreated() && windowState().testFlag(Qt::WindowMaximized)) {
            showNormal();
            QTimer::singleShot(0, this, [this]() {
                if (!FClosing)
                    showMaximized();
            });
        }
    }
    // Platforms without a window manager never activate the window: the login starts anyway.
    if (!FShownOnce) {
        FShownOnce = true;
        QTimer::singleShot(0, this, &TfrmMainVQ::FormActivate);
    }
}

void TfrmMainVQ::changeEvent(QEvent *aEvent)
{
    QMainWindow::changeEvent(aEvent);
    if (aEvent->type() == QEvent::ActivationChange && isActiveWindow())
        QTimer::singleShot(0, this, &TfrmMainVQ::FormActivate);
}

void TfrmMainVQ::FormActivate()
{
    if (FActivating || FTerminating || FUpdaterStarted || !FOptions.LoginOnActivate)
        return;
    const QScopedValueRollback<bool> activating(FActivating, true);
    if (CurrentUserId() == 0) {
        // After a log-out the re-login timer brings the dialog back.
        if (tmrShowLoginForm->isActive())
            return;
        const bool logged =
            FdmMain->UserLogin([this](TObject *aSender, TObject *aUser, bool &aLogged, QString &aMessage) {
                AfterLogin(aSender, aUser, aLogged, aMessage);
            });
        if (!logged) {
            if (!NoChromiumOnStart()) {
                FClosing = true;
                frameStartChromium->CloseBrowser();
            }
            Terminate();
            QCoreApplication::processEvents();
            return;
        }
    }
    const TBusyCursor busy;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (fFirstActive) {
        // A failing step ends the steps; the first activation is over all the same.
        AtEventBoundary([this]() { FirstActivationSteps(); });
        fFirstActive = false;
    }
}

void TfrmMainVQ::FirstActivationSteps()
{
    CheckPasswordAge(fPasswordAlert);
    ApplyDateFormatParameters();
    ApplicationVersionCheck();
    SetRegisteredAddressEnabled(GetAddressParameters()->SetAdresZameldowania());
    SetWebPortalURL(CreateUrlAddressParameters()->UrlAddressParam());
    if (CompanyCode().isEmpty())
        WriteCompanyCodeToParams();
}

void TfrmMainVQ::WriteCompanyCodeToParams()
{
    const QString fileName = QStringLiteral("params.xni");
    const QString programFile = QDir(ProgramDir()).filePath(fileName);
    const QString companyFile = QDir(GetCompanyAppDataDir()).filePath(fileName);
    if (QFileInfo::exists(programFile) && !QFileInfo::exists(companyFile))
        QFile::copy(programFile, companyFile);
    if (!QFileInfo::exists(companyFile))
        return;
    TXniFile params(companyFile, XniFileKey());
    params.WriteString(QStringLiteral("User"), QStringLiteral("CompanyCode"), GetOwnerCompanyLoaded()->CompanyCode());
    params.UpdateFile();
}

void TfrmMainVQ::AfterLogin(TObject *, TObject *, bool &ALogged, QString &)
{
    const TBusyCursor busy;
    setUpdatesEnabled(false);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The screens come with the first accepted log-on; without them there is nothing to log on to.
    if (FOptions.LoadScreens) {
        const std::function<bool()> load = std::exchange(FOptions.LoadScreens, {});
        if (!load()) {
            ALogged = false;
            setUpdatesEnabled(true);
            return;
        }
    }
    // A refused record was shown by the write; the login goes on.
    (void)WriteApplicationInfo(CurrentUserId());
    try {
        LoadModuleCatalogue();
        if (FdmMain->Privileges().IsEmpty())
            BuildGroupPrivileges(FdmMain->Privileges(), -1);
        if (!ReloadCurrentUser()) {
            ALogged = false;
        } else {
            const auto *user = dynamic_cast<const TUser *>(CurrentUser());
            ALogged = user && user->CompanyId() > 0;
            if (ALogged) {
                CreateSettingsActions();
                CreateWorkFrames();
                EnableActions();
                BuildCategoryButtons();
                UpdateUserStatus();
                CreateHttpFileTransfer(ServerBaseURL(), CurrentUserLogin(), CurrentUserPassword());
            } else {
                qCWarning(lcMainWindow) << "login refused: user" << CurrentUserLogin() << "has no company";
                UserMessages().ShowError(CompanylessLoginMessage);
            }
        }
    } catch (const std::exception &error) {
        ALogged = false;
        const QString text = QString::fromUtf8(error.what());
        qCWarning(lcMainWindow) << "login refused after a failure:" << text;
        UserMessages().ShowError(text);
    }
    setUpdatesEnabled(true);
}

void TfrmMainVQ::UpdateUserStatus()
{
    const auto *user = dynamic_cast<const TUser *>(CurrentUser());
    const QString text = QStringLiteral("Użytkownik: %1").arg(user ? user->Name() : QString());
    FUserPanel->setText(text);
    FUserPanel->setFixedWidth(jvstbarMain->fontMetrics().horizontalAdvance(text) + 6);
    actFileLogout->setEnabled(true);
    if (CurrentUserId() > 0) {
        fTimeonIDLE = Now();
        tmrIdle->start();
    }
}

QString TfrmMainVQ::UserStatusText() const
{
    return FUserPanel->text();
}

QString TfrmMainVQ::MessageStatusText() const
{
    return FMessagePanel->text();
}

// ---- idle log-out, log-out and re-login ----

void TfrmMainVQ::IdleTick()
{
    const qint64 elapsed = WholeSecondsBetween(fTimeonIDLE, Now());
    const int limit = AppParams() ? AppParams()->AutoLogoffAfterSeconds() : 600;
    if (elapsed >= limit) {
        tmrIdle->stop();
        FMessagePanel->setText(QStringLiteral("Automatyczne wylogowanie."));
        LogoutUser(true);
        fTimeonIDLE = Now();
        return;
    }
    FMessagePanel->setText(QStringLiteral("Czas do automatycznego wylogowania: %1")
                               .arg(SecondsToTimeStr(static_cast<int>(limit - elapsed))));
    if (FIdleTime && FIdleTime->SinceLastInput() < std::chrono::seconds(2))
        fTimeonIDLE = Now();
}

void TfrmMainVQ::LogoutUser(bool aAutologout)
{
    fAutologout = aAutologout;
    if (aAutologout)
        TraceLog(QStringLiteral("Automatyczne wylogowanie"), QString());
    const bool done = AtEventBoundary([this, aAutologout]() {
        tmrIdle->stop();
        // After an automatic log-out the reason stays in view until the next login.
        if (!aAutologout)
            FMessagePanel->clear();
        EndServerSession();
        // The next user reads the office's person attribute configuration anew.
        SetSessionPersonAttributeConfig(nullptr);
        FUserBeforeLogout = CurrentUserId();
        if (TDatabaseItem *user = CurrentUser())
            user->Clear();
        UpdateUserStatus();
        FreeHttpFileTransfer();
        actFileLogout->setEnabled(false);
        CloseOtherForms();
        FViewBeforeLogout = qobject_cast<QAction *>(CurrentViewAction());
        // The settings page's changes go unasked, as the editors' do.
        if (FSettingsQueryLeave)
            FSettingsQueryLeave(false);
        actviewStart->trigger();
    });
    if (!done) {
        Terminate();
        QCoreApplication::processEvents();
    }
}

void TfrmMainVQ::EndServerSession()
{
    if (SessionPragma().isEmpty() || CurrentUserId() <= 0)
        return;
    try {
        const std::unique_ptr<TCustomObjectFromJSON> client = CurrentUserClient<TCustomObjectFromJSON>();
        client->IdHttp()->CloseSession();
    } catch (const std::exception &error) {
        // The session ends on the server by itself; the log-out goes on.
        qCInfo(lcMainWindow) << "closing the server session failed:" << error.what();
    }
}

void TfrmMainVQ::CloseOtherForms()
{
    CloseForms();
    tmrShowLoginForm->start();
}

void TfrmMainVQ::CloseForms()
{
    // Editor windows docked or floating in this window count as forms too.
    std::vector<QPointer<QWidget>> forms;
    for (QWidget *widget : QApplication::allWidgets())
        if (widget != this && widget->isVisible() && (widget->isWindow() || qobject_cast<QDialog *>(widget)))
            forms.emplace_back(widget);
    for (const QPointer<QWidget> &form : forms) {
        if (!form)
            continue;
        if (auto *editor = qobject_cast<TfrmBaseEditor *>(form.data())) {
            editor->SetAutoLogout(true);
            editor->SetModalResult(mrCancel);
        } else if (auto *dialog = qobject_cast<QDialog *>(form.data())) {
            dialog->reject();
        }
        if (form)
            form->close();
        QCoreApplication::processEvents();
    }
}

void TfrmMainVQ::ShowLoginFormTick()
{
    tmrShowLoginForm->stop();
    const bool done = AtEventBoundary([this]() {
        const bool logged =
            FdmMain->UserLogin([this](TObject *aSender, TObject *aUser, bool &aLogged, QString &aMessage) {
                AfterLogin(aSender, aUser, aLogged, aMessage);
            });
        if (!logged) {
            Terminate();
            QCoreApplication::processEvents();
            return;
        }
        UpdateUserStatus();
        if (fAutologout)
            TraceLog(QStringLiteral("Logowanie"), QStringLiteral("Logowanie po automatycznym wylogowaniu"));
        EnableActions();
        QAction *view = FViewBeforeLogout ? FViewBeforeLogout.data() : qobject_cast<QAction *>(CurrentViewAction());
        FViewBeforeLogout.clear();
        // The same user comes back to the view left; another starts on the start page with an
        // empty desk, never on the list the previous user had open.
        if (std::exchange(FUserBeforeLogout, 0) != CurrentUserId()) {
            view = nullptr;
            ResetDeskPage();
        }
        if (view && view->isEnabled())
            view->trigger();
        else
            actviewStart->trigger();
        CheckPasswordAge(fPasswordAlert);
    });
    if (!done)
        Terminate();
}

// The desk page made anew: no view chosen, no list, no search of the one before.
void TfrmMainVQ::ResetDeskPage()
{
    const TDeskPageFactory desk = Screens().DeskPage();
    if (!pcCitizenCard || !FDeskPage || !desk)
        return;
    QWidget *old = FDeskPage->Widget();
    pcCitizenCard->removeWidget(old);
    FDeskPage = nullptr;
    delete old;
    FDeskPage = desk(pcCitizenCard, *FdmMain);
    pcCitizenCard->addWidget(FDeskPage->Widget());
    pcCitizenCard->setCurrentWidget(tsInit);
}

// ---- closing ----

void TfrmMainVQ::Terminate()
{
    FTerminating = true;
    tmrIdle->stop();
    tmrShowLoginForm->stop();
    if (FOptions.Terminate) {
        FOptions.Terminate();
        return;
    }
    SetApplicationTerminating(true);
    QCoreApplication::exit(0);
}

void TfrmMainVQ::BrowserBeforeClose()
{
    // The page has closed: the close asked again now succeeds.
    FCanClose = true;
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

bool TfrmMainVQ::CloseQuery()
{
    if (!pMain->isEnabled() || NoChromiumOnStart())
        return true;
    if (!FClosing) {
        FClosing = true;
        hide();
        frameStartChromium->CloseBrowser();
    }
    return FCanClose;
}

void TfrmMainVQ::closeEvent(QCloseEvent *aEvent)
{
    // Every editor with changes asks first whether to save them; one that stays (Anuluj, or a
    // refused save) keeps the window open.
    if (!FTerminating && !(QueryCloseEditorsForMainWindow() && QueryLeaveSettingsPage())) {
        aEvent->ignore();
        return;
    }
    // An editor docked in the window cancels itself and keeps the window open.
    if (FCloseHandler && !FCloseHandler()) {
        aEvent->ignore();
        return;
    }
    if (!CloseQuery()) {
        aEvent->ignore();
        return;
    }
    // Editor windows still shown over the main area end their loops.
    FTerminating = true;
    tmrIdle->stop();
    tmrShowLoginForm->stop();
    aEvent->accept();
    // The closed main window ends the program. Qt's own quit after the last window never comes
    // when the window was hidden first, as while the start page's browser closes.
    Terminate();
}

bool TfrmMainVQ::CommitData(bool aInteractionAllowed)
{
    if (!aInteractionAllowed || FTerminating)
        return true;
    return QueryCloseEditorsForMainWindow() && QueryLeaveSettingsPage();
}

void TfrmMainVQ::CloseOnTermination()
{
    // Never inside a wait for the server: the call in flight ends first.
    RunWhenNoServerCall(this, [this]() {
        if (FTerminating)
            return;
        qCInfo(lcMainWindow) << "ended from outside: closing";
        FTerminating = true;
        tmrIdle->stop();
        tmrShowLoginForm->stop();
        // Nobody may be there to answer: windows over this one (editors, dialogs, questions) end
        // unsaved, then the window closes as on a close while the program terminates.
        CloseForms();
        close();
    });
}

// ---- the editor windows' main window ----

QWidget *TfrmMainVQ::MainAreaPanel()
{
    return pMain;
}

QWidget *TfrmMainVQ::FloatingEditorPanel()
{
    return pFloatingPanel;
}

QLabel *TfrmMainVQ::FloatingEditorCaption()
{
    return stdtxtFloatingPanelCaption;
}

std::vector<QPointer<QObject>> &TfrmMainVQ::FloatingPanels()
{
    if (std::vector<QPointer<QObject>> *panels = ::FloatingPanels())
        return *panels;
    // Only without the global objects (never in the program): a list of the window's own.
    return FOwnPanels;
}

bool TfrmMainVQ::ApplicationTerminating() const
{
    return FTerminating || ::ApplicationTerminating();
}

void TfrmMainVQ::ShowHelp()
{
    // The help is a file installed beside the program; an installation without it has no help,
    // which the user is told plainly (no missing file is an error of theirs).
    const QString helpFile = QDir::current().filePath(QStringLiteral("help/VELTO-Tessmira.chm"));
    if (!QFileInfo::exists(helpFile)) {
        UserMessages().ShowInformation(QStringLiteral("Pomoc do programu nie jest dostępna."));
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(helpFile)))
        UserMessages().ShowInformation(QStringLiteral("Brak programu do wyświetlenia pomocy."));
}
