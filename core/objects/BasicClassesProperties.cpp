// TDatabaseItem: the typed property accessors and the sub-object slots.
#include "core/objects/BasicClasses.h"

#include "core/objects/DatabaseItemList.h"
#include "platform/exceptions/Exceptions.h"

namespace {
// The word for the kind of access, handed to CheckIndex along with the name of the property type.
constexpr const char *Getting = "Getting";
constexpr const char *Setting = "Setting";
} // namespace

// --- readers ---

quint8 TDatabaseItem::GetByteProperty(int aIndex) const
{
    // Must come before the element is read: the cast to size_t would turn an index of -1 into a
    // huge one, and operator[] does no check of its own. The other accessors follow the same
    // pattern.
    CheckIndex(fByteProperties, aIndex, Getting, "byte");
    return fByteProperties[static_cast<size_t>(aIndex)];
}

int TDatabaseItem::GetIntegerProperty(int aIndex) const
{
    CheckIndex(fIntegerProperties, aIndex, Getting, "integer");
    return fIntegerProperties[static_cast<size_t>(aIndex)];
}

qint64 TDatabaseItem::GetInt64Property(int aIndex) const
{
    CheckIndex(fInt64Properties, aIndex, Getting, "int64");
    return fInt64Properties[static_cast<size_t>(aIndex)];
}

bool TDatabaseItem::GetBooleanProperty(int aIndex) const
{
    CheckIndex(fBooleanProperties, aIndex, Getting, "boolean");
    return fBooleanProperties[static_cast<size_t>(aIndex)];
}

Currency TDatabaseItem::GetCurrencyProperty(int aIndex) const
{
    CheckIndex(fCurrencyProperties, aIndex, Getting, "currency");
    return fCurrencyProperties[static_cast<size_t>(aIndex)];
}

double TDatabaseItem::GetFloatProperty(int aIndex) const
{
    CheckIndex(fFloatProperties, aIndex, Getting, "float");
    return fFloatProperties[static_cast<size_t>(aIndex)];
}

double TDatabaseItem::GetDoubleProperty(int aIndex) const
{
    // Double and float properties share one array, so index 2 means the same element through
    // either name, and errors speak of "float".
    return GetFloatProperty(aIndex);
}

TDateTime TDatabaseItem::GetDateTimeProperty(int aIndex) const
{
    CheckIndex(fDateTimeProperties, aIndex, Getting, "datetime");
    return fDateTimeProperties[static_cast<size_t>(aIndex)];
}

QString TDatabaseItem::GetStringProperty(int aIndex) const
{
    CheckIndex(fStringProperties, aIndex, Getting, "string");
    return fStringProperties[static_cast<size_t>(aIndex)];
}

int TDatabaseItem::GetStringLength(int aIndex) const
{
    CheckIndex(fStringLengths, aIndex, Getting, "string length");
    return fStringLengths[static_cast<size_t>(aIndex)];
}

Variant TDatabaseItem::GetVariantProperty(int aIndex) const
{
    CheckIndex(fVariantProperties, aIndex, Getting, "variant");
    return fVariantProperties[static_cast<size_t>(aIndex)];
}

TDatabaseItem *TDatabaseItem::GetDatabaseItemProperty(int aIndex) const
{
    CheckIndex(fDatabaseItemProperties, aIndex, Getting, "databaseitem");
    // The slot keeps its rights over the item; the caller must not delete it. Null means an empty
    // slot, and the pointer goes stale once an owned item is replaced or freed.
    return fDatabaseItemProperties[static_cast<size_t>(aIndex)].Item;
}

TBasicPersistent *TDatabaseItem::GetPersistentProperty(int aIndex) const
{
    CheckIndex(fPersistentProperties, aIndex, Getting, "persistent");
    return fPersistentProperties[static_cast<size_t>(aIndex)].Item.get();
}

TDatabaseItemList *TDatabaseItem::GetObjectListProperty(int aIndex) const
{
    CheckIndex(fTObjectListProperties, aIndex, Getting, "objectlist");
    // Null when no list has been created or FreeList() has dropped it. The pointer is good only
    // until the slot gets another list.
    return fTObjectListProperties[static_cast<size_t>(aIndex)].List.get();
}

