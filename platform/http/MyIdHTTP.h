#pragma once

#include "platform/http/CurlTransport.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

// The one HTTP client of the program. It authenticates with Basic credentials until the server
// hands out a session, then carries the process-wide session (HttpSession.h) in the Pragma
// header of every request, and turns every failure into one of the answers of its failure map:
// a result code "-1".."-5", an empty reply, a synthetic {"error":...} reply or an exception.
// One client belongs to one thread at a time.

// How the last request of a client ended, besides its legacy answer: callers and tests tell a
// failure from an empty reply by it.
enum class THttpOutcome
{
    None,      // nothing sent yet
    Ok,        // a 2xx reply
    HttpError, // an error status (the legacy answer may be a code or a synthetic reply)
    ConnectionRefused,
    SocketError, // reset, closed without a reply, unreachable
    ReadTimeout,
    TlsFailure,
    CertificateRejected, // the server's certificate is not trusted
    RedirectRefused,
};

// The transport failure an exception of the client stands for; None for any other exception (an
// error status among them).
THttpOutcome TransportOutcomeOf(const std::exception &aError);

class TMyIdHTTP
{
public:
    // The session-limit handler: sets ARetry when the refused request should be sent again.
    using TLogOutEvent = std::function<void(TMyIdHTTP *Sender, bool &ARetry)>;

    TMyIdHTTP();
    // Destroying a client never ends the session: that is CloseSession's job alone.
    ~TMyIdHTTP();
    TMyIdHTTP(const TMyIdHTTP &) = delete;
    TMyIdHTTP &operator=(const TMyIdHTTP &) = delete;

    bool UseGZip() const { return fUseGZip; }
    void SetUseGZip(bool aValue) { fUseGZip = aValue; }
    int GzipThreshold() const { return fGzipThreshold; }
    void SetGzipThreshold(int aValue) { fGzipThreshold = aValue; }
    bool UseSession() const { return fUseSession; }
    void SetUseSession(bool aValue);
    const QString &BaseUrl() const { return fBaseUrl; }
    void SetBaseUrl(const QString &aValue) { fBaseUrl = aValue; }
    const TLogOutEvent &LogOutEvent() const { return FLogOutEvent; }
    // Told of the bytes moved by every later exchange, and asked again about every 100 ms while
    // nothing moves; answering false stops it (EIdAborted).
    void SetProgressHandler(THttpProgressHandler aValue) { FProgressHandler = std::move(aValue); }
    void SetLogOutEvent(TLogOutEvent aValue) { FLogOutEvent = std::move(aValue); }

    // Milliseconds; a read time-out of -1 becomes 60000 at the next request.
    int ConnectTimeout() const { return FConnectTimeout; }
    void SetConnectTimeout(int aValue) { FConnectTimeout = aValue; }
    int ReadTimeout() const { return FReadTimeout; }
    void SetReadTimeout(int aValue) { FReadTimeout = aValue; }
    int MaxAuthRetries() const { return FMaxAuthRetries; }
    void SetMaxAuthRetries(int aValue) { FMaxAuthRetries = aValue; }

    // Request headers sent with every request when not empty.
    const QString &RequestContentType() const { return FContentType; }
    void SetRequestContentType(const QString &aValue) { FContentType = aValue; }
    const QString &RequestAccept() const { return FAccept; }
    void SetRequestAccept(const QString &aValue) { FAccept = aValue; }

    const TProxyParams &ProxyParams() const { return FProxyParams; }
    void SetProxyParams(const TProxyParams &aValue);

    // The reply body or a result code "-1".."-5": LastOutcome() tells a failure from a reply.
    [[nodiscard]] QString Get(const QString &AURL);
    // Get's answer as the reply's bytes, as they came (a result code as its digits).
    [[nodiscard]] QByteArray GetBytes(const QString &AURL);
    void Post(const QString &AURL, const QByteArray &ASource, QByteArray &AResponseContent);
    // File upload: ASource is a multipart/form-data body, AContentType its header with boundary.
    void PostMultipart(const QString &AURL, const QByteArray &ASource, const QByteArray &AContentType,
                       QByteArray &AResponseContent);
    // File upload streamed from disk: the parts go out in order as multipart/form-data; failures
    // as PostMultipart's.
    void PostForm(const QString &AURL, const QList<THttpFormPart> &AParts, QByteArray &AResponseContent);
    // A POST whose 2xx reply body is written to ASink as it arrives (a download to disk). The
    // reply comes back as it is, whatever its status (an error reply's body in its Body): the
    // caller decides; transport failures raise. No request is repeated.
    [[nodiscard]] THttpResponse PostToSink(const QString &AURL, const QByteArray &ASource, QIODevice &ASink);
    void Put(const QString &AURL, const QByteArray &ASource, QByteArray &AResponseContent);
    // Element 0 of the reply's "result" array when there is one, else the whole reply object
    // (an {"error":...} reply among them); undefined when the reply is no JSON object.
    [[nodiscard]] QJsonValue Post(const QString &AURL, const QJsonObject &ARequest);
    [[nodiscard]] QJsonValue Put(const QString &AURL, const QByteArray &ARequest);

