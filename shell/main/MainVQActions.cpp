// TfrmMainVQ: the actions, their privileges, the category buttons and the views.
#include "shell/main/MainVQ.h"

#include "core/app/Globals.h"
#include "core/config/VQParams.h"
#include "core/lpc/LPCParameterClasses.h"
#include "core/users/Users.h"
#include "core/util/HelpContextHelpers.h"
#include "core/util/UserMessages.h"
#include "shell/main/ActionManager.h"
#include "shell/users/PasswordAge.h"
#include "ui/browser/StartFrameChromium.h"
#include "ui/widgets/BusyCursor.h"
#include "ui/widgets/CategoryButtons.h"
#include "ui/widgets/DeferredIcon.h"
#include "ui/widgets/EventBoundary.h"
#include "ui/widgets/ScreenRegistry.h"
#include "ui/wizard/FramesHelpers.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// When a desk action runs: whenever it is executed, or only when it is not the view on screen.
enum class TDeskRun
{
    // Runs again even when its view is on screen, so a second click on actPerson builds that view
    // anew.
    Always,
    // A click is ignored while the action is still the current view action, so an open actReports
    // keeps what it shows.
    NotCurrent,
};

// One row per desk action. Name is the key for Find, and Category has to be one of the constants
// below, because BuildCategoryButtons asks for its groups by the same strings.
struct TDeskAction
{
    const char *Name;
    int Tag;
    const char *Category;
    const char *Caption;
    TDeskRun Run;
};

// Plain char literals holding UTF-8, so they are read with fromUtf8; QLatin1String would garble
// the Polish letters.
const char *const CardsAndResidents = "Karty i mieszkańcy";
const char *const Devices = "Urządzenia weryfikujące";
const char *const Loyalty = "Program lojalnościowy";
const char *const Reports = "Raporty";
const char *const Basic = "Podstawowe";

// CreateActions adds the rows in this order and connects each of them to DeskView. A new row needs
// no further wiring as long as its category is one that BuildCategoryButtons adds.
constexpr TDeskAction DeskActions[] = {
    {"actPerson", 43001, CardsAndResidents, "Mieszkańcy", TDeskRun::Always},
    {"actPersonGroupType", 43018, CardsAndResidents, "Typy grup mieszkańców", TDeskRun::NotCurrent},
    {"actPersonGroup", 43019, CardsAndResidents, "Grupy mieszkańców", TDeskRun::NotCurrent},
    {"actEmCard", 43002, CardsAndResidents, "Wykaz kart", TDeskRun::Always},
    {"actBusPCGroup", 43007, Devices, "Uprawnienia urządzeń", TDeskRun::Always},
    {"actBusPC", 43005, Devices, "Wykaz urządzeń", TDeskRun::Always},
    {"actReductionGroup", 43003, CardsAndResidents, "Grupy ulg", TDeskRun::Always},
    {"actReductionAct", 43004, CardsAndResidents, "Ulgi ustawowe", TDeskRun::Always},
    {"actReduction", 43011, CardsAndResidents, "Ulgi", TDeskRun::Always},
    {"actReductionSort", 43017, CardsAndResidents, "Kolejność ulg", TDeskRun::Always},
    {"actCompany", 43016, Loyalty, "Firmy", TDeskRun::Always},
    {"actReports", 43010, Reports, "Generator raportów", TDeskRun::NotCurrent},
};

// The path is relative to the 32x32 folder: "actions/go-home.png" becomes
// ":/icons/tango/32x32/actions/go-home.png".
QIcon TangoIcon(const char *aPath)
{
    return ResourceIcon(QStringLiteral(":/icons/tango/32x32/") + QLatin1String(aPath));
}

} // namespace

