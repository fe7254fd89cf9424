// Bookmarks, locating, filters and indexes of the client data set.
#include "platform/dataset/DataSet.h"

#include "platform/exceptions/Exceptions.h"
#include "platform/strings/CodePages.h"

#include <algorithm>
#include <optional>

namespace {

// Finds aRecord in the cursor's records; -1 when it is not there.
template <class Records> qint64 PositionOf(const Records &aRecords, std::size_t aCount, qint64 aRecord)
{
    // A negative number is how callers say "no record", as with an unset bookmark or an empty data
    // set, so the scan is skipped. Past this point the search is linear, so each bookmark jump or
    // view rebuild costs time in proportion to the record count.
    if (aRecord < 0)
        return -1;
    for (std::size_t i = 0; i < aCount; ++i)
        if (aRecords[i] == aRecord)
            return static_cast<qint64>(i);
    return -1;
}

// One key field of Locate with its value made ready for comparing to a cell.
struct TLocateKey
{
    // The store's column, not the field's place in the data set's field list, which MoveField can
    // change.
    int Column = 0;
    // When set, Text, Number and the byte forms below stay at their defaults, so the null test
    // must come before any of them is used.
    bool Null = false;
    QString Text = {}; // for text columns
    double Number = 0; // for numeric columns
    // The text as a Windows-1250 column stores it, when it can: an exact search compares the
    // stored bytes instead of making a string of every cell.
    std::optional<QByteArray> Ansi = {};
    // The bytes an exact search compares every stored cell with, made once (Windows-1250 or
    // UTF-16LE as the column stores text); unset where cells must be compared as text.
    std::optional<QByteArray> Exact = {};
};

double CellNumber(const TColumn &aColumn, quint32 aRecord)
{
    // Reads the typed array without looking at the null flag, so the caller must have dealt with
    // null cells first. Byte and nested columns have no number and fall through to 0.
    switch (aColumn.Storage) {
    case TStorage::Int32:
        return aColumn.Int32s[aRecord];
    case TStorage::Int64:
        return static_cast<double>(aColumn.Int64s[aRecord]);
    case TStorage::Bool:
        return aColumn.Bools[aRecord] ? 1 : 0;
    case TStorage::Double:
        return aColumn.Doubles[aRecord];
    case TStorage::Decimal:
        return aColumn.Decimals[aRecord].ToDouble();
    case TStorage::Bytes:
    case TStorage::Nested:
        break;
    }
    return 0;
}

double KeyNumber(const TColumn &aColumn, const Variant &aValue)
{
    // Must mirror CellNumber case by case: the two results are compared with ==, so both sides
    // have to go through the same conversion to double.
    switch (aColumn.Storage) {
    case TStorage::Int32:
        return aValue.AsInteger();
    case TStorage::Int64:
        // Int64 storage serves two kinds of field. A large integer is taken as it is; otherwise
        // the cell holds a currency's raw integer, so the key is turned into the same raw form
        // before comparing.
        return static_cast<double>(aColumn.Def.DataType() == TFieldType::ftLargeint ? aValue.AsInt64()
                                                                                    : aValue.AsCurrency().Raw());
    case TStorage::Bool:
        return aValue.AsBoolean() ? 1 : 0;
    case TStorage::Double:
        return aValue.AsDouble();
    case TStorage::Decimal: {
        // A decimal field's value is its exact text.
        const std::optional<TDecimal> decimal = TDecimal::FromString(aValue.AsString());
        return decimal ? decimal->ToDouble() : 0;
    }
    case TStorage::Bytes:
    case TStorage::Nested:
        break;
    }
    return 0;
}

bool TextMatches(QStringView aCell, QStringView aKey, TLocateOptions aOptions)
{
    const Qt::CaseSensitivity cs =
        aOptions.Contains(TLocateOption::loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // With a partial key, "Nov" matches a cell "Novotny". An empty partial key matches every text
    // passed in, since each string starts with the empty one.
    if (aOptions.Contains(TLocateOption::loPartialKey))
        return aCell.startsWith(aKey, cs);
    return aCell.compare(aKey, cs) == 0;
}

bool CellMatches(const TDataStore &aStore, const TLocateKey &aKey, quint32 aRecord, TLocateOptions aOptions)
{
    const TColumn &column = aStore.Column(aKey.Column);
    // Null equals only null: a null key never matches an empty text or a zero, and an ordinary key
    // never matches a null cell.
    if (column.IsNull(aRecord) || aKey.Null)
        return column.IsNull(aRecord) && aKey.Null;
    // Numbers are compared whole; the partial and case options affect text columns only.
    if (column.Storage != TStorage::Bytes)
        return CellNumber(column, aRecord) == aKey.Number;
    const bool exact =
        !aOptions.Contains(TLocateOption::loPartialKey) && !aOptions.Contains(TLocateOption::loCaseInsensitive);
    if (exact && column.Encoding == TColumnEncoding::Ansi && aKey.Ansi)
        return aStore.Bytes(aKey.Column, aRecord) == QByteArrayView(*aKey.Ansi);
    if (column.Encoding == TColumnEncoding::Utf16) {
        // Straight from the pool, without making a string per record.
        const QByteArrayView bytes = aStore.Bytes(aKey.Column, aRecord);
        // The pool gives a length in bytes while the view counts 16-bit units, so 10 bytes make a
        // cell of 5 characters. The view borrows the pool's memory and is used only within this
        // call.
        const QStringView cell(reinterpret_cast<const QChar *>(bytes.data()), bytes.size() / 2);
        return TextMatches(cell, aKey.Text, aOptions);
    }
    // Reached by Windows-1250 columns when the options rule out comparing bytes, or when the key
    // has a character that code page lacks.
    return TextMatches(aStore.String(aKey.Column, aRecord), aKey.Text, aOptions);
}

} // namespace

TBookmark TClientDataSet::GetBookmark() const
{
    // A closed data set gives -1, which IsValid reports as no bookmark.
    return TBookmark{FStore ? CurrentRecord() : -1};
}

bool TClientDataSet::BookmarkValid(const TBookmark &aBookmark) const
{
    if (!FStore || !aBookmark.IsValid())
        return false;
    // A record that is still in the store but filtered out counts as invalid, because only the
    // cursor's own records are searched.
    if (FView)
        return PositionOf(*FView, FView->size(), aBookmark.Record) >= 0;
    return PositionOf(FStore->Order(), FStore->Order().size(), aBookmark.Record) >= 0;
}

void TClientDataSet::GotoBookmark(const TBookmark &aBookmark)
{
    CheckBrowseMode();
    const qint64 position = FView ? PositionOf(*FView, FView->size(), aBookmark.Record)
                                  : PositionOf(FStore->Order(), FStore->Order().size(), aBookmark.Record);
    if (position < 0)
        DatabaseError(QStringLiteral("Record not found"));
    FPosition = position;
    // A jump clears both flags even when it lands on the first or last record, unlike RefreshView,
    // which sets FBof at position 0.
    FBof = FEof = false;
    DoAfterScroll();
}

bool TClientDataSet::Locate(const QString &aKeyFields, const Variant &aKeyValues, TLocateOptions aOptions)
{
    CheckBrowseMode();
    // Empty parts are dropped, so "A;;B" names two fields, and array values are matched to the
    // remaining names by index: A takes value 0 and B value 1.
    const QStringList names = aKeyFields.split(u';', Qt::SkipEmptyParts);
    std::vector<TLocateKey> keys;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const TField &field = FieldByName(names[i].trimmed());
        // A single field takes the value whole. Several fields take one array element each, or all
        // share the same value when it is not an array.
        const Variant &value = names.size() == 1 || !aKeyValues.IsArray()
                                   ? aKeyValues
                                   : aKeyValues.AsArray().at(static_cast<std::size_t>(i));
        TLocateKey key{field.StoreColumn(), value.IsEmptyOrNull(), {}, 0};
        const TColumn &column = FStore->Column(key.Column);
        if (!key.Null) {
            if (column.Storage == TStorage::Bytes) {
                key.Text = VarToStr(value);
                bool encoded = false;
                QByteArray ansi = EncodeCp1250(key.Text, &encoded);
                if (encoded)
                    key.Ansi = std::move(ansi);
                const bool exact = !aOptions.Contains(TLocateOption::loPartialKey) &&
                                   !aOptions.Contains(TLocateOption::loCaseInsensitive);
                // Exact stays unset if the key could not be encoded for a Windows-1250 column; the
                // search then goes through CellMatches, which compares text.
                if (exact && column.Encoding == TColumnEncoding::Ansi)
                    key.Exact = key.Ansi;
                else if (exact && column.Encoding == TColumnEncoding::Utf16)
                    key.Exact = QByteArray(reinterpret_cast<const char *>(key.Text.utf16()), key.Text.size() * 2);
            } else
                key.Number = KeyNumber(column, TDataStore::ToColumnKind(column, value));
        }
        keys.push_back(std::move(key));
    }
    const std::size_t count = ViewCount();
    // The only place where Locate moves the cursor, shared by both loops below. A search that
    // finds nothing never calls it, which is what keeps the cursor where it was.
    const auto found = [this](std::size_t aPosition) {
        FPosition = static_cast<qint64>(aPosition);
        FBof = FEof = false;
        DoAfterScroll();
        return true;
    };
    if (keys.size() == 1 && keys.front().Exact) {
        // One text key sought exactly: each cell's stored bytes against the key's, nothing else
        // decided again per record. A null cell has no bytes; only an empty key must tell it
        // from an empty text.
        const int column = keys.front().Column;
        const TColumn &cells = FStore->Column(column);
        // A view into the key's own bytes, so keys must not change while the loop runs.
        const QByteArrayView wanted(*keys.front().Exact);
        for (std::size_t position = 0; position < count; ++position) {
            const quint32 record = ViewRecord(position);
            if (FStore->Bytes(column, record) == wanted && (!wanted.isEmpty() || !cells.IsNull(record)))
                return found(position);
        }
        return false;
    }
    for (std::size_t position = 0; position < count; ++position) {
        const quint32 record = ViewRecord(position);
        // Stops at the first key that fails. With no key fields at all the test holds at once, so
        // the first record in the cursor's order is taken.
        const bool all = std::all_of(keys.begin(), keys.end(), [&](const TLocateKey &aKey) {
            return CellMatches(*FStore, aKey, record, aOptions);
        });
        if (all)
            return found(position);
    }
    return false;
}

