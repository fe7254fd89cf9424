#pragma once

#include "update/service/FolderAccess.h"
#include "update/service/ServiceOptions.h"
#include "update/service/UpdateServiceProtocol.h"
#include "update/service/UpdateThread.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <sys/types.h>

#include <map>
#include <memory>
#include <optional>

class QTcpServer;
class QTcpSocket;
class QTimer;

// The update service: listens on 127.0.0.1, takes the program to update and the folder of new
// files, checks that the folder holds an update signed with the maker's key, runs it and reports
// its end.
//
// Each connection has a dialogue of its own: the values it sent and the update folder, opened
// once when it was named. A connection silent for the read time-out is closed and its dialogue
// goes with it, so no client holds anything for others. There is one run at a time: while it goes
// on every line of every connection is answered "2"; its end ("3", or "-1" for a run that
// installed nothing) is told to the connection that started it and to no other: once the run has
// ended, another connection's line is served as usual and the end is kept for its owner's next
// line (forgotten when the owner has closed), so a silent owner blocks nobody. An update of the
// version installed already is nothing to do: "1", then "3" to its connection, and no program is
// ended. Everything runs on the service's thread; the run has its own.
class TVeltoUpdateService : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(TVeltoUpdateService)

public:
    explicit TVeltoUpdateService(TServiceOptions aOptions, QObject *aParent = nullptr);
    ~TVeltoUpdateService() override;

    // Listens on 127.0.0.1 at the configured port; false (with the reason) when it cannot.
    bool ServiceStart(QString &aError);
    // Waits for a run in progress to end, then closes the server and every connection.
    void ServiceStop();
    quint16 Port() const;

private:
    struct TDialogue
    {
        QString fFileName;
        QString fUpdateFolder;
        TFd Folder;        // the update folder, opened when it was named
        QString FolderWhy; // why it was not
    };
    struct TConnection
    {
        QTcpSocket *Socket = nullptr;
        QTimer *Idle = nullptr;
        TLineReader Reader;
        std::optional<uid_t> Uid;
        QElapsedTimer LastLine; // since the last line (for making room)
        TDialogue Dialogue;
        // The end of this connection's own run ("3" or "-1"), kept for its next line once another
        // connection has spoken after the run ended.
        QString Result;
    };

    void OnNewConnection();
    // Closes the longest silent connection of aUid's when it has used all its slots.
    void MakeRoomFor(const std::optional<uid_t> &aUid);
    void OnReadyRead(quint64 aId);
    void Close(quint64 aId, const QString &aWhy);
    void OnDisconnected(quint64 aId);
    // One request line of connection aId; answers the reply line.
    QString HandleLine(quint64 aId, TConnection &aConnection, const QByteArray &aLine);
    void NameFolder(TConnection &aConnection);
    // "1" when the dialogue's values and update pass every check and the run starts, else "0".
    QString StartRun(quint64 aId, TConnection &aConnection);
    // The version installed now: the one of the manifest the last run left, else the service's own.
    QString InstalledVersion(const QString &aProgram) const;

    TServiceOptions FOptions;
    QTcpServer *IdTCPServer;
    std::map<quint64, TConnection> FConnections;
    quint64 FNextId = 1;

    std::unique_ptr<TUpdateThread> updateThread;
    // The connection the run belongs to; 0: none (or it has closed).
    quint64 FRunOwner = 0;
};
