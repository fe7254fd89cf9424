#include "update/service/ServerContainer.h"

#include "update/service/ServiceChecks.h"
#include "update/service/UpdateLog.h"

#include <QHostAddress>
#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

TVeltoUpdateService::TVeltoUpdateService(TServiceOptions aOptions, QObject *aParent)
    : QObject(aParent), FOptions(std::move(aOptions)), IdTCPServer(new QTcpServer(this))
{
    connect(IdTCPServer, &QTcpServer::newConnection, this, &TVeltoUpdateService::OnNewConnection);
}

TVeltoUpdateService::~TVeltoUpdateService()
{
    ServiceStop();
}

bool TVeltoUpdateService::ServiceStart(QString &aError)
{
    {
        QMutexLocker lock(&FLock);
        fFileName.clear();
        fUpdateFolder.clear();
        FOwner = 0;
    }
    // More connections than the cap are accepted only to be closed at once; the backlog itself
    // stays small.
    IdTCPServer->setMaxPendingConnections(FOptions.MaxConnections);
    if (!IdTCPServer->listen(QHostAddress::LocalHost, FOptions.Port)) {
        aError = IdTCPServer->errorString();
        return false;
    }
    ServiceSyslog(QStringLiteral("listening on 127.0.0.1:%1").arg(IdTCPServer->serverPort()));
    return true;
}

void TVeltoUpdateService::ServiceStop()
{
    if (updateThread)
        updateThread->wait();
    IdTCPServer->close();
    const std::map<quint64, TConnection> connections = std::move(FConnections);
    FConnections.clear();
    for (const auto &[id, connection] : connections) {
        connection.Socket->disconnect(this);
        connection.Socket->abort();
        connection.Socket->deleteLater();
    }
    QMutexLocker lock(&FLock);
    updateThread.reset();
    ForgetDialogue();
}

quint16 TVeltoUpdateService::Port() const
{
    return IdTCPServer->serverPort();
}

void TVeltoUpdateService::OnNewConnection()
{
    while (QTcpSocket *socket = IdTCPServer->nextPendingConnection()) {
        if (static_cast<int>(FConnections.size()) >= FOptions.MaxConnections) {
            ServiceSyslog(QStringLiteral("connection refused: %1 connections open").arg(FConnections.size()), true);
            socket->abort();
            socket->deleteLater();
            continue;
        }
        const quint64 id = FNextId++;
        TConnection &connection = FConnections[id];
        connection.Socket = socket;
        connection.Socket->setParent(this);
        connection.Uid = LoopbackPeerUid(IdTCPServer->serverPort(), socket->peerPort());
        connection.Idle = new QTimer(socket);
        connection.Idle->setSingleShot(true);
        connection.Idle->setInterval(FOptions.ReadTimeout);
        connect(connection.Idle, &QTimer::timeout, this, [this, id]() { Close(id, QStringLiteral("read time-out")); });
        connect(socket, &QTcpSocket::readyRead, this, [this, id]() { OnReadyRead(id); });
        connect(socket, &QTcpSocket::disconnected, this, [this, id]() { OnDisconnected(id); });
        connection.Idle->start();
        // Bytes may have arrived before the handlers were connected.
        if (socket->bytesAvailable() > 0)
            OnReadyRead(id);
    }
}

void TVeltoUpdateService::OnReadyRead(quint64 aId)
{
    const auto found = FConnections.find(aId);
    if (found == FConnections.end())
        return;
    TConnection &connection = found->second;
    if (!connection.Reader.Append(connection.Socket->readAll())) {
        Close(aId, QStringLiteral("line too long"));
        return;
    }
    while (std::optional<QByteArray> line = connection.Reader.NextLine()) {
        if (LooksLikeHttp(*line)) {
            Close(aId, QStringLiteral("HTTP request"));
            return;
        }
        connection.Idle->start();
        connection.Socket->write(ServiceLineBytes(HandleLine(aId, *line)));
    }
    if (connection.Reader.Overflowed())
        Close(aId, QStringLiteral("line too long"));
}

void TVeltoUpdateService::Close(quint64 aId, const QString &aWhy)
{
    const auto found = FConnections.find(aId);
    if (found == FConnections.end())
        return;
    ServiceSyslog(QStringLiteral("connection closed: ") + aWhy, true);
    found->second.Socket->abort();
    OnDisconnected(aId);
}

void TVeltoUpdateService::OnDisconnected(quint64 aId)
{
    const auto found = FConnections.find(aId);
    if (found == FConnections.end())
        return;
    QTcpSocket *socket = found->second.Socket;
    FConnections.erase(found);
    socket->disconnect(this);
    socket->deleteLater();
    QMutexLocker lock(&FLock);
    if (FOwner != aId)
        return;
    // A run goes on and its end is told to whoever asks next; values still being collected are
    // nobody's any more.
    if (updateThread)
        FOwner = 0;
    else
        ForgetDialogue();
}

QString TVeltoUpdateService::HandleLine(quint64 aId, const QByteArray &aLine)
{
    QMutexLocker lock(&FLock);
    const bool othersDialogue = FOwner != 0 && FOwner != aId;
    if (updateThread) {
        if (updateThread->Running() || !updateThread->isFinished() || othersDialogue)
            return QStringLiteral("2");
        const QString reply = updateThread->Succeeded() ? QStringLiteral("3") : QStringLiteral("-1");
        updateThread.reset();
        ForgetDialogue();
        return reply;
    }
    if (othersDialogue)
        return QStringLiteral("2");
    const TServiceLine line = ParseServiceLine(aLine);
    switch (line.Kind) {
    case TServiceLine::TKind::FileName:
        FOwner = aId;
        fFileName = line.Value;
        return fFileName;
    case TServiceLine::TKind::UpdateFolder:
        FOwner = aId;
        fUpdateFolder = line.Value;
        return fUpdateFolder;
    case TServiceLine::TKind::Other:
        break;
    }
    if (fFileName.isEmpty() || fUpdateFolder.isEmpty())
        return QStringLiteral("-1");
    return StartRun(aId);
}

QString TVeltoUpdateService::StartRun(quint64 aId)
{
    const QString program = AllowedProgram(fFileName, FOptions.Programs);
    if (program.isEmpty()) {
        ServiceSyslog(QStringLiteral("refused: %1 is not a program this service updates").arg(fFileName), true);
        return QStringLiteral("0");
    }
    const auto connection = FConnections.find(aId);
    const std::optional<uid_t> uid = connection != FConnections.end() ? connection->second.Uid : std::nullopt;
    QString reason = QStringLiteral("the client's user is unknown");
    if (!uid || !UpdateFolderAcceptable(fUpdateFolder, *uid, reason)) {
        ServiceSyslog(QStringLiteral("refused: update folder %1 %2").arg(fUpdateFolder, reason), true);
        return QStringLiteral("0");
    }
    QString folder = fUpdateFolder;
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    updateThread = std::make_unique<TUpdateThread>(program, folder, FOptions.Timings);
    updateThread->MarkRunning();
    FOwner = aId;
    updateThread->start();
    return QStringLiteral("1");
}

void TVeltoUpdateService::ForgetDialogue()
{
    fFileName.clear();
    fUpdateFolder.clear();
    FOwner = 0;
}