// Has to run before BuildMenusAndToolbar and EnableActions, which use the actions and the three
// managers made here without checking for null.
void TfrmMainVQ::CreateActions()
{
    const QString views = QStringLiteral("Widoki");
    const QString system = QStringLiteral("System");
    actmanMain = new TActionManager(QStringLiteral("actmanMain"), this);
    actviewStart = actmanMain->Add(QStringLiteral("actviewStart"), 0, views, QStringLiteral("&Start"));
    actFileLogout = actmanMain->Add(QStringLiteral("actFileLogout"), 0, system, QStringLiteral("&Wyloguj"));
    actFilePasswordChange =
        actmanMain->Add(QStringLiteral("actFilePasswordChange"), 0, system, QStringLiteral("&Zmiana hasła"));
    actFileExit = actmanMain->Add(QStringLiteral("actFileExit"), 0, system, QStringLiteral("Z&amknij"));
    actFileExit->setToolTip(QStringLiteral("Zamknij aplikację"));
    actviewSettings = actmanMain->Add(QStringLiteral("actviewSettings"), 1000, views, QStringLiteral("&Ustawienia"));
    actviewVQ = actmanMain->Add(QStringLiteral("actviewVQ"), 43000, views, QStringLiteral("&Tessmira"));
    actFileUsersGroups =
        actmanMain->Add(QStringLiteral("actFileUsersGroups"), 120, system, QStringLiteral("&Grupy i użytkownicy"));
    actHelpContents =
        actmanMain->Add(QStringLiteral("actHelpContents"), 0, QStringLiteral("Pomoc"), QStringLiteral("&Wstęp"));
    // The toolbar's captions: the menu's without the accelerators.
    actviewStart->setIconText(QStringLiteral("Start"));
    actviewSettings->setIconText(QStringLiteral("Ustawienia"));
    actviewVQ->setIconText(QStringLiteral("Tessmira"));
    actviewStart->setIcon(TangoIcon("actions/go-home.png"));
    actviewSettings->setIcon(TangoIcon("categories/preferences-system.png"));
    actviewVQ->setIcon(TangoIcon("apps/system-users.png"));
    actFileLogout->setIcon(TangoIcon("actions/system-log-out.png"));
    actHelpContents->setIcon(TangoIcon("apps/help-browser.png"));

    // Exactly one view button is pressed: the view on screen.
    auto *viewGroup = new QActionGroup(this);
    // Checking one view unchecks the other two. A click checks its button before the view runs, so
    // a view that is refused has to check the old button again, as QueryLeaveSettingsPage does.
    viewGroup->setExclusive(true);
    for (QAction *view : {actviewStart, actviewSettings, actviewVQ}) {
        view->setCheckable(true);
        viewGroup->addAction(view);
    }

    // The signal is triggered, not toggled: setChecked does not emit it, so the views can check
    // their own button at the end without starting themselves again.
    connect(actviewStart, &QAction::triggered, this, &TfrmMainVQ::ViewStart);
    connect(actviewVQ, &QAction::triggered, this, &TfrmMainVQ::ViewVQ);
    connect(actviewSettings, &QAction::triggered, this, &TfrmMainVQ::ViewSettings);
    // A log-out from the menu is passed on as not automatic.
    connect(actFileLogout, &QAction::triggered, this, [this]() { LogoutUser(false); });
    connect(actFilePasswordChange, &QAction::triggered, this,
            [this]() { ChangeLoggedUserPassword(actFilePasswordChange, actFileLogout); });
    connect(actFileExit, &QAction::triggered, this, &QWidget::close);
    connect(actHelpContents, &QAction::triggered, this, &TfrmMainVQ::ShowHelp);
    connect(actFileUsersGroups, &QAction::triggered, this, [this]() {
        // Looked up at each click rather than once here, since the screens may be registered only
        // after the first log-on; until then the click does nothing.
        if (const TUsersAndGroupsWindow window = Screens().UsersAndGroups())
            window(this);
    });

    actmanMainCitizenCard = new TActionManager(QStringLiteral("actmanMainCitizenCard"), this);
    for (const TDeskAction &row : DeskActions) {
        QAction *action = actmanMainCitizenCard->Add(QLatin1String(row.Name), row.Tag, QString::fromUtf8(row.Category),
                                                     QString::fromUtf8(row.Caption));
        const bool onlyWhenNotCurrent = row.Run == TDeskRun::NotCurrent;
        connect(action, &QAction::triggered, this,
                [this, action, onlyWhenNotCurrent]() { DeskView(action, onlyWhenNotCurrent); });
    }
    // Stays in the table but is hidden. Find's result is used unchecked, so removing or renaming
    // the row means changing this line too.
    actmanMainCitizenCard->Find(QStringLiteral("actReductionAct"))->setVisible(false);

    actmanSettings = new TActionManager(SettingsViewTable, this);
    CreateSettingsActions();
}

void TfrmMainVQ::CreateSettingsActions()
{
    // The settings page's actions and views are the ones registered in its action table; the
    // program registers the screens after the first log-on, so the table may still be empty here.
    if (!actmanSettings->Actions().empty())
        return;
    // Leaves the manager empty when no screens are registered yet, which lets a later call fill
    // it. Once filled, the check above prevents duplicate actions and double connections.
    for (const TViewAction &row : Screens().ViewActions(SettingsViewTable)) {
        QAction *action = actmanSettings->Add(row.Name, row.Tag, QString::fromUtf8(Basic), row.Caption);
        // The row is captured by value, so the action keeps its own copy of the view function and
        // flags, independent of the registry's table.
        connect(action, &QAction::triggered, this, [this, action, row]() { SettingsView(action, row); });
    }
}

