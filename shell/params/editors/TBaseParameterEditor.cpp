/*
 * Gives parameter editors their common work: carrying the column choice between the set and the
 * chooser, previewing, generating and exporting the report, saving sets and noticing changes. The
 * column choice lives in the "ReportColumns" item of the first set; without that item the column
 * handling is switched off. FVisibleColumns is the working copy, refreshed from the chooser once
 * that is loaded. Report runs keep one order: values into the sets, layout filled, failed data
 * checked, columns applied, and only then the pages prepared.
 */
#include "shell/params/editors/TBaseParameterEditor.h"

#include "core/attachments/FileAttachmentClasses.h"
#include "core/lpc/BaseLPCParameters.h"
#include "core/lpc/ReloadLPCParametersProc.h"
#include "core/print/BasePrintManager.h"
#include "core/util/UserMessages.h"
#include "platform/http/HttpExceptions.h"
#include "platform/http/HttpStatusText.h"
#include "platform/report/FrxExport.h"
#include "reports/model/ReportDefClasses.h"
#include "reports/model/ReportPrintHelper.h"
#include "reports/widgets/ReportActions.h"
#include "reports/widgets/ReportColumnsFrame.h"
#include "reports/widgets/ReportNameWizardStep1.h"
#include "reports/widgets/ReportsFrame.h"
#include "ui/print/InfoDialogForm.h"
#include "ui/print/PrintPreviewWizardStep1.h"
#include "ui/widgets/BusyCursor.h"
#include "ui/wizard/FramesHelpers.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QLayout>
#include <QBuffer>

#include <utility>

namespace {

const QString ReportColumnsName = QStringLiteral("ReportColumns");
// Every column of the report: only the column chooser, which knows the report's columns, spells it
// out; until then it is kept as it stands.
const QString ShowAll = QStringLiteral("SHOW_ALL");

// A missing set, or one not loaded yet, gives a null item, which callers take as a report without
// a column choice.
IXMLParam_stringType ReportColumnsItem(const TBaseLPCParameters *ASet)
{
    if (!ASet || !ASet->Loaded())
        return IXMLParam_stringType();
    return ASet->GetStringParamByName(ReportColumnsName);
}

} // namespace

TframeBaseParameterEditor::TframeBaseParameterEditor(QWidget *AOwner) : QFrame(AOwner)
{
    FReportColumnsFrame = new TFrameReportColumns(this);
    FReportColumnsFrame->hide();
}

// The guarded pointer is null if the other parent has already destroyed the chooser, and deleting
// null does nothing.
TframeBaseParameterEditor::~TframeBaseParameterEditor()
{
    // Shown elsewhere, the chooser belongs to that parent's widgets but is still the editor's.
    delete FReportColumnsFrame.data();
}

TReportPrintHelper *TframeBaseParameterEditor::ReportPrintHelper() const
{
    return dynamic_cast<TReportPrintHelper *>(FPrintHelper);
}

// Moves the chooser into another widget, or back into the editor, hidden, when given null.
void TframeBaseParameterEditor::SetReportColumnsParent(QWidget *aParent)
{
    FReportColumnsParent = aParent;
    if (!FReportColumnsFrame)
        return;
    FReportColumnsFrame->setParent(aParent ? aParent : this);
    if (aParent && aParent->layout())
        aParent->layout()->addWidget(FReportColumnsFrame);
    // Needed even for a chooser that was showing, because setParent hides a widget.
    FReportColumnsFrame->setVisible(aParent != nullptr);
}

// The order of the calls counts: the first set added is the one searched for the report's columns.
void TframeBaseParameterEditor::AddParameters(TBaseLPCParameters *AParameters)
{
    FParameters.append(AParameters);
}

// Climbs the parents and stops at the nearest editor frame of either kind; null when the editor is
// not inside one.
QWidget *TframeBaseParameterEditor::ParentFrame() const
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (qobject_cast<TframeBaseEditor *>(w) || qobject_cast<TframeBaseParameterEditor *>(w))
            return w;
    return nullptr;
}

