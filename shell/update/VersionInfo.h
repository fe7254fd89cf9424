#pragma once

#include "core/util/ProductVersionUtil.h"

#include <QMap>
#include <QString>

#include <cstdint>

// The version information of a program file: our programs carry a version record (written at
// build time) in place of a version resource. The record has one translation, Polish in the
// Windows-1250 code page, under which its strings are found.
class TVersionInfo
{
public:
    // Reads aFileName's record once; an unreadable file or one without a record is not Valid.
    explicit TVersionInfo(const QString &aFileName);
    // The running program's own, compiled-in record.
    TVersionInfo();
    // A record given as it is (tests, other programs' records).
    explicit TVersionInfo(const TEXEVersionData &aData);

    bool Valid() const { return FValid; }

    // The fixed part: versions as four 16-bit parts packed into 64 bits (major first).
    std::uint64_t FileVersion() const { return FFileVersion; }
    std::uint64_t ProductVersion() const { return FProductVersion; }
    int FileVersionMajor() const { return static_cast<int>(FFileVersion >> 48); }
    int FileVersionMinor() const { return static_cast<int>((FFileVersion >> 32) & 0xFFFF); }
    int ProductVersionMajor() const { return static_cast<int>(FProductVersion >> 48); }
    int ProductVersionMinor() const { return static_cast<int>((FProductVersion >> 32) & 0xFFFF); }

    int TranslationCount() const { return FValid ? 1 : 0; }
    // Raise EListError "List index out of bounds (%d)" outside the table.
    int GetLanguage(int Index) const;
    int GetCharset(int Index) const;
    QString GetLanguageName(int Index) const;

    // The string Key of translation Index ("\StringFileInfo\041504e2\ProductVersion"); empty when
    // the record or the key is missing.
    QString GetString(const QString &Key, int Index) const;
    QString DoGetString(const QString &Key) const { return GetString(Key, 0); }

private:
    void Load(const TEXEVersionData &aData);
    void CheckIndex(int Index) const;

    bool FValid = false;
    std::uint64_t FFileVersion = 0;
    std::uint64_t FProductVersion = 0;
    QMap<QString, QString> FStrings;
};

// "2.25.1" -> 0x0002001900010000; parts beyond the fourth are ignored, missing ones are 0.
std::uint64_t PackVersion(const QString &aVersion);
