/*
 * Reads the INI text that offers an update into a TUpdateInfo and tells whether a name is a single
 * path step. Parsing takes the setup name as it comes, so a caller has to pass it through
 * IsPlainFileName before using it locally.
 */
#include "shell/update/UpdateInfoFile.h"

#include "platform/inifile/MemIniFile.h"
#include "platform/inifile/TextFileFormat.h"
#include "platform/strings/StrUtils.h"

TUpdateInfo ParseUpdateInfo(const QByteArray &aText, const QString &aDefaultSetup)
{
    TMemIniFile ini{QString()};
    ini.SetStrings(SplitTextLines(DecodeTextFile(aText).Text));
    const QString update = QStringLiteral("update");
    const QString files = QStringLiteral("files");
    TUpdateInfo info;
    info.NewVersion = Trim(ini.ReadString(update, QStringLiteral("newversion"), QString()));
    info.Setup = Trim(ini.ReadString(update, QStringLiteral("setup"), aDefaultSetup));
    // Lower case matches what QByteArray::toHex writes, so the two can be compared directly.
    info.Checksum = Trim(ini.ReadString(update, QStringLiteral("checksum"), QString())).toLower();
    info.FilesCount = ini.ReadInteger(files, QStringLiteral("count"), 1);
    // Only "1" turns unpacking on; "true" or "yes" leave it off.
    info.Unzip = Trim(ini.ReadString(files, QStringLiteral("unzip"), QStringLiteral("0"))) == QLatin1String("1");
    return info;
}

bool IsPlainFileName(const QString &aName)
{
    return !aName.isEmpty() && aName != QLatin1String(".") && aName != QLatin1String("..") &&
           !aName.contains(QLatin1Char('/')) && !aName.contains(QLatin1Char('\\')) && !aName.contains(QChar(0));
}
