#pragma once

#include <QtGlobal>

namespace server {

class Database;

// The automatic barcode of a person's card assignments, run by the saves of an assignment
// ("SetEmCardXPassanger") and of a person with its assignments ("SetPerson") after they wrote the
// rows, inside their transaction. An assignment of aPersonId that carries the automatic-barcode
// marker "-" in both BarCode and PrintDesc gets a code of the pool: the one the pool already gives
// it, else the first free one, which is then used by it; while the pool is empty it keeps the
// marker and waits (the free count leaves it out) until a later save finds a code. More than one
// such assignment of the person is refused with 400 ("Nie można zapisać więcej niż jednej karty z
// kodem kreskowym nadawanym automatycznie."); the caller's transaction then stores nothing.
void giveAutoBarcodes(Database &db, qint64 aPersonId, qint64 aNowMs);

} // namespace server
