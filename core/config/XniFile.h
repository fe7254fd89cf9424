#pragma once

#include "platform/inifile/MemIniFile.h"

#include <QString>

class TStringList;

// The key every ".xni" file of the system is written with.
QString XniFileKey();

// An INI file whose whole text is scrambled with a key (VQCipher) into one line: the ".xni" files,
// "params.xni" above all. Whatever the name it was opened with, it is written under the ".xni"
// extension, owner-only, through a temporary file. Its values are never logged.
class TXniFile : public TMemIniFile
{
public:
    // Reads the file at once when it exists (EIniFileException when it cannot be read).
    TXniFile(const QString &FileName, const QString &AKey);
    TXniFile(const QString &FileName, const QString &AKey, std::optional<TTextEncoding> AEncoding);

    bool Ciphered() const { return FCiphered; }
    const QString &Key() const { return FKey; }
    // The file UpdateFile writes: FileName with the extension ".xni".
    QString XniFileName() const;

    // Loads and unscrambles the file; False (content emptied) for an empty file name.
    bool ReadFile();
    // The same from the file's bytes (the parser proper, also used on outside input).
    bool ReadBytes(const QByteArray &ABytes);

    // Refuses (EIniFileException) a content whose scrambled text would not read back identically:
    // characters of U+2080-U+20FF at some key positions, or text that scrambles into the line-break
    // escapes. The file on disk is then left as it was.
    void UpdateFile() override;

    virtual QString ScrambleContent(const QString &AText, const QString &AKey) const;
    virtual QString UnscrambleContent(const QString &AText, const QString &AKey) const;
    virtual void SetContent(const TStringList &AStrings);
    virtual void GetContent(TStringList &AStrings) const;
    virtual QString AsString() const { return QString(); }

private:
    QString FKey;
    bool FCiphered = false;
};
