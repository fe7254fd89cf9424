#pragma once

#include "server/http/Server.h"

#include <boost/beast/http.hpp>

namespace server {

// The parsed request in the server's own terms, header names as the client wrote them.
inline IncomingRequest toIncoming(const boost::beast::http::request<boost::beast::http::string_body> &request)
{
    const auto bytes = [](boost::beast::string_view view) {
        return QByteArray(view.data(), static_cast<qsizetype>(view.size()));
    };
    IncomingRequest incoming;
    incoming.verb = bytes(request.method_string());
    incoming.target = bytes(request.target());
    for (const auto &field : request)
        incoming.headers.append({bytes(field.name_string()), bytes(field.value())});
    incoming.body = QByteArray(request.body().data(), static_cast<qsizetype>(request.body().size()));
    return incoming;
}

} // namespace server
