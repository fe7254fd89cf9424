// TDatabaseItem: clearing, copying and comparing whole items with everything they hold.
#include "core/objects/BasicClasses.h"

#include "core/objects/DatabaseItemList.h"
#include "core/util/UserMessages.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/strings/StrUtils.h"
#include "platform/strings/StringList.h"

#include <algorithm>

namespace {

// Overwrites the values but keeps the array's length, so a property index that was valid before
// the reset is still valid after it.
template <class V> void ResetAll(std::vector<V> &aArray)
{
    std::fill(aArray.begin(), aArray.end(), V());
}

// Copies the source's values index by index over the receiver's length; missing ones are empty.
template <class V> void CopyOver(std::vector<V> &aTarget, const std::vector<V> &aSource)
{
    // The receiver's length decides: a target of three slots given {7, 8} becomes {7, 8, empty},
    // and given five values it takes the first three and ignores the rest.
    for (size_t i = 0; i < aTarget.size(); ++i)
        aTarget[i] = i < aSource.size() ? aSource[i] : V();
}

template <class V> bool SameValues(const std::vector<V> &a, const std::vector<V> &b)
{
    // Vector equality compares the lengths too, so arrays of different size are unequal even when
    // the extra values are empty.
    return a == b;
}

} // namespace

// Resets the item in place: the property arrays keep their sizes, and fOwner and
// fProtectIntPropertyIndex stay as they are. AssignBase relies on this to start from an emptied
// receiver.
void TDatabaseItem::Clear()
{
    int protectedValue = 0;
    // A negative index means that no integer is protected. Otherwise the value is saved here,
    // because ResetAll below overwrites the whole integer array.
    if (fProtectIntPropertyIndex >= 0) {
        // An index beyond the array, such as 2 while the array is still empty, means the
        // properties were never set up. This throw lies outside the try block, so it reaches the
        // caller, unlike the errors that are only shown to the user below.
        if (static_cast<size_t>(fProtectIntPropertyIndex) >= fIntegerProperties.size())
            throw Exception(ClassName() +
                            QStringLiteral(": Possible the object hs been not initilaized (.InitClass "
                                           "did not executed)! All constructors are using \"inherited\"?"));
        protectedValue = fIntegerProperties[static_cast<size_t>(fProtectIntPropertyIndex)];
    }
    try {
        FId = 0;
        FMasterId = 0;
        FCreated = TDateTime();
        FModified = TDateTime();
        fFlags = 0;
        fCurrentUser_ID = 0;
        fChangeDescription.clear();
        FReadParams.Clear();
        FObjectName.clear();
        fState.Clear();
        FWriteParams.Clear();
        // A borrowed object is only let go; an owned one has nobody else to free it.
        FreeDataObject();
        fTag = 0;
        fMessages.reset();

        ResetAll(fIntegerProperties);
        ResetAll(fInt64Properties);
        std::fill(fBooleanProperties.begin(), fBooleanProperties.end(), false);
        ResetAll(fFloatProperties);
        ResetAll(fStringProperties);
        ResetAll(fCurrencyProperties);
        ResetAll(fDateTimeProperties);
        ResetAll(fVariantProperties);
        ClearContained();

        // Has to follow ResetAll, which has just set this slot to zero.
        if (fProtectIntPropertyIndex >= 0)
            fIntegerProperties[static_cast<size_t>(fProtectIntPropertyIndex)] = protectedValue;
        fToDelete = false;
        fChanged = false;
    } catch (const Exception &e) {
        UserMessages().ShowError(ClassName() + QStringLiteral(": ") + e.Message());
    }
}

// Empties the contained objects but leaves them in their slots, so Assign can later copy into the
// same objects.
void TDatabaseItem::ClearContained()
{
    // A sub-item shared with another item is only referenced here: clearing it would wipe the
    // other item's data (Assign clears the receiver first), so only owned ones are cleared.
    for (const TSubItemSlot &slot : fDatabaseItemProperties)
        if (slot.Item && slot.Owned)
            slot.Item->Clear();
    for (const TListSlot &slot : fTObjectListProperties)
        if (slot.List)
            slot.List->Clear();
    for (const TPersistentSlot &slot : fPersistentProperties)
        if (slot.Item)
            slot.Item->Clear();
}

