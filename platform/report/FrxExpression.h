#pragma once

#include "platform/report/FrxValue.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringView>

#include <functional>

class TClientDataSet;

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
