#pragma once

#include <QByteArray>
#include <QList>

#include <mutex>
#include <optional>

namespace server {

// A misbehaviour the server shows for requests of one verb whose target contains a text.
struct Fault
{
    enum class Action
    {
        Respond,           // answer status/reason/body instead of handling the request
        Delay,             // wait delayMs, then handle the request as usual
        ResetAfterBody,    // read the request, then reset the connection (linger 0)
        CloseWithoutReply, // read the request, then close the connection quietly
        Redirect,          // answer status (default 302) with Location
        Pass,              // handle as usual; only the Pragma override applies
        Stream,            // answer 200 with a chunked body: body every delayMs, pieces times
    };

    QByteArray verb;         // empty: any verb
    QByteArray pathContains; // matched against the raw target; empty: any
    QByteArray bodyContains; // matched against the request body (one procedure of many); empty: any
    int times = 1;           // how many requests it hits; < 0: all of them
    Action action = Action::Respond;
    int status = 500;
    QByteArray reason;
    QByteArray body;
    int delayMs = 0;
    QByteArray location;
    int pieces = -1; // Stream: how many pieces; < 0: without end
    // Replaces the reply's Pragma header; an empty value sends none.
    std::optional<QByteArray> pragma;
    // Respond: the Content-Length announced instead of the body's own size; the connection is
    // closed after the body (a reply cut short, or one with bytes beyond its announced end).
    std::optional<qint64> announcedLength;

    static Fault respond(QByteArray verb, QByteArray path, int status, QByteArray reason, QByteArray body = {});
    static Fault delay(QByteArray verb, QByteArray path, int delayMs);
    static Fault resetAfterBody(QByteArray verb, QByteArray path);
    static Fault closeWithoutReply(QByteArray verb, QByteArray path);
    static Fault redirect(QByteArray verb, QByteArray path, QByteArray location, int status = 302);
    static Fault overridePragma(QByteArray verb, QByteArray path, QByteArray pragma);
    // A 200 reply of body whose Content-Length says aAnnounced bytes instead.
    static Fault misstatedLength(QByteArray verb, QByteArray path, QByteArray body, qint64 aAnnounced);
    // A reply that keeps coming: a slow server (a small piece now and then) or an endless one.
    static Fault stream(QByteArray verb, QByteArray path, QByteArray piece, int intervalMs, int pieces = -1);
};

class FaultTable
{
public:
    void add(Fault fault);
    void clear();
    // The first fault that matches, counted down; nullopt when none does.
    std::optional<Fault> take(const QByteArray &verb, const QByteArray &target, const QByteArray &body = {});

private:
    std::mutex FLock;
    QList<Fault> FFaults;
};

} // namespace server
