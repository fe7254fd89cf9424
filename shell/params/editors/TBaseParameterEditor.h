#pragma once

#include "reports/widgets/ReportColumnsFrame.h"

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QStringList>

class TBaseLPCParameters;
class TBasePrintHelper;
class TReportPrintHelper;
class TframeReports;

// The base of every frame that edits parameter sets. It keeps the sets it edits (not owned; set 0
// is the main one) and, for report sets, the columns the report shows: when set 0 has a string
// item named "ReportColumns", PrepareGUI reads them from it and GetValuesFromInterface writes
// them back; for every other set the column operations do nothing.
// Concrete editors register their class by name (ParameterEditorClasses.h), so that the
// configuration wizard can create the frame a set's document names.
class TframeBaseParameterEditor : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY(TframeBaseParameterEditor)

public:
    explicit TframeBaseParameterEditor(QWidget *AOwner = nullptr);
    ~TframeBaseParameterEditor() override;

    // Appends a set to the edited ones.
    void AddParameters(TBaseLPCParameters *AParameters);
    int ParametersCount() const { return int(FParameters.size()); }
    TBaseLPCParameters *Parameters(int AIndex) const { return FParameters.value(AIndex); }
    // The nearest frame (an editor frame or another parameter editor) among the parent widgets,
    // such as the wizard step that hosts the editor; panels in between do not count. nullptr when
    // none.
    QWidget *ParentFrame() const;

    // Whether the user changed anything: every editor answers it.
    virtual bool ParametersChanged() = 0;
    // Set -> controls: the report columns of set 0, when it has them.
    virtual void PrepareGUI();
    // Controls -> set: the report columns back into set 0, when it has them.
    virtual void GetValuesFromInterface();
    virtual bool Validate() { return true; }
    // Runs once every edited set was written: what the program puts into force only for a stored
    // choice (the date format, the printer) takes effect here.
    virtual void ParametersSaved() {}

    // Whether set 0 has the "ReportColumns" item.
    bool HasReportColumns() const;
    // The names of the columns the report shows, in order (one line of the item each).
    const QStringList &VisibleColumns() const { return FVisibleColumns; }
    void SetVisibleColumns(const QStringList &AColumns) { FVisibleColumns = AColumns; }

    // With UseColumnVisible and a column item but no column to show: "Brak kolumn do
    // wyświetlenia." and nothing is stored. Otherwise the columns go into set 0 and AParameters is
    // written to the server (the parameter cache emptied); a save the server refuses shows
    // "Nieudana próba zapisu!". True when the set was written.
    bool SaveParameters(TBaseLPCParameters *AParameters, bool UseColumnVisible);

    // Checks or clears every check box of the editor placed directly on AParent, except the
    // column switch "chkUseColumnVisible".
    void ChangeCheckBoxesStateOnParent(const QWidget *AParent, bool AChecked);

    // The report the editor's sets fill (not owned), normally a report print helper.
    TBasePrintHelper *PrintHelper() const { return FPrintHelper; }
    void SetPrintHelper(TBasePrintHelper *aValue) { FPrintHelper = aValue; }
    TReportPrintHelper *ReportPrintHelper() const;
    // The generated reports' list reloaded after a report was generated (not owned; may be none).
    TframeReports *FrameReports() const { return FFrameReports; }
    void SetFrameReports(TframeReports *aValue) { FFrameReports = aValue; }
    // The column chooser, made with the editor and shown where ReportColumnsParent says.
    TFrameReportColumns *ReportColumnsFrame() const { return FReportColumnsFrame; }
    QWidget *ReportColumnsParent() const { return FReportColumnsParent; }
    void SetReportColumnsParent(QWidget *aParent);
    // The id of the report GenerateReport stored last (0 before).
    int ReportResultId() const { return FReportResultId; }

    // Fills the report and shows it in the preview (printing offered when ACanPrint); with
    // UseColumnVisible and no column to show only the warning.
    void PrintPreview(bool UseColumnVisible, bool AReload, bool ACanPrint, bool UseDisplayFormat);
    // Asks the name (AProposedReportName, else the definition's), fills and prepares the report on
    // a manager of its own, stores it as a generated report and previews it; the list is reloaded
    // and the helper gets its own report back whatever happens.
    void GenerateReport(bool AUseColumnVisible, const QString &AProposedReportName, bool AUseInfoDialog,
                        const QString &AInfoDialogText);
    // Fills and prepares the report and writes it as a workbook the user names.
    void ExportReportToXls();
    // The chooser's columns, in order, become the report's.
    void SetColumsOrder();

protected:
    // From now on, any change of one of the editor's controls marks the editor changed (editors
    // call it at the end of PrepareGUI, once their controls show the sets).
    void WatchForChanges();
    bool ControlsChanged() const { return FControlsChanged; }

private:
    // The columns into set 0's item, when it has one.
    void StoreColumns();

    // No column to show while columns are used: the warning; true when the caller goes on.
    bool ColumnsToShow(bool UseColumnVisible);

    QList<TBaseLPCParameters *> FParameters;
    QStringList FVisibleColumns;
    bool FControlsChanged = false;
    bool FWatching = false;
    TBasePrintHelper *FPrintHelper = nullptr;
    TframeReports *FFrameReports = nullptr;
    QPointer<TFrameReportColumns> FReportColumnsFrame;
    QWidget *FReportColumnsParent = nullptr;
    // The chooser shows the report's columns (there is a report to read them from).
    bool FChooserLoaded = false;
    int FReportResultId = 0;
};

// The base of an editor of one kind of set: Set() is set 0 as that kind (nullptr when set 0 is
// another kind or missing), and the editor counts as changed once one of its controls changed
// after WatchForChanges.
template <class TSet> class TframeTypedParameterEditor : public TframeBaseParameterEditor
{
public:
    using TframeBaseParameterEditor::TframeBaseParameterEditor;

    bool ParametersChanged() override { return ControlsChanged(); }

protected:
    TSet *Set() const { return dynamic_cast<TSet *>(Parameters(0)); }
};
