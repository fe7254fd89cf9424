/*
 * Describes ways in which a reply can go wrong and hands these descriptions out to the requests
 * they match. The factory functions build a Fault for one kind of misbehaviour, and FaultTable
 * keeps them in the order added. For a request, take() gives out a copy of the first match and
 * counts down its uses; acting on it is left to the caller. The table's methods share one lock, so
 * faults can be added while requests are being served.
 */
#include "server/faults/Faults.h"

namespace server {

// An empty verb or path matches any request. No factory here sets bodyContains or times; a caller
// who needs them sets them on the result before add().
Fault Fault::respond(QByteArray verb, QByteArray path, int status, QByteArray reason, QByteArray body)
{
    Fault fault;
    fault.verb = std::move(verb);
    fault.pathContains = std::move(path);
    fault.action = Action::Respond;
    fault.status = status;
    fault.reason = std::move(reason);
    fault.body = std::move(body);
    return fault;
}

Fault Fault::delay(QByteArray verb, QByteArray path, int delayMs)
{
    Fault fault;
    fault.verb = std::move(verb);
    fault.pathContains = std::move(path);
    fault.action = Action::Delay;
    fault.delayMs = delayMs;
    return fault;
}

Fault Fault::resetAfterBody(QByteArray verb, QByteArray path)
{
    Fault fault;
    fault.verb = std::move(verb);
    fault.pathContains = std::move(path);
    fault.action = Action::ResetAfterBody;
    return fault;
}

Fault Fault::closeWithoutReply(QByteArray verb, QByteArray path)
{
    Fault fault;
    fault.verb = std::move(verb);
    fault.pathContains = std::move(path);
    fault.action = Action::CloseWithoutReply;
    return fault;
}

Fault Fault::redirect(QByteArray verb, QByteArray path, QByteArray location, int status)
{
    Fault fault;
    fault.verb = std::move(verb);
    fault.pathContains = std::move(path);
    fault.action = Action::Redirect;
    fault.location = std::move(location);
    fault.status = status;
    return fault;
}

Fault Fault::overridePragma(QByteArray verb, QByteArray path, QByteArray pragma)
{
    Fault fault;
    fault.verb = std::move(verb);
    fault.pathContains = std::move(path);
    fault.action = Action::Pass;
    fault.pragma = std::move(pragma);
    return fault;
}

// An ordinary 200 reply whose announced length is independent of the body, for instance 100
// announced for 10 bytes.
Fault Fault::misstatedLength(QByteArray verb, QByteArray path, QByteArray body, qint64 aAnnounced)
{
    Fault fault = respond(std::move(verb), std::move(path), 200, "OK", std::move(body));
    fault.announcedLength = aAnnounced;
    return fault;
}

// Reuses two fields: body holds the single piece and delayMs the interval between pieces.
Fault Fault::stream(QByteArray verb, QByteArray path, QByteArray piece, int intervalMs, int pieces)
{
    Fault fault;
    fault.verb = std::move(verb);
    fault.pathContains = std::move(path);
    fault.action = Action::Stream;
    fault.status = 200;
    fault.body = std::move(piece);
    fault.delayMs = intervalMs;
    fault.pieces = pieces;
    return fault;
}

void FaultTable::add(Fault fault)
{
    std::lock_guard guard(FLock);
    FFaults.append(std::move(fault));
}

void FaultTable::clear()
{
    std::lock_guard guard(FLock);
    FFaults.clear();
}

// Order decides: a broad fault added first hides a narrower one behind it. With times = 2 the
// fault is given out twice and removed on the second hit; with 0 or less it stays until clear().
std::optional<Fault> FaultTable::take(const QByteArray &verb, const QByteArray &target, const QByteArray &body)
{
    std::lock_guard guard(FLock);
    for (qsizetype i = 0; i < FFaults.size(); ++i) {
        Fault &fault = FFaults[i];
        // The verb must match as a whole, in any letter case; path and body are searched for a
        // part, case-sensitively.
        if (!fault.verb.isEmpty() && fault.verb.compare(verb, Qt::CaseInsensitive) != 0)
            continue;
        if (!fault.pathContains.isEmpty() && !target.contains(fault.pathContains))
            continue;
        if (!fault.bodyContains.isEmpty() && !body.contains(fault.bodyContains))
            continue;
        // Copied before removeAt(), which leaves the reference invalid. The copy holds the count
        // from before this use.
        Fault hit = fault;
        if (fault.times > 0 && --fault.times == 0)
            FFaults.removeAt(i);
        return hit;
    }
    return std::nullopt;
}

} // namespace server