    void SetPragma(const QString &aPragma);
    void ClearPragma();
    // Ends the process's session on the server (log-out, program end): GET BaseUrl +
    // "CloseSession/" with the session, then the process forgets it whatever the server answered
    // or whether it answered at all. Nothing is sent without a base URL or a session, nor by a
    // client that does not use the session or is bound to a fixed one.
    void CloseSession();
    // Binds the client to one session whatever the process holds: every request carries aPragma
    // (empty: Basic credentials) and no reply changes the process-wide session. Used to act on
    // another user's session and to probe credentials without touching the program's own.
    void SetFixedSession(const QString &aPragma) { FFixedSession = aPragma; }
    void LoginInfo(const QString &aUserName, const QString &aPassword, bool afBasicAuth);

    // The headers the next request carries (for diagnostics and tests).
    const QString &RequestPragma() const { return FPragma; }
    const QByteArray &RequestAuthorization() const { return FAuthorization; }
    // The status of the last reply, 0 when none arrived.
    int ResponseCode() const { return FLastStatus; }
    THttpOutcome LastOutcome() const { return FLastOutcome; }
    // The socket error number of the last request (10054, 10060, 10061 ...), 0 when none.
    int LastSocketError() const { return FLastSocketError; }
    // The body of the last reply when its status was an error (the server's reason), its first
    // MaxErrorBody bytes; empty after any other reply or failure.
    const QByteArray &LastErrorBody() const { return FLastErrorBody; }
    static constexpr qsizetype MaxErrorBody = 64 * 1024;

private:
    enum class TSendKind
    {
        Get,
        PostStream,
        PostMultipart,
        Put,
    };
    struct TSendArgs
    {
        TSendArgs(TSendKind aKind, const QString &aUrl, const QByteArray &aBody = {},
                  const QByteArray &aContentType = {})
            : Kind(aKind), Url(aUrl), Body(aBody), ContentType(aContentType)
        {
        }
        TSendKind Kind;
        QString Url;
        QByteArray Body;
        QByteArray ContentType; // overrides the request's when not empty
        bool Compressed = false;
        std::optional<std::chrono::steady_clock::time_point> Deadline;
        QList<THttpFormPart> FormParts;
        QIODevice *Sink = nullptr;
    };

    void Prepare();
    THttpResponse Send(const TSendArgs &aArgs);
    THttpResponse SendRecorded(const TSendArgs &aArgs);
    void Adopt(const THttpResponse &aResponse);
    QByteArray RetryGet(const QString &AURL, bool aWithSession);
    void RetryWrite(TSendArgs aArgs, QByteArray &AResponseContent);
    void WriteWithFailureMap(TSendArgs aArgs, const QByteArray &ASource, QByteArray &AResponseContent);
    void RecreateTransport();
    QString SessionToSend() const;
    void ForgetSession();

    QString fBaseUrl;
    TLogOutEvent FLogOutEvent;
    THttpProgressHandler FProgressHandler;
    int fGzipThreshold = 1024;
    bool fUseGZip = false;
    bool fUseSession = false;
    QString fUserName;
    QString fUserPassword;
    bool fBasicAuth = false;

    int FConnectTimeout = 60000;
    int FReadTimeout = 60000;
    int FMaxAuthRetries = 3;
    QString FContentType;
    QString FAccept;
    QString FPragma;
    QByteArray FAuthorization;
    TProxyParams FProxyParams;
    int FLastStatus = 0;
    THttpOutcome FLastOutcome = THttpOutcome::None;
    int FLastSocketError = 0;
    QByteArray FLastErrorBody;
    std::unique_ptr<TCurlTransport> FTransport;
    std::optional<QString> FFixedSession;
};
