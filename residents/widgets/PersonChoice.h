#pragma once

// The resident pick list (see ui/choice/VQChoiceForms.h for how a pick list answers).
#include "platform/variant/Variant.h"

class TdmMain;

bool ChoicePerson(int &AId, int ACompanyId, TdmMain *AdmMain, TVariantArray *AValues, bool APaged);