// Clears only what the item holds; its own id, properties and flags, fChanged included, are not
// reset here. A failure is shown to the user and does not reach the caller.
void TDatabaseItem::ClearItems()
{
    try {
        ClearContained();
    } catch (const Exception &e) {
        UserMessages().ShowError(ClassName() + QStringLiteral(": ") + e.Message());
    }
}

// Copies the item's own fields and property arrays, not its sub-items or lists. The source must
// not be this item, since Clear would wipe it before anything is read; Assign checks for that
// first.
void TDatabaseItem::AssignBase(const TBasicPersistent *Source)
{
    // Runs before the type check, so a null source or one of another class leaves the receiver
    // cleared. The integer that Clear protects survives only in that case; with a valid source,
    // CopyOver replaces it below.
    Clear();
    const auto *source = dynamic_cast<const TDatabaseItem *>(Source);
    if (!source)
        return;
    FId = source->FId;
    fMemoryRead = source->fMemoryRead;
    FMasterId = source->FMasterId;
    FModified = source->FModified;
    FCreated = source->FCreated;
    fToDelete = source->fToDelete;
    fTag = source->fTag;
    // This is the source's owner, not the receiver's former one. AssignSubItems, AssignLists and
    // Clone with an owner redirect it afterwards for the copies they make.
    fOwner = source->fOwner;
    fFlags = source->fFlags;
    FReadParams = source->FReadParams;
    FObjectName = source->FObjectName;
    fState = source->fState;
    fCurrentUser_ID = source->fCurrentUser_ID;
    fChangeDescription = source->fChangeDescription;
    FWriteParams = source->FWriteParams;
    fProtectIntPropertyIndex = source->fProtectIntPropertyIndex;
    fData = source->fData; // borrowed: the source, or whoever attached it there, frees it

    CopyOver(fByteProperties, source->fByteProperties);
    CopyOver(fIntegerProperties, source->fIntegerProperties);
    CopyOver(fInt64Properties, source->fInt64Properties);
    for (size_t i = 0; i < fBooleanProperties.size(); ++i)
        fBooleanProperties[i] = i < source->fBooleanProperties.size() && source->fBooleanProperties[i];
    CopyOver(fFloatProperties, source->fFloatProperties);
    CopyOver(fStringProperties, source->fStringProperties);
    CopyOver(fCurrencyProperties, source->fCurrencyProperties);
    CopyOver(fDateTimeProperties, source->fDateTimeProperties);
    CopyOver(fVariantProperties, source->fVariantProperties);

    // Takes over the source's flag, so copying does not by itself mark the receiver as changed.
    fChanged = source->fChanged;
}

// Makes a deep copy in a fixed order: own fields, sub-items, persistent objects, then lists. A
// null source or one that is not a TDatabaseItem is handed to the base class.
void TDatabaseItem::Assign(const TBasicPersistent *Source)
{
    const auto *source = dynamic_cast<const TDatabaseItem *>(Source);
    if (!source) {
        TBasicPersistent::Assign(Source);
        return;
    }
    if (source == this)
        return;
    // Must come first, because the Clear inside it also empties owned sub-items and lists and
    // would wipe anything copied earlier.
    AssignBase(source);
    AssignSubItems(*source);
    // Copies only where both sides hold an object at the same index; elsewhere the receiver's
    // object stays as Clear left it.
    for (size_t i = 0; i < fPersistentProperties.size(); ++i) {
        TBasicPersistent *mine = fPersistentProperties[i].Item.get();
        if (mine && i < source->fPersistentProperties.size() && source->fPersistentProperties[i].Item)
            mine->Assign(source->fPersistentProperties[i].Item.get());
    }
    AssignLists(*source);
    fChanged = source->fChanged;
}

// Makes each slot follow the source's ownership: an owned sub-item is copied, a shared one is
// referenced by both items, and an empty slot empties the receiver's.
void TDatabaseItem::AssignSubItems(const TDatabaseItem &aSource)
{
    for (size_t i = 0; i < fDatabaseItemProperties.size(); ++i) {
        TSubItemSlot &mine = fDatabaseItemProperties[i];
        const TSubItemSlot *theirs =
            i < aSource.fDatabaseItemProperties.size() ? &aSource.fDatabaseItemProperties[i] : nullptr;
        if (!theirs || !theirs->Item) {
            FreeSubItem(mine);
            continue;
        }
        if (theirs->Owned) {
            // A deep copy goes only into a sub-item this item owns; a shared one is left alone
            // and replaced by an owned copy.
            if (!mine.Item || !mine.Owned) {
                // The new object is created from the source item's runtime class, before the old
                // one is let go, so if creation throws, the slot still holds what it had.
                std::unique_ptr<TBasicPersistent> copy = theirs->Item->ClassType().Create();
                FreeSubItem(mine);
                mine.Item = static_cast<TDatabaseItem *>(copy.release());
                mine.Owned = true;
                if (!mine.Type)
                    mine.Type = theirs->Type;
            }
            mine.Item->Assign(theirs->Item);
            // Assign has just copied the owner of the source's sub-item, which belongs to the
            // source's tree. An owner that is set is pointed at this item; one that is null stays
            // null.
            if (mine.Item->Owner())
                mine.Item->fOwner = this;
        } else if (mine.Item != theirs->Item) {
            FreeSubItem(mine);
            mine.Item = theirs->Item;
            mine.Owned = false;
        }
    }
}

