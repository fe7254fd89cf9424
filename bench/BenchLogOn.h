#pragma once
// The benchmarks' log-on: a fresh session of the program's HTTP client on a server of the bench.
#include "core/rest/ObjectFromJSON.h"
#include "platform/http/HttpSession.h"

#include <QString>

#include <stdexcept>

// Logs on to aMethodUrl as aLogin and answers the session's pragma; throws when the server does not
// answer the log-on.
inline QString LogOnBenchClient(const QString &aMethodUrl, const QString &aLogin, const QString &aPassword)
{
    SetSessionPragma(QString());
    TObjectFromJSON client(aMethodUrl, aLogin, aPassword);
    if (client.Get(QStringLiteral("Connection")).isEmpty())
        throw std::runtime_error("the server did not answer the log-on");
    return SessionPragma();
}
