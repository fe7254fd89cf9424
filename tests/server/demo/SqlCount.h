#pragma once

// The number a counting query over the server's database answers.
#include "server/http/Server.h"
#include "server/store/Database.h"

#include <QString>

inline qint64 Count(server::Server &aServer, const char *aSql)
{
    return server::toInt64(aServer.database().scalar(QString::fromUtf8(aSql)));
}
