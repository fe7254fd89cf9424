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
    if (clone && AItem)
        clone->Assign(AItem);
    PrepareWizard(&wizard, AOptions.UseOriginalItem ? AItem : clone.get(), AOptions.EditorMode, AOutputParams,
                  AOptions.Steps);
    return RunWizard(ADockParent, &wizard, AOptions.EditorMode, clone.get(), AItem, AOptions.Params,
                     AOptions.SaveWizardAction, AOptions.UseOriginalItem);
}

void PrepareWizard(TfrmBaseWizard *AWizard, TAutoDatabaseItem *AItem, TWizardEditorMode AEditorMode,
                   TOutputWizardParams &AOutputParams, const QList<TWizardStepClass> &ASteps)
{
    QSize largest;
    for (const TWizardStepClass &stepClass : ASteps) {
        TframeBaseWizardStep *step = AWizard->AddStep(stepClass);
        largest = largest.expandedTo(step->size());
        step->SetDatabaseItem(AItem);
        step->OutputWizardParams = &AOutputParams;
        step->Wizard = AWizard;
        step->SetFrameEditorMode(FrameModeOf(AEditorMode));
    }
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
    switch (AEditorMode) {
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

bool RunWizard(QWidget *ADockParent, TfrmBaseWizard *AWizard, TWizardEditorMode AEditorMode, TAutoDatabaseItem *AClone,
               TAutoDatabaseItem *AItem, const TVariantArray &AParams, TSaveWizardAction ASaveWizardAction,
               bool AUseOriginalItem)
{
    if (AEditorMode == wezInsert && AClone)
        AClone->Clear();
    if (AClone)
        AWizard->ShowModalOldStyle = AClone->WizardAsWindow();
    else if (AUseOriginalItem && AItem)
        AWizard->ShowModalOldStyle = AItem->WizardAsWindow();
    TAutoDatabaseItem *working = AUseOriginalItem ? AItem : AClone;
    const bool success = AWizard->StartWizard(ADockParent, working, AEditorMode, AParams, ASaveWizardAction) == mrOk;
    if (success && AEditorMode != wezProperties && AItem && working && working != AItem) {
        // With swaSave the wizard wrote its clone: the caller's item keeps its values and only
        // learns the new Id.
        if (ASaveWizardAction != swaSave)
            AItem->Assign(working);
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
    if (AShow)
        AShow(ADataSet);
}

QWidget *CreateFrameInPanel(const std::function<QWidget *(QWidget *)> &AFrameClass, QWidget *APanel)
{
    QWidget *frame = AFrameClass(APanel);
    if (!APanel->layout()) {
        auto *layout = new QVBoxLayout(APanel);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    APanel->layout()->addWidget(frame);
    return frame;
}
