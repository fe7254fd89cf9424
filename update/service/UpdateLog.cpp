#include "update/service/UpdateLog.h"

#include <QFile>

#include <fcntl.h>
#include <syslog.h>
#include <unistd.h>

void OpenServiceSyslog()
{
    ::openlog("VeltoUpdSrv", LOG_PID, LOG_DAEMON);
}

void ServiceSyslog(const QString &aLine, bool aError)
{
    ::syslog(aError ? LOG_ERR : LOG_INFO, "%s", aLine.toUtf8().constData());
}

void TUpdateLog::Add(const QString &aLine)
{
    FLines.append(aLine);
    ServiceSyslog(aLine);
}

namespace {

bool WriteLines(int aFd, const QStringList &aLines)
{
    if (aFd < 0)
        return false;
    QByteArray text;
    for (const QString &line : aLines)
        text += line.toUtf8() + "\r\n";
    qsizetype written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(aFd, text.constData() + written, static_cast<size_t>(text.size() - written));
        if (n <= 0)
            break;
        written += n;
    }
    ::close(aFd);
    return written == text.size();
}

constexpr int LogFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;

} // namespace

bool TUpdateLog::SaveAt(int aFolderFd, const QString &aName) const
{
    // An older log goes first and the new one is a new file: whatever stood under the name (a
    // link, a second name of another file) is never written through.
    const QByteArray name = QFile::encodeName(aName);
    ::unlinkat(aFolderFd, name.constData(), 0);
    return WriteLines(::openat(aFolderFd, name.constData(), LogFlags, 0644), FLines);
}
