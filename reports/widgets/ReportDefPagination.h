#pragma once

// The paging driver of the report definitions' list ("Raporty"): only definitions of report type
// 15; the count from "ReportDefCount" (shown as "Rekordów: N"), each page from
// "GetReportDefPagination" with the paged lists' parameters. The search text loses "|", CR and LF
// first: they would start parameters of their own.
#include "ui/paging/GridServerPagination.h"

class TReportDefPagination : public TGridServerPagination
{
public:
    void BeforeDataSetRequery(int &aRecordCount) override;
    void DataSetRequery(int aPage, int aPagination, const QString &aSort) override;

    // The grid's filter F, then "AND" with no blanks when F is not empty, then
    // "(ReportType_ID=15)".
    static QString CalcFilterText(const QString &aGridFilter);
    // The grid's filter with the report-type condition.
    QString CalcFilter() override;
    // The "params" lines of one page.
    static QStringList PageParams(const QString &aSearch, int aPage, int aPagination, const QString &aSort,
                                  const QString &aFilter);

protected:
    QString ProcedureName() const override { return QStringLiteral("GetReportDefPagination"); }
    void AddListKeys(TPaginationRequest &) const override {}

private:
    QString SearchBoxText() const;
    QString SortText() const;
};

class TScreenRegistry;
// The desk's "Raporty" list: the definitions' prototype and this driver, by the list's name.
void RegisterReportDefList(TScreenRegistry &aRegistry);
