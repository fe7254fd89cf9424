#pragma once

#include "core/app/MainDM.h"
#include "shell/main/IdleTime.h"
#include "platform/datetime/DateTime.h"
#include "ui/editors/EditorMainWindow.h"

#include <QMainWindow>
#include <QPointer>

#include <chrono>
#include <functional>
#include <memory>

class IDeskPage;
class IIdleTime;
class IMainWindowActions;
class QAction;
class QFrame;
class QLabel;
class QStackedWidget;
class QStatusBar;
class QTimer;
class QToolBar;
class TActionManager;
class TCategoryButtons;
struct TViewAction;
class TframeStartChromium;

// The program's main window: the menus, toolbar and three pages (start, resident-card desk,
// settings) on the main area, the status bar, the panel editors float in; the login when first
// activated and after every log-out, the idle log-out, and the orderly close. It is the editor
// windows' main window while it lives.
class TfrmMainVQ final : public QMainWindow, public IEditorMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY(TfrmMainVQ)

public:
    struct TOptions
    {
        // The program's title in the caption.
        QString ApplicationTitle = QStringLiteral("VELTO - Tessmira");
        // Shows the login dialog; the login dialog of the data module when empty.
        TdmMain::TLoginDialogRunner LoginDialog;
        // Ends the program (login refused, failures of log-out and re-login); when empty:
        // ApplicationTerminating and the end of the event loop.
        std::function<void()> Terminate;
        // The idle time of the person at the machine; the system's when empty.
        std::unique_ptr<IIdleTime> IdleTime;
        std::chrono::milliseconds IdleInterval{1000};
        std::chrono::milliseconds ShowLoginInterval{1000};
        // The update check while the splash shows, when a company code is configured.
        bool UpdateCheck = true;
        // Off for a start-up that stops before the login (the smoke test).
        bool LoginOnActivate = true;
        // The start page's browser made when the window shows (never with NoChromiumOnStart());
        // off where the browser engine has no use (the headless tests).
        bool StartPageBrowser = true;
        // Run once after the first accepted log-on, before the screens are made: the program loads
        // its screens here (they are not needed before); false ends the log-on as refused, the
        // reason shown. Empty where the screens are registered already (the tests).
        std::function<bool()> LoadScreens;
    };

    explicit TfrmMainVQ(TOptions aOptions, QWidget *aParent = nullptr);
    ~TfrmMainVQ() override;

    // ---- the editor windows' main window ----
    QWidget *MainForm() override { return this; }
    QWidget *MainAreaPanel() override;
    QWidget *FloatingEditorPanel() override;
    QLabel *FloatingEditorCaption() override;
    std::vector<QPointer<QObject>> &FloatingPanels() override;
    bool ApplicationTerminating() const override;
    TMainFormCloseHandler MainFormCloseHandler() const override { return FCloseHandler; }
    void SetMainFormCloseHandler(TMainFormCloseHandler aHandler) override { FCloseHandler = std::move(aHandler); }
    void ShowHelp() override;
    void ExecuteStartAction() override;

    // ---- life cycle ----
    TdmMain &dmMain() const { return *FdmMain; }
    // Whether the update check handed the program to the updater: the program ends at once.
    bool UpdaterStarted() const { return FUpdaterStarted; }
    // Whether the steps of the first activation after the first login have run.
    bool FirstActivationDone() const { return !fFirstActive; }
    // The start page with its browser (made when the window shows).
    TframeStartChromium *StartPage() const { return frameStartChromium; }

    void FormActivate();
    void LogoutUser(bool aAutologout);
    void PrepareInterface(bool ALoading);
    void AfterLogin(TObject *Sender, TObject *AUser, bool &ALogged, QString &AMessage);
    void UpdateUserStatus();
    void CloseOtherForms();
    // Every window over this one ends: an editor cancelled as on an automatic log-out, a dialog
    // rejected.
    void CloseForms();
    void EndServerSession();
    void CreateWorkFrames();
    void BeforeViewChange(const QString &ACaption);
    void CenterPanel(QWidget *APanel);
    // The desktop's session is ending (its session manager asks first): where the user may be
    // asked, every editor and the settings page ask about unsaved changes as on closing. False
    // when the user keeps the program open (the session's end is then cancelled).
    bool CommitData(bool aInteractionAllowed);
    // Ended from outside (SIGTERM): the close sequence without questions, as on a close while the
    // program terminates: windows shown over it closed, the browser closed, the server session
    // ended and the prints finished.
    void CloseOnTermination();

    // ---- actions and privileges ----
    void EnableActions();
    void BuildCategoryButtons();
    // The settings page; nullptr before the first login.
    QWidget *SettingsPage() const { return frameSettings; }
    // The category buttons of the desk and of the settings page; nullptr before the first login.
    TCategoryButtons *DeskCategories() const { return FDeskCategories; }
    TCategoryButtons *SettingsCategories() const { return FSettingsCategories; }
    QString UserStatusText() const;
    QString MessageStatusText() const;

