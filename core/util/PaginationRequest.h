#pragma once

#include <QString>
#include <QStringList>

// The page size that stands for "all rows" in the pager and in page requests.
constexpr int PaginationAllRows = 1000000000;

// The parameter text a paged list sends to its stored procedure: "@name=value" pieces joined by
// "|", for example "@rowfrom=21|@rowto=40|@sortby=NAME DESC|@filter=...|@search=...". Drivers add
// their own keys with Add. The server splits the text before every "|@" (and a text holding a line
// break or ", @" in another way altogether), so a value holding one of these would bring parameters
// of its own: such a value raises EConvertError and nothing is added.
class TPaginationRequest
{
public:
    TPaginationRequest &Add(const QString &aName, const QString &aValue);
    TPaginationRequest &Add(const QString &aName, qint64 aValue);
    // "@rowfrom" = size x (page - 1) + 1 and "@rowto" = page x size; -1 for both with all rows.
    TPaginationRequest &Rows(int aPage, int aPagination);
    // "@sortby": the field, with " DESC" for a descending sort; empty without a field.
    TPaginationRequest &SortBy(const QString &aField, bool aDesc);
    TPaginationRequest &Filter(const QString &aFilter) { return Add(QStringLiteral("filter"), aFilter); }
    TPaginationRequest &Search(const QString &aSearch) { return Add(QStringLiteral("search"), aSearch); }
    // "@countonly" = 1 asks a procedure that serves both for the row count only.
    TPaginationRequest &CountOnly(bool aCountOnly) { return Add(QStringLiteral("countonly"), aCountOnly ? 1 : 0); }

    QString Text() const { return FPieces.join(QLatin1Char('|')); }

private:
    QStringList FPieces;
};

// The request of one page in its usual form: "@rowfrom=|@rowto=|@sortby=|@filter=|@search=".
QString PaginationPageRequest(int aPage, int aPagination, const QString &aSortField, bool aSortDesc,
                              const QString &aFilter, const QString &aSearch);

// Whether aValue can travel as one value of a page request.
bool IsSafePaginationValue(const QString &aValue);
