// The unpacking of a card print's zipped copy (an attachment from the server) on arbitrary bytes
// written as a zip file: it must never crash, never write outside its folder, never write more
// than its limit, and leave its folder empty whenever it refuses.
#include "core/print/PrintErrors.h"
#include "core/print/VQZipUtil.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QTemporaryDir root;
    if (!root.isValid() || !QDir(root.path()).mkpath(QStringLiteral("out")))
        return 0;
    const QString archive = root.filePath(QStringLiteral("wydruk.zip"));
    QFile file(archive);
    if (!file.open(QIODevice::WriteOnly))
        return 0;
    file.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
    file.close();
    const QString out = root.filePath(QStringLiteral("out"));
    constexpr qint64 limit = 1 << 20;
    QString name;
    try {
        VQZipUtil::UnzipFirstFile(archive, out, name, limit);
    } catch (const EZipError &) {
        // A folder the entry's name made may stay, a file never.
        if (QDirIterator(out, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories).hasNext())
            std::abort();
    }
    qint64 written = 0;
    for (QDirIterator it(out, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
        written += QFileInfo(it.next()).size();
    if (written > limit)
        std::abort();
    // Nothing besides the archive and the folder at the top.
    if (QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).size() != 2)
        std::abort();
    return 0;
}
