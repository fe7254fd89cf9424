/*
 * Converts report values between their typed form and text, numbers, conditions and dates.
 * FieldValue takes a data set's current record into a TfrxValue, whose Kind tells which member
 * holds the data; ToString, FrxAsNumber and FrxTruth then branch on that Kind. One process-wide
 * date format is shared by the date writers and by FrxParseDate, so changing it alters both what
 * is printed and what is read back. Numbers are written with a decimal comma, and FrxAsNumber
 * accepts it again.
 */
#include "platform/report/FrxValue.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

#include <cmath>

namespace {

// A function-level static is built on first use, so the format is ready whatever the order of
// start-up. The reference is writable: SetFrxShortDateFormat assigns through it.
QString &ShortDateFormatInForce()
{
    static QString format = QStringLiteral("dd.MM.yyyy");
    return format;
}

} // namespace

QString FrxDateText(const QDateTime &aValue)
{
    return aValue.toString(ShortDateFormatInForce());
}

QString FrxDateTimeText(const QDateTime &aValue)
{
    // FrxParseDate appends the same time suffix to the format in force; change both together, or
    // texts written here may no longer read back.
    return aValue.toString(ShortDateFormatInForce() + QStringLiteral(" HH:mm:ss"));
}

void SetFrxShortDateFormat(const QString &aQtFormat)
{
    // An empty format restores the default, so the format in force is never empty.
    ShortDateFormatInForce() = aQtFormat.isEmpty() ? QStringLiteral("dd.MM.yyyy") : aQtFormat;
}

QString FrxShortDateFormat()
{
    return ShortDateFormatInForce();
}

TfrxValue TfrxValue::FromNumber(double aValue)
{
    TfrxValue value;
    value.Kind = TKind::Number;
    value.Number = aValue;
    return value;
}

TfrxValue TfrxValue::FromText(const QString &aValue)
{
    TfrxValue value;
    value.Kind = TKind::Text;
    value.Text = aValue;
    return value;
}