bool TDatabaseItem::IsDatabaseItemPropertyOwned(int aIndex) const
{
    CheckIndex(fDatabaseItemProperties, aIndex, Getting, "databaseitem");
    // False for an empty slot as well, since FreeSubItem and ReplaceDatabaseItemProperty clear the
    // flag when no item is left.
    return fDatabaseItemProperties[static_cast<size_t>(aIndex)].Owned;
}

const TMetaClass *TDatabaseItem::GetDatabaseItemPropertyType(int aIndex) const
{
    CheckIndex(fDatabaseItemProperties, aIndex, Getting, "databaseitem");
    // The recorded class, which can be there without an item: freeing a sub-item leaves it in
    // place. It is null when none was recorded, and ReplaceDatabaseItemProperty does not update
    // it.
    return fDatabaseItemProperties[static_cast<size_t>(aIndex)].Type;
}

const TMetaClass *TDatabaseItem::GetPersistentPropertyType(int aIndex) const
{
    CheckIndex(fPersistentProperties, aIndex, Getting, "persistent");
    return fPersistentProperties[static_cast<size_t>(aIndex)].Type;
}

const TMetaClass *TDatabaseItem::GetTObjectListItemType(int aIndex) const
{
    CheckIndex(fTObjectListProperties, aIndex, Getting, "objectlist");
    return fTObjectListProperties[static_cast<size_t>(aIndex)].Type;
}

// --- writers: store, and mark Changed only for a different value ---

namespace {
// Stores and answers true only when the values differ, leaving it to the caller to set fChanged.
// The index must have been checked already.
template <class V, class T> bool StoreIfDifferent(std::vector<V> &aArray, int aIndex, const T &aValue)
{
    auto &&slot = aArray[static_cast<size_t>(aIndex)];
    if (slot == aValue)
        return false;
    slot = aValue;
    return true;
}
} // namespace

void TDatabaseItem::SetByteProperty(int aIndex, quint8 aValue)
{
    CheckIndex(fByteProperties, aIndex, Setting, "byte");
    if (StoreIfDifferent(fByteProperties, aIndex, aValue))
        fChanged = true;
}

void TDatabaseItem::SetIntegerProperty(int aIndex, int aValue)
{
    CheckIndex(fIntegerProperties, aIndex, Setting, "integer");
    const int old = fIntegerProperties[static_cast<size_t>(aIndex)];
    if (old == aValue)
        return;
    // Announced before the store, while the array still holds the old value. If the call raises,
    // neither the value nor fChanged has been altered. Setting the value already held returns
    // earlier and announces nothing.
    PropertyChanging(diptInteger, aIndex, Variant(old), Variant(aValue));
    fIntegerProperties[static_cast<size_t>(aIndex)] = aValue;
    fChanged = true;
}

void TDatabaseItem::SetInt64Property(int aIndex, qint64 aValue)
{
    CheckIndex(fInt64Properties, aIndex, Setting, "int64");
    if (StoreIfDifferent(fInt64Properties, aIndex, aValue))
        fChanged = true;
}

void TDatabaseItem::SetBooleanProperty(int aIndex, bool aValue)
{
    CheckIndex(fBooleanProperties, aIndex, Setting, "boolean");
    if (fBooleanProperties[static_cast<size_t>(aIndex)] != aValue) {
        fBooleanProperties[static_cast<size_t>(aIndex)] = aValue;
        fChanged = true;
    }
}

void TDatabaseItem::SetCurrencyProperty(int aIndex, Currency aValue)
{
    CheckIndex(fCurrencyProperties, aIndex, Setting, "currency");
    if (StoreIfDifferent(fCurrencyProperties, aIndex, aValue))
        fChanged = true;
}

void TDatabaseItem::SetFloatProperty(int aIndex, double aValue)
{
    CheckIndex(fFloatProperties, aIndex, Setting, "float");
    // The comparison is exact, with no tolerance: over a stored 0.3, the sum 0.1 + 0.2 counts as a
    // change. A NaN equals nothing, itself included, so storing one always marks the item.
    if (StoreIfDifferent(fFloatProperties, aIndex, aValue))
        fChanged = true;
}

