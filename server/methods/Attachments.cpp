#include "server/methods/Attachments.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace server {

bool isDirectoryWriteable(const QString &path)
{
    if (path.isEmpty() || !QFileInfo(path).isDir())
        return false;
    // Permission bits do not tell the whole story (a read-only mount, a full disk, root): try it.
    QTemporaryFile probe(QDir(path).filePath(QStringLiteral("write-probe-XXXXXX")));
    return probe.open();
}

} // namespace server
