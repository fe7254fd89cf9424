// The archive extractor of the updater on arbitrary bytes written as a zip file: it must never
// crash, never write outside its folder, and leave its folder empty whenever it refuses.
#include "shell/update/UpdateArchive.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QTemporaryDir root;
    if (!root.isValid() || !QDir(root.path()).mkpath(QStringLiteral("out")))
        return 0;
    const QString archive = root.filePath(QStringLiteral("update.zip"));
    QFile file(archive);
    if (!file.open(QIODevice::WriteOnly))
        return 0;
    file.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
    file.close();
    TUpdateArchiveLimits limits;
    limits.MaxTotalBytes = 1 << 20;
    limits.MaxEntries = 64;
    const QString out = root.filePath(QStringLiteral("out"));
    try {
        ExtractUpdateArchive(archive, out, limits);
    } catch (const EUpdateArchiveError &) {
        if (!QDir(out).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
            std::abort();
    }
    // Nothing besides the archive and the folder at the top.
    if (QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).size() != 2)
        std::abort();
    return 0;
}
