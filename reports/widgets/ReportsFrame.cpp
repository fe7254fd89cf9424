/*
 * Builds the list page of generated reports. The constructor makes sure the frame carries the
 * reports' own GUI communication, ViewGeneratedReports binds the frame's TReportResult to it and
 * shows the rows, and the two overrides supply the caption and the list helper, throwing on an
 * item that is not a TReportResult.
 */
#include "reports/widgets/ReportsFrame.h"

#include "platform/exceptions/Exceptions.h"
#include "reports/model/ReportDefClasses.h"
#include "reports/model/ReportResultClasses.h"
#include "reports/widgets/ReportResultListHelper.h"
#include "reports/widgets/ReportsGeneratedReportsGUICommunication.h"
#include "ui/lists/LPCTreeViewWithSearchFrame.h"

TframeReports::TframeReports(QWidget *aParent)
    : TframeBaseLPC(aParent), FReportDef(Create<TReportDef>()), FReportResult(Create<TReportResult>())
{
    setObjectName(QStringLiteral("frameReports"));
    InitGUICommunication(ReportsGeneratedReportsCommunication);
    // The cast gives null for a missing communication as well as for one of another type. Either
    // way a new one is put in, which is what lets Communication() use a static_cast without
    // checking.
    if (!dynamic_cast<TReportsGeneratedReportsGUICommunication *>(FrameBase->GUICommunication()))
        FrameBase->SetGUICommunication(std::make_unique<TReportsGeneratedReportsGUICommunication>());
    Communication().FrameReports = this;
}

TframeReports::~TframeReports() = default;

TReportsGeneratedReportsGUICommunication &TframeReports::Communication() const
{
    return static_cast<TReportsGeneratedReportsGUICommunication &>(*FrameBase->GUICommunication());
}

bool TframeReports::ViewGeneratedReports(TClientDataSet *ADataSet)
{
    // Set before the list is shown, so that Delete() finds this object through DataBaseItem(). The
    // frame keeps the ownership.
    Communication().SetDataBaseItem(FReportResult.get());
    return ShowList(ADataSet, FReportResult.get());
}

void TframeReports::ConfigBaseFrame(TDatabaseItem *aItem, QString &aCaption)
{
    if (!dynamic_cast<TReportResult *>(aItem))
        throw Exception(QStringLiteral("ConfigBaseFrame: Nieznany typ DatabaseItem"));
    aCaption = QStringLiteral("Lista wygenerowanych raportów");
    TframeBaseLPC::ConfigBaseFrame(aItem, aCaption);
}

void TframeReports::InitializeApplicationListHelper(TDatabaseItem *aItem)
{
    TframeBaseLPC::InitializeApplicationListHelper(aItem);
    if (!dynamic_cast<TReportResult *>(aItem))
        throw Exception(QStringLiteral("InitializeApplicationListHelper: Nieznany typ DatabaseItem"));
    SetListHelper(std::make_unique<TReportResultListHelper>(*SearchFrame()));
}
