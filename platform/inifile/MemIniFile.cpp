/*
 * Holds an INI file in memory as an ordered list of sections, each with its lines as plain text,
 * and answers and changes keys by searching that text. Loading goes from the file's bytes through
 * DecodeFileBytes, which also sets the format a later save uses, to SetStrings. Saving runs the
 * other way, from GetStrings through EncodeForFile to an atomic write. Changes stay in memory
 * until UpdateFile is called. Comments and blank lines are dropped while loading, so a saved file
 * no longer has them.
 */
#include "platform/inifile/MemIniFile.h"

#include "platform/inifile/AtomicFile.h"
#include "platform/strings/StrUtils.h"

#include <QFile>
#include <QFileInfo>

namespace {

bool HasLineBreak(const QString &aText)
{
    return aText.contains(QLatin1Char('\r')) || aText.contains(QLatin1Char('\n'));
}

// The platform's Names[]: the text before the first "=", empty when there is none.
QString NameOf(const QString &aLine)
{
    const qsizetype p = aLine.indexOf(QLatin1Char('='));
    return p < 0 ? QString() : aLine.left(p);
}

} // namespace

// The delegated constructor sets the format for a new file first, and loading replaces it. An
// empty name or a missing file gives an object without sections and no error; a file that exists
// but can't be read throws.
TMemIniFile::TMemIniFile(const QString &aFileName, std::optional<TTextEncoding> aEncoding)
    : TMemIniFile(aFileName, aEncoding, NoLoad{})
{
    if (!FFileName.isEmpty() && QFileInfo::exists(FFileName))
        SetStrings(SplitTextLines(DecodeFileBytes(ReadFileBytes())));
}

TMemIniFile::TMemIniFile(const QString &aFileName, std::optional<TTextEncoding> aEncoding, NoLoad)
    : FFileName(aFileName), FGivenEncoding(aEncoding), FFormat(NewFileFormat(aEncoding))
{
}

