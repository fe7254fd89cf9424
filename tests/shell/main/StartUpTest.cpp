// The pieces of the program's start that need no server: the no-browser marker, the splash and
// the fallback idle counter.
#include "core/app/Globals.h"
#include "shell/main/IdleTime.h"
#include "shell/main/Splash.h"
#include "shell/main/StartUp.h"
#include "tests/support/ServerHarness.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(StartUp, TheMarkerCountsByItsPresenceInTheStartFolderOnly)
{
    QTemporaryDir folder;
    const QString marker = QDir(folder.path()).filePath(QStringLiteral("NoChromiumOnStart.ini"));
    EXPECT_FALSE(NoChromiumMarkerPresent(folder.path()));
    QFile empty(marker);
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly)); // empty: only its presence counts
    empty.close();
    EXPECT_TRUE(NoChromiumMarkerPresent(folder.path()));
    EXPECT_FALSE(NoChromiumMarkerPresent(QDir(folder.path()).filePath(QStringLiteral("elsewhere"))));

    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    ReadStartFolder();
    QDir::setCurrent(previous);
    EXPECT_EQ(StartFolder(), QDir(folder.path()).canonicalPath());
    EXPECT_TRUE(NoChromiumOnStart());
    QFile::remove(marker);
    QDir::setCurrent(folder.path());
    ReadStartFolder();
    QDir::setCurrent(previous);
    EXPECT_FALSE(NoChromiumOnStart());
}

TEST(StartUp, QtsOwnDialogsSpeakPolishWhileTheTranslationsAreInstalled)
{
    struct Text
    {
        const char *Context;
        const char *English;
    };
    // The file dialog's and the print preview's texts users met in English.
    const Text texts[] = {
        {"QFileDialog", "Save As"},           {"QFileDialog", "Look in:"},         {"QFileDialog", "File &name:"},
        {"QPrintPreviewDialog", "Fit width"}, {"QPrintPreviewDialog", "Zoom out"}, {"QPlatformTheme", "Cancel"},
    };
    for (const Text &text : texts)
        EXPECT_EQ(QCoreApplication::translate(text.Context, text.English), QString::fromUtf8(text.English));
    {
        const std::unique_ptr<QTranslator> polish = InstallQtTranslations();
        ASSERT_NE(polish, nullptr) << "tools/install-deps installs Qt's translations";
        for (const Text &text : texts)
            EXPECT_NE(QCoreApplication::translate(text.Context, text.English), QString::fromUtf8(text.English))
                << text.Context << " " << text.English;
        EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Save As"), QStringLiteral("Zachowaj jako"));
    }
    // Gone with the translator: the next test starts from Qt's own texts.
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Save As"), QStringLiteral("Save As"));
}

TEST(StartUp, TheSplashShowsVersionAndInformationAndRepaintsOnlyWhileShown)
{
    auto *splash = new TfrmSplash;
    const QPointer<TfrmSplash> alive(splash);
    EXPECT_EQ(splash->size(), QSize(640, 480));
    EXPECT_TRUE(splash->windowFlags().testFlag(Qt::FramelessWindowHint));
    splash->SetProductVersion(QStringLiteral("2.25.1"));
    splash->SetInfoText(QStringLiteral("Sprawdzanie aktualizacji..."));
    EXPECT_EQ(splash->findChild<QLabel *>(QStringLiteral("lblVersion"))->text(), QStringLiteral("wersja: 2.25.1"));
    EXPECT_EQ(splash->InfoText(), QStringLiteral("Sprawdzanie aktualizacji..."));
    const auto *timer = splash->findChild<QTimer *>(QStringLiteral("Timer1"));
    EXPECT_EQ(timer->interval(), 30);
    EXPECT_FALSE(timer->isActive());
    splash->show();
    EXPECT_TRUE(timer->isActive());
    splash->hide();
    EXPECT_FALSE(timer->isActive());
    splash->show();
    // The background: the diagonal gradient from navy at the top left to green at the bottom
    // right, the same once the form has been painted again.
    const QImage picture = splash->grab().toImage();
    const auto near = [](QRgb aPixel, QRgb aColour) {
        return std::abs(qRed(aPixel) - qRed(aColour)) <= 3 && std::abs(qGreen(aPixel) - qGreen(aColour)) <= 3 &&
               std::abs(qBlue(aPixel) - qBlue(aColour)) <= 3;
    };
    // Points in the margins, where no label's text lies.
    const struct
    {
        QPoint Where;
        QRgb Colour;
    } points[] = {{{0, 0}, qRgb(0x1F, 0x4E, 0x79)},
                  {{5, 200}, qRgb(0x21, 0x58, 0x74)},
                  {{5, 478}, qRgb(0x24, 0x64, 0x6D)},
                  {{639, 479}, qRgb(0x2E, 0x8B, 0x57)}};
    for (const auto &point : points)
        EXPECT_TRUE(near(picture.pixel(point.Where), point.Colour))
            << point.Where.x() << "," << point.Where.y() << ": " << std::hex << picture.pixel(point.Where);
    EXPECT_EQ(splash->grab().toImage(), picture);
    splash->close(); // closing frees it
    EXPECT_TRUE(WaitUntil([&alive]() { return alive.isNull(); }));
}