bool TframeBaseParameterEditor::HasReportColumns() const
{
    return !ReportColumnsItem(Parameters(0)).IsNull();
}

void TframeBaseParameterEditor::PrepareGUI()
{
    const IXMLParam_stringType item = ReportColumnsItem(Parameters(0));
    if (item.IsNull())
        return;
    const QString value = item.Value();
    // The item holds one column per line: "Name\r\nCity\r\n" becomes {Name, City}. An empty item
    // gives an empty list, which ColumnsToShow can refuse.
    FVisibleColumns = value == ShowAll ? QStringList{ShowAll}
                                       : value.split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts);
    // Cleared first, so that a repeated call without a report helper does not rely on an earlier
    // load.
    FChooserLoaded = false;
    if (TReportPrintHelper *helper = ReportPrintHelper(); helper && FReportColumnsFrame) {
        FReportColumnsFrame->SetReportPrintHelper(helper);
        FReportColumnsFrame->LoadColumns(value);
        FChooserLoaded = true;
        // Read back at once, so that the working copy holds the chooser's own view of the columns
        // from the start.
        FVisibleColumns = FReportColumnsFrame->VisibleColumnList();
    }
}

void TframeBaseParameterEditor::GetValuesFromInterface()
{
    // A chooser that was never loaded is not asked, as its answer could replace the columns read
    // from the set.
    if (FChooserLoaded && FReportColumnsFrame)
        FVisibleColumns = FReportColumnsFrame->VisibleColumnList();
    StoreColumns();
}

bool TframeBaseParameterEditor::ColumnsToShow(bool UseColumnVisible)
{
    if (FChooserLoaded && FReportColumnsFrame)
        FVisibleColumns = FReportColumnsFrame->VisibleColumnList();
    // Refuses only if the caller wants the column choice respected, the set has one and nothing is
    // chosen; reports without the item pass.
    if (UseColumnVisible && HasReportColumns() && FVisibleColumns.isEmpty()) {
        UserMessages().ShowWarning(QStringLiteral("Brak kolumn do wyświetlenia."));
        return false;
    }
    return true;
}

void TframeBaseParameterEditor::SetColumsOrder()
{
    TReportPrintHelper *helper = ReportPrintHelper();
    if (!helper || !HasReportColumns())
        return;
    helper->SetOrderColumns(FVisibleColumns);
    // The layout shows the chosen columns too: the order of the data set's fields alone would
    // change nothing on the printed page.
    helper->SetVisibleColumns(FVisibleColumns);
}

namespace {

// The manager travels as a bare pointer, so it must live until ShowWizard returns; GenerateReport
// passes a local one.
void ShowReportPreview(TBasePrintManager &aManager, bool aCanPrint)
{
    TOutputWizardParams output;
    ShowWizard(nullptr,
               {.Steps = {WizardStepClass<TframePrintPreviewWizardStep1>()},
                .EditorMode = wezEdit,
                .Params = {Variant(static_cast<TObject *>(&aManager)), aCanPrint},
                .SaveWizardAction = swaNotSave,
                .ShowModalOldStyle = true},
               output);
}

} // namespace

void TframeBaseParameterEditor::PrintPreview(bool UseColumnVisible, bool AReload, bool ACanPrint, bool UseDisplayFormat)
{
    if (!ColumnsToShow(UseColumnVisible))
        return;
    // Runs before the helper is tested, so the sets receive the edited values even when there is
    // nothing to print with.
    GetValuesFromInterface();
    if (!FPrintHelper)
        return;
    FPrintHelper->FillPrintLayout();
    TReportPrintHelper *helper = ReportPrintHelper();
    // A run that failed was reported: nothing of it is shown.
    if (helper && helper->ReportDataFailed())
        return;
    SetColumsOrder();
    // Every report helper starts set to show its source data first, but the program has no view of
    // them: without one the preview opens, or the user would see nothing at all.
    if (helper && helper->ShowSourceDataInsteadPreview() && helper->CanShowSourceData()) {
        helper->ShowSourceData(UseColumnVisible, UseDisplayFormat);
        if (AReload && FFrameReports)
            FFrameReports->Reload(true, false);
        return;
    }
    TBasePrintManager *manager = helper ? helper->PrintManager() : nullptr;
    if (!manager)
        return;
    manager->PrepareReport();
    ShowReportPreview(*manager, ACanPrint);
}

