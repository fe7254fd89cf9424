#include "core/lpc/DBClassesLPCParameter.h"

#include "core/app/Globals.h"
#include "core/lpc/LPCParameterClasses.h"
#include "core/lpc/LPCParameterObjectFromJSON.h"

namespace {

std::unique_ptr<TLPCParameterObjectFromJSON> NewClient()
{
    return std::make_unique<TLPCParameterObjectFromJSON>(ServerBaseURL(), CurrentUserLogin(), CurrentUserPassword());
}

} // namespace

bool TDBLPCParameterActions::ReadFromDatabase(TObject *AOwner, int id)
{
    auto *owner = dynamic_cast<TLPCParameter *>(AOwner);
    if (!owner)
        return false;
    owner->Clear();
    if (const TLPCParameter *cached = FindLPCParameter(id)) {
        owner->Assign(cached);
        return true;
    }
    const std::unique_ptr<TLPCParameter> fetched = NewClient()->GetLPCParameter(id);
    // A record the server does not have comes back empty (id 0); caching it would serve nobody.
    if (fetched->Id() > 0) {
        std::unique_ptr<TLPCParameter> copy(static_cast<TLPCParameter *>(owner->Clone().release()));
        copy->Assign(fetched.get());
        AddOrReuseLPCParameter(copy);
    }
    owner->Assign(fetched.get());
    return true;
}

bool TDBLPCParameterActions::WriteToDatabase(TObject *aOwner)
{
    auto *owner = dynamic_cast<TLPCParameter *>(aOwner);
    if (!owner)
        return false;
    const int id = NewClient()->SetLPCParameter(*owner);
    if (id <= 0)
        return false;
    owner->SetId(id);
    return true;
}
