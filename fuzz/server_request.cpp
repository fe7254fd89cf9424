// The server stand-in's request handling: raw HTTP parsed, then the whole pipeline (faults,
// authentication, routing, percent-decoding, parameter texts, methods) without a socket.
#include "server/http/Server.h"

#include <cstddef>
#include <cstdint>

namespace {

server::Server &FuzzServer()
{
    static server::Server *instance = []() {
        server::ServerConfig config;
        // Cheap password hashes: a log-on in an input must not slow the run down.
        config.passwordCost = 4;
        auto *created = new server::Server(config);
        created->addUser(QStringLiteral("jan"), QStringLiteral("tajne"));
        return created;
    }();
    return *instance;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *aData, std::size_t aSize)
{
    const QByteArray raw(reinterpret_cast<const char *>(aData), static_cast<qsizetype>(aSize));
    const std::optional<server::IncomingRequest> request = server::parseRawRequest(raw);
    if (!request)
        return 0;
    server::Server &server = FuzzServer();
    (void)server.handle(*request);
    server.journal().clear();
    return 0;
}