// Runs the report through a temporary manager, stores the result and previews it, leaving the
// helper's own report and manager as they were. A refused column choice, a missing definition or
// an abandoned name ends it before the helper is touched.
void TframeBaseParameterEditor::GenerateReport(bool AUseColumnVisible, const QString &AProposedReportName,
                                               bool AUseInfoDialog, const QString &AInfoDialogText)
{
    if (!ColumnsToShow(AUseColumnVisible))
        return;
    TReportPrintHelper *helper = ReportPrintHelper();
    auto *definition = helper ? dynamic_cast<TReportDef *>(helper->DataBaseItem()) : nullptr;
    if (!definition)
        return;
    QString name = AProposedReportName.isEmpty() ? definition->Name() : AProposedReportName;
    if (!AskReportName(name))
        return;
    definition->SetName(name);
    GetValuesFromInterface();

    // Declared before the scope guard and therefore destroyed after it: the helper has its own
    // report and manager back before this one goes.
    TReportPrintManager manager;
    TfrxReport *ownReport = helper->Report();
    TBasePrintManager *ownManager = helper->PrintManager();
    std::unique_ptr<TInfoDialogFrm> info;
    // Runs on every way out, the early return after failed data and exceptions included. On the
    // normal path that is after the preview has returned, so the list is reloaded last.
    const auto restore = qScopeGuard([&]() {
        info.reset();
        helper->SetReport(ownReport);
        helper->SetPrintManager(ownManager);
        if (FFrameReports)
            FFrameReports->Reload(true, true);
    });
    const std::unique_ptr<QBuffer> layout = TDBReportDefActions::GetReportDefPrintLayout(definition->Id(), nullptr);
    // Without a stored layout the manager is loaded with empty data.
    manager.LoadPrintLayout(layout ? layout->data() : QByteArray());
    helper->SetReport(&manager.Report());
    helper->SetPrintManager(&manager);
    if (AUseInfoDialog) {
        info = std::make_unique<TInfoDialogFrm>(window(), AInfoDialogText);
        info->show();
        // Paints the dialog immediately; the run that follows keeps the event loop from doing it.
        info->repaint();
    }
    {
        // The enclosing braces end the busy cursor with the run, before the result is stored and
        // the preview opens.
        const TBusyCursor busy;
        helper->FillPrintLayout();
        // A run that failed was reported: nothing is stored or shown.
        if (helper->ReportDataFailed())
            return;
        SetColumsOrder();
        manager.SavePrintOut(true, true);
    }
    FReportResultId = SaveReportResult(*definition, manager.PrintPreparedOut(), 0, name);
    // Closed here rather than left to the guard, or it would stay up beside the error message and
    // the preview.
    info.reset();
    // The server kept nothing: the preview must not pass for a stored report.
    if (FReportResultId <= 0)
        UserMessages().ShowError(QStringLiteral("Nie udało się zapisać raportu."));
    ShowReportPreview(manager, true);
}

void TframeBaseParameterEditor::ExportReportToXls()
{
    GetValuesFromInterface();
    TReportPrintHelper *helper = ReportPrintHelper();
    TBasePrintManager *manager = helper ? helper->PrintManager() : nullptr;
    if (!manager)
        return;
    helper->FillPrintLayout();
    if (helper->ReportDataFailed())
        return;
    SetColumsOrder();
    manager->PrepareReport();
    // The file is asked for only once the pages are ready, so a failed run never gets this far; an
    // empty name means the user cancelled.
    const QString target = UserMessages().ChooseFile(
        TFileDialogKind::Save, QStringLiteral("Skoroszyt programu Excel (*.xlsx)|*.xlsx"),
        ReportExportFileName(ReportFileNameFromName(helper->ReportDef() ? helper->ReportDef()->Name() : QString()),
                             QStringLiteral("xlsx")));
    if (target.isEmpty())
        return;
    ExportFrxReport(*manager->PreparedPages(), TfrxExportFormat::Xlsx, target);
    OpenExportedFile(target);
}

