#pragma once

#include "ui/wizard/BaseWizard.h"

#include <QList>

#include <functional>

class QWidget;
class TAutoDatabaseItem;
class TClientDataSet;
class TMetaClass;

// Builds, runs and finishes a wizard on a data object. With AItemClass the wizard works on a
// clone of that class (unless AUseOriginalItem); true when it ended with mrOk.
bool ShowWizard(TAutoDatabaseItem *AItem, const TMetaClass *AItemClass, const QList<TWizardStepClass> &ASteps,
                bool AMainFormDock, TWizardEditorMode AEditorMode, const TVariantArray &AParams, bool AUseOriginalItem,
                TSaveWizardAction ASaveWizardAction, TOutputWizardParams &AOutputParams, bool AShowModalOldStyle);
bool ShowWizardDocked(QWidget *ADockParent, TAutoDatabaseItem *AItem, const TMetaClass *AItemClass,
                      const QList<TWizardStepClass> &ASteps, bool AMainFormDock, TWizardEditorMode AEditorMode,
                      const TVariantArray &AParams, bool AUseOriginalItem, TSaveWizardAction ASaveWizardAction,
                      TOutputWizardParams &AOutputParams, bool AShowModalOldStyle);
// The steps, in order, on AItem; the window sized to the largest step unless docked.
void PrepareWizard(TfrmBaseWizard *AWizard, TAutoDatabaseItem *AItem, TWizardEditorMode AEditorMode,
                   TOutputWizardParams &AOutputParams, const QList<TWizardStepClass> &ASteps);
bool RunWizard(QWidget *ADockParent, TfrmBaseWizard *AWizard, TWizardEditorMode AEditorMode, TAutoDatabaseItem *AClone,
               TAutoDatabaseItem *AItem, const TVariantArray &AParams, TSaveWizardAction ASaveWizardAction,
               bool AUseOriginalItem);

// Opens the data set through the data module when asked to, then hands it to AShow.
void ShowDataSetInFrame(TClientDataSet *ADataSet, const QString &AParamText, bool AOpen,
                        const std::function<void(TClientDataSet *)> &AShow);
// A frame made by AFrameClass inside APanel, filling it.
QWidget *CreateFrameInPanel(const std::function<QWidget *(QWidget *)> &AFrameClass, QWidget *APanel);
