#pragma once

#include "ui/editors/BaseEditorFrameEx.h"

#include <functional>

class TfrmBaseWizard;

using TOutputWizardParams = TVariantArray;

// One step of a wizard: an editor frame with marks, entered and left as the user moves through
// the wizard, with hooks for each mode and for saving.
class TframeBaseWizardStep : public TframeBaseEditorEx
{
    Q_OBJECT
    Q_DISABLE_COPY(TframeBaseWizardStep)

public:
    explicit TframeBaseWizardStep(QWidget *aParent = nullptr);

    // The header text while the step is current; empty means "Krok: n z m".
    QString StepCaption;
    // The window caption while the step is current; empty keeps the caption.
    QString WizardCaption;
    bool StepShowCaption = true;
    TOutputWizardParams *OutputWizardParams = nullptr;
    TfrmBaseWizard *Wizard = nullptr;

    // Clears the wizard's messages, then the mode's hook.
    virtual void PrepareGUI();
    virtual void PrepareGUIInsertMode() {}
    virtual void PrepareGUIEditMode() {}
    virtual void PrepareGUIPropertiesMode() {}
    virtual void BeforeSaveInsertMode() {}
    virtual void BeforeSaveEditMode() {}
    // Runs on every entry into the step.
    virtual void ClearUnwantedProperties() {}
    // Runs once, on the first step, before the wizard shows.
    virtual void InitializeDatabaseItem(const TVariantArray &) {}
    // Copies the step's values into the item.
    virtual void UpdateFeeList();
    // Runs right after the wizard has docked.
    virtual void OnShowWizard() {}
    virtual void AfterSave() {}
    virtual void AfterSaveInsertMode() {}
    virtual void AfterSaveEditMode() {}
    // The mode's before-save hook (none in properties mode).
    virtual void BeforeSave();

    // PrepareGUI, the marks registered anew, ClearUnwantedProperties, then PrepareInterface with
    // no options.
    void EnterStep();
    // The step's marks are freed.
    void LeaveStep();
    // Hides the save button and "Wstecz".
    void HideWizardButtonsNavigation();
    // "Anuluj" becomes a visible "Zamknij".
    void ShowWizardButtonClose();
};

// What makes a step: a new step on the page given.
using TWizardStepClass = std::function<TframeBaseWizardStep *(QWidget *aPage)>;

template <class TStep> TWizardStepClass WizardStepClass()
{
    return [](QWidget *aPage) -> TframeBaseWizardStep * { return new TStep(aPage); };
}
