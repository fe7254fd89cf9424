#include "tests/cards/readers/VirtualCardReader.h"

#include "cards/readers/SmartCardReaders.h"
#include "cards/readers/WinSCard.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace {

const char PcscdProgram[] = "/usr/sbin/pcscd";
const char VpcdDriver[] = "/usr/lib/pcsc/drivers/serial/libifdvpcd.so";

bool ReadAll(int aSocket, char *aBuffer, std::size_t aLength)
{
    while (aLength > 0) {
        // vpcd writes a message's length and its bytes apart: acknowledged at once, its second
        // write does not wait for our delayed acknowledgement (about 40 ms a message).
        const int one = 1;
        ::setsockopt(aSocket, IPPROTO_TCP, TCP_QUICKACK, &one, sizeof one);
        const ssize_t got = ::recv(aSocket, aBuffer, aLength, 0);
        if (got <= 0)
            return false;
        aBuffer += got;
        aLength -= std::size_t(got);
    }
    return true;
}

bool Send(int aSocket, const QByteArray &aPayload)
{
    QByteArray message(2, '\0');
    message[0] = char(aPayload.size() >> 8);
    message[1] = char(aPayload.size() & 0xFF);
    message += aPayload;
    return ::send(aSocket, message.constData(), std::size_t(message.size()), MSG_NOSIGNAL) == message.size();
}

// Two free neighbouring ports: vpcd opens one per slot, the first slot's port and the next.
quint16 FreePortPair()
{
    for (int attempt = 0; attempt < 50; ++attempt) {
        QTcpServer first;
        if (!first.listen(QHostAddress::Any, 0))
            continue;
        const quint16 port = first.serverPort();
        if (port >= 65535)
            continue;
        QTcpServer second;
        if (second.listen(QHostAddress::Any, quint16(port + 1)))
            return port;
    }
    return 0;
}

// The folder that stands for /run inside pcscd's namespace; one per process, because the client
// library keeps the socket name it read first.
QString RunFolder()
{
    static const std::unique_ptr<QTemporaryDir> folder =
        std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tessaria-pcscd-XXXXXX"));
    return folder->path();
}

} // namespace

TVirtualCard::~TVirtualCard()
{
    Remove();
}

bool TVirtualCard::Place(quint16 aPort, const QByteArray &aAtr, const QByteArray &aUidAnswer)
{
    Remove();
    FAtr = aAtr;
    FUidAnswer = aUidAnswer;
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(aPort);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(s, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(s);
        return false;
    }
    const int one = 1;
    ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (::pipe2(FWakeUp, O_CLOEXEC) != 0) {
        ::close(s);
        return false;
    }
    FSocket = s;
    FThread = std::thread([this] { Serve(); });
    return true;
}

void TVirtualCard::Remove()
{
    if (FSocket < 0)
        return;
    const char stop = 'x';
    [[maybe_unused]] const ssize_t written = ::write(FWakeUp[1], &stop, 1);
    FThread.join();
    ::shutdown(FSocket, SHUT_RDWR);
    ::close(FSocket);
    ::close(FWakeUp[0]);
    ::close(FWakeUp[1]);
    FSocket = -1;
}

