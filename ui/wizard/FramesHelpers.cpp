/*
 * Builds a wizard from an options record, runs it on a data object and carries the outcome back to
 * the caller's object. ShowWizardDocked owns the window and the optional clone for the whole call:
 * PrepareWizard first adds the steps and points them at the working item, then RunWizard starts
 * the wizard and merges the result. Two separate helpers show a data set and place a frame in a
 * panel.
 */
#include "ui/wizard/FramesHelpers.h"

#include "core/app/MainDM.h"
#include "core/objects/AutoDatabaseItem.h"
#include "core/objects/DataModuleCalls.h"
#include "core/objects/MetaClass.h"

#include <QLayout>
#include <QVBoxLayout>

bool ShowWizard(TAutoDatabaseItem *AItem, const TWizardOptions &AOptions, TOutputWizardParams &AOutputParams)
{
    return ShowWizardDocked(nullptr, AItem, AOptions, AOutputParams);
}

bool ShowWizardDocked(QWidget *ADockParent, TAutoDatabaseItem *AItem, const TWizardOptions &AOptions,
                      TOutputWizardParams &AOutputParams)
{
    TfrmBaseWizard wizard;
    wizard.ShowModalOldStyle = AOptions.ShowModalOldStyle;
    std::unique_ptr<TAutoDatabaseItem> clone;
    if (AOptions.ItemClass)
        clone.reset(static_cast<TAutoDatabaseItem *>(AOptions.ItemClass->Create().release()));
    wizard.MainFormDock = AOptions.MainFormDock;
    // Without an AItem the clone stays as its class created it, and RunWizard has nothing to copy
    // back to.
    if (clone && AItem)
        clone->Assign(AItem);
    PrepareWizard(&wizard, AOptions.UseOriginalItem ? AItem : clone.get(), AOptions, AOutputParams);
    return RunWizard(ADockParent, &wizard, clone.get(), AItem, AOptions);
}

void PrepareWizard(TfrmBaseWizard *AWizard, TAutoDatabaseItem *AItem, const TWizardOptions &AOptions,
                   TOutputWizardParams &AOutputParams)
{
    // The maximum is taken per axis, not from one step: steps of 642x304 and 500x400 give 642x400.
    QSize largest;
    for (const TWizardStepClass &stepClass : AOptions.Steps) {
        TframeBaseWizardStep *step = AWizard->AddStep(stepClass);
        largest = largest.expandedTo(step->size());
        step->SetDatabaseItem(AItem);
        // The steps keep a pointer to the caller's array, so it has to outlive the wizard.
        step->OutputWizardParams = &AOutputParams;
        step->Wizard = AWizard;
        step->SetFrameEditorMode(FrameModeOf(AOptions.EditorMode));
    }
    // Caption, steps and button bar lie one under another, which leaves two gaps. With a 642x304
    // step, margins of 9, spacing 6, a header of 40 and a bottom of 50, the window becomes
    // 660x424.
    if (!AWizard->MainFormDock) {
        const QMargins margins = AWizard->layout()->contentsMargins();
        const int spacing = AWizard->layout()->spacing();
        const int header = AWizard->findChild<QWidget *>(QStringLiteral("pCaption"))->height();
        const int bottom = AWizard->findChild<QWidget *>(QStringLiteral("pBottom"))->height();
        AWizard->resize(largest.width() + margins.left() + margins.right(),
                        largest.height() + header + bottom + margins.top() + margins.bottom() + 2 * spacing);
        // Placed when it shows, at the size its first step gives it (an editor step grows the
        // window): centred over the window it is opened from and within the screen.
    }
    switch (AOptions.EditorMode) {
    case wezInsert:
        AWizard->SetCaption(QStringLiteral("Dodanie..."));
        break;
    case wezEdit:
        AWizard->SetCaption(QStringLiteral("Edycja..."));
        break;
    case wezProperties:
        AWizard->SetCaption(QStringLiteral("Właściwości..."));
        break;
    }
}

bool RunWizard(QWidget *ADockParent, TfrmBaseWizard *AWizard, TAutoDatabaseItem *AClone, TAutoDatabaseItem *AItem,
               const TWizardOptions &AOptions)
{
    // Comes after the copy from AItem, so an insert does not start with that item's values; AItem
    // itself is not cleared.
    if (AOptions.EditorMode == wezInsert && AClone)
        AClone->Clear();
    // The object's own answer replaces the option set earlier; the option stands only when there
    // is neither a clone nor an original item in use.
    if (AClone)
        AWizard->ShowModalOldStyle = AClone->WizardAsWindow();
    else if (AOptions.UseOriginalItem && AItem)
        AWizard->ShowModalOldStyle = AItem->WizardAsWindow();
    // Must match the choice made for PrepareWizard, or the steps would edit one object while
    // StartWizard is given another.
    TAutoDatabaseItem *working = AOptions.UseOriginalItem ? AItem : AClone;
    const bool success = AWizard->StartWizard(ADockParent, working, AOptions.EditorMode, AOptions.Params,
                                              AOptions.SaveWizardAction) == mrOk;
    if (success && AOptions.EditorMode != wezProperties && AItem && working && working != AItem) {
        // With swaSave the wizard wrote its clone: the caller's item keeps its values and only
        // learns the new Id.
        if (AOptions.SaveWizardAction != swaSave)
            AItem->Assign(working);
        // Only an Id still at 0 is filled: 0 with a working Id of 57 becomes 57, while 12 stays
        // 12.
        if (AItem->Id() == 0)
            AItem->SetId(working->Id());
    }
    return success;
}

void ShowDataSetInFrame(TClientDataSet *ADataSet, const QString &AParamText, bool AOpen,
                        const std::function<void(TClientDataSet *)> &AShow)
{
    if (ADataSet && AOpen)
        if (TdmMain *module = GlobaldmMain())
            module->DataSetOpen(ADataSet, AParamText, true);
    // Runs even when nothing was opened, so the callback has to accept a null data set.
    if (AShow)
        AShow(ADataSet);
}

QWidget *CreateFrameInPanel(const std::function<QWidget *(QWidget *)> &AFrameClass, QWidget *APanel)
{
    QWidget *frame = AFrameClass(APanel);
    // A layout the panel already has is kept with its margins, and a further frame joins it.
    if (!APanel->layout()) {
        auto *layout = new QVBoxLayout(APanel);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    APanel->layout()->addWidget(frame);
    return frame;
}
