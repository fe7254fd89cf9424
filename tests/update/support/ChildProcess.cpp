/*
 * Runs helper servers as child processes and learns their port from what they print. The derived
 * Start() methods only put together a command line and the marker text that precedes the port; the
 * shared Start() launches the child and waits for that text. Stop() ends the child and keeps its
 * remaining output, so Output() still works afterwards.
 */
#include "tests/update/support/ChildProcess.h"

#include <QDeadlineTimer>
#include <QRegularExpression>

#include <csignal>

TListeningProcess::~TListeningProcess()
{
    Stop();
}

// False if the child does not start, exits early, misses the time limit or reports port 0. The
// process object is kept on failure, so the caller can still print Output().
bool TListeningProcess::Start(const QString &aProgram, const QStringList &aArguments, const QString &aMarker,
                              std::chrono::milliseconds aTimeout)
{
    FProcess = std::make_unique<QProcess>();
    FProcess->setProcessChannelMode(QProcess::SeparateChannels);
    FProcess->start(aProgram, aArguments);
    if (!FProcess->waitForStarted(10000))
        return false;
    const QRegularExpression pattern(QRegularExpression::escape(aMarker) + QStringLiteral("\\D*(\\d+)"));
    const QDeadlineTimer deadline(aTimeout);
    while (!deadline.hasExpired() && FProcess->state() == QProcess::Running) {
        // Short waits let the loop notice an exit or the deadline. Output is collected in FOut, so
        // a marker split over two reads is still found.
        FProcess->waitForReadyRead(100);
        FOut += FProcess->readAllStandardOutput();
        const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(FOut));
        if (match.hasMatch()) {
            FPort = static_cast<quint16>(match.captured(1).toUInt());
            return FPort != 0;
        }
    }
    return false;
}

void TListeningProcess::Stop()
{
    // Makes a second call harmless, such as the destructor's after an explicit Stop().
    if (!FProcess)
        return;
    if (FProcess->state() != QProcess::NotRunning) {
        FProcess->terminate();
        if (!FProcess->waitForFinished(10000)) {
            FProcess->kill();
            FProcess->waitForFinished(5000);
        }
    }
    // Must come before the reset, which discards the unread buffers.
    FOut += FProcess->readAllStandardOutput() + FProcess->readAllStandardError();
    FProcess.reset();
}

QString TListeningProcess::Output() const
{
    // Error text follows the standard output, whatever the order in which they were written.
    QByteArray all = FOut;
    if (FProcess)
        all += FProcess->readAllStandardError();
    return QString::fromUtf8(all);
}

bool TListeningProcess::Running() const
{
    return FProcess && FProcess->state() == QProcess::Running;
}

bool TServiceProcess::Start(const QStringList &aPrograms, const QStringList &aExtraArguments,
                            const QString &aExecutable)
{
    // Port 0 lets the system pick a free one, so services running side by side do not collide.
    QStringList arguments{QStringLiteral("--port"), QStringLiteral("0")};
    for (const QString &program : aPrograms)
        arguments << QStringLiteral("--program") << program;
    arguments << aExtraArguments;
    return TListeningProcess::Start(aExecutable, arguments, QStringLiteral("listening on 127.0.0.1:"));
}

bool TFtpServerProcess::Start(const QString &aRoot, const QString &aUser, const QString &aPassword)
{
    return TListeningProcess::Start(QStringLiteral(SYSTEM_PYTHON),
                                    {QString::fromUtf8(TestBuildPaths::FtpServerScript), aRoot, aUser, aPassword},
                                    QStringLiteral("FTP listening on 127.0.0.1:"));
}

bool TStallingFtpServerProcess::Start()
{
    return TListeningProcess::Start(QStringLiteral(SYSTEM_PYTHON),
                                    {QString::fromUtf8(TestBuildPaths::StallingFtpServerScript)},
                                    QStringLiteral("FTP listening on 127.0.0.1:"));
}
