#pragma once

#include "platform/dataset/DataSetIndex.h"
#include "platform/dataset/DataStore.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FilterExpression.h"
#include "platform/dataset/FieldDefs.h"
#include "platform/dataset/Params.h"
#include "platform/object/Object.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

enum class TLocateOption
{
    loCaseInsensitive,
    loPartialKey,
};
using TLocateOptions = TSet<TLocateOption>;

enum class TIndexOption
{
    ixDescending,
    ixCaseInsensitive,
};
using TIndexOptions = TSet<TIndexOption>;

// What a data-aware control hears from its data set: the data were opened, closed or got other
// fields (deLayoutChange); records came, went, changed or were reordered (deDataSetChange); the
// cursor moved (deDataSetScroll); the data set is going away (deDataSetDestroyed). While controls
// are disabled nothing is sent; enabling them sends one deLayoutChange or deDataSetChange for all
// that happened meanwhile.
enum class TDataEvent
{
    deDataSetScroll,
    deDataSetChange,
    deLayoutChange,
    deDataSetDestroyed,
};

class TDataLink
{
public:
    virtual void DataEvent(TDataEvent aEvent) = 0;

protected:
    ~TDataLink() = default;
};

// A record's place kept across sorting and filtering: its number in the store.
struct TBookmark
{
    qint64 Record = -1;
    bool IsValid() const { return Record >= 0; }
    friend bool operator==(const TBookmark &, const TBookmark &) = default;
};

// The in-memory client data set. Its data come from a data packet (LoadFromBytes), from its field
// definitions (CreateDataSet, for data sets the program fills itself) or from another data set
// (CloneCursor: a second cursor over the same data). Closing releases the data; the field
// definitions and the parameters stay.
//
// The cursor walks the records through a position in the store's order or, while an index or a
// filter is in force, in its own vector of record numbers (the records themselves never move).
class TClientDataSet : public TObject, private TDataStoreObserver
{
public:
    TClientDataSet() = default;
    explicit TClientDataSet(const QString &aName);
    ~TClientDataSet() override;

    QString ClassName() const override { return QStringLiteral("TClientDataSet"); }
    const QString &Name() const { return FName; }
    void SetName(const QString &aName) { FName = aName; }
    int Tag() const { return FTag; }
    void SetTag(int aTag) { FTag = aTag; }

    // Open state. Open without data raises "Missing data provider or data packet".
    bool Active() const { return FStore != nullptr; }
    void SetActive(bool aActive);
    void Open();
    void Close();
    TDataSetState State() const { return FState; }

    // Structure.
    TFieldDefs &FieldDefs() { return FFieldDefs; }
    const TFieldDefs &FieldDefs() const { return FFieldDefs; }
    int FieldCount() const { return static_cast<int>(FFields.size()); }
    TField &Fields(int aIndex) const;                // raises EListError outside the list
    TField *FindField(const QString &aName) const;   // case ignored; nullptr when absent
    TField &FieldByName(const QString &aName) const; // raises "Field 'X' not found"
    TParams &Params() { return FParams; }
    const TParams &Params() const { return FParams; }

    // Data. CreateDataSet opens an empty data set with the field definitions; LoadFromBytes reads
    // a data packet (raising EDatabaseError on a malformed one, the data set then closed);
    // SaveToBytes posts a pending edit and writes the records as a data packet.
    void CreateDataSet();
    void LoadFromBytes(QByteArrayView aPacket);
    // The same from the packet's Base64 text ("FData"), with or without line breaks.
    void LoadFromBase64(QByteArrayView aText);
    void LoadFromBase64(QStringView aText);
    // The same for the Base64 text as it stands inside a JSON string, its escapes unresolved.
    void LoadFromJsonBase64(QByteArrayView aText);
    // Opens the nested data set that aField (an ftDataSet field) holds in its data set's current
    // record: its rows are shared with that record, read as they came. A NULL cell opens an empty
    // data set with the nested field definitions.
    void LoadFromNested(const TField &aField);
    QByteArray SaveToBytes();
    void CloneCursor(TClientDataSet &aSource, bool aReset, bool aKeepSettings = false);

    // Navigation.
    void First();
    void Last();
    void Next();
    void Prior();
    bool Eof() const { return FEof; }
    bool Bof() const { return FBof; }
    int RecNo() const; // 1-based; 0 without a current record
    void SetRecNo(int aRecNo);
    int RecordCount() const;
    bool IsEmpty() const;

    // Editing.
    void Append();
    void Insert();
    void Edit();
    void Post();
    void Cancel();
    void Delete();

    void DisableControls() { ++FDisableCount; }
    void EnableControls();
    bool ControlsDisabled() const { return FDisableCount > 0; }
    // The data-aware controls that show this data set (not owned; they detach themselves).
    void AttachLink(TDataLink *aLink);
    void DetachLink(TDataLink *aLink);

    // Bookmarks, locating, filters and indexes (DataSetCursor.cpp). GotoBookmark raises
    // "Record not found" for a record deleted or filtered out; Locate moves to the first record,
    // in the cursor's order, whose aKeyFields ("A;B") equal aKeyValues (one value, or an array
    // with one per field) and returns whether it found one, leaving the cursor as it was if not.
    TBookmark GetBookmark() const;
    bool BookmarkValid(const TBookmark &aBookmark) const;
    void GotoBookmark(const TBookmark &aBookmark);
    bool Locate(const QString &aKeyFields, const Variant &aKeyValues, TLocateOptions aOptions = {});