void TDatabaseItem::AssignLists(const TDatabaseItem &aSource)
{
    for (size_t i = 0; i < fTObjectListProperties.size(); ++i) {
        TDatabaseItemList *mine = fTObjectListProperties[i].List.get();
        if (!mine)
            continue;
        // Emptied before looking at the source, so a list without a counterpart ends up empty and
        // copies are never appended to old entries.
        mine->Clear();
        const TDatabaseItemList *theirs =
            i < aSource.fTObjectListProperties.size() ? aSource.fTObjectListProperties[i].List.get() : nullptr;
        if (!theirs)
            continue;
        for (const TDatabaseItem *sourceItem : *theirs) {
            // The index selects which list's item to create, and the source item's owner decides
            // whether the owned or the plain variant is used.
            std::unique_ptr<TDatabaseItem> copy = sourceItem->Owner() ? CreateOwnedObjectListItem(static_cast<int>(i))
                                                                      : CreateObjectListItem(static_cast<int>(i));
            copy->Assign(sourceItem);
            // Needed after Assign, which overwrote the owner with the source item's own.
            if (copy->Owner())
                copy->fOwner = this;
            mine->Add(std::move(copy));
        }
    }
}

std::unique_ptr<TDatabaseItem> TDatabaseItem::Clone() const
{
    // Creates through ClassType, so a derived item is cloned as its own class. The clone keeps the
    // source's owner; use the overload below to set another.
    std::unique_ptr<TDatabaseItem> copy(static_cast<TDatabaseItem *>(ClassType().Create().release()));
    copy->Assign(this);
    return copy;
}

std::unique_ptr<TDatabaseItem> TDatabaseItem::Clone(TDatabaseItem *AOwner) const
{
    std::unique_ptr<TDatabaseItem> copy = Clone();
    copy->SetOwner(AOwner);
    // Assign already copied both flags; setting them again after SetOwner makes the clone match
    // the source whatever that call did to them.
    copy->SetDeleted(fToDelete);
    copy->SetChanged(fChanged);
    return copy;
}

bool TDatabaseItem::IsEqual(const TBasicPersistent *aItem) const
{
    const auto *other = dynamic_cast<const TDatabaseItem *>(aItem);
    if (!other)
        return false;
    try {
        return IsEqualContents(*other);
    } catch (...) {
        // An exception during the comparison counts as "not equal" and does not reach the caller.
        return false;
    }
}