template <class F> void TClientDataSet::ChangeView(F aChange)
{
    const QString filter = FFilter;
    const bool filtered = FFiltered;
    const QString indexFieldNames = FIndexFieldNames;
    const QString indexName = FIndexName;
    // The old settings are copied before this call because it overwrites them. A closed data set
    // returns right after it and keeps the new setting without checking it against data.
    aChange();
    if (!FStore)
        return;
    CheckBrowseMode();
    try {
        // The compiled filter is dropped only when its text changed, so a new index reuses it;
        // RefreshView compiles again when it finds none.
        if (FFilter != filter || !FFilterExpression)
            FFilterExpression.reset();
        // CurrentRecord is evaluated before the view is replaced, while FPosition still refers to
        // the old one. The record number then finds the same record in the new view.
        RefreshView(CurrentRecord());
    } catch (const EDatabaseError &) {
        FFilter = filter;
        FFiltered = filtered;
        FIndexFieldNames = indexFieldNames;
        FIndexName = indexName;
        // What is compiled now may belong to the rejected text, so it goes before the view is
        // rebuilt from the restored settings. The failed rebuild had not yet touched FView or
        // FPosition, so CurrentRecord still names the original record.
        FFilterExpression.reset();
        RefreshView(CurrentRecord());
        NotifyLinks(TDataEvent::deDataSetChange);
        throw;
    }
    NotifyLinks(TDataEvent::deDataSetChange);
    DoAfterScroll();
}