void TDatabaseItem::SetDoubleProperty(int aIndex, double aValue)
{
    SetFloatProperty(aIndex, aValue);
}

void TDatabaseItem::SetDateTimeProperty(int aIndex, TDateTime aValue)
{
    CheckIndex(fDateTimeProperties, aIndex, Setting, "datetime");
    if (StoreIfDifferent(fDateTimeProperties, aIndex, aValue))
        fChanged = true;
}

void TDatabaseItem::SetStringProperty(int aIndex, const QString &aValue)
{
    CheckIndex(fStringProperties, aIndex, Setting, "string");
    // Only fStringProperties was checked, so fStringLengths must have at least as many elements.
    const int maxLength = fStringLengths[static_cast<size_t>(aIndex)];
    // A length below 1 means no limit. With a limit of 5, "abcdefg" is stored as "abcde".
    const QString value = maxLength >= 1 && aValue.size() > maxLength ? aValue.left(maxLength) : aValue;
    // Compares the text after the cut: setting "abcdefg" again over a stored "abcde" with limit 5
    // is no change.
    if (StoreIfDifferent(fStringProperties, aIndex, value))
        fChanged = true;
}

void TDatabaseItem::SetStringLength(int aIndex, int aLength)
{
    CheckIndex(fStringLengths, aIndex, Setting, "string length");
    // Takes effect at the next SetStringProperty; a string already stored is not shortened, and
    // fChanged is not set.
    fStringLengths[static_cast<size_t>(aIndex)] = aLength;
}

void TDatabaseItem::SetVariantProperty(int aIndex, const Variant &aValue)
{
    CheckIndex(fVariantProperties, aIndex, Setting, "variant");
    if (StoreIfDifferent(fVariantProperties, aIndex, aValue))
        fChanged = true;
}

// Copies the contents of aValue into an item held by the slot and never keeps the pointer, so the
// caller still owns aValue. To put an object itself into the slot, use
// ReplaceDatabaseItemProperty.
void TDatabaseItem::SetDatabaseItemProperty(int aIndex, const TDatabaseItem *aValue)
{
    CheckIndex(fDatabaseItemProperties, aIndex, Setting, "databaseitem");
    TSubItemSlot &slot = fDatabaseItemProperties[static_cast<size_t>(aIndex)];
    if (!aValue) {
        // Null empties the slot, and only emptying an occupied one counts as a change. FreeSubItem
        // deletes an owned item and merely lets go of a shared one.
        if (slot.Item) {
            FreeSubItem(slot);
            fChanged = true;
        }
        return;
    }
    if (slot.Item && !slot.Owned) {
        // A shared sub-item belongs to another item: the value goes into an owned copy instead.
        if (slot.Item->IsEqual(aValue))
            return;
        // The class recorded for the slot wins over that of the current item. It is fetched before
        // PutNewSubItem, which empties the slot.
        const TMetaClass &cls = slot.Type ? *slot.Type : slot.Item->ClassType();
        PutNewSubItem(cls, aIndex, TCreateArgs{TCreateKind::Owner, this, {}, nullptr});
        slot.Item->Assign(aValue);
        // No further comparison is needed, since the values were found to differ above.
        fChanged = true;
        return;
    }
    if (!slot.Item) {
        // An empty slot receives an owned instance rather than a write through nothing.
        const TMetaClass &cls = slot.Type ? *slot.Type : aValue->ClassType();
        PutNewSubItem(cls, aIndex, TCreateArgs{TCreateKind::Owner, this, {}, nullptr});
    }
    if (!slot.Item->IsEqual(aValue)) {
        slot.Item->Assign(aValue);
        fChanged = true;
    }
}

