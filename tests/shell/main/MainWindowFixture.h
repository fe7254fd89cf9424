#pragma once

// The main window on the demo installation of the project's server: the window logs in through
// a scripted login dialog, reads time from a clock the test moves, and sees the idle time the test
// sets; the end of the program is only counted.
#include "core/app/MainDM.h"
#include "platform/datetime/DateTime.h"
#include "platform/registry/Registry.h"
#include "platform/seam/Seam.h"
#include "shell/main/IdleTime.h"
#include "shell/main/MainVQ.h"
#include "tests/support/RecordingUserMessages.h"
#include "tests/support/ServerHarness.h"

#include <QList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class QAction;

class TTestClock final : public TClock
{
public:
    TDateTime Now() const override { return FNow; }
    void Advance(int aSeconds) { FNow = FNow + aSeconds / 86400.0; }

private:
    TDateTime FNow = TDateTime(46000.5);
};

class TTestIdleTime final : public IIdleTime
{
public:
    std::chrono::milliseconds SinceLastInput() const override { return Idle; }
    std::chrono::milliseconds Idle = std::chrono::hours(1);
};

class MainWindowFixture : public ::testing::Test
{
protected:
    struct TLogin
    {
        QString Login;
        QString Password;
    };

    MainWindowFixture();
    ~MainWindowFixture() override;

    // A user of the demo company holding exactly these privileges.
    qint64 AddUser(const QString &aLogin, const QString &aPassword, const QString &aName, const QList<int> &aTags);
    // Makes and shows the window; the login dialog then answers with Logins, in order (none left:
    // cancelled).
    void OpenWindow();
    // Waits until a user is logged in and the first activation's steps have run.
    [[nodiscard]] bool WaitLoggedIn();
    QAction *Action(const char *aName) const;
    QString CurrentPage() const;

    TServerHarness Harness;
    TRecordingUserMessages Messages;
    QTemporaryDir Folder;
    TRegistryRoots Roots;
    TTestClock Clock;
    TTestIdleTime *IdleTime = nullptr;
    QList<TLogin> Logins;
    // Whether the window makes its start page's browser when shown (only where a display runs
    // the browser engine).
    bool StartPageBrowser = false;
    // Whether the window asks the update server for a new version at its creation.
    bool UpdateCheck = false;
    int LoginDialogsShown = 0;
    int Terminations = 0;
    std::unique_ptr<TfrmMainVQ> Window;

private:
    TSeamGuards FSeams;
};
