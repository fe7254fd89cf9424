/*
 * Implements the root persistent object and the life of a business item: creation, own values,
 * data module, actions object and the sizes of its typed arrays. AfterCreate runs the virtual
 * steps of InitClass and leaves the item unchanged; later the setters for id, dates and owner mark
 * it changed when the value differs. A data module set on an item is passed to its actions object
 * and down through its sub-items. Destruction notifies first and then frees what the item holds.
 */
#include "core/objects/BasicClasses.h"

#include "core/objects/ClassRegistry.h"
#include "core/objects/DBActions.h"
#include "core/objects/DatabaseItemList.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/strings/StringList.h"

// ---------------------------------------------------------------------------------------------
// TBasicPersistent

const TMetaClass &TBasicPersistent::StaticClass()
{
    // Built on the first call, so code running during static initialisation also gets a finished
    // object.
    static const TMetaClass meta("TBasicPersistent", "BasicClasses", nullptr, nullptr);
    return meta;
}

const TMetaClass &TBasicPersistent::ClassType() const
{
    return StaticClass();
}

QString TBasicPersistent::ClassName() const
{
    return ClassType().ClassName();
}

void TBasicPersistent::Assign(const TBasicPersistent *Source)
{
    if (Source) {
        // The source does the work, through its AssignTo. The base AssignTo raises, so a class
        // becomes assignable by overriding either that or Assign.
        Source->AssignTo(this);
        return;
    }
    throw EConvertError(QStringLiteral("Cannot assign a nil to a %1").arg(ClassName()));
}

void TBasicPersistent::AssignTo(TBasicPersistent *Dest) const
{
    throw EConvertError(QStringLiteral("Cannot assign a %1 to a %2").arg(ClassName(), Dest->ClassName()));
}

void TBasicPersistent::AfterCreate(const TCreateArgs &aArgs)
{
    if (aArgs.Kind == TCreateKind::Plain) {
        _autoReferenceCounting = false;
        _refCount = 0;
    }
}

void TBasicPersistent::TurnOnAutoReferenceCounting()
{
    _autoReferenceCounting = true;
    // The count starts at 0, not 1: the first _AddRef makes it 1 and the matching _Release frees
    // the object. Switching on again while references are out would forget them.
    _refCount = 0;
}

int TBasicPersistent::_AddRef()
{
    if (!_autoReferenceCounting)
        return -1;
    return ++_refCount;
}

int TBasicPersistent::_Release()
{
    if (!_autoReferenceCounting)
        return -1;
    // The count is copied because the member is gone after "delete this". After two _AddRef calls,
    // _Release answers 1, then 0 and frees. A _Release without an _AddRef gives -1 and frees
    // nothing.
    const int count = --_refCount;
    if (count == 0)
        delete this;
    return count;
}

int TBasicPersistent::ReleaseRef(TBasicPersistent *aObject)
{
    return aObject ? aObject->_Release() : -1;
}

// ---------------------------------------------------------------------------------------------
// TDatabaseItem: construction and destruction

IMPLEMENT_PERSISTENT_CLASS(TDatabaseItem, TBasicPersistent, "BasicClasses")

// Out of line: the unique_ptr members need the complete TDBActions here.
TDatabaseItem::TDatabaseItem() = default;

void TDatabaseItem::AfterCreate(const TCreateArgs &aArgs)
{
    TBasicPersistent::AfterCreate(aArgs);
    // Set before InitClass, so its steps can already ask for the owner.
    if (aArgs.Kind == TCreateKind::Owner || aArgs.Kind == TCreateKind::OwnerParams)
        fOwner = aArgs.Owner;
    // Only the field is set here, which lets dmMain() answer during InitClass. The SetdmMain call
    // afterwards hands the module to the actions object and sub-items that InitClass created.
    if (aArgs.Kind == TCreateKind::DataModule)
        fdmMain = aArgs.dmMain;
    InitClass();
    if (aArgs.Kind == TCreateKind::DataModule)
        SetdmMain(aArgs.dmMain);
    // Cleared last, because setters called from InitPropertyValues may have marked the item.
    fChanged = false;
}

