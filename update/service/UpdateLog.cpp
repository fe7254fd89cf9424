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

bool TUpdateLog::SaveTo(const QString &aFileName) const
{
    const int fd =
        ::open(QFile::encodeName(aFileName).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    QByteArray text;
    for (const QString &line : FLines)
        text += line.toUtf8() + "\r\n";
    qsizetype written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.constData() + written, static_cast<size_t>(text.size() - written));
        if (n <= 0)
            break;
        written += n;
    }
    ::close(fd);
    return written == text.size();
}
