// The attachment transfer queue moving a 200 MB file up and down against the project's server,
// beside libcurl making the same request on its own, and how much the program's resident memory
// grows meanwhile (the file must stream from and to disk). The server runs in a child process, so
// that its own buffers do not count. The two sides take turns, upload by upload and download by
// download, after one warm-up of each; prints the median wall time of each side, the median of the
// rounds' ratios and their middle half, and the growth of the queue's peak resident size.
#include "bench/InTurn.h"
#include "core/attachments/HTTPFileTransfer.h"
#include "platform/http/HttpSession.h"
#include "server/http/Server.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <curl/curl.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

constexpr qint64 FileBytes = 200ll * 1024 * 1024;
constexpr int Rounds = 5;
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

// The largest growth of the peak resident size seen over the queue's transfers (MB): the kernel's
// peak since each transfer began, and the largest size sampled while waiting.
struct TGrowth
{
    double PeakMb = 0;
    double SampledMb = 0;
};

void QueueTransfer(THttpFileKind aKind, TGrowth &aGrowth)
{
    const qint64 before = ResetPeak();
    PeakSampleKb() = before;
    if (RunQueued(aKind) != hfsTranferOk)
        throw std::runtime_error("the queue's transfer failed");
    aGrowth.PeakMb = std::max(aGrowth.PeakMb, (StatusKb("VmHWM:") - before) / 1024.0);
    aGrowth.SampledMb = std::max(aGrowth.SampledMb, (PeakSampleKb() - before) / 1024.0);
}

size_t ToFile(char *aData, size_t aSize, size_t aCount, void *aFile)
{
    return std::fwrite(aData, aSize, aCount, static_cast<FILE *>(aFile)) * aSize;
}

void CurlTransfer(THttpFileKind aKind)
{
    const QByteArray userPassword = QByteArray(Login) + ':' + Password;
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
    const CURLcode result = curl_easy_perform(easy);
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    std::fclose(out);
    curl_slist_free_all(headers);
    curl_mime_free(mime);
    curl_easy_cleanup(easy);
    if (result != CURLE_OK || status != 200)
        throw std::runtime_error("curl's transfer failed");
}

// Both sides of one direction, a warm-up of each and then in turn; prints the figures.
void Direction(const char *aName, THttpFileKind aKind)
{
    TGrowth growth;
    QueueTransfer(aKind, growth);
    CurlTransfer(aKind);
    const bench::TInTurn timed = bench::inTurn(
        Rounds, [&] { QueueTransfer(aKind, growth); }, [&] { CurlTransfer(aKind); });
    const double megabytes = FileBytes / 1048576.0;
    std::printf("%-9s queue %8.1f ms (%6.1f MB/s)   curl %8.1f ms (%6.1f MB/s)   ratio %.2f, rounds' ratios %.2f "
                "(%.2f-%.2f)\n",
                aName, timed.First, megabytes / timed.First * 1000, timed.Second, megabytes / timed.Second * 1000,
                timed.First / timed.Second, timed.Ratio, timed.RatioLow, timed.RatioHigh);
    std::printf("          the queue's resident growth: peak %.1f MB, sampled while waiting %.1f MB\n", growth.PeakMb,
                growth.SampledMb);
}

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
    int result = 0;
    CreateHttpFileManager(BenchServer().BaseUrl, QString::fromLatin1(Login), QString::fromLatin1(Password));
    try {
        std::printf("a file of %lld MB, %d rounds each way after a warm-up (medians)\n",
                    static_cast<long long>(FileBytes / 1048576), Rounds);
        // Upload first: the downloads read the file it stored.
        Direction("upload", hfkUpload);
        Direction("download", hfkDownload);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench_attachment_transfer: %s\n", error.what());
        result = 1;
    }
    FreeHttpFileManager();
    QFile::remove(BigFile());
    return result;
}
