#pragma once

#include "platform/exceptions/Exceptions.h"

#include <QString>

// The archive of a new version is refused as a whole; its message names the entry.
class EUpdateArchiveError : public Exception
{
public:
    using Exception::Exception;
};

// Unpacks every entry of the zip archive aArchive into the existing, empty folder aFolder, keeping
// the entries' relative layout and their permission bits (programs stay executable).
//
// The archive comes from a server: before anything is written every entry is checked, and one with
// an absolute path, a ".." component or a backslash, a link, or a device or pipe refuses the whole
// archive, so that nothing is ever written outside aFolder. Raises EUpdateArchiveError; after a
// failure aFolder is left empty.
void ExtractUpdateArchive(const QString &aArchive, const QString &aFolder);
