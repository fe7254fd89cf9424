#include "shell/main/StartUp.h"

#include "core/app/Globals.h"
#include "core/util/UserMessages.h"
#include "core/widgets/LoginFrm.h"
#include "platform/http/CurlLibrary.h"
#include "platform/libraries/SharedLibrary.h"
#include "shell/main/IdleTime.h"
#include "shell/main/MainVQ.h"
#include "shell/main/Splash.h"
#include "shell/main/TerminationSignal.h"
#include "ui/browser/BrowserModule.h"
#include "ui/widgets/EventBoundary.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSessionManager>
#include <QTimer>
#include <QTranslator>
#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <cstdio>

#include <unistd.h>

namespace {

// The splash from showing until the main window stands (or failed), also when it throws.
class TSplashScope
{
public:
    TSplashScope() : FSplash(new TfrmSplash)
    {
        SetSplashFormRef(FSplash);
        // Shown is painted as soon as the window is exposed: at once where the platform exposes it
        // while showing (the headless one), else with the expose event handled here. A repaint
        // between the two would paint the whole form a second time or be dropped unexposed.
        FSplash->show();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    ~TSplashScope() { Close(); }
    TSplashScope(const TSplashScope &) = delete;
    TSplashScope &operator=(const TSplashScope &) = delete;

    void Close()
    {
        // The update client may have freed the splash already. Closing frees it, here at once
        // rather than with the next events: its images are gone before the main window paints.
        if (FSplash) {
            FSplash->hide();
            FSplash->close();
            delete FSplash.data();
        }
        SetSplashFormRef(nullptr);
    }

private:
    QPointer<TfrmSplash> FSplash;
};

// The smoke run's log-on: the real login dialog, filled in and confirmed, then the main window
// closed through its menu once the first activation is over.
class TSmokeLogin
{
public:
    TSmokeLogin(QString aLogin, QString aPassword) : FLogin(std::move(aLogin)), FPassword(std::move(aPassword)) {}

    TdmMain::TLoginDialogRunner Runner()
    {
        return [this](TdmMain &aModule, int aHelpContext) {
            TfrmLogin dialog(&aModule);
            dialog.SetHelpContext(aHelpContext);
            dialog.show();
            QApplication::processEvents();
            // The HTTP library comes with the first request, not with the program; the libraries
            // that only some work needs come with that work.
            std::printf("Tessaria: HTTP library loaded before the log-on: %s\n", CurlLibraryMapped() ? "yes" : "no");
            const std::pair<const char *, const char *> libraries[] = {
                {"libcrypto", "/libcrypto"},
                {"libzip", "/libzip"},
                {"libbz2", "/libbz2"},
                {"an image format plugin", "/imageformats/"},
                {"the PC/SC library", "/libpcsclite"},
                {"Qt's print support", "/libQt6PrintSupport"},
                {"the screens library", "/libtessaria_screens"},
            };
            for (const auto &[name, path] : libraries) {
                std::printf("Tessaria: %s loaded at the log-on dialog: %s\n", name,
                            SharedLibraryMapped(path) ? "yes" : "no");
            }
            std::printf("Tessaria: browser engine loaded at the log-on dialog: %s\n",
                        BrowserEngineLibraryLoaded() ? "yes" : "no");
            dialog.cbLogin()->setEditText(FLogin);
            dialog.edPassword()->setText(FPassword);
            dialog.bitbtnOk()->click();
            std::printf("Tessaria: HTTP library loaded after the log-on: %s\n", CurlLibraryMapped() ? "yes" : "no");
            std::fflush(stdout);
            // A refused log-on leaves the dialog open with its reason (already on standard error).
            FLoggedOn = FLoggedOn || dialog.result() == QDialog::Accepted;
            return dialog.result() == QDialog::Accepted;
        };
    }

    // aStay: logged on, the program stays until it is ended from outside.
    void CloseWhenActive(TfrmMainVQ &aWindow, bool aStay)
    {
        auto *poll = new QTimer(&aWindow);
        QObject::connect(poll, &QTimer::timeout, &aWindow, [this, poll, &aWindow, aStay]() {
            if (!aWindow.FirstActivationDone())
                return;
            poll->stop();
            std::printf("Tessaria: logged on as %s\n", qPrintable(FLogin));
            std::fflush(stdout);
            if (aStay)
                return;
            if (auto *exit = aWindow.findChild<QAction *>(QStringLiteral("actFileExit")))
                exit->trigger();
        });
        poll->start(50);
    }

