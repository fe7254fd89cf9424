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
    // A connection that sends no complete line for this long is closed, and its dialogue with it.
    std::chrono::milliseconds ReadTimeout{30000};
    // Connections served at once for one peer (the user behind the connection); a further one of
    // that peer closes the peer's longest silent connection to make room.
    int MaxConnections = 8;
    // The maker's public key (PEM), which every update's manifest must verify with; root's file.
    QString PublicKeyFile = QStringLiteral("/etc/tessaria/update-key.pem");
    // Whether an update older than the installed version may be installed.
    bool AllowDowngrade = false;
    TUpdateThread::TTimings Timings;
};

// Parses the service's command line (aArguments[0] is the program). nullopt after a usage error,
// with the message in aError.
std::optional<TServiceOptions> ParseServiceOptions(const QStringList &aArguments, const QString &aProgramDir,
                                                   QString &aError);
