#pragma once

#include "server/base/ServerError.h"

namespace server {

// A list request the server refuses to run (a filter or sort it cannot read, an unknown column,
// a text too long): answered 400 with the reason, never with rows.
class ListRequestError : public ServerError
{
public:
    explicit ListRequestError(const QString &message) : ServerError(400, "Bad Request", message) {}
};

// The longest "@filter", "@sortby" or "@search" text the server reads (characters); the client's
// filter trees stay far below it.
constexpr qsizetype MaxListTextLength = 10 * 1024;

} // namespace server
