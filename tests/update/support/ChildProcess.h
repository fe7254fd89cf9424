#pragma once

#include "tests/support/TestBuildPaths.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>

// A server program started by a test as a process of its own: it prints a line ending in its
// port number once it listens. The process is stopped (SIGTERM, then SIGKILL) when the object
// goes.
class TListeningProcess
{
public:
    TListeningProcess() = default;
    ~TListeningProcess();
    TListeningProcess(const TListeningProcess &) = delete;
    TListeningProcess &operator=(const TListeningProcess &) = delete;

    // Starts aProgram and waits for a standard-output line containing aMarker followed by the
    // port; false (with the output in Output()) when none came within the time-out.
    bool Start(const QString &aProgram, const QStringList &aArguments, const QString &aMarker,
               std::chrono::milliseconds aTimeout = std::chrono::seconds(15));
    void Stop();
    quint16 Port() const { return FPort; }
    QString Output() const;
    bool Running() const;

private:
    std::unique_ptr<QProcess> FProcess;
    quint16 FPort = 0;
    QByteArray FOut;
};

// The update service started on a free port for the programs named (from aExecutable, by default
// the one built).
class TServiceProcess : public TListeningProcess
{
public:
    bool Start(const QStringList &aPrograms, const QStringList &aExtraArguments = {},
               const QString &aExecutable = QString::fromUtf8(TestBuildPaths::VeltoUpdSrvExecutable));
};

// Debian's pyftpdlib on 127.0.0.1 and a free port, serving aRoot read-only to one account.
class TFtpServerProcess : public TListeningProcess
{
public:
    bool Start(const QString &aRoot, const QString &aUser, const QString &aPassword);
};

// An update server that trickles its greeting forever.
class TStallingFtpServerProcess : public TListeningProcess
{
public:
    bool Start();
};
