/*
 * Compares and closes version periods in whole days, with a zero end date standing for an open
 * period, and reads typed amounts into grosze with integer arithmetic only.
 */
#include "cards/model/FarePriceReductionPeriods.h"

#include "cards/model/FarePriceReduction.h"

namespace {

TDateTime WholeDay(TDateTime aValue)
{
    return TDateTime(aValue.DatePart());
}

} // namespace

bool PeriodDisjointFromVersion(TDateTime aFrom, TDateTime aTo, const TCustomFarePriceReductionHistory &aVersion)
{
    const TDateTime from = WholeDay(aFrom);
    const TDateTime to = WholeDay(aTo);
    const TDateTime versionFrom = WholeDay(aVersion.ValidFrom());
    const TDateTime versionTo = WholeDay(aVersion.ValidTo());
    // Periods meeting on one day are not disjoint: an end of 10 May against a version starting 10
    // May fails the strict comparison. A zero end is tested first, since as a plain number it
    // would lie before nearly every start.
    return (!to.IsZero() && to < versionFrom) || (!versionTo.IsZero() && from > versionTo);
}

// One pass in list order, where each version is measured against the start the earlier ones left.
// With today the 10th, a version ending on the 20th moves the start to the 21st; an open one from
// the 15th is then closed on the 21st and the answer is the 22nd.
TDateTime CloseVersionsForNew(TDatabaseItemList &aVersions, TDateTime aToday)
{
    TDateTime start = WholeDay(aToday);
    for (TDatabaseItem *item : aVersions) {
        auto *version = dynamic_cast<TCustomFarePriceReductionHistory *>(item);
        if (!version || version->Deleted())
            continue;
        const TDateTime to = WholeDay(version->ValidTo());
        if (to > start) {
            start = to + 1;
        } else if (to.IsZero()) {
            const TDateTime from = WholeDay(version->ValidFrom());
            if (from <= start) {
                version->SetValidTo(start);
            } else {
                // A version not yet begun by the start cannot end before its own first day, so it
                // shrinks to that single day.
                version->SetValidTo(from);
                start = from;
            }
            start = start + 1;
        }
    }
    return start;
}

bool VersionListedBefore(const TCustomFarePriceReductionHistory &a, const TCustomFarePriceReductionHistory &b)
{
    const int fromA = a.ValidFrom().DatePart();
    const int fromB = b.ValidFrom().DatePart();
    if (fromA != fromB)
        return fromA < fromB;
    const bool openA = a.ValidTo().IsZero();
    const bool openB = b.ValidTo().IsZero();
    // When just one of the two is open, the closed one goes first. Equal periods answer false both
    // ways, as a sort needs.
    if (openA != openB)
        return openB;
    return a.ValidTo().DatePart() < b.ValidTo().DatePart();
}

std::optional<qint64> ZlotyTextToGrosze(const QString &aText)
{
    QString text;
    for (const QChar c : aText)
        if (!c.isSpace())
            text.append(c);
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    // Dot and comma count alike by now, so "1.234,50" has two separators and is refused.
    if (text.isEmpty() || text.count(QLatin1Char(',')) > 1)
        return std::nullopt;
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    const QString whole = comma < 0 ? text : text.left(comma);
    const QString fraction = comma < 0 ? QString() : text.mid(comma + 1);
    if (whole.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    qint64 zloty = 0;
    for (const QChar c : whole) {
        // isDigit also accepts digits of other scripts; the second test keeps to 0-9, on which the
        // subtraction below relies.
        if (!c.isDigit() || c.unicode() > '9')
            return std::nullopt;
        zloty = zloty * 10 + (c.unicode() - '0');
        // Checked after each digit, so that a text of whatever length cannot overflow the number.
        if (zloty > MaxRoundBoundGrosze / 100)
            return std::nullopt;
    }
    qint64 grosze = 0;
    for (qsizetype i = 0; i < fraction.size(); ++i) {
        const QChar c = fraction.at(i);
        if (!c.isDigit() || c.unicode() > '9')
            return std::nullopt;
        if (i < 2)
            grosze = grosze * 10 + (c.unicode() - '0');
        else if (i == 2 && c.unicode() >= '5')
            ++grosze;
    }
    // A single decimal means tens of grosze: "5,1" is 510.
    if (fraction.size() == 1)
        grosze *= 10;
    const qint64 total = zloty * 100 + grosze;
    // The złoty check alone would let 21474836,48 through.
    if (total > MaxRoundBoundGrosze)
        return std::nullopt;
    return total;
}
