#pragma once

// The resident list's paging driver: the grid's search text, sort column and filter-tree selection
// become one filter expression; the server counts its rows ("CitizenCount") and answers one page
// of "PLAN_paginationCityPersonSelectAll" for "@search=<filter>|@rowfrom=|@rowto=|@sortby=".
#include "platform/dataset/FieldTypes.h"
#include "ui/paging/GridServerPagination.h"

#include <optional>

// The grid's sort column as the resident list's search and sort read it.
struct TCitizenSortColumn
{
    QString FieldName;
    TFieldType DataType = TFieldType::ftUnknown;
    QString Title;
};

// The filter expression of the list:
// - the search text S (the alphabet bar's pattern, else the search box's text, trimmed) becomes
//   FirstName=N'a' and LastName=N'b' for "a+b" (b at most 255 characters), else a LIKE of
//   N'%S%' (S as it stands when it holds "%") on the sort column: the column itself for a text
//   column, CONVERT(NVARCHAR,column,120) for a date (and CREATED without a sort column),
//   CAST(column AS NVARCHAR) for any other; quotes doubled;
// - search and tree selection combine as "(" + search + ") and (" + tree + ")";
// - without "DriverType_ID" in it, the type condition is appended ("(...) and " before it when
//   the filter is not empty).
QString CitizenFilter(const QString &aAlphaFilter, const QString &aSearchText,
                      const std::optional<TCitizenSortColumn> &aSortColumn, const QString &aTreeFilter);
// The column text of the sort and search: the sort column's field, with " DESC" when aWithDirection
// and aDesc; without a column "CREATED" (search) or "CREATED DESC" (sort: newest first).
QString CitizenSortText(const std::optional<TCitizenSortColumn> &aSortColumn, bool aDesc, bool aWithDirection);
// "@search=<filter>|@rowfrom=<first row>|@rowto=<last row>|@sortby=<sort>" for page aPage of
// aPagination rows (rows counted from 1, both ends included).
QString CitizenPageText(const QString &aFilter, int aPage, int aPagination, const QString &aSortBy);
// Why a search text cannot be sent (it would split the page request), in Polish; empty when it can.
QString CitizenSearchRefusal(const QString &aSearchText);

class TCitizenPagination : public TGridServerPagination
{
public:
    // A condition kept beside the filter tree's on every page (a pick list's residents of one
    // company); empty: none.
    QString FixedFilter;

    QString CalcFilter() override;
    void BeforeDataSetRequery(int &aRecordCount) override;
    void DataSetRequery(int aPage, int aPagination, const QString &aSort) override;
    // The same column again sorts descending; another column sorts ascending and empties the
    // search box; then the current page is read again.
    void CustomSort(int aColumn) override;
    // A search text that cannot be sent is refused with a warning; otherwise page 1 is read.
    void CustomSearch(QObject *Sender) override;
    void CustomAlphaFilter(QObject *Sender) override;

protected:
    QString ProcedureName() const override;
    void AddListKeys(TPaginationRequest &) const override {}

private:
    std::optional<TCitizenSortColumn> SortColumn() const;
    void ShowSearchColumn(const std::optional<TCitizenSortColumn> &aSortColumn);
};
