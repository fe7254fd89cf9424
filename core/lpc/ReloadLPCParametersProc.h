#pragma once

#include <memory>

class TBaseLPCParameters;

// Loads a set from its record (the parameter cache, else the server): raises "Brak parametru: %s!"
// with the record's name when the server has no such record or it has no document,
// EDOMParseError when the document is not XML, and EServerCallFailed when the server could not
// be asked (never read as a missing record); other errors of the server access reach the caller.
void LoadLPCParameters(TBaseLPCParameters &AParameters);

// As LoadLPCParameters, for a reader that never changes the set: while the parameter cache keeps
// the record with the same document, the set parsed from it once (of AParameters' class) is
// answered again, and AParameters is dropped.
std::shared_ptr<const TBaseLPCParameters> LoadSharedLPCParameters(std::unique_ptr<TBaseLPCParameters> AParameters);
template <class T> std::shared_ptr<const T> LoadSharedLPCParameters()
{
    return std::static_pointer_cast<const T>(LoadSharedLPCParameters(std::make_unique<T>()));
}

// Empties the parameter cache and writes the set's whole document as the record ParamID (with an
// empty name). Answers whether the server took it; errors of the REST layer reach the caller.
bool SaveLPCParameter(const TBaseLPCParameters &ASet);
