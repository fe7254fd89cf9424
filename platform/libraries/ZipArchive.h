#pragma once

// A whole zip archive read into memory and written back, entry by entry in its order, each entry
// keeping whether it was stored or compressed (office documents want their "mimetype" first and
// stored). Reading refuses what a hostile archive holds: names that would leave the archive's
// tree ("../", absolute, drive letters, backslashes), repeated names, and entries or totals past
// the limits, checked against the bytes actually inflated, not only the sizes declared.
#include "platform/exceptions/Exceptions.h"

#include <QByteArray>
#include <QString>

#include <vector>

class EZipArchiveError : public Exception
{
public:
    using Exception::Exception;
};

struct TZipEntry
{
    QString Name;
    QByteArray Data;
    bool Stored = false;
};

struct TZipLimits
{
    qint64 MaxEntrySize = 128LL * 1024 * 1024;
    qint64 MaxTotalSize = 512LL * 1024 * 1024;
    int MaxEntries = 20000;
};

// Throws EZipArchiveError (a Polish message) for an archive that cannot be read or is refused.
std::vector<TZipEntry> ReadZipEntries(const QString &aFileName, const TZipLimits &aLimits = {});
// Whether the archive names an entry; false for a file that is no archive.
bool ZipHasEntry(const QString &aFileName, const char *aName);
// Writes the entries as a new archive that replaces aTarget in one step (private to the user);
// throws EZipArchiveError, aTarget untouched then.
void WriteZipEntries(const std::vector<TZipEntry> &aEntries, const QString &aTarget);
