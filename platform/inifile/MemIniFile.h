#pragma once

#include "platform/exceptions/Exceptions.h"
#include "platform/inifile/TextFileFormat.h"

#include <QFileDevice>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// A settings file that cannot be read or written, or a value that would break the file's lines.
class EIniFileException : public Exception
{
public:
    using Exception::Exception;
};

// The platform's in-memory INI file: the whole file is read at creation, sections and keys are
// found without regard to case, values are kept raw (no quotes removed, blanks around "=" and at
// both ends of a line trimmed on reading), and nothing reaches the disk until UpdateFile, which
// replaces the file whole in the encoding it was read in.
class TMemIniFile
{
public:
    // Reads the file when it exists; raises EIniFileException when it exists but cannot be read.
    explicit TMemIniFile(const QString &aFileName, std::optional<TTextEncoding> aEncoding = std::nullopt);
    virtual ~TMemIniFile() = default;
    TMemIniFile(const TMemIniFile &) = delete;
    TMemIniFile &operator=(const TMemIniFile &) = delete;

    const QString &FileName() const { return FFileName; }
    // The format UpdateFile writes in: the one the file was read in, else that of a new file.
    const TTextFileFormat &FileFormat() const { return FFormat; }

    QString ReadString(const QString &aSection, const QString &aIdent, const QString &aDefault) const;
    // Decimal, "$" or "0x" hexadecimal; aDefault when missing or not a number.
    int ReadInteger(const QString &aSection, const QString &aIdent, int aDefault) const;
    // An integer other than 0 is True.
    bool ReadBool(const QString &aSection, const QString &aIdent, bool aDefault) const;

    // Raise EIniFileException for a section, name or value holding a line break, or a name holding
    // "=": written out, they would turn into other lines or other keys when the file is read back.
    void WriteString(const QString &aSection, const QString &aIdent, const QString &aValue);
    void WriteInteger(const QString &aSection, const QString &aIdent, int aValue);
    void WriteBool(const QString &aSection, const QString &aIdent, bool aValue); // "1" / "0"

    // A section exists when it holds at least one line.
    bool SectionExists(const QString &aSection) const;
    bool ValueExists(const QString &aSection, const QString &aIdent) const;
    QStringList ReadSections() const;
    // The key names of a section, in file order.
    QStringList ReadSection(const QString &aSection) const;
    // The raw "name=value" lines of a section.
    QStringList ReadSectionValues(const QString &aSection) const;
    void EraseSection(const QString &aSection);
    void DeleteKey(const QString &aSection, const QString &aIdent);
    void Clear();

    // The INI text as lines: "[section]", its lines, an empty line after each section.
    QStringList GetStrings() const;
    // Replaces the content by parsed lines (comments, blank lines and lines before the first section
    // are dropped).
    void SetStrings(const QStringList &aLines);

    // Writes the content to FileName in FileFormat; raises EIniFileException when that fails.
    virtual void UpdateFile();

protected:
    struct NoLoad
    {
    };
    // Binds the name and encoding without reading anything (descendants read in their own way).
    TMemIniFile(const QString &aFileName, std::optional<TTextEncoding> aEncoding, NoLoad);

    // Reads the whole file; raises EIniFileException when it exists but cannot be read.
    QByteArray ReadFileBytes() const;
    // Decodes file bytes and remembers their format for writing.
    QString DecodeFileBytes(const QByteArray &aBytes);
    // aText in FileFormat, or in UTF-8 without a mark when that would not read back as aText
    // (characters Windows-1250 lacks, or Windows-1250 bytes that happen to form valid UTF-8).
    QByteArray EncodeForFile(const QString &aText) const;
    void WriteFileBytes(const QString &aFileName, const QByteArray &aBytes,
                        std::optional<QFileDevice::Permissions> aPermissions) const;

    std::optional<TTextEncoding> GivenEncoding() const { return FGivenEncoding; }

private:
    struct Section
    {
        QString Name;
        QStringList Lines;
    };
    const Section *FindSection(const QString &aSection) const;
    Section *FindSection(const QString &aSection);
    static qsizetype IndexOfName(const QStringList &aLines, const QString &aName);

    QString FFileName;
    std::optional<TTextEncoding> FGivenEncoding;
    TTextFileFormat FFormat;
    std::vector<Section> FSections;
};

// The platform's ChangeFileExt: replaces the extension of the file-name part (or appends one).
QString ChangeFileExt(const QString &aFileName, const QString &aExtension);
