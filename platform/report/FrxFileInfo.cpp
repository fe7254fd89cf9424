#include "platform/report/FrxFileInfo.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <cmath>

namespace {

bool IsMemoText(QStringView aAttribute)
{
    return aAttribute == u"Text" || aAttribute == u"Memo.Text" || aAttribute == u"u";
}

bool IsAscii(QByteArrayView aBytes)
{
    for (char c : aBytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

QString DecodeCodePage(const QByteArray &aCodePage, const QByteArray &aValue)
{
    QStringDecoder decoder(aCodePage.constData());
    if (!decoder.isValid())
        return QString::fromLatin1(aValue);
    return decoder.decode(aValue);
}

} // namespace

QString TfrxFileInfo::Decode(QStringView aAttribute, const QByteArray &aValue) const
{
    if (IsAscii(aValue))
        return QString::fromLatin1(aValue);
    if (Strings == TfrxStringEncoding::Ansi)
        return DecodeCodePage(CodePage, aValue);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(aValue);
    if (!utf8.hasError())
        return text;
    Q_UNUSED(aAttribute);
    return DecodeCodePage(CodePage, aValue);
}

QByteArray TfrxFileInfo::Encode(QStringView aAttribute, const QString &aText) const
{
    const bool ansi = Strings == TfrxStringEncoding::Ansi ||
                      (Strings == TfrxStringEncoding::AnsiExceptText && !IsMemoText(aAttribute));
    if (ansi) {
        QStringEncoder encoder(CodePage.constData());
        if (encoder.isValid()) {
            const QByteArray bytes = encoder.encode(aText);
            if (!encoder.hasError() && DecodeCodePage(CodePage, bytes) == aText)
                return bytes;
        }
    }
    return aText.toUtf8();
}

QString FormatFrxFloat(double aValue, QChar aDecimalSeparator)
{
    if (!std::isfinite(aValue))
        aValue = 0;
    QString text = QString::number(aValue, 'g', 15);
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    if (e >= 0) {
        // "2.685e-05" -> "2.685E-5"
        QString mantissa = text.left(e);
        QString exponent = text.mid(e + 1);
        QString sign;
        if (exponent.startsWith(QLatin1Char('-')) || exponent.startsWith(QLatin1Char('+'))) {
            if (exponent[0] == QLatin1Char('-'))
                sign = QStringLiteral("-");
            exponent.remove(0, 1);
        }
        while (exponent.size() > 1 && exponent.startsWith(QLatin1Char('0')))
            exponent.remove(0, 1);
        text = mantissa + QLatin1Char('E') + sign + exponent;
    }
    text.replace(QLatin1Char('.'), aDecimalSeparator);
    return text;
}

bool ParseFrxFloat(QStringView aText, double *aValue)
{
    QString text = aText.trimmed().toString();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (ok && aValue)
        *aValue = value;
    return ok;
}