void TDatabaseItem::InitClass()
{
    // The order matters: the arrays need their lengths before CreateProperties fills slots, and
    // the initial values come last, when sub-objects and actions exist.
    InitPropertyArrays();
    CreateProperties();
    CreateDBActions();
    InitPropertyValues();
}

TDatabaseItem::~TDatabaseItem()
{
    // Called while the sub-objects are still there. The derived part is already destroyed, so
    // virtual calls on the item reach the TDatabaseItem versions.
    if (FOnNotifyDestroy)
        FOnNotifyDestroy(this);
    FDBActions.reset();
    for (auto it = fPersistentProperties.rbegin(); it != fPersistentProperties.rend(); ++it)
        it->Item.reset();
    // These slots hold raw pointers with an Owned mark, so they go through FreeSubItem; destroying
    // the vector would free nothing.
    for (auto it = fDatabaseItemProperties.rbegin(); it != fDatabaseItemProperties.rend(); ++it)
        FreeSubItem(*it);
    for (auto it = fTObjectListProperties.rbegin(); it != fTObjectListProperties.rend(); ++it)
        it->List.reset();
    fMessages.reset();
}

void TDatabaseItem::RangeError(const char *aAccess, const char *aKind, int aIndex) const
{
    // The three-string arg fills %1 to %3 in one pass; the second call fills %4, the only place
    // left.
    throw Exception(QStringLiteral("%1: %2 %3 property %4 out of range")
                        .arg(ClassName(), QLatin1String(aAccess), QLatin1String(aKind))
                        .arg(aIndex));
}

// ---------------------------------------------------------------------------------------------
// Own values

void TDatabaseItem::SetId(int aValue)
{
    if (aValue == FId)
        return;
    // The hook runs while FId still holds the old value. Setting the same id again neither calls
    // it nor marks the item.
    IdChanging(FId, aValue);
    FId = aValue;
    fChanged = true;
}

void TDatabaseItem::IdChanging(int, int) {}

void TDatabaseItem::PropertyChanging(TDatabaseItemPropertyType, int, const Variant &, const Variant &) {}

void TDatabaseItem::SetCreated(TDateTime aValue)
{
    if (aValue == FCreated)
        return;
    FCreated = aValue;
    fChanged = true;
}

void TDatabaseItem::SetModified(TDateTime aValue)
{
    if (aValue == FModified)
        return;
    FModified = aValue;
    fChanged = true;
}

void TDatabaseItem::SetDeleted(bool aValue)
{
    fToDelete = aValue;
    // Marks the item even when the value is the same, unlike the id, date and owner setters.
    fChanged = true;
}

void TDatabaseItem::SetOwner(TDatabaseItem *aValue)
{
    if (aValue == fOwner)
        return;
    fOwner = aValue;
    fChanged = true;
}

int TDatabaseItem::OwnerID() const
{
    // -1 means no owner, which keeps it apart from 0, the id of an owner that is not stored yet.
    return fOwner ? fOwner->Id() : -1;
}

QString TDatabaseItem::RequeryParam() const
{
    return QString();
}

TdmMain *TDatabaseItem::dmMain() const
{
    if (fdmMain)
        return fdmMain;
    return FDBActions ? FDBActions->dmMain() : nullptr;
}

void TDatabaseItem::SetdmMain(TdmMain *aValue)
{
    fdmMain = aValue;
    if (FDBActions)
        FDBActions->SetdmMain(aValue);
    // Each sub-item repeats this for its own, owned or not, so the sub-items must not form a
    // cycle. Object lists are not visited.
    for (const TSubItemSlot &slot : fDatabaseItemProperties)
        if (slot.Item)
            slot.Item->SetdmMain(aValue);
}

