// Tessaria: the settings of "params.xni", the login, and a plain window naming the user. The
// main window, the embedded browser and the update check come with the program's own shell.

#include "core/app/Globals.h"
#include "core/config/AppEnvironment.h"
#include "core/app/MainDM.h"
#include "core/rest/CustomObjectFromJSON.h"
#include "core/users/ModuleCatalogue.h"
#include "core/users/CurrentUserReload.h"
#include "core/users/Users.h"
#include "core/widgets/LoginFrm.h"
#include "platform/http/HttpSession.h"
#include "shell/Composition.h"
#include "shell/LoggedInWindow.h"
#include "shell/MessageBoxUserMessages.h"
#include "shell/update/ApplicationInfoClasses.h"
#include "shell/update/ApplicationVersionChecking.h"
#include "shell/update/UpdateCheck.h"

#include <QApplication>

#include <cstdio>
#include <functional>

namespace {

// What the main window does after a login: the user again with its privileges (keeping the
// password the session authenticates with), the module catalogue, and the privilege catalogue
// on the first login of the run. False when the login must not stand.
bool AfterLogin(TdmMain &admMain)
{
    if (!ReloadCurrentUser())
        return false;
    LoadModuleCatalogue();
    const bool firstLogin = admMain.Privileges().IsEmpty();
    if (firstLogin)
        BuildGroupPrivileges(admMain.Privileges(), -1);
    if (const TDatabaseItem *user = CurrentUser())
        (void)WriteApplicationInfo(user->Id()); // a refusal was shown; the program goes on
    if (firstLogin)
        ApplicationVersionCheck();
    return true;
}

// Ends the program's session on the server (log-out, program end).
void EndServerSession()
{
    if (SessionPragma().isEmpty())
        return;
    const std::unique_ptr<TCustomObjectFromJSON> client = CurrentUserClient<TCustomObjectFromJSON>();
    client->IdHttp()->CloseSession();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessaria"));
    const bool smokeTest = QApplication::arguments().contains(QStringLiteral("--smoke-test"));
    TMessageBoxUserMessages messages(smokeTest);
    // The main window's log-out, once the window exists.
    std::function<void()> logoutUser;
    const TSeamGuards seams = ComposeProgram({&messages, [&logoutUser]() {
                                                  if (logoutUser)
                                                      logoutUser();
                                              }});

    if (InitializeGlobals() == TGlobalsStartup::ParamsFileMissing)
        return 0;
    int exitCode = 0;
    {
        TdmMain dmMain;
        TLoggedInWindow window;
        SetMainFormRef(&window);
        dmMain.SetLoginDialogRunner(&TfrmLogin::Execute);
        const auto login = [&dmMain, &window]() {
            const bool logged = dmMain.UserLogin(
                [&dmMain](TObject *, TObject *, bool &ALogged, QString &) { ALogged = AfterLogin(dmMain); });
            if (!logged) {
                QApplication::quit();
                return false;
            }
            window.ShowCurrentUser();
            window.show();
            return true;
        };
        logoutUser = [&window, &login]() {
            window.hide();
            EndServerSession();
            login();
        };

        if (!smokeTest && StartupUpdateCheck(ProgramDir(), CompanyCode())) {
            // The updater runs and replaces this program's files: end at once.
        } else if (smokeTest) {
            std::printf("Tessaria: started against %s\n", qPrintable(ServerBaseURL()));
        } else if (login()) {
            exitCode = QApplication::exec();
            EndServerSession();
        }
        logoutUser = nullptr;
        SetMainFormRef(nullptr);
    }
    FinalizeGlobals();
    return exitCode;
}
