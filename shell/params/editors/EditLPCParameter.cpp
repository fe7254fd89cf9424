/*
 * Opens the configuration wizard, either on sets the caller supplies or on one set created and
 * loaded from its number.
 */
#include "shell/params/editors/EditLPCParameter.h"

#include "core/lpc/BaseLPCParameters.h"
#include "core/lpc/ReloadLPCParametersProc.h"
#include "shell/params/LPCConfigurationWizard.h"
#include "shell/params/editors/LPCConfigurationWizardStep1.h"
#include "ui/wizard/FramesHelpers.h"

#include <memory>

bool RunLPCConfigurationWizard(QWidget *AParent, const TVariantArray &AParams)
{
    TOutputWizardParams output;
    return ShowWizardDocked(AParent, nullptr,
                            {.Steps = {WizardStepClass<TframeLPCConfigurationWizardStep1>()},
                             .MainFormDock = AParent != nullptr,
                             .EditorMode = wezEdit,
                             .Params = AParams,
                             .SaveWizardAction = swaSave,
                             .ShowModalOldStyle = true},
                            output);
}

bool EditLPCParameter(int AId)
{
    // The wizard gets a bare reference, so the set has to live here until the wizard returns; an
    // exception frees it too.
    const std::unique_ptr<TBaseLPCParameters> set = CreateLPCParameter(AId);
    // Loading comes before the wizard, whose step fills its tree and editor from the set's
    // content.
    LoadLPCParameters(*set);
    set->SetTag(AId);
    return RunLPCConfigurationWizard(nullptr, {Variant(static_cast<TObject *>(set.get()))});
}
