#pragma once

// The paging drivers of the resident group types and the resident groups: the count comes from
// "PersonGroupTypeCount" / "PersonGroupCount" (shown as "Rekordów: N"), each page from
// "GetPersonGroupTypePagination" / "GetPersonGroupPagination" with "@search=" (the search box),
// "@countonly=", "@rowfrom=", "@rowto=", "@sortby=" (the sorted column, " DESC" when descending)
// and "@filter=" (groups: the filter tree's expression; types: none). A page the server refuses
// leaves the data set closed and its error goes to the pager that asked for it. Sorting the sorted
// column again flips its direction, another column sorts ascending; a search or a filter entry
// reads page 1.
#include "ui/paging/GridServerPagination.h"

class TPersonGroupsPagination : public TGridServerPagination
{
public:
    void BeforeDataSetRequery(int &aRecordCount) override;
    void DataSetRequery(int aPage, int aPagination, const QString &aSort) override;

    // The rows asked for page aPage of aPagination rows: from (aPage - 1) * aPagination + 1 to
    // aPage * aPagination.
    static int RowFrom(int aPage, int aPagination) { return (aPage - 1) * aPagination + 1; }
    static int RowTo(int aPage, int aPagination) { return aPage * aPagination; }

protected:
    void AddListKeys(TPaginationRequest &) const override {}
    // The list's count for the search text.
    virtual int Count(const QString &aSearch) = 0;

private:
    QString SearchBoxText() const;
    QString SortText() const;
};

class TPersonGroupTypePagination : public TPersonGroupsPagination
{
public:
    QString CalcFilter() override { return QString(); }

protected:
    QString ProcedureName() const override { return QStringLiteral("GetPersonGroupTypePagination"); }
    int Count(const QString &aSearch) override;
};

class TPersonGroupPagination : public TPersonGroupsPagination
{
public:
    QString CalcFilter() override;

protected:
    QString ProcedureName() const override { return QStringLiteral("GetPersonGroupPagination"); }
    int Count(const QString &aSearch) override;
};
