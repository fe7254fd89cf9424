#pragma once

#include "platform/exceptions/Exceptions.h"

#include <QString>

// The archive of a new version is refused as a whole; its message names the entry.
class EUpdateArchiveError : public Exception
{
public:
    using Exception::Exception;
};

// What an archive may expand to: an archive beyond any of these is refused before anything is
// written (and, should its entries hold more than they declare, as soon as that shows).
struct TUpdateArchiveLimits
{
    qint64 MaxTotalBytes = 1024LL * 1024 * 1024; // all entries together, expanded
    qint64 MaxEntries = 10000;
    // Expanded against packed size, for entries larger than RatioFromBytes expanded.
    qint64 MaxRatio = 200;
    qint64 RatioFromBytes = 1024 * 1024;
};

// Unpacks every entry of the zip archive aArchive into the existing, empty folder aFolder, keeping
// the entries' relative layout and their permission bits (programs stay executable).
//
// The archive comes from a server: before anything is written every entry is checked, and one with
// an absolute path, a ".." component or a backslash, a link, or a device or pipe refuses the whole
// archive, so that nothing is ever written outside aFolder; so does an archive beyond aLimits.
// Raises EUpdateArchiveError (Polish); after a failure aFolder is left empty.
void ExtractUpdateArchive(const QString &aArchive, const QString &aFolder, const TUpdateArchiveLimits &aLimits = {});
