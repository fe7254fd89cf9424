#pragma once

#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <optional>

// What the service checks before it lets a client's values start a run. Only the file system and
// /proc are asked, so the checks are tested with real folders and connections.

// The user who owns the client end of a loopback TCP connection to aServerPort from aPeerPort,
// read from the kernel's socket table; nullopt when the connection is not found.
std::optional<uid_t> LoopbackPeerUid(quint16 aServerPort, quint16 aPeerPort);

// The canonical path of aFileName when it resolves to one of the programs the service may update
// (aAllowed, each resolved as well); empty otherwise.
QString AllowedProgram(const QString &aFileName, const QStringList &aAllowed);

// Whether the folder may feed a run for the user aUid: a real directory (the name itself no link),
// owned by that user and writable by nobody else. aReason tells why not.
bool UpdateFolderAcceptable(const QString &aFolder, uid_t aUid, QString &aReason);
