/*
 * Reads a client data set as a two-way split of records, top-level ones and children grouped by
 * parent number, and fills a tree model from it. The constructor walks the data set once, noting
 * record numbers and which date-time columns hold dates alone. Fill builds the top-level rows at
 * once and leaves a loader in the model that reads children when a row is expanded. The noted
 * numbers and field pointers must therefore still fit the data set at that later time.
 */
#include "ui/models/TreeModelDataSet.h"

#include "core/util/FormatSettings.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace {

// A null gives an empty text instead of a date or number. For a date-time, aDateOnly is decided
// for the whole column, so that its rows look alike.
QString FieldText(const TField &aField, bool aDateOnly)
{
    if (aField.IsNull())
        return QString();
    switch (aField.DataType()) {
    case TFieldType::ftDate:
        return DateDisplayText(aField.AsDateTime(), true);
    case TFieldType::ftDateTime:
        return DateDisplayText(aField.AsDateTime(), aDateOnly);
    default:
        return aField.AsString();
    }
}

} // namespace

TDataSetTreeSource::TDataSetTreeSource(TClientDataSet &aDataSet, const TArrayOfColumnInfo &aColumns)
    : FDataSet(aDataSet), FColumns(aColumns)
{
    for (const TColumnInfo &column : FColumns) {
        const TField *field = column.FieldName.isEmpty() ? nullptr : FDataSet.FindField(column.FieldName);
        FColumnFields.push_back(field);
        // True only where there is a field, so the loop below can test this flag first and then
        // use the field pointer.
        FDateOnly.push_back(field && field->DataType() == TFieldType::ftDateTime);
    }
    FId = FDataSet.FindField(QStringLiteral("ID"));
    FParent = FDataSet.FindField(QStringLiteral("Parent_ID"));
    FDeleted = FDataSet.FindField(QStringLiteral("Deleted"));
    FDataSet.DisableControls();
    for (FDataSet.First(); !FDataSet.Eof(); FDataSet.Next()) {
        // The server sends every date as a date-time: one value with a time makes the column
        // show times, a column of midnights holds dates.
        for (std::size_t i = 0; i < FColumnFields.size(); ++i)
            if (FDateOnly[i] && !FColumnFields[i]->IsNull() && FColumnFields[i]->AsDateTime().TimePart() != 0.0)
                FDateOnly[i] = false;
        // A missing field, a null and 0 all mean top level, so a data set without Parent_ID
        // becomes a flat list.
        const int parent = FParent && !FParent->IsNull() ? FParent->AsInteger() : 0;
        if (parent == 0)
            FTopLevel.push_back(FDataSet.RecNo());
        else
            FChildrenOf[parent].push_back(FDataSet.RecNo());
    }
    FDataSet.EnableControls();
}

std::unique_ptr<TUserNodeData> TDataSetTreeSource::CurrentRow() const
{
    auto row = std::make_unique<TUserNodeData>(FId ? FId->AsInteger() : 0);
    row->Parent_ID = FParent && !FParent->IsNull() ? FParent->AsInteger() : 0;
    row->SetDeleted(FDeleted && !FDeleted->IsNull() && FDeleted->AsBoolean());
    row->Data.reserve(static_cast<qsizetype>(FColumnFields.size()));
    // A column without a field still adds an empty text, because the model looks texts up by
    // column number.
    for (std::size_t i = 0; i < FColumnFields.size(); ++i)
        row->Data.append(FColumnFields[i] ? FieldText(*FColumnFields[i], FDateOnly[i]) : QString());
    return row;
}

TTreeNodeDataList TDataSetTreeSource::Rows(const std::vector<int> &aRecNos)
{
    TTreeNodeDataList rows;
    rows.reserve(aRecNos.size());
    FDataSet.DisableControls();
    for (const int recNo : aRecNos) {
        // Reading a row moves the data set's cursor, as CurrentRow takes its values from the
        // current record.
        FDataSet.SetRecNo(recNo);
        rows.push_back(CurrentRow());
    }
    FDataSet.EnableControls();
    return rows;
}

TTreeNodeDataList TDataSetTreeSource::Children(int aParentId)
{
    const auto found = FChildrenOf.constFind(aParentId);
    return found == FChildrenOf.constEnd() ? TTreeNodeDataList() : Rows(*found);
}

void TDataSetTreeSource::Fill(TTreeModel &aModel)
{
    aModel.Clear();
    aModel.SetColumns(FColumns);
    // The loader keeps this object and the model by reference, so both must live as long as the
    // model can still expand a row.
    aModel.SetChildrenLoader([this, &aModel](const QModelIndex &aParent) {
        if (const TTreeNodeData *data = aModel.NodeData(aParent))
            aModel.AppendChildren(aParent, Children(data->ID));
    });
    TTreeNodeDataList rows = Rows(FTopLevel);
    // Rows with children keep them pending; the others show no expand button.
    std::vector<bool> pending;
    pending.reserve(rows.size());
    for (const auto &row : rows)
        pending.push_back(FChildrenOf.contains(row->ID));
    // AppendTopLevel takes one pending flag for all its rows, so neighbours with the same flag go
    // in together and the order is kept: yes, yes, no, yes makes batches of 2, 1 and 1.
    TTreeNodeDataList batch;
    bool batchPending = false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!batch.empty() && pending[i] != batchPending) {
            aModel.AppendTopLevel(std::move(batch), batchPending);
            batch.clear();
        }
        batchPending = pending[i];
        batch.push_back(std::move(rows[i]));
    }
    // The loop closes a batch only when the flag changes, so the last one is added here; with no
    // rows it is empty and nothing happens.
    aModel.AppendTopLevel(std::move(batch), batchPending);
}
