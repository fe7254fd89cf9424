/*
 * Moves LPC parameter records between an owner object, the parameter cache and the server: a read
 * tries the cache first and fills it after a fetch, while a write goes straight to the server and
 * takes over the id it answers.
 */
#include "core/lpc/DBClassesLPCParameter.h"

#include "core/lpc/LPCParameterClasses.h"
#include "core/lpc/LPCParameterObjectFromJSON.h"
#include "core/rest/ServerContext.h"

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
    const std::unique_ptr<TLPCParameter> fetched =
        CurrentUserClient<TLPCParameterObjectFromJSON>()->GetLPCParameter(id);
    // A record the server does not have comes back empty (id 0); caching it would serve nobody.
    if (fetched->Id() > 0) {
        // The cache is given an object of its own, so the caller's record stays the caller's; the
        // owner is filled separately from the same fetched record.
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
    const int id = CurrentUserClient<TLPCParameterObjectFromJSON>()->SetLPCParameter(*owner);
    if (id <= 0)
        return false;
    owner->SetId(id);
    return true;
}
