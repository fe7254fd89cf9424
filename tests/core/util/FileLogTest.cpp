/*
 * Exercises the process-wide log file: opening it, stamping and writing lines from one or more
 * threads, refusing a second open while one is active, and copying the old file aside on deletion.
 * The fixture frees the global log before and after a test and gives it a temporary folder, so no
 * test inherits another's log. A fixed clock makes stamps and copy names exact. A log that blocks
 * inside a write lets the contention test run on promises instead of lucky timing.
 */
#include "core/config/AppFileLog.h"
#include "core/util/FileLog.h"
#include "platform/datetime/DateTime.h"
#include "platform/exceptions/Exceptions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace {

class FixedClock : public TClock
{
public:
    TDateTime Now() const override { return TDateTime::EncodeDateTime(2024, 1, 31, 23, 59, 58, 0); }
};

QByteArray ReadAll(const QString &aFileName)
{
    QFile file(aFileName);
    // A file that cannot be opened reads as empty, so a missing file and an empty one look the
    // same to the caller.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class FileLogTest : public ::testing::Test
{
protected:
    void SetUp() override { FreeFileLog(); }
    void TearDown() override
    {
        FreeFileLog();
        // The tests install clocks that live on their own stack, so the global pointer is cleared
        // to keep a later test from reading a clock that is gone.
        SetClock(nullptr);
    }
    QString Path(const QString &aName) const { return FDir.filePath(aName); }
    QTemporaryDir FDir;
};

// A log whose writing of the line "hold" waits until the test lets it go, so that the test can
// write while another thread holds the log.
class HoldingLog : public TFileLog
{
public:
    using TFileLog::TFileLog;
    // Entered reports that the writing thread is inside the log, and the wait keeps it there until
    // Release is set. A promise can be fulfilled only once, so "hold" may be written just once per
    // log.
    bool Write(const QString &AMessage, TFileLogWriteOptions AOptions) override
    {
        if (AMessage == QLatin1String("hold")) {
            Entered.set_value();
            Release.get_future().wait();
        }
        return TFileLog::Write(AMessage, AOptions);
    }
    std::promise<void> Entered;
    std::promise<void> Release;
};

} // namespace

TEST_F(FileLogTest, InertBeforeInitAndWhileTheApplicationLogIsOff)
{
    EXPECT_EQ(GetFileLog(), nullptr);
    WriteLog("dropped", flwoDateTime); // nothing to write to, nothing raised
    EXPECT_FALSE(AppLog("off"));
    EXPECT_FALSE(AppLogIf(true, "off"));
    EXPECT_EQ(GetFileLog(), nullptr); // the application log never opened one
    EXPECT_TRUE(QDir(FDir.path()).isEmpty());
}

TEST_F(FileLogTest, LinesAreStampedAndEndedWithCrLf)
{
    const FixedClock clock;
    SetClock(&clock);
    ASSERT_TRUE(InitFileLog(Path("app.log"), QString(), QString()));
    WriteLog("with date", flwoDate);
    WriteLog("with date and time", flwoDateTime);
    WriteLog(QStringLiteral("bare ąę"), flwoNoDate);
    // The Polish letters show that the file is written as UTF-8, and the bare line that no leading
    // space is left when the stamp is omitted.
    EXPECT_EQ(ReadAll(Path("app.log")), QStringLiteral("2024-01-31 with date\r\n"
                                                       "2024-01-31 23:59:58 with date and time\r\n"
                                                       "bare ąę\r\n")
                                            .toUtf8());
}

TEST_F(FileLogTest, SecondInitIsRefusedWhileTheFirstIsActive)
{
    ASSERT_TRUE(InitFileLog(Path("first.log"), QString(), QString()));
    TFileLog *first = GetFileLog();
    EXPECT_FALSE(InitFileLog(Path("second.log"), QString(), QString()));
    EXPECT_EQ(GetFileLog(), first);
    EXPECT_FALSE(InitFileLog(" \t", QString(), QString())); // refused before the name is looked at
    FreeFileLog();
    // With the first log freed, the name is now examined. A name of nothing but white space counts
    // as empty and raises an exception, unlike a refused or failed open, which returns false.
    try {
        InitFileLog(" \t\r\n", QString(), QString());
        ADD_FAILURE();
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), "The name of FileLog is empty!");
    }
}

