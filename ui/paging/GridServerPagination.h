#pragma once

// The paging driver of a grid list whose stored procedure pages on the server: each page and the
// row count are asked with the grid's sort, search and filter ("@rowfrom=21|@rowto=40|@sortby=
// NAME DESC|@filter=...|@search=..." and "@countonly=1"), followed by the list's own keys.
#include "ui/lists/BasePagination.h"

#include <functional>

class TPaginationRequest;

class TGridServerPagination : public TBasePagination
{
public:
    void BeforeDataSetRequery(int &aRecordCount) override;
    void DataSetRequery(int aPage, int aPagination, const QString &aSort) override;
    void CustomSort(int aColumn) override;
    void CustomSearch(QObject *Sender) override;
    void CustomAlphaFilter(QObject *Sender) override;
    void CustomFilter(QObject *Sender, QTreeWidgetItem *Node) override;
    void Requery(TDatabaseItem *ADatabaseItem, TObject *ADataSource, const TVariantArray &aParams) override;

protected:
    // The list's stored procedure (schema "dbo").
    virtual QString ProcedureName() const = 0;
    // The list's own keys, after the paging keys.
    virtual void AddListKeys(TPaginationRequest &aRequest) const = 0;

    // The grid's alphabet-bar expression, else its search text.
    QString SearchText() const;
    QString FilterText() const;
    // A page that could not be read: the toolbar of the list frame the grid lies in is disabled.
    void DisableListButtons();
    // Reads a page of ProcedureName() with the parameter text aPageText makes (the data set's
    // controls held meanwhile); with a refusal (a search text that cannot be sent) warns instead
    // and closes the data set. The grid then shows the data set; without a page the list frame's
    // toolbar is disabled. Answers whether the page was read.
    bool OpenPage(const QString &aRefusal, const std::function<QString()> &aPageText);

private:
    void RequeryFirstPage();
};
