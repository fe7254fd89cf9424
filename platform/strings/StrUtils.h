#pragma once

#include <QString>

#include <cstdint>

// The platform's string routines where they differ from Qt's. Positions count from 1.

// Removes every leading and trailing character <= U+0020 (control characters included, unlike
// QString::trimmed(), which also removes U+00A0 and other Unicode spaces).
QString Trim(const QString &aText);
QString TrimLeft(const QString &aText);
QString TrimRight(const QString &aText);

// 1-based position of aSubText in aText, 0 when absent.
int Pos(const QString &aSubText, const QString &aText);
// aCount characters from 1-based aIndex; out-of-range parts are clipped as the platform does.
QString Copy(const QString &aText, int aIndex, int aCount);
// Deletes aCount characters from 1-based aIndex (clipped).
void Delete(QString &aText, int aIndex, int aCount);

// StrToInt: decimal or "$"/"0x" hexadecimal, surrounding blanks allowed;
// raises EConvertError "'TEXT' is not a valid integer value".
int StrToInt(const QString &aText);
qint64 StrToInt64(const QString &aText);
bool TryStrToInt(const QString &aText, int &aValue);
bool TryStrToInt64(const QString &aText, qint64 &aValue);
int StrToIntDef(const QString &aText, int aDefault);
qint64 StrToInt64Def(const QString &aText, qint64 aDefault);

// Case-insensitive comparison as the platform's SameText / CompareText.
bool SameText(const QString &a, const QString &b);
int CompareText(const QString &a, const QString &b);

// Quotes aText with aQuote, doubling aQuote inside (QuotedStr / AnsiQuotedStr).
QString QuotedStr(const QString &aText, QChar aQuote = QLatin1Char('\''));

// A log line with the value of every "@Password=" parameter shown as "***" (up to the end of the
// line or the next parameter), so that no log keeps a password or a PIN.
QString MaskLogPasswords(const QString &aLine);
