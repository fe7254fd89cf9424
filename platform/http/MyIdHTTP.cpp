/*
 * Sends the program's GET, POST and PUT calls over a kept transport and turns failures into
 * results its callers can act on. A verb first calls Prepare, which chooses between a session and
 * Basic credentials, then SendRecorded, which wraps Send and notes the outcome. Send builds the
 * headers and follows redirects within one server. GetBytes maps failures to short codes or an
 * empty result, while the writing verbs other than PostToSink share WriteWithFailureMap. Both
 * repeat a call once when the session has expired, and Adopt stores the session that a reply
 * brings.
 */
#include "platform/http/MyIdHTTP.h"

#include "platform/http/HttpExceptions.h"
#include "platform/http/HttpSession.h"
#include "platform/http/TransferRunner.h"
#include "platform/http/HttpStatusText.h"
#include "platform/http/ResultEnvelope.h"
#include "platform/strings/CodePages.h"
#include "platform/strings/StrUtils.h"

#include <QJsonDocument>
#include <QUrl>

#include <zlib.h>

#include <algorithm>

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr int DefaultReadTimeout = 60000;
constexpr int MaxRedirects = 15;
// Send uses this as the deadline of a file transfer that has none; otherwise the transport would
// end it after ten read time-outs, ten minutes with the default of 60000 ms.
constexpr auto FileTransferLimit = std::chrono::hours(12);

// The one place that reads an error status: everything the verbs do differently starts here.
enum class TFailure
{
    SessionExpired,
    Forbidden,
    NotFound,
    NotAllowed,
    NotAcceptable,
    UpgradeRequired,
    Other,
};

QString StatusMessage(const THttpResponse &aResponse)
{
    // Latin-1 maps every byte to one character, so a reason phrase in any encoding converts
    // without loss and positions in the line stay the same.
    return QString::fromLatin1(aResponse.StatusLine);
}

bool HasBasicChallenge(const THttpResponse &aResponse)
{
    for (const QByteArray &value : aResponse.HeaderValues("WWW-Authenticate"))
        if (value.trimmed().toLower().startsWith("basic"))
            return true;
    return false;
}

// Depends on what the request carried, so callers pass whether FAuthorization was set at the time
// of sending. The reason phrase matters for 403 alone, where the status by itself does not tell an
// ended session from a refusal.
TFailure ClassifyFailure(const THttpResponse &aResponse, bool aSentCredentials)
{
    const QString lower = StatusMessage(aResponse).toLower();
    switch (aResponse.Status) {
    case 401:
        // A stock server challenges what it cannot authenticate where ours answers 403: a request
        // that carried a session it no longer knows, or credentials it refuses.
        if (!HasBasicChallenge(aResponse))
            return TFailure::Other;
        return aSentCredentials ? TFailure::Forbidden : TFailure::SessionExpired;
    case 403:
        // "HTTP/1.1 403 Session has expired" holds both words and leads to a retry; "HTTP/1.1 403
        // Forbidden" falls to the next line, and any other 403 phrase counts as Other.
        if (lower.contains(QLatin1String("session")) && lower.contains(QLatin1String("expired")))
            return TFailure::SessionExpired;
        return lower.contains(QLatin1String("forbidden")) ? TFailure::Forbidden : TFailure::Other;
    case 404:
        return TFailure::NotFound;
    case 405:
        return TFailure::NotAllowed;
    case 406:
        return TFailure::NotAcceptable;
    case 409:
        return TFailure::UpgradeRequired;
    default:
        return TFailure::Other;
    }
}

bool IsSuccess(int aStatus)
{
    return aStatus >= 200 && aStatus < 300;
}

bool IsRedirect(int aStatus)
{
    // Statuses 300 and 304 are left out on purpose of this list's use in Send: they come back as
    // ordinary responses and, not being 2xx, count as HTTP errors.
    return aStatus == 301 || aStatus == 302 || aStatus == 303 || aStatus == 307 || aStatus == 308;
}

