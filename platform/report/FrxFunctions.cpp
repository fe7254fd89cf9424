/*
 * Matches an upper-case function name against a chain of comparisons and computes the result from
 * arguments that are already evaluated. Three small readers at the top fetch an argument by index
 * as text, number or date and absorb missing or unsuitable ones, which spares the branches that
 * use them a bounds check. A null value means the function is known but has no result, while an
 * empty optional means the name matched nothing.
 */
#include "platform/report/FrxFunctions.h"

#include "platform/report/FrxFormat.h"

#include <algorithm>
#include <cmath>

std::optional<TfrxValue> CallFrxFunction(const QString &aName, const std::vector<TfrxValue> &aArgs)
{
    // A missing argument reads as an empty text, so LENGTH without arguments gives 0.
    auto text = [&aArgs](size_t aIndex) { return aIndex < aArgs.size() ? aArgs[aIndex].ToString() : QString(); };
    // Null is turned away before the conversion; the output is used only after a true answer.
    auto number = [&aArgs](size_t aIndex, double *aValue) {
        return aIndex < aArgs.size() && aArgs[aIndex].Kind != TfrxValue::TKind::Null &&
               FrxAsNumber(aArgs[aIndex], aValue);
    };
    auto date = [&aArgs](size_t aIndex) {
        if (aIndex >= aArgs.size())
            return QDateTime();
        if (aArgs[aIndex].Kind == TfrxValue::TKind::DateTime)
            return aArgs[aIndex].DateTime;
        if (aArgs[aIndex].Kind == TfrxValue::TKind::Text)
            return FrxParseDate(aArgs[aIndex].Text);
        return QDateTime();
    };
    double a = 0;
    double b = 0;
    if (aName == u"UPPERCASE" || aName == u"ANSIUPPERCASE")
        return TfrxValue::FromText(text(0).toUpper());
    if (aName == u"LOWERCASE" || aName == u"ANSILOWERCASE")
        return TfrxValue::FromText(text(0).toLower());
    if (aName == u"TRIM")
        return TfrxValue::FromText(text(0).trimmed());
    if (aName == u"LENGTH")
        return TfrxValue::FromNumber(static_cast<double>(text(0).size()));
    // The sought text comes first. indexOf counts from 0 and gives -1 for no match, so adding 1
    // makes 'b' in 'abc' 2 and an absent text 0.
    if (aName == u"POS")
        return TfrxValue::FromNumber(static_cast<double>(text(1).indexOf(text(0)) + 1));
    if (aName == u"COPY") {
        if (!number(1, &a) || !number(2, &b))
            return TfrxValue();
        const QString s = text(0);
        // Positions count from 1: COPY('report', 3, 2) starts at index 2 and gives "po". A start
        // below 1 counts as 1.
        const qsizetype from = std::max<qsizetype>(0, static_cast<qsizetype>(a) - 1);
        if (from >= s.size() || b <= 0)
            return TfrxValue::FromText(QString());
        // The count is capped at the text's length before the cast, so a huge one cannot overflow
        // qsizetype.
        return TfrxValue::FromText(s.mid(from, static_cast<qsizetype>(std::min<double>(b, s.size()))));
    }
    if (aName == u"FORMATFLOAT") {
        if (!number(1, &a))
            return TfrxValue();
        return TfrxValue::FromText(FormatFrxNumber(a, text(0), QLatin1Char(',')));
    }
    if (aName == u"FORMATDATETIME") {
        const QDateTime when = date(1);
        return when.isValid() ? TfrxValue::FromText(FormatFrxDateTime(when, text(0))) : TfrxValue();
    }
    if (aName == u"DATETOSTR") {
        const QDateTime when = date(0);
        return when.isValid() ? TfrxValue::FromText(FrxDateText(when)) : TfrxValue();
    }
    if (aName == u"TIMETOSTR") {
        const QDateTime when = date(0);
        return when.isValid() ? TfrxValue::FromText(when.toString(QStringLiteral("HH:mm:ss"))) : TfrxValue();
    }
    if (aName == u"DATETIMETOSTR") {
        const QDateTime when = date(0);
        return when.isValid() ? TfrxValue::FromText(FrxDateTimeText(when)) : TfrxValue();
    }
    if (aName == u"STRTODATE") {
        const QDateTime when = FrxParseDate(text(0));
        return FrxDateValue(when);
    }
    if (aName == u"INTTOSTR") {
        // The bound lies just under the qint64 limit of about 9.22e18; larger values answer null
        // instead of overflowing the cast below.
        if (!number(0, &a) || std::fabs(a) > 9e18)
            return TfrxValue();
        return TfrxValue::FromText(QString::number(static_cast<qint64>(std::trunc(a))));
    }
    if (aName == u"FLOATTOSTR")
        return number(0, &a) ? TfrxValue::FromText(TfrxValue::FromNumber(a).ToString()) : TfrxValue();
    if (aName == u"STRTOINT") {
        bool ok = false;
        const qint64 value = text(0).trimmed().toLongLong(&ok);
        return ok ? TfrxValue::FromNumber(static_cast<double>(value)) : TfrxValue();
    }
    if (aName == u"STRTOFLOAT") {
        if (aArgs.empty() || aArgs[0].Kind == TfrxValue::TKind::Null || !FrxAsNumber(aArgs[0], &a))
            return TfrxValue();
        return TfrxValue::FromNumber(a);
    }
    // In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    if (aName == u"ROUND")
        return number(0, &a) ? TfrxValue::FromNumber(std::nearbyint(a)) : TfrxValue();
    if (aName == u"TRUNC" || aName == u"INT")
        return number(0, &a) ? TfrxValue::FromNumber(std::trunc(a)) : TfrxValue();
    // The sign stays: -2.75 gives -0.75.
    if (aName == u"FRAC")
        return number(0, &a) ? TfrxValue::FromNumber(a - std::trunc(a)) : TfrxValue();
    if (aName == u"ABS")
        return number(0, &a) ? TfrxValue::FromNumber(std::fabs(a)) : TfrxValue();
    return std::nullopt;
}
