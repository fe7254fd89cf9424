#pragma once

#include "platform/variant/Variant.h"

class QWidget;

// Runs the configuration wizard on the sets in AParams (object references; not taken over): one
// step, edit mode, written with "Zapisz". Docked into the main window when AParent is given,
// otherwise a window of its own. True when the wizard ended with "Zapisz".
bool RunLPCConfigurationWizard(QWidget *AParent, const TVariantArray &AParams);

// Edits the set AId: created through the set table (an unknown id raises "(CreateLPCParameter):
// Nieznany ID parametru <id>" before anything shows), loaded, then edited in the configuration
// wizard. True when it was written; the set is freed in every case.
bool EditLPCParameter(int AId);
