/*
 * Asks for a report name in a one-step wizard. AskReportName passes the proposal in as parameter
 * 0, InitializeDatabaseItem shows it, Validate refuses a blank one, and BeforeSaveEditMode writes
 * the typed text to output 0, from where AskReportName reads it back.
 */
#include "reports/widgets/ReportNameWizardStep1.h"

#include "platform/strings/StrUtils.h"
#include "ui/wizard/BaseWizard.h"
#include "ui/wizard/FramesHelpers.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TframeReportNameWizardStep1::TframeReportNameWizardStep1(QWidget *aParent) : TframeBaseWizardStep(aParent)
{
    setObjectName(QStringLiteral("frameReportNameWizardStep1"));
    WizardCaption = QStringLiteral("Proszę podać nazwę raportu");
    StepShowCaption = false;
    lblName = new QLabel(QStringLiteral("Nazwa dla zapisywanego raportu:"), this);
    lblName->setObjectName(QStringLiteral("lblName"));
    edtName = new QLineEdit(this);
    edtName->setObjectName(QStringLiteral("edtName"));
    edtName->setMinimumWidth(420);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addWidget(lblName);
    layout->addWidget(edtName);
    layout->addStretch(1);
    // Has to follow the creation of edtName, to which the message is tied.
    PrepareErrorList();
    // The name typed, Enter saves it, as the wizard's "Zapisz" does.
    connect(edtName, &QLineEdit::returnPressed, this, [this]() {
        // Clicking the button sends Enter through the same steps as the mouse, validation
        // included. The step may also stand without a wizard.
        if (Wizard && Wizard->SaveOrNextButton()->isEnabled())
            Wizard->SaveOrNextButton()->click();
    });
}

void TframeReportNameWizardStep1::InitializeDatabaseItem(const TVariantArray &AParams)
{
    edtName->setText(AParams.empty() ? QString() : AParams[0].AsString());
}

void TframeReportNameWizardStep1::PrepareErrorList()
{
    Errors().Clear();
    Errors().Add(edtName, QStringLiteral("Należy wprowadzić nazwę!"));
}

// Old error marks are cleared first, then the field is marked by its trimmed text, so "   " counts
// as empty. The base class gives the answer.
bool TframeReportNameWizardStep1::Validate()
{
    Errors().HideAllErrorFrames();
    SetControlValid(edtName, !Trim(edtName->text()).isEmpty());
    return TframeBaseEditorEx::Validate();
}

void TframeReportNameWizardStep1::BeforeSaveEditMode()
{
    if (!OutputWizardParams)
        return;
    // Makes room for entry 0 only when there is none; other entries are kept.
    if (OutputWizardParams->empty())
        OutputWizardParams->resize(1);
    (*OutputWizardParams)[0] = Variant(edtName->text());
}

bool AskReportName(QString &aName)
{
    TOutputWizardParams output;
    const bool confirmed = ShowWizard(nullptr,
                                      {.Steps = {WizardStepClass<TframeReportNameWizardStep1>()},
                                       .EditorMode = wezEdit,
                                       .Params = {Variant(aName)},
                                       .SaveWizardAction = swaNotSave,
                                       .ShowModalOldStyle = true},
                                      output);
    // On refusal aName keeps the caller's text.
    if (!confirmed || output.empty())
        return false;
    aName = output[0].AsString();
    return true;
}
