#pragma once

// TPerson::CreateFromJSON (declared with the person): a person from the server's object JSON of a
// person. The base fields and typed arrays, the saved counts ("fSavedDocumentsCount" ... a missing
// key giving 0), and, when the person names them, its place (sub-item 0), driver group (1) and
// residence place (2); a sub-item that cannot be read stays empty. The road point is never read
// from the JSON. Raises when the text is not a person's object JSON.
#include "residents/model/Person.h"
