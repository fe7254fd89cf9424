#pragma once

#include "platform/exceptions/Exceptions.h"

#include <QByteArray>
#include <QString>

#include <sys/types.h>

#include <vector>

// The signed manifest of an update: what a new version consists of (every file's path, size,
// SHA-256 digest and Unix mode) and its version, signed with the maker's Ed25519 key. The release
// side writes it with tools/update-sign; the updater and the update service install nothing that
// does not match a manifest whose signature verifies with the public key installed with the
// program.
//
// The manifest is UTF-8 text, lines ending in LF:
//   Tessaria update manifest 1
//   version 2.26.0
//   0755 123456 <64 hex digits> Tessaria
//   0644 6 <64 hex digits> share/VERSION
// one file line per file: mode (octal), size, digest, then the relative path to the end of the
// line. Paths are sorted by their bytes and occur once. The signature is the Base64 text of the
// 64-byte Ed25519 signature over the manifest's bytes, in a file of its own beside it.

// A manifest, signature or key that cannot be used; the message is Polish.
class EUpdateManifestError : public Exception
{
public:
    using Exception::Exception;
};

// The names the manifest and its signature have at the top of an update (folder or archive).
inline const QString UpdateManifestFileName = QStringLiteral("update.manifest");
inline const QString UpdateSignatureFileName = QStringLiteral("update.manifest.sig");
// The log the update service writes into the update folder.
inline const QString UpdateLogFileName = QStringLiteral("update_log.txt");

// Bounds of what a manifest may describe.
inline constexpr qsizetype UpdateManifestMaxBytes = 4 * 1024 * 1024;
inline constexpr qsizetype UpdateManifestMaxFiles = 20000;
inline constexpr qsizetype UpdateSignatureMaxBytes = 1024;

struct TManifestFile
{
    QString Path;      // relative, "/"-separated
    qint64 Size = 0;   // bytes
    QByteArray Sha256; // 32 bytes
    mode_t Mode = 0644;
};

struct TUpdateManifest
{
    QString Version;
    std::vector<TManifestFile> Files; // sorted by path

    // The entry for a relative path, or nullptr.
    const TManifestFile *Find(const QString &aPath) const;
};

// Reads a manifest; raises EUpdateManifestError on anything it does not accept (a malformed line,
// a path that is absolute, has "." or ".." steps, control characters or a backslash, a mode with
// set-id bits or group or world write, duplicates or disorder, names reserved for the update's own
// files, too many files).
TUpdateManifest ParseUpdateManifest(const QByteArray &aText);
// The manifest's text; files are written in path order.
QByteArray WriteUpdateManifest(const TUpdateManifest &aManifest);

// A relative path an update may carry: "/"-separated steps, none empty, "." or "..", no control
// character (below U+0020 or U+007F), no backslash.
bool IsSafeUpdatePath(const QString &aPath);
// A mode a file of an update may get: permission bits only, without group or world write.
bool IsSafeUpdateMode(mode_t aMode);
// A version text: 1 to 64 characters of letters, digits and ".-_+".
bool IsValidUpdateVersion(const QString &aVersion);
// Orders versions by their dot-separated parts, numbers as numbers ("2.10" > "2.9"); <0, 0, >0.
int CompareUpdateVersions(const QString &aLeft, const QString &aRight);

// An Ed25519 key pair as PEM texts (PKCS#8 private key, SubjectPublicKeyInfo public key).
struct TUpdateKeyPair
{
    QByteArray PrivatePem;
    QByteArray PublicPem;
};
TUpdateKeyPair GenerateUpdateKeyPair();
// The signature file's text for aManifest (Base64 and a line end); raises on an unusable key.
QByteArray SignUpdateManifest(const QByteArray &aManifest, const QByteArray &aPrivatePem);
// Whether aSignature (the signature file's text) is a valid signature of aManifest by the key.
// A key that cannot be read raises; a signature that does not verify answers false.
bool VerifyUpdateManifest(const QByteArray &aManifest, const QByteArray &aSignature, const QByteArray &aPublicPem);

// Reads the signature file and the manifest of an update and verifies both; answers the manifest.
// Raises EUpdateManifestError with the reason (Polish) when the signature does not verify.
TUpdateManifest VerifiedUpdateManifest(const QByteArray &aManifest, const QByteArray &aSignature,
                                       const QByteArray &aPublicPem);

// SHA-256 of bytes, incrementally (OpenSSL EVP).
class TSha256
{
public:
    TSha256();
    ~TSha256();
    TSha256(const TSha256 &) = delete;
    TSha256 &operator=(const TSha256 &) = delete;
    void Add(const char *aData, qsizetype aSize);
    QByteArray Result(); // 32 bytes

private:
    void *FContext;
};
