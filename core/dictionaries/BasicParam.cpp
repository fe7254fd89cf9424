/*
 * Keeps one dictionary entry in step with the server and with two process-wide caches. A read
 * tries CachedBasicParams first and otherwise goes through the database actions; a successful
 * server read or write ends in UpdateCache, which stores detached copies in both caches. The kind
 * must be right before a read, because together with the id it selects the cached entry, and at
 * creation it sets the text limits. Stored versions take a separate path: ReadVersion goes
 * straight to the actions, and Restore and Compare build on it. Windows are reached through
 * RunScreen.
 */
#include "core/dictionaries/BasicParam.h"

#include "core/dictionaries/BasicInterfaceEnable.h"
#include "core/dictionaries/BasicParamList.h"
#include "core/objects/ClassRegistry.h"
#include "core/dictionaries/DBClassesBasic.h"
#include "core/objects/DatabaseItemList.h"
#include "core/objects/Filter.h"
#include "core/objects/FilterList.h"
#include "core/objects/ItemScreens.h"
#include "core/util/JSONFieldReader.h"
#include "core/util/JSONObjectWriter.h"
#include "core/util/ObjectList.h"
#include "core/util/UserMessages.h"
#include "platform/strings/StringList.h"
#include "platform/dataset/DataSet.h"
#include "platform/exceptions/Exceptions.h"

IMPLEMENT_PERSISTENT_CLASS(TBasicParam, TDatabaseItem, "BasicParam")

