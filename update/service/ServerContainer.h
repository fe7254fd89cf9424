#pragma once

#include "update/service/ServiceOptions.h"
#include "update/service/UpdateServiceProtocol.h"
#include "update/service/UpdateThread.h"

#include <QByteArray>
#include <QMutex>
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
// files from one client at a time, runs the update and reports its end.
//
// The dialogue state is shared by all connections and guarded by one lock. The values being
// collected belong to the connection that stored the first of them: others get "2" meanwhile, and
// the values are forgotten when that connection closes before a run. The end of a run ("3", or
// "-1" for a run that copied nothing or failed on a file) is told to the connection that started
// it, or to anyone once that one has closed.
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
    struct TConnection
    {
        QTcpSocket *Socket = nullptr;
        QTimer *Idle = nullptr;
        TLineReader Reader;
        std::optional<uid_t> Uid;
    };

    void OnNewConnection();
    void OnReadyRead(quint64 aId);
    void Close(quint64 aId, const QString &aWhy);
    void OnDisconnected(quint64 aId);
    // One request line of connection aId; answers the reply line.
    QString HandleLine(quint64 aId, const QByteArray &aLine);
    // "1" when the values pass the checks and the run starts, else "0"; called under the lock.
    QString StartRun(quint64 aId);
    // Back to Idle; called under the lock.
    void ForgetDialogue();

    TServiceOptions FOptions;
    QTcpServer *IdTCPServer;
    std::map<quint64, TConnection> FConnections;
    quint64 FNextId = 1;

    QMutex FLock;
    QString fFileName;
    QString fUpdateFolder;
    // The connection the collected values or the run belong to; 0: none (or it has closed).
    quint64 FOwner = 0;
    std::unique_ptr<TUpdateThread> updateThread;
};
