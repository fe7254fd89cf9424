/*
 * Feeds a connection's bytes to a Beast parser in stages and keeps what is not yet parsed in
 * FPending. feed() parses up to the end of the head, then the body waits until setBodyLimit() is
 * called and parsing goes on; take() hands the request over and starts a new parser on the bytes
 * left. The first refusal ends the reading: later bytes are ignored and done() stays false.
 */
#include "server/http/RequestReader.h"

#include "server/http/RequestConversion.h"

#include <boost/beast/http.hpp>

namespace server {

namespace http = boost::beast::http;

struct RequestReader::Parser
{
    http::request_parser<SpooledBody> parser;
};

RequestReader::RequestReader(const RequestLimits &limits) : FLimits(limits)
{
    restart();
}

RequestReader::~RequestReader() = default;

// A Beast parser reads one message, so each request gets a new one. FPending is kept, and bytes
// left in it mean that the next request has already started.
void RequestReader::restart()
{
    FParser = std::make_unique<Parser>();
    // Not eager: parsing stops after the head, so that the body limit can follow the sender.
    FParser->parser.eager(false);
    FParser->parser.header_limit(static_cast<std::uint32_t>(FLimits.head));
    FParser->parser.body_limit(FLimits.body);
    FStarted = !FPending.isEmpty();
    FBodyLimitSet = false;
    FLineRead = false;
}

void RequestReader::refuse(int status, const char *reason, const QString &message)
{
    if (!FRefusal)
        FRefusal = Refusal{status, QByteArray(reason), message};
}

bool RequestReader::started() const
{
    return FStarted;
}

bool RequestReader::headDone() const
{
    return FParser->parser.is_header_done();
}

bool RequestReader::awaitingBodyLimit() const
{
    // A request without a body is done together with its head, so it never waits here.
    return !FRefusal && FParser->parser.is_header_done() && !FParser->parser.is_done() && !FBodyLimitSet;
}

bool RequestReader::done() const
{
    return !FRefusal && FParser->parser.is_done();
}

void RequestReader::feed(const char *data, std::size_t size)
{
    if (FRefusal || size == 0)
        return;
    FStarted = true;
    FPending.append(data, static_cast<qsizetype>(size));
    parse();
}

void RequestReader::finish()
{
    if (FRefusal || done())
        return;
    // A peer that closes between two requests cut nothing short.
    if (!FStarted)
        return;
    boost::system::error_code error;
    FParser->parser.put_eof(error);
    if (error)
        refuse(400, "Bad Request", QStringLiteral("The request ended before it was complete"));
}

void RequestReader::parse()
{
    http::request_parser<SpooledBody> &parser = FParser->parser;
    // One call to put() may stop at the end of the head, so the loop goes on with the body. It
    // ends once the request is done, which leaves the bytes of the next one in FPending.
    while (!FRefusal && !parser.is_done() && !FPending.isEmpty()) {
        // The body waits until its limit is known.
        if (parser.is_header_done() && !FBodyLimitSet)
            return;
        if (!FLineRead) {
            // A request line longer than the limit is refused as such, not as a large head.
            const qsizetype lineEnd = FPending.indexOf('\n');
            // Without a line end yet, all the bytes held count: with a limit of 8, "GET /abcdef"
            // (11 bytes) is refused without waiting for the rest of the line.
            const qsizetype lineLength = lineEnd < 0 ? FPending.size() : lineEnd;
            if (static_cast<std::size_t>(lineLength) > FLimits.requestLine) {
                refuse(414, "URI Too Long", QStringLiteral("The request line is too long"));
                return;
            }
        }
        boost::system::error_code error;
        const std::size_t used =
            parser.put(boost::asio::buffer(FPending.constData(), static_cast<std::size_t>(FPending.size())), error);
        FPending.remove(0, static_cast<qsizetype>(used));
        // The parser takes the request line as soon as it is whole, the headers only together.
        FLineRead = FLineRead || used > 0;
        // Not a failure: the unused bytes stay in FPending until feed() brings more.
        if (error == http::error::need_more)
            return;
        if (error == http::error::header_limit) {
            refuse(431, "Request Header Fields Too Large", QStringLiteral("The request headers are too large"));
            return;
        }
        if (error == http::error::body_limit) {
            refuse(413, "Payload Too Large", QStringLiteral("Treść żądania jest zbyt duża."));
            return;
        }
        if (error) {
            refuse(400, "Bad Request", QStringLiteral("The request is malformed"));
            return;
        }
        // Neither progress nor an error: another round would be the same, without end.
        if (used == 0)
            return;
    }
}

IncomingRequest RequestReader::head() const
{
    // Copies the head fields alone, so toIncoming() moves an empty body and the parser's own stays
    // in place.
    http::request<SpooledBody> head(FParser->parser.get().base());
    return toIncoming(head);
}

bool RequestReader::bodyLargerThan(std::uint64_t aSmallBody) const
{
    const http::request_parser<SpooledBody> &parser = FParser->parser;
    if (parser.chunked())
        return true;
    const boost::optional<std::uint64_t> length = parser.content_length();
    return length && *length > aSmallBody;
}

void RequestReader::setBodyLimit(std::uint64_t limit)
{
    http::request_parser<SpooledBody> &parser = FParser->parser;
    limit = std::min(limit, FLimits.body);
    const boost::optional<std::uint64_t> length = parser.content_length();
    // A declared length is judged before any byte of the body is parsed.
    if (length && *length > limit) {
        refuse(413, "Payload Too Large", QStringLiteral("Treść żądania jest zbyt duża."));
        return;
    }
    // A chunked body counts against what is left of the limit as it arrives.
    parser.body_limit(limit);
    FBodyLimitSet = true;
    // Body bytes that came along with the head have been waiting in FPending.
    parse();
}

bool RequestReader::expectsContinue() const
{
    const http::request_parser<SpooledBody> &parser = FParser->parser;
    if (FRefusal || !parser.is_header_done() || parser.is_done() || !FPending.isEmpty())
        return false;
    // An HTTP/1.0 sender knows no interim replies: its expectation is ignored.
    const http::request_header<> &head = parser.get().base();
    if (head.version() < 11)
        return false;
    const auto expect = head.find(http::field::expect);
    return expect != head.end() && boost::beast::iequals(expect->value(), "100-continue");
}

IncomingRequest RequestReader::take()
{
    // The body is moved out of the parser, so this comes before restart() replaces it. parse() may
    // then find the next request complete, or refuse it.
    IncomingRequest request = toIncoming(FParser->parser.get());
    restart();
    parse();
    return request;
}

// Speaks of the parser's current request, so ask before take(), which puts the next one in its
// place.
bool RequestReader::keepAlive() const
{
    return FParser->parser.get().keep_alive();
}

Reply refusalReply(const Refusal &refusal)
{
    return errorReply(refusal.status, refusal.reason, refusal.message);
}

} // namespace server
