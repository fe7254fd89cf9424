// Tessaria: the settings of "params.xni", the login, and a plain window naming the user. The
// main window, the embedded browser and the update check come with the program's own shell.

#include "core/app/Globals.h"
#include "core/app/MainDM.h"
#include "core/rest/CustomObjectFromJSON.h"
#include "core/users/ModuleCatalogue.h"
#include "core/users/Users.h"
#include "core/widgets/LoginFrm.h"
#include "platform/http/HttpSession.h"
#include "shell/Composition.h"
#include "shell/LoggedInWindow.h"
#include "shell/MessageBoxUserMessages.h"

#include <QApplication>

#include <cstdio>
#include <functional>

namespace {

// What the main window does after a login: the user again with its privileges (keeping the
// password the session authenticates with), the module catalogue, and the privilege catalogue
// on the first login of the run.
void AfterLogin(TdmMain &admMain)
{
    if (TUser *user = CurrentTUser()) {
        const QString password = user->Password();
        user->ReadFromDatabase(user->Id());
        user->SetPassword(password);
    }
    LoadModuleCatalogue();
    if (admMain.Privileges().IsEmpty())
        BuildGroupPrivileges(admMain.Privileges(), -1);
}

// Ends the program's session on the server (log-out, program end).
void EndServerSession()
{
    if (SessionPragma().isEmpty())
        return;
    SetCloseSessionOnFree(true);
    const std::unique_ptr<TCustomObjectFromJSON> client = CurrentUserClient<TCustomObjectFromJSON>();
}

}  // namespace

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
            const bool logged = dmMain.UserLogin([&dmMain](TObject *, TObject *, bool &, QString &) { AfterLogin(dmMain); });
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

        if (smokeTest) {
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
