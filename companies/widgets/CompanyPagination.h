#pragma once

// The company lists paged on the server. TCompanyPagination drives the grid of the company pick
// lists ("LPC_Company_SelectAllByTypePagination"); TTreeCompanyPagination the tree of the companies
// page ("ADMIN_GovOfficeGetAll"), handing every fetched page to the page's tree builder.
#include "ui/lists/TreeBasePagination.h"
#include "ui/paging/GridServerPagination.h"

#include <QList>

#include <functional>

class TframeTreeViewWithSearch;

class TCompanyPagination : public TGridServerPagination
{
public:
    int CompanyType = 0;      // 0: every type
    int LicenceCompanyId = 0; // 0: registered under any company

    // Without a filter the rows are counted by TDBCompany::CompanyCount under the same licence
    // company as the pages; that count cannot carry a filter, so a filtered list is counted by the
    // page procedure itself (the pager would otherwise offer pages the list never holds).
    void BeforeDataSetRequery(int &aRecordCount) override;
    // "@CompanyType_Id=|@LicenceCompany_Id=|@search=|@rowfrom=|@rowto=|@sortby=|@countonly=0",
    // followed by "|@filter=" while the grid has a filter.
    void DataSetRequery(int aPage, int aPagination, const QString &aSort) override;

    // The page's parameter text.
    QString PageText(int aPage, int aPagination, const QString &aSort) const;

protected:
    QString ProcedureName() const override;
    void AddListKeys(TPaginationRequest &aRequest) const override;
};

// One node of a filter tree as the tree filter reads it, in the tree's order.
struct TTreeFilterNode
{
    int Group = 0;
    QString Filter;
    bool Selected = false;
};

// The server filter of the selected filter-tree entries: the texts of one group joined by " or "
// (by " and " in group 0), each in brackets; the groups in their order, each in brackets, joined
// by " and ". An entry without a text stands for "1=1" as the tree's first node and for nothing
// further down. No entry selected: an empty text.
QString TreeCompanyFilterText(const QList<TTreeFilterNode> &aNodes);

// Builds the tree of the page's rows (the companies page's FillData).
using TFillData = std::function<void(TframeTreeViewWithSearch *aFrame, TClientDataSet *aData)>;

class TTreeCompanyPagination : public TTreeBasePagination
{
public:
    int CompanyType = 0; // sent as "@GovType"
    int LicenceCompanyId = 0;
    TFillData OnFillData;

    // The companies of the search and filter (TDBCompany::TreeCompanyCount, which sends the filter
    // the pages are cut with); the list's count line shows them.
    void BeforeDataSetRequery(int &aRecordCount) override;
    // The pager's page of "ADMIN_GovOfficeGetAll", then OnFillData.
    void DataSetRequery(int aPage, int aPagination, const QString &aSort) override;
    void CustomSearch(QObject *Sender) override;
    void CustomAlphaFilter(QObject *Sender) override;
    // The filter rebuilt from the list's filter tree; a changed filter starts again on page 1.
    void CustomFilter(QObject *Sender) override;
    void Requery(TDatabaseItem *ADatabaseItem, TObject *ADataSource, const TVariantArray &aParams) override;

    // The parameter text of a page (rows counted from 1).
    QString PageText(int aPage, int aPagination) const;
    QString SearchText() const;
    // The tree's sort column's field, with " DESC" when it sorts descending; empty without one. The
    // pages come in that order and the search looks in that column, as in the residents' list.
    QString SortText() const;

private:
    void RequeryFirstPage();
};
