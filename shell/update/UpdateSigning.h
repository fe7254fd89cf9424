#pragma once

#include "shell/update/UpdateManifest.h"

#include <QString>

// Signed updates on disk. The release side: a folder or a zip archive of a new version gets its
// manifest and signature (tools/update-sign and the tests use it). The updater's side: an unpacked
// update is checked against its manifest before it is handed to the update service.

// Writes "update.manifest" and "update.manifest.sig" at the top of aFolder for every regular file
// below it (links and other kinds refuse the folder); a file with an execute bit gets mode 0755,
// any other 0644. Answers the manifest. Raises EUpdateManifestError.
TUpdateManifest SignUpdateFolder(const QString &aFolder, const QString &aVersion, const QByteArray &aPrivatePem);

// Adds the manifest and its signature to the zip archive aArchive (replacing older ones). An
// entry's mode comes from its Unix attributes when it carries them; an entry without them is
// executable (0755) when it starts like a program ("\x7F" "ELF" or "#!"), else 0644.
TUpdateManifest SignUpdateArchive(const QString &aArchive, const QString &aVersion, const QByteArray &aPrivatePem);

// Checks the unpacked update in aFolder: the manifest's signature verifies with aPublicPem, the
// folder holds exactly the manifest's files (besides the manifest and its signature), each with
// its size and digest; with aApplyModes each file then gets the manifest's mode. Raises
// EUpdateManifestError (Polish) naming the first mismatch.
TUpdateManifest VerifyUpdateFolder(const QString &aFolder, const QByteArray &aPublicPem, bool aApplyModes = true);

// The maker's public key installed with the program: TESSARIA_UPDATE_PUBLIC_KEY, else
// "/etc/tessaria/update-key.pem".
QString UpdatePublicKeyFile();