// Puts aObject itself into the slot, without a copy. With aOwned set the slot takes over its
// deletion; otherwise the object must outlive its stay here.
void TDatabaseItem::ReplaceDatabaseItemProperty(int aIndex, TDatabaseItem *aObject, bool aOwned)
{
    CheckIndex(fDatabaseItemProperties, aIndex, Setting, "databaseitem");
    TSubItemSlot &slot = fDatabaseItemProperties[static_cast<size_t>(aIndex)];
    // The object already in the slot keeps its ownership: taking over one that is shared would
    // free it twice.
    if (slot.Item == aObject)
        return;
    FreeSubItem(slot);
    slot.Item = aObject;
    // Null is never recorded as owned, even when aOwned is true.
    slot.Owned = aObject && aOwned;
    fChanged = true;
}

void TDatabaseItem::SetPersistentProperty(int aIndex, const TBasicPersistent *aValue)
{
    CheckIndex(fPersistentProperties, aIndex, Setting, "persistent");
    TPersistentSlot &slot = fPersistentProperties[static_cast<size_t>(aIndex)];
    // Null is ignored here and the present value stays, unlike in SetDatabaseItemProperty, where
    // null empties the slot.
    if (!aValue)
        return;
    if (!slot.Item) {
        const TMetaClass &cls = slot.Type ? *slot.Type : aValue->ClassType();
        // Recorded so that GetPersistentPropertyType reports the class of the instance when the
        // slot had none before.
        slot.Type = &cls;
        slot.Item = cls.Create();
    }
    if (!slot.Item->IsEqual(aValue)) {
        slot.Item->Assign(aValue);
        fChanged = true;
    }
}

void TDatabaseItem::SetTObjectListItemType(int aIndex, const TMetaClass *aItemType)
{
    CheckIndex(fTObjectListProperties, aIndex, Setting, "objectlist");
    // Records the class only and makes no list; CreateList() later creates lists for slots that
    // have one.
    fTObjectListProperties[static_cast<size_t>(aIndex)].Type = aItemType;
}

// --- sub-object slots ---

void TDatabaseItem::FreeSubItem(TSubItemSlot &aSlot)
{
    // The slot is emptied before the delete, so code run by the item's destructor that looks at
    // this slot finds it empty and not a half-destroyed object. The slot's Type stays.
    TDatabaseItem *item = aSlot.Item;
    const bool owned = aSlot.Owned;
    aSlot.Item = nullptr;
    aSlot.Owned = false;
    if (owned)
        delete item;
}

TDatabaseItem *TDatabaseItem::PutNewSubItem(const TMetaClass &aClass, int ix, const TCreateArgs &aArgs)
{
    CheckIndex(fDatabaseItemProperties, ix, Setting, "databaseitem");
    // Makes the static_cast below valid, and is done before anything is created or freed.
    if (!aClass.InheritsFrom(TDatabaseItem::StaticClass()))
        throw Exception(QStringLiteral("%1: %2 is not a data item class").arg(ClassName(), aClass.ClassName()));
    // Constructed before the old sub-item is freed: if the constructor raises, the slot still
    // holds what it had. Until release() the unique_ptr owns the new object.
    std::unique_ptr<TBasicPersistent> created = aClass.Construct(aArgs);
    TSubItemSlot &slot = fDatabaseItemProperties[static_cast<size_t>(ix)];
    // A sub-item already in the slot is freed when owned, rather than leaked.
    FreeSubItem(slot);
    slot.Type = &aClass;
    slot.Item = static_cast<TDatabaseItem *>(created.release());
    slot.Owned = true;
    // Handed out for use only; the slot owns the object. fChanged is not touched, so setters that
    // need the mark set it themselves.
    return slot.Item;
}

TDatabaseItem *TDatabaseItem::CreateDatabaseItemProperty(const TMetaClass &aClass, int ix)
{
    return PutNewSubItem(aClass, ix, TCreateArgs{});
}

TDatabaseItem *TDatabaseItem::CreateDatabaseItemProperty(const TMetaClass &aClass, int ix, const TVariantArray &aParams)
{
    // The four overloads differ only in the arguments for the constructor; this one passes
    // parameters and no owner.
    return PutNewSubItem(aClass, ix, TCreateArgs{TCreateKind::Params, nullptr, aParams, nullptr});
}

