#include "core/lpc/ReloadLPCParametersProc.h"

#include "core/lpc/BaseLPCParameters.h"
#include "core/lpc/LPCParameterClasses.h"
#include "platform/exceptions/Exceptions.h"

#include <typeinfo>

namespace {

// The set's document from its record; a failed server call raises its own error on the way, a
// record that was not read or holds no document is a missing parameter.
QString SetDocument(int aParamId)
{
    const std::unique_ptr<TLPCParameter> record = Create<TLPCParameter>();
    if (!record->ReadFromDatabase(aParamId) || record->Params().isEmpty())
        throw Exception(QStringLiteral("Brak parametru: %1!").arg(record->Name()));
    return record->Params();
}

// Whether two sets are of one class: several classes may read the same record.
bool SameClass(const TBaseLPCParameters &aSet, const TBaseLPCParameters &aOther)
{
    return typeid(aSet) == typeid(aOther);
}

} // namespace

void LoadLPCParameters(TBaseLPCParameters &AParameters)
{
    AParameters.Load(SetDocument(AParameters.ParamID()));
}

std::shared_ptr<const TBaseLPCParameters> LoadSharedLPCParameters(std::unique_ptr<TBaseLPCParameters> AParameters)
{
    const int id = AParameters->ParamID();
    const QString document = SetDocument(id);
    TLPCParameter *cached = FindLPCParameter(id);
    if (cached)
        if (std::shared_ptr<const TBaseLPCParameters> kept = cached->ParsedSet(document);
            kept && SameClass(*kept, *AParameters))
            return kept;
    AParameters->Load(document);
    std::shared_ptr<const TBaseLPCParameters> parsed(std::move(AParameters));
    if (cached)
        cached->KeepParsedSet(document, parsed);
    return parsed;
}

bool SaveLPCParameter(const TBaseLPCParameters &ASet)
{
    ClearLPCParameterCache();
    const std::unique_ptr<TLPCParameter> record = Create<TLPCParameter>();
    record->SetId(ASet.ParamID());
    record->SetParams(ASet.GetXML());
    return record->WriteToDatabase();
}
