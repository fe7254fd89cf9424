#pragma once

// The paging driver of the form templates' list on the settings page ("Formularze i wnioski"):
// the row count from "PersonDocumentReportTemplatesCount" with the trimmed search and the grid's
// filter, shown as "Rekordów: " and the count; each page of
// "PLAN_viewDriverDocumentReportTemplatesSelect_Pagination" asked as
// "@search=|@rowfrom=|@rowto=|@sortby=|@filter=". Sorting the sorted column again turns its order
// round, another column sorts ascending; a search or a filter entry reads page 1.
#include "ui/lists/BasePagination.h"

class TPersonDocumentReportTemplatesPagination : public TBasePagination
{
public:
    QString CalcFilter() override;
    void BeforeDataSetRequery(int &aRecordCount) override;
    void DataSetRequery(int aPage, int aPagination, const QString &aSort) override;
    void CustomSort(int aColumn) override;
    void CustomSearch(QObject *Sender) override;
    void CustomFilter(QObject *Sender, QTreeWidgetItem *Node) override;
    void Requery(TDatabaseItem *ADatabaseItem, TObject *ADataSource, const TVariantArray &aParams) override;

    // The page's parameter text for the rows of page aPage of aPagination rows.
    static QString PageParams(const QString &aSearch, int aPage, int aPagination, const QString &aSort,
                              const QString &aFilter);

private:
    QString SearchText() const;
    QString SortText() const;
    void RequeryFirstPage();
};