TDatabaseItem *TDatabaseItem::CreateDatabaseItemProperty(const TMetaClass &aClass, int ix, TDatabaseItem *aOwner)
{
    return PutNewSubItem(aClass, ix, TCreateArgs{TCreateKind::Owner, aOwner, {}, nullptr});
}

TDatabaseItem *TDatabaseItem::CreateDatabaseItemProperty(const TMetaClass &aClass, int ix, TDatabaseItem *aOwner,
                                                         const TVariantArray &aParams)
{
    return PutNewSubItem(aClass, ix, TCreateArgs{TCreateKind::OwnerParams, aOwner, aParams, nullptr});
}

void TDatabaseItem::CheckSafeSubItemSlot(const TMetaClass &aClass, int ix) const
{
    CheckIndex(fDatabaseItemProperties, ix, Setting, "databaseitem");
    // Goes by the recorded class, not by the item. A slot whose sub-item has been freed still
    // counts as taken, because FreeSubItem leaves Type alone.
    const TMetaClass *recorded = fDatabaseItemProperties[static_cast<size_t>(ix)].Type;
    if (!recorded)
        return;
    // The message separates two mistakes: "duplicating" when the same class was already recorded
    // for the index, "overriding" when it was another one.
    throw Exception(
        QStringLiteral("%1.SafeCreateDatabaseItemProperty: %2 class in DatabaseItem array at %3 index")
            .arg(ClassName(), recorded == &aClass ? QStringLiteral("duplicating") : QStringLiteral("overriding"))
            .arg(ix));
}

TDatabaseItem *TDatabaseItem::SafeCreateDatabaseItemProperty(const TMetaClass &aClass, int ix)
{
    // Checked first, so a refused call constructs nothing and leaves the slot as it was. The plain
    // CreateDatabaseItemProperty replaces without asking.
    CheckSafeSubItemSlot(aClass, ix);
    return CreateDatabaseItemProperty(aClass, ix);
}

TDatabaseItem *TDatabaseItem::SafeCreateDatabaseItemProperty(const TMetaClass &aClass, int ix,
                                                             const TVariantArray &aParams)
{
    CheckSafeSubItemSlot(aClass, ix);
    return CreateDatabaseItemProperty(aClass, ix, aParams);
}

TDatabaseItem *TDatabaseItem::SafeCreateDatabaseItemProperty(const TMetaClass &aClass, int ix, TDatabaseItem *aOwner)
{
    CheckSafeSubItemSlot(aClass, ix);
    return CreateDatabaseItemProperty(aClass, ix, aOwner);
}

TDatabaseItem *TDatabaseItem::SafeCreateDatabaseItemProperty(const TMetaClass &aClass, int ix, TDatabaseItem *aOwner,
                                                             const TVariantArray &aParams)
{
    CheckSafeSubItemSlot(aClass, ix);
    return CreateDatabaseItemProperty(aClass, ix, aOwner, aParams);
}

TBasicPersistent *TDatabaseItem::CreatePersistentProperty(const TMetaClass &aClass, int ix)
{
    CheckIndex(fPersistentProperties, ix, Setting, "persistent");
    std::unique_ptr<TBasicPersistent> created = aClass.Create();
    TPersistentSlot &slot = fPersistentProperties[static_cast<size_t>(ix)];
    slot.Type = &aClass;
    // The move deletes a persistent already in the slot, after its successor has been created.
    // These slots always own their object and so need no ownership flag.
    slot.Item = std::move(created);
    return slot.Item.get();
}

TBasicPersistent *TDatabaseItem::CreatePersistentProperty(const TMetaClass &aClass, int ix, const TVariantArray &)
{
    // The parameters are ignored; the instance is created just as without them.
    return CreatePersistentProperty(aClass, ix);
}

TDatabaseItemList *TDatabaseItem::CreateObjectList(const TMetaClass &aClass, int ix)
{
    CheckIndex(fTObjectListProperties, ix, Setting, "objectlist");
    TListSlot &slot = fTObjectListProperties[static_cast<size_t>(ix)];
    slot.Type = &aClass;
    // An existing list is destroyed along with the slot's hold on it, so pointers obtained earlier
    // from GetObjectListProperty must not be used afterwards.
    slot.List = std::make_unique<TDatabaseItemList>();
    return slot.List.get();
}

