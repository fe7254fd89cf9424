#pragma once

// The paging drivers of the device list and of the device permission groups. The rows of the whole
// list are counted by "BusPCCount" / "BusPCGroupCount" (the grid shows "Rekordów: N"); each page is
// asked of "MAT_BusPCPagination" with "@search=|@rowfrom=|@rowto=|@sortby=|@type=|@filter=" (the
// device type of the driver, the grid's filter tree) or of "MAT_BusPCGroupPagination" with
// "@search=|@rowfrom=|@rowto=|@sortby=". Sorting the sorted column again flips its direction, another
// column sorts ascending; a search or a filter entry reads page 1. A search text that would split the
// page request is refused with a warning and reads no page.
#include "ui/paging/GridServerPagination.h"

// The page text of the device list: rows (aPage - 1) x aPagination + 1 to aPage x aPagination.
QString BusPCPageText(const QString &aSearch, int aPage, int aPagination, const QString &aSortBy, int aType,
                      const QString &aFilter);
QString BusPCGroupPageText(const QString &aSearch, int aPage, int aPagination, const QString &aSortBy);

class TBusPCPaginationBase : public TGridServerPagination
{
public:
    void BeforeDataSetRequery(int &aRecordCount) override;
    void DataSetRequery(int aPage, int aPagination, const QString &aSort) override;
    // The grid's filter as text.
    QString CalcFilter() override;

protected:
    void AddListKeys(TPaginationRequest &) const override {}
    virtual int CountRows(const QString &aSearch) = 0;
    virtual QString PageText(const QString &aSearch, int aPage, int aPagination, const QString &aSortBy) = 0;
    // The grid's sort column's field, with " DESC" when it sorts descending; empty without one.
    QString SortText() const;
    QString GridSearch() const;
};

class TBusPCPagination : public TBusPCPaginationBase
{
public:
    int BusPCType() const { return FBusPCType; }
    void SetBusPCType(int aValue) { FBusPCType = aValue; }

protected:
    QString ProcedureName() const override { return QStringLiteral("MAT_BusPCPagination"); }
    int CountRows(const QString &aSearch) override;
    QString PageText(const QString &aSearch, int aPage, int aPagination, const QString &aSortBy) override;

private:
    int FBusPCType = 0;
};

class TBusPCGroupPagination : public TBusPCPaginationBase
{
protected:
    QString ProcedureName() const override { return QStringLiteral("MAT_BusPCGroupPagination"); }
    int CountRows(const QString &aSearch) override;
    QString PageText(const QString &aSearch, int aPage, int aPagination, const QString &aSortBy) override;
};
