#include "residents/model/DBClassesPerson.h"

#include "cards/model/EmCardXPassanger.h"
#include "core/objects/DatabaseItemList.h"
#include "core/rest/ServerContext.h"
#include "core/users/CurrentUser.h"
#include "core/util/UserMessages.h"
#include "residents/model/Person.h"
#include "residents/model/PersonObjectFromJSON.h"

bool TDBPerson::ReadFromDatabase(TObject *AOwner, int id)
{
    auto *person = dynamic_cast<TPerson *>(AOwner);
    if (!person)
        return false;
    const auto client = CurrentUserClient<TPersonObjectFromJSON>();
    client->SetReadParams(person->ReadParams());
    const std::unique_ptr<TPerson> read = client->GetPerson(id);
    person->SetReadParamsValue({});
    if (id > 0 && read->Id() <= 0) {
        UserMessages().ShowError(QStringLiteral("Błąd podczas pobierania danych z serwera!"));
        return false;
    }
    person->Clear();
    person->Assign(read.get());
    return true;
}

bool TDBPerson::WriteToDatabase(TObject *aOwner)
{
    auto *person = dynamic_cast<TPerson *>(aOwner);
    if (!person)
        return false;
    if (!person->IsChanged())
        return true;
    person->SetListPositionToTag();
    if (const TDatabaseItem *user = CurrentUser())
        person->SetCurrentUser_ID(user->Id());
    const QString answer = CurrentUserClient<TPersonObjectFromJSON>()->SetPerson(*person);
    if (answer == QStringLiteral("{}"))
        return false;
    person->SetObjectIdFromList(answer);
    if (person->GetPersonType() == TPerson::ptResident)
        for (TDatabaseItem *item : *person->EmCardPassangerList())
            static_cast<TEmCardXPassanger *>(item)->SetDriver_ID(person->Id());
    return true;
}

bool TDBPerson::DeleteFromDatabase(TObject *, int id, TdmMain *dmMain)
{
    return DeletePerson(id, dmMain);
}

bool TDBPerson::DeleteFromDatabase(int id, const QString &, TdmMain *dmMain)
{
    return DeletePerson(id, dmMain);
}

bool TDBPerson::DeletePerson(int id, TdmMain *)
{
    return CurrentUserClient<TPersonObjectFromJSON>()->DelPerson(id);
}
