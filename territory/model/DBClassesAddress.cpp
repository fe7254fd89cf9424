/*
 * Decides whether an address type may be deleted, by a stored function, and loads the address type
 * list through the REST client.
 */
#include "territory/model/DBClassesAddress.h"

#include "core/app/MainDM.h"
#include "core/objects/DataModuleCalls.h"
#include "core/rest/ServerContext.h"
#include "platform/exceptions/Exceptions.h"
#include "territory/model/Address.h"
#include "territory/model/AddressTypeListFromJSON.h"

bool TDBAddress::UpdateGuid(int, const QString &, TdmMain *)
{
    return false;
}

bool TDBAddressType::CompanyAddressType_CanDel(int Id, TdmMain *dmMain)
{
    TdmMain *module = dmMain ? dmMain : GlobaldmMain();
    if (!module)
        throw EDatabaseError(QStringLiteral("Brak modułu danych"));
    const QString answer = module->StoredFunc(QStringLiteral("dbo"), QStringLiteral("ADMIN_CompanyAddressType_CanDel"),
                                              QStringLiteral("@Id=%1").arg(Id));
    bool ok = false;
    // The number decides: "0" allows deletion, "3" forbids it, and empty or non-numeric text
    // raises an error instead of being taken for permission.
    const int uses = answer.trimmed().toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(answer));
    return uses <= 0;
}

void TDBAddressType::ReadOnlyAddressType(QList<TBasicParam *> &, TdmMain *) {}

bool TDBAddressTypeList::ReadFromDatabase(TObject *AOwner, int)
{
    auto *owner = static_cast<TBasicParamList *>(AOwner);
    owner->Clear();
    try {
        const std::unique_ptr<TAddressTypeList> list =
            CurrentUserClient<TAddressTypeListFromJSON>()->GetAddressTypeList();
        owner->Assign(list.get());
        return true;
    } catch (...) {
        // Cleared a second time because Assign may have failed halfway; the caller gets either the
        // whole list or an empty one with False.
        owner->Clear();
        return false;
    }
}
