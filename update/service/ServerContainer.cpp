/*
 * Listens on the loopback address for clients that name a program and an update folder line by
 * line, checks the update's signature and version, and installs it on a thread. OnNewConnection
 * registers a socket under an id, OnReadyRead cuts its bytes into lines, and HandleLine answers
 * from the connection's dialogue or the state of the run. At most one run exists at a time:
 * updateThread holds it, and FRunOwner names the connection that is to hear its end.
 */
#include "update/service/ServerContainer.h"

#include "update/service/ServiceChecks.h"
#include "update/service/UpdateLog.h"

#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The service's own version, for a program folder that no run has updated yet.
const QString BuiltVersion = QStringLiteral(TESSARIA_SERVICE_VERSION);

// The maker's public key: a file of root's (or of the service's own user) that nobody else may
// change. Empty when it cannot be used.
QByteArray ReadPublicKey(const QString &aFileName, QString &aWhy)
{
    const TFd file(::open(QFile::encodeName(aFileName).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat st
    {
    };
    if (!file.Valid() || ::fstat(file.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        aWhy = QStringLiteral("the public key %1 cannot be read").arg(aFileName);
        return {};
    }
    // The owner counts as well as the mode, since an owner can change the mode at will. A root
    // file with 0644 passes; 0664 is refused.
    if ((st.st_uid != 0 && st.st_uid != ::geteuid()) || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        aWhy = QStringLiteral("the public key %1 may be changed by others").arg(aFileName);
        return {};
    }
    QFile reader;
    // Reads through the descriptor just checked rather than opening the name again;
    // DontCloseHandle leaves the closing to the TFd.
    if (!reader.open(file.Get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
        aWhy = QStringLiteral("the public key %1 cannot be read").arg(aFileName);
        return {};
    }
    return reader.read(64 * 1024);
}

// Whether aPath still leads, without links, to the folder open as aFolderFd.
bool SameFolder(const QString &aPath, int aFolderFd)
{
    QString why;
    const TFd again = OpenFolderNoFollow(aPath, why);
    struct stat now
    {
    };
    struct stat named
    {
    };
    // An inode number is unique only within its device, so both have to match. A path that no
    // longer opens counts as a different folder.
    return again.Valid() && ::fstat(again.Get(), &now) == 0 && ::fstat(aFolderFd, &named) == 0 &&
           now.st_dev == named.st_dev && now.st_ino == named.st_ino;
}

} // namespace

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
    // 0 stands for no connection, here and in MakeRoomFor, so no connection may carry that id.
    FRunOwner = 0;
    if (!IdTCPServer->listen(QHostAddress::LocalHost, FOptions.Port)) {
        aError = IdTCPServer->errorString();
        return false;
    }
    // With port 0 in the options the system picks a free one, hence the port is asked from the
    // server.
    ServiceSyslog(QStringLiteral("listening on 127.0.0.1:%1").arg(IdTCPServer->serverPort()));
    return true;
}

void TVeltoUpdateService::ServiceStop()
{
    // Blocks until a run under way has ended, so the thread object is not destroyed while it still
    // works.
    if (updateThread)
        updateThread->wait();
    IdTCPServer->close();
    // With the map moved aside and the signals cut before abort, OnDisconnected cannot erase
    // entries under this loop.
    std::map<quint64, TConnection> connections = std::move(FConnections);
    FConnections.clear();
    for (const auto &[id, connection] : connections) {
        connection.Socket->disconnect(this);
        connection.Socket->abort();
        connection.Socket->deleteLater();
    }
    updateThread.reset();
    FRunOwner = 0;
}

quint16 TVeltoUpdateService::Port() const
{
    return IdTCPServer->serverPort();
}

void TVeltoUpdateService::OnNewConnection()
{
    while (QTcpSocket *socket = IdTCPServer->nextPendingConnection()) {
        // The client's user is looked up from both ends of the connection. Without a result the
        // connection is still accepted, but NameFolder will refuse its update folder.
        const std::optional<uid_t> uid = LoopbackPeerUid(socket->peerAddress().toIPv4Address(), socket->peerPort(),
                                                         socket->localAddress().toIPv4Address(), socket->localPort());
        // Runs before the new entry exists, so the newcomer cannot be the one closed.
        MakeRoomFor(uid);
        const quint64 id = FNextId++;
        TConnection &connection = FConnections[id];
        connection.Socket = socket;
        connection.Socket->setParent(this);
        connection.Uid = uid;
        connection.LastLine.start();
        // Being a child of the socket, the timer goes away with it.
        connection.Idle = new QTimer(socket);
        connection.Idle->setSingleShot(true);
        connection.Idle->setInterval(FOptions.ReadTimeout);
        // The handlers capture the id, not the entry, because the entry may be gone when a signal
        // arrives; each handler looks it up again.
        connect(connection.Idle, &QTimer::timeout, this, [this, id]() { Close(id, QStringLiteral("read time-out")); });
        connect(socket, &QTcpSocket::readyRead, this, [this, id]() { OnReadyRead(id); });
        connect(socket, &QTcpSocket::disconnected, this, [this, id]() { OnDisconnected(id); });
        connection.Idle->start();
        // Bytes may have arrived before the handlers were connected.
        if (socket->bytesAvailable() > 0)
            OnReadyRead(id);
    }
}

void TVeltoUpdateService::MakeRoomFor(const std::optional<uid_t> &aUid)
{
    int used = 0;
    quint64 oldest = 0;
    qint64 oldestSince = 0;
    for (const auto &[id, connection] : FConnections) {
        // The limit is per user, and clients of unknown user share one count, since two empty
        // optionals compare equal.
        if (connection.Uid != aUid)
            continue;
        ++used;
        const qint64 since = connection.LastLine.elapsed();
        // The entry with the longest time since its last complete line is chosen: with 5, 40 and
        // 12 seconds, the second one goes.
        if (oldest == 0 || since > oldestSince) {
            oldest = id;
            oldestSince = since;
        }
    }
    if (used >= FOptions.MaxConnections && oldest != 0)
        Close(oldest, QStringLiteral("making room for a new connection of the same user"));
}

void TVeltoUpdateService::OnReadyRead(quint64 aId)
{
    const auto found = FConnections.find(aId);
    if (found == FConnections.end())
        return;
    // A map reference survives changes to other entries but not the erasure of its own, so every
    // Close below is followed by a return or the end of the method.
    TConnection &connection = found->second;
    if (!connection.Reader.Append(connection.Socket->readAll())) {
        Close(aId, QStringLiteral("line too long"));
        return;
    }
    while (std::optional<QByteArray> line = connection.Reader.NextLine()) {
        // The connection ends without an answer to this line, so later lines of a web request, its
        // body included, are not taken for service lines.
        if (LooksLikeHttp(*line)) {
            Close(aId, QStringLiteral("HTTP request"));
            return;
        }
        // Only a complete line restarts the time-out; single bytes trickling in do not keep a
        // connection open.
        connection.Idle->start();
        connection.LastLine.restart();
        connection.Socket->write(ServiceLineBytes(HandleLine(aId, connection, *line)));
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
    // abort can emit disconnected at once and so erase the entry, after which found is no longer
    // valid. The call below then finds nothing; otherwise it does the erasing.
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
    // This may be running inside one of the socket's own signals, so deletion waits for the event
    // loop.
    socket->deleteLater();
    // A run goes on and its end is told to whoever asks next.
    if (FRunOwner == aId)
        FRunOwner = 0;
}

QString TVeltoUpdateService::HandleLine(quint64 aId, TConnection &aConnection, const QByteArray &aLine)
{
    TDialogue &dialogue = aConnection.Dialogue;
    // A result kept for this connection answers whatever line comes next. That line is not parsed,
    // and the dialogue starts empty again.
    if (!aConnection.Result.isEmpty()) {
        dialogue = TDialogue();
        return std::exchange(aConnection.Result, QString());
    }
    // While a run lasts, a line from any connection without a kept result gets "2". isFinished is
    // asked as well, because the work may be over before the thread has ended, and reset must not
    // destroy a live thread.
    if (updateThread) {
        if (updateThread->Running() || !updateThread->isFinished())
            return QStringLiteral("2");
        const QString result = updateThread->Succeeded() ? QStringLiteral("3") : QStringLiteral("-1");
        // If the owner has disconnected, this is 0: no connection matches and the result is
        // dropped.
        const quint64 owner = std::exchange(FRunOwner, 0);
        updateThread.reset();
        if (owner == aId) {
            dialogue = TDialogue();
            return result;
        }
        // The end is the owner's alone; this line is served as any other.
        if (const auto found = FConnections.find(owner); found != FConnections.end())
            found->second.Result = result;
    }
    const TServiceLine line = ParseServiceLine(aLine);
    switch (line.Kind) {
    case TServiceLine::TKind::FileName:
        // The value is echoed as the answer; whether it is acceptable is decided only in StartRun.
        dialogue.fFileName = line.Value;
        return dialogue.fFileName;
    case TServiceLine::TKind::UpdateFolder:
        dialogue.fUpdateFolder = line.Value;
        NameFolder(aConnection);
        return dialogue.fUpdateFolder;
    case TServiceLine::TKind::Other:
        break;
    }
    // Any other line asks for the run, once both values are there; the order in which they came
    // does not matter.
    if (dialogue.fFileName.isEmpty() || dialogue.fUpdateFolder.isEmpty())
        return QStringLiteral("-1");
    return StartRun(aId, aConnection);
}

void TVeltoUpdateService::NameFolder(TConnection &aConnection)
{
    // The folder is opened now, once: the run works through this descriptor only, so whatever
    // the name leads to later does not matter.
    TDialogue &dialogue = aConnection.Dialogue;
    // Dropped before the new name is tried, so a failure cannot leave the previous folder paired
    // with the new name.
    dialogue.Folder.Reset();
    dialogue.FolderWhy.clear();
    if (dialogue.fUpdateFolder.isEmpty())
        return;
    TFd folder = OpenFolderNoFollow(dialogue.fUpdateFolder, dialogue.FolderWhy);
    if (!folder.Valid())
        return;
    if (!aConnection.Uid) {
        dialogue.FolderWhy = QStringLiteral("the client's user is unknown");
        return;
    }
    if (UpdateFolderFdAcceptable(folder.Get(), *aConnection.Uid, dialogue.FolderWhy))
        dialogue.Folder = std::move(folder);
}

QString TVeltoUpdateService::InstalledVersion(const QString &aProgram) const
{
    QString why;
    const TFd folder = OpenFolderNoFollow(QFileInfo(aProgram).absolutePath(), why);
    const std::optional<QByteArray> text =
        folder.Valid() ? ReadSmallFileAt(folder.Get(), UpdateManifestFileName, UpdateManifestMaxBytes) : std::nullopt;
    // A missing, oversized or unparsable manifest falls through to the built-in version.
    if (text) {
        try {
            return ParseUpdateManifest(*text).Version;
        } catch (const EUpdateManifestError &) {
        }
    }
    return BuiltVersion;
}

QString TVeltoUpdateService::StartRun(quint64 aId, TConnection &aConnection)
{
    TDialogue &dialogue = aConnection.Dialogue;
    // The reason goes to the system log, while the client hears only "0".
    const auto refuse = [&dialogue](const QString &aWhy) {
        ServiceSyslog(QStringLiteral("refused: %1 (update folder %2)").arg(aWhy, dialogue.fUpdateFolder), true);
        return QStringLiteral("0");
    };
    if (!IsPrintablePath(dialogue.fFileName) || !IsPrintablePath(dialogue.fUpdateFolder))
        return refuse(QStringLiteral("control characters in a value"));
    const QString program = AllowedProgram(dialogue.fFileName, FOptions.Programs);
    if (program.isEmpty())
        return refuse(QStringLiteral("%1 is not a program this service updates").arg(dialogue.fFileName));
    // NameFolder left the reason when the folder was named, so an earlier failure surfaces here.
    if (!dialogue.Folder.Valid())
        return refuse(dialogue.FolderWhy);
    // The run gets the name as well as the descriptor, so both still have to mean the same folder.
    if (!SameFolder(dialogue.fUpdateFolder, dialogue.Folder.Get()))
        return refuse(QStringLiteral("the update folder was replaced after it was named"));

    QString why;
    const QByteArray key = ReadPublicKey(FOptions.PublicKeyFile, why);
    if (key.isEmpty())
        return refuse(why);
    const std::optional<QByteArray> manifestText =
        ReadSmallFileAt(dialogue.Folder.Get(), UpdateManifestFileName, UpdateManifestMaxBytes);
    const std::optional<QByteArray> signature =
        ReadSmallFileAt(dialogue.Folder.Get(), UpdateSignatureFileName, UpdateSignatureMaxBytes);
    if (!manifestText || !signature)
        return refuse(QStringLiteral("the update has no signed manifest"));
    TUpdateRun run;
    try {
        run.Manifest = VerifiedUpdateManifest(*manifestText, *signature, key);
    } catch (const EUpdateManifestError &e) {
        return refuse(e.Message());
    }
    const QString installed = InstalledVersion(program);
    // With 2.4.0 installed, 2.3.9 is refused unless downgrades are allowed; an equal version
    // passes on to the check below.
    if (!FOptions.AllowDowngrade && CompareUpdateVersions(run.Manifest.Version, installed) < 0)
        return refuse(QStringLiteral("version %1 is older than the installed %2").arg(run.Manifest.Version, installed));
    if (CompareUpdateVersions(run.Manifest.Version, installed) == 0) {
        // A replay of what is installed: nothing is copied and no program is ended.
        ServiceSyslog(QStringLiteral("nothing to do: version %1 of %2 is installed").arg(installed, program));
        // The client sees the same exchange as for a real run: "1" now, "3" on its next line.
        aConnection.Result = QStringLiteral("3");
        return QStringLiteral("1");
    }

    run.Program = program;
    run.FolderName = dialogue.fUpdateFolder;
    // The run needs a descriptor of its own, since the dialogue may be reset or its connection
    // closed while the thread works.
    run.Folder = dialogue.Folder.Duplicate();
    // These are the very bytes that were verified, so the run need not read them from the folder
    // again.
    run.ManifestText = *manifestText;
    run.SignatureText = *signature;
    run.AskingUid = aConnection.Uid;
    ServiceSyslog(QStringLiteral("installing version %1 of %2").arg(run.Manifest.Version, program));
    // No earlier run can be replaced here: HandleLine has answered "2" for a live one and cleared
    // a finished one.
    updateThread = std::make_unique<TUpdateThread>(std::move(run), FOptions.Timings);
    // Set before start, so Running already holds in the gap until the thread gets going.
    updateThread->MarkRunning();
    FRunOwner = aId;
    updateThread->start();
    return QStringLiteral("1");
}
