#pragma once

#include "ui/wizard/TBaseWizardStep.h"

class QLabel;
class QLineEdit;

// The small step that asks for a generated report's name: option 0 the proposal, output 0 the
// name typed (blanks around it kept); a name of blanks only is refused.
class TframeReportNameWizardStep1 : public TframeBaseWizardStep
{
    Q_OBJECT
    Q_DISABLE_COPY(TframeReportNameWizardStep1)

public:
    explicit TframeReportNameWizardStep1(QWidget *aParent = nullptr);

    void InitializeDatabaseItem(const TVariantArray &AParams) override;
    void PrepareErrorList() override;
    bool Validate() override;
    void BeforeSaveEditMode() override;

    QLabel *lblName = nullptr;
    QLineEdit *edtName = nullptr;
};

// The step in its own wizard, starting from aName; true with the typed name in aName when the user
// confirmed.
bool AskReportName(QString &aName);
