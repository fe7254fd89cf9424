/*
 * Builds the texts that ask the server for a page of cards. The list's condition is made first:
 * one search text is picked, turned into an SQL condition and joined with the tree's selection,
 * and the result then goes into the page request. The sort column also decides which column a text
 * search reads, so the same search can find different cards after the sorting changes.
 */
#include "cards/model/EmCardListFilter.h"

#include "core/util/PaginationRequest.h"
#include "platform/strings/StrUtils.h"

#include <limits>
#include <optional>

namespace {

// A plain decimal integer: digits only, no sign, no blanks.
std::optional<quint64> PlainNumber(const QString &aText, quint64 aMaximum)
{
    if (aText.isEmpty())
        return std::nullopt;
    // Checked by hand because toULongLong alone would also accept surrounding blanks and a plus
    // sign.
    for (const QChar c : aText)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    bool ok = false;
    const quint64 value = aText.toULongLong(&ok, 10);
    // A number beyond 64 bits, such as 2^64, already fails the conversion; the maximum serves
    // callers with a narrower range.
    if (!ok || value > aMaximum)
        return std::nullopt;
    return value;
}

// The column text a LIKE on the sort column reads.
QString LikeColumn(const QString &aField)
{
    if (aField == QLatin1String("PrintDesc"))
        return QStringLiteral("em.PrintDesc");
    if (aField == QLatin1String("Description"))
        return QStringLiteral("[Description]");
    if (aField == QLatin1String("DeliveryDate"))
        return QStringLiteral("CONVERT(nvarchar,em.DeliveryDate,120)");
    // Style 120 gives yyyy-mm-dd hh:mi:ss, so searching for 2024-05 finds the dates of that month.
    for (const char *date : {"RegistrationDate", "DisposalDate", "BlockedDate", "ValidToDate"})
        if (aField == QLatin1String(date))
            return QStringLiteral("CONVERT(nvarchar,") + aField + QStringLiteral(",120)");
    return aField;
}

} // namespace

QString EmCardSearchCondition(const QString &aSearch, const QString &aSortField)
{
    if (aSearch.isEmpty())
        return QString();
    const qsizetype plus = aSearch.indexOf(QLatin1Char('+'));
    if (plus >= 0) {
        // The split is at the first plus: "12+3+4" leaves "3+4" as the type, which is no number,
        // so the whole text falls through to the LIKE.
        const std::optional<quint64> number = PlainNumber(aSearch.left(plus), std::numeric_limits<quint64>::max());
        // A reader reports a card it does not recognise as type -1: its number and type are
        // still a card read, searched as such, not a text.
        QString typeText = aSearch.mid(plus + 1);
        const bool negative = typeText.startsWith(QLatin1Char('-'));
        if (negative)
            typeText.remove(0, 1);
        const std::optional<quint64> type = PlainNumber(typeText, quint64(std::numeric_limits<qint32>::max()));
        // "123+-1" becomes CardNumber=123 and CardType=-1. The sign was cut off above because
        // PlainNumber refuses it.
        if (number && type)
            return QStringLiteral("CardNumber=%1 and CardType=%2")
                .arg(*number)
                .arg(negative ? -qint64(*type) : qint64(*type));
    }
    const QString pattern =
        aSearch.contains(QLatin1Char('%')) ? aSearch : QLatin1Char('%') + aSearch + QLatin1Char('%');
    // Asked for without a direction, since " DESC" would both miss the names LikeColumn compares
    // and break the expression. An empty sort field arrives as CardNumber.
    return LikeColumn(EmCardSortText(aSortField, false, false)) + QStringLiteral(" LIKE N") + QuotedStr(pattern);
}

QString EmCardListCondition(const QString &aAlphaFilter, const QString &aSearchText, const QString &aSortField,
                            const QString &aTreeFilter)
{
    // Trimmed before the test, so an alphabet filter of blanks alone still gives way to the search
    // box.
    QString search = Trim(aAlphaFilter);
    if (search.isEmpty())
        search = Trim(aSearchText);
    const QString condition = EmCardSearchCondition(search, aSortField);
    if (!condition.isEmpty() && !aTreeFilter.isEmpty())
        return QLatin1Char('(') + condition + QStringLiteral(") and ") + aTreeFilter;
    return condition.isEmpty() ? aTreeFilter : condition;
}

QString EmCardSortText(const QString &aSortField, bool aDesc, bool aWithDirection)
{
    const QString field = aSortField.isEmpty() ? QStringLiteral("CardNumber") : aSortField;
    return aWithDirection && aDesc ? field + QStringLiteral(" DESC") : field;
}

QString EmCardPageText(const QString &aCondition, int aPage, int aPagination, const QString &aSortBy)
{
    return TPaginationRequest()
        .Add(QStringLiteral("search"), aCondition)
        .Rows(aPage, aPagination)
        .Add(QStringLiteral("sortby"), aSortBy)
        .Add(QStringLiteral("isVQ"), 1)
        .Text();
}

QString EmCardFreePageText(const QString &aSearch, int aPage, int aPagination, bool aDesc)
{
    // Unlike the card list's page, this one sends the search text as given, not as a condition,
    // and the direction as a 0 or 1 flag.
    return TPaginationRequest()
        .Add(QStringLiteral("search"), aSearch)
        .Rows(aPage, aPagination)
        .Add(QStringLiteral("orderdesc"), aDesc ? 1 : 0)
        .Text();
}
