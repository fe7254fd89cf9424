#pragma once

#include <QByteArray>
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
    // The code page of strings that are not UTF-8; the program's own machines are Polish.
    QByteArray CodePage = QByteArrayLiteral("windows-1250");
    TfrxStringEncoding Strings = TfrxStringEncoding::Utf8;

    QString Decode(QStringView aAttribute, const QByteArray &aValue) const;
    QByteArray Encode(QStringView aAttribute, const QString &aText) const;
};

// Numbers as the engine writes them (15 significant digits, "E-5" exponents) with the separator given,
// and read with either separator.
QString FormatFrxFloat(double aValue, QChar aDecimalSeparator);
bool ParseFrxFloat(QStringView aText, double *aValue);
