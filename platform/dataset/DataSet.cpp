/*
 * Keeps a cursor with an edit buffer over a TDataStore that several data sets may share. Every way
 * of opening ends in Adopt, which closes the old data, attaches to the store, rebuilds fields and
 * name index, refreshes the view and then tells the links. FPosition counts within the visible
 * records, with -1 for none, and ViewRecord turns it into a record number of the store. Edits stay
 * in FBuffer until Post writes them. RecordInserted and RecordRemoved adjust this cursor when the
 * shared store's order changes.
 */
#include "platform/dataset/DataSet.h"

#include "platform/dataset/Base64.h"
#include "platform/dataset/DataPacket.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/strings/StrUtils.h"

#include <algorithm>

TClientDataSet::TClientDataSet(const QString &aName) : FName(aName) {}

TClientDataSet::~TClientDataSet()
{
    // Without this, a data set destroyed while its controls are disabled would only note the
    // event, and its links would keep a pointer to a dead object.
    FDisableCount = 0;
    NotifyLinks(TDataEvent::deDataSetDestroyed);
    if (FStore)
        FStore->Detach(this);
}

void TClientDataSet::AttachLink(TDataLink *aLink)
{
    // A link attached twice is kept once, so it hears each event once.
    if (std::find(FLinks.begin(), FLinks.end(), aLink) == FLinks.end())
        FLinks.push_back(aLink);
}

void TClientDataSet::DetachLink(TDataLink *aLink)
{
    FLinks.erase(std::remove(FLinks.begin(), FLinks.end(), aLink), FLinks.end());
}

void TClientDataSet::NotifyLinks(TDataEvent aEvent)
{
    if (FDisableCount > 0) {
        // Only the greatest event is remembered while disabled, so the order of the TDataEvent
        // values matters: a later one must cover the earlier ones.
        if (!FPendingEvent || *FPendingEvent < aEvent)
            FPendingEvent = aEvent;
        return;
    }
    // A link may detach itself (or another) while it is told.
    const std::vector<TDataLink *> links = FLinks;
    // Walks the copy but checks the live list before each call, so a link detached by an earlier
    // one is not touched. Links attached meanwhile wait for the next event.
    for (TDataLink *link : links)
        if (std::find(FLinks.begin(), FLinks.end(), link) != FLinks.end())
            link->DataEvent(aEvent);
}

void TClientDataSet::EnableControls()
{
    if (FDisableCount == 0)
        return;
    if (--FDisableCount == 0 && FPendingEvent) {
        // The pending event is cleared before the links are told, so that a link which disables
        // controls again can leave a new one.
        const TDataEvent event = *FPendingEvent;
        FPendingEvent.reset();
        NotifyLinks(event);
    }
}

void TClientDataSet::DatabaseError(const QString &aMessage) const
{
    throw EDatabaseError(FName.isEmpty() ? aMessage : FName + QStringLiteral(": ") + aMessage);
}

