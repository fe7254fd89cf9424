/*
 * Carries out the buttons of the generated reports' list. The Can... methods answer from the
 * selected row and the read-only flags, while the actions look the row up again through
 * SelectedResult and check its own flags, so that a refused print or deletion ends in a message.
 * InsertNew takes a definition through to a stored result, and EditReportName changes the name in
 * the database first and in the row afterwards.
 */
#include "reports/widgets/ReportsGeneratedReportsGUICommunication.h"

#include "core/objects/DataModuleCalls.h"
#include "core/print/BasePrintManager.h"
#include "core/util/UserMessages.h"
#include "reports/model/ReportDefClasses.h"
#include "reports/model/ReportHelpers.h"
#include "reports/model/ReportPrintHelper.h"
#include "reports/model/ReportResultClasses.h"
#include "reports/widgets/ReportActions.h"
#include "reports/widgets/ReportNameWizardStep1.h"
#include "reports/widgets/ReportResultListHelper.h"
#include "ui/lists/TreeViewWithSearch.h"

#include <QTreeView>

TReportResultListItem *TReportsGeneratedReportsGUICommunication::SelectedResult() const
{
    // Null without a list helper, without a selection, or for an item of another type; callers
    // have to check it.
    return ListHelper() ? dynamic_cast<TReportResultListItem *>(ListHelper()->GetSelectedItem()) : nullptr;
}

bool TReportsGeneratedReportsGUICommunication::InsertNew()
{
    TReportPrintManager manager;
    std::unique_ptr<TReportDef> definition = Create<TReportDef>();
    if (!definition->ReadFromDatabase(ReportDefTypeId))
        return false;
    const std::unique_ptr<QBuffer> layout = TDBReportDefActions::GetReportDefPrintLayout(ReportDefTypeId, nullptr);
    // Without a stored layout the manager is given empty data.
    manager.LoadPrintLayout(layout ? layout->data() : QByteArray());
    const std::unique_ptr<TReportPrintHelper> helper = CreateReportPrintHelper(manager, ReportDefTypeId);
    // The report and the definition are attached before the parameters are filled, and the
    // parameters before the layout is. ReportDataFailed is asked after that, ahead of anything
    // being saved.
    helper->SetReport(&manager.Report());
    helper->SetDataBaseItem(definition.get());
    helper->FillSQLProcParameters(Params);
    helper->FillPrintLayout();
    // A run that failed was reported: nothing is stored.
    if (helper->ReportDataFailed())
        return false;
    manager.SavePrintOut(true, true);
    SaveReportResult(*definition, manager.PrintPreparedOut(), ReportOwnerId, QString());
    return false;
}

bool TReportsGeneratedReportsGUICommunication::EditItem()
{
    const TReportResultListItem *item = SelectedResult();
    if (!item)
        return false;
    if (!item->CanExport) {
        UserMessages().ShowError(NoPrintoutMessage);
        return false;
    }
    PreviewReportResult(item->ID, false);
    return false;
}

void TReportsGeneratedReportsGUICommunication::ShowItemProperty()
{
    if (const TReportResultListItem *item = SelectedResult())
        PreviewReportResult(item->ID, false);
}

bool TReportsGeneratedReportsGUICommunication::Delete()
{
    const TReportResultListItem *item = SelectedResult();
    if (!item)
        return false;
    if (!item->CanDelete) {
        // CanExportRelief picks the reason shown: set, the relief export blocks the deletion; not
        // set, the report came from an application.
        UserMessages().ShowError(item->CanExportRelief
                                     ? QStringLiteral("Wykonany eksport dopłat. Nie można usunąć!")
                                     : QStringLiteral("Druk wygenerowany na podstawie wniosku. Nie można usunąć!"));
        return false;
    }
    // The item bound by the frame does the deletion when there is one; otherwise a temporary
    // object serves for this one call.
    if (auto *result = dynamic_cast<TReportResult *>(DataBaseItem()))
        return result->DeleteFromDatabase(item->ID, nullptr);
    std::unique_ptr<TReportResult> result = Create<TReportResult>();
    return result->DeleteFromDatabase(item->ID, nullptr);
}

void TReportsGeneratedReportsGUICommunication::OtherButtonClick()
{
    const TReportResultListItem *item = SelectedResult();
    if (!item)
        return;
    if (!item->CanExport) {
        UserMessages().ShowError(NoPrintoutMessage);
        return;
    }
    PrintReportResult(item->ID, FrameReports);
}

bool TReportsGeneratedReportsGUICommunication::CanInsertNew()
{
    return !ReadOnlyList && !IsReadOnly();
}

bool TReportsGeneratedReportsGUICommunication::CanEditItem()
{
    // ReadOnlyList is not asked here, unlike in CanInsertNew and CanDeleteItem, because editing
    // means previewing in this list.
    return SelectedResult() && !IsReadOnly();
}

bool TReportsGeneratedReportsGUICommunication::CanDeleteItem()
{
    return !ReadOnlyList && SelectedResult() && !IsReadOnly();
}

bool TReportsGeneratedReportsGUICommunication::CanShowItemProperty()
{
    return SelectedResult() != nullptr;
}

bool TReportsGeneratedReportsGUICommunication::CanDo()
{
    const TReportResultListItem *item = SelectedResult();
    return item && item->CanExportRelief;
}

void TReportsGeneratedReportsGUICommunication::EditReportName()
{
    TReportResultListItem *item = SelectedResult();
    if (!item)
        return;
    // The id and the name are copied because the item pointer may no longer be valid once the name
    // step has closed.
    const int id = item->ID;
    QString name = item->Name;
    if (!AskReportName(name))
        return;
    // One line: a line break would add a parameter line of its own to the function's text.
    name.remove(QLatin1Char('\r'));
    name.remove(QLatin1Char('\n'));
    QString answer;
    try {
        answer = RequireDataModule(nullptr).StoredFunc(DboSchema, QStringLiteral("ADMIN_ReportResultName_Update"),
                                                       QStringLiteral("@Name=%1\r\n@Id=%2").arg(name).arg(id));
    } catch (const std::exception &) {
        // An exception becomes an empty answer, so it ends in the same message as a refusal by the
        // server: anything but "1" is a failure.
        answer.clear();
    }
    // The item may be gone while the name step was open; look it up again.
    item = SelectedResult();
    if (answer.trimmed() != QLatin1String("1")) {
        UserMessages().ShowError(QStringLiteral("Nie udało się zmienić nazwy raportu."));
        return;
    }
    // The row takes the new name only if the renamed report is still the selected one; with
    // another row selected, its name must stay as it is.
    if (item && item->ID == id)
        item->Name = name;
    if (ListHelper())
        ListHelper()->TreeView().Tree()->viewport()->update();
}
