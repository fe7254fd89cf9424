#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <QStringView>

// How the engine wrote its strings, by the engine's generation: the early 3.x engines wrote every
// string in the machine's ANSI code page, the 4.x engines memo texts in UTF-8 and the other strings
// in the code page, the later ones everything in UTF-8.
enum class TfrxStringEncoding
{
    Utf8,
    AnsiExceptText,
    Ansi,
};

// What a file keeps beside its elements, so that it is written back the way it came: the bytes
// before and after the root element, the line break and indentation between elements (none for
// prepared reports, which are one line), the decimal separator of its numbers and the code page of
// its 8-bit strings.
struct TfrxFileInfo
{
    QByteArray Prolog = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n");
    QByteArray Trailer;
    QByteArray LineBreak = QByteArrayLiteral("\r\n");
    int Indent = 2;
    QChar DecimalSeparator = QLatin1Char('.');
    // The code page of strings that are not UTF-8: the one the fonts' character sets name (the
    // machine that wrote the file wrote in it), else Polish, as the program's own machines are.
    QByteArray CodePage = QByteArrayLiteral("windows-1250");
    TfrxStringEncoding Strings = TfrxStringEncoding::Utf8;

    QString Decode(QStringView aAttribute, const QByteArray &aValue) const;
    QByteArray Encode(QStringView aAttribute, const QString &aText) const;
};

// Numbers as the engine writes them (15 significant digits, "E-5" exponents) with the separator given,
// and read with the separator of any machine: "." or any other single character between the digits
// ("30,99397", "30/5"), that character also given as its UTF-8 bytes taken one to one.
QString FormatFrxFloat(double aValue, QChar aDecimalSeparator);
bool ParseFrxFloat(QStringView aText, double *aValue);
// An attribute's number as ParseFrxFloat reads it; aDefault for an empty text.
double FrxFloatOr(QStringView aText, double aDefault);
// The separator of a number with a fraction written as the engine writes it; false for a whole
// number, a number in exponent form only ("1E5") or anything else. aText as ParseFrxFloat takes it.
bool FrxDecimalSeparatorOf(QStringView aText, QChar *aSeparator);
// Whether aBytes are all ASCII: such a string reads the same in UTF-8 and in every code page.
bool FrxIsAscii(QByteArrayView aBytes);
// Whether an attribute holds a memo's text ("Text", "Memo.Text", a prepared object's "u"): the 4.x
// engines wrote these in UTF-8 and every other string in the machine's code page.
bool FrxIsMemoTextAttribute(QStringView aAttribute);
bool FrxIsMemoTextAttribute(QByteArrayView aAttribute);
// The Windows code page of a font's character set ("Font.Charset"), empty for the sets that name
// none (the default, the symbol and OEM sets).
QByteArray FrxCharsetCodePage(int aCharset);