void TClientDataSet::CheckActive() const
{
    if (!FStore)
        DatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void TClientDataSet::CheckBrowseMode()
{
    CheckActive();
    // Moving the cursor or saving therefore posts a pending edit first. If Post raises, the caller
    // stops there and the edit stays open.
    if (Editing())
        Post();
}

void TClientDataSet::SetActive(bool aActive)
{
    if (aActive)
        Open();
    else
        Close();
}

void TClientDataSet::Open()
{
    // Loads nothing itself: the data set is open once it has a store. Close lets the store go, so
    // opening again needs the data loaded anew.
    if (!FStore)
        DatabaseError(QStringLiteral("Missing data provider or data packet"));
}

void TClientDataSet::Close()
{
    if (!FStore)
        return;
    FStore->Detach(this);
    FStore.reset();
    // Destroys the TField objects, so references obtained from Fields or FindField end here; the
    // index, which holds plain pointers to them, is emptied with them.
    FFields.clear();
    FFieldIndex.clear();
    FBuffer.clear();
    FModified.clear();
    FView.reset();
    FFilterExpression.reset();
    FState = TDataSetState::dsInactive;
    FPosition = -1;
    FBof = FEof = true;
    NotifyLinks(TDataEvent::deLayoutChange);
}

void TClientDataSet::Adopt(std::shared_ptr<TDataStore> aStore)
{
    // aStore is held by value, so the store survives this Close even when it is the one already
    // open.
    Close();
    FStore = std::move(aStore);
    FStore->Attach(this);
    FFieldDefs.Clear();
    const int count = FStore->ColumnCount();
    // Packets may repeat a name; the definitions then keep the first, as the fields do. A name is
    // compared only with the earlier names that SameText could find equal to it (as long, the
    // first character folded alike): a wide packet's names compared pairwise took longer than
    // reading its rows.
    QHash<quint64, std::vector<int>> earlier;
    earlier.reserve(count);
    std::vector<QString> folded;
    folded.reserve(static_cast<std::size_t>(count));
    FFields.reserve(static_cast<std::size_t>(count));
    // Each field by its folded name and by its own spelling.
    FFieldIndex.reserve(2 * count);
    for (int i = 0; i < count; ++i) {
        const TFieldDef &def = FStore->Column(i).Def;
        const QString &name = def.Name();
        // The length fills the high half and the folded first character the low half: "Id" and
        // "ID" both give 0x200000069 and are then compared in full.
        const quint64 key =
            (quint64(name.size()) << 32) | (name.isEmpty() ? 0u : name.front().toCaseFolded().unicode());
        std::vector<int> &alike = earlier[key];
        const bool repeated = std::any_of(alike.begin(), alike.end(), [this, &name](int aEarlier) {
            return SameText(FStore->Column(aEarlier).Def.Name(), name);
        });
        if (!repeated) {
            alike.push_back(i);
            FFieldDefs.AddNew(def);
        }
        // A repeated name still gets its own field, reachable by index, so FFields matches the
        // store's columns one to one.
        FFields.push_back(std::make_unique<TField>(*this, i));
        folded.push_back(name.toCaseFolded());
    }
    // Backwards, so that a repeated name finds its first field.
    for (int i = count - 1; i >= 0; --i)
        FFieldIndex.insert(folded[static_cast<std::size_t>(i)], FFields[static_cast<std::size_t>(i)].get());
    // The names as the packet spells them find their field without folding the name asked for. A
    // spelling that is some name's folded form leads to the same field as folding it would.
    for (int i = 0; i < count; ++i) {
        const QString &name = FStore->Column(i).Def.Name();
        if (!FFieldIndex.contains(name))
            FFieldIndex.insert(name, FFieldIndex.value(folded[static_cast<std::size_t>(i)], nullptr));
    }
    FState = TDataSetState::dsBrowse;
    try {
        RefreshView(-1);
    } catch (const EDatabaseError &) {
        // A filter the new data cannot take is dropped: the data set opens unfiltered.
        FFiltered = false;
        FFilterExpression.reset();
        RefreshView(-1);
        NotifyLinks(TDataEvent::deLayoutChange);
        // The error still reaches the caller, but the data set stays open and usable without its
        // filter. The after-open and scroll handlers are not run in this case.
        throw;
    }
    NotifyLinks(TDataEvent::deLayoutChange);
    if (FAfterOpen)
        FAfterOpen(*this);
    DoAfterScroll();
}

TField &TClientDataSet::Fields(int aIndex) const
{
    if (aIndex < 0 || aIndex >= FieldCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(aIndex));
    return *FFields[static_cast<std::size_t>(aIndex)];
}

TField *TClientDataSet::FindField(const QString &aName) const
{
    // The index holds the names as spelled besides their folded forms: most look-ups need no fold.
    if (TField *field = FFieldIndex.value(aName, nullptr))
        return field;
    return FFieldIndex.value(aName.toCaseFolded(), nullptr);
}

void TClientDataSet::MoveField(int aFrom, int aTo)
{
    const int last = FieldCount() - 1;
    // The target is pulled into range, while a source out of range is ignored below. The inner max
    // keeps the bounds valid when there are no fields.
    aTo = std::clamp(aTo, 0, std::max(last, 0));
    if (aFrom < 0 || aFrom > last || aFrom == aTo)
        return;
    const auto from = FFields.begin() + aFrom;
    const auto to = FFields.begin() + aTo;
    // Moving 0 to 2 in A B C D gives B C A D; moving 2 to 0 gives C A B D. The fields between
    // shift by one place.
    if (aFrom < aTo)
        std::rotate(from, from + 1, to + 1);
    else
        std::rotate(to, from, from + 1);
    for (int i = 0; i <= last; ++i)
        FFields[static_cast<std::size_t>(i)]->FIndex = i;
    NotifyLinks(TDataEvent::deLayoutChange);
}

TField &TClientDataSet::FieldByName(const QString &aName) const
{
    TField *field = FindField(aName);
    if (!field)
        DatabaseError(QStringLiteral("Field '%1' not found").arg(aName));
    return *field;
}

void TClientDataSet::CreateDataSet()
{
    if (FFieldDefs.Count() == 0)
        DatabaseError(QStringLiteral("No fields defined; cannot create the data set"));
    // Copied out first, because Adopt clears FFieldDefs and refills it from the new store.
    std::vector<TFieldDef> defs;
    for (int i = 0; i < FFieldDefs.Count(); ++i)
        defs.push_back(FFieldDefs.Items(i));
    Adopt(std::make_shared<TDataStore>(defs));
}

void TClientDataSet::LoadFromBytes(QByteArrayView aPacket)
{
    // Closing first lets go of the old store before the new one is built, and means that a packet
    // which fails to read leaves the data set closed.
    Close();
    Adopt(ReadDataPacket(aPacket));
}

void TClientDataSet::LoadFromBase64(QByteArrayView aText)
{
    Close();
    Adopt(ReadDataPacket(*Base64PacketStream(aText)));
}

void TClientDataSet::LoadFromBase64(QStringView aText)
{
    Close();
    Adopt(ReadDataPacket(*Base64PacketStream(aText)));
}

void TClientDataSet::LoadFromJsonBase64(QByteArrayView aText)
{
    Close();
    Adopt(ReadDataPacket(*JsonBase64PacketStream(aText)));
}

void TClientDataSet::LoadFromNested(const TField &aField)
{
    const TDataStore *store = aField.DataSet().Store();
    if (!store)
        DatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    const TColumn &column = store->Column(aField.StoreColumn());
    if (column.Storage != TStorage::Nested)
        DatabaseError(QStringLiteral("Field '%1' is not a nested data set").arg(column.Def.Name()));
    // With no current record, or a null in this column, an empty store with the child's fields is
    // opened instead, so the fields exist either way. Otherwise the column's integer is the index
    // of the child store in Children, which is shared and not copied: edits made here change the
    // parent's data.
    const qint64 record = aField.DataSet().CurrentRecord();
    // Taken before Adopt closes anything: aField may be one of this data set's own fields.
    std::shared_ptr<TDataStore> nested =
        record >= 0 && !column.IsNull(static_cast<quint32>(record))
            ? column.Children[static_cast<std::size_t>(column.Int32s[static_cast<quint32>(record)])]
            : std::make_shared<TDataStore>(column.Def.ChildDefs());
    Adopt(std::move(nested));
}

QByteArray TClientDataSet::SaveToBytes()
{
    // Posts a pending edit so that it is included. The packet follows the store's order, so
    // records hidden by FView are written as well.
    CheckBrowseMode();
    return WriteDataPacket(*FStore);
}

void TClientDataSet::CloneCursor(TClientDataSet &aSource, bool aReset, bool aKeepSettings)
{
    aSource.CheckActive();
    if (&aSource == this)
        return;
    // aReset wins over aKeepSettings: it clears the filter and index settings. With neither flag
    // they are copied from the source, and with aKeepSettings alone this data set's own remain.
    if (aReset) {
        FFilter.clear();
        FFiltered = false;
        FIndexFieldNames.clear();
        FIndexName.clear();
        FIndexDefs.clear();
    } else if (!aKeepSettings) {
        FFilter = aSource.FFilter;
        FFiltered = aSource.FFiltered;
        FIndexFieldNames = aSource.FIndexFieldNames;
        FIndexName = aSource.FIndexName;
        FIndexDefs = aSource.FIndexDefs;
    }
    // Both data sets now share one store but keep their own position, view and edit buffer.
    Adopt(aSource.FStore);
}

qint64 TClientDataSet::CurrentRecord() const
{
    // While set, this record takes precedence over the cursor's, whatever the position is.
    if (FFilterRecord >= 0)
        return FFilterRecord;
    if (!FStore || FPosition < 0 || static_cast<std::size_t>(FPosition) >= ViewCount())
        return -1;
    return ViewRecord(static_cast<std::size_t>(FPosition));
}

void TClientDataSet::First()
{
    CheckBrowseMode();
    const bool empty = ViewCount() == 0;
    FPosition = empty ? -1 : 0;
    FBof = true;
    FEof = empty;
    DoAfterScroll();
}

void TClientDataSet::Last()
{
    CheckBrowseMode();
    const bool empty = ViewCount() == 0;
    // An empty view gives 0 - 1 = -1, the mark for no record.
    FPosition = static_cast<qint64>(ViewCount()) - 1;
    FEof = true;
    FBof = empty;
    DoAfterScroll();
}

void TClientDataSet::Next()
{
    CheckBrowseMode();
    // At the last record the cursor stays put and only FEof is set, so a loop until the end
    // handles that record before it stops. FBof survives only in an empty view, where both flags
    // hold.
    if (FPosition < 0 || static_cast<std::size_t>(FPosition) + 1 >= ViewCount()) {
        FEof = true;
        FBof = FBof && ViewCount() == 0;
        return;
    }
    ++FPosition;
    FBof = FEof = false;
    DoAfterScroll();
}

void TClientDataSet::Prior()
{
    CheckBrowseMode();
    if (FPosition <= 0) {
        FBof = true;
        FEof = FEof && ViewCount() == 0;
        return;
    }
    --FPosition;
    FBof = FEof = false;
    DoAfterScroll();
}

int TClientDataSet::RecNo() const
{
    CheckActive();
    // Counts from 1; 0 means there is no current record.
    return static_cast<int>(FPosition + 1);
}

void TClientDataSet::SetRecNo(int aRecNo)
{
    CheckBrowseMode();
    if (aRecNo < 1 || static_cast<std::size_t>(aRecNo) > ViewCount())
        DatabaseError(QStringLiteral("Record not found"));
    FPosition = aRecNo - 1;
    // A jump to record 1 does not set FBof, unlike First.
    FBof = FEof = false;
    DoAfterScroll();
}

int TClientDataSet::RecordCount() const
{
    CheckActive();
    return static_cast<int>(ViewCount());
}

bool TClientDataSet::IsEmpty() const
{
    // A record being inserted counts, even though it is not yet in the view.
    return !FStore || (ViewCount() == 0 && FState != TDataSetState::dsInsert);
}

void TClientDataSet::BeginEdit(TDataSetState aState)
{
    const auto count = static_cast<std::size_t>(FStore->ColumnCount());
    // An insert starts with every column null. An edit loads the record named by FEditRecord,
    // which the caller must set first.
    FBuffer.assign(count, Variant::Null());
    FModified.assign(count, false);
    if (aState == TDataSetState::dsEdit)
        for (std::size_t i = 0; i < count; ++i)
            FBuffer[i] = FStore->Value(static_cast<int>(i), FEditRecord);
    FState = aState;
}

void TClientDataSet::Append()
{
    CheckBrowseMode();
    BeginEdit(TDataSetState::dsInsert);
    // The cursor does not move yet; Post reads this flag to choose between the end and the current
    // position.
    FAppending = true;
}

void TClientDataSet::Insert()
{
    CheckBrowseMode();
    BeginEdit(TDataSetState::dsInsert);
    FAppending = false;
}

void TClientDataSet::Edit()
{
    CheckActive();
    if (Editing())
        return;
    if (ViewCount() == 0) {
        Insert();
        return;
    }
    // A record number rather than a position, so the edit still finds its record if another data
    // set on the same store shifts the order meanwhile.
    FEditRecord = ViewRecord(static_cast<std::size_t>(FPosition));
    BeginEdit(TDataSetState::dsEdit);
}

void TClientDataSet::SetFieldValue(int aColumn, const Variant &aValue)
{
    CheckActive();
    if (!Editing())
        DatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
    const auto index = static_cast<std::size_t>(aColumn);
    // Converted on assignment, so a value that does not fit raises here and the column is not
    // marked as modified.
    FBuffer[index] = TDataStore::ToColumnKind(FStore->Column(aColumn), aValue);
    FModified[index] = true;
}

void TClientDataSet::Post()
{
    CheckActive();
    if (!Editing())
        return;
    // Required fields are checked before the store is touched; on failure the data set stays in
    // edit mode with its buffer intact.
    for (int i = 0; i < FStore->ColumnCount(); ++i)
        if (FStore->Column(i).Def.Required() && FBuffer[static_cast<std::size_t>(i)].IsEmptyOrNull())
            throw EDatabaseError(QStringLiteral("Field '%1' must have a value").arg(FStore->Column(i).Def.Name()));

    if (FState == TDataSetState::dsEdit) {
        // Only changed columns are written, so changes that another data set made to the others in
        // the meantime are not overwritten with old values.
        for (int i = 0; i < FStore->ColumnCount(); ++i)
            if (FModified[static_cast<std::size_t>(i)])
                FStore->SetValue(i, FEditRecord, FBuffer[static_cast<std::size_t>(i)]);
        if (FView)
            RefreshView(FEditRecord);
    } else {
        // The record is filled before it enters the order, so no data set on this store sees it
        // half empty.
        const quint32 record = FStore->AddRecord();
        for (int i = 0; i < FStore->ColumnCount(); ++i)
            FStore->SetValue(i, record, FBuffer[static_cast<std::size_t>(i)]);
        // With 5 records and the cursor at 2, Insert puts the new one at 2 and Append at 5. With a
        // view the cursor's position says nothing about the store's order, so the record goes to
        // the end and RefreshView then sets the position.
        const std::size_t position =
            FAppending || FPosition < 0 || FView ? FStore->Order().size() : static_cast<std::size_t>(FPosition);
        FStore->InsertIntoOrder(position, record, this);
        FPosition = static_cast<qint64>(position);
        if (FView)
            RefreshView(record);
    }
    FState = TDataSetState::dsBrowse;
    FBuffer.clear();
    FModified.clear();
    FBof = FEof = false;
    NotifyLinks(TDataEvent::deDataSetChange);
}

void TClientDataSet::Cancel()
{
    if (!Editing())
        return;
    FState = TDataSetState::dsBrowse;
    FBuffer.clear();
    FModified.clear();
    // The cursor never moved for the pending edit, so only an empty view needs its flags set
    // again.
    if (ViewCount() == 0)
        FBof = FEof = true;
}

void TClientDataSet::Delete()
{
    CheckActive();
    // A record not yet posted is not in the store, so dropping the buffer is all there is to
    // delete.
    if (FState == TDataSetState::dsInsert) {
        Cancel();
        return;
    }
    // Changes to the record are thrown away rather than posted, since the record is about to go.
    Cancel();
    if (ViewCount() == 0 || FPosition < 0)
        DatabaseError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    if (FView) {
        DeleteFromView();
        NotifyLinks(TDataEvent::deDataSetChange);
        return;
    }
    const auto position = static_cast<std::size_t>(FPosition);
    FStore->RemoveFromOrder(position, this);
    const std::size_t count = ViewCount();
    // The position stays, so the following record slides under the cursor. Deleting the last of 3
    // moves it from 2 to 1 and sets FEof.
    FBof = false;
    FEof = false;
    if (count == 0) {
        FPosition = -1;
        FBof = FEof = true;
    } else if (position >= count) {
        FPosition = static_cast<qint64>(count) - 1;
        FEof = true;
    }
    NotifyLinks(TDataEvent::deDataSetChange);
}

void TClientDataSet::RecordInserted(std::size_t aPosition)
{
    // Keeps the cursor on the same record: at position 3, an insertion at 1 moves it to 4. A
    // cursor that had no record goes to the first.
    if (FView)
        RefreshView(CurrentRecord());
    else if (FPosition < 0)
        FPosition = 0;
    else if (static_cast<std::size_t>(FPosition) >= aPosition)
        ++FPosition;
    NotifyLinks(TDataEvent::deDataSetChange);
}

void TClientDataSet::RecordRemoved(std::size_t aPosition)
{
    if (FView) {
        RefreshView(CurrentRecord());
    } else if (FPosition >= 0) {
        // The count is taken after the removal. A cursor at 3 moves to 2 when record 1 goes; if
        // its own record goes, it stays for the next one or steps back from the end, which gives
        // -1 when nothing is left.
        const std::size_t count = ViewCount();
        if (static_cast<std::size_t>(FPosition) > aPosition)
            --FPosition;
        else if (static_cast<std::size_t>(FPosition) >= count)
            FPosition = static_cast<qint64>(count) - 1;
        if (count == 0)
            FBof = FEof = true;
    }
    NotifyLinks(TDataEvent::deDataSetChange);
}
