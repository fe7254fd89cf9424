#pragma once

#include "core/objects/BasicClasses.h"
#include "core/dictionaries/BasicParamKind.h"

#include <QJsonObject>
#include <QString>

#include <memory>

class TClientDataSet;
class TStringList;

// One entry of a basic dictionary: a name, a description and a read-only flag (a predefined entry
// that users may neither edit nor delete), in the server table of its kind. Entries read are cached
// for the life of the process (CachedBasicParams; the kinds 2 and 20 only for entries whose
// MemoryRead is set).
//
// Created through the meta class with a parameter array whose element 0 is the kind:
// Create<TBasicParam>(TVariantArray{int(kind)}); without parameters the entry has kind 0 and no
// maximum lengths; the plain constructor raises "Do not use this method!".
class TBasicParam : public TDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TBasicParam)

public:
    enum TStringIndex
    {
        strDescription,
        strName,
        strCount
    };
    enum TBooleanIndex
    {
        boolReadOnly,
        boolCount
    };

    TBasicParamKind Kind() const { return fKind; }
    void SetKind(TBasicParamKind aValue) { fKind = aValue; }
    QString Description() const { return GetStringProperty(strDescription); }
    void SetDescription(const QString &aValue) { SetStringProperty(strDescription, aValue); }
    QString Name() const { return GetStringProperty(strName); }
    void SetName(const QString &aValue) { SetStringProperty(strName, aValue); }
    bool ReadOnly() const { return GetBooleanProperty(boolReadOnly); }
    void SetReadOnly(bool aValue) { SetBooleanProperty(boolReadOnly, aValue); }
    QString TableName() const { return GetTableNameByKind(fKind); }
    QString HistoryTableName() const { return GetHistoryTableNameByKind(fKind); }

    // A new entry of that kind.
    static std::unique_ptr<TBasicParam> New(TBasicParamKind aKind);

    // The base copy, then the kind of an entry source.
    void Assign(const TBasicPersistent *Source) override;
    // A new entry of the receiver's kind with the receiver assigned into it.
    std::unique_ptr<TDatabaseItem> Clone() const override;
    using TDatabaseItem::Clone;
    // The base reader, then "fKind".
    void FromJsonObject(const QJsonObject &aJson) override;

    using TDatabaseItem::DeleteFromDatabase;
    // A single entry is never deleted on its own: removals travel with the list. Always false.
    [[nodiscard]] static bool DeleteFromDatabase(int aId, TBasicParamKind aKind, TdmMain *dmMain);
    using TDatabaseItem::CanDeleteFromDatabase;
    // For a list row (a client data set): refuses a read-only row with an error box; any other
    // source: false.
    bool CanDeleteFromDatabase(TObject *ASource) override;
    using TDatabaseItem::ReadFromDatabase;
    // Id 0 clears the entry and succeeds without the server. Otherwise the entry of that id and the
    // receiver's kind from CachedBasicParams, else through the actions (BasicParamCache, else the
    // server). A failed read clears the entry, caches nothing and answers false.
    [[nodiscard]] bool ReadFromDatabase(int Id) override;
    using TDatabaseItem::WriteToDatabase;
    // Saves through the actions; on success the caches hold the saved entry.
    [[nodiscard]] bool WriteToDatabase() override;
    [[nodiscard]] bool WriteToDatabase(int &ResultIndex, const QString &Guid) override;
    // Clears the entry, takes the entry JSON of AObj, assigns it and writes it.
    using TDatabaseItem::WriteToDatabaseFromJSON;
    [[nodiscard]] bool WriteToDatabaseFromJSON(const QJsonObject &AObj) override;
    using TDatabaseItem::Filters;
    // "Wszystkie" (no filter), "Predefiniowane" ("ReadOnly=1"), "Własne" ("ReadOnly=0").
    void Filters(TFilterList *AFilter, TdmMain *dmMain) override;
    // A read-only entry shows "Parametr tylko do odczytu!" and is not edited; otherwise the
    // dictionary editor (when installed) edits it.
    bool UserEdit(const TVariantArray &AParams, int ATop, int ALeft) override;
    // Clears the entry, then the editor's insert window.
    bool UserInsert(const TVariantArray &AParams, int ATop, int ALeft) override;
    void UserShowProperty(const TVariantArray &AParams, int ATop, int ALeft) override;
    // The "Historia" window over the entry's saved versions (when installed).
    void UserShowHistory(const TVariantArray &AParams, int ATop, int ALeft) override;
    // The receiver becomes the entry as the version aSourceID stored it (the version's Id is
    // replaced by the entry's own), ready to be written back. Raises when the server has no such
    // version of an entry of the receiver's kind.
    void Restore(int aSourceID) override;
    using TDatabaseItem::Compare;
    // The fields the receiver holds differently from the version id: "Nazwa;new;old" and
    // "Opis;new;old". nullptr when that version cannot be read.
    std::unique_ptr<TStringList> Compare(int id) override;

    // Whether the entry is referenced anywhere; true ("in use") when that cannot be told.
    bool IsUses();

    static QString GetTableNameByKind(TBasicParamKind aKind);
    static QString GetHistoryTableNameByKind(TBasicParamKind aKind);
    static QString GetDictionaryNameByKind(TBasicParamKind aKind);
    static bool ReadListDatabase(const TVariantArray &aParams, TStringList *aList, TdmMain *dmMain);

    // Puts the entry into both caches (assigning into a cached entry of the same id and kind, or
    // adding a copy); CachedBasicParams takes the kinds 2 and 20 only with MemoryRead. Ids <= 0
    // are not cached.
    void UpdateCache() const;
    // Removes the entries of that id and kind from both caches.
    static void EvictFromCache(int aId, TBasicParamKind aKind);

protected:
    TBasicParam() = default;
    void AfterCreate(const TCreateArgs &aArgs) override;
    void InitPropertyArrays() override;
    void CreateDBActions() override;
    void WriteJsonFields(TJSONObjectWriter &aJson, const TJSONPrepareOptions &aPrepare) const override;

private:
    // Reads the version aVersionId of an entry of the receiver's kind into the receiver; a version is
    // no entry, so it leaves the caches as they were. False when it is no stored version.
    [[nodiscard]] bool ReadVersion(int aVersionId);

    TBasicParamKind fKind = bpkUnknown;
};

// The windows of the dictionary editor and of an entry's saved versions are the item screens
// registered for "TBasicParam" (core/objects/ItemScreens.h); without them editing answers false
// and showing does nothing.

// The module's entry cache, searched by id and kind together.
TBasicParam *FindCachedBasicParam(int aId, TBasicParamKind aKind);
int CachedBasicParamCount();
void ClearCachedBasicParams();
// The process-wide dictionary cache, owned by the global objects (nullptr before they exist and
// after they are freed). GUI thread only.
TDatabaseItemList *BasicParamCache();
void SetBasicParamCache(std::unique_ptr<TDatabaseItemList> aCache);
// BasicParamCache, searched by id and kind together.
TBasicParam *FindBasicParam(int aId, TBasicParamKind aKind);
// The cached entry of AItem's id and kind when there is one (AItem is then freed); otherwise the
// cache takes AItem over. Without a cache AItem stays with the caller.
TBasicParam *AddOrReuseBasicParam(std::unique_ptr<TBasicParam> &AItem);

void RegisterBasicParamClasses();
