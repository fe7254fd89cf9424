#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <sys/types.h>

#include <optional>

// What the service checks about a client and the program it names. Only the kernel and the file
// system are asked, so the checks are tested with real connections and files.

// The user who owns the client end of a loopback TCP connection (addresses in host order), asked
// of the kernel for that one connection; nullopt when it is not found.
std::optional<uid_t> LoopbackPeerUid(quint32 aPeerAddress, quint16 aPeerPort, quint32 aServerAddress,
                                     quint16 aServerPort);

// The canonical path of aFileName when it resolves to one of the programs the service may update
// (aAllowed, each resolved as well); empty otherwise.
QString AllowedProgram(const QString &aFileName, const QStringList &aAllowed);
