#pragma once

// The paging drivers of the card lists:
// - TEmCardPagination, the card list of the resident desk: the search text, the sort column and the
//   filter tree's selection become one condition (EmCardListFilter.h); the server counts its rows
//   ("SmartCardCount") and answers a page of "SLS_viewEmCardSelectAllOrderByCardNumber" for
//   "@search=<condition>|@rowfrom=|@rowto=|@sortby=|@isVQ=1";
// - TChoiceEmCardPagination, the free cards the card assignment editor picks from: the plain search
//   text, counted by "ChoiceSmartCardCount", a page of "SLS_EmCard_Free" for
//   "@search=<text>|@rowfrom=|@rowto=|@orderdesc=0|1".
// Sorting toggles the direction on the same column and sorts a new one ascending; a search, an
// alphabet button or a tree entry reads page 1. A search text that cannot travel in the page
// request is refused with a warning.
#include "ui/paging/GridServerPagination.h"

class TEmCardPagination : public TGridServerPagination
{
public:
    // The grid's sort column's field ("CardNumber" without one), with " DESC" when aWithDirection
    // and the grid sorts descending.
    QString GetSortedColumn(bool aWithDirection) const;

    QString CalcFilter() override;
    void BeforeDataSetRequery(int &aRecordCount) override;
    void DataSetRequery(int aPage, int aPagination, const QString &aSort) override;
    void CustomSearch(QObject *Sender) override;

protected:
    QString ProcedureName() const override;
    void AddListKeys(TPaginationRequest &) const override {}

private:
    QString SortField() const;
    void ShowSearchColumn();
};

class TChoiceEmCardPagination : public TGridServerPagination
{
public:
    QString CalcFilter() override;
    void BeforeDataSetRequery(int &aRecordCount) override;
    void DataSetRequery(int aPage, int aPagination, const QString &aSort) override;
    void CustomSearch(QObject *Sender) override;

protected:
    QString ProcedureName() const override;
    void AddListKeys(TPaginationRequest &) const override {}
};
