#include "platform/http/CurlTransport.h"

#include "platform/http/HttpExceptions.h"
#include "platform/http/HttpSession.h"

#include <QFile>
#include <QIODevice>

#include "platform/http/CurlLibrary.h"

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <vector>

using Clock = std::chrono::steady_clock;

QByteArray THttpResponse::Header(QByteArrayView aName) const
{
    for (const THttpHeader &header : Headers) {
        if (header.Name.compare(aName, Qt::CaseInsensitive) == 0)
            return header.Value;
    }
    return {};
}

bool THttpResponse::HasHeader(QByteArrayView aName) const
{
    return std::any_of(Headers.begin(), Headers.end(), [aName](const THttpHeader &aHeader) {
        return aHeader.Name.compare(aName, Qt::CaseInsensitive) == 0;
    });
}

QList<QByteArray> THttpResponse::HeaderValues(QByteArrayView aName) const
{
    QList<QByteArray> values;
    for (const THttpHeader &header : Headers) {
        if (header.Name.compare(aName, Qt::CaseInsensitive) == 0)
            values.append(header.Value);
    }
    return values;
}

struct TCurlTransport::TContext
{
    THttpResponse *Response = nullptr;
    qint64 MaxReplyBytes = DefaultMaxReplyBytes;
    bool TooLarge = false;
    bool Connected = false;
    Clock::time_point LastActivity;
    curl_off_t UploadedSoFar = 0;
    QIODevice *Sink = nullptr;
    bool SinkFailed = false;
    const THttpProgressHandler *OnProgress = nullptr;
    THttpProgress LastProgress;
    Clock::time_point LastProgressCall;
    bool Aborted = false;
    curl_mime *Mime = nullptr;
    char ErrorBuffer[CURL_ERROR_SIZE] = {};
};