TEST_F(FileLogTest, AFailedOpenCanBeReplaced)
{
    // The folder does not exist, so the open fails. The log object stays behind, inactive, and
    // only an active log blocks a further init, which is why the second call succeeds.
    EXPECT_FALSE(InitFileLog(Path("no/folder/x.log"), QString(), QString()));
    ASSERT_NE(GetFileLog(), nullptr);
    EXPECT_FALSE(GetFileLog()->Active());
    EXPECT_TRUE(InitFileLog(Path("y.log"), QString(), QString()));
    EXPECT_EQ(GetFileLog()->FileName(), Path("y.log"));
}

TEST_F(FileLogTest, ALogUnderProgramFilesGoesToTheCompanyFolder)
{
    QDir(FDir.path()).mkpath("opt/prog");
    QDir(FDir.path()).mkpath("appdata/Corvanti");
    // The log's folder is "opt/prog" but the second argument says "OPT", so the match has to
    // ignore case. The file keeps its own name and moves to the folder given as the third
    // argument.
    ASSERT_TRUE(InitFileLog(Path("opt/prog/Tessaria.log"), Path("OPT"), Path("appdata/Corvanti")));
    WriteLog("x", flwoNoDate);
    EXPECT_EQ(GetFileLog()->FileName(), QDir(Path("appdata/Corvanti")).filePath("Tessaria.log"));
    EXPECT_TRUE(QFile::exists(Path("appdata/Corvanti/Tessaria.log")));
    EXPECT_FALSE(QFile::exists(Path("opt/prog/Tessaria.log")));
}

TEST_F(FileLogTest, AWriterNeverWaitsForAnother)
{
    auto log = std::make_unique<HoldingLog>(Path("busy.log"));
    // The raw pointer stays usable after the move below, because the global log owns the object
    // until it is freed.
    HoldingLog *holding = log.get();
    std::future<void> entered = holding->Entered.get_future();
    ASSERT_TRUE(InitFileLog(std::move(log)));

    std::thread holder([] { WriteLog("hold", flwoNoDate); });
    ASSERT_EQ(entered.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    // While the holder is inside the log, another thread's line is dropped at once.
    auto other = std::async(std::launch::async, [] { WriteLog("dropped", flwoNoDate); });
    // The ten seconds are only a limit for failure; a dropped line finishes the task at once.
    EXPECT_EQ(other.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    // The release must come before the join: the holder waits for it inside Write, and joining
    // first would never return.
    holding->Release.set_value();
    holder.join();
    WriteLog("after", flwoNoDate);
    EXPECT_EQ(ReadAll(Path("busy.log")), QByteArray("hold\r\nafter\r\n"));
}

TEST_F(FileLogTest, ManyThreadsWriteWholeLinesOnly)
{
    ASSERT_TRUE(InitFileLog(Path("threads.log"), QString(), QString()));
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([t] {
            for (int i = 0; i < 200; ++i)
                WriteLog(QStringLiteral("thread %1 line %2").arg(t).arg(i), flwoNoDate);
        });
    for (std::thread &w : writers)
        w.join();
    const QList<QByteArray> lines = ReadAll(Path("threads.log")).split('\n');
    // Four threads write 200 lines each, 800 at most. Lines that meet a busy log are dropped, so
    // the exact count is unknown and only the bounds are checked. The split leaves one empty piece
    // after the last line end, hence the minus one.
    EXPECT_LE(lines.size() - 1, 800);
    EXPECT_GE(lines.size() - 1, 1);
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        EXPECT_TRUE(lines[i].startsWith("thread ") && lines[i].endsWith('\r')) << lines[i].toStdString();
}

TEST_F(FileLogTest, DeleteKeepsACopyBesideTheLog)
{
    const FixedClock clock;
    SetClock(&clock);
    TFileLog log(Path("app.log"));
    ASSERT_TRUE(log.Open());
    EXPECT_TRUE(log.Write("old", flwoNoDate));
    // The copy's name is the log's base name plus the clock's date and time. The log is active
    // again afterwards with an empty file, so "new" does not follow "old".
    log.Delete(true);
    EXPECT_EQ(ReadAll(Path("app_20240131_235958.log")), QByteArray("old\r\n"));
    EXPECT_TRUE(log.Active());
    EXPECT_TRUE(log.Write("new", flwoNoDate));
    EXPECT_EQ(ReadAll(Path("app.log")), QByteArray("new\r\n"));
    EXPECT_TRUE(log.Close());
    // A second close finds nothing open and reports false.
    EXPECT_FALSE(log.Close());
    EXPECT_TRUE(log.Write("inactive", flwoNoDate)); // not active: nothing written, no error
    EXPECT_EQ(ReadAll(Path("app.log")), QByteArray("new\r\n"));
}
