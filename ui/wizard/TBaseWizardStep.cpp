/*
 * Gives a wizard step its default course: entering prepares the window for the frame's mode,
 * renews the marks and fills the controls from the item, and leaving drops the marks. The mode
 * decides which hooks run before editing and saving.
 */
#include "ui/wizard/TBaseWizardStep.h"

#include "ui/wizard/BaseWizard.h"

#include <QPushButton>

TframeBaseWizardStep::TframeBaseWizardStep(QWidget *aParent) : TframeBaseEditorEx(aParent)
{
    resize(642, 304);
}

void TframeBaseWizardStep::PrepareGUI()
{
    if (Wizard)
        Wizard->ClearMessages();
    switch (FrameEditorMode()) {
    case femInsert:
        PrepareGUIInsertMode();
        break;
    case femEdit:
        PrepareGUIEditMode();
        break;
    case femProperties:
        PrepareGUIPropertiesMode();
        break;
    }
}

void TframeBaseWizardStep::UpdateFeeList()
{
    GetValuesFromInterface(DatabaseItem());
}

void TframeBaseWizardStep::BeforeSave()
{
    if (FrameEditorMode() == femInsert)
        BeforeSaveInsertMode();
    else if (FrameEditorMode() == femEdit)
        BeforeSaveEditMode();
}

void TframeBaseWizardStep::EnterStep()
{
    PrepareGUI();
    PrepareErrorList();
    // Precedes PrepareInterface, so that whatever the hook changes in the item is what the
    // controls show.
    ClearUnwantedProperties();
    PrepareInterface(DatabaseItem(), false, {});
}

void TframeBaseWizardStep::LeaveStep()
{
    Errors().Clear();
}

void TframeBaseWizardStep::HideWizardButtonsNavigation()
{
    // A step used outside a wizard has no buttons to change.
    if (!Wizard)
        return;
    Wizard->SaveOrNextButton()->hide();
    Wizard->PriorButton()->hide();
}

void TframeBaseWizardStep::ShowWizardButtonClose()
{
    if (!Wizard)
        return;
    Wizard->CancelOrCloseButton()->setText(QStringLiteral("Zamknij"));
    Wizard->CancelOrCloseButton()->show();
}
