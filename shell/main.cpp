// Tessaria: the settings of "params.xni", the start folder, then the splash, the main window with
// its login and the message loop; the screens after the first log-on, from their own library.

#include "core/app/Globals.h"
#include "platform/datetime/LocalZone.h"
#include "shell/ScreensModule.h"
#include "shell/StartComposition.h"
#include "shell/MessageBoxUserMessages.h"
#include "shell/main/StartUp.h"
#include "ui/widgets/TessariaApplication.h"

#include <QApplication>
#include <QTranslator>

int main(int argc, char **argv)
{
    // Before any thread: the local zone read once, not looked up again at every date shown or read.
    ReadLocalZoneOnce();
    // The browser engine draws with OpenGL contexts shared with the program's own; Qt asks for this
    // before the application object, whether or not a browser is made later.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    TTessariaApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessaria"));
    const std::unique_ptr<QTranslator> qtTexts = InstallQtTranslations();
    const QStringList arguments = QApplication::arguments();
    const bool smokeTest = arguments.contains(QStringLiteral("--smoke-test"));
    // "--smoke-login USER": the log-on smoke run, the password in TESSARIA_SMOKE_PASSWORD (never on
    // a command line other users can read).
    const qsizetype loginAt = arguments.indexOf(QStringLiteral("--smoke-login"));
    const QString smokeLogin = loginAt >= 0 ? arguments.value(loginAt + 1) : QString();
    // The start folder and "NoChromiumOnStart.ini" first: the composition installs the editor
    // windows' browsers only when the program may run the browser engine.
    ReadStartFolder();
    TMessageBoxUserMessages messages(smokeTest || !smokeLogin.isEmpty());
    // What the log-on needs; the screens come from their library after the first accepted log-on.
    TSeamGuards seams = ComposeStart({&messages, &LogoutMainWindow});

    if (InitializeGlobals() == TGlobalsStartup::ParamsFileMissing)
        return 0;
    // The browser engine itself starts with the first browser (the start page's, when the main
    // window shows), never with the marker present.
    TRunOptions options;
    options.SmokeTest = smokeTest;
    options.SmokeLogin = smokeLogin;
    options.SmokePassword = qEnvironmentVariable("TESSARIA_SMOKE_PASSWORD");
    // "--smoke-stay": the smoke log-on does not close the program; it waits to be ended (SIGTERM).
    options.SmokeStay = arguments.contains(QStringLiteral("--smoke-stay"));
    options.LoadScreens = [&seams]() { return LoadScreensModule(seams); };
    const int exitCode = RunApplication(options);
    FinalizeGlobals();
    SetStartFolder(QString());
    // Nothing of the program's own is left open: what remains is the browser engine's shutdown.
    EndBeforeBrowserEngineShutdown(exitCode);
    return exitCode;
}