void TDatabaseItem::ClearDmMain()
{
    fdmMain = nullptr;
    if (FDBActions)
        FDBActions->SetdmMain(nullptr);
    for (const TSubItemSlot &slot : fDatabaseItemProperties)
        if (slot.Item)
            slot.Item->ClearDmMain();
    // Unlike SetdmMain, this also enters the object lists. The entries are called without a null
    // test, so a list must not hold null.
    for (const TListSlot &slot : fTObjectListProperties)
        if (slot.List)
            for (TDatabaseItem *item : *slot.List)
                item->ClearDmMain();
}

void TDatabaseItem::SetDBActions(std::unique_ptr<TDBActions> aValue)
{
    FDBActions = std::move(aValue);
    // Without a module of its own the item leaves the new actions object's module alone, and
    // dmMain() falls back to that one.
    if (fdmMain && FDBActions)
        FDBActions->SetdmMain(fdmMain);
}

void TDatabaseItem::FreeDBActions()
{
    // From here on dmMain() can answer only from the item's own field.
    FDBActions.reset();
    for (const TSubItemSlot &slot : fDatabaseItemProperties)
        if (slot.Item)
            slot.Item->FreeDBActions();
    for (const TListSlot &slot : fTObjectListProperties)
        if (slot.List)
            for (TDatabaseItem *item : *slot.List)
                item->FreeDBActions();
}

TStringList &TDatabaseItem::Messages()
{
    // Created on the first call, so an item that reports nothing carries just a null pointer.
    if (!fMessages)
        fMessages = std::make_unique<TStringList>();
    return *fMessages;
}

void TDatabaseItem::SetFlag(TDatabaseFlagIndex ix)
{
    // Index 3 sets the value 8. The mask keeps the shift within 0..31, as a shift by 32 or more is
    // undefined; index 33 therefore acts as 1. The change mark is not touched.
    fFlags |= static_cast<int>(1u << (static_cast<unsigned>(ix) & 31u));
}

void TDatabaseItem::ClearFlag(TDatabaseFlagIndex ix)
{
    fFlags &= ~static_cast<int>(1u << (static_cast<unsigned>(ix) & 31u));
}

bool TDatabaseItem::GetFlag(TDatabaseFlagIndex ix) const
{
    return (static_cast<unsigned>(fFlags) & (1u << (static_cast<unsigned>(ix) & 31u))) != 0;
}

void TDatabaseItem::SetReadParams(TReadParam aParam)
{
    FReadParams.Include(aParam);
    if (aParam == rpNoList)
        for (const TSubItemSlot &slot : fDatabaseItemProperties)
            if (slot.Item)
                slot.Item->SetReadParams(rpNoList);
}

void TDatabaseItem::SetDataObject(TObject *aValue)
{
    // Passing the address of the object already owned keeps it owned; freeing it here would leave
    // fData pointing at a destroyed object.
    if (aValue != fOwnedData.get())
        fOwnedData.reset();
    fData = aValue;
}

void TDatabaseItem::SetDataObject(std::unique_ptr<TObject> aValue)
{
    // Taken before the move empties aValue. The next line frees an object owned until now.
    fData = aValue.get();
    fOwnedData = std::move(aValue);
}

void TDatabaseItem::FreeDataObject()
{
    fData = nullptr;
    fOwnedData.reset();
}

// ---------------------------------------------------------------------------------------------
// Array sizing

QString TDatabaseItem::PropertyTypeWord(TDatabaseItemPropertyType aPropertyType)
{
    // The words must stay in the order of the enum, as the ordinal is the index: diptString is 7
    // and gives "String". A value outside the enum gives an empty string.
    static const char *const words[DatabaseItemPropertyTypeCount] = {
        "Byte",     "Integer", "Int64",   "Boolean",      "Currency",   "Float",
        "DateTime", "String",  "Variant", "DatabaseItem", "Persistent", "ObjectList"};
    const int ordinal = static_cast<int>(aPropertyType);
    return ordinal >= 0 && ordinal < DatabaseItemPropertyTypeCount ? QLatin1String(words[ordinal]) : QString();
}