void TfrmMainVQ::BuildMenusAndToolbar()
{
    auto *menuBar = new QMenuBar(pMain);
    menuBar->setObjectName(QStringLiteral("actmenubarMain"));
    // Keeps the bar inside the window on desktops that would otherwise move it to a global menu.
    menuBar->setNativeMenuBar(false);
    QMenu *system = menuBar->addMenu(QStringLiteral("&System"));
    system->addActions({actFileUsersGroups, actFilePasswordChange, actFileLogout});
    system->addSeparator();
    system->addAction(actFileExit);
    QMenu *views = menuBar->addMenu(QStringLiteral("&Widoki"));
    views->addAction(actviewStart);
    views->addSeparator();
    views->addActions({actviewSettings, actviewVQ});
    QMenu *help = menuBar->addMenu(QStringLiteral("&Pomoc"));
    help->addAction(actHelpContents);
    // The cast is unchecked: pMain must already have a QVBoxLayout. Index 0 puts the menu bar
    // above whatever the layout holds.
    static_cast<QVBoxLayout *>(pMain->layout())->insertWidget(0, menuBar);

    // The same QAction objects as in the menu, so enabled and checked states stay equal in both
    // places.
    toolbarMain->addActions({actviewStart, actviewSettings, actviewVQ});
}

// ---- privileges and category buttons ----

void TfrmMainVQ::EnableActions()
{
    EnableActionsByPrivileges(*actmanMain);
    EnableActionsByPrivileges(*actmanMainCitizenCard);
    EnableActionsByPrivileges(*actmanSettings);
    // These two actions also belong to actmanMain, so its pass above has already handled them; the
    // calls here come later and decide by the desk's and the settings page's own managers.
    EnableViewAction(actviewVQ, *actmanMainCitizenCard);
    EnableViewAction(actviewSettings, *actmanSettings);
}

void TfrmMainVQ::BuildCategoryButtons()
{
    // Null before the first login. Clearing first allows a rebuild, for example after privileges
    // change, without doubling the buttons.
    if (FDeskCategories) {
        FDeskCategories->Clear();
        const TActionManager &desk = *actmanMainCitizenCard;
        AddActionCategory(desk, *FDeskCategories, QString::fromUtf8(CardsAndResidents), ColorFromBGR(0xC0DCC0));
        // The value is in blue, green, red order: 0xF0CAA6 means red A6, green CA, blue F0, a
        // light blue.
        AddActionCategory(desk, *FDeskCategories, QString::fromUtf8(Devices), ColorFromBGR(0xF0CAA6));
        AddActionCategory(desk, *FDeskCategories, QString::fromUtf8(Loyalty), ColorFromBGR(0xD5EFFF));
        AddActionCategory(desk, *FDeskCategories, QString::fromUtf8(Reports), palette().color(QPalette::ToolTipBase));
    }
    if (FSettingsCategories) {
        FSettingsCategories->Clear();
        AddActionCategory(*actmanSettings, *FSettingsCategories, QString::fromUtf8(Basic), ColorFromBGR(0xC0DCC0));
    }
}

// ---- views ----

void TfrmMainVQ::RunView(QAction *aAction, const std::function<void()> &aView)
{
    // Asked before anything changes: on a refusal the current view action is still the old one and
    // the window has not been disabled, so there is nothing to undo.
    if (!QueryLeaveSettingsPage())
        return;
    PrepareInterface(true);
    AtEventBoundary([this, aAction, &aView]() {
        // Set before the view runs, because a view may trigger another action that becomes current
        // in its turn. After ViewVQ reopens actPerson, the current action is actPerson, not
        // actviewVQ.
        SetCurrentViewAction(aAction);
        aView();
    });
    PrepareInterface(false);
}

void TfrmMainVQ::ViewStart()
{
    if (!QueryLeaveSettingsPage())
        return;
    PrepareInterface(true);
    AtEventBoundary([this]() {
        // Checked before SetCurrentViewAction, so a terminating program keeps its current view;
        // this is a step RunView does not have.
        if (ApplicationTerminating())
            return;
        SetCurrentViewAction(actviewStart);
        BeforeViewChange(actviewStart->iconText());
        frameStartChromium->Home();
        pcMain->setCurrentWidget(tsStart);
        actviewStart->setChecked(true);
    });
    PrepareInterface(false);
}

void TfrmMainVQ::ViewVQ()
{
    // RunView has just made actviewVQ current, so a selected NotCurrent action such as actReports
    // passes the check in DeskView and is built again too.
    RunView(actviewVQ, [this]() {
        // The desk page shows its own empty state ("wybierz słownik...") until a view is chosen.
        if (pcCitizenCard)
            pcCitizenCard->setCurrentWidget(FDeskPage ? FDeskPage->Widget() : tsInit);
        pcMain->setCurrentWidget(tsCitizenCard);
        // The last desk view is built again.
        if (QAction *selected = FDeskCategories ? FDeskCategories->SelectedAction() : nullptr)
            selected->trigger();
        // Needed when no desk action was selected or the selected one is disabled, since DeskView
        // then has not checked the button.
        actviewVQ->setChecked(true);
    });
}

