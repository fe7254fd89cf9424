// The attachment transfer queue moving a 200 MB file up and down against the project's server,
// beside libcurl making the same request on its own, and how much the program's resident memory
// grows meanwhile (the file must stream from and to disk). The server runs in a child process, so
// that its own buffers do not count. Prints wall times and the growth of the peak resident size.
#include "core/attachments/HTTPFileTransfer.h"
#include "platform/http/HttpSession.h"
#include "server/http/Server.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <curl/curl.h>

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr qint64 FileBytes = 200ll * 1024 * 1024;
const char *const Login = "bench";
const char *const Password = "bench-password";
const char *const Guid = "{BE4C0000-0000-4000-8000-000000000200}";

struct TBenchServer
{
    pid_t Pid = 0;
    quint16 Port = 0;
    QString BaseUrl;
};

TBenchServer &BenchServer()
{
    static TBenchServer server;
    return server;
}

// The server in a child process, until this process ends (the pipe closes).
void StartServer(const QString &aAttachments)
{
    int toParent[2];
    int fromParent[2];
    if (pipe(toParent) != 0 || pipe(fromParent) != 0)
        std::abort();
    const pid_t pid = fork();
    if (pid == 0) {
        close(toParent[0]);
        close(fromParent[1]);
        server::ServerConfig config;
        config.attachmentsDirectory = aAttachments;
        config.passwordCost = 10;
        config.limits.body = 512ull * 1024 * 1024;
        config.connections.bodyTimeoutMs = 120000;
        server::Server server(config);
        server.addUser(QString::fromLatin1(Login), QString::fromLatin1(Password));
        server.start();
        const quint16 port = server.port();
        if (write(toParent[1], &port, sizeof port) != sizeof port)
            _exit(1);
        char byte = 0;
        while (read(fromParent[0], &byte, 1) > 0) {
        }
        server.stop();
        _exit(0);
    }
    close(toParent[1]);
    close(fromParent[0]);
    quint16 port = 0;
    if (read(toParent[0], &port, sizeof port) != sizeof port)
        std::abort();
    BenchServer().Pid = pid;
    BenchServer().Port = port;
    BenchServer().BaseUrl =
        QStringLiteral("http://127.0.0.1:%1/isapissl/DEMODEMO/VQISAPI225.dll/datasnap/vq/THttpTessaria/").arg(port);
}

qint64 StatusKb(const char *aKey)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(aKey))
            return line.mid(qstrlen(aKey)).trimmed().split(' ').first().toLongLong();
    return -1;
}

// Starts a new peak measurement: the peak resident size falls back to the present one.
qint64 ResetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    return StatusKb("VmRSS:");
}

qint64 &PeakSampleKb()
{
    static qint64 peak = 0;
    return peak;
}

QString &BigFile()
{
    static QString path;
    return path;
}

QTemporaryDir &WorkDir()
{
    static QTemporaryDir dir;
    return dir;
}

THttpFileState RunQueued(THttpFileKind aKind)
{
    THttpFileManager *manager = GetHttpFileManager();
    THttpFile *file = aKind == hfkUpload
                          ? manager->AddFileToUpload(BenchServer().BaseUrl, BigFile(), QString(),
                                                     QString::fromLatin1(Guid), nullptr, {})
                          : manager->AddFileToDownload(BenchServer().BaseUrl, QStringLiteral("duzy.bin"), QString(),
                                                       QString::fromLatin1(Guid), nullptr, {});
    // Every step of the worker reaches this thread as an event: wait for them, sampling the
    // resident size as they come.
    while (file->State() == hfsWaiting || file->State() == hfsInProgress) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        PeakSampleKb() = std::max(PeakSampleKb(), StatusKb("VmRSS:"));
    }
    return file->State();
}

void QueueTransfer(benchmark::State &aState, THttpFileKind aKind)
{
    CreateHttpFileManager(BenchServer().BaseUrl, QString::fromLatin1(Login), QString::fromLatin1(Password));
    for (auto _ : aState) {
        const qint64 before = ResetPeak();
        PeakSampleKb() = before;
        QElapsedTimer timer;
        timer.start();
        const THttpFileState state = RunQueued(aKind);
        aState.SetIterationTime(timer.nsecsElapsed() / 1e9);
        if (state != hfsTranferOk)
            aState.SkipWithError("transfer failed");
        // The kernel's peak since the reset, and the largest size seen while waiting.
        aState.counters["rss_growth_MB"] = (StatusKb("VmHWM:") - before) / 1024.0;
        aState.counters["rss_sampled_growth_MB"] = (PeakSampleKb() - before) / 1024.0;
    }
    aState.SetBytesProcessed(aState.iterations() * FileBytes);
    FreeHttpFileManager();
}