void TDatabaseItem::SetPropertyArrayLength(TDatabaseItemPropertyType aPropertyType, int aLength)
{
    // A negative length counts as 0. Growing from 2 to 5 keeps the first two values and adds three
    // zero or empty ones.
    const size_t n = aLength < 0 ? 0 : static_cast<size_t>(aLength);
    switch (aPropertyType) {
    case diptByte:
        fByteProperties.resize(n);
        break;
    case diptInteger:
        fIntegerProperties.resize(n);
        break;
    case diptInt64:
        fInt64Properties.resize(n);
        break;
    case diptBoolean:
        fBooleanProperties.resize(n);
        break;
    case diptCurrency:
        fCurrencyProperties.resize(n);
        break;
    case diptFloat:
        fFloatProperties.resize(n);
        break;
    case diptDateTime:
        fDateTimeProperties.resize(n);
        break;
    case diptString:
        fStringProperties.resize(n);
        // Kept as long as the strings, so one index serves both arrays.
        fStringLengths.resize(n);
        break;
    case diptVariant:
        fVariantProperties.resize(n);
        break;
    case diptDatabaseItem:
        // Shrinking frees the owned sub-items that fall out, so nothing leaks.
        while (fDatabaseItemProperties.size() > n) {
            FreeSubItem(fDatabaseItemProperties.back());
            fDatabaseItemProperties.pop_back();
        }
        // The size is at most n by now, so this only appends slots with no item, no type and Owned
        // false.
        fDatabaseItemProperties.resize(n);
        break;
    case diptPersistent:
        // These slots own their object through unique_ptr, as the list slots do, so shrinking
        // frees what is cut off.
        fPersistentProperties.resize(n);
        break;
    case diptObjectList:
        fTObjectListProperties.resize(n);
        break;
    }
}

int TDatabaseItem::GetPropertyArrayLength(TDatabaseItemPropertyType aPropertyType) const
{
    switch (aPropertyType) {
    case diptByte:
        return static_cast<int>(fByteProperties.size());
    case diptInteger:
        return static_cast<int>(fIntegerProperties.size());
    case diptInt64:
        return static_cast<int>(fInt64Properties.size());
    case diptBoolean:
        return static_cast<int>(fBooleanProperties.size());
    case diptCurrency:
        return static_cast<int>(fCurrencyProperties.size());
    case diptFloat:
        return static_cast<int>(fFloatProperties.size());
    case diptDateTime:
        return static_cast<int>(fDateTimeProperties.size());
    case diptString:
        return static_cast<int>(fStringProperties.size());
    case diptVariant:
        return static_cast<int>(fVariantProperties.size());
    case diptDatabaseItem:
        return static_cast<int>(fDatabaseItemProperties.size());
    case diptPersistent:
        return static_cast<int>(fPersistentProperties.size());
    case diptObjectList:
        return static_cast<int>(fTObjectListProperties.size());
    }
    return 0;
}

void TDatabaseItem::SafeSetPropertyArrayLength(TDatabaseItemPropertyType aPropertyType, int aLength)
{
    // Only growth is accepted, which protects slots a parent class has set up. With a current
    // length of 4, asking for 3 or 4 raises and 6 adds two slots. Asking for 0 on an empty array
    // raises too, as the lengths are equal.
    const int current = GetPropertyArrayLength(aPropertyType);
    if (aLength < current)
        throw Exception(QStringLiteral("%1.SafeSetPropertyArrayLength: Decresing %2 array length!")
                            .arg(ClassName(), QLatin1Char('#') + PropertyTypeWord(aPropertyType)));
    if (aLength == current)
        throw Exception(QStringLiteral("%1.SafeSetPropertyArrayLength: Overrideing %2 array length!")
                            .arg(ClassName(), PropertyTypeWord(aPropertyType)));
    SetPropertyArrayLength(aPropertyType, aLength);
}

void RegisterBasicClasses()
{
    RegisterClass(TBasicPersistent::StaticClass());
    RegisterClass(TDatabaseItem::StaticClass());
}
