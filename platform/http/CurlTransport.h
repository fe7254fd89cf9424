#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QIODevice;

// A call whose server keeps sending, but too slowly to trip the read time-out (which measures
// silence only), ends as a read time-out after this many read time-outs in all.
constexpr int CallDeadlineReadTimeouts = 10;
// The largest reply the client takes in: far above the largest data set the program opens (a
// million-row data packet stays under 200 MB). A larger one fails the call.
constexpr qint64 DefaultMaxReplyBytes = 512ll * 1024 * 1024;

struct THttpHeader
{
    QByteArray Name;
    QByteArray Value;
};
using THttpHeaders = QList<THttpHeader>;

// The proxy parameters of a client; an empty server means a direct connection (the
// environment's proxy variables are ignored, as the platform ignores them).
struct TProxyParams
{
    QString ProxyServer;
    int ProxyPort = 0;
    QString ProxyUsername;
    QString ProxyPassword;
    bool BasicAuthentication = false;

    bool operator==(const TProxyParams &) const = default;
};

// One part of a multipart/form-data body: a plain field, or a file sent from disk as it is read
// (never held whole in memory).
struct THttpFormPart
{
    QByteArray Name;
    QByteArray Value;    // a field's value
    QString FilePath;    // a file part when not empty
    QByteArray FileName; // the file name the part announces
    QByteArray ContentType;

    static THttpFormPart Field(const QByteArray &aName, const QByteArray &aValue)
    {
        THttpFormPart part;
        part.Name = aName;
        part.Value = aValue;
        return part;
    }
};

// Bytes moved so far by one exchange; a total is 0 while unknown.
struct THttpProgress
{
    qint64 DownloadTotal = 0;
    qint64 Downloaded = 0;
    qint64 UploadTotal = 0;
    qint64 Uploaded = 0;
};
// Answers false to stop the exchange at once (it raises EIdAborted).
using THttpProgressHandler = std::function<bool(const THttpProgress &aProgress)>;

struct THttpRequest
{
    QByteArray Method = "GET"; // GET, POST or PUT
    QString Url;
    // Sent exactly as given, in this order; nothing else is added but Host, Content-Length and
    // the connection's own headers.
    THttpHeaders Headers;
    QByteArray Body;
    int ConnectTimeout = 60000; // ms; <= 0: no limit of ours
    int ReadTimeout = 60000;    // ms without a byte from the server; <= 0: no limit
    // The whole exchange ends by then; without one, CallDeadlineReadTimeouts read time-outs after
    // it started (none without a read time-out).
    std::optional<std::chrono::steady_clock::time_point> Deadline;
    qint64 MaxReplyBytes = DefaultMaxReplyBytes; // the reply body, as it arrives
    // Asks for and decodes gzip/deflate replies.
    bool AcceptCompressed = false;
    // A multipart/form-data body made of these parts, in order, instead of Body; the library
    // writes its own Content-Type header with the boundary.
    QList<THttpFormPart> FormParts;
    // Receives the body of a 2xx reply as it arrives, instead of the response's Body, without
    // MaxReplyBytes; the body of any other reply still goes to Body.
    QIODevice *BodySink = nullptr;
    // Called on the exchange's thread as bytes move, and about every 100 ms while none do (a
    // stalled server), so that answering false stops the exchange promptly either way.
    THttpProgressHandler OnProgress;
};

struct THttpResponse
{
    int Status = 0;
    QByteArray StatusLine; // "HTTP/1.1 403 Session has expired", without the line end
    THttpHeaders Headers;
    QByteArray Body;

    // The first header of that name (case ignored); empty when absent.
    QByteArray Header(QByteArrayView aName) const;
    bool HasHeader(QByteArrayView aName) const;
    QList<QByteArray> HeaderValues(QByteArrayView aName) const;
};

// One HTTP/1.1 exchange at a time on libcurl, keeping the connection for the next one. Raises
// EIdSocketError, EIdReadTimeout, EIdConnClosedGracefully, EIdTlsError or EIdException (also for
// a reply larger than the request allows); an HTTP status of any kind is a response, not an
// error. Redirects are not followed here.
class TCurlTransport
{
public:
    TCurlTransport();
    ~TCurlTransport();
    TCurlTransport(const TCurlTransport &) = delete;
    TCurlTransport &operator=(const TCurlTransport &) = delete;

    void SetProxy(const TProxyParams &aProxy) { FProxy = aProxy; }
    THttpResponse Perform(const THttpRequest &aRequest);
    // Drops the connection and starts afresh (after a socket error).
    void Recreate();

    struct TContext; // what the library's callbacks fill in during one exchange
    struct THandles; // the library's handles with their connection and the options set on them

private:
    void Create();
    void Configure(const THttpRequest &aRequest);

    // The largest reply buffer kept for the next exchange.
    static constexpr qsizetype MaxKeptReplyBytes = 64 * 1024 * 1024;

    std::unique_ptr<THandles> FHandles;
    TProxyParams FProxy;
    QByteArray FLastBody; // the last reply's body, shared with its reader
};