void TClientDataSet::SetFilter(const QString &aFilter)
{
    if (aFilter != FFilter)
        ChangeView([&] { FFilter = aFilter; });
}

void TClientDataSet::SetFiltered(bool aFiltered)
{
    if (aFiltered != FFiltered)
        ChangeView([&] { FFiltered = aFiltered; });
}

void TClientDataSet::SetOnFilterRecord(TFilterRecordEvent aEvent)
{
    // Has no test for an unchanged value, since two std::function objects cannot be compared.
    // Setting the same handler again therefore runs it over the records anew.
    ChangeView([&] { FOnFilterRecord = std::move(aEvent); });
}

void TClientDataSet::SetIndexFieldNames(const QString &aFields)
{
    ChangeView([&] {
        FIndexFieldNames = aFields;
        // RefreshView prefers a named index over the field names, so a name left here would hide
        // the new fields.
        FIndexName.clear();
    });
}

void TClientDataSet::AddIndex(const QString &aName, const QString &aFields, TIndexOptions aOptions,
                              const QString &aDescFields)
{
    TIndexDef def{aName, aFields, aDescFields, aOptions.Contains(TIndexOption::ixDescending),
                  aOptions.Contains(TIndexOption::ixCaseInsensitive)};
    if (FStore)
        IndexKeys(*FStore, def); // a name the data lacks fails here, not when the index is chosen
    const auto same = [&aName](const TIndexDef &aDef) { return aDef.Name.compare(aName, Qt::CaseInsensitive) == 0; };
    // A definition whose name differs only in case is replaced, which keeps names unique for the
    // lookup in RefreshView.
    FIndexDefs.erase(std::remove_if(FIndexDefs.begin(), FIndexDefs.end(), same), FIndexDefs.end());
    FIndexDefs.push_back(std::move(def));
    // Redefining the index in force changes no setting, so an empty change is applied just to sort
    // the view by the new definition.
    if (same(TIndexDef{FIndexName, {}, {}, false, false}))
        ChangeView([] {});
}

void TClientDataSet::SetIndexName(const QString &aName)
{
    ChangeView([&] {
        FIndexName = aName;
        FIndexFieldNames.clear();
    });
}

