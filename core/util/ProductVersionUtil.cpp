/*
 * Finds and decodes a version record: a marker, then "name=value" fields separated by 0x1F, closed
 * by 0x03. ReadEXEVersionData looks for the record in the bytes of a file, while
 * ProgramVersionData takes the compiled-in text and parses it once. Both pass the part after the
 * marker to ParseVersionRecord, which stores the fields through SetField.
 */
#include "core/util/ProductVersionUtil.h"

#include "core/util/VersionRecord.h"
#include "platform/exceptions/Exceptions.h"

#include <QFile>

#include <cerrno>

namespace {

// The marker is assembled at run time so that the search text itself never appears in the
// binary as one piece; only the compiled-in record carries it.
QByteArray Marker()
{
    return QByteArray("\x01TESSARIA-VERSION") + QByteArray("-RECORD\x02");
}

void SetField(TEXEVersionData &aData, const QByteArray &aName, const QString &aValue)
{
    struct Entry
    {
        const char *Name;
        QString TEXEVersionData::*Field;
    };
    // Maps a field name to the member it fills. Names must match exactly, case included, and an
    // unknown name is ignored, so a new member needs an entry here to be read.
    static const Entry entries[] = {
        {"CompanyName", &TEXEVersionData::CompanyName},
        {"FileDescription", &TEXEVersionData::FileDescription},
        {"FileVersion", &TEXEVersionData::FileVersion},
        {"InternalName", &TEXEVersionData::InternalName},
        {"LegalCopyright", &TEXEVersionData::LegalCopyright},
        {"LegalTrademarks", &TEXEVersionData::LegalTrademarks},
        {"OriginalFileName", &TEXEVersionData::OriginalFileName},
        {"ProductName", &TEXEVersionData::ProductName},
        {"ProductVersion", &TEXEVersionData::ProductVersion},
        {"Comments", &TEXEVersionData::Comments},
        {"PrivateBuild", &TEXEVersionData::PrivateBuild},
        {"SpecialBuild", &TEXEVersionData::SpecialBuild},
    };
    for (const Entry &e : entries)
        if (aName == e.Name)
            aData.*(e.Field) = aValue;
}

} // namespace

TEXEVersionData ParseVersionRecord(const QByteArray &ARecord)
{
    TEXEVersionData data;
    QByteArray record = ARecord;
    // Text from a file arrives already cut at 0x03; a text without it is parsed to its end.
    const qsizetype end = record.indexOf('\x03');
    if (end >= 0)
        record.truncate(end);
    for (const QByteArray &field : record.split('\x1f')) {
        // Only the first "=" splits, so "Comments=a=b" gives "a=b". A field with no "=" or with
        // nothing before it is skipped, and of a repeated name the last value stays.
        const qsizetype eq = field.indexOf('=');
        if (eq > 0)
            SetField(data, field.left(eq), QString::fromUtf8(field.mid(eq + 1)));
    }
    return data;
}

TEXEVersionData ReadEXEVersionData(const QString &AFileName)
{
    QFile file(AFileName);
    // The code is ENOENT whatever the cause of the failure; the real reason is in the message
    // text.
    if (!file.open(QIODevice::ReadOnly))
        throw EOSError(QStringLiteral("Nie można odczytać pliku %1: %2").arg(AFileName, file.errorString()), ENOENT);
    const QByteArray content = file.readAll();
    const QByteArray marker = Marker();
    // The whole file is in memory by now, and the first marker found decides which record is read.
    const qsizetype at = content.indexOf(marker);
    if (at < 0)
        throw EOSError(QStringLiteral("Plik %1 nie zawiera informacji o wersji").arg(AFileName), ENODATA);
    const qsizetype start = at + marker.size();
    // Searched from the end of the marker, since a program file may hold 0x03 bytes well before
    // the record.
    const qsizetype end = content.indexOf('\x03', start);
    if (end < 0)
        throw EOSError(QStringLiteral("Plik %1 nie zawiera informacji o wersji").arg(AFileName), ENODATA);
    return ParseVersionRecord(content.mid(start, end - start));
}

const TEXEVersionData &ProgramVersionData()
{
    // Parsed on the first call, and the reference returned stays valid until the program ends. The
    // marker is dropped by its length alone, so the compiled-in text has to begin with it.
    static const TEXEVersionData data = ParseVersionRecord(QByteArray(VersionRecordText()).mid(Marker().size()));
    return data;
}

QString GetProductName()
{
    return ProgramVersionData().ProductName;
}

QString GetProductVersion()
{
    return ProgramVersionData().ProductVersion;
}
