#pragma once

#include "core/objects/BaseGUICommunication.h"

#include <QStringList>

class QWidget;
class TReportResultListItem;

// What the generated reports' list does: a new report generated without user interface, preview
// (the printout must exist), properties (preview without that check), print, deletion where the
// server allows it, renaming.
class TReportsGeneratedReportsGUICommunication final : public TBaseGUICommunication
{
public:
    QString ClassName() const override { return QStringLiteral("TReportsGeneratedReportsGUICommunication"); }

    // The definition whose reports are listed.
    int ReportDefTypeId = 0;
    QWidget *FrameReports = nullptr;
    // Preview and print only: no generating, no deleting.
    bool ReadOnlyList = false;
    // "name=value" parameters of the definition's procedure when generating without user interface.
    QStringList Params;
    int ReportOwnerId = 0;
    int ReportTypeId = 0;
    bool CanExportRelief = false;

    // Generates and stores a report of the definition with Params; false (the list is reloaded by
    // whoever called).
    bool InsertNew() override;
    bool EditItem() override;
    void ShowItemProperty() override;
    bool Delete() override;
    void OtherButtonClick() override;
    bool CanInsertNew() override;
    bool CanEditItem() override;
    bool CanDeleteItem() override;
    bool CanShowItemProperty() override;
    bool CanShowChangeCompanyPanel() override { return false; }
    bool CanDo() override;
    QString GetReloadListParams() override { return QString::number(ReportDefTypeId); }

    // Renames the selected report through the name step; the server's refusal keeps the old name
    // and says so.
    void EditReportName();

private:
    TReportResultListItem *SelectedResult() const;
};

// The name the list's GUI communication is registered under.
inline const QString ReportsGeneratedReportsCommunication = QStringLiteral("ReportsGeneratedReports");

// The message of a report whose printout was not made yet.
inline const QString NoPrintoutMessage =
    QStringLiteral("Brak wykonanego wydruku. Proszę najpierw wykonać wydruk w sekcji \"Wnioski\".");
