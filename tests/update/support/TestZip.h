#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <sys/stat.h>

// A zip archive written by a test, entry by entry, with the unix mode of each entry (its type
// bits included, so that links and executables can be planted); mode 0 writes an entry without
// Unix attributes, as archivers on other systems do.
struct TTestZipEntry
{
    QString Name;
    QByteArray Content;
    mode_t Mode = S_IFREG | 0644;
};

// False when the archive could not be written.
bool WriteTestZip(const QString &aFileName, const QList<TTestZipEntry> &aEntries);
// Adds entries to an existing archive, replacing those of the same name.
bool AddToTestZip(const QString &aFileName, const QList<TTestZipEntry> &aEntries);
