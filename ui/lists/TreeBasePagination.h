#pragma once

#include "platform/variant/Variant.h"

#include <QString>

class QObject;
class TClientDataSet;
class TDatabaseItem;
class TObject;
class TdmMain;
class TframePagination;
class TframeTreeViewWithSearch;

// The driver of one paged tree list: the tree's counterpart of TBasePagination, with the same
// operations (the filter hook without a node); every one does nothing here.
class TTreeBasePagination
{
public:
    TTreeBasePagination() = default;
    virtual ~TTreeBasePagination() = default;
    TTreeBasePagination(const TTreeBasePagination &) = delete;
    TTreeBasePagination &operator=(const TTreeBasePagination &) = delete;

    TframeTreeViewWithSearch *TreeViewWithSearch() const { return FTreeViewWithSearch; }
    void SetTreeViewWithSearch(TframeTreeViewWithSearch *aValue) { FTreeViewWithSearch = aValue; }
    TdmMain *dmMain() const { return FdmMain; }
    void SetdmMain(TdmMain *aValue) { FdmMain = aValue; }
    TClientDataSet *Dataset() const { return FDataset; }
    // Another data set starts without the filter of the former one.
    void SetDataset(TClientDataSet *aValue);
    TframePagination *Pagination() const { return FPagination; }
    void SetPagination(TframePagination *aValue) { FPagination = aValue; }
    const QString &Filter() const { return FFilter; }
    void SetFilter(const QString &aValue) { FFilter = aValue; }

    virtual QString CalcFilter();
    virtual void BeforeDataSetRequery(int &aRecordCount);
    virtual void DataSetRequery(int aPage, int aPagination, const QString &aSort);
    virtual void CustomSort(QObject *Sender);
    virtual void CustomSearch(QObject *Sender);
    virtual void CustomAlphaFilter(QObject *Sender);
    virtual void CustomFilter(QObject *Sender);
    virtual void Requery(TDatabaseItem *ADatabaseItem, TObject *ADataSource, const TVariantArray &aParams);

private:
    TframeTreeViewWithSearch *FTreeViewWithSearch = nullptr;
    TdmMain *FdmMain = nullptr;
    TClientDataSet *FDataset = nullptr;
    TframePagination *FPagination = nullptr;
    QString FFilter;
};
