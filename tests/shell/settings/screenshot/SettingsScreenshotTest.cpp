// The settings page as the administrator of the demo installation sees it with "Parametry"
// chosen: the category buttons and the tree of the demo's parameter sets, saved as a PNG.
#include "tests/shell/settings/SettingsFixture.h"
#include "tests/support/Screenshot.h"
#include "ui/lists/LPCTreeViewWithSearchFrame.h"

#include <QApplication>
#include <QTreeView>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

QString Output()
{
    return ScreenshotPath("settings-parameters.png");
}

using SettingsScreenshot = SettingsFixture;

TEST_F(SettingsScreenshot, TheParameterTreeOfTheDemoInstallation)
{
    LogIn();
    Action("actviewSettings")->trigger();
    Run("actParams");
    QTreeView *tree = Settings()->SearchFrame()->Tree();
    tree->expandAll();
    ASSERT_GT(tree->model()->rowCount(), 0);
    ASSERT_TRUE(WaitUntil([this]() { return Window->windowHandle() && Window->windowHandle()->isExposed(); }));
    QApplication::processEvents();
    const QImage shot = Window->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    ASSERT_TRUE(SaveScreenshot(shot, Output())) << Output().toStdString();

    // The other views of the page, beside the first picture.
    for (const char *view : {"actSessions", "actMaintenance", "actGov"}) {
        Run(view);
        QApplication::processEvents();
        const QString file = ScreenshotPath(QStringLiteral("settings-%1.png").arg(QLatin1String(view).mid(3)));
        ASSERT_TRUE(SaveScreenshot(Window->grab().toImage(), file)) << file.toStdString();
    }
}

} // namespace
