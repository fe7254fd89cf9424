// The main window fits the screen it opens on: its designed 1280 x 800 only where the screen's
// available area allows, so that the status bar stays in view without a window manager.
#include "tests/shell/main/MainWindowFixture.h"

#include <QScreen>

namespace {

class MainWindowSize : public MainWindowFixture
{
};

TEST_F(MainWindowSize, TheWindowFitsTheAvailableAreaOfItsScreen)
{
    TfrmMainVQ::TOptions options;
    options.LoginOnActivate = false;
    options.UpdateCheck = false;
    options.StartPageBrowser = false;
    TfrmMainVQ window(std::move(options));
    const QScreen *screen = window.screen();
    ASSERT_NE(screen, nullptr);
    const QSize available = screen->availableGeometry().size();
    EXPECT_LE(window.width(), available.width()) << available.width();
    EXPECT_LE(window.height(), available.height()) << available.height();
    // Where the screen has room, the designed size stands.
    EXPECT_EQ(window.size(), QSize(1280, 800).boundedTo(available));
}

} // namespace
