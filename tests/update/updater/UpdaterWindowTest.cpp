// The updater's window, headless: its controls, the progress text and a run with nothing to do.
#include "tests/support/RecordingUserMessages.h"
#include "tests/support/TestBuildPaths.h"
#include "update/updater/Main.h"

#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// One call adds one dot to whatever text is shown, and the base text is used only for an empty
// text or one that has outgrown the limit.
TEST(UpdaterWindow, ProgressTextTable)
{
    const QString base = QStringLiteral("Aktualizuję...");
    EXPECT_EQ(NextProgressText(QString(), base), base);
    EXPECT_EQ(NextProgressText(QStringLiteral("Pobieram aktualizację..."), base),
              QStringLiteral("Pobieram aktualizację...."));
    // The limit from both sides: 50 characters still grow to 51, while 51 start over at the base.
    EXPECT_EQ(NextProgressText(QString(50, QLatin1Char('.')), base), QString(51, QLatin1Char('.')));
    EXPECT_EQ(NextProgressText(QString(51, QLatin1Char('.')), base), base);
}

TEST(UpdaterWindow, AFixedFramelessWindowWithTheArgumentsCaption)
{
    TfrmMain form({QStringLiteral("updater"), QStringLiteral("/opt/t/Tessaria"), QStringLiteral("2.25.1"),
                   QStringLiteral("DEMO"), QStringLiteral("Tessaria")});
    EXPECT_EQ(form.size(), QSize(640, 480));
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    const auto *kind = form.findChild<QLabel *>(QStringLiteral("lblProgramKind"));
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(kind->geometry(), QRect(192, 162, 194, 19));
    const auto *bar = form.findChild<QProgressBar *>(QStringLiteral("ProgressBar1"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->maximum(), 0); // endless movement
    // The labels are looked up by object name, so renaming one in the window fails here even if it
    // looks the same.
    for (const char *name : {"Image1", "Label1", "Label2", "Label3", "Label4"})
        EXPECT_NE(form.findChild<QLabel *>(QLatin1String(name)), nullptr) << name;
}

// Both kinds of event drive the same label. The first sets its own base text, and later ones of
// either kind add a dot to what is there: three dots plus one download and one service event make
// five.
TEST(UpdaterWindow, DownloadAndServiceEventsShareTheProgressText)
{
    TfrmMain form({});
    auto *progress = form.findChild<QLabel *>(QStringLiteral("Label4"));
    ASSERT_NE(progress, nullptr);
    form.UpdateDownload();
    EXPECT_EQ(progress->text(), QStringLiteral("Pobieram aktualizację..."));
    form.UpdateDownload();
    form.ServiceListen();
    EXPECT_EQ(progress->text(), QStringLiteral("Pobieram aktualizację....."));
    // From 26 characters the text grows by one a call and leaves the loop at 51; if it stopped
    // growing, the loop would not end.
    while (progress->text().size() <= 50)
        form.ServiceListen();
    EXPECT_EQ(progress->text().size(), 51);
    // Only at the restart does the text change to the base of the event that caused it, here the
    // service's.
    form.ServiceListen();
    EXPECT_EQ(progress->text(), QStringLiteral("Aktualizuję..."));
}

TEST(UpdaterWindow, WithoutArgumentsTheFirstShowingEndsSilently)
{
    QTemporaryDir programDir;
    // Set before the window is built, and pointing to an empty folder, so that the run finds
    // nothing there to update.
    qputenv("TESSARIA_PROGRAM_DIR", QFile::encodeName(programDir.path()));
    TRecordingUserMessages messages;
    TfrmMain form({});
    QSignalSpy finished(&form, &TfrmMain::Finished);
    form.show();
    // The wait counts only signals that come while it runs, so the run has to end from the event
    // loop and not inside show().
    EXPECT_TRUE(finished.wait(10000));
    EXPECT_EQ(form.ExitCode(), 0);
    EXPECT_TRUE(messages.Errors.isEmpty());
    // Only the first showing runs the update.
    form.hide();
    form.show();
    EXPECT_FALSE(finished.wait(200));
    qunsetenv("TESSARIA_PROGRAM_DIR");
}

// The same empty run in the real executable. The variables go into the child's environment only,
// so nothing has to be restored in the test's own process.
TEST(UpdaterProgram, StartedWithoutArgumentsItEndsSilently)
{
    QTemporaryDir folder;
    QProcess updater;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("TESSARIA_PROGRAM_DIR"), folder.path());
    updater.setProcessEnvironment(environment);
    updater.start(QString::fromUtf8(TestBuildPaths::UpdaterExecutable), {});
    // Also false when the executable could not be started at all.
    ASSERT_TRUE(updater.waitForFinished(30000));
    // An exit code means something only after a normal exit, hence this check first.
    EXPECT_EQ(updater.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(updater.exitCode(), 0);
    EXPECT_FALSE(updater.readAllStandardError().contains("Błąd"));
}