namespace {

// A function-local static is built on the first call, so the list exists whoever asks first, even
// during static initialisation.
TObjectList<TBasicParam> &CachedBasicParams()
{
    static TObjectList<TBasicParam> cache;
    return cache;
}

// The holder starts out empty, so users of BasicParamCache must be ready for nullptr until
// SetBasicParamCache has run.
std::unique_ptr<TDatabaseItemList> &GlobalBasicParamCache()
{
    static std::unique_ptr<TDatabaseItemList> basicParamCache;
    return basicParamCache;
}

// Opens aScreen of the entry through the screens registered for its class; false without them.
bool RunScreen(TBasicParam &aEntry, TItemScreen aScreen, const TVariantArray &AParams, int ATop, int ALeft)
{
    const TItemScreens screens = FindItemScreens(aEntry);
    return screens && screens(aScreen, aEntry, ATop, ALeft, AParams);
}

// The kinds whose entries the module caches only when they were read into memory on purpose.
bool CachedOnlyWithMemoryRead(TBasicParamKind aKind)
{
    // Only the module's own cache applies this test. UpdateCache still offers both kinds to
    // BasicParamCache, whatever MemoryRead says.
    return aKind == bpkBusStopStatus || aKind == bpkFarePriceReductionGroup;
}

// The id alone does not identify an entry, since kinds have their own tables: id 5 of kind 1 and
// id 5 of kind 4 are different entries. A null item or one of another class fails the cast and
// does not match.
bool Matches(const TDatabaseItem *aItem, int aId, TBasicParamKind aKind)
{
    const auto *entry = dynamic_cast<const TBasicParam *>(aItem);
    return entry && entry->Id() == aId && entry->Kind() == aKind;
}

// A cached copy refers to no owner: the owner may be freed long before the cache.
void StoreInto(TBasicParam &aCached, const TBasicParam &aSource)
{
    // The two resets must follow Assign, so that they overrule any owner or changed state it
    // brings across.
    aCached.Assign(&aSource);
    aCached.SetOwner(nullptr);
    aCached.SetChanged(false);
}

// Creating the copy with the source's kind gives it that kind's text limits before the texts are
// assigned.
std::unique_ptr<TBasicParam> CachedCopy(const TBasicParam &aSource)
{
    std::unique_ptr<TBasicParam> copy = TBasicParam::New(aSource.Kind());
    StoreInto(*copy, aSource);
    return copy;
}

QString Utf8(const char *aText)
{
    return QString::fromUtf8(aText);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction

std::unique_ptr<TBasicParam> TBasicParam::New(TBasicParamKind aKind)
{
    return Create<TBasicParam>(TVariantArray{Variant(static_cast<int>(aKind))});
}

// The order matters: the base part first, then the kind, whose row supplies the text limits, and
// last Clear and SetChanged, so that a new entry starts empty and unmodified. Kind 33, for
// example, gets 500 for the description and 30 for the name.
void TBasicParam::AfterCreate(const TCreateArgs &aArgs)
{
    if (aArgs.Kind == TCreateKind::Plain)
        throw Exception(QStringLiteral("Do not use this method!"));
    TDatabaseItem::AfterCreate(aArgs);
    if (!aArgs.Params.empty()) {
        // The number is stored as it came. One outside the table, such as 70, stays in fKind while
        // the limits are taken from row 0: 500 and 80.
        fKind = static_cast<TBasicParamKind>(aArgs.Params.front().AsInteger());
        const TBasicParamKindInfo &info = BasicParamKindInfo(fKind);
        SetStringLength(strDescription, info.DescriptionLength);
        SetStringLength(strName, info.NameLength);
    }
    // Clear is not overridden in this class and fKind is private to it, so the kind just set
    // survives here, as it does in later calls of Clear.
    Clear();
    SetChanged(false);
}

void TBasicParam::InitPropertyArrays()
{
    // The sizes come from the closing enumerators, now 1 flag and 2 strings. A new index must be
    // placed before boolCount or strCount to get a slot.
    SafeSetPropertyArrayLength(diptBoolean, boolCount);
    SafeSetPropertyArrayLength(diptString, strCount);
}

void TBasicParam::CreateDBActions()
{
    // IsUses casts the actions back to TDBBasicParam, so a different class installed here would
    // make it raise.
    SetDBActions(std::make_unique<TDBBasicParam>(this));
}

// ---------------------------------------------------------------------------------------------
// Copy and JSON

void TBasicParam::Assign(const TBasicPersistent *Source)
{
    TDatabaseItem::Assign(Source);
    // A source of another class leaves the receiver's kind as it was.
    if (const auto *source = dynamic_cast<const TBasicParam *>(Source))
        fKind = source->fKind;
}

std::unique_ptr<TDatabaseItem> TBasicParam::Clone() const
{
    std::unique_ptr<TBasicParam> copy = New(fKind);
    copy->Assign(this);
    return copy;
}

void TBasicParam::FromJsonObject(const QJsonObject &aJson)
{
    TDatabaseItem::FromJsonObject(aJson);
    // Must read the same key and number that WriteJsonFields writes. The ordinal is what travels,
    // so renumbering the enumeration changes the meaning of JSON already written.
    fKind = static_cast<TBasicParamKind>(TJSONFieldReader(aJson, ClassName()).Integer(QStringLiteral("fKind")));
}

void TBasicParam::WriteJsonFields(TJSONObjectWriter &aJson, const TJSONPrepareOptions &aPrepare) const
{
    TDatabaseItem::WriteJsonFields(aJson, aPrepare);
    aJson.Integer("fKind", static_cast<int>(fKind));
}

// ---------------------------------------------------------------------------------------------
// Persistence

bool TBasicParam::DeleteFromDatabase(int, TBasicParamKind, TdmMain *)
{
    return false;
}

bool TBasicParam::CanDeleteFromDatabase(TObject *ASource)
{
    if (!dynamic_cast<TClientDataSet *>(ASource))
        return false;
    return TDBBasicParam::CanDeleteFromDatabase(ASource, dmMain());
}

bool TBasicParam::ReadFromDatabase(int Id)
{
    if (Id == 0) {
        Clear();
        return true;
    }
    bool ok = true;
    if (const TBasicParam *cached = FindCachedBasicParam(Id, fKind)) {
        // Cached copies have no owner, so Assign could cost the receiver its own. It is remembered
        // first and put back afterwards.
        TDatabaseItem *owner = Owner();
        Assign(cached);
        SetOwner(owner);
    } else {
        ok = RequireDBActions().ReadFromDatabase(this, Id);
        // Only a successful read is cached; otherwise an emptied or half-filled entry could answer
        // later reads of the id.
        if (ok)
            UpdateCache();
    }
    if (ok)
        SetChanged(false);
    return ok;
}

bool TBasicParam::WriteToDatabase()
{
    // The caches are refreshed after the save, not before, so a failed write does not publish
    // unsaved values through UpdateCache.
    const bool ok = RequireDBActions().WriteToDatabase(this);
    if (ok)
        UpdateCache();
    return ok;
}

bool TBasicParam::WriteToDatabase(int &ResultIndex, const QString &Guid)
{
    const bool ok = RequireDBActions().WriteToDatabase(this, ResultIndex, Guid);
    if (ok)
        UpdateCache();
    return ok;
}

bool TBasicParam::WriteToDatabaseFromJSON(const QJsonObject &AObj)
{
    Clear();
    // The JSON is read into a separate entry first. Assign then carries over its kind as well, so
    // the kind in the JSON wins: a receiver of kind 4 given "fKind" 10 is written as kind 10.
    const std::unique_ptr<TBasicParam> source = New(fKind);
    source->FromJsonObject(AObj);
    Assign(source.get());
    return WriteToDatabase();
}

bool TBasicParam::IsUses()
{
    // The cast also gives null when no actions are set, so both cases are reported as bad
    // initialisation.
    auto *actions = dynamic_cast<TDBBasicParam *>(DBActions());
    if (!actions)
        RaiseBadlyInitialised();
    return actions->IsUses(this);
}

bool TBasicParam::ReadListDatabase(const TVariantArray &, TStringList *, TdmMain *)
{
    return false;
}

// ---------------------------------------------------------------------------------------------
// Caches

void TBasicParam::UpdateCache() const
{
    // Unsaved entries share id 0; caching them would let one new entry overwrite another of the
    // same kind.
    if (Id() <= 0)
        return;
    if (!CachedOnlyWithMemoryRead(fKind) || MemoryRead()) {
        // Storing into the existing object instead of replacing it keeps pointers handed out
        // earlier valid, and they see the new values.
        if (TBasicParam *cached = FindCachedBasicParam(Id(), fKind))
            StoreInto(*cached, *this);
        else
            CachedBasicParams().Add(CachedCopy(*this));
    }
    if (TDatabaseItemList *cache = BasicParamCache()) {
        if (TBasicParam *cached = FindBasicParam(Id(), fKind))
            StoreInto(*cached, *this);
        else
            cache->Add(CachedCopy(*this));
    }
}

void TBasicParam::EvictFromCache(int aId, TBasicParamKind aKind)
{
    TObjectList<TBasicParam> &entries = CachedBasicParams();
    // Counting down keeps the loop right while it deletes: removing index 2 of 5 shifts only 3 and
    // 4, which were already checked.
    for (int i = entries.Count() - 1; i >= 0; --i)
        if (Matches(entries[i], aId, aKind))
            entries.Delete(i);
    if (TDatabaseItemList *cache = BasicParamCache())
        for (int i = cache->Count() - 1; i >= 0; --i)
            if (Matches(cache->Items(i), aId, aKind))
                cache->Delete(i);
}

// The cache keeps ownership of the result. The pointer dies with EvictFromCache or
// ClearCachedBasicParams, so it should not be stored.
TBasicParam *FindCachedBasicParam(int aId, TBasicParamKind aKind)
{
    for (const std::unique_ptr<TBasicParam> &entry : CachedBasicParams())
        if (Matches(entry.get(), aId, aKind))
            return entry.get();
    return nullptr;
}

int CachedBasicParamCount()
{
    return CachedBasicParams().Count();
}

void ClearCachedBasicParams()
{
    CachedBasicParams().Clear();
}

TDatabaseItemList *BasicParamCache()
{
    return GlobalBasicParamCache().get();
}

void SetBasicParamCache(std::unique_ptr<TDatabaseItemList> aCache)
{
    // The assignment destroys the list held before, so pointers obtained from BasicParamCache end
    // here. Passing nullptr drops the cache.
    GlobalBasicParamCache() = std::move(aCache);
}

TBasicParam *FindBasicParam(int aId, TBasicParamKind aKind)
{
    // The static_cast further down is sound because Matches has already proved the class with a
    // dynamic_cast.
    if (const TDatabaseItemList *cache = BasicParamCache())
        for (TDatabaseItem *item : *cache)
            if (Matches(item, aId, aKind))
                return static_cast<TBasicParam *>(item);
    return nullptr;
}

TBasicParam *AddOrReuseBasicParam(std::unique_ptr<TBasicParam> &AItem)
{
    TDatabaseItemList *cache = BasicParamCache();
    if (!cache || !AItem)
        return AItem.get();
    if (TBasicParam *found = FindBasicParam(AItem->Id(), AItem->Kind())) {
        AItem.reset();
        return found;
    }
    // The raw pointer is taken before the move, since AItem is null afterwards.
    TBasicParam *item = AItem.get();
    item->SetOwner(nullptr);
    cache->Add(std::move(AItem));
    return item;
}

// ---------------------------------------------------------------------------------------------
// Kinds

QString TBasicParam::GetTableNameByKind(TBasicParamKind aKind)
{
    return Utf8(BasicParamKindInfo(aKind).TableName);
}

// "=" derives the name from the table: kind 4 turns "[dbo].[TT_LineType]" into
// "[history].[TT_LineType]". Any other text is returned unchanged, so kind 65 gives an empty
// string.
QString TBasicParam::GetHistoryTableNameByKind(TBasicParamKind aKind)
{
    const TBasicParamKindInfo &info = BasicParamKindInfo(aKind);
    const QString history = Utf8(info.HistoryTableName);
    if (history != QLatin1String("="))
        return history;
    return Utf8(info.TableName).replace(QLatin1String("[dbo]"), QLatin1String("[history]"));
}

QString TBasicParam::GetDictionaryNameByKind(TBasicParamKind aKind)
{
    return Utf8(BasicParamKindInfo(aKind).DictionaryName);
}

// ---------------------------------------------------------------------------------------------
// Lists and windows

void TBasicParam::Filters(TFilterList *AFilter, TdmMain *)
{
    // Emptying the list first lets a caller fill the same list again without doubled filters.
    AFilter->Clear();
    const std::pair<const char *, const char *> entries[] = {
        {"Wszystkie", ""}, {"Predefiniowane", "ReadOnly=1"}, {"Własne", "ReadOnly=0"}};
    for (const auto &[caption, filter] : entries) {
        auto entry = std::make_unique<TFilter>();
        entry->Caption = Utf8(caption);
        entry->Filter = Utf8(filter);
        AFilter->Add(std::move(entry));
    }
}

bool TBasicParam::UserEdit(const TVariantArray &AParams, int ATop, int ALeft)
{
    if (ReadOnly()) {
        UserMessages().ShowInformation(QStringLiteral("Parametr tylko do odczytu!"));
        return false;
    }
    return RunScreen(*this, TItemScreen::Edit, AParams, ATop, ALeft);
}

bool TBasicParam::UserInsert(const TVariantArray &AParams, int ATop, int ALeft)
{
    Clear();
    return RunScreen(*this, TItemScreen::Insert, AParams, ATop, ALeft);
}

void TBasicParam::UserShowProperty(const TVariantArray &AParams, int ATop, int ALeft)
{
    (void)RunScreen(*this, TItemScreen::ShowProperty, AParams, ATop, ALeft);
}

void RegisterBasicParamClasses()
{
    RegisterClass(TBasicParam::StaticClass());
    RegisterClass(TBasicParamList::StaticClass());
    RegisterClass(TBasicInterfaceEnable::StaticClass());
    RegisterClass(TBasicInterfaceEnableList::StaticClass());
}

void TBasicParam::UserShowHistory(const TVariantArray &AParams, int ATop, int ALeft)
{
    (void)RunScreen(*this, TItemScreen::ShowHistory, AParams, ATop, ALeft);
}

bool TBasicParam::ReadVersion(int aVersionId)
{
    Clear();
    // Straight from the server: a version must neither come from the caches nor enter them.
    const bool read = aVersionId > 0 && RequireDBActions().ReadFromDatabase(this, aVersionId);
    // A version row has its own id and names its entry in MasterId. Id 70 with MasterId 12 is
    // accepted; a row with MasterId 0 is a current entry and is refused.
    if (read && Id() == aVersionId && MasterId() > 0)
        return true;
    // Clearing again removes whatever a rejected row left behind, so the receiver is empty
    // whenever the answer is false.
    Clear();
    return false;
}

void TBasicParam::Restore(int aSourceID)
{
    // By the time this raises, ReadVersion has already cleared the receiver; its former values are
    // gone.
    if (!ReadVersion(aSourceID))
        throw Exception(QStringLiteral("Nie znaleziono wersji %1 do przywrócenia.").arg(aSourceID));
    // MasterId must be copied before it is zeroed: version 70 of entry 12 becomes Id 12 with
    // MasterId 0, so a later write addresses the entry and not the version.
    SetId(MasterId());
    SetMasterId(0);
    SetChanged(true);
}

std::unique_ptr<TStringList> TBasicParam::Compare(int id)
{
    // A version read through the plain read went into the caches under its own id: it is no entry.
    if (MasterId() > 0 && Id() != MasterId())
        EvictFromCache(Id(), fKind);
    // The old version goes into an entry of its own, which leaves the receiver's fields untouched.
    const std::unique_ptr<TBasicParam> prior = New(fKind);
    if (!prior->ReadVersion(id))
        return nullptr;
    // No differences give an empty list, which callers must tell apart from the nullptr of an
    // unreadable version. A name changed from "B" to "A" gives "Nazwa;A;B".
    auto changes = std::make_unique<TStringList>();
    const auto compare = [&changes](const QString &aCaption, const QString &aNew, const QString &aOld) {
        if (aNew != aOld)
            changes->Add(aCaption + u';' + aNew + u';' + aOld);
    };
    compare(QStringLiteral("Nazwa"), Name(), prior->Name());
    compare(QStringLiteral("Opis"), Description(), prior->Description());
    return changes;
}
