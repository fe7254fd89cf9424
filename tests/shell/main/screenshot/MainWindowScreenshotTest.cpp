// The main window as the administrator sees it after logging in to the demo installation: menus,
// toolbar, the start page showing the demo's local page, and the status bar naming the user, saved
// as a PNG for a look.
#include "core/app/Globals.h"
#include "tests/shell/main/MainWindowFixture.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestBuildPaths.h"
#include "ui/browser/BrowserView.h"
#include "ui/browser/StartFrameChromium.h"

#include <QApplication>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

QString Output()
{
    return ScreenshotPath("main-window.png");
}

class MainWindowScreenshot : public MainWindowFixture
{
protected:
    // The start page shows the page the demo ships, as tools/run-demo sets it.
    MainWindowScreenshot()
    {
        qputenv("TESSARIA_START_PAGE_URL",
                QUrl::fromLocalFile(QString::fromUtf8(TestBuildPaths::DemoStartPage)).toString().toUtf8());
        SetNoChromiumOnStart(false);
        StartPageBrowser = true;
    }
    ~MainWindowScreenshot() override { qunsetenv("TESSARIA_START_PAGE_URL"); }
};

TEST_F(MainWindowScreenshot, AfterTheAdministratorsLogin)
{
    Logins = {{QStringLiteral("admin"), QStringLiteral("admin")}};
    OpenWindow();
    ASSERT_TRUE(WaitLoggedIn());
    auto *view = qobject_cast<TBrowserView *>(Window->StartPage()->Browser());
    ASSERT_NE(view, nullptr);
    // Loaded: the page's title is there and the frame's stop button is off again.
    const auto *stop = Window->StartPage()->findChild<QToolButton *>(QStringLiteral("tbStop"));
    ASSERT_TRUE(WaitUntil([&]() { return view->title().startsWith(QStringLiteral("Tessaria")) && !stop->isEnabled(); },
                          std::chrono::seconds(60)))
        << view->title().toStdString();
    // The countdown as it reads a second after the login.
    Clock.Advance(1);
    ASSERT_TRUE(WaitUntil([this]() { return Window->MessageStatusText().endsWith(QStringLiteral("29:59")); }))
        << Window->MessageStatusText().toStdString();
    ASSERT_TRUE(WaitUntil([this]() { return Window->windowHandle() && Window->windowHandle()->isExposed(); }));
    QApplication::processEvents();

    const QImage shot = Window->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    ASSERT_TRUE(SaveScreenshot(shot, Output())) << Output().toStdString();

    EXPECT_EQ(Window->UserStatusText(), QStringLiteral("Użytkownik: Administrator"));
    const auto *menus = Window->findChild<QMenuBar *>(QStringLiteral("actmenubarMain"));
    ASSERT_NE(menus, nullptr);
    QStringList titles;
    for (const QAction *menu : menus->actions())
        titles.append(menu->text());
    EXPECT_EQ(titles, (QStringList{QStringLiteral("&System"), QStringLiteral("&Widoki"), QStringLiteral("&Pomoc")}));
    EXPECT_TRUE(menus->isVisible());
    EXPECT_TRUE(Window->findChild<QToolBar *>(QStringLiteral("toolbarMain"))->isVisible());
    EXPECT_TRUE(Window->windowTitle().startsWith(QStringLiteral("VELTO - Tessmira wersja ")));

    // The resident-card desk with the administrator's category buttons, beside the first picture.
    Window->findChild<QAction *>(QStringLiteral("actviewVQ"))->trigger();
    QApplication::processEvents();
    const QString deskFile = ScreenshotPath("main-window-desk.png");
    ASSERT_TRUE(SaveScreenshot(Window->grab().toImage(), deskFile)) << deskFile.toStdString();
}

TEST(IdleTimeOnX, TheXServersCounterIsUsedWhereTheDisplayHasIt)
{
    const std::unique_ptr<IIdleTime> counter = NewScreenSaverIdleTime();
    ASSERT_NE(counter, nullptr) << "Xvfb offers the screen-saver extension";
    EXPECT_GE(counter->SinceLastInput(), std::chrono::milliseconds(0));
    const std::unique_ptr<IIdleTime> idle = NewSystemIdleTime(QCoreApplication::instance());
    EXPECT_EQ(dynamic_cast<TInputFilterIdleTime *>(idle.get()), nullptr);
}

} // namespace