void TVirtualCard::Serve()
{
    for (;;) {
        pollfd fds[2] = {{FSocket, POLLIN, 0}, {FWakeUp[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 || fds[1].revents)
            return;
        unsigned char header[2];
        if (!ReadAll(FSocket, reinterpret_cast<char *>(header), 2))
            return;
        QByteArray payload(header[0] << 8 | header[1], '\0');
        if (!ReadAll(FSocket, payload.data(), std::size_t(payload.size())) || !Answer(payload))
            return;
    }
}

bool TVirtualCard::Answer(const QByteArray &aPayload)
{
    // vpcd's control messages are one byte long: power off, power on, reset, ATR.
    if (aPayload.size() == 1) {
        switch (aPayload.at(0)) {
        case 0x01:
        case 0x02:
            ++FPowerOns;
            return true;
        case 0x04:
            ++FAtrRequests;
            return Send(FSocket, FAtr);
        default:
            return true;
        }
    }
    if (aPayload == QByteArray::fromHex("FFCA000000")) {
        ++FUidCommands;
        return Send(FSocket, FUidAnswer);
    }
    return Send(FSocket, QByteArray::fromHex("6D00"));
}

TVirtualReaderService::TVirtualReaderService() = default;

TVirtualReaderService::~TVirtualReaderService()
{
    Stop();
}

QString TVirtualReaderService::SocketName()
{
    return RunFolder() + QStringLiteral("/pcscd/pcscd.comm");
}

bool TVirtualReaderService::Start(QString *aWhyNot)
{
    Stop();
    if (!QFile::exists(QString::fromLatin1(PcscdProgram))) {
        *aWhyNot = QStringLiteral("pcscd is not installed (tools/install-deps)");
        return false;
    }
    if (QStandardPaths::findExecutable(QStringLiteral("unshare")).isEmpty()) {
        *aWhyNot = QStringLiteral("unshare (util-linux) is missing");
        return false;
    }
    if (!QFile::exists(QString::fromLatin1(VpcdDriver))) {
        *aWhyNot = QStringLiteral("vpcd is not installed (tools/install-deps: vsmartcard-vpcd)");
        return false;
    }
    qputenv("PCSCLITE_CSOCK_NAME", SocketName().toLocal8Bit());
    // Another program may take a port between our look and vpcd's bind: a few tries.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const quint16 port = FreePortPair();
        if (port == 0) {
            *aWhyNot = QStringLiteral("no two free neighbouring ports");
            return false;
        }
        if (StartOnce(port, aWhyNot))
            return true;
    }
    return false;
}

bool TVirtualReaderService::StartOnce(quint16 aPort, QString *aWhyNot)
{
    FConfig = std::make_unique<QTemporaryDir>();
    QFile conf(FConfig->filePath(QStringLiteral("vpcd")));
    if (!conf.open(QIODevice::WriteOnly)) {
        *aWhyNot = QStringLiteral("cannot write the reader configuration");
        return false;
    }
    conf.write(QStringLiteral("FRIENDLYNAME \"Virtual PCD\"\nDEVICENAME /dev/null:0x%1\nLIBPATH %2\nCHANNELID 0x%1\n")
                   .arg(aPort, 4, 16, QLatin1Char('0'))
                   .arg(QString::fromLatin1(VpcdDriver))
                   .toLatin1());
    conf.close();
    QFile::remove(SocketName());

    FProcess = std::make_unique<QProcess>();
    FProcess->setProcessChannelMode(QProcess::MergedChannels);
    // As root a mount namespace of its own; otherwise a user namespace in which we are root.
    const QString unshareMode = ::geteuid() == 0 ? QStringLiteral("-m") : QStringLiteral("-rm");
    FProcess->start(QStringLiteral("unshare"),
                    {unshareMode, QStringLiteral("sh"), QStringLiteral("-c"),
                     QStringLiteral("mount --bind \"$0\" /run && exec \"$2\" --foreground --info -c \"$1\""),
                     RunFolder(), FConfig->path(), QString::fromLatin1(PcscdProgram)});
    FLog.clear();
    FPort = aPort;
    // Ready once it says so and its socket is there; the socket may come a moment after the line.
    const QDeadlineTimer deadline(10000);
    const auto ready = [this] { return FLog.contains("daemon ready") && QFile::exists(SocketName()); };
    while (!ready() && !FLog.contains("Failed") && FProcess->state() != QProcess::NotRunning &&
           !deadline.hasExpired()) {
        FProcess->waitForReadyRead(20);
        FLog += FProcess->readAll();
    }
    if (ready() && !FLog.contains("Failed")) {
        // A reader never listed is for the callers' own checks to report, not a machine without pcscd.
        WaitForReaderListed(deadline);
        return true;
    }
    *aWhyNot = QStringLiteral("pcscd did not start its virtual reader: ") + QString::fromLocal8Bit(FLog);
    Stop();
    return false;
}

void TVirtualReaderService::WaitForReaderListed(const QDeadlineTimer &aDeadline)
{
    // Without the client library there is nothing to ask; the tests that need it say so.
    if (!LoadWinSCard())
        return;
    for (;;) {
        QStringList names;
        TSmartCardReaderList(WinSCard()).Refresh(&names);
        if (names.contains(ReaderName()) || aDeadline.hasExpired() || FProcess->state() == QProcess::NotRunning)
            return;
        FProcess->waitForReadyRead(20);
        FLog += FProcess->readAll();
    }
}

void TVirtualReaderService::Stop()
{
    if (!FProcess)
        return;
    if (FProcess->state() != QProcess::NotRunning) {
        FProcess->terminate();
        if (!FProcess->waitForFinished(5000)) {
            FProcess->kill();
            FProcess->waitForFinished(5000);
        }
    }
    FLog += FProcess->readAll();
    FProcess.reset();
    FConfig.reset();
}

bool TVirtualReaderService::Running() const
{
    return FProcess && FProcess->state() == QProcess::Running;
}

QString TVirtualReaderService::Log() const
{
    return QString::fromLocal8Bit(FLog);
}