bool TClientDataSet::AcceptsRecord(quint32 aRecord)
{
    // The expression decides first, so the handler is asked only about records that already passed
    // it.
    if (FFilterExpression && !FFilterExpression->Matches(aRecord))
        return false;
    if (!FOnFilterRecord)
        return true;
    // A handler that leaves the flag alone keeps the record.
    bool accept = true;
    FFilterRecord = aRecord;
    try {
        FOnFilterRecord(*this, accept);
    } catch (...) {
        // The marker must not outlive the call, even when the handler throws, or a record merely
        // being tested would remain marked.
        FFilterRecord = -1;
        throw;
    }
    FFilterRecord = -1;
    return accept;
}

void TClientDataSet::RefreshView(qint64 aRecord)
{
    if (FFiltered && !FFilter.trimmed().isEmpty() && !FFilterExpression)
        FFilterExpression = std::make_unique<TFilterExpression>(FFilter, *FStore);
    // Filtering switched on with a blank text and no handler filters nothing, so the view can
    // still be dropped below.
    const bool filtering = FFiltered && (FFilterExpression || FOnFilterRecord);

    TIndexDef index{{}, FIndexFieldNames, {}, false, false};
    if (!FIndexName.isEmpty()) {
        const auto found = std::find_if(FIndexDefs.begin(), FIndexDefs.end(), [this](const TIndexDef &aDef) {
            return aDef.Name.compare(FIndexName, Qt::CaseInsensitive) == 0;
        });
        if (found == FIndexDefs.end())
            DatabaseError(QStringLiteral("Index '%1' not found").arg(FIndexName));
        index = *found;
    }
    const std::vector<TIndexKey> keys = IndexKeys(*FStore, index);

    if (!filtering && keys.empty()) {
        // No view means the cursor walks the store's order directly. This differs from a view that
        // exists but is empty, which means that no record passed the filter.
        FView.reset();
    } else {
        const TPodArray<quint32> &order = FStore->Order();
        // Built aside and moved into FView only after filtering and sorting succeed; an exception
        // before that leaves the old view and position usable, which ChangeView relies on.
        std::vector<quint32> view;
        view.reserve(order.size());
        // The whole order goes to the expression in one call only when no handler has a say.
        // Otherwise records are tested one by one, or all copied when only an index is in force.
        if (filtering && FFilterExpression && !FOnFilterRecord) {
            FFilterExpression->Select(order.data(), order.size(), view);
        } else {
            for (std::size_t i = 0; i < order.size(); ++i)
                if (!filtering || AcceptsRecord(order[i]))
                    view.push_back(order[i]);
        }
        SortRecords(*FStore, keys, view);
        FView = std::move(view);
    }

    const std::size_t count = ViewCount();
    const qint64 position = FView ? PositionOf(*FView, count, aRecord) : PositionOf(FStore->Order(), count, aRecord);
    // With a view of 3, 7, 9, record 7 gives position 1 and FBof false. A record that is not there
    // gives position 0 and FBof true, and an empty view gives -1 with both flags true.
    FPosition = position >= 0 ? position : (count == 0 ? -1 : 0);
    FBof = position <= 0;
    FEof = count == 0;
}

void TClientDataSet::DeleteFromView()
{
    // Needs a view in force and a current record; neither is checked here.
    const auto position = static_cast<std::size_t>(FPosition);
    const quint32 record = (*FView)[position];
    // The neighbour is picked before the removal, while the old view still stands. In a view of 4,
    // 8, 2, deleting 8 moves to 2, deleting 2 moves back to 8, and deleting a sole record leaves
    // -1.
    qint64 next = -1;
    if (position + 1 < FView->size())
        next = (*FView)[position + 1];
    else if (position > 0)
        next = (*FView)[position - 1];
    // The place in the view is not the place in the store's order once records are sorted or
    // filtered, so the record is looked up again by number.
    const qint64 inOrder = PositionOf(FStore->Order(), FStore->Order().size(), record);
    FStore->RemoveFromOrder(static_cast<std::size_t>(inOrder), this);
    RefreshView(next);
    // The view is already one shorter here, so adding 1 restores the old count. Deleting position
    // 2 of 3 gives 3 >= 3 and sets FEof, though the cursor now stands on the previous record;
    // deleting position 1 gives 2 >= 3 and leaves it alone. A loop that deletes until Eof thus
    // ends after the last record.
    FEof = FEof || position + 1 >= FView->size() + 1;
}

void TClientDataSet::DoAfterScroll()
{
    // The links hear of the move before the handler runs. Disabled controls hold back only the
    // links' news; the handler is called either way.
    NotifyLinks(TDataEvent::deDataSetScroll);
    if (FAfterScroll)
        FAfterScroll(*this);
}
