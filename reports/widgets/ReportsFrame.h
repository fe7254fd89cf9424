#pragma once

#include "ui/lists/BaseLPCFrame.h"

#include <memory>

class TClientDataSet;
class TReportDef;
class TReportResult;
class TReportsGeneratedReportsGUICommunication;

// "Lista wygenerowanych raportów": the generated reports of one definition, as a list page whose
// buttons the list's GUI communication answers.
class TframeReports : public TframeBaseLPC
{
public:
    explicit TframeReports(QWidget *aParent = nullptr);
    ~TframeReports() override;

    TReportDef &ReportDef() const { return *FReportDef; }
    TReportResult &ReportResult() const { return *FReportResult; }
    // The list's GUI communication, made with the frame.
    TReportsGeneratedReportsGUICommunication &Communication() const;
    // Shows the open data set's rows (ID, Name, Created, CanDelete, CanExport, CanExportRelief).
    bool ViewGeneratedReports(TClientDataSet *ADataSet);

protected:
    void ConfigBaseFrame(TDatabaseItem *aItem, QString &aCaption) override;
    void InitializeApplicationListHelper(TDatabaseItem *aItem) override;

private:
    std::unique_ptr<TReportDef> FReportDef;
    std::unique_ptr<TReportResult> FReportResult;
};
