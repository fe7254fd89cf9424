/*
 * Holds the entries of one kind and remembers which saved ones were removed. Live entries are in
 * fList; Delete moves an entry with a positive id to fDel, so that the removal is still known when
 * the list is handed to its database actions. Both vectors own their entries, and the pointers
 * given out are borrowed. Reading and writing are left entirely to the actions, which receive the
 * list itself.
 */
#include "core/dictionaries/BasicParamList.h"

#include "core/dictionaries/DBClassesBasic.h"
#include "platform/strings/StringList.h"
#include "platform/exceptions/Exceptions.h"

#include <algorithm>

IMPLEMENT_PERSISTENT_CLASS(TBasicParamList, TDatabaseItem, "BasicParam")

TBasicParamList::~TBasicParamList() = default;

std::unique_ptr<TBasicParamList> TBasicParamList::New(TBasicParamKind aKind)
{
    return Create<TBasicParamList>(TVariantArray{Variant(static_cast<int>(aKind))});
}

// Element 0 of the parameters is the kind, element 1 an optional owner. An element 1 that is no
// TDatabaseItem is ignored without an error.
void TBasicParamList::AfterCreate(const TCreateArgs &aArgs)
{
    if (aArgs.Kind == TCreateKind::Plain)
        throw Exception(QStringLiteral("Do not use this method!"));
    TDatabaseItem::AfterCreate(aArgs);
    if (!aArgs.Params.empty())
        fKind = static_cast<TBasicParamKind>(aArgs.Params[0].AsInteger());
    if (aArgs.Params.size() > 1)
        if (auto *owner = dynamic_cast<TDatabaseItem *>(aArgs.Params[1].AsObject()))
            SetOwner(owner);
    SetChanged(false);
}

void TBasicParamList::CreateDBActions()
{
    SetDBActions(std::make_unique<TDBBasicParamList>(this));
}

TBasicParam *TBasicParamList::GetItem(int ix) const
{
    return ValidIndex(ix) ? fList[static_cast<size_t>(ix)].get() : nullptr;
}

TBasicParam *TBasicParamList::GetDelItem(int ix) const
{
    return ix >= 0 && ix < DeletedCount() ? fDel[static_cast<size_t>(ix)].get() : nullptr;
}

// The caller gets back the entry that was replaced, or Value itself when the index is invalid. A
// replaced entry does not go to fDel, so it does not count as removed.
std::unique_ptr<TBasicParam> TBasicParamList::SetItem(int ix, std::unique_ptr<TBasicParam> Value)
{
    if (!ValidIndex(ix))
        return Value;
    std::swap(fList[static_cast<size_t>(ix)], Value);
    return Value;
}

int TBasicParamList::Add(std::unique_ptr<TBasicParam> aObject)
{
    fList.push_back(std::move(aObject));
    return Count() - 1;
}

bool TBasicParamList::Insert(std::unique_ptr<TBasicParam> &aObject, int ix)
{
    // An index equal to Count appends. On refusal aObject has not been moved from, so the caller
    // still owns it.
    if (ix < 0 || ix > Count())
        return false;
    fList.insert(fList.begin() + ix, std::move(aObject));
    return true;
}

bool TBasicParamList::Move(int aFromIndex, int aToIndex)
{
    if (!ValidIndex(aFromIndex) || !ValidIndex(aToIndex))
        return false;
    std::unique_ptr<TBasicParam> entry = std::move(fList[static_cast<size_t>(aFromIndex)]);
    // The target index counts after the removal: moving 0 to 2 in A, B, C, D first leaves B, C, D
    // and then gives B, C, A, D.
    fList.erase(fList.begin() + aFromIndex);
    fList.insert(fList.begin() + aToIndex, std::move(entry));
    return true;
}

bool TBasicParamList::Exchange(int aIndex1, int aIndex2)
{
    if (!ValidIndex(aIndex1) || !ValidIndex(aIndex2))
        return false;
    std::swap(fList[static_cast<size_t>(aIndex1)], fList[static_cast<size_t>(aIndex2)]);
    return true;
}

