// A program that does not link the browser engine: the engine library is opened from the build
// folder with the first browser, as the program opens it from its own folder.
#include "ui/browser/BrowserModule.h"
#include "ui/browser/StartFrameChromium.h"

#include "tests/support/ServerHarness.h"
#include "tests/ui/browser/BrowserTestPages.h"

#include <QDir>
#include <QLabel>
#include <QQuickWindow>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

TEST(BrowserModule, TheEngineLibraryIsOpenedWithTheFirstBrowserAndShowsTheStartPage)
{
    qputenv("TESSARIA_START_PAGE_URL", Page("start.html").toString().toUtf8());
    TframeStartChromium frame(nullptr);
    frame.resize(400, 300);
    frame.show();
    // The frame's toolbar and status line are the program's own widgets.
    EXPECT_FALSE(BrowserEngineLibraryLoaded());

    frame.CreateBrowser();
    QWidget *view = frame.Browser();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(BrowserEngineLibraryLoaded());
    EXPECT_EQ(view->objectName(), "ChromiumMain");
    // Xvfb's OpenGL is Mesa's emulation on the processor: the pages are drawn by Qt Quick's own
    // software renderer, not twice per frame through the emulation in the GUI thread.
    EXPECT_EQ(QQuickWindow::sceneGraphBackend(), QStringLiteral("software"));
    auto *info = frame.findChild<QLabel *>(QStringLiteral("lbInfo"));
    auto *stop = frame.findChild<QToolButton *>(QStringLiteral("tbStop"));
    auto *refresh = frame.findChild<QToolButton *>(QStringLiteral("tbRefresh"));
    // The view's own properties, read without the engine's types.
    ASSERT_TRUE(WaitUntil(
        [&]() {
            return view->property("url").toUrl() == Page("start.html") &&
                   view->property("title").toString() == "start" && !stop->isEnabled();
        },
        PageTimeout))
        << view->property("url").toUrl().toString().toStdString();
    EXPECT_TRUE(WaitUntil([&]() { return info->text().isEmpty() && refresh->isEnabled(); }, PageTimeout));

    bool closed = false;
    QObject::connect(&frame, &TframeStartChromium::BrowserBeforeClose, &frame, [&]() { closed = true; });
    frame.CloseBrowser();
    EXPECT_TRUE(WaitUntil([&]() { return closed; }, PageTimeout));
    qunsetenv("TESSARIA_START_PAGE_URL");
}