namespace {

// A progress handler is asked this often while no byte moves, so that it can stop a stalled
// exchange without waiting for the read time-out.
constexpr auto ProgressHeartbeat = std::chrono::milliseconds(100);

size_t WriteBody(char *aData, size_t aSize, size_t aCount, void *aUser)
{
    auto *context = static_cast<TCurlTransport::TContext *>(aUser);
    const auto length = static_cast<qsizetype>(aSize * aCount);
    const int status = context->Response->Status;
    if (context->Sink && status >= 200 && status < 300) {
        if (context->Sink->write(aData, length) != length) {
            context->SinkFailed = true;
            return 0;
        }
        context->LastActivity = Clock::now();
        return aSize * aCount;
    }
    if (context->Response->Body.size() + length > context->MaxReplyBytes) {
        // Anything but the full count makes the library stop the transfer.
        context->TooLarge = true;
        return 0;
    }
    context->Response->Body.append(aData, length);
    context->LastActivity = Clock::now();
    return aSize * aCount;
}

size_t WriteHeader(char *aData, size_t aSize, size_t aCount, void *aUser)
{
    auto *context = static_cast<TCurlTransport::TContext *>(aUser);
    const size_t length = aSize * aCount;
    context->LastActivity = Clock::now();
    QByteArrayView line(aData, static_cast<qsizetype>(length));
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    THttpResponse &response = *context->Response;
    if (line.startsWith("HTTP/")) {
        // Every status line starts a new reply (an interim 100 or a reply after a re-sent request).
        response.Headers.clear();
        response.StatusLine = line.toByteArray();
        const qsizetype space = line.indexOf(' ');
        const qsizetype next = space < 0 ? -1 : line.indexOf(' ', space + 1);
        response.Status = space < 0 ? 0 : line.sliced(space + 1, (next < 0 ? line.size() : next) - space - 1).toInt();
        return length;
    }
    const qsizetype colon = line.indexOf(':');
    if (colon > 0)
        response.Headers.append(
            {line.first(colon).trimmed().toByteArray(), line.sliced(colon + 1).trimmed().toByteArray()});
    if (response.Status >= 200 && response.Headers.size() > 0 &&
        response.Headers.last().Name.compare("Content-Length", Qt::CaseInsensitive) == 0) {
        const qint64 announced = response.Headers.last().Value.toLongLong();
        // A reply announced larger than allowed is not waited for.
        if (announced > context->MaxReplyBytes) {
            context->TooLarge = true;
            return 0;
        }
        // The body's buffer takes the announced size at once (a compressed reply's is a start),
        // instead of growing as the pieces come. The announcement is only a hint: the limit is
        // checked on what arrives.
        const bool toSink = context->Sink && response.Status < 300;
        if (!toSink && announced > response.Body.capacity())
            response.Body.reserve(static_cast<qsizetype>(announced));
    }
    return length;
}

int Progress(void *aUser, curl_off_t aDownloadTotal, curl_off_t aDownloadNow, curl_off_t aUploadTotal,
             curl_off_t aUploadNow)
{
    auto *context = static_cast<TCurlTransport::TContext *>(aUser);
    if (aUploadNow != context->UploadedSoFar) {
        context->UploadedSoFar = aUploadNow;
        context->LastActivity = Clock::now();
    }
    if (context->OnProgress && *context->OnProgress) {
        const THttpProgress now{aDownloadTotal, aDownloadNow, aUploadTotal, aUploadNow};
        const THttpProgress &last = context->LastProgress;
        const Clock::time_point time = Clock::now();
        if (now.DownloadTotal != last.DownloadTotal || now.Downloaded != last.Downloaded ||
            now.UploadTotal != last.UploadTotal || now.Uploaded != last.Uploaded ||
            time - context->LastProgressCall >= ProgressHeartbeat) {
            context->LastProgress = now;
            context->LastProgressCall = time;
            if (!(*context->OnProgress)(now)) {
                context->Aborted = true;
                return 1;
            }
        }
    }
    return 0;
}

// The multipart body of the request's parts; files are read by the library as it sends them.
curl_mime *MakeMime(CURL *aEasy, const QList<THttpFormPart> &aParts)
{
    curl_mime *mime = Curl().mime_init(aEasy);
    for (const THttpFormPart &part : aParts) {
        curl_mimepart *field = Curl().mime_addpart(mime);
        Curl().mime_name(field, part.Name.constData());
        if (part.FilePath.isEmpty()) {
            Curl().mime_data(field, part.Value.constData(), static_cast<size_t>(part.Value.size()));
        } else {
            if (Curl().mime_filedata(field, QFile::encodeName(part.FilePath).constData()) != CURLE_OK) {
                Curl().mime_free(mime);
                throw EIdException(QStringLiteral("Cannot read the file %1").arg(part.FilePath));
            }
            Curl().mime_filename(field, part.FileName.constData());
        }
        if (!part.ContentType.isEmpty())
            Curl().mime_type(field, part.ContentType.constData());
    }
    return mime;
}

// Called once the connection (TLS included) is up or reused: from here on the read time-out
// counts, before it the connect time-out does.
int ConnectionReady(void *aUser, char *, char *, int, int)
{
    auto *context = static_cast<TCurlTransport::TContext *>(aUser);
    context->Connected = true;
    context->LastActivity = Clock::now();
    return CURL_PREREQFUNC_OK;
}

QByteArray SystemCaBundle()
{
    const curl_version_info_data *info = Curl().version_info(CURLVERSION_NOW);
    QFile file(QString::fromLocal8Bit(info && info->cainfo ? info->cainfo : "/etc/ssl/certs/ca-certificates.crt"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString SocketText(int aCode, const char *aText)
{
    return QStringLiteral("Socket Error # %1\r\n%2").arg(aCode).arg(QLatin1String(aText));
}

[[noreturn]] void RaiseSocketErrorFromErrno(long aErrno, const QString &aFallback)
{
    switch (aErrno) {
    case ECONNREFUSED:
        throw EIdSocketError(SocketText(WSAECONNREFUSED, "Connection refused."), WSAECONNREFUSED);
    case ECONNRESET:
    case EPIPE:
        throw EIdSocketError(SocketText(WSAECONNRESET, "Connection reset by peer."), WSAECONNRESET);
    case ETIMEDOUT:
        throw EIdSocketError(SocketText(WSAETIMEDOUT, "Connection timed out."), WSAETIMEDOUT);
    case ENETUNREACH:
        throw EIdSocketError(SocketText(10051, "Network is unreachable."), 10051);
    case EHOSTUNREACH:
        throw EIdSocketError(SocketText(10065, "No route to host."), 10065);
    default:
        throw EIdSocketError(aFallback, static_cast<int>(aErrno));
    }
}

[[noreturn]] void RaiseFor(CURLcode aCode, long aErrno, const QString &aDetail)
{
    switch (aCode) {
    case CURLE_COULDNT_CONNECT:
        RaiseSocketErrorFromErrno(aErrno ? aErrno : ECONNREFUSED, aDetail);
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        throw EIdSocketError(SocketText(11001, "Host not found."), 11001);
    case CURLE_OPERATION_TIMEDOUT:
        throw EIdSocketError(SocketText(WSAETIMEDOUT, "Connection timed out."), WSAETIMEDOUT);
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
        if (aErrno == 0)
            throw EIdConnClosedGracefully();
        RaiseSocketErrorFromErrno(aErrno, aDetail);
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
        throw EIdConnClosedGracefully();
    case CURLE_PEER_FAILED_VERIFICATION:
        throw EIdTlsError(aDetail, true);
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_USE_SSL_FAILED:
        throw EIdTlsError(aDetail);
    default:
        throw EIdException(aDetail);
    }
}

} // namespace

// The library's handles of one client, with the connection the multi handle keeps open, and what
// lives as long as they do: the state of an exchange the callbacks were pointed at, and the options
// that stay the same from exchange to exchange, set once (set afresh only when the proxy or the
// trusted certificates change). An exchange sets only what its request changes.
struct TCurlTransport::THandles
{
    CURL *Easy = nullptr;
    CURLM *Multi = nullptr;
    TContext Context;
    // What the kept options were set for; until they are, the handle is set up afresh.
    bool Set = false;
    TProxyParams Proxy;
    QString ExtraCa;
    // The options last set that a request may change.
    long ConnectTimeout = 0;
    bool Compressed = false;
    bool CustomMethod = false;
    QByteArray HeaderLines; // the lines of HeaderList, to tell when the request's differ
    curl_slist *HeaderList = nullptr;

    THandles() = default;
    THandles(const THandles &) = delete;
    THandles &operator=(const THandles &) = delete;
    ~THandles()
    {
        if (Multi)
            Curl().multi_cleanup(Multi);
        if (Easy)
            Curl().easy_cleanup(Easy);
        Curl().slist_free_all(HeaderList);
    }
};

namespace {

// The handles of clients that have ended, with the connections their multi handle keeps open:
// the program makes a client for a call or a few, and the next client takes these up, so a run of
// calls (a batch of a thousand saves) goes over one kept-alive connection as a browser's would,
// instead of connecting anew for each. Handles pass from thread to thread here, never in use on two
// at once. The library itself checks a kept connection before it sends on it (one the server
// closed while it idled is dropped and a new one made), and drops one idle longer than it trusts.
class TIdleHandles
{
public:
    using THandlesPtr = std::unique_ptr<TCurlTransport::THandles>;

    THandlesPtr Take()
    {
        const std::lock_guard guard(FLock);
        if (FIdle.empty())
            return nullptr;
        THandlesPtr handles = std::move(FIdle.back());
        FIdle.pop_back();
        return handles;
    }

    void Give(THandlesPtr aHandles)
    {
        const std::lock_guard guard(FLock);
        if (FIdle.size() < MaxIdle)
            FIdle.push_back(std::move(aHandles));
    }

private:
    // As many as the program's threads call the server at once, and more than enough.
    static constexpr size_t MaxIdle = 8;
    std::mutex FLock;
    std::vector<THandlesPtr> FIdle;
};

TIdleHandles &IdleHandles()
{
    // The library first, so that it outlives the handles freed at the program's end.
    Curl();
    static TIdleHandles handles;
    return handles;
}

// Sets the options every exchange of the handles shares, after a reset of all the others.
void SetKeptOptions(TCurlTransport::THandles &aHandles, const TProxyParams &aProxy, const QString &aExtraCa)
{
    CURL *easy = aHandles.Easy;
    TCurlTransport::TContext &context = aHandles.Context;
    Curl().easy_reset(easy);
    aHandles.Set = false;
    Curl().slist_free_all(aHandles.HeaderList);
    aHandles.HeaderList = nullptr;
    aHandles.HeaderLines.clear();
    aHandles.ConnectTimeout = 0;
    aHandles.Compressed = false;
    aHandles.CustomMethod = false;

    // Only the two web schemes: a URL from a settings file must not reach local files.
    Curl().easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    Curl().easy_setopt(easy, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
    Curl().easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    Curl().easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    Curl().easy_setopt(easy, CURLOPT_ERRORBUFFER, context.ErrorBuffer);
    Curl().easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteBody);
    Curl().easy_setopt(easy, CURLOPT_WRITEDATA, &context);
    Curl().easy_setopt(easy, CURLOPT_HEADERFUNCTION, WriteHeader);
    Curl().easy_setopt(easy, CURLOPT_HEADERDATA, &context);
    Curl().easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    Curl().easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, Progress);
    Curl().easy_setopt(easy, CURLOPT_XFERINFODATA, &context);
    Curl().easy_setopt(easy, CURLOPT_PREREQFUNCTION, ConnectionReady);
    Curl().easy_setopt(easy, CURLOPT_PREREQDATA, &context);

    Curl().easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    Curl().easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    Curl().easy_setopt(easy, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    if (!aExtraCa.isEmpty()) {
        QFile file(aExtraCa);
        QByteArray bundle = SystemCaBundle();
        if (file.open(QIODevice::ReadOnly))
            bundle += '\n' + file.readAll();
        curl_blob blob{bundle.data(), static_cast<size_t>(bundle.size()), CURL_BLOB_COPY};
        Curl().easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob);
    }

    if (aProxy.ProxyServer.isEmpty()) {
        Curl().easy_setopt(easy, CURLOPT_PROXY, "");
    } else {
        const QByteArray proxy = QStringLiteral("http://%1:%2").arg(aProxy.ProxyServer).arg(aProxy.ProxyPort).toUtf8();
        Curl().easy_setopt(easy, CURLOPT_PROXY, proxy.constData());
        // Every host goes through the configured proxy, whatever the environment's NO_PROXY says.
        Curl().easy_setopt(easy, CURLOPT_NOPROXY, "");
        if (aProxy.BasicAuthentication && !aProxy.ProxyUsername.isEmpty()) {
            const QByteArray user = aProxy.ProxyUsername.toUtf8();
            const QByteArray password = aProxy.ProxyPassword.toUtf8();
            Curl().easy_setopt(easy, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC));
            Curl().easy_setopt(easy, CURLOPT_PROXYUSERNAME, user.constData());
            Curl().easy_setopt(easy, CURLOPT_PROXYPASSWORD, password.constData());
        }
    }
    aHandles.Proxy = aProxy;
    aHandles.ExtraCa = aExtraCa;
    aHandles.Set = true;
}

// The request's header lines, one after another, each ended by a zero byte; the library's own
// defaults that would change what the server sees are taken out: no "Expect: 100-continue" pause,
// no "Accept: */*", no form content type.
QByteArray HeaderLines(const THttpRequest &aRequest)
{
    QByteArray lines;
    bool hasAccept = false;
    bool hasContentType = false;
    for (const THttpHeader &header : aRequest.Headers) {
        hasAccept = hasAccept || header.Name.compare("Accept", Qt::CaseInsensitive) == 0;
        hasContentType = hasContentType || header.Name.compare("Content-Type", Qt::CaseInsensitive) == 0;
        lines.append(header.Name).append(": ").append(header.Value).append('\0');
    }
    lines.append("Expect:").append('\0');
    if (!hasAccept)
        lines.append("Accept:").append('\0');
    if (!hasContentType && aRequest.FormParts.isEmpty())
        lines.append("Content-Type:").append('\0');
    return lines;
}

} // namespace

// The library is loaded and the handles made (or taken up from an ended client) by the first
// exchange, not here: a program holds its client long before it sends anything.
TCurlTransport::TCurlTransport() = default;

TCurlTransport::~TCurlTransport()
{
    if (FHandles)
        IdleHandles().Give(std::move(FHandles));
}

void TCurlTransport::Create()
{
    FHandles = IdleHandles().Take();
    if (FHandles)
        return;
    auto handles = std::make_unique<THandles>();
    handles->Easy = Curl().easy_init();
    handles->Multi = Curl().multi_init();
    if (!handles->Easy || !handles->Multi)
        throw EIdException(QStringLiteral("Could not create the HTTP transport"));
    FHandles = std::move(handles);
}

void TCurlTransport::Recreate()
{
    FHandles.reset();
}

void TCurlTransport::Configure(const THttpRequest &aRequest)
{
    THandles &handles = *FHandles;
    CURL *easy = handles.Easy;
    const QString extraCa = ExtraCAFile();
    if (!handles.Set || handles.Proxy != FProxy || handles.ExtraCa != extraCa)
        SetKeptOptions(handles, FProxy, extraCa);

    const QByteArray url = aRequest.Url.toUtf8();
    Curl().easy_setopt(easy, CURLOPT_URL, url.constData());
    // 0: the library's own limit, as when none is set.
    const long connectTimeout = aRequest.ConnectTimeout > 0 ? aRequest.ConnectTimeout : 0;
    if (connectTimeout != handles.ConnectTimeout) {
        Curl().easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, connectTimeout);
        handles.ConnectTimeout = connectTimeout;
    }
    if (aRequest.AcceptCompressed != handles.Compressed) {
        Curl().easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, aRequest.AcceptCompressed ? "gzip, deflate" : nullptr);
        handles.Compressed = aRequest.AcceptCompressed;
    }

    const bool customMethod = aRequest.Method != "GET" && aRequest.Method != "POST" && aRequest.FormParts.isEmpty();
    if (handles.CustomMethod && !customMethod)
        Curl().easy_setopt(easy, CURLOPT_CUSTOMREQUEST, nullptr);
    handles.CustomMethod = customMethod;
    if (aRequest.Method == "GET") {
        Curl().easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else if (!aRequest.FormParts.isEmpty()) {
        handles.Context.Mime = MakeMime(easy, aRequest.FormParts);
        Curl().easy_setopt(easy, CURLOPT_MIMEPOST, handles.Context.Mime);
    } else {
        Curl().easy_setopt(easy, CURLOPT_POST, 1L);
        Curl().easy_setopt(easy, CURLOPT_POSTFIELDS, aRequest.Body.constData());
        Curl().easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(aRequest.Body.size()));
        if (customMethod)
            Curl().easy_setopt(easy, CURLOPT_CUSTOMREQUEST, aRequest.Method.constData());
    }

    // The list stays from request to request while the lines do (a client's run of calls sends
    // the same headers each time).
    QByteArray lines = HeaderLines(aRequest);
    if (lines != handles.HeaderLines) {
        curl_slist *list = nullptr;
        for (const char *line = lines.constData(); line < lines.constEnd(); line += qstrlen(line) + 1)
            list = Curl().slist_append(list, line);
        Curl().easy_setopt(easy, CURLOPT_HTTPHEADER, list);
        Curl().slist_free_all(handles.HeaderList);
        handles.HeaderList = list;
        handles.HeaderLines = std::move(lines);
    }
}

