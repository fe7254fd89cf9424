#include "shell/main/StartUp.h"

#include "core/app/Globals.h"
#include "core/util/UserMessages.h"
#include "shell/main/IdleTime.h"
#include "shell/main/MainVQ.h"
#include "shell/main/Splash.h"
#include "ui/browser/BrowserModule.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <cstdio>

namespace {

// The splash from showing until the main window stands (or failed), also when it throws.
class TSplashScope
{
public:
    TSplashScope() : FSplash(new TfrmSplash)
    {
        SetSplashFormRef(FSplash);
        FSplash->show();
        FSplash->repaint();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    ~TSplashScope() { Close(); }
    TSplashScope(const TSplashScope &) = delete;
    TSplashScope &operator=(const TSplashScope &) = delete;

    void Close()
    {
        // The update client may have freed the splash already.
        if (FSplash) {
            FSplash->hide();
            FSplash->close();
        }
        SetSplashFormRef(nullptr);
    }

private:
    QPointer<TfrmSplash> FSplash;
};

} // namespace

bool NoChromiumMarkerPresent(const QString &aStartFolder)
{
    return QFileInfo::exists(QDir(aStartFolder).filePath(QStringLiteral("NoChromiumOnStart.ini")));
}

void ReadStartFolder()
{
    const QString folder = QDir::currentPath();
    SetStartFolder(folder);
    SetNoChromiumOnStart(NoChromiumMarkerPresent(folder));
}

int RunApplication(const TRunOptions &aOptions)
{
    std::unique_ptr<TfrmMainVQ> window;
    {
        TSplashScope splash;
        TfrmMainVQ::TOptions options;
        options.UpdateCheck = !aOptions.SmokeTest;
        options.LoginOnActivate = !aOptions.SmokeTest;
        // The smoke test ends before the login, and with it before the browser engine would start.
        options.StartPageBrowser = !aOptions.SmokeTest;
        try {
            window = std::make_unique<TfrmMainVQ>(std::move(options));
        } catch (const std::exception &error) {
            // The splash goes first (the scope's end), then the reason.
            splash.Close();
            UserMessages().ShowError(QString::fromUtf8(error.what()));
            return 1;
        }
    }
    if (window->UpdaterStarted())
        return 0;
    window->showMaximized();
    if (aOptions.SmokeTest) {
        QApplication::processEvents();
        std::printf("Tessaria: started against %s\n", qPrintable(ServerBaseURL()));
        // The start without a browser must not have loaded the engine's libraries at all.
        std::printf("Tessaria: browser engine loaded: %s\n", BrowserEngineLibraryLoaded() ? "yes" : "no");
        return 0;
    }
    const int exitCode = QApplication::exec();
    SetApplicationTerminating(true);
    return exitCode;
}

void LogoutMainWindow()
{
    if (auto *window = qobject_cast<TfrmMainVQ *>(MainFormRef()))
        window->LogoutUser(false);
}