size_t ToFile(char *aData, size_t aSize, size_t aCount, void *aFile)
{
    return std::fwrite(aData, aSize, aCount, static_cast<FILE *>(aFile)) * aSize;
}

void CurlTransfer(benchmark::State &aState, THttpFileKind aKind)
{
    const QByteArray userPassword = QByteArray(Login) + ':' + Password;
    for (auto _ : aState) {
        CURL *easy = curl_easy_init();
        curl_easy_setopt(easy, CURLOPT_USERPWD, userPassword.constData());
        curl_easy_setopt(easy, CURLOPT_PROXY, "");
        const QString method = aKind == hfkUpload ? QStringLiteral("UploadFile") : QStringLiteral("DownloadFile");
        const QByteArray url = (BenchServer().BaseUrl + method).toUtf8();
        curl_easy_setopt(easy, CURLOPT_URL, url.constData());
        curl_mime *mime = nullptr;
        curl_slist *headers = curl_slist_append(nullptr, "Expect:");
        const QByteArray body = DownloadRequestBody({{QStringLiteral("GUID"), QString::fromLatin1(Guid)},
                                                     {QStringLiteral("SubDir"), QString()},
                                                     {QStringLiteral("FileName"), QStringLiteral("duzy.bin")}});
        const QByteArray target = WorkDir().filePath(QStringLiteral("curl.bin")).toLocal8Bit();
        FILE *out = std::fopen(aKind == hfkUpload ? "/dev/null" : target.constData(), "wb");
        if (aKind == hfkUpload) {
            mime = curl_mime_init(easy);
            curl_mimepart *part = curl_mime_addpart(mime);
            curl_mime_name(part, "GUID");
            curl_mime_data(part, Guid, CURL_ZERO_TERMINATED);
            part = curl_mime_addpart(mime);
            curl_mime_name(part, "SubDir");
            curl_mime_data(part, "", 0);
            part = curl_mime_addpart(mime);
            curl_mime_name(part, "FileName");
            curl_mime_filedata(part, BigFile().toLocal8Bit().constData());
            curl_easy_setopt(easy, CURLOPT_MIMEPOST, mime);
        } else {
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.constData());
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
        }
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, ToFile);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, out);
        QElapsedTimer timer;
        timer.start();
        const CURLcode result = curl_easy_perform(easy);
        aState.SetIterationTime(timer.nsecsElapsed() / 1e9);
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        if (result != CURLE_OK || status != 200)
            aState.SkipWithError("curl failed");
        std::fclose(out);
        curl_slist_free_all(headers);
        curl_mime_free(mime);
        curl_easy_cleanup(easy);
    }
    aState.SetBytesProcessed(aState.iterations() * FileBytes);
}

void BM_QueueUpload(benchmark::State &aState)
{
    QueueTransfer(aState, hfkUpload);
}
void BM_CurlUpload(benchmark::State &aState)
{
    CurlTransfer(aState, hfkUpload);
}
void BM_QueueDownload(benchmark::State &aState)
{
    QueueTransfer(aState, hfkDownload);
}
void BM_CurlDownload(benchmark::State &aState)
{
    CurlTransfer(aState, hfkDownload);
}

// Upload first: the downloads read the file it stored.
BENCHMARK(BM_QueueUpload)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CurlUpload)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_QueueDownload)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CurlDownload)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    if (!WorkDir().isValid())
        return 1;
    const QString attachments = WorkDir().filePath(QStringLiteral("server"));
    QDir().mkpath(attachments);
    // Before any thread starts: the server's process is forked from this one.
    StartServer(attachments);
    QCoreApplication app(argc, argv);
    BigFile() = WorkDir().filePath(QStringLiteral("duzy.bin"));
    {
        QFile file(BigFile());
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        QByteArray block(1024 * 1024, '\0');
        for (qsizetype i = 0; i < block.size(); ++i)
            block[i] = static_cast<char>((i * 131) & 0xff);
        for (qint64 written = 0; written < FileBytes; written += block.size())
            file.write(block);
    }
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    QFile::remove(BigFile());
    return 0;
}
