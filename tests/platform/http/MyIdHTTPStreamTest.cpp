// Files streamed by the HTTP client: a form whose file part is read from disk, a reply written to
// a device as it arrives (an error reply's body never lands there), progress, and stopping.
#include "platform/http/HttpExceptions.h"
#include "server/methods/FileTransfer.h"
#include "tests/platform/http/HttpTestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

namespace {

using server::Fault;

class MyIdHTTPStream : public THttpTestBase, public ::testing::Test
{
protected:
    // Writes the bytes under one fixed name, and WriteOnly truncates, so a second call in a test
    // replaces the first file. The QFile closes as it leaves scope, so the contents are on disk
    // before the client opens the path.
    QString LocalFile(const QByteArray &aBytes)
    {
        QFile file(Dir.filePath(QStringLiteral("plik.bin")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(aBytes);
        return file.fileName();
    }

    QList<THttpFormPart> Form(const QString &aPath)
    {
        THttpFormPart file;
        file.Name = "FileName";
        file.FilePath = aPath;
        file.FileName = "plik.bin";
        file.ContentType = "application/octet-stream";
        return {THttpFormPart::Field("GUID", Guid), THttpFormPart::Field("SubDir", ""), file};
    }

    const QByteArray Guid = "{0A1B2C3D-0000-4000-8000-000000000111}";
    // Carries the same GUID and empty SubDir as Form(), so the two must change together. The
    // FileName differs from the uploaded one, yet the first test expects the uploaded bytes back.
    const QByteArray DownloadBody = R"({"GUID":"{0A1B2C3D-0000-4000-8000-000000000111}","SubDir":"","FileName":"x"})";
    QTemporaryDir Dir;
};

TEST_F(MyIdHTTPStream, AFormFromDiskGoesUpAndTheReplyComesDownIntoADevice)
{
    // 3145731 bytes in all; the distinct tail makes a lost or cut end show when the download is
    // compared.
    const QByteArray bytes = QByteArray(3 * 1024 * 1024, 'q') + "end";
    auto client = NewClient();
    QList<THttpProgress> progress;
    client->SetProgressHandler([&](const THttpProgress &aProgress) {
        progress.append(aProgress);
        return true;
    });
    QByteArray reply;
    client->PostForm(Url("UploadFile"), Form(LocalFile(bytes)), reply);
    EXPECT_EQ(reply, R"({"result":[1]})");
    ASSERT_FALSE(progress.isEmpty());
    // The total covers the whole multipart body, with its boundaries and text fields, so it
    // exceeds the file's size and matches the body size the server recorded.
    EXPECT_GT(progress.last().UploadTotal, bytes.size());
    EXPECT_EQ(progress.last().Uploaded, progress.last().UploadTotal);
    EXPECT_TRUE(LastRequest().header("Content-Type").startsWith("multipart/form-data; boundary="));
    EXPECT_EQ(LastRequest().bodySize, progress.last().UploadTotal);

    QBuffer sink;
    sink.open(QIODevice::ReadWrite);
    const THttpResponse response = client->PostToSink(Url("DownloadFile"), DownloadBody, sink);
    EXPECT_EQ(response.Status, 200);
    EXPECT_TRUE(response.Body.isEmpty());
    EXPECT_EQ(sink.data(), bytes);
}

TEST_F(MyIdHTTPStream, AnErrorReplyStaysOutOfTheDeviceAndAStopRaises)
{
    auto client = NewClient();
    QBuffer sink;
    sink.open(QIODevice::ReadWrite);
    // This test has uploaded nothing yet, so the server answers 404, and the body goes to the
    // response instead of the device.
    const THttpResponse missing = client->PostToSink(Url("DownloadFile"), DownloadBody, sink);
    EXPECT_EQ(missing.Status, 404);
    EXPECT_TRUE(missing.Body.contains("Nie znaleziono pliku"));
    EXPECT_TRUE(sink.data().isEmpty());

    QByteArray reply;
    client->PostForm(Url("UploadFile"), Form(LocalFile(QByteArray(8 * 1024 * 1024, 'z'))), reply);
    // Returning false stops the transfer, here at the first report of 1048576 bytes or more out of
    // 8388608.
    client->SetProgressHandler([](const THttpProgress &aProgress) { return aProgress.Downloaded < 1024 * 1024; });
    EXPECT_THROW(static_cast<void>(client->PostToSink(Url("DownloadFile"), DownloadBody, sink)), EIdAborted);
    // Bytes reach the device as they arrive, so a stopped download may leave a part there; it just
    // must not be the whole file.
    EXPECT_LT(sink.size(), 8 * 1024 * 1024);
    // The client goes on after a stop.
    client->SetProgressHandler({});
    // The stopped download left bytes and a write position behind. Without the seek, the next
    // reply would be written from the old position and the size below would be too large.
    sink.buffer().clear();
    sink.seek(0);
    EXPECT_EQ(client->PostToSink(Url("DownloadFile"), DownloadBody, sink).Status, 200);
    EXPECT_EQ(sink.size(), 8 * 1024 * 1024);
}

TEST_F(MyIdHTTPStream, AStalledServerIsLeftAsSoonAsTheHandlerSaysStop)
{
    // The server reads each request and then says nothing for a minute: without a stop, the
    // client would wait for its read time-out.
    Harness.AddFault(Fault::delay("POST", "UploadFile", 60000));
    Harness.AddFault(Fault::delay("POST", "DownloadFile", 60000));
    auto client = NewClient();
    // As long as the server's delay, so neither can end a call within the 1000 ms allowed below.
    client->SetReadTimeout(60000);
    // Set by the stopper thread while the handler reads it during the call, hence atomic.
    std::atomic<bool> stop = false;
    // No reply bytes move while the server is silent, so this works only if the client also calls
    // the handler when idle.
    client->SetProgressHandler([&stop](const THttpProgress &) { return !stop.load(); });
    // Clears the flag before starting the thread; otherwise the second exchange would begin
    // already stopped.
    const auto stopLater = [&stop]() {
        stop = false;
        return std::thread([&stop]() {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            stop = true;
        });
    };
    using Clock = std::chrono::steady_clock;
    QBuffer sink;
    sink.open(QIODevice::ReadWrite);
    const QList<std::function<void()>> exchanges{
        [&]() {
            QByteArray reply;
            client->PostForm(Url("UploadFile"), Form(LocalFile("maly plik")), reply);
        },
        [&]() { static_cast<void>(client->PostToSink(Url("DownloadFile"), DownloadBody, sink)); },
    };
    for (const auto &exchange : exchanges) {
        std::thread stopper = stopLater();
        const Clock::time_point start = Clock::now();
        EXPECT_THROW(exchange(), EIdAborted);
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
        // Joined on every pass: destroying a joinable thread ends the program, and a late stopper
        // could set the flag after the next reset. EXPECT_THROW catches a wrong exception type
        // too, so the join is still reached.
        stopper.join();
        EXPECT_LT(took.count(), 1000) << "the stop came after 300 ms";
    }
}

} // namespace
