#pragma once

#include <QString>
#include <QtGlobal>

namespace server {

class Database;

// The automatic barcode of a person's card assignments, run by the saves of an assignment
// ("SetEmCardXPassanger") and of a person with its assignments ("SetPerson") after they wrote the
// rows, inside their transaction. An assignment of aPersonId waiting for its code (see
// waitsForBarcode) gets a code of the pool: the one the pool already gives it, else the first free
// one, which is then used by it; while the pool is empty it keeps the marker and waits (the free
// count leaves it out) until a later save finds a code. An assignment whose card was printed,
// handed out or given back keeps what it carries, the marker too: the card in the resident's hands
// bears no code of the pool. More than one assignment of the person waiting at once is refused
// with 400 ("Nie można zapisać więcej niż jednej karty z kodem kreskowym nadawanym
// automatycznie."); the caller's transaction then stores nothing.
void giveAutoBarcodes(Database &db, qint64 aPersonId, qint64 aNowMs);

// The condition over the assignment row `alias` that it waits for a code of the pool: the
// automatic-barcode marker "-" (parameter ?markerParameter) in both BarCode and PrintDesc, no code
// of the pool given to it yet, and its card neither printed, handed out nor given back.
QString waitsForBarcode(const QString &alias, int markerParameter);

// The automatic-barcode marker.
inline const QString AutoBarcodeMarker = QStringLiteral("-");

} // namespace server