bool SameServer(const QUrl &a, const QUrl &b)
{
    const QString scheme = a.scheme().toLower();
    // An absent port stands for the scheme's own, so an https URL without a port equals one that
    // names 443. A change from http to https still counts as another server, because the schemes
    // must match too.
    const int defaultPort = scheme == QLatin1String("https") ? 443 : 80;
    return scheme == b.scheme().toLower() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(defaultPort) == b.port(defaultPort);
}

QByteArray ErrorReply(const QString &aMessage)
{
    // A local failure takes the form {"error":"..."}, so a caller that parses the reply as JSON
    // meets the message there instead of an exception.
    return QJsonDocument(QJsonObject{{QStringLiteral("error"), aMessage}}).toJson(QJsonDocument::Compact);
}

// gzip wrapper (window bits 31), level 9, memory level 9; empty on failure.
QByteArray GzipCompress(const QByteArray &aData)
{
    z_stream stream{};
    if (deflateInit2(&stream, 9, Z_DEFLATED, 31, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    // deflateBound gives the largest size the output can reach, so the single deflate call with
    // Z_FINISH has room to end the stream; the array is cut to the real length afterwards.
    QByteArray out(static_cast<qsizetype>(deflateBound(&stream, static_cast<uLong>(aData.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(aData.constData()));
    stream.avail_in = static_cast<uInt>(aData.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    // Frees the library's state before the result is examined, so the failure return does not leak
    // it.
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        return {};
    out.resize(static_cast<qsizetype>(stream.total_out));
    return out;
}

bool HasControlCharacter(const QByteArray &aText)
{
    return std::any_of(aText.begin(), aText.end(), [](char c) { return static_cast<uchar>(c) < 0x20 || c == 0x7f; });
}

// Element 0 of the envelope, else the whole reply object, else (no JSON object) undefined.
QJsonValue ElementOrReply(const QByteArray &aReply)
{
    const TResultEnvelope envelope = ReadResultEnvelope(aReply);
    if (envelope.Element)
        return *envelope.Element;
    if (envelope.Reply)
        return *envelope.Reply;
    return QJsonValue(QJsonValue::Undefined);
}

} // namespace

TMyIdHTTP::TMyIdHTTP() : FTransport(std::make_unique<TCurlTransport>())
{
    SetUseSession(true);
    const QString session = SessionPragma();
    if (!session.isEmpty())
        SetPragma(session);
}

TMyIdHTTP::~TMyIdHTTP() = default;

void TMyIdHTTP::CloseSession()
{
    // There is nothing to say goodbye to without a base URL or a session. A client with a fixed
    // session stays out too, because the code below clears the session of the whole process.
    if (fBaseUrl.isEmpty() || !fUseSession || FFixedSession || SessionPragma().isEmpty())
        return;
    try {
        // The goodbye's reply carries nothing the program needs; how it failed is logged by Get.
        static_cast<void>(Get(fBaseUrl + QStringLiteral("CloseSession/")));
    } catch (const std::exception &) {
        // The session is forgotten below whatever the server answered: a client that failed to
        // say goodbye must not keep sending a session the user has ended.
    }
    // Clears only the shared value; this client's own FPragma is brought into line by the Prepare
    // of its next call.
    SetSessionPragma(QString());
}

void TMyIdHTTP::SetUseSession(bool aValue)
{
    fUseSession = aValue;
    if (aValue) {
        const QString session = SessionPragma();
        if (!session.isEmpty())
            SetPragma(session);
    } else {
        FPragma.clear();
    }
}

void TMyIdHTTP::SetProxyParams(const TProxyParams &aValue)
{
    FProxyParams = aValue;
    FTransport->SetProxy(aValue);
}

// Keeps the session and the credentials exclusive: a session clears FAuthorization, and an empty
// value builds it from the stored name and password. Name "a" with password "b" gives "a:b" and so
// "Basic YTpi". Even an empty name and password leave the header non-empty, since the colon is
// encoded too.
void TMyIdHTTP::SetPragma(const QString &aPragma)
{
    FPragma = aPragma;
    if (!aPragma.isEmpty()) {
        FAuthorization.clear();
        return;
    }
    const QByteArray credentials = EncodeIso8859_2(fUserName + QLatin1Char(':') + fUserPassword);
    FAuthorization = "Basic " + credentials.toBase64();
}

void TMyIdHTTP::ClearPragma()
{
    // The shared session must go as well, or the next Prepare would read it back and drop the
    // credentials again.
    SetSessionPragma(QString());
    SetPragma(QString());
}

void TMyIdHTTP::LoginInfo(const QString &aUserName, const QString &aPassword, bool afBasicAuth)
{
    fUserName = aUserName;
    fUserPassword = aPassword;
    fBasicAuth = afBasicAuth;
    // Switches this client to the new credentials, but leaves the shared session alone: while one
    // is held, the next Prepare sends it in their place. ClearPragma is the call that removes it.
    SetPragma(QString());
}

void TMyIdHTTP::Prepare()
{
    // The session is read once here, so one request never mixes two sessions.
    SetPragma(SessionToSend());
    // Only -1 means "not set"; 0 passes through, and the transport takes it as no limit.
    if (FReadTimeout == -1)
        FReadTimeout = DefaultReadTimeout;
}

QString TMyIdHTTP::SessionToSend() const
{
    // A fixed session wins even when it is empty, in which case the client sends its credentials
    // and ignores the shared session.
    return FFixedSession ? *FFixedSession : SessionPragma();
}

void TMyIdHTTP::ForgetSession()
{
    // A client bound to another session must not end the process's own.
    if (!FFixedSession)
        SetSessionPragma(QString());
}

void TMyIdHTTP::RecreateTransport()
{
    FTransport = std::make_unique<TCurlTransport>();
    // A new transport starts with a direct connection, so the stored proxy has to be set on it
    // again.
    FTransport->SetProxy(FProxyParams);
}

void TMyIdHTTP::Adopt(const THttpResponse &aResponse)
{
    if (!fUseSession || FFixedSession)
        return;
    for (const QByteArray &value : aResponse.HeaderValues("Pragma")) {
        // Only the server's session item counts; a proxy's "no-cache" must not end the session.
        // A control character would travel back inside the Pragma of every later request.
        if (!value.startsWith("dssession=") || HasControlCharacter(value))
            continue;
        // The session is the text before the first comma: "dssession=12,x=3" stores
        // "dssession=12". An item without a comma stores an empty session, which ends the current
        // one here and for the process.
        const qsizetype comma = value.indexOf(',');
        const QString session = comma < 0 ? QString() : QString::fromLatin1(value.left(comma));
        SetSessionPragma(session);
        SetPragma(session);
        return;
    }
}

THttpResponse TMyIdHTTP::Send(const TSendArgs &aArgs)
{
    // One request object serves all hops, so the headers built below, with the session or
    // credentials in them, go out again after a redirect. That is why the target is checked before
    // the loop goes on.
    THttpRequest request;
    request.Method = aArgs.Kind == TSendKind::Get   ? QByteArray("GET")
                     : aArgs.Kind == TSendKind::Put ? QByteArray("PUT")
                                                    : QByteArray("POST");
    request.Body = aArgs.Body;
    request.ConnectTimeout = FConnectTimeout;
    request.ReadTimeout = FReadTimeout;
    request.Deadline = aArgs.Deadline;
    // A file moving steadily may take long on a slow line: only silence ends it.
    if (!request.Deadline && (aArgs.Sink || !aArgs.FormParts.isEmpty()))
        request.Deadline = SteadyClock::now() + FileTransferLimit;
    // Multipart calls neither ask for a compressed reply nor send Accept-Charset further down.
    request.AcceptCompressed = fUseGZip && aArgs.Kind != TSendKind::PostMultipart;
    request.FormParts = aArgs.FormParts;
    request.BodySink = aArgs.Sink;
    request.OnProgress = FProgressHandler;
    if (aArgs.Sink)
        request.MaxReplyBytes = DefaultMaxReplyBytes;

    const QByteArray contentType = aArgs.ContentType.isEmpty() ? FContentType.toUtf8() : aArgs.ContentType;
    // A form's own header carries the boundary the library chose.
    if (!contentType.isEmpty() && aArgs.FormParts.isEmpty())
        request.Headers.append(THttpHeader{"Content-Type", contentType});
    if (!FAccept.isEmpty())
        request.Headers.append(THttpHeader{"Accept", FAccept.toUtf8()});
    if (aArgs.Kind != TSendKind::PostMultipart)
        request.Headers.append(THttpHeader{"Accept-Charset", "utf-8"});
    if (aArgs.Compressed)
        request.Headers.append(THttpHeader{"Content-Encoding", "gzip"});
    if (!FPragma.isEmpty())
        request.Headers.append(THttpHeader{"Pragma", FPragma.toUtf8()});
    if (!FAuthorization.isEmpty())
        request.Headers.append(THttpHeader{"Authorization", FAuthorization});

    QString url = aArgs.Url;
    for (int hop = 0;; ++hop) {
        request.Url = url;
        THttpResponse response = RunTransfer(*FTransport, request);
        // Set on each hop, so after a chain of redirects it holds the status of the last reply.
        FLastStatus = response.Status;
        if (!IsRedirect(response.Status) || !response.HasHeader("Location"))
            return response;
        const QUrl from(url);
        // Resolved against the current URL, because Location may be relative: "/x/y" keeps the
        // scheme, host and port and therefore passes the check below. With MaxRedirects at 15,
        // hops 0 to 14 may redirect and a sixteenth redirect is refused.
        const QUrl target = from.resolved(QUrl(QString::fromUtf8(response.Header("Location"))));
        // Credentials and the session go to the server they were meant for and nowhere else.
        if (hop >= MaxRedirects || !target.isValid() || !SameServer(from, target))
            throw EIdRedirectRefused(QStringLiteral("Redirect refused: %1").arg(target.toString()));
        url = target.toString(QUrl::FullyEncoded);
        HttpLog(QStringLiteral("REDIRECT: ") + url);
        // 307 and 308 repeat the request with its method and body; after 301, 302 or 303 a POST or
        // PUT goes on as a GET with an empty Body.
        const bool keepsMethod = response.Status == 307 || response.Status == 308;
        if (!keepsMethod && request.Method != "GET") {
            request.Method = "GET";
            request.Body.clear();
        }
    }
}

THttpOutcome TransportOutcomeOf(const std::exception &aError)
{
    // Refusal is told apart by its number, 10061, since it means that no connection was made; the
    // other socket errors share one outcome, as does a connection closed without a full reply
    // further down.
    if (const auto *socket = dynamic_cast<const EIdSocketError *>(&aError))
        return socket->LastError() == WSAECONNREFUSED ? THttpOutcome::ConnectionRefused : THttpOutcome::SocketError;
    if (dynamic_cast<const EIdReadTimeout *>(&aError))
        return THttpOutcome::ReadTimeout;
    if (const auto *tls = dynamic_cast<const EIdTlsError *>(&aError))
        return tls->CertificateRejected() ? THttpOutcome::CertificateRejected : THttpOutcome::TlsFailure;
    if (dynamic_cast<const EIdRedirectRefused *>(&aError))
        return THttpOutcome::RedirectRefused;
    if (dynamic_cast<const EIdConnClosedGracefully *>(&aError))
        return THttpOutcome::SocketError;
    // EIdAborted and a plain EIdException end here, and SendRecorded passes them on without
    // recording an outcome.
    return THttpOutcome::None;
}

THttpResponse TMyIdHTTP::SendRecorded(const TSendArgs &aArgs)
{
    // Cleared before sending, so a failed call does not show the status, socket number or error
    // body of the one before.
    FLastStatus = 0;
    FLastSocketError = 0;
    FLastErrorBody.clear();
    try {
        THttpResponse response = Send(aArgs);
        FLastOutcome = IsSuccess(response.Status) ? THttpOutcome::Ok : THttpOutcome::HttpError;
        // Keeps at most MaxErrorBody bytes, so a large error page does not stay in memory with the
        // client.
        if (FLastOutcome == THttpOutcome::HttpError)
            FLastErrorBody = response.Body.left(MaxErrorBody);
        return response;
    } catch (const std::exception &e) {
        const THttpOutcome outcome = TransportOutcomeOf(e);
        if (outcome == THttpOutcome::None)
            throw;
        FLastOutcome = outcome;
        // A read time-out has no socket number of its own and is recorded as 10060, the platform's
        // number for a timed-out connection.
        if (const auto *socket = dynamic_cast<const EIdSocketError *>(&e))
            FLastSocketError = socket->LastError();
        else if (outcome == THttpOutcome::ReadTimeout)
            FLastSocketError = WSAETIMEDOUT;
        throw;
    }
}

QString TMyIdHTTP::Get(const QString &AURL)
{
    return QString::fromUtf8(GetBytes(AURL));
}

// Returns the body on success and otherwise a short code, an empty array or an exception. The
// handlers run from the special classes to EIdException, their common base, which must stay last
// or it would catch them all.
QByteArray TMyIdHTTP::GetBytes(const QString &AURL)
{
    Prepare();
    THttpResponse response;
    const QString prefix = QStringLiteral("GET [") + AURL + QStringLiteral("]: ");
    try {
        response = SendRecorded(TSendArgs(TSendKind::Get, AURL));
    } catch (const EIdSocketError &e) {
        HttpLog(prefix + e.Message());
        // A refused connection answers "-1" and keeps the transport; after any other socket error
        // the transport is replaced, so the next call opens a new connection.
        if (e.Message().contains(QLatin1String("Connection refused")))
            return QByteArrayLiteral("-1");
        RecreateTransport();
        return {};
    } catch (const EIdReadTimeout &e) {
        HttpLog(prefix + e.Message());
        return {};
    } catch (const EIdTlsError &e) {
        HttpLog(prefix + e.Message());
        return {};
    } catch (const EIdRedirectRefused &e) {
        HttpLog(prefix + e.Message());
        return {};
    } catch (const EIdException &e) {
        HttpLog(prefix + e.Message());
        // Wraps what is left, such as EIdConnClosedGracefully and EIdAborted, in a plain
        // EIdException that names the URL; a caller of Get cannot tell these by class.
        throw EIdException(prefix + e.Message());
    }
    if (IsSuccess(response.Status)) {
        Adopt(response);
        return response.Body;
    }

    const QString message = StatusMessage(response);
    HttpLog(prefix + message);
    // The codes come back in place of a body: "-2" for a refusal, "-3" for 405, "-4" for 406 and
    // "-5" for 404. Callers must compare the result with them before reading it as data.
    switch (ClassifyFailure(response, !FAuthorization.isEmpty())) {
    case TFailure::SessionExpired:
        // Must come before the retry: with the shared session gone, SessionToSend answers an empty
        // value and the retry carries the credentials. A client with a fixed session sends that
        // same session once more.
        ForgetSession();
        return RetryGet(AURL, true);
    case TFailure::Forbidden:
        Adopt(response);
        return QByteArrayLiteral("-2");
    case TFailure::NotAllowed:
        Adopt(response);
        return QByteArrayLiteral("-3");
    case TFailure::NotAcceptable:
        if (FLogOutEvent) {
            bool retry = false;
            // The handler answers through the second argument, which starts as false, so a handler
            // that leaves it alone gives "-4".
            FLogOutEvent(this, retry);
            return retry ? RetryGet(AURL, false) : QByteArrayLiteral("-4");
        }
        Adopt(response);
        return QByteArrayLiteral("-4");
    case TFailure::NotFound:
        Adopt(response);
        return QByteArrayLiteral("-5");
    case TFailure::UpgradeRequired:
        NotifyUpgradeRequired(HttpStatusText(409));
        return {};
    case TFailure::Other:
        break;
    }
    throw EIdHTTPProtocolException(prefix + message, response.Status, response.Body);
}

// Makes the single repeat of a GET and does not classify its failure again, so it cannot loop: an
// exception or a status outside 2xx gives an empty array. Without aWithSession the headers stay as
// the first attempt set them, and a session in the reply is not adopted.
QByteArray TMyIdHTTP::RetryGet(const QString &AURL, bool aWithSession)
{
    // One more attempt on the calling thread, bounded by the read time-out as a whole.
    TSendArgs args(TSendKind::Get, AURL);
    if (FReadTimeout > 0)
        args.Deadline = SteadyClock::now() + std::chrono::milliseconds(FReadTimeout);
    try {
        if (aWithSession)
            SetPragma(SessionToSend());
        const THttpResponse response = SendRecorded(args);
        if (!IsSuccess(response.Status))
            return {};
        if (aWithSession)
            Adopt(response);
        return response.Body;
    } catch (const std::exception &) {
        return {};
    }
}

// Repeats a write once, with the session or credentials that hold now. Failures do not leave this
// method as exceptions of the HTTP client; they become an {"error":...} reply, so the caller has
// to look into the content.
void TMyIdHTTP::RetryWrite(TSendArgs aArgs, QByteArray &AResponseContent)
{
    if (FReadTimeout > 0)
        aArgs.Deadline = SteadyClock::now() + std::chrono::milliseconds(FReadTimeout);
    try {
        SetPragma(SessionToSend());
        const THttpResponse response = SendRecorded(aArgs);
        if (!IsSuccess(response.Status))
            throw EIdHTTPProtocolException(StatusMessage(response), response.Status, response.Body);
        Adopt(response);
        AResponseContent = response.Body;
    } catch (const Exception &e) {
        AResponseContent = ErrorReply(e.Message());
    }
}

void TMyIdHTTP::Post(const QString &AURL, const QByteArray &ASource, QByteArray &AResponseContent)
{
    HttpLog(QStringLiteral("TMyIdHTTP.Post=") + AURL);
    Prepare();
    TSendArgs args(TSendKind::PostStream, AURL, ASource);
    // A threshold of 0 or less turns compression off, and a body exactly as long as the threshold
    // goes out plain. When GzipCompress fails it returns an empty array, and the plain body
    // already in args is sent.
    if (fUseGZip && fGzipThreshold > 0 && ASource.size() > fGzipThreshold) {
        const QByteArray compressed = GzipCompress(ASource);
        if (!compressed.isEmpty()) {
            args.Body = compressed;
            args.Compressed = true;
        }
    }
    WriteWithFailureMap(std::move(args), ASource, AResponseContent);
}

void TMyIdHTTP::PostMultipart(const QString &AURL, const QByteArray &ASource, const QByteArray &AContentType,
                              QByteArray &AResponseContent)
{
    HttpLog(QStringLiteral("TMyIdHTTP.Post=") + AURL);
    Prepare();
    TSendArgs args(TSendKind::PostMultipart, AURL, ASource, AContentType);
    WriteWithFailureMap(std::move(args), ASource, AResponseContent);
}

void TMyIdHTTP::PostForm(const QString &AURL, const QList<THttpFormPart> &AParts, QByteArray &AResponseContent)
{
    HttpLog(QStringLiteral("TMyIdHTTP.Post=") + AURL);
    Prepare();
    TSendArgs args(TSendKind::PostMultipart, AURL);
    args.FormParts = AParts;
    // The source is empty because the parts travel in args, where a retry finds them again.
    WriteWithFailureMap(std::move(args), {}, AResponseContent);
}

// Hands statuses and transport errors to the caller without a retry or a mapping. A 2xx body goes
// to ASink, while the body of another status is in the returned response, so the caller must check
// Status.
THttpResponse TMyIdHTTP::PostToSink(const QString &AURL, const QByteArray &ASource, QIODevice &ASink)
{
    HttpLog(QStringLiteral("TMyIdHTTP.Post=") + AURL);
    Prepare();
    TSendArgs args(TSendKind::PostStream, AURL, ASource);
    args.Sink = &ASink;
    THttpResponse response;
    try {
        response = SendRecorded(args);
    } catch (const EIdSocketError &) {
        // The connection may have stopped in the middle of a reply, so a fresh transport takes
        // over before the error goes on; a time-out and an abort below get the same treatment.
        RecreateTransport();
        throw;
    } catch (const EIdReadTimeout &) {
        RecreateTransport();
        throw;
    } catch (const EIdAborted &) {
        RecreateTransport();
        throw;
    }
    if (IsSuccess(response.Status))
        Adopt(response);
    return response;
}

void TMyIdHTTP::Put(const QString &AURL, const QByteArray &ASource, QByteArray &AResponseContent)
{
    Prepare();
    WriteWithFailureMap(TSendArgs(TSendKind::Put, AURL, ASource), ASource, AResponseContent);
}

void TMyIdHTTP::WriteWithFailureMap(TSendArgs aArgs, const QByteArray &ASource, QByteArray &AResponseContent)
{
    // Cleared first, so the paths that return without a reply leave it empty. ASource must be a
    // different object, because it is read again for a retry.
    AResponseContent.clear();
    const TSendKind kind = aArgs.Kind;
    const QString &url = aArgs.Url;
    const QString putPrefix = QStringLiteral("PUT [") + url + QStringLiteral("]: ");
    const QString multipartPrefix = QStringLiteral("POST [") + url + QStringLiteral("]: ");
    THttpResponse response;
    try {
        response = SendRecorded(aArgs);
    } catch (const EIdSocketError &e) {
        if (kind == TSendKind::PostMultipart)
            throw EIdSocketError(multipartPrefix + e.Message(), e.LastError());
        // A multipart call has already raised by now. Put raises next with its URL in the message,
        // so the retry below serves a plain Post alone, and only for 10054, a connection reset by
        // the server.
        RecreateTransport();
        if (kind == TSendKind::Put)
            throw EIdSocketError(putPrefix + e.Message(), e.LastError());
        HttpLog(QStringLiteral("MyIdHTTP.Post.EIdSocketError(%1)%2").arg(url, e.Message()));
        if (e.LastError() != WSAECONNRESET)
            throw;
        // The server may drop a connection it had kept for a session that ended meanwhile.
        ForgetSession();
        // The first attempt may have sent gzip. The retry goes back to the source bytes, and the
        // flag has to change with them or Content-Encoding would announce gzip for a plain body.
        aArgs.Body = ASource;
        aArgs.Compressed = false;
        RetryWrite(std::move(aArgs), AResponseContent);
        return;
    } catch (const EIdReadTimeout &e) {
        if (kind == TSendKind::PostMultipart)
            throw EIdReadTimeout(multipartPrefix + e.Message());
        HttpLog(kind == TSendKind::Put ? QStringLiteral("EIdReadTimeout(%1)%2").arg(url, e.Message())
                                       : QStringLiteral("MyIdHTTP.Post.EIdReadTimeout(%1)%2").arg(url, e.Message()));
        // Put and Post return normally after a read time-out, with an empty reply; FLastOutcome
        // holds the difference from a server that answered with nothing.
        return;
    } catch (const EIdAborted &) {
        RecreateTransport();
        throw;
    } catch (const EIdException &e) {
        if (kind == TSendKind::PostMultipart)
            throw EIdException(multipartPrefix + e.Message());
        if (kind == TSendKind::PostStream)
            HttpLog(QStringLiteral("MyIdHTTP.Post.Exception(%1)%2").arg(url, e.Message()));
        throw;
    }

    if (IsSuccess(response.Status)) {
        Adopt(response);
        AResponseContent = response.Body;
        return;
    }
    const QString message = StatusMessage(response);
    if (kind == TSendKind::PostStream)
        HttpLog(QStringLiteral("MyIdHTTP.Post.EIdHTTPProtocolException(%1): %2 ErrorCode=%3")
                    .arg(url, message)
                    .arg(response.Status));
    // Evaluated before any retry, while FAuthorization still shows what the failed request
    // carried; RetryWrite may replace it.
    const TFailure failure = ClassifyFailure(response, !FAuthorization.isEmpty());
    if (failure == TFailure::SessionExpired) {
        ForgetSession();
        aArgs.Body = ASource;
        aArgs.Compressed = false;
        RetryWrite(std::move(aArgs), AResponseContent);
        return;
    }
    // For multipart calls an expired session is the one status that gets a second attempt; every
    // other error status raises here and never reaches the cases below.
    if (kind == TSendKind::PostMultipart)
        throw EIdHTTPProtocolException(multipartPrefix +
                                           QStringLiteral("ErrorCode=%1 Message=%2").arg(response.Status).arg(message),
                                       response.Status, response.Body);
    // Only a plain Post turns 405 into an error reply; a Put runs on to the exception at the end.
    if (failure == TFailure::NotAllowed && kind == TSendKind::PostStream) {
        AResponseContent = ErrorReply(HttpStatusText(405));
        return;
    }
    // The phrase is checked besides the status: "HTTP/1.1 406 Not Acceptable" matches in any case
    // of letters, while a 406 worded otherwise raises at the end.
    if (failure == TFailure::NotAcceptable && message.contains(QLatin1String("acceptable"), Qt::CaseInsensitive)) {
        if (!FLogOutEvent) {
            if (kind == TSendKind::Put)
                throw EIdHTTPProtocolException(putPrefix + message, response.Status, response.Body);
            throw EIdHTTPProtocolException(message, response.Status, response.Body);
        }
        bool retry = false;
        FLogOutEvent(this, retry);
        if (retry)
            AResponseContent = ErrorReply(HttpStatusText(406));
        return;
    }
    // "HTTP/1.1 409" is 12 characters long, so the text after it, trimmed, is what the handler
    // gets. GetBytes passes the fixed text for 409 instead.
    if (failure == TFailure::UpgradeRequired) {
        // The status line's reason phrase is the server's text for the user.
        NotifyUpgradeRequired(Trim(message.mid(12)));
        return;
    }
    if (kind == TSendKind::Put)
        throw EIdHTTPProtocolException(putPrefix + message, response.Status, response.Body);
    throw EIdHTTPProtocolException(message, response.Status, response.Body);
}

QJsonValue TMyIdHTTP::Post(const QString &AURL, const QJsonObject &ARequest)
{
    QByteArray reply;
    Post(AURL, QJsonDocument(ARequest).toJson(QJsonDocument::Compact), reply);
    // After a read time-out the reply is empty and the result is undefined, so callers should test
    // for that before using the value.
    return ElementOrReply(reply);
}

// Takes a body that is already serialised and reads the reply as the JSON form of Post does; a
// status that Put does not map arrives as an exception.
QJsonValue TMyIdHTTP::Put(const QString &AURL, const QByteArray &ARequest)
{
    QByteArray reply;
    Put(AURL, ARequest, reply);
    return ElementOrReply(reply);
}
