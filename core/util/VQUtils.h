#pragma once

#include "platform/datetime/DateTime.h"
#include "platform/variant/Variant.h" // VarEqualStrict

#include <QBuffer>
#include <QLatin1String>
#include <QString>
#include <QStringList>

#include <memory>

class TObject;

// General helpers, option strings and validators. The widget helpers of the same family
// (PositionForm, PositionFormFromParams, SetRoundRegion) are in core/widgets/VQFormUtils.h.

// General

// The items joined by ASeparator: texts in single quotes (inner quotes doubled), arrays as
// "[ARRAY(INDEX=<position>))]", anything else as its text. For logging method-call parameters.
QString VarArrayToStr(const TVariantArray &AValues, const QString &ASeparator);
// Position of ASubText at or after AOffset (positions from 1); 0 when absent or AOffset <= 0.
int PosFrom(const QString &ASubText, const QString &AText, int AOffset);
// The first IPv4 address of the host name in dotted form; empty when the name does not resolve.
QString GetLocalIPAddress();
int MaxOf(int A, int B);
// ALength characters drawn uniformly from letters, digits and "@#$%&" by the system's
// cryptographic generator; empty for a length of 0 or less.
QString RandomPassword(int ALength);
// The same draw from an alphabet without the characters read one for another (l, I, 1, O, 0):
// a password someone copies from the screen by hand.
QString ReadableRandomPassword(int ALength);
// The bytes of a hexadecimal text after its two-character prefix ("0x"), converted pair by pair up
// to the first pair that is not hexadecimal; the stream holds exactly the bytes converted and is
// positioned at its start.
std::unique_ptr<QBuffer> HexStrToStream(const QString &AText);
// Two upper-case hexadecimal digits for every byte of aBytes, appended to aOut in one growth.
void AppendHexDigits(QByteArray &aOut, QByteArrayView aBytes);
// The bytes of a whole dump, "0x" (either case) and at least one pair of hexadecimal digits
// (either case), written to aOut, which may be the dump's own buffer from its first character on
// (decoded in place); answers the count written, or -1 when the text is anything else (an odd
// digit, a character that is no digit): then aOut holds anything.
qsizetype DecodeHexDump(QByteArrayView aText, char *aOut);

// Option strings: "name=value" texts (or a bare "name") passed in open arrays. Only text items
// take part in a search; names compare ignoring case; the first match wins.

inline constexpr QLatin1String UndefinedParamValue("<undefined>");

QString StrToParam(const QString &AName, const QString &AValue);
QString BoolToParam(const QString &AName, bool AValue);
// The object travels as a handle issued for it (ParamAsObject resolves it while it lives); "nil"
// for none.
QString ObjectToParam(const QString &AName, TObject *AObject);

// True when AName is present; AValue is then the text after "name=" (may be empty or hold "="),
// or "<undefined>" for a bare name. Absent: false and "<undefined>".
bool FindParamValue(const QString &AName, const TVariantArray &AParams, QString &AValue);
bool FindParamValueInArray(const QString &AName, const QStringList &AParams, QString &AValue);
// The value found ("<undefined>" for a bare name), or an empty text when the name is absent.
void ParamAsString(const QString &AName, const TVariantArray &AParams, QString &AValue);
// True with AValue set when the value converts to an integer; otherwise false, AValue unchanged.
bool ParamAsInteger(const QString &AName, const TVariantArray &AParams, int &AValue);
// True only for the value "T" exactly.
bool ParamAsBool(const QString &AName, const TVariantArray &AParams);
// The live object whose handle the value holds; nullptr for "nil", an absent name, a text that is
// not a number, or a number that names no live object.
TObject *ParamAsObject(const QString &AName, const TVariantArray &AParams);

// Validators: never raise; every failure is false.

bool IsValidEmail(const QString &AText);
// The PESEL check digit (weights 1 3 7 9 1 3 7 9 1 3, ten's complement of the sum's last digit).
bool PESELChecksumOK(const QString &APESEL);
// The first six digits encode ABirthDate (yy, month plus the century's offset, dd).
bool PESELMatchesDate(const QString &APESEL, TDateTime ABirthDate);
// PESELChecksumOK and, when ABirthDate > 0, PESELMatchesDate.
bool IsValidPESEL(const QString &APESEL, TDateTime ABirthDate);
// The birth date a PESEL encodes; false for a bad check digit or an impossible date.
bool PESELToBirthDate(const QString &APESEL, TDateTime &ADate);
// 7, 9 or 14 digits (other characters ignored) with a valid REGON check digit.
bool IsValidREGON(const QString &AText);
// Always true when ACheck is false; otherwise 10 digits (other characters ignored) with a valid
// NIP check digit.
bool IsValidNIP(const QString &AText, bool ACheck);
// "00950" -> "00-950"; any other text unchanged.
QString FormatPostalCode(const QString &AText);
