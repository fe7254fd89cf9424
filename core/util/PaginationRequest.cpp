/*
 * Collects the pieces of a page request in call order and lets calls be chained. The other setters
 * end in the string form of Add, which is the one place where a value is checked and appended.
 */
#include "core/util/PaginationRequest.h"

#include "core/util/StoredProcParamText.h"
#include "platform/exceptions/Exceptions.h"

bool IsSafePaginationValue(const QString &aValue)
{
    return IsSafeParamValue(aValue) && !aValue.contains(QLatin1String("|@"));
}

TPaginationRequest &TPaginationRequest::Add(const QString &aName, const QString &aValue)
{
    // Checked before the append, so pieces added earlier survive the exception unchanged.
    if (!IsSafePaginationValue(aValue))
        throw EConvertError(
            QStringLiteral("Wartość parametru @%1 zawiera niedozwolone znaki (znak nowej linii, \", @\" lub \"|@\")")
                .arg(aName));
    FPieces.append(QLatin1Char('@') + aName + QLatin1Char('=') + aValue);
    return *this;
}

TPaginationRequest &TPaginationRequest::Add(const QString &aName, qint64 aValue)
{
    return Add(aName, QString::number(aValue));
}

TPaginationRequest &TPaginationRequest::Rows(int aPage, int aPagination)
{
    // Tested before the arithmetic, which would turn page 1 of this size into rows 1 to 1000000000
    // instead of -1 and -1.
    if (aPagination == PaginationAllRows)
        return Add(QStringLiteral("rowfrom"), -1).Add(QStringLiteral("rowto"), -1);
    // In 64 bits: a far page of a large page size passes the range of int.
    const qint64 size = aPagination;
    const qint64 page = aPage;
    // Pages count from 1: page 3 of 20 rows gives 20 x 2 + 1 = 41 to 60.
    return Add(QStringLiteral("rowfrom"), size * (page - 1) + 1).Add(QStringLiteral("rowto"), page * size);
}

TPaginationRequest &TPaginationRequest::SortBy(const QString &aField, bool aDesc)
{
    // The key is still sent with an empty value; without this branch a descending sort would send
    // " DESC" with no field.
    if (aField.isEmpty())
        return Add(QStringLiteral("sortby"), QString());
    return Add(QStringLiteral("sortby"), aDesc ? aField + QStringLiteral(" DESC") : aField);
}

QString PaginationPageRequest(int aPage, int aPagination, const QString &aSortField, bool aSortDesc,
                              const QString &aFilter, const QString &aSearch)
{
    return TPaginationRequest()
        .Rows(aPage, aPagination)
        .SortBy(aSortField, aSortDesc)
        .Filter(aFilter)
        .Search(aSearch)
        .Text();
}
