#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringView>

#include <functional>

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

// What a bracket expression may name, given by the preparer.
struct TfrxEvalContext
{
    // Data sets by the alias the expressions use (case ignored).
    QHash<QString, TClientDataSet *> DataSets;
    // Report variables (their stored expressions) by name, lower case.
    QHash<QString, QString> Variables;
    int Page = 1;
    int Line = 1;
    QDateTime Now;
    // "[TotalPages#]" before the pages are counted: a marker replaced at the end.
    QString TotalPagesText;
    // Aggregates (SUM(...), COUNT(...)) by their text, answered by the preparer.
    std::function<TfrxValue(const QString &aCall)> Aggregate;
    // "Value" in a highlight's condition: the value of the memo being printed.
    TfrxValue Value;
    // What an expression could not do (an unknown function), for the preparer's log.
    std::function<void(const QString &aMessage)> Warn;
};

// One expression of the engine's language without its script: fields ("ds.\"F\"", "<ds.\"F\">",
// "ds.F"), system and report variables, texts, numbers, arithmetic (+ - * / div mod), comparison,
// concatenation, and/or/xor/not, parentheses, IIF and the common functions (UpperCase, Copy,
// FormatFloat, DateToStr, Round ...), aggregate calls. What is not understood, a division by zero,
// a bad date or a type mismatch is null; nothing raises.
TfrxValue EvaluateExpression(QStringView aExpression, const TfrxEvalContext &aContext, int aDepth = 0);
