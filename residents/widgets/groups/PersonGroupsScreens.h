#pragma once

// The windows behind the resident groups' and types' UserEdit, UserInsert and UserShowProperty,
// and behind a membership's (the group pick list "Wybierz grupę" and the group's properties).
// Each shows its editor frame in the editor window, centred on the screen and then placed at
// (ATop, ALeft) (a negative one keeps it centred on that side). Edit and insert windows save the
// item on OK and the item then takes the saved values; True when the user confirmed.
#include "platform/variant/Variant.h"

class TPersonGroupXDriver;
class TScreenRegistry;

namespace PersonGroups {
class TPersonGroup;
class TPersonGroupType;
} // namespace PersonGroups

// "Edycja..." of a copy; a protected type opens its properties instead and answers False.
bool EditPersonGroupType(PersonGroups::TPersonGroupType &aItem, const TVariantArray &AParams, int ATop, int ALeft);
// "Dodanie..." of a new type.
bool InsertPersonGroupType(PersonGroups::TPersonGroupType &aItem, const TVariantArray &AParams, int ATop, int ALeft);
// "Właściwości...": read-only, nothing saved; AParams[0], when given, asks for the old-style
// modal window.
void ShowPersonGroupTypeProperties(PersonGroups::TPersonGroupType &aItem, const TVariantArray &AParams, int ATop,
                                   int ALeft);
bool EditPersonGroup(PersonGroups::TPersonGroup &aItem, const TVariantArray &AParams, int ATop, int ALeft);
bool InsertPersonGroup(PersonGroups::TPersonGroup &aItem, const TVariantArray &AParams, int ATop, int ALeft);
// Read-only, nothing saved, old-style modal.
void ShowPersonGroupProperties(PersonGroups::TPersonGroup &aItem, const TVariantArray &AParams, int ATop, int ALeft);

// The group pick list "Wybierz grupę" (paged: name, description, type): on OK the membership's
// PersonGroup_ID is the chosen group's and the answer True; otherwise nothing changes. The edit
// form first puts the list on the membership's group.
bool ChoosePersonGroupForInsert(TPersonGroupXDriver &aMembership);
bool ChoosePersonGroupForEdit(TPersonGroupXDriver &aMembership);
// The membership's group (read through the group cache) in its editor, read-only, "Właściwości...".
void ShowMembershipGroupProperties(TPersonGroupXDriver &aMembership, int ATop, int ALeft);

// The screens of the resident groups, their types and the memberships.
void RegisterPersonGroupScreens(TScreenRegistry &aRegistry);
