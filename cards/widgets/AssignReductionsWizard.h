#pragma once

// The reduction assignment wizard "Kreator przypisywania ulg": four steps in a creator (the
// reductions, the residents they are about, the summary, the server's answers), in a window docked
// in the main window. Nothing reaches the server before the last step is entered; there one stored
// function call per ticked reduction does the work.
#include "cards/widgets/Creator_BaseFrame.h"

#include <QString>

#include <memory>

class TDatabaseItem;
class TfrmBaseEditor;
class TPersonReduction;
class TScreenRegistry;

// The parameter text of "PLAN_DriverFarePriceReduction_SetUpdate" for one ticked reduction: the
// step values of the residents' step (TAssignWizardStepValue) and the reduction as its row gives it.
QString SetUpdateParamText(const TCreatorStepReturns &aValues, const TPersonReduction &aReduction);

// The wizard's window with its four steps over aItem (the window keeps a numbering of its own),
// placed at ATop / ALeft, not shown yet.
std::unique_ptr<TfrmBaseEditor> NewAssignReductionsWizard(TDatabaseItem &aItem, int ATop, int ALeft);
// Builds and shows the wizard modally; True when it ended with Finish. AParams are not used.
bool ShowAssignReductionsWizard(TDatabaseItem &aItem, int ATop, int ALeft, const TVariantArray &AParams);

// Installs the wizard that TFarePriceReductionNumbering::AutoAssign opens.
void RegisterAssignReductionsWizard(TScreenRegistry &aRegistry);
