#pragma once

#include "server/http/Server.h"
#include "server/http/SpooledBody.h"

#include <boost/beast/http.hpp>

#include <iterator>

namespace server {

// The parsed request in the server's own terms, header names as the client wrote them.
// The body moves over: in memory when it is small, else its spool file.
inline IncomingRequest toIncoming(boost::beast::http::request<SpooledBody> &request)
{
    const auto bytes = [](boost::beast::string_view view) {
        return QByteArray(view.data(), static_cast<qsizetype>(view.size()));
    };
    IncomingRequest incoming;
    incoming.verb = bytes(request.method_string());
    incoming.target = bytes(request.target());
    incoming.headers.reserve(static_cast<qsizetype>(std::distance(request.begin(), request.end())));
    for (const auto &field : request)
        incoming.headers.append({bytes(field.name_string()), bytes(field.value())});
    SpooledBody::value_type &body = request.body();
    if (body.file) {
        body.file->seek(0);
        incoming.bodyFile = std::move(body.file);
        incoming.bodySize = static_cast<qint64>(body.size);
    } else {
        incoming.body = std::move(body.memory);
    }
    return incoming;
}

} // namespace server
