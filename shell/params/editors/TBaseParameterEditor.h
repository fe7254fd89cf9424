#pragma once

#include <QFrame>
#include <QList>
#include <QStringList>

class TBaseLPCParameters;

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

protected:
    // From now on, any change of one of the editor's controls marks the editor changed (editors
    // call it at the end of PrepareGUI, once their controls show the sets).
    void WatchForChanges();
    bool ControlsChanged() const { return FControlsChanged; }

private:
    // The columns into set 0's item, when it has one.
    void StoreColumns();

    QList<TBaseLPCParameters *> FParameters;
    QStringList FVisibleColumns;
    bool FControlsChanged = false;
    bool FWatching = false;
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