    bool LoggedOn() const { return FLoggedOn; }

private:
    QString FLogin;
    QString FPassword;
    bool FLoggedOn = false;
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

std::unique_ptr<QTranslator> InstallQtTranslations()
{
    auto translator = std::make_unique<QTranslator>();
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(QLocale(QLocale::Polish, QLocale::Poland), QStringLiteral("qtbase"), QStringLiteral("_"),
                          folder) ||
        !QCoreApplication::installTranslator(translator.get())) {
        std::fprintf(stderr, "Tessaria: Qt's Polish translations are missing in %s\n", qPrintable(folder));
        return nullptr;
    }
    return translator;
}

int RunApplication(const TRunOptions &aOptions)
{
    std::unique_ptr<TSmokeLogin> smokeLogin;
    if (!aOptions.SmokeLogin.isEmpty())
        smokeLogin = std::make_unique<TSmokeLogin>(aOptions.SmokeLogin, aOptions.SmokePassword);
    // A SIGTERM while the program starts (before anyone could log on) ends it once the main window
    // is made; the bridge outlives the window, whose end closes the server session.
    TTerminationSignal termination;
    bool signalledEarly = false;
    const QMetaObject::Connection endedEarly =
        QObject::connect(&termination, &TTerminationSignal::Received, [&signalledEarly]() { signalledEarly = true; });
    std::unique_ptr<TfrmMainVQ> window;
    {
        TSplashScope splash;
        TfrmMainVQ::TOptions options;
        options.UpdateCheck = !aOptions.SmokeTest;
        options.LoginOnActivate = !aOptions.SmokeTest;
        // The smoke test ends before the login, and with it before the browser engine would start.
        options.StartPageBrowser = !aOptions.SmokeTest;
        options.LoadScreens = aOptions.LoadScreens;
        if (smokeLogin) {
            options.UpdateCheck = false;
            options.LoginDialog = smokeLogin->Runner();
        }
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
    // Ended from outside (the update service, a desktop's log-out): SIGTERM closes the program as
    // its close does, without questions.
    QObject::disconnect(endedEarly);
    if (signalledEarly)
        return 0;
    QObject::connect(&termination, &TTerminationSignal::Received, window.get(),
                     [&window]() { window->CloseOnTermination(); });
    window->showMaximized();
    if (aOptions.SmokeTest) {
        QApplication::processEvents();
        std::printf("Tessaria: started against %s\n", qPrintable(ServerBaseURL()));
        // The start without a browser must not have loaded the engine's libraries at all.
        std::printf("Tessaria: browser engine loaded: %s\n", BrowserEngineLibraryLoaded() ? "yes" : "no");
        std::printf("Tessaria: screens library loaded: %s\n",
                    SharedLibraryMapped("/libtessaria_screens") ? "yes" : "no");
        return 0;
    }
    // A session manager that asks before the desktop's session ends gets the questions of the
    // close.
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, window.get(), [&window](QSessionManager &aManager) {
        const bool mayAsk = aManager.allowsInteraction();
        const bool keep = !window->CommitData(mayAsk);
        if (!mayAsk)
            return;
        if (keep)
            aManager.cancel();
        aManager.release();
    });
    if (smokeLogin)
        smokeLogin->CloseWhenActive(*window, aOptions.SmokeStay);
    int exitCode = 1;
    try {
        exitCode = QApplication::exec();
    } catch (const std::exception &error) {
        // The application object ends what escapes an event handler; what the loop itself raises
        // ends the program, with its message rather than an abort.
        ReportEventException(error);
    }
    SetApplicationTerminating(true);
    // Logged on is the dialog accepted and the first activation over: a log-on the program refused
    // after the dialog (no company, no screens library) is none.
    if (smokeLogin && !(smokeLogin->LoggedOn() && window->FirstActivationDone()))
        return 1;
    return exitCode;
}

void EndBeforeBrowserEngineShutdown(int aExitCode)
{
    if (!BrowserEngineLibraryLoaded())
        return;
    std::fflush(nullptr);
    _exit(aExitCode);
}

void LogoutMainWindow()
{
    if (auto *window = qobject_cast<TfrmMainVQ *>(MainFormRef()))
        window->LogoutUser(false);
}