// Compares cheap fields first, then the property arrays, then the contained objects recursively.
// Owner and tag are not compared, so items under different owners can be equal.
bool TDatabaseItem::IsEqualContents(const TDatabaseItem &aOther) const
{
    if (FId != aOther.FId || FCreated != aOther.FCreated || FModified != aOther.FModified ||
        fToDelete != aOther.fToDelete || fFlags != aOther.fFlags || fChanged != aOther.fChanged)
        return false;
    if (!SameValues(fIntegerProperties, aOther.fIntegerProperties) ||
        !SameValues(fInt64Properties, aOther.fInt64Properties) || fBooleanProperties != aOther.fBooleanProperties ||
        !SameValues(fFloatProperties, aOther.fFloatProperties) ||
        !SameValues(fStringProperties, aOther.fStringProperties) ||
        !SameValues(fCurrencyProperties, aOther.fCurrencyProperties) ||
        !SameValues(fDateTimeProperties, aOther.fDateTimeProperties) ||
        !SameValues(fVariantProperties, aOther.fVariantProperties))
        return false;

    if (fDatabaseItemProperties.size() != aOther.fDatabaseItemProperties.size())
        return false;
    for (size_t i = 0; i < fDatabaseItemProperties.size(); ++i) {
        const TSubItemSlot &a = fDatabaseItemProperties[i];
        const TSubItemSlot &b = aOther.fDatabaseItemProperties[i];
        // Ownership is part of equality: an item that owns its sub-item differs from one that
        // merely shares an identical one.
        if (a.Owned != b.Owned || (a.Item == nullptr) != (b.Item == nullptr))
            return false;
        if (a.Item && !a.Item->IsEqual(b.Item))
            return false;
    }

    if (fTObjectListProperties.size() != aOther.fTObjectListProperties.size())
        return false;
    for (size_t i = 0; i < fTObjectListProperties.size(); ++i) {
        const TDatabaseItemList *a = fTObjectListProperties[i].List.get();
        const TDatabaseItemList *b = aOther.fTObjectListProperties[i].List.get();
        // A missing list counts as an empty one, so the two compare as equal.
        const int countA = a ? a->Count() : 0;
        const int countB = b ? b->Count() : 0;
        if (countA != countB)
            return false;
        // Items are compared by position, so the same entries in another order are unequal.
        for (int k = 0; k < countA; ++k)
            if (!a->Items(k)->IsEqual(b->Items(k)))
                return false;
    }

    if (fPersistentProperties.size() != aOther.fPersistentProperties.size())
        return false;
    for (size_t i = 0; i < fPersistentProperties.size(); ++i) {
        const TBasicPersistent *a = fPersistentProperties[i].Item.get();
        const TBasicPersistent *b = aOther.fPersistentProperties[i].Item.get();
        // After this check both are null or both are set, so b is valid whenever a is.
        if ((a == nullptr) != (b == nullptr))
            return false;
        if (a && !a->IsEqual(b))
            return false;
    }
    return true;
}

bool TDatabaseItem::IsChanged() const
{
    // wpNoWrite counts only on the item asked; the items below count by their Changed flag.
    return !FWriteParams.Contains(wpNoWrite) && IsChangedIgnoringNoWrite();
}

// Searches depth first and stops at the first changed item: a changed entry in a sub-item's list
// makes every item above it report a change.
bool TDatabaseItem::IsChangedIgnoringNoWrite() const
{
    if (fChanged)
        return true;
    for (const TSubItemSlot &slot : fDatabaseItemProperties)
        if (slot.Item && slot.Item->IsChangedIgnoringNoWrite())
            return true;
    for (const TListSlot &slot : fTObjectListProperties)
        if (slot.List)
            for (const TDatabaseItem *item : *slot.List)
                if (item->IsChangedIgnoringNoWrite())
                    return true;
    return false;
}

// Works down through sub-items, owned or shared, and list entries, and resets this item's own id
// last.
void TDatabaseItem::ClearID()
{
    for (const TSubItemSlot &slot : fDatabaseItemProperties)
        if (slot.Item)
            slot.Item->ClearID();
    for (const TListSlot &slot : fTObjectListProperties)
        if (slot.List)
            for (TDatabaseItem *item : *slot.List)
                item->ClearID();
    SetId(0);
}

void TDatabaseItem::ClearObjectListDeleted(int ix)
{
    TDatabaseItemList *list = GetObjectListProperty(ix);
    if (!list)
        return;
    // Runs backwards because deleting moves later entries down: with entries 1 and 2 both deleted,
    // a forward loop would remove 1 and then step over the old 2.
    for (int i = list->Count() - 1; i >= 0; --i)
        if (list->Items(i)->Deleted())
            list->Delete(i);
}

void TDatabaseItem::SetListPositionToTag()
{
    for (const TSubItemSlot &slot : fDatabaseItemProperties)
        if (slot.Item)
            slot.Item->SetListPositionToTag();
    for (const TListSlot &slot : fTObjectListProperties) {
        if (!slot.List)
            continue;
        for (int i = 0; i < slot.List->Count(); ++i) {
            TDatabaseItem *item = slot.List->Items(i);
            // Positions start at 0 in each list and replace any earlier tag. Sub-items outside
            // lists keep their own tag and are only searched for further lists.
            item->fTag = i;
            item->SetListPositionToTag();
        }
    }
}

void TDatabaseItem::TrimStringProperties()
{
    // The reference makes the trim happen in place. Only this item's own strings are touched, and
    // fChanged is not set.
    for (QString &value : fStringProperties)
        value = Trim(value);
}
