#pragma once

#include "update/service/UpdateThread.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

// How the service is started: the port and the programs it may update come from the command line
// (the systemd unit passes them; tests pass a free port and their own program).
struct TServiceOptions
{
    quint16 Port = 3211;
    // Programs a client may name in "filename="; by default "Tessaria" beside the service.
    QStringList Programs;
    // A connection that sends no complete line for this long is closed.
    std::chrono::milliseconds ReadTimeout{30000};
    // Connections served at once; more are closed at once.
    int MaxConnections = 8;
    TUpdateThread::TTimings Timings;
};

// Parses the service's command line (aArguments[0] is the program). nullopt after a usage error,
// with the message in aError.
std::optional<TServiceOptions> ParseServiceOptions(const QStringList &aArguments, const QString &aProgramDir,
                                                   QString &aError);
