#pragma once

#include "ui/editors/BaseEditorForm.h"
#include "ui/wizard/TBaseWizardStep.h"

#include <QList>

class QStackedWidget;
class TAutoDatabaseItem;

enum TWizardEditorMode
{
    wezInsert,
    wezEdit,
    wezProperties,
};

// What finishing the last step does: write the item, finish without writing, or neither write
// nor close (the last step's hooks do the work and the user leaves with Cancel).
enum TSaveWizardAction
{
    swaSave,
    swaNotSave,
    swaNotSaveNotExit,
};

TFrameEditorMode FrameModeOf(TWizardEditorMode aMode);

// An editor window whose body is a stack of steps. It never writes through the editor window's
// close: it writes the item itself when the last step is saved, as its save action says.
class TfrmBaseWizard : public TfrmBaseEditor
{
    Q_OBJECT
    Q_DISABLE_COPY(TfrmBaseWizard)

public:
    explicit TfrmBaseWizard(QWidget *aOwner = nullptr);
    ~TfrmBaseWizard() override;

    TframeBaseWizardStep *AddStep(const TWizardStepClass &AClass);
    TModalResult StartWizard(QWidget *ADockParent, TAutoDatabaseItem *AItem, TWizardEditorMode AWizardEditorMode,
                             const TVariantArray &AParams, TSaveWizardAction ASaveWizardAction);

    const QList<TframeBaseWizardStep *> &Steps() const { return FSteps; }
    int StepsCount() const { return static_cast<int>(FSteps.size()); }
    int ActualStepIndex() const { return FActualStepIndex; }
    TframeBaseWizardStep *ActualStep() const;
    TWizardEditorMode WizardEditorMode() const { return FWizardEditorMode; }
    // Properties mode hides "Anuluj" and shows "OK".
    void SetWizardEditorMode(TWizardEditorMode aMode);
    TSaveWizardAction SaveWizardAction() const { return FSaveWizardAction; }
    void SetSaveWizardAction(TSaveWizardAction aAction) { FSaveWizardAction = aAction; }
    // Set before the wizard shows (by a step's InitializeDatabaseItem): StartWizard prepares
    // everything and answers mrCancel without showing.
    bool DontShow = false;
    // The button named "btnAttachments" a step or descendant put on the window, else nullptr.
    QWidget *AttachmentButton() const;

    void AddMessageWarning(const QString &AMessage, const void *AData = nullptr);
    void ClearMessages();
    // The file dialogs for steps that pick files; the chosen path, empty when cancelled.
    QString OpenFileDialog(const QString &aFileName = QString()) const;
    QString SaveFileDialog(const QString &aFileName = QString()) const;

    QPushButton *SaveOrNextButton() const { return SaveButton(); }
    QPushButton *PriorButton() const { return FPrior; }
    QPushButton *CancelOrCloseButton() const { return CancelButton(); }
    QStackedWidget *Pages() const { return FPages; }

    void NextStep();
    void PriorStep();
    void SaveOrNext();

protected:
    // No close handler: the wizard writes in SaveItem, never through the window's close.
    bool DoClose() override { return true; }
    virtual bool SaveItem();

private:
    void ChangeActiveStep(int AOffset);
    void UpdateCaptions();
    bool IsLastStep() const { return FActualStepIndex >= StepsCount() - 1; }

    QStackedWidget *FPages;
    QPushButton *FPrior;
    QList<TframeBaseWizardStep *> FSteps;
    int FActualStepIndex = 0;
    TWizardEditorMode FWizardEditorMode = wezEdit;
    TSaveWizardAction FSaveWizardAction = swaSave;
};