TDatabaseItemList *TDatabaseItem::SafeCreateObjectList(const TMetaClass &aClass, int ix)
{
    CheckIndex(fTObjectListProperties, ix, Setting, "objectlist");
    const TMetaClass *recorded = fTObjectListProperties[static_cast<size_t>(ix)].Type;
    // Goes by the recorded class, as with sub-items: FreeList() keeps it, so even a slot without a
    // list is refused here. CreateList() is the way to get such a list back.
    if (recorded)
        throw Exception(
            QStringLiteral("%1.SafeCreateObjectList: %2 class in ObjectList array at %3 index")
                .arg(ClassName(), recorded == &aClass ? QStringLiteral("duplicating") : QStringLiteral("overriding"))
                .arg(ix));
    return CreateObjectList(aClass, ix);
}

void TDatabaseItem::AddObjectList(const TMetaClass &aClass, int ix, std::unique_ptr<TDatabaseItemList> aList)
{
    CheckIndex(fTObjectListProperties, ix, Setting, "objectlist");
    TListSlot &slot = fTObjectListProperties[static_cast<size_t>(ix)];
    slot.Type = &aClass;
    // Takes ownership of the list and destroys the one held before. A null aList leaves the slot
    // with a class but no list.
    slot.List = std::move(aList);
}

std::unique_ptr<TDatabaseItem> TDatabaseItem::CreateObjectListItem(int ix)
{
    const TMetaClass *type = GetTObjectListItemType(ix);
    if (!type)
        throw Exception(QStringLiteral("%1: no item class for object list %2").arg(ClassName()).arg(ix));
    // The item is not added to list ix; the caller owns it and decides. The cast is unchecked, so
    // the class recorded for the list must derive from TDatabaseItem.
    return std::unique_ptr<TDatabaseItem>(static_cast<TDatabaseItem *>(type->Create().release()));
}

std::unique_ptr<TDatabaseItem> TDatabaseItem::CreateOwnedObjectListItem(int ix)
{
    const TMetaClass *type = GetTObjectListItemType(ix);
    if (!type)
        throw Exception(QStringLiteral("%1: no item class for object list %2").arg(ClassName()).arg(ix));
    // Differs from CreateObjectListItem in passing this item to the new one as its owner. The
    // returned pointer still belongs to the caller.
    return std::unique_ptr<TDatabaseItem>(static_cast<TDatabaseItem *>(type->Create(this).release()));
}

void TDatabaseItem::FreeAndNilDatabaseItemProperties(int index)
{
    // An index out of range is silently ignored here, where the accessors go through CheckIndex.
    // The slot itself remains and can be filled again.
    if (index < 0 || static_cast<size_t>(index) >= fDatabaseItemProperties.size())
        return;
    FreeSubItem(fDatabaseItemProperties[static_cast<size_t>(index)]);
}

void TDatabaseItem::FreeDatabaseItems()
{
    // Frees from the last slot to the first, so a later sub-item goes before the ones created at
    // lower indexes.
    for (auto it = fDatabaseItemProperties.rbegin(); it != fDatabaseItemProperties.rend(); ++it)
        FreeSubItem(*it);
    // Removes the slots along with their recorded classes, so afterwards no index is valid, not
    // even 0. FreeAndNilDatabaseItemProperties empties one slot and keeps the array's size.
    fDatabaseItemProperties.clear();
}

void TDatabaseItem::FreePersistent()
{
    fPersistentProperties.clear();
}

void TDatabaseItem::FreeList()
{
    // Only the lists go; slots and recorded classes stay, which is what lets CreateList() make
    // them anew.
    for (TListSlot &slot : fTObjectListProperties)
        slot.List.reset();
}

void TDatabaseItem::CreateList()
{
    for (TListSlot &slot : fTObjectListProperties)
        if (!slot.List && slot.Type)
            slot.List = std::make_unique<TDatabaseItemList>();
}
