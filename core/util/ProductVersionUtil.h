#pragma once

#include <QString>

// The version block of a program file.
struct TEXEVersionData
{
    QString CompanyName;
    QString FileDescription;
    QString FileVersion;
    QString InternalName;
    QString LegalCopyright;
    QString LegalTrademarks;
    QString OriginalFileName;
    QString ProductName;
    QString ProductVersion;
    QString Comments;
    QString PrivateBuild;
    QString SpecialBuild;
};

// Reads the version record of one of our program files. Raises EOSError when the file cannot be
// read or holds no record.
TEXEVersionData ReadEXEVersionData(const QString &AFileName);

// Parses a record text (the part after the marker); fields it lacks stay empty.
TEXEVersionData ParseVersionRecord(const QByteArray &ARecord);

// The running program's own record, compiled in: reading it can never fail.
const TEXEVersionData &ProgramVersionData();
QString GetProductName();
QString GetProductVersion();
