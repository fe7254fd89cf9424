#pragma once

#include "core/lpc/BaseLPCParameters.h"

#include <memory>
#include <span>

// One row of the table of parameter sets the program creates by number: later sets (and their
// editor frames) are added as rows here and nowhere else. Editor is the registered class name of
// the frame that edits a set of the class (the name its document carries in editorClassName);
// nullptr when the program has none.
struct TLPCParameterRegistration
{
    int Id;
    TLPCParametersClass Create;
    const char *Editor = nullptr;
};

// The rows, in the order of the set numbers.
std::span<const TLPCParameterRegistration> LPCParameterRegistrations();
// The row of AId; nullptr when the table has none.
const TLPCParameterRegistration *FindLPCParameterRegistration(int AId);

// A new, empty set of the class registered for AId; any other id raises
// "(CreateLPCParameter): Nieznany ID parametru <id>".
std::unique_ptr<TBaseLPCParameters> CreateLPCParameter(int AId);
// CreateLPCParameter, then the set loaded from the server (the cache first); errors of either
// step reach the caller.
std::unique_ptr<TBaseLPCParameters> CreateAndLoadLPCParameter(int AId);
