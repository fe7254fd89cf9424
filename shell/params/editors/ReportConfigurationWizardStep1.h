#pragma once

#include "ui/wizard/TBaseWizardStep.h"

class QGroupBox;
class QSplitter;
class QWidget;
class TframeBaseParameterEditor;
class TframeReports;

// The one step of a report's parameter wizard: the parameter editor the set names on the left, the
// reports already generated from the definition on the right with preview, print, the export menu,
// renaming and deleting. Options: 0 the editor's class name, 1 the print helper, 2 and later the
// helper's parameter sets.
class TframeReportConfigurationWizardStep1 : public TframeBaseWizardStep
{
    Q_OBJECT
    Q_DISABLE_COPY(TframeReportConfigurationWizardStep1)

public:
    explicit TframeReportConfigurationWizardStep1(QWidget *aParent = nullptr);
    ~TframeReportConfigurationWizardStep1() override;

    // An editor class nobody registered raises "Nieznana klasa edytora!".
    void InitializeDatabaseItem(const TVariantArray &AParams) override;
    // The editor's values into its sets; the sets to be saved on closing are written.
    void BeforeSave() override;

    TframeReports *FrameReports() const { return FframeReports; }
    TframeBaseParameterEditor *Editor() const { return FEditor; }

    QWidget *pnlParameters = nullptr;
    QWidget *pnlReportsList = nullptr;
    // The column chooser's place, when the report's set keeps its columns.
    QGroupBox *gbReportColumns = nullptr;
    QSplitter *Splitter1 = nullptr;

private:
    void SetupReportsToolbar();

    TframeBaseParameterEditor *FEditor = nullptr;
    TframeReports *FframeReports = nullptr;
};

// The print helpers' parameter wizard: this step on the helper's parameters, read-only when asked.
bool ExecuteReportConfigurationWizard(const TVariantArray &aList, bool aReadOnly);