void TfrmMainVQ::ViewSettings()
{
    RunView(actviewSettings, [this]() {
        // The page is switched first, so it shows even when no settings action is enabled. The
        // action run next goes through SettingsView and becomes the current view action.
        pcMain->setCurrentWidget(tsheetSettings);
        ExecuteFirstEnabledAction(*actmanSettings);
        if (FSettingsCategories)
            FSettingsCategories->SelectFirst();
        actviewSettings->setChecked(true);
    });
}

void TfrmMainVQ::DeskView(QAction *aAction, bool aOnlyWhenNotCurrent)
{
    // Must stay ahead of RunView, which makes aAction current; after that the comparison would be
    // true on a first click as well.
    if (aOnlyWhenNotCurrent && CurrentViewAction() == aAction)
        return;
    RunView(aAction, [this, aAction]() {
        // Closes the data sets of the view being left before the new one is shown.
        BeforeViewChange(aAction->text());
        // Also when the view comes back after a re-login: it is shown on the desk.
        pcMain->setCurrentWidget(tsCitizenCard);
        actviewVQ->setChecked(true);
        if (FDeskCategories)
            FDeskCategories->SelectAction(aAction);
        if (FDeskPage) {
            pcCitizenCard->setCurrentWidget(FDeskPage->Widget());
            (void)FDeskPage->ShowDeskView(aAction->objectName(), aAction);
        }
    });
}

void TfrmMainVQ::SettingsView(QAction *aAction, const TViewAction &aView)
{
    // Leaves before RunView, so a forbidden view neither asks about unsaved changes nor becomes
    // current. Rows without the flag skip this test.
    if (aView.OnlyWhenAllowed && !(aAction->isEnabled() && aAction->isVisible()))
        return;
    RunView(aAction, [this, aAction, &aView]() {
        if (aView.ClosesDataSets)
            BeforeViewChange(aAction->text());
        // Without a settings frame, as before the first login, the sheet is still shown but no
        // view is built on it.
        if (frameSettings && aView.View)
            aView.View(*frameSettings, *FdmMain);
        pcMain->setCurrentWidget(tsheetSettings);
        actviewSettings->setChecked(true);
        if (FSettingsCategories)
            FSettingsCategories->SelectAction(aAction);
    });
}

bool TfrmMainVQ::QueryLeaveSettingsPage()
{
    // True means free to leave. Nothing is asked while terminating, without a registered question,
    // or when another page is on screen.
    if (FTerminating || !FSettingsQueryLeave || pcMain->currentWidget() != tsheetSettings)
        return true;
    if (FSettingsQueryLeave(true))
        return true;
    // The button just pressed (a view, another settings category) is let go again.
    actviewSettings->setChecked(true);
    // Works because callers ask before SetCurrentViewAction: the current action is still the
    // settings view the user stays on.
    if (FSettingsCategories)
        FSettingsCategories->SelectAction(qobject_cast<QAction *>(CurrentViewAction()));
    return false;
}

// Used in pairs: true locks the window for a view change, false unlocks it. A path that skips the
// second call leaves the window disabled and unpainted.
void TfrmMainVQ::PrepareInterface(bool ALoading)
{
    if (ALoading) {
        UserMessages().SetBusy(true);
        // Lets pending repaints finish before updates are switched off. Clicks and keys stay
        // queued, so no second view change can start from here.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        setUpdatesEnabled(false);
        // No idle tick can log the user out halfway through a view change.
        tmrIdle->stop();
        setEnabled(false);
        return;
    }
    // Read after the view has run, so it follows the action that ended up current, including one
    // triggered from inside another view.
    FHelpContext = ActionHelpContext(CurrentViewAction());
    setEnabled(true);
    // The idle log-out counts only while somebody is logged on; with a user id of 0 the timer
    // stays stopped.
    if (CurrentUserId() > 0)
        tmrIdle->start();
    else
        tmrIdle->stop();
    setUpdatesEnabled(true);
    UserMessages().SetBusy(false);
}

void TfrmMainVQ::BeforeViewChange(const QString &)
{
    // Closes the data module's data sets for whichever view comes next; the caption passed in has
    // no effect.
    FdmMain->CloseDatasets();
}

void TfrmMainVQ::ExecuteStartAction()
{
    // Goes through the action, so a disabled actviewStart does nothing and ViewStart's question
    // about unsaved settings still applies.
    actviewStart->trigger();
}
