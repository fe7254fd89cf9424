/*
 * Fetches the address types as JSON in two stages: first the list of ids, then one object per id.
 * A missing id list raises, while an entry with no reply or unreadable text comes back empty and
 * still takes its place in the list.
 */
#include "territory/model/AddressTypeListFromJSON.h"

#include "platform/exceptions/Exceptions.h"
#include "territory/model/Address.h"

std::unique_ptr<TAddressType> TAddressTypeListFromJSON::GetAddressType(int aId)
{
    std::unique_ptr<TAddressType> result = Create<TAddressType>();
    const QString reply = GetObject(TAddressType::StaticClass().QualifiedName(), aId);
    if (reply.isEmpty())
        return result;
    // An entry that cannot be read stays empty.
    try {
        // Parsed into a separate object, so a failure halfway leaves the result as it was created.
        const std::unique_ptr<TAddressType> read = Create<TAddressType>();
        read->FromJsonStr(reply);
        result->Assign(read.get());
    } catch (const Exception &) {
    }
    return result;
}

std::unique_ptr<TAddressTypeList> TAddressTypeListFromJSON::GetAddressTypeList()
{
    std::unique_ptr<TAddressTypeList> list = Create<TAddressTypeList>();
    const std::unique_ptr<TIntArrSimpleObj> ids =
        GetIdList(QStringLiteral("dbo"), QStringLiteral("ADMIN_CompanyAddressTypeGetAll"), QStringLiteral("0"));
    // Only a null list raises; a list without ids gives an empty result.
    if (!ids)
        throw Exception(QStringLiteral("ADMIN_CompanyAddressTypeGetAll: brak listy identyfikatorów"));
    for (const qint64 id : ids->FDynIntArray()) {
        const std::unique_ptr<TAddressType> fetched = GetAddressType(static_cast<int>(id));
        std::unique_ptr<TAddressType> entry = Create<TAddressType>();
        entry->Assign(fetched.get());
        // The owner is set before the move, after which entry is null.
        entry->SetOwner(list.get());
        list->Add(std::move(entry));
    }
    return list;
}
