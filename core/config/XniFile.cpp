/*
 * Keeps an INI file's text scrambled on disk and plain in memory. Reading decodes the bytes,
 * unscrambles them with FKey and hands the lines to the base class; UpdateFile goes the opposite
 * way and writes only after a trial unscrambling gives the same text.
 */
#include "core/config/XniFile.h"

#include "core/util/VQCipher.h"
#include "platform/inifile/AtomicFile.h"
#include "platform/strings/StringList.h"

#include <QFileInfo>

QString XniFileKey()
{
    return QStringLiteral("7mkp#TRV5hbn&QWE");
}

TXniFile::TXniFile(const QString &FileName, const QString &AKey) : TXniFile(FileName, AKey, std::nullopt) {}

// NoLoad keeps the base class from loading the file itself, since FKey is not yet set then.
// ReadFile runs in the body instead, where virtual calls still reach this class's
// UnscrambleContent and not an override in a derived class.
TXniFile::TXniFile(const QString &FileName, const QString &AKey, std::optional<TTextEncoding> AEncoding)
    : TMemIniFile(FileName, AEncoding, NoLoad{}), FKey(AKey)
{
    if (!FileName.isEmpty() && QFileInfo::exists(FileName))
        ReadFile();
}

QString TXniFile::XniFileName() const
{
    return ChangeFileExt(FileName(), QStringLiteral(".xni"));
}

bool TXniFile::ReadFile()
{
    if (FileName().isEmpty()) {
        Clear();
        return false;
    }
    return ReadBytes(ReadFileBytes());
}

bool TXniFile::ReadBytes(const QByteArray &ABytes)
{
    const QString text = JoinTextLines(SplitTextLines(DecodeFileBytes(ABytes)));
    FCiphered = true;
    SetStrings(SplitTextLines(UnscrambleContent(text, FKey)));
    return true;
}

void TXniFile::UpdateFile()
{
    const QString text = JoinTextLines(GetStrings());
    FCiphered = true;
    const QString scrambled = ScrambleContent(text, FKey);
    const QString readBack = UnscrambleContent(scrambled, FKey);
    if (readBack != text) {
        const QStringList wanted = SplitTextLines(text);
        const QStringList got = SplitTextLines(readBack);
        qsizetype line = 0;
        while (line < wanted.size() && line < got.size() && wanted[line] == got[line])
            ++line;
        throw EIniFileException(
            QStringLiteral("Nie można zapisać pliku \"%1\": wiersz %2 nie odczytałby się z powrotem bez zmian")
                .arg(XniFileName())
                .arg(line + 1));
    }
    WriteFileBytes(XniFileName(), EncodeForFile(scrambled + QStringLiteral("\r\n")), OwnerOnlyPermissions);
}

QString TXniFile::ScrambleContent(const QString &AText, const QString &AKey) const
{
    return ScrambleText(AText, AKey);
}

QString TXniFile::UnscrambleContent(const QString &AText, const QString &AKey) const
{
    return UnscrambleText(AText, AKey);
}

void TXniFile::SetContent(const TStringList &AStrings)
{
    SetStrings(AStrings.ToQStringList());
}

void TXniFile::GetContent(TStringList &AStrings) const
{
    AStrings.Clear();
    AStrings.AddStrings(GetStrings());
}
