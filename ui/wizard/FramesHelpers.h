#pragma once

#include "ui/wizard/BaseWizard.h"

#include <QList>

#include <functional>

class QWidget;
class TAutoDatabaseItem;
class TClientDataSet;
class TMetaClass;

// How a wizard runs on a data object.
struct TWizardOptions
{
    // With a class the wizard works on a clone of that class (unless UseOriginalItem), and the
    // item takes the clone's result.
    const TMetaClass *ItemClass = nullptr;
    // The steps, in order.
    QList<TWizardStepClass> Steps{};
    // Docked into the main window: the window is not sized to the steps.
    bool MainFormDock = false;
    TWizardEditorMode EditorMode = wezEdit;
    // Handed to the first step's InitializeDatabaseItem.
    TVariantArray Params{};
    bool UseOriginalItem = false;
    TSaveWizardAction SaveWizardAction = swaSave;
    bool ShowModalOldStyle = false;
};

// Builds, runs and finishes a wizard on a data object; true when it ended with mrOk. The steps
// write what they hand back into AOutputParams.
bool ShowWizard(TAutoDatabaseItem *AItem, const TWizardOptions &AOptions, TOutputWizardParams &AOutputParams);
bool ShowWizardDocked(QWidget *ADockParent, TAutoDatabaseItem *AItem, const TWizardOptions &AOptions,
                      TOutputWizardParams &AOutputParams);
// The options' steps, in order, on AItem in the options' mode; the window sized to the largest
// step unless docked.
void PrepareWizard(TfrmBaseWizard *AWizard, TAutoDatabaseItem *AItem, const TWizardOptions &AOptions,
                   TOutputWizardParams &AOutputParams);
// Runs the prepared wizard on AClone (on AItem with the options' UseOriginalItem) in the options'
// mode, with their parameters and save action; true when it ended with mrOk.
bool RunWizard(QWidget *ADockParent, TfrmBaseWizard *AWizard, TAutoDatabaseItem *AClone, TAutoDatabaseItem *AItem,
               const TWizardOptions &AOptions);

// Opens the data set through the data module when asked to, then hands it to AShow.
void ShowDataSetInFrame(TClientDataSet *ADataSet, const QString &AParamText, bool AOpen,
                        const std::function<void(TClientDataSet *)> &AShow);
// A frame made by AFrameClass inside APanel, filling it.
QWidget *CreateFrameInPanel(const std::function<QWidget *(QWidget *)> &AFrameClass, QWidget *APanel);
