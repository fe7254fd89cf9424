/*
 * Keeps running totals for the aggregate calls written in memos. A page's memos are scanned once
 * for calls, rows are then added to the totals whose band matches, and a total is read while its
 * memo's text is expanded. All of it shares FAccumulators, keyed by memo; reading also needs
 * FCurrentMemo, which MemoText sets around the expansion.
 */
#include "platform/report/FrxPreparerRun.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/report/FrxMemoText.h"

#include <QRegularExpression>

#include <algorithm>

// Aggregates: every SUM/COUNT/... of a memo collects the rows of its band (any data band when
// none is named) until the memo's band prints.
void TfrxPreparer::TRun::RegisterAggregates(TfrxReportPage &aPage, bool aClear)
{
    if (aClear)
        FAccumulators.clear();
    // A memo already registered is left alone, so a subreport page printed again neither doubles
    // its totals nor loses them.
    aPage.ForEach([this](TfrxComponent &c) {
        if (auto *memo = dynamic_cast<TfrxMemoView *>(&c); memo && !FAccumulators.contains(memo))
            for (const TfrxAggregateCall &call : FindAggregateCalls(memo->Text()))
                FAccumulators[memo].push_back({call.Function, call.Argument, call.BandName});
        return true;
    });
}

void TfrxPreparer::TRun::Accumulate(const TfrxBand &aBand)
{
    for (auto it = FAccumulators.begin(); it != FAccumulators.end(); ++it)
        for (TAccumulator &a : it.value()) {
            if (!a.BandName.isEmpty() && a.BandName.compare(aBand.Name(), Qt::CaseInsensitive) != 0)
                continue;
            double value = 0;
            if (!a.Argument.isEmpty()) {
                const TfrxValue v = EvaluateExpression(a.Argument, FContext);
                // A null is left out of the count too: 10, null and 20 give an AVG of 15.
                if (v.Kind == TfrxValue::TKind::Null)
                    continue;
                // Text may carry a decimal comma: "1,5" adds 1.5.
                value = v.Kind == TfrxValue::TKind::Number
                            ? v.Number
                            : QString(v.ToString()).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
            }
            a.Sum += value;
            a.Min = a.Count == 0 ? value : std::min(a.Min, value);
            a.Max = a.Count == 0 ? value : std::max(a.Max, value);
            ++a.Count;
        }
}

void TfrxPreparer::TRun::ResetAggregates(const TfrxBand &aBand)
{
    // Only memos standing on this very band start over, and a page footer's run on; function,
    // argument and band name survive.
    for (auto it = FAccumulators.begin(); it != FAccumulators.end(); ++it)
        if (it.key()->Band() == &aBand && aBand.BandType() != TfrxBandType::PageFooter)
            for (TAccumulator &a : it.value())
                a = TAccumulator{a.Function, a.Argument, a.BandName};
}

TfrxValue TfrxPreparer::TRun::AggregateValue(const QString &aCall) const
{
    const auto it = FAccumulators.constFind(FCurrentMemo);
    if (it == FAccumulators.constEnd())
        return {};
    const QList<TfrxAggregateCall> calls = FindAggregateCalls(aCall);
    if (calls.isEmpty())
        return {};
    for (const TAccumulator &a : *it) {
        if (a.Function != calls[0].Function || a.Argument != calls[0].Argument)
            continue;
        if (a.Function == u"COUNT")
            return TfrxValue::FromNumber(a.Count);
        // Without rows the average is 0 rather than a division by zero.
        if (a.Function == u"AVG")
            return a.Count ? TfrxValue::FromNumber(a.Sum / a.Count) : TfrxValue::FromNumber(0);
        if (a.Function == u"MIN")
            return TfrxValue::FromNumber(a.Min);
        if (a.Function == u"MAX")
            return TfrxValue::FromNumber(a.Max);
        return TfrxValue::FromNumber(a.Sum);
    }
    return {};
}