    // The filter text is compiled once whenever it or the data change; a text that does not parse
    // raises EDatabaseError and leaves the filter as it was. OnFilterRecord sees each record as
    // the current one and may refuse it.
    using TFilterRecordEvent = std::function<void(TClientDataSet &aDataSet, bool &aAccept)>;
    const QString &Filter() const { return FFilter; }
    void SetFilter(const QString &aFilter);
    bool Filtered() const { return FFiltered; }
    void SetFiltered(bool aFiltered);
    void SetOnFilterRecord(TFilterRecordEvent aEvent);
    const TFilterRecordEvent &OnFilterRecord() const { return FOnFilterRecord; }

    // IndexFieldNames ("NAME;CITY", ascending, case counts) and named indexes from AddIndex;
    // setting one clears the other. Both keep the cursor on its record.
    const QString &IndexFieldNames() const { return FIndexFieldNames; }
    void SetIndexFieldNames(const QString &aFields);
    void AddIndex(const QString &aName, const QString &aFields, TIndexOptions aOptions = {},
                  const QString &aDescFields = {});
    // Forgets the index definitions; an index in force stays in force until the next change.
    void ClearIndexDefs() { FIndexDefs.clear(); }
    const QString &IndexName() const { return FIndexName; }
    void SetIndexName(const QString &aName);

    using TDataSetNotifyEvent = std::function<void(TClientDataSet &aDataSet)>;
    void SetAfterOpen(TDataSetNotifyEvent aEvent) { FAfterOpen = std::move(aEvent); }
    void SetAfterScroll(TDataSetNotifyEvent aEvent) { FAfterScroll = std::move(aEvent); }
    const TDataSetNotifyEvent &AfterOpen() const { return FAfterOpen; }
    const TDataSetNotifyEvent &AfterScroll() const { return FAfterScroll; }

    // The shared data; nullptr while closed. For the packet writer and the list models.
    const TDataStore *Store() const { return FStore.get(); }
    // Number of the current record in the store; -1 without one.
    qint64 CurrentRecord() const;
    // The records in the cursor's order (index and filter applied) without moving the cursor,
    // for grids: ViewRecord(aPosition) for aPosition below ViewCount(). Open data sets only.
    std::size_t ViewCount() const { return FView ? FView->size() : FStore->Order().size(); }
    quint32 ViewRecord(std::size_t aPosition) const { return FView ? (*FView)[aPosition] : FStore->Order()[aPosition]; }

private:
    friend class TField;

    void Adopt(std::shared_ptr<TDataStore> aStore);
    void CheckActive() const;
    void CheckBrowseMode();
    bool Editing() const { return FState == TDataSetState::dsEdit || FState == TDataSetState::dsInsert; }
    void BeginEdit(TDataSetState aState);
    [[noreturn]] void DatabaseError(const QString &aMessage) const;

    // Tells the data links, or keeps the news for EnableControls while controls are disabled.
    void NotifyLinks(TDataEvent aEvent);
    // Rebuilds FView from the filter and index and puts the cursor on aRecord when it is in the
    // view, else on the first record. Raises EDatabaseError for a filter that cannot be applied.
    void RefreshView(qint64 aRecord);
    bool AcceptsRecord(quint32 aRecord);
    // Removes the record at the cursor from the store's order while a view is in force.
    void DeleteFromView();
    void DoAfterScroll();
    // Applies a change of filter or index settings; on failure restores them and raises.
    template <class F> void ChangeView(F aChange);

    // Used by TField; aColumn is the store's column.
    const Variant &BufferedValue(int aColumn) const { return FBuffer[static_cast<std::size_t>(aColumn)]; }
    void SetFieldValue(int aColumn, const Variant &aValue);
    // Moves the field at aFrom to aTo (clamped to the list) and renumbers the fields.
    void MoveField(int aFrom, int aTo);

    void RecordInserted(std::size_t aPosition) override;
    void RecordRemoved(std::size_t aPosition) override;

    QString FName;
    int FTag = 0;
    int FDisableCount = 0;
    TFieldDefs FFieldDefs;
    TParams FParams;
    std::shared_ptr<TDataStore> FStore;
    std::vector<std::unique_ptr<TField>> FFields;
    QHash<QString, TField *> FFieldIndex; // case-folded name -> first field of that name in the store

    TDataSetState FState = TDataSetState::dsInactive;
    qint64 FPosition = -1; // in the view; -1 when empty
    bool FBof = true;
    bool FEof = true;
    std::vector<Variant> FBuffer; // the record being edited or inserted
    std::vector<bool> FModified;  // cells of FBuffer set since Edit/Insert
    quint32 FEditRecord = 0;      // dsEdit: the record being edited
    bool FAppending = false;      // dsInsert: post at the end, not at the cursor

    QString FFilter;
    bool FFiltered = false;
    TFilterRecordEvent FOnFilterRecord;
    std::unique_ptr<TFilterExpression> FFilterExpression; // FFilter compiled for FStore
    QString FIndexFieldNames;
    QString FIndexName;
    std::vector<TIndexDef> FIndexDefs;
    std::optional<std::vector<quint32>> FView;
    qint64 FFilterRecord = -1; // the record OnFilterRecord is asked about
    TDataSetNotifyEvent FAfterOpen;
    TDataSetNotifyEvent FAfterScroll;
    std::vector<TDataLink *> FLinks;
    std::optional<TDataEvent> FPendingEvent; // the news kept while controls are disabled
};
