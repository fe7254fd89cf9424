// Tessaria: the settings of "params.xni", the start folder, then the splash, the main window with
// its login and the message loop.

#include "core/app/Globals.h"
#include "shell/Composition.h"
#include "shell/MessageBoxUserMessages.h"
#include "shell/main/StartUp.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessaria"));
    const bool smokeTest = QApplication::arguments().contains(QStringLiteral("--smoke-test"));
    TMessageBoxUserMessages messages(smokeTest);
    const TSeamGuards seams = ComposeProgram({&messages, &LogoutMainWindow});

    if (InitializeGlobals() == TGlobalsStartup::ParamsFileMissing)
        return 0;
    ReadStartFolder();
    // The embedded browser's engine is set up here, before any window, unless NoChromiumOnStart().
    TRunOptions options;
    options.SmokeTest = smokeTest;
    const int exitCode = RunApplication(options);
    FinalizeGlobals();
    return exitCode;
}
