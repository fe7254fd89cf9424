#include "update/service/ServiceChecks.h"

#include <QFile>
#include <QFileInfo>
#include <QList>

#include <sys/stat.h>

namespace {

struct TSocketEnd
{
    quint32 Address = 0;
    quint16 Port = 0;
};

// "0100007F:0C8B": the address in the kernel's byte order and the port, both in hex.
std::optional<TSocketEnd> ParseEnd(const QByteArray &aText)
{
    const qsizetype colon = aText.indexOf(':');
    if (colon != 8)
        return std::nullopt;
    bool addressOk = false;
    bool portOk = false;
    TSocketEnd end;
    end.Address = aText.left(colon).toUInt(&addressOk, 16);
    end.Port = static_cast<quint16>(aText.mid(colon + 1).toUInt(&portOk, 16));
    if (!addressOk || !portOk)
        return std::nullopt;
    return end;
}

bool IsLoopback(quint32 aKernelOrderAddress)
{
    // The table writes the address as the 32-bit number in memory, so on little-endian machines
    // the first octet is the lowest byte.
    return (aKernelOrderAddress & 0xFFu) == 127u;
}

} // namespace

std::optional<uid_t> LoopbackPeerUid(quint16 aServerPort, quint16 aPeerPort)
{
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return std::nullopt;
    // /proc files report no size, so reading stops only at the real end of the file; a busy
    // machine's table is longer than one buffer.
    const QList<QByteArray> lines = table.readAll().split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines.at(i).simplified().split(' ');
        if (fields.size() < 8)
            continue;
        const std::optional<TSocketEnd> local = ParseEnd(fields.at(1));
        const std::optional<TSocketEnd> remote = ParseEnd(fields.at(2));
        if (!local || !remote || local->Port != aPeerPort || remote->Port != aServerPort)
            continue;
        if (!IsLoopback(local->Address) || !IsLoopback(remote->Address))
            continue;
        bool ok = false;
        const uint uid = fields.at(7).toUInt(&ok);
        if (ok)
            return static_cast<uid_t>(uid);
    }
    return std::nullopt;
}

QString AllowedProgram(const QString &aFileName, const QStringList &aAllowed)
{
    if (aFileName.isEmpty())
        return QString();
    const QFileInfo info(aFileName);
    const QString canonical = info.canonicalFilePath();
    if (canonical.isEmpty() || !QFileInfo(canonical).isFile())
        return QString();
    for (const QString &allowed : aAllowed)
        if (QFileInfo(allowed).canonicalFilePath() == canonical)
            return canonical;
    return QString();
}

bool UpdateFolderAcceptable(const QString &aFolder, uid_t aUid, QString &aReason)
{
    QString folder = aFolder;
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    if (folder.isEmpty() || !folder.startsWith(QLatin1Char('/'))) {
        aReason = QStringLiteral("not an absolute path");
        return false;
    }
    const QByteArray path = QFile::encodeName(folder);
    struct stat own
    {
    };
    if (::lstat(path.constData(), &own) != 0) {
        aReason = QStringLiteral("does not exist");
        return false;
    }
    if (!S_ISDIR(own.st_mode)) {
        aReason = S_ISLNK(own.st_mode) ? QStringLiteral("is a link") : QStringLiteral("is not a directory");
        return false;
    }
    // A link higher up the path would let the folder stand somewhere else than it says.
    if (QFileInfo(folder).canonicalFilePath() != folder) {
        aReason = QStringLiteral("does not resolve to itself");
        return false;
    }
    if (own.st_uid != aUid) {
        aReason = QStringLiteral("is owned by another user");
        return false;
    }
    if ((own.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        aReason = QStringLiteral("is writable by others");
        return false;
    }
    return true;
}
