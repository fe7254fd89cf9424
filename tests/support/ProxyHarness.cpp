/*
 * Runs a tinyproxy child process for a test and reads its requests back from its log. The
 * constructor tries free ports until StartOn sees the proxy accept connections, and only then sets
 * FPort, which Started() reports. FLog gathers the process's output from start to end, so
 * ForwardedRequests drains what is new and then searches the whole log. The destructor stops the
 * child.
 */
#include "tests/support/ProxyHarness.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>

#include <chrono>

namespace {

// A port found free can be taken by someone else before the proxy binds it: a few tries.
constexpr int Attempts = 5;
constexpr auto StartTimeout = std::chrono::seconds(10);
constexpr int LogPollMs = 50;

// Port 0 lets the system choose a free port. The probe closes on return, which frees the port for
// the proxy; 0 means that listening failed.
quint16 FreePort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

} // namespace

TProxyHarness::TProxyHarness(const QString &aUser, const QString &aPassword)
{
    if (QStandardPaths::findExecutable(QStringLiteral("tinyproxy")).isEmpty()) {
        FError = QStringLiteral("tinyproxy is not installed (tools/install-deps installs it)");
        return;
    }
    for (int attempt = 0; attempt < Attempts && FPort == 0; ++attempt) {
        const quint16 port = FreePort();
        if (port != 0 && StartOn(port, aUser, aPassword))
            FPort = port;
    }
}

// Asks the proxy to end and kills it after 5 s; the last wait lets QProcess collect the ended
// child before it is destroyed.
TProxyHarness::~TProxyHarness()
{
    if (!FProcess || FProcess->state() == QProcess::NotRunning)
        return;
    FProcess->terminate();
    if (!FProcess->waitForFinished(5000))
        FProcess->kill();
    FProcess->waitForFinished(5000);
}

bool TProxyHarness::StartOn(quint16 aPort, const QString &aUser, const QString &aPassword)
{
    const QString configFile = QDir(FDir.path()).filePath(QStringLiteral("tinyproxy.conf"));
    QFile config(configFile);
    if (!config.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        FError = QStringLiteral("cannot write %1").arg(configFile);
        return false;
    }
    // No log file: the log goes to standard output, where the harness reads it.
    config.write(QStringLiteral("Port %1\n"
                                "Listen 127.0.0.1\n"
                                "Allow 127.0.0.1\n"
                                "Timeout 30\n"
                                "MaxClients 16\n"
                                "LogLevel Info\n")
                     .arg(aPort)
                     .toUtf8());
    if (!aUser.isEmpty())
        config.write(QStringLiteral("BasicAuth %1 %2\n").arg(aUser, aPassword).toUtf8());
    config.close();

    FProcess = std::make_unique<QProcess>();
    FProcess->setProcessChannelMode(QProcess::MergedChannels);
    // Text left from an earlier try could already hold the line awaited below.
    FLog.clear();
    FProcess->start(QStringLiteral("tinyproxy"), {QStringLiteral("-d"), QStringLiteral("-c"), configFile});
    if (!FProcess->waitForStarted(5000)) {
        FError = FProcess->errorString();
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + StartTimeout;
    while (!FLog.contains("Accepting connections")) {
        // No event loop runs here, so the state changes only inside the waiting calls of this
        // loop.
        if (FProcess->state() == QProcess::NotRunning || std::chrono::steady_clock::now() >= deadline) {
            ReadLog();
            // The log is put in last, so a "%1" inside it is not taken for a placeholder.
            FError = QStringLiteral("tinyproxy did not start on port %1: %2").arg(aPort).arg(QString::fromUtf8(FLog));
            FProcess->kill();
            FProcess->waitForFinished(5000);
            return false;
        }
        FProcess->waitForReadyRead(LogPollMs);
        FLog += FProcess->readAll();
    }
    return true;
}

// Returns once 50 ms pass without new output, so a quiet proxy costs one such wait.
void TProxyHarness::ReadLog()
{
    if (!FProcess)
        return;
    // The proxy logs a request before it forwards it, so by the time the client has its reply
    // the line is in the pipe.
    while (FProcess->waitForReadyRead(LogPollMs))
        FLog += FProcess->readAll();
    FLog += FProcess->readAll();
}

QStringList TProxyHarness::ForwardedRequests()
{
    ReadLog();
    // The multiline option lets $ match at each line's end, giving one match per logged request.
    const QRegularExpression request(QStringLiteral(R"(Request \(file descriptor \d+\): (.+)$)"),
                                     QRegularExpression::MultilineOption);
    QStringList requests;
    for (QRegularExpressionMatchIterator it = request.globalMatch(QString::fromUtf8(FLog)); it.hasNext();)
        requests.append(it.next().captured(1).trimmed());
    return requests;
}