void TframeBaseParameterEditor::StoreColumns()
{
    IXMLParam_stringType item = ReportColumnsItem(Parameters(0));
    if (item.IsNull())
        return;
    // Written without the line break the loop below would add, so that the whole value still
    // equals the marker PrepareGUI compares it with.
    if (FVisibleColumns == QStringList{ShowAll}) {
        item.SetValue(ShowAll);
        return;
    }
    QString text;
    // Each column ends with a line break, the last one too: {Name, City} is stored as
    // "Name\r\nCity\r\n", which PrepareGUI splits again, skipping the empty rest.
    for (const QString &column : FVisibleColumns)
        text += column + QLatin1String("\r\n");
    item.SetValue(text);
}

// Adds only the column choice before saving; values of other controls must already be in the set,
// which is what GetValuesFromInterface is for. AParameters must not be null.
bool TframeBaseParameterEditor::SaveParameters(TBaseLPCParameters *AParameters, bool UseColumnVisible)
{
    const bool hasColumns = HasReportColumns();
    if (UseColumnVisible && hasColumns && FVisibleColumns.isEmpty()) {
        UserMessages().ShowInformation(QStringLiteral("Brak kolumn do wyświetlenia."));
        return false;
    }
    StoreColumns();
    // Starts as false, so a refused request ends in the same message as an unsuccessful save, with
    // the reason added. Exceptions of other types go on to the caller.
    bool saved = false;
    QString reason;
    try {
        saved = SaveLPCParameter(*AParameters);
    } catch (const EIdHTTPProtocolException &e) {
        // The server's refusal (a user without the right to store sets) is told in words, not
        // as its status line.
        reason = HttpStatusText(e.ErrorCode());
    }
    if (!saved) {
        UserMessages().ShowError(reason.isEmpty() ? QStringLiteral("Nieudana próba zapisu!")
                                                  : QStringLiteral("Nieudana próba zapisu!\n") + reason);
        return false;
    }
    return true;
}

// Reaches only the boxes lying directly on AParent; those in nested containers keep their state,
// as does chkUseColumnVisible.
void TframeBaseParameterEditor::ChangeCheckBoxesStateOnParent(const QWidget *AParent, bool AChecked)
{
    for (QCheckBox *box : findChildren<QCheckBox *>())
        if (box->parentWidget() == AParent && box->objectName() != QLatin1String("chkUseColumnVisible"))
            box->setChecked(AChecked);
}

// To be called after the controls are filled. Each call clears the flag, but only the first
// connects the signals, so a repeated call adds no duplicate connections. Controls created after
// the first call are not watched.
void TframeBaseParameterEditor::WatchForChanges()
{
    FControlsChanged = false;
    if (std::exchange(FWatching, true))
        return;
    const auto changed = [this]() { FControlsChanged = true; };
    // Covers check boxes and radio buttons; a plain push button never toggles and so does not
    // count as a change.
    for (QAbstractButton *button : findChildren<QAbstractButton *>())
        connect(button, &QAbstractButton::toggled, this, changed);
    for (QComboBox *combo : findChildren<QComboBox *>())
        connect(combo, &QComboBox::currentIndexChanged, this, changed);
    // textEdited reports typing only, so setText from code does not count. The other signals used
    // here also fire when code changes a value.
    for (QLineEdit *edit : findChildren<QLineEdit *>())
        connect(edit, &QLineEdit::textEdited, this, changed);
    for (QPlainTextEdit *memo : findChildren<QPlainTextEdit *>())
        connect(memo, &QPlainTextEdit::textChanged, this, changed);
    for (QSpinBox *spin : findChildren<QSpinBox *>())
        connect(spin, &QSpinBox::valueChanged, this, changed);
    for (QDateTimeEdit *date : findChildren<QDateTimeEdit *>())
        connect(date, &QDateTimeEdit::dateTimeChanged, this, changed);
}
