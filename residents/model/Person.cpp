#include "residents/model/Person.h"

#include "residents/model/DBClassesPerson.h"
#include "core/objects/ClassRegistry.h"
#include "core/objects/ItemTraits.h"

IMPLEMENT_PERSISTENT_CLASS(TPerson, TDatabaseItem, "Person")

void TPerson::InitPropertyArrays()
{
    SafeSetPropertyArrayLength(diptInteger, intCount);
    SafeSetPropertyArrayLength(diptString, strCount);
}

void TPerson::CreateDBActions()
{
    SetDBActions(std::make_unique<TDBPerson>(this));
}

bool TPerson::ReadFromDatabase(int Id)
{
    return RequireDBActions().ReadFromDatabase(this, Id);
}

void RegisterPersonClasses()
{
    RegisterClass(TPerson::StaticClass());
    // A resident marked deleted stays deleted; editing one keeps a version, and its versions are
    // the data module's person history. A resident that refuses its delete has said why itself.
    RegisterItemTraits(QStringLiteral("TPerson"), {.DeletedRowsRefuseDelete = true,
                                                   .VersionOnEdit = true,
                                                   .HistoryDataSet = QStringLiteral("cdsPersonHistory"),
                                                   .RefusedDeleteHidesMessage = true});
}
