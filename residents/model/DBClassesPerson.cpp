#include "residents/model/DBClassesPerson.h"

#include "core/rest/ObjectReading.h"
#include "residents/model/Person.h"

bool TDBPerson::ReadFromDatabase(TObject *AOwner, int id)
{
    auto *person = dynamic_cast<TPerson *>(AOwner);
    return person && ReadObjectFromServer(*person, id);
}
