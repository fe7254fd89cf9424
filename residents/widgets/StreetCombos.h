#pragma once

// The street and building combo boxes of a person's address: each entry carries the ids of what
// it names as its data (Qt::UserRole), a TStreetEntry value; the box owns nothing else.
#include <QMetaType>

class QComboBox;
class TPerson;
class TdmMain;

// An entry's ids, held by value (the items own no objects): the street or building (0 for
// "wybierz" and for the failure entry) and the place or street it belongs to.
struct TStreetEntry
{
    int ID = 0;
    int Owner_ID = 0;
};
Q_DECLARE_METATYPE(TStreetEntry)

// The ids of entry aIndex; zeros for an entry without them or no such entry.
TStreetEntry StreetEntryAt(const QComboBox &aComboBox, int aIndex);

// Fills aComboBox with the streets of the person's place (the residence address's with
// aMailAddress, else the registered one's) and selects the person's street: "wybierz" first, then
// the streets in the server's order. A box that already lists that place's streets is only
// reselected; without a place it holds "wybierz" alone; a failed read leaves one entry "błąd..."
// (the data module has shown the error).
void GetPlaceStreets(const TPerson &aPerson, bool aMailAddress, QComboBox &aComboBox, TdmMain *dmMain);
// The same for the buildings of the person's street.
void GetPlaceStreetBuilding(const TPerson &aPerson, bool aMailAddress, QComboBox &aComboBox, TdmMain *dmMain);

// What the two above do, given the ids: the owner (place or street), the entry to select, and
// whether streets (else buildings) are listed.
void FillStreetCombo(QComboBox &aComboBox, TdmMain *dmMain, bool aStreets, int aOwnerId, int aSelectedId);
