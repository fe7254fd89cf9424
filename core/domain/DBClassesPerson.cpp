/*
 * Reads a person through the shared object reader; any other owner gives false.
 */
#include "core/domain/DBClassesPerson.h"

#include "core/domain/ObjectReading.h"
#include "core/domain/Person.h"

bool TDBPersonActions::ReadFromDatabase(TObject *AOwner, int id)
{
    auto *person = dynamic_cast<TPerson *>(AOwner);
    return person && ReadObjectFromServer(*person, id);
}