protected:
    void changeEvent(QEvent *aEvent) override;
    void showEvent(QShowEvent *aEvent) override;
    void closeEvent(QCloseEvent *aEvent) override;
    void resizeEvent(QResizeEvent *aEvent) override;
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
    // Layout (MainVQLayout.cpp).
    void BuildForm();
    void BuildStatusBar();
    void BuildFloatingPanel();
    QWidget *NewWorkFrame(QWidget *aSheet, const QString &aName, const QString &aCategoriesName,
                          TCategoryButtons *&aCategories);
    // Actions (MainVQActions.cpp).
    void CreateActions();
    void CreateSettingsActions();
    void BuildMenusAndToolbar();
    // Shows the view of aAction (once the settings page, shown with unsaved changes, is left).
    void RunView(QAction *aAction, const std::function<void()> &aView);
    void ViewStart();
    void ViewVQ();
    void ViewSettings();
    void DeskView(QAction *aAction, bool aOnlyWhenNotCurrent);
    // The registered view of a settings action, run inside its view bracket.
    void SettingsView(QAction *aAction, const TViewAction &aView);
    // Life cycle (MainVQ.cpp).
    void FormCreate();
    void RunUpdateCheck();
    void FirstActivationSteps();
    void WriteCompanyCodeToParams();
    void IdleTick();
    void ShowLoginFormTick();
    bool CloseQuery();
    // The settings page shown with unsaved changes asks before it is left; false when the user
    // keeps it (the view's buttons show it again).
    bool QueryLeaveSettingsPage();
    void Terminate();
    void BrowserBeforeClose();
    void ApplyAutoLogoutView();
    int CurrentUserId() const;

    TOptions FOptions;
    std::unique_ptr<IIdleTime> FIdleTime;
    std::unique_ptr<TdmMain> FdmMain;
    TMainFormCloseHandler FCloseHandler;
    IEditorMainWindow *FPreviousEditorMainWindow = nullptr;
    std::unique_ptr<IMainWindowActions> FViewActions;
    const IMainWindowActions *FPreviousViewActions = nullptr;
    std::vector<QPointer<QObject>> FOwnPanels;
    // The view on screen when the user was logged out: the Start view the log-out shows replaces
    // it as the current view, and the re-login brings it back when the next user may use it.
    QPointer<QAction> FViewBeforeLogout;
    // Who was logged on before the log-out: another user starts on an empty desk.
    int FUserBeforeLogout = 0;
    void ResetDeskPage();

    bool fFirstActive = true;
    bool fPasswordAlert = false;
    bool fAutologout = false;
    TDateTime fTimeonIDLE;
    bool FCanClose = false;
    bool FClosing = false;
    bool FTerminating = false;
    bool FActivating = false;
    bool FUpdaterStarted = false;
    bool FShownOnce = false;
    int FHelpContext = 0;

    QWidget *pMain = nullptr;
    QFrame *pFloatingPanel = nullptr;
    QLabel *stdtxtFloatingPanelCaption = nullptr;
    QToolBar *toolbarMain = nullptr;
    QStackedWidget *pcMain = nullptr;
    QWidget *tsStart = nullptr;
    QWidget *tsCitizenCard = nullptr;
    QWidget *tsheetSettings = nullptr;
    TframeStartChromium *frameStartChromium = nullptr;
    QStatusBar *jvstbarMain = nullptr;
    QLabel *FUserPanel = nullptr;
    QLabel *FMessagePanel = nullptr;
    QWidget *frameCitizenCard = nullptr;
    QWidget *frameSettings = nullptr;
    std::function<bool(bool aMayAsk)> FSettingsQueryLeave;
    QStackedWidget *pcCitizenCard = nullptr;
    QWidget *tsInit = nullptr;
    // The registered desk page on pcCitizenCard (owned by it); nullptr when none is registered.
    IDeskPage *FDeskPage = nullptr;
    TCategoryButtons *FDeskCategories = nullptr;
    TCategoryButtons *FSettingsCategories = nullptr;
    QTimer *tmrIdle = nullptr;
    QTimer *tmrShowLoginForm = nullptr;

    TActionManager *actmanMain = nullptr;
    TActionManager *actmanMainCitizenCard = nullptr;
    TActionManager *actmanSettings = nullptr;
    QAction *actviewStart = nullptr;
    QAction *actviewSettings = nullptr;
    QAction *actviewVQ = nullptr;
    QAction *actFileLogout = nullptr;
    QAction *actFilePasswordChange = nullptr;
    QAction *actFileExit = nullptr;
    QAction *actFileUsersGroups = nullptr;
    QAction *actHelpContents = nullptr;
};