QByteArray TMemIniFile::ReadFileBytes() const
{
    QFile file(FFileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EIniFileException(QStringLiteral("Cannot open file \"%1\". %2").arg(FFileName, file.errorString()));
    QByteArray bytes = file.readAll();
    // readAll hands back what it got even when reading broke off, so only the error state reveals
    // a partial read. Accepting one would let the next UpdateFile cut the file short.
    if (file.error() != QFileDevice::NoError)
        throw EIniFileException(QStringLiteral("Cannot open file \"%1\". %2").arg(FFileName, file.errorString()));
    return bytes;
}

QString TMemIniFile::DecodeFileBytes(const QByteArray &aBytes)
{
    TDecodedText decoded = DecodeTextFile(aBytes, FGivenEncoding);
    FFormat = decoded.Format;
    return std::move(decoded.Text);
}

// Decodes its own result the way the next load will and accepts it only when the same text comes
// back. When the file's format can't hold a character, UTF-8 is tried under the same test, so a
// given encoding that would misread those bytes ends in the exception and not in damaged text.
QByteArray TMemIniFile::EncodeForFile(const QString &aText) const
{
    QByteArray bytes = EncodeTextFile(aText, FFormat);
    if (DecodeTextFile(bytes, FGivenEncoding).Text == aText)
        return bytes;
    bytes = EncodeTextFile(aText, TTextFileFormat{TTextEncoding::UTF8, false});
    if (DecodeTextFile(bytes, FGivenEncoding).Text == aText)
        return bytes;
    throw EIniFileException(QStringLiteral("Nie można zapisać pliku \"%1\" bez utraty znaków").arg(FFileName));
}

void TMemIniFile::WriteFileBytes(const QString &aFileName, const QByteArray &aBytes,
                                 std::optional<QFileDevice::Permissions> aPermissions) const
{
    QString error;
    if (!WriteFileAtomically(aFileName, aBytes, aPermissions, &error))
        throw EIniFileException(QStringLiteral("Cannot create file \"%1\". %2").arg(aFileName, error));
}

const TMemIniFile::Section *TMemIniFile::FindSection(const QString &aSection) const
{
    for (const Section &section : FSections) {
        if (SameText(section.Name, aSection))
            return &section;
    }
    return nullptr;
}

TMemIniFile::Section *TMemIniFile::FindSection(const QString &aSection)
{
    // as_const picks the const overload; without it this function would call itself forever.
    // Casting const away is allowed because the object itself is not const here.
    return const_cast<Section *>(std::as_const(*this).FindSection(aSection));
}

// Compares the whole text before the first "=", ignoring case. Lines without "=" never match, and
// of several lines with one name the first counts.
qsizetype TMemIniFile::IndexOfName(const QStringList &aLines, const QString &aName)
{
    for (qsizetype i = 0; i < aLines.size(); ++i) {
        const qsizetype p = aLines[i].indexOf(QLatin1Char('='));
        if (p >= 0 && QStringView(aLines[i]).left(p).compare(aName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString TMemIniFile::ReadString(const QString &aSection, const QString &aIdent, const QString &aDefault) const
{
    const Section *section = FindSection(aSection);
    if (!section)
        return aDefault;
    const qsizetype i = IndexOfName(section->Lines, aIdent);
    if (i < 0)
        return aDefault;
    const QString &line = section->Lines[i];
    // Only the first "=" separates, so "Url=a=b" gives "a=b". A line "Key=" gives an empty string,
    // not aDefault.
    return line.mid(line.indexOf(QLatin1Char('=')) + 1);
}

int TMemIniFile::ReadInteger(const QString &aSection, const QString &aIdent, int aDefault) const
{
    QString text = ReadString(aSection, aIdent, QString());
    // Rewrites the C form of a hexadecimal number with the "$" prefix before conversion: "0x1F"
    // becomes "$1F". A bare "0x" is passed on unchanged.
    if (text.size() > 2 && text[0] == QLatin1Char('0') && (text[1] == QLatin1Char('x') || text[1] == QLatin1Char('X')))
        text = QLatin1Char('$') + text.mid(2);
    return StrToIntDef(text, aDefault);
}

bool TMemIniFile::ReadBool(const QString &aSection, const QString &aIdent, bool aDefault) const
{
    return ReadInteger(aSection, aIdent, aDefault ? 1 : 0) != 0;
}

void TMemIniFile::WriteString(const QString &aSection, const QString &aIdent, const QString &aValue)
{
    // Both checks come before any change, so a throw leaves the sections as they were. A name
    // "a=b" with value 1 would be stored as "a=b=1" and read back as key "a"; a line break would
    // split the entry in two at the next load.
    if (HasLineBreak(aSection) || HasLineBreak(aIdent) || aIdent.contains(QLatin1Char('=')))
        throw EIniFileException(QStringLiteral("Niedozwolona nazwa klucza \"%1\" w sekcji \"%2\" pliku \"%3\"")
                                    .arg(aIdent.simplified(), aSection.simplified(), FFileName));
    if (HasLineBreak(aValue))
        throw EIniFileException(
            QStringLiteral("Wartość klucza \"%1\" w sekcji \"%2\" pliku \"%3\" zawiera znak końca wiersza")
                .arg(aIdent, aSection, FFileName));
    Section *section = FindSection(aSection);
    if (!section) {
        FSections.push_back(Section{aSection, {}});
        section = &FSections.back();
    }
    const QString line = aIdent + QLatin1Char('=') + aValue;
    const qsizetype i = IndexOfName(section->Lines, aIdent);
    // Replacing in place keeps the key's position; the line takes over the spelling of aIdent.
    if (i >= 0)
        section->Lines[i] = line;
    else
        section->Lines.append(line);
}

void TMemIniFile::WriteInteger(const QString &aSection, const QString &aIdent, int aValue)
{
    WriteString(aSection, aIdent, QString::number(aValue));
}

void TMemIniFile::WriteBool(const QString &aSection, const QString &aIdent, bool aValue)
{
    WriteString(aSection, aIdent, aValue ? QStringLiteral("1") : QStringLiteral("0"));
}

// A section with a header but no lines counts as absent here, although ReadSections lists it.
bool TMemIniFile::SectionExists(const QString &aSection) const
{
    const Section *section = FindSection(aSection);
    return section && !section->Lines.isEmpty();
}

bool TMemIniFile::ValueExists(const QString &aSection, const QString &aIdent) const
{
    const Section *section = FindSection(aSection);
    return section && IndexOfName(section->Lines, aIdent) >= 0;
}

QStringList TMemIniFile::ReadSections() const
{
    QStringList names;
    for (const Section &section : FSections)
        names.append(section.Name);
    return names;
}

// Names come in line order, repeated ones included; lines with no "=" or nothing before it are
// left out. ReadSectionValues returns those lines too.
QStringList TMemIniFile::ReadSection(const QString &aSection) const
{
    QStringList names;
    if (const Section *section = FindSection(aSection)) {
        for (const QString &line : section->Lines) {
            const QString name = NameOf(line);
            if (!name.isEmpty())
                names.append(name);
        }
    }
    return names;
}

QStringList TMemIniFile::ReadSectionValues(const QString &aSection) const
{
    const Section *section = FindSection(aSection);
    return section ? section->Lines : QStringList();
}

void TMemIniFile::EraseSection(const QString &aSection)
{
    for (auto it = FSections.begin(); it != FSections.end(); ++it) {
        if (SameText(it->Name, aSection)) {
            // Erasing may invalidate the iterator, so the loop must end here.
            FSections.erase(it);
            return;
        }
    }
}

// Does nothing when the section or key is missing. The section stays even when its last line goes.
void TMemIniFile::DeleteKey(const QString &aSection, const QString &aIdent)
{
    if (Section *section = FindSection(aSection)) {
        const qsizetype i = IndexOfName(section->Lines, aIdent);
        if (i >= 0)
            section->Lines.removeAt(i);
    }
}

void TMemIniFile::Clear()
{
    FSections.clear();
}

// Each section ends with an empty line, for example "[A]", "x=1", "". SetStrings skips such lines,
// so they don't pile up over repeated loads and saves.
QStringList TMemIniFile::GetStrings() const
{
    QStringList lines;
    for (const Section &section : FSections) {
        lines.append(QLatin1Char('[') + section.Name + QLatin1Char(']'));
        lines.append(section.Lines);
        lines.append(QString());
    }
    return lines;
}

// Replaces all the content. Lines ahead of the first header belong to no section and are ignored.
void TMemIniFile::SetStrings(const QStringList &aLines)
{
    Clear();
    Section *current = nullptr;
    for (const QString &rawLine : aLines) {
        const QString line = Trim(rawLine);
        if (line.isEmpty() || line[0] == QLatin1Char(';'))
            continue;
        if (line[0] == QLatin1Char('[') && line.back() == QLatin1Char(']')) {
            FSections.push_back(Section{Trim(line.mid(1, line.size() - 2)), {}});
            // Taken anew after every push_back, since growing the list may move the sections.
            current = &FSections.back();
            continue;
        }
        if (!current)
            continue;
        const qsizetype p = line.indexOf(QLatin1Char('='));
        // " Host = a=b " is stored as "Host=a=b". IndexOfName doesn't trim, so a space left before
        // the "=" would hide the key from it.
        if (p >= 0)
            current->Lines.append(Trim(line.left(p)) + QLatin1Char('=') + Trim(line.mid(p + 1)));
        else
            current->Lines.append(line);
    }
}

// The text is fully encoded before the file is touched, so an encoding failure leaves the old file
// alone.
void TMemIniFile::UpdateFile()
{
    WriteFileBytes(FFileName, EncodeForFile(JoinTextLines(GetStrings())), std::nullopt);
}

QString ChangeFileExt(const QString &aFileName, const QString &aExtension)
{
    const qsizetype slash = std::max(aFileName.lastIndexOf(QLatin1Char('/')), aFileName.lastIndexOf(QLatin1Char('\\')));
    const qsizetype dot = aFileName.lastIndexOf(QLatin1Char('.'));
    // A dot counts only after the last separator. In "/a.b/c" the dot is at 2 and the slash at 4,
    // so ".ini" is appended: "/a.b/c.ini". In "c.txt" the slash is -1 and the dot 1, which gives
    // "c.ini".
    if (dot > slash)
        return aFileName.left(dot) + aExtension;
    return aFileName + aExtension;
}
