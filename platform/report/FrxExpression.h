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
    TKind Kind = TKind::Null;
    double Number = 0;
    QString Text;
    QDateTime DateTime;
    bool Boolean = false;

    static TfrxValue FromNumber(double aValue);
    static TfrxValue FromText(const QString &aValue);
    QString ToString() const;
    bool operator==(const TfrxValue &aOther) const;
};

// The value of a field of the current record; null for a null field.
TfrxValue FieldValue(const TClientDataSet &aDataSet, const QString &aField);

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

// A memo's text with every "[expr]" replaced by its value, formatted by the inline format
// ("[expr #n%2,2f]", "#d dd.mm.yyyy") or else by the memo's display format (kind and format
// string); null values print empty.
QString ExpandMemoText(const QString &aText, const TfrxEvalContext &aContext, const QString &aFormatKind,
                       const QString &aFormatStr, QChar aDecimalSeparator);

// Delphi-style formatting: "%2.2n", "%2.2f", "%2.2m", "%d", "%s" and FormatFloat patterns
// (",0.00##"); FormatDateTime patterns ("dd.mm.yyyy hh:nn:ss").
QString FormatFrxNumber(double aValue, const QString &aFormat, QChar aDecimalSeparator);
QString FormatFrxDateTime(const QDateTime &aValue, const QString &aFormat);

// The aggregate calls in a text ("SUM(<ds.\"F\">,MasterData1)"), each with its function, argument
// and band name.
struct TfrxAggregateCall
{
    QString Text;
    QString Function;
    QString Argument;
    QString BandName;
};
QList<TfrxAggregateCall> FindAggregateCalls(const QString &aText);