THttpResponse TCurlTransport::Perform(const THttpRequest &aRequest)
{
    THttpResponse response;
    // The last reply's buffer, when its reader has let go of it, takes this one: its pages are
    // already the process's, where a new buffer of a large reply faults each one in again.
    if (FLastBody.isDetached()) {
        response.Body = std::move(FLastBody);
        response.Body.resize(0);
    }
    FLastBody = QByteArray();
    if (!FHandles)
        Create();
    TContext &context = FHandles->Context;
    context = TContext();
    context.Response = &response;
    context.MaxReplyBytes = aRequest.MaxReplyBytes;
    context.Sink = aRequest.BodySink;
    context.OnProgress = &aRequest.OnProgress;
    context.LastActivity = Clock::now();
    context.LastProgressCall = context.LastActivity;
    std::optional<Clock::time_point> deadline = aRequest.Deadline;
    if (!deadline && aRequest.ReadTimeout > 0)
        deadline =
            context.LastActivity + std::chrono::milliseconds(qint64(aRequest.ReadTimeout) * CallDeadlineReadTimeouts);
    struct TMimeGuard
    {
        TContext &Context;
        ~TMimeGuard()
        {
            if (Context.Mime)
                Curl().mime_free(Context.Mime);
            Context.Mime = nullptr;
        }
    } mimeGuard{context};
    Configure(aRequest);

    CURL *easy = FHandles->Easy;
    CURLM *multi = FHandles->Multi;
    // A request sent on a kept connection that ends before the first byte of its answer is sent
    // once more by the library, on a new connection (once: a new connection is not a kept one).
    // That is how a server closing a connection while it idled (its idle time-out, a restart)
    // looks when the close crossed the request on the wire: a server answers a request it has
    // read, at least with a status line, before it closes, so the request went unread and sending
    // it again does not repeat it. One the server closed long before is seen closed and not used
    // at all. A failure after the first byte of an answer, or on a new connection, is never sent
    // again here.
    Curl().multi_add_handle(multi, easy);
    CURLcode result = CURLE_OK;
    bool done = false;
    bool timedOut = false;
    while (!done) {
        int running = 0;
        Curl().multi_perform(multi, &running);
        int queued = 0;
        while (CURLMsg *message = Curl().multi_info_read(multi, &queued)) {
            if (message->msg == CURLMSG_DONE) {
                result = message->data.result;
                done = true;
            }
        }
        if (done || running == 0)
            break;
        const Clock::time_point now = Clock::now();
        // The library calls the progress function after each wait: short waits keep a stop prompt.
        long waitMs = aRequest.OnProgress ? static_cast<long>(ProgressHeartbeat.count()) : 1000;
        if (context.Connected && aRequest.ReadTimeout > 0) {
            const auto idle = std::chrono::duration_cast<std::chrono::milliseconds>(now - context.LastActivity);
            if (idle.count() >= aRequest.ReadTimeout) {
                timedOut = true;
                break;
            }
            waitMs = std::min<long>(waitMs, aRequest.ReadTimeout - static_cast<long>(idle.count()));
        }
        if (deadline) {
            if (now >= *deadline) {
                timedOut = true;
                break;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - now);
            waitMs = std::min<long>(waitMs, static_cast<long>(left.count()) + 1);
        }
        Curl().multi_poll(multi, nullptr, 0, static_cast<int>(std::max<long>(waitMs, 1)), nullptr);
    }
    long osErrno = 0;
    Curl().easy_getinfo(easy, CURLINFO_OS_ERRNO, &osErrno);
    // Removing an unfinished transfer closes its connection, so a late reply cannot be mistaken
    // for the answer to the next request.
    Curl().multi_remove_handle(multi, easy);

    if (context.Aborted)
        throw EIdAborted();
    if (timedOut)
        throw EIdReadTimeout();
    if (context.SinkFailed)
        throw EIdException(QStringLiteral("Nie udało się zapisać odpowiedzi serwera do pliku."));
    if (context.TooLarge) {
        throw EIdException(QStringLiteral("Odpowiedź serwera jest większa niż %1 MB; nie została przyjęta.")
                               .arg(aRequest.MaxReplyBytes / (1024 * 1024)));
    }
    if (result != CURLE_OK) {
        const QString detail = context.ErrorBuffer[0] ? QString::fromLocal8Bit(context.ErrorBuffer)
                                                      : QString::fromLatin1(Curl().easy_strerror(result));
        RaiseFor(result, osErrno, detail);
    }
    // Shared with the caller's copy, never written to while shared: reused by the next exchange
    // only once the caller has dropped it.
    if (response.Body.capacity() <= MaxKeptReplyBytes)
        FLastBody = response.Body;
    return response;
}
