#pragma once

// The main window logged in to the demo installation with its settings page: a settings action
// run as the user runs it, and the page's parts found by their names.
#include "server/methods/LpcParameters.h"
#include "shell/settings/SettingsFrame.h"
#include "tests/shell/main/MainWindowFixture.h"

#include <QAction>
#include <QStackedWidget>

#include <tuple>

class SettingsFixture : public MainWindowFixture
{
protected:
    // Logs in as aLogin and waits for the window's first activation.
    void LogIn(const QString &aLogin = QStringLiteral("admin"), const QString &aPassword = QStringLiteral("admin"))
    {
        Logins = {{aLogin, aPassword}};
        OpenWindow();
        ASSERT_TRUE(WaitLoggedIn());
        ASSERT_NE(Settings(), nullptr);
    }
    TframeSettings *Settings() const { return qobject_cast<TframeSettings *>(Window->SettingsPage()); }
    // The settings action of that name, run as its category button runs it.
    void Run(const char *aAction)
    {
        QAction *action = Action(aAction);
        ASSERT_NE(action, nullptr) << aAction;
        ASSERT_TRUE(action->isEnabled()) << aAction;
        action->trigger();
    }
    template <class T> T *Find(const char *aName) const { return Settings()->findChild<T *>(QLatin1String(aName)); }
    // The rows of the parameter list of the program (application 9) on the server: these only.
    void PutParameterRows(const QList<std::tuple<int, QString, int>> &aRows)
    {
        Harness.Server().database().exec(QStringLiteral("DELETE FROM lpc_parameter_tree WHERE app_id = 9"));
        for (const auto &[id, name, parentId] : aRows)
            server::putLpcParameterTreeEntry(Harness.Server(), id, name, parentId, 9);
    }
};
