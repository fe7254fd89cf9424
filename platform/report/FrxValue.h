#pragma once

#include <QDateTime>
#include <QString>

class TClientDataSet;

// A value met while preparing: a data field, a variable, a page number or an aggregate.
struct TfrxValue
{
    enum class TKind
    {
        Null,
        Number,
        Text,
        DateTime,
        Boolean,
    };
    // How a date-time value is written: a date field's as its date, a date-time field's as its date
    // and time (midnight too, so that a column has one shape), a time field's as its time; a value
    // of an expression (today, now, date arithmetic) with its time when it has one.
    enum class TDateShape
    {
        Auto,
        Date,
        DateTime,
        Time,
    };
    TKind Kind = TKind::Null;
    double Number = 0;
    QString Text;
    QDateTime DateTime;
    TDateShape DateShape = TDateShape::Auto;
    bool Boolean = false;

    static TfrxValue FromNumber(double aValue);
    static TfrxValue FromText(const QString &aValue);
    QString ToString() const;
    bool operator==(const TfrxValue &aOther) const;
};

// The value of a field of the current record; null for a null field.
TfrxValue FieldValue(const TClientDataSet &aDataSet, const QString &aField);

// The date format (Qt's letters) the engine writes a date with where the layout gives none: a
// date's own text and DateToStr / DateTimeToStr in expressions, the time following as
// "HH:mm:ss". "dd.MM.yyyy" until the program sets its own. Process-wide, as the platform's
// format settings the layouts were written for; GUI thread only.
void SetFrxShortDateFormat(const QString &aQtFormat);
QString FrxShortDateFormat();

// The engine's own texts of a date (in FrxShortDateFormat) and of a date with its time.
QString FrxDateText(const QDateTime &aValue);
QString FrxDateTimeText(const QDateTime &aValue);
// A date value (null for an invalid date) written in aShape.
TfrxValue FrxDateValue(const QDateTime &aValue, TfrxValue::TDateShape aShape = TfrxValue::TDateShape::Auto);
TfrxValue FrxBoolValue(bool aValue);
// A number out of a value: numbers as they are, texts that read as one ("12,5" or "12.5"), booleans
// as 0/1, null as 0, a date as days since 30.12.1899; false for a text that reads as none.
bool FrxAsNumber(const TfrxValue &aValue, double *aNumber);
// A value taken as a condition: a boolean as it is, the text "true", a number other than 0.
bool FrxTruth(const TfrxValue &aValue);
// A date out of a text: one the engine wrote itself, or in the layouts' usual formats; invalid else.
QDateTime FrxParseDate(const QString &aText);
