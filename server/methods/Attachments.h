#pragma once

#include <QString>

namespace server {

// Whether a file can be created in the folder: it exists, is a folder and takes a new file (tried
// with a temporary file that is removed at once). False for an empty path.
bool isDirectoryWriteable(const QString &path);

} // namespace server
