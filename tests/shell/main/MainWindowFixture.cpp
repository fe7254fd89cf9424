/*
 * Runs the real main window against a demo server inside the test process. The constructor
 * registers the program's classes and screens, seeds the server, writes the settings into a
 * temporary folder, starts the globals from there and installs the test's clock and other seams. A
 * test then fills Logins and the option flags before OpenWindow, which hands them to the window,
 * and WaitLoggedIn turns the event loop until the scripted log-in is through. The destructor takes
 * the window down first, while everything it uses is still in place.
 */
#include "tests/shell/main/MainWindowFixture.h"

#include "core/app/Globals.h"
#include "core/app/ProgramSeams.h"
#include "core/config/XniFile.h"
#include "core/objects/BasicClasses.h"
#include "core/rest/CustomObjectFromJSON.h"
#include "core/users/CurrentUser.h"
#include "core/widgets/LoginFrm.h"
#include "server/demo/DemoSeed.h"
#include "server/methods/UserAccounts.h"
#include "shell/Composition.h"
#include "tests/support/DemoSnapshot.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

MainWindowFixture::MainWindowFixture()
{
    RegisterProgramClasses();
    RegisterProgramScreens();
    server::registerUserAccounts(Harness.Server());
    SeedDemoServer(Harness.Server(), TDemoParts::RecordsAndAccounts);

    const QDir root(Folder.path());
    root.mkpath(QStringLiteral("program"));
    root.mkpath(QStringLiteral("company"));
    {
        // The settings are saved and the file object is gone before InitializeGlobals gets the
        // same folder.
        TXniFile params(root.filePath(QStringLiteral("program/params.xni")), XniFileKey());
        params.WriteString(QStringLiteral("Connection"), QStringLiteral("URL"), Harness.BaseUrl());
        params.WriteString(QStringLiteral("User"), QStringLiteral("CompanyCode"), server::DemoAccount::CompanyCode);
        params.UpdateFile();
    }
    Roots.User = root.filePath(QStringLiteral("user"));
    Roots.Machine = root.filePath(QStringLiteral("machine"));
    EXPECT_EQ(InitializeGlobals(root.filePath(QStringLiteral("program")), root.filePath(QStringLiteral("company"))),
              TGlobalsStartup::Started);
    SetServerBaseURL(Harness.BaseUrl());
    FSeams.Install(&SetRestTimeoutProvider, []() { return 5000; });
    FSeams.Install(&SetClock, &Clock);
    InstallServerSeams(FSeams, [this]() {
        // The seams are installed before OpenWindow makes the window, and they outlive its reset
        // in the destructor, so the pointer can be null here.
        if (Window)
            Window->LogoutUser(false);
    });
}

MainWindowFixture::~MainWindowFixture()
{
    // Must be explicit: FSeams is declared after Window, so by member order the seams would be
    // undone while the window still existed.
    Window.reset();
    FinalizeGlobals();
    // The flag outlives the fixture, so it is cleared for the next test in the same process.
    SetApplicationTerminating(false);
}

qint64 MainWindowFixture::AddUser(const QString &aLogin, const QString &aPassword, const QString &aName,
                                  const QList<int> &aTags)
{
    const qint64 id = server::addDemoUser(Harness.Server(), aLogin, aPassword, aName, aTags);
    EXPECT_GT(id, 0) << aLogin.toStdString();
    return id;
}

void MainWindowFixture::OpenWindow()
{
    TfrmMainVQ::TOptions options;
    // Stands in for the modal dialog: it is shown without a loop of its own, filled in and clicked
    // within this one call. Each call uses up one login, so two entries serve a log-in and the one
    // after a log-out.
    options.LoginDialog = [this](TdmMain &aModule, int aHelpContext) {
        TfrmLogin dialog(&aModule, nullptr, Roots);
        dialog.SetHelpContext(aHelpContext);
        dialog.show();
        if (dialog.isVisible())
            ++LoginDialogsShown;
        if (Logins.isEmpty())
            return false;
        const TLogin login = Logins.takeFirst();
        dialog.cbLogin()->setEditText(login.Login);
        dialog.edPassword()->setText(login.Password);
        dialog.bitbtnOk()->click();
        // A refused login is not accepted, so it counts as failed just like a cancelled one.
        return !dialog.isVisible() && dialog.result() == QDialog::Accepted;
    };
    options.Terminate = [this]() { ++Terminations; };
    auto idle = std::make_unique<TTestIdleTime>();
    // The pointer is taken before the move, since the options own the object afterwards. Tests may
    // set the idle time through it only while the window lives.
    IdleTime = idle.get();
    options.IdleTime = std::move(idle);
    // Short intervals let the idle check and the login dialog come within milliseconds; the
    // countdown itself follows the test's clock.
    options.IdleInterval = std::chrono::milliseconds(10);
    options.ShowLoginInterval = std::chrono::milliseconds(10);
    options.UpdateCheck = UpdateCheck;
    options.StartPageBrowser = StartPageBrowser;
    Window = std::make_unique<TfrmMainVQ>(std::move(options));
    Window->resize(1280, 800);
    Window->show();
}

bool MainWindowFixture::WaitLoggedIn()
{
    return WaitUntil([this]() {
        // There may be no user object yet, and a user with id 0 means nobody is logged in.
        const TDatabaseItem *user = CurrentUser();
        return user && user->Id() > 0 && Window->FirstActivationDone();
    });
}

QAction *MainWindowFixture::Action(const char *aName) const
{
    // Gives null for an unknown name, so a misspelt action crashes a test that triggers it
    // unchecked.
    return Window->findChild<QAction *>(QLatin1String(aName));
}

QString MainWindowFixture::CurrentPage() const
{
    const auto *pages = Window->findChild<QStackedWidget *>(QStringLiteral("pcMain"));
    return pages && pages->currentWidget() ? pages->currentWidget()->objectName() : QString();
}
