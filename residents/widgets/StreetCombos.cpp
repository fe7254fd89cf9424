/*
 * Fills the street and building boxes of a person's two addresses and selects the person's entry.
 * Both public fillers only pick the owner id and the id to select, then go through
 * FillStreetCombo. The ids stored with the entries serve twice: to find the entry to select, and
 * to tell whether the box already lists the wanted owner.
 */
#include "residents/widgets/StreetCombos.h"

#include "residents/model/DBClassesPerson.h"
#include "residents/model/Person.h"

#include <QComboBox>

namespace {

void AddEntry(QComboBox &aComboBox, const QString &aText, int aId, int aOwnerId)
{
    aComboBox.addItem(aText, QVariant::fromValue(TStreetEntry{aId, aOwnerId}));
}

// The first entry, then the entry of aId when it is not 0.
void SelectEntry(QComboBox &aComboBox, int aId)
{
    // Index 0 also remains when aId is not in the list, so an unknown street shows as the first
    // entry.
    aComboBox.setCurrentIndex(aComboBox.count() > 0 ? 0 : -1);
    if (aId == 0)
        return;
    for (int i = 0; i < aComboBox.count(); ++i) {
        if (StreetEntryAt(aComboBox, i).ID == aId) {
            aComboBox.setCurrentIndex(i);
            return;
        }
    }
}

} // namespace

TStreetEntry StreetEntryAt(const QComboBox &aComboBox, int aIndex)
{
    const QVariant data = aComboBox.itemData(aIndex);
    return data.canConvert<TStreetEntry>() ? data.value<TStreetEntry>() : TStreetEntry{};
}

void FillStreetCombo(QComboBox &aComboBox, TdmMain *dmMain, bool aStreets, int aOwnerId, int aSelectedId)
{
    // The first entry's owner marks what the box lists. Only the owner id is compared, so a box
    // must stay with one kind: place 5 and street 5 would look the same here. The failure entry
    // carries owner 0, so the next call for a real owner reads again.
    if (aOwnerId != 0 && aComboBox.count() > 0 && StreetEntryAt(aComboBox, 0).Owner_ID == aOwnerId) {
        SelectEntry(aComboBox, aSelectedId);
        return;
    }
    aComboBox.setUpdatesEnabled(false);
    aComboBox.clear();
    if (aOwnerId == 0) {
        AddEntry(aComboBox, QStringLiteral("wybierz"), 0, 0);
    } else {
        const std::optional<QList<TDBPerson::TListEntry>> entries =
            aStreets ? TDBPerson::PlaceStreets(dmMain, aOwnerId) : TDBPerson::StreetBuildings(dmMain, aOwnerId);
        if (entries) {
            // This entry carries the owner even when the list is empty, so an owner without
            // streets is recognised next time and not read again.
            AddEntry(aComboBox, QStringLiteral("wybierz"), 0, aOwnerId);
            for (const TDBPerson::TListEntry &entry : *entries)
                AddEntry(aComboBox, entry.Text, entry.Id, aOwnerId);
        } else {
            AddEntry(aComboBox, QStringLiteral("błąd..."), 0, 0);
        }
    }
    aComboBox.setUpdatesEnabled(true);
    // Without an owner the wanted id is dropped, as there is nothing to find it in.
    SelectEntry(aComboBox, aOwnerId == 0 ? 0 : aSelectedId);
}

void GetPlaceStreets(const TPerson &aPerson, bool aMailAddress, QComboBox &aComboBox, TdmMain *dmMain)
{
    // The place and the street must come from the same address; mixing them would look for a
    // street in another place's list.
    FillStreetCombo(aComboBox, dmMain, true, aMailAddress ? aPerson.MailPlace_ID() : aPerson.Place_ID(),
                    aMailAddress ? aPerson.MailDriverStreet_ID() : aPerson.DriverStreet_ID());
}

void GetPlaceStreetBuilding(const TPerson &aPerson, bool aMailAddress, QComboBox &aComboBox, TdmMain *dmMain)
{
    FillStreetCombo(aComboBox, dmMain, false, aMailAddress ? aPerson.MailDriverStreet_ID() : aPerson.DriverStreet_ID(),
                    aMailAddress ? aPerson.MailDriverStreetBuilding_ID() : aPerson.DriverStreetBuilding_ID());
}
