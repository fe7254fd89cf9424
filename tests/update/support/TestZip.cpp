/*
 * Writes zip archives through libzip. Both public functions hand their entries to StoreEntries and
 * differ only in the open flags. The file on disk changes when zip_close succeeds; an entry that
 * fails before that discards the whole set of changes.
 */
#include "tests/update/support/TestZip.h"

#include <QFile>

#include <zip.h>

namespace {

bool StoreEntries(const QString &aFileName, const QList<TTestZipEntry> &aEntries, int aOpenFlags)
{
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(aFileName).constData(), aOpenFlags, &error);
    if (!zip)
        return false;
    // The contents must outlive the archive until it is closed.
    QList<QByteArray> contents;
    for (const TTestZipEntry &entry : aEntries)
        contents.append(entry.Content);
    bool ok = true;
    for (qsizetype i = 0; i < aEntries.size() && ok; ++i) {
        const TTestZipEntry &entry = aEntries.at(i);
        const QByteArray name = entry.Name.toUtf8();
        zip_int64_t index = -1;
        if (S_ISDIR(entry.Mode)) {
            index = zip_dir_add(zip, name.constData(), ZIP_FL_ENC_UTF_8);
        } else {
            zip_source_t *source =
                zip_source_buffer(zip, contents.at(i).constData(), static_cast<zip_uint64_t>(contents.at(i).size()), 0);
            // The archive takes over the source only when the add succeeds, so after a failure it
            // has to be freed here.
            index = source ? zip_file_add(zip, name.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) : -1;
            if (index < 0 && source)
                zip_source_free(source);
        }
        const bool unix = entry.Mode != 0;
        // The Unix mode belongs in the upper 16 bits of the external attributes: S_IFREG | 0644 is
        // 0x81A4 and is stored as 0x81A40000.
        ok = index >= 0 && zip_file_set_external_attributes(zip, static_cast<zip_uint64_t>(index), 0,
                                                            unix ? ZIP_OPSYS_UNIX : ZIP_OPSYS_DOS,
                                                            static_cast<zip_uint32_t>(entry.Mode) << 16) == 0;
    }
    if (!ok) {
        zip_discard(zip);
        return false;
    }
    return zip_close(zip) == 0;
}

} // namespace

bool WriteTestZip(const QString &aFileName, const QList<TTestZipEntry> &aEntries)
{
    return StoreEntries(aFileName, aEntries, ZIP_CREATE | ZIP_TRUNCATE);
}

bool AddToTestZip(const QString &aFileName, const QList<TTestZipEntry> &aEntries)
{
    // Without ZIP_CREATE a missing archive makes zip_open fail, so the answer is false.
    return StoreEntries(aFileName, aEntries, 0);
}
