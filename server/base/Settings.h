#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace server {

// How data-set replies carry the transfer object: bare {"FCols","FRows","FData"}, as the
// platform's JSON marshaller writes objects {"type","id","fields":{...}}, or that as JSON text.
enum class TransferForm
{
    Bare,
    Marshalled,
    MarshalledText,
};

// What the server reads of one request, from a socket or from raw bytes alike.
struct RequestLimits
{
    std::size_t requestLine = 8 * 1024; // longer: 414
    std::size_t head = 64 * 1024;       // request line and headers together; larger: 431
    // The body of a sender who has not logged on (no live session, no valid credentials): a
    // request that large has no business before the log-on. Larger: 413.
    std::uint64_t bodyBeforeLogOn = 64 * 1024;
    // Any body; the largest data the program sends (an attachment, a data set) stays well below.
    // An upload may send this much; the other methods no more than they can need, which the
    // server knows from the head before it reads a byte of the body: a method that stores a
    // document (a report's layout, a template, a mail) documentBody, any other (an object's JSON,
    // a data set request) objectBody.
    std::uint64_t body = 256ull * 1024 * 1024;
    std::uint64_t documentBody = 64ull * 1024 * 1024;
    std::uint64_t objectBody = 8ull * 1024 * 1024;
};

// How long a connection may take, and how many the server keeps open.
struct ConnectionLimits
{
    int headTimeoutMs = 10000; // a request's line and headers, from its first byte (or the connect)
    int bodyTimeoutMs = 30000; // the longest silence inside a body, and while a reply is written
    int idleTimeoutMs = 30000; // a kept-alive connection waiting for its next request
    // More connections than this: the one idle the longest is closed to make room, and when
    // none is idle the newcomer is answered 503. Never more than the process's descriptors allow.
    int maxConnections = 1024;
    // The connections one client address may hold at once; a newcomer beyond them is answered
    // 503, so that one address cannot take every place. <= 0: no limit of its own.
    int maxConnectionsPerAddress = 64;
    // The sockets' threads; 0: one per processor the process may run on, at least four. As many
    // connections again each have a thread of their own, the first to come while one is free, that
    // carries out their requests; on the socket threads a request is carried out by the thread
    // that read it while another of them stays free (else it waits for a request thread), so that
    // most requests need no hand-off.
    int workerThreads = 0;
    // The threads that carry out the requests no socket thread may take (all but one of them are
    // busy with requests); the others wait their turn in the order they came. 0: one per
    // processor the process may run on, at least four. More
    // threads than processors serve fifty clerks no sooner: the readers then evict one another's
    // pages and wait on one another's locks, and every answer comes later.
    int requestThreads = 0;
};

struct ServerConfig
{
    QString host = QStringLiteral("127.0.0.1");
    quint16 port = 0; // 0: any free port
    QString databaseFile = QStringLiteral(":memory:");
    // Everything before the server-method class; "CloseSession/" sits right below it.
    QByteArray basePath = "/isapissl/DEMODEMO/VQISAPI225.dll/datasnap/vq/";
    qint64 sessionLifetimeMs = 20 * 60 * 1000;
    int maxSessionsPerUser = 0; // a user at this count is refused another (406); <= 0: no limit
    // A user's sessions beyond this count end, the oldest first; <= 0: no limit.
    int sessionsKeptPerUser = 64;
    // Base64 in data-set replies broken into CR LF lines, as the platform's encoder does.
    bool wrapBase64 = true;
    // Answer a request it cannot authenticate (an unknown session, no or wrong credentials) with
    // 401 and a Basic challenge, as a stock server does, instead of 403.
    bool basicChallenge = false;
    TransferForm dataSetForm = TransferForm::Bare;
    // This server's own additions to the interface the program was written for: the method
    // "SendSmses" and the recipient "Email" of "AddMail" (answered back as the result's second
    // element). Off, the server has neither, as a server of that interface alone: the program's
    // ways around a server without them are tried against it.
    bool ownAdditions = true;
    RequestLimits limits;
    ConnectionLimits connections;
    // The request journal of tests: how many requests it keeps (0: none, as the demo server),
    // and the largest body it keeps whole (a larger one is kept as its size and hash).
    int journalEntries = 0;
    int journalBodyBytes = 4 * 1024;
    // How often expired sessions are dropped (and the query planner's statistics looked at, to be
    // gathered again after many changed rows) while the server listens.
    int sessionSweepMs = 60 * 1000;
    // The cost of the password hashes the server makes: log2 of scrypt's N (15: 32 MB, a tenth
    // of a second or so).
    int passwordCost = 15;
    // How many password hashes are made or checked at once (each takes 32 MB and a tenth of a
    // second); the others wait their turn, while requests that need none go on.
    int passwordHashThreads = 2;
    // The log-ons that may wait for those threads; one more is answered 503 at once.
    int logOnQueue = 128;
    // How much of the processor's time one list query may use (ms); a filter that would use more
    // is answered 400 "zbyt złożony filtr". Waiting for a processor while many clerks read at
    // once does not count, so an indexed list is never refused however busy the server is.
    // <= 0: without limit.
    int listQueryBudgetMs = 2000;
    // Failed log-ons of one login from one client (a connection) that cost nothing; each further
    // one makes the next attempts of that login from that client wait, refused unchecked, twice as
    // long as the last, up to the longest. Once a login has failed that often from one address,
    // the answers to it from there (right or wrong) leave one per turn; an attempt whose turn is
    // further off than the turn wait is refused unchecked. Another client's failures never keep a
    // right password out beyond its turn.
    int logOnFreeFailures = 3;
    int logOnBackoffMs = 1000;
    int logOnBackoffMaxMs = 60 * 1000;
    int logOnTurnMs = 1000;
    int logOnTurnWaitMs = 10 * 1000;
    // The folder where the server keeps attachments; empty: the server has none.
    QString attachmentsDirectory;
    // What one user's attachment files may take together (bytes; <= 0: without limit), and how
    // many large uploads one user may send at once (<= 0: without limit); past either the upload
    // is answered 503 with the reason.
    qint64 attachmentQuotaBytes = 4ll * 1024 * 1024 * 1024;
    int uploadsPerUser = 4;
    // PEM files of the server's certificate (followed by any intermediate ones) and its private
    // key: with both the server speaks https only (TLS 1.2 or later), without them plain http.
    QString tlsCertificateFile;
    QString tlsKeyFile;
};

} // namespace server
