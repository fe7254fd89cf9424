#pragma once

#include "platform/report/FrxExpression.h"

#include <QList>
#include <QString>

// A memo's text with every "[expr]" replaced by its value, formatted by the inline format
// ("[expr #n%2,2f]", "#d dd.mm.yyyy") or else by the memo's display format (kind and format
// string); null values print empty.
QString ExpandMemoText(const QString &aText, const TfrxEvalContext &aContext, const QString &aFormatKind,
                       const QString &aFormatStr, QChar aDecimalSeparator);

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