TEST(StartUp, TheSplashPaintsAnyPartOfItselfAsTheWholeShowsIt)
{
    TfrmSplash splash;
    splash.SetProductVersion(QStringLiteral("2.25.1"));
    splash.SetInfoText(QStringLiteral("Uruchamianie programu..."));
    const QImage whole = splash.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The background in squares of eight by eight: a margin's pixels repeat their square's corner.
    for (const QPoint &where : {QPoint(0, 0), QPoint(13, 101), QPoint(7, 479), QPoint(639, 250), QPoint(300, 5)})
        EXPECT_EQ(whole.pixel(where), whole.pixel(where.x() - where.x() % 8, where.y() - where.y() % 8))
            << where.x() << "," << where.y();
    // Parts repainted alone (as a label's new text repaints its strip), their edges off the squares'
    // lines, over a picture of another colour: the form paints every pixel of the part itself, as
    // the whole form's painting had it.
    const QRect parts[] = {QRect(3, 37, 100, 13), QRect(0, 430, 640, 50), QRect(621, 0, 19, 480), QRect(0, 0, 640, 480),
                           QRect(250, 7, 1, 1)};
    for (const QRect &part : parts) {
        QImage painted(splash.size(), QImage::Format_RGB32);
        painted.fill(Qt::magenta);
        splash.render(&painted, part.topLeft(), QRegion(part));
        EXPECT_EQ(painted.copy(part), whole.copy(part))
            << part.x() << "," << part.y() << " " << part.width() << "x" << part.height();
    }
}

TEST(StartUp, TheInputFilterSeesInputToAnyWidgetOfTheProgram)
{
    TInputFilterIdleTime idle(QCoreApplication::instance());
    QWidget widget;
    widget.show();
    ASSERT_TRUE(WaitUntil([&idle]() { return idle.SinceLastInput() >= std::chrono::milliseconds(30); }));
    QTest::keyClick(&widget, Qt::Key_A);
    EXPECT_LT(idle.SinceLastInput(), std::chrono::milliseconds(30));
    ASSERT_TRUE(WaitUntil([&idle]() { return idle.SinceLastInput() >= std::chrono::milliseconds(30); }));
    QTest::mouseMove(&widget, QPoint(5, 5));
    QTest::mouseClick(&widget, Qt::LeftButton);
    EXPECT_LT(idle.SinceLastInput(), std::chrono::milliseconds(30));
}

TEST(StartUp, TheHeadlessPlatformHasNoXCounterAndGetsTheFilter)
{
    EXPECT_EQ(NewScreenSaverIdleTime(), nullptr);
    const std::unique_ptr<IIdleTime> idle = NewSystemIdleTime(QCoreApplication::instance());
    EXPECT_NE(dynamic_cast<TInputFilterIdleTime *>(idle.get()), nullptr);
}

} // namespace