QString TfrxValue::ToString() const
{
    switch (Kind) {
    case TKind::Null:
        return {};
    case TKind::Number:
        // Whole numbers below 15 digits read the same with 15 significant digits: written as whole.
        if (std::trunc(Number) == Number && std::abs(Number) < 1e15)
            return QString::number(static_cast<qint64>(Number));
        // Fifteen digits hide binary rounding: 0.1 + 0.2 gives "0,3". Whole numbers from 1e15 up
        // also come here and take an exponent, as in "1e+15".
        return QString::number(Number, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
    case TKind::Text:
        return Text;
    case TKind::DateTime:
        switch (DateShape) {
        case TDateShape::Date:
            return FrxDateText(DateTime);
        case TDateShape::DateTime:
            return FrxDateTimeText(DateTime);
        case TDateShape::Time:
            return DateTime.time().toString(QStringLiteral("HH:mm:ss"));
        case TDateShape::Auto:
            break;
        }
        // Only the Auto shape gets here, since its break leaves just the inner switch. Midnight
        // counts as having no time and is written as the date alone.
        return DateTime.time() == QTime(0, 0) ? FrxDateText(DateTime) : FrxDateTimeText(DateTime);
    case TKind::Boolean:
        return Boolean ? QStringLiteral("True") : QStringLiteral("False");
    }
    return {};
}

bool TfrxValue::operator==(const TfrxValue &aOther) const
{
    // Members the Kind does not use are compared too, so they must keep their defaults for equal
    // values to match. DateShape is left out: the same moment in two shapes is equal though its
    // texts differ.
    return Kind == aOther.Kind && Number == aOther.Number && Text == aOther.Text && DateTime == aOther.DateTime &&
           Boolean == aOther.Boolean;
}

TfrxValue FieldValue(const TClientDataSet &aDataSet, const QString &aField)
{
    const TField *field = aDataSet.Active() ? aDataSet.FindField(aField) : nullptr;
    // Eof and Bof together mean there are no records; Eof alone, after the last record, still lets
    // the field be read.
    if (!field || field->IsNull() || (aDataSet.Eof() && aDataSet.Bof()))
        return {};
    TfrxValue value;
    switch (field->DataType()) {
    case TFieldType::ftInteger:
    case TFieldType::ftLargeint:
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
    case TFieldType::ftFMTBcd:
        return TfrxValue::FromNumber(field->AsFloat());
    case TFieldType::ftDate:
    case TFieldType::ftTime:
    case TFieldType::ftDateTime:
        value.Kind = TfrxValue::TKind::DateTime;
        value.DateTime = field->AsDateTime().ToQDateTime();
        value.DateShape = field->DataType() == TFieldType::ftDate   ? TfrxValue::TDateShape::Date
                          : field->DataType() == TFieldType::ftTime ? TfrxValue::TDateShape::Time
                                                                    : TfrxValue::TDateShape::DateTime;
        return value;
    case TFieldType::ftBoolean:
        value.Kind = TfrxValue::TKind::Boolean;
        value.Boolean = field->AsBoolean();
        return value;
    default:
        return TfrxValue::FromText(field->AsString());
    }
}

TfrxValue FrxDateValue(const QDateTime &aValue, TfrxValue::TDateShape aShape)
{
    TfrxValue value;
    // The value returned here has Kind Null, so it prints as empty text and counts as 0.
    if (!aValue.isValid())
        return value;
    value.Kind = TfrxValue::TKind::DateTime;
    value.DateTime = aValue;
    value.DateShape = aShape;
    return value;
}

TfrxValue FrxBoolValue(bool aValue)
{
    TfrxValue value;
    value.Kind = TfrxValue::TKind::Boolean;
    value.Boolean = aValue;
    return value;
}

bool FrxAsNumber(const TfrxValue &aValue, double *aNumber)
{
    switch (aValue.Kind) {
    case TfrxValue::TKind::Number:
        *aNumber = aValue.Number;
        return true;
    case TfrxValue::TKind::Null:
        *aNumber = 0;
        return true;
    case TfrxValue::TKind::Boolean:
        *aNumber = aValue.Boolean ? 1 : 0;
        return true;
    case TfrxValue::TKind::Text: {
        bool ok = false;
        *aNumber = QString(aValue.Text).trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        return ok && std::isfinite(*aNumber);
    }
    case TfrxValue::TKind::DateTime:
        // Days since 30.12.1899 with the time as the fraction, as the layouts' scripts count them.
        *aNumber = QDateTime(QDate(1899, 12, 30), QTime(0, 0)).msecsTo(aValue.DateTime) / 86400000.0;
        return true;
    }
    return false;
}

bool FrxTruth(const TfrxValue &aValue)
{
    double number = 0;
    if (aValue.Kind == TfrxValue::TKind::Boolean)
        return aValue.Boolean;
    // Texts never reach the numeric test below: "1" is false, and so is " true" with its space.
    // Null reaches it as 0 and is false.
    if (aValue.Kind == TfrxValue::TKind::Text)
        return aValue.Text.compare(u"true", Qt::CaseInsensitive) == 0;
    return FrxAsNumber(aValue, &number) && number != 0;
}

QDateTime FrxParseDate(const QString &aText)
{
    // The format in force goes first because it settles ambiguous texts: under "MM.dd.yyyy",
    // "03.04.2024" is 4 March, while the fixed list would make it 3 April. A format must match the
    // whole text, so a date without a time falls through to a shorter one and gets midnight.
    const QString text = aText.trimmed();
    // A date the engine wrote itself reads back.
    for (const QString &format : {ShortDateFormatInForce() + QStringLiteral(" HH:mm:ss"), ShortDateFormatInForce()}) {
        const QDateTime value = QDateTime::fromString(text, format);
        if (value.isValid())
            return value;
    }
    for (const char *format : {"dd.MM.yyyy HH:mm:ss", "dd.MM.yyyy HH:mm", "dd.MM.yyyy", "yyyy-MM-ddTHH:mm:ss",
                               "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd"}) {
        const QDateTime value = QDateTime::fromString(text, QLatin1String(format));
        if (value.isValid())
            return value;
    }
    return {};
}
