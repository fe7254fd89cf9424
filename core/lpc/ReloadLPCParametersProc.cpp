#include "core/lpc/ReloadLPCParametersProc.h"

#include "core/lpc/BaseLPCParameters.h"
#include "core/lpc/LPCParameterClasses.h"
#include "platform/exceptions/Exceptions.h"

void LoadLPCParameters(TBaseLPCParameters &AParameters)
{
    const std::unique_ptr<TLPCParameter> record = Create<TLPCParameter>();
    // A failed server call raises its own error on the way; a record that was not read or holds no
    // document is a missing parameter.
    if (!record->ReadFromDatabase(AParameters.ParamID()) || record->Params().isEmpty())
        throw Exception(QStringLiteral("Brak parametru: %1!").arg(record->Name()));
    AParameters.Load(record->Params());
}

bool SaveLPCParameter(const TBaseLPCParameters &ASet)
{
    ClearLPCParameterCache();
    const std::unique_ptr<TLPCParameter> record = Create<TLPCParameter>();
    record->SetId(ASet.ParamID());
    record->SetParams(ASet.GetXML());
    return record->WriteToDatabase();
}
