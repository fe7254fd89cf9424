#pragma once

#include "server/http/Server.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace server {

// Why a request was not read: the status the connection answers with before it closes.
struct Refusal
{
    int status = 400;
    QByteArray reason;
    QString message;
};

// Turns the bytes of one connection into requests, one after the other, within the server's
// limits: the request line, the request head as a whole and the body. Every request the server
// reads goes through here, from a socket or from raw bytes.
class RequestReader
{
public:
    explicit RequestReader(const RequestLimits &limits);
    ~RequestReader();
    RequestReader(const RequestReader &) = delete;
    RequestReader &operator=(const RequestReader &) = delete;

    // Takes bytes from the connection; they may end anywhere, also inside the next request.
    void feed(const char *data, std::size_t size);
    // The peer has closed its side: a request cut short is malformed.
    void finish();

    // Whether any byte of the current request arrived (an idle connection has none).
    bool started() const;
    bool headDone() const;
    bool done() const;
    const std::optional<Refusal> &refusal() const { return FRefusal; }

    // Once the head is read: the request without its body, and whether a body follows whose size
    // is unknown or larger than aSmallBody.
    IncomingRequest head() const;
    bool bodyLargerThan(std::uint64_t aSmallBody) const;
    // A head is read and its body waits for setBodyLimit.
    bool awaitingBodyLimit() const;
    // The body limit of the current request once its sender is known (at most the reader's own
    // limit); a body declared larger is refused at once.
    void setBodyLimit(std::uint64_t limit);
    // Whether the sender of the current request waits for "100 Continue" before it sends the body
    // ("Expect: 100-continue" in an HTTP/1.1 head, a body to come and none of it here yet).
    bool expectsContinue() const;

    // The request once done; the reader then starts on the next one with the bytes left over.
    IncomingRequest take();
    // Whether the sender asked to keep the connection open after the current request.
    bool keepAlive() const;

private:
    struct Parser;
    void parse();
    void refuse(int status, const char *reason, const QString &message);
    void restart();

    RequestLimits FLimits;
    std::unique_ptr<Parser> FParser;
    QByteArray FPending; // bytes not parsed yet: a head in the making, or the next request's
    bool FStarted = false;
    bool FBodyLimitSet = false;
    bool FLineRead = false;
    std::optional<Refusal> FRefusal;
};

// The reply the connection sends for a refusal ({"error": message}, then the connection closes).
Reply refusalReply(const Refusal &refusal);

} // namespace server
