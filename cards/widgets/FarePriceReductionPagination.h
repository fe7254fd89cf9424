#pragma once

// The paging drivers of the desk page's reduction lists. Each page is asked with
// "@search=<text>|@filter=<tree>|@rowfrom=<n>|@rowto=<m>|@sortby=<column[ DESC]>|@countonly=0"
// and the rows of the whole list are counted by a REST count:
// - TFarePriceReductionGroupPagination: the reduction groups ("TCK_FarePriceReductionGroup_Select_
//   Pagination", counted by "FarePriceReductionGroupCount"), no filter tree;
// - TFarePriceReductionActPagination: the statutory reductions ("TCK_FarePriceReduction_
//   ActPagination", "FarePriceCount" of group 1) with the grid's filter tree;
// - TFarePriceReductionCommercialPagination: the commercial reductions ("TCK_FarePriceReduction_
//   CommercialPagination", "FarePriceCount" of group 5) with the grid's filter tree.
// Sorting toggles the direction on the same column and sorts a new one ascending; a search or a
// tree entry reads page 1. A search text that would split the page request is refused with a
// warning.
#include "ui/paging/GridServerPagination.h"

// The page text: rows aPagination x (aPage - 1) + 1 to aPage x aPagination.
QString FarePriceReductionPageText(const QString &aSearch, const QString &aFilter, int aPage, int aPagination,
                                   const QString &aSortBy);

class TFarePriceReductionPaginationBase : public TGridServerPagination
{
public:
    void BeforeDataSetRequery(int &aRecordCount) override;
    void DataSetRequery(int aPage, int aPagination, const QString &aSort) override;

protected:
    void AddListKeys(TPaginationRequest &) const override {}
    virtual int CountRows(const QString &aSearch) = 0;
    // The grid's sort column's field, with " DESC" when it sorts descending; empty without one.
    QString SortText() const;
    QString GridSearch() const;
};

class TFarePriceReductionGroupPagination : public TFarePriceReductionPaginationBase
{
protected:
    QString ProcedureName() const override;
    int CountRows(const QString &aSearch) override;
};

class TFarePriceReductionActPagination : public TFarePriceReductionPaginationBase
{
public:
    QString CalcFilter() override;
    static constexpr int GroupId = 1;

protected:
    QString ProcedureName() const override;
    int CountRows(const QString &aSearch) override;
};

class TFarePriceReductionCommercialPagination : public TFarePriceReductionActPagination
{
public:
    static constexpr int GroupId = 5;

protected:
    QString ProcedureName() const override;
    int CountRows(const QString &aSearch) override;
};
