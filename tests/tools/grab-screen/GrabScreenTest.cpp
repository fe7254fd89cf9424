// tools/grab-screen on a real X display: the picture holds each window as the screen holds it, the
// windows mapped after the first included (xwd -root drew those black).
#include "tests/support/TestBuildPaths.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct TShownWindow
{
    std::unique_ptr<QWidget> Window;
    QColor Colour;
};

// A top-level window of one colour at aPlace; aKind: a plain window, a dialog over aOwner or a popup.
TShownWindow ShowColouredWindow(QWidget *aOwner, Qt::WindowType aKind, const QRect &aPlace, const QColor &aColour)
{
    std::unique_ptr<QWidget> window =
        aKind == Qt::Dialog ? std::make_unique<QDialog>(aOwner) : std::make_unique<QWidget>(aOwner, aKind);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, aColour);
    window->setPalette(palette);
    window->setAutoFillBackground(true);
    window->setGeometry(aPlace);
    window->show();
    return {std::move(window), aColour};
}

// Runs the tool while this program's loop goes on (its windows keep answering the server).
QImage GrabScreen(const QString &aFile)
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::ForwardedChannels);
    tool.start(QString::fromUtf8(TestBuildPaths::GrabScreenProgram), {aFile, qEnvironmentVariable("DISPLAY")});
    const bool ended = QTest::qWaitFor([&tool]() { return tool.state() == QProcess::NotRunning; }, 60000);
    if (!ended || tool.exitCode() != 0)
        return QImage();
    return QImage(aFile);
}

} // namespace

TEST(GrabScreen, EveryWindowShownIsInThePictureAsPainted)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs a real X display";
    std::vector<TShownWindow> windows;
    windows.push_back(ShowColouredWindow(nullptr, Qt::Window, QRect(60, 60, 700, 500), QColor(30, 120, 200)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(windows.back().Window.get()));
    QWidget *main = windows.front().Window.get();
    // What the clerk opened over the main window: a question, a name dialog, a menu.
    windows.push_back(ShowColouredWindow(main, Qt::Dialog, QRect(100, 100, 250, 120), QColor(200, 60, 40)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(windows.back().Window.get()));
    windows.push_back(ShowColouredWindow(nullptr, Qt::Window, QRect(850, 100, 300, 200), QColor(40, 170, 60)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(windows.back().Window.get()));
    windows.push_back(ShowColouredWindow(main, Qt::Popup, QRect(600, 450, 200, 120), QColor(230, 200, 30)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(windows.back().Window.get()));

    QTemporaryDir folder;
    const QImage shot = GrabScreen(folder.filePath(QStringLiteral("screen.png")));
    ASSERT_FALSE(shot.isNull()) << "the tool wrote no picture";
    EXPECT_EQ(shot.size(), QGuiApplication::primaryScreen()->size());
    for (const TShownWindow &shown : windows) {
        const QPoint centre = shown.Window->mapToGlobal(shown.Window->rect().center());
        EXPECT_EQ(shot.pixelColor(centre), shown.Colour)
            << shown.Window->metaObject()->className() << " at " << centre.x() << "," << centre.y();
    }
    // The dialog and the popup belong to the main window: they go before it.
    while (!windows.empty())
        windows.pop_back();
}