bool TBasicParamList::Delete(int ix)
{
    if (!ValidIndex(ix))
        return false;
    const TBasicParam *entry = fList[static_cast<size_t>(ix)].get();
    // Predefined entries stay once they have an id; a read-only entry with id 0 may still be
    // removed.
    if (entry && entry->ReadOnly() && entry->Id() != 0)
        return false;
    // The entry is taken out before the erase, which would otherwise free it. With an id of 0 or
    // less it is freed on return, so pointers to it become invalid.
    std::unique_ptr<TBasicParam> removed = std::move(fList[static_cast<size_t>(ix)]);
    fList.erase(fList.begin() + ix);
    if (removed && removed->Id() > 0)
        MoveToDeleted(std::move(removed));
    return true;
}

bool TBasicParamList::Delete(const TBasicParam *aParam)
{
    const auto it = std::find_if(fList.begin(), fList.end(), [aParam](const auto &e) { return e.get() == aParam; });
    return it != fList.end() && Delete(static_cast<int>(it - fList.begin()));
}

void TBasicParamList::MoveToDeleted(std::unique_ptr<TBasicParam> aEntry)
{
    const int id = aEntry->Id();
    // One removal per id is enough; a second entry with the same id is simply freed.
    const bool known = std::any_of(fDel.begin(), fDel.end(), [id](const auto &e) { return e && e->Id() == id; });
    if (!known)
        fDel.push_back(std::move(aEntry));
}

bool TBasicParamList::DeleteByID(int AID, TBasicParamKind aKind, bool ADeleteFromDatabase)
{
    // TBasicParam::DeleteFromDatabase always answers false, so with ADeleteFromDatabase set
    // nothing is removed. With false, the removal is only recorded in the list.
    if (ADeleteFromDatabase && !TBasicParam::DeleteFromDatabase(AID, aKind, dmMain()))
        return false;
    return Delete(GetIndexOfID(AID));
}

// Finds the first match; unsaved entries share id 0, so searching for 0 gives only the first of
// them.
int TBasicParamList::GetIndexOfID(int AID) const
{
    for (int i = 0; i < Count(); ++i)
        if (fList[static_cast<size_t>(i)] && fList[static_cast<size_t>(i)]->Id() == AID)
            return i;
    return -1;
}

TBasicParam *TBasicParamList::ItemByID(int AID) const
{
    return GetItem(GetIndexOfID(AID));
}

void TBasicParamList::ToStrings(TStringList &aStrings, bool NameAsCaption, int FromId, int ToId, bool ClearList) const
{
    if (ClearList)
        aStrings.Clear();
    for (const std::unique_ptr<TBasicParam> &entry : fList) {
        // Both bounds are inclusive and a ToId of 0 means no upper bound: 5 and 0 select every id
        // from 5 up.
        if (!entry || entry->Id() < FromId || (ToId != 0 && entry->Id() > ToId))
            continue;
        // The object attached is still owned by this list, so the strings must not use it after
        // the entry is gone.
        aStrings.AddObject(NameAsCaption ? entry->Name() : entry->Description(), entry.get());
    }
}

void TBasicParamList::Clear()
{
    TDatabaseItem::Clear();
    fList.clear();
    fDel.clear();
}

void TBasicParamList::ClearDeleted()
{
    fDel.clear();
}

void TBasicParamList::Assign(const TBasicPersistent *Source)
{
    // Without this test, assigning a list to itself would clear the entries before they are
    // copied.
    if (Source == this)
        return;
    TDatabaseItem::Assign(Source);
    const auto *source = dynamic_cast<const TBasicParamList *>(Source);
    if (!source)
        return;
    fList.clear();
    fDel.clear();
    // Has to precede copyInto, which creates the copies with this kind.
    fKind = source->fKind;
    const auto copyInto = [this](const std::vector<std::unique_ptr<TBasicParam>> &aFrom,
                                 std::vector<std::unique_ptr<TBasicParam>> &aTo) {
        for (const std::unique_ptr<TBasicParam> &entry : aFrom) {
            std::unique_ptr<TBasicParam> copy = TBasicParam::New(fKind);
            // A null slot in the source becomes an empty entry, which keeps the indexes of both
            // lists equal.
            if (entry)
                copy->Assign(entry.get());
            aTo.push_back(std::move(copy));
        }
    };
    copyInto(source->fList, fList);
    copyInto(source->fDel, fDel);
}

bool TBasicParamList::ReadFromDatabase(int Id)
{
    return RequireDBActions().ReadFromDatabase(this, Id);
}

bool TBasicParamList::WriteToDatabase()
{
    return RequireDBActions().WriteToDatabase(this);
}

bool TBasicParamList::DeleteFromDatabase(int, TBasicParamKind)
{
    return false;
}
