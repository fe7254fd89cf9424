// The list contract of the grid list over its data set: navigation, typed values of the current
// row, locating, selection lists and reloading.
#include "ui/lists/FrameGridWithSearch.h"

#include "core/app/MainDM.h"
#include "core/objects/BasicClasses.h"
#include "platform/exceptions/Exceptions.h"
#include "ui/lists/DBGridEx.h"
#include "ui/models/DataSetModel.h"

#include <QAction>
#include <QMenu>

// Answers list calls from the data set's current row, so a result depends on where the last
// navigation or locate left it. HasData guards most reads and, when it fails, a neutral value such
// as 0, false or an empty list comes back. Selections are read straight from the store by record
// number, which leaves the current row in place. Reloading goes through Requery, which Refresh
// wraps with disabled controls and a renewed layout.
int TframeGridWithSearch::CurrentDatabaseItem_ID()
{
    const TField *field = HasData() ? FDataSet->FindField(IDFieldName) : nullptr;
    return field ? field->AsInteger() : 0;
}

// Steps back one row, reads the ID through the same field object, which follows the current row,
// and steps forward again. The controls are disabled so that the detour does not show. The first
// row has no predecessor and gives 0.
int TframeGridWithSearch::PriorDatabaseItem_ID()
{
    const TField *field = HasData() ? FDataSet->FindField(IDFieldName) : nullptr;
    if (!field || FDataSet->RecNo() <= 1)
        return 0;
    FDataSet->DisableControls();
    FDataSet->Prior();
    const int id = field->AsInteger();
    FDataSet->Next();
    FDataSet->EnableControls();
    return id;
}

TDateTime TframeGridWithSearch::CurrentDatabaseItem_ValidDate()
{
    return HasData() ? FDataSet->FieldByName(ValidDateFieldName).AsDateTime() : TDateTime();
}

bool TframeGridWithSearch::CurrentDatabaseItem_ValidRef()
{
    return HasData() && FDataSet->FieldByName(QStringLiteral("ValidRef")).AsInteger() == 1;
}

bool TframeGridWithSearch::CurrentDatabaseItem_InRef()
{
    return HasData() && FDataSet->FieldByName(QStringLiteral("InRef")).AsInteger() == 1;
}

void TframeGridWithSearch::FirstItem()
{
    // HasData does not rule out a data set without rows, hence the second test.
    if (HasData() && !FDataSet->IsEmpty())
        FDataSet->First();
}

void TframeGridWithSearch::PriorItem()
{
    if (HasData())
        FDataSet->Prior();
}

void TframeGridWithSearch::NextItem()
{
    if (HasData())
        FDataSet->Next();
}

void TframeGridWithSearch::LastItem()
{
    if (HasData() && !FDataSet->IsEmpty())
        FDataSet->Last();
}

bool TframeGridWithSearch::Eof()
{
    // Without a data set both ends count as reached, so a loop that runs until Eof stops at once.
    return !FDataSet || FDataSet->Eof();
}

bool TframeGridWithSearch::Bof()
{
    return !FDataSet || FDataSet->Bof();
}

bool TframeGridWithSearch::IsFirst()
{
    return HasData() && FDataSet->RecNo() == 1;
}

bool TframeGridWithSearch::IsLast()
{
    return HasData() && FDataSet->RecNo() == FDataSet->RecordCount();
}

bool TframeGridWithSearch::GetActive()
{
    return HasData();
}

void TframeGridWithSearch::Open()
{
    if (FDataSet)
        FDataSet->Open();
}

void TframeGridWithSearch::Close()
{
    if (FDataSet)
        FDataSet->Close();
}

void TframeGridWithSearch::DisableControls()
{
    if (FDataSet)
        FDataSet->DisableControls();
}

void TframeGridWithSearch::EnableControls()
{
    if (FDataSet)
        FDataSet->EnableControls();
}

bool TframeGridWithSearch::IsEmpty()
{
    return !FDataSet || FDataSet->IsEmpty();
}

bool TframeGridWithSearch::LocateById(int AID)
{
    return HasData() && FDataSet->Locate(IDFieldName, Variant(AID));
}

bool TframeGridWithSearch::LocateByValidDate(TDateTime AValidDate)
{
    return HasData() && FDataSet->Locate(ValidDateFieldName, Variant(AValidDate));
}

QString TframeGridWithSearch::DataSetName()
{
    return FDataSet ? FDataSet->Name() : QString();
}

// The typed getters ask only for a data set, not for HasData, and fall back to 0, an empty string
// or an empty date without one.
int TframeGridWithSearch::GetInteger(const QString &AName)
{
    return FDataSet ? FDataSet->FieldByName(AName).AsInteger() : 0;
}

QString TframeGridWithSearch::GetString(const QString &AName)
{
    return FDataSet ? FDataSet->FieldByName(AName).AsString() : QString();
}

Variant TframeGridWithSearch::GetValue(const QString &AName)
{
    // A failed lookup or conversion that raises Exception becomes Null, so the caller cannot tell
    // it from a field that is really null.
    try {
        return FDataSet ? FDataSet->FieldByName(AName).AsVariant() : Variant::Null();
    } catch (const Exception &) {
        return Variant::Null();
    }
}

TDateTime TframeGridWithSearch::GetDateTime(const QString &AName)
{
    return FDataSet ? FDataSet->FieldByName(AName).AsDateTime() : TDateTime();
}

bool TframeGridWithSearch::GetBoolean(const QString &AName)
{
    // FindField lets a missing field count as false.
    const TField *field = FDataSet ? FDataSet->FindField(AName) : nullptr;
    return field && field->AsBoolean();
}

// Without a data set the answer is false, so false alone does not prove that there is a value.
bool TframeGridWithSearch::ValueIsNull(const QString &AName)
{
    return FDataSet && FDataSet->FieldByName(AName).IsNull();
}

int TframeGridWithSearch::SelectedCount()
{
    return dbgChoice->SelectedCount();
}

bool TframeGridWithSearch::IsMultiSelect() const
{
    return dbgChoice->MultiSelect();
}

// Moves the current row to the record and then selects it; when nothing is found the selection is
// not touched. The search uses the fixed field ID, whereas LocateById goes by IDFieldName.
bool TframeGridWithSearch::SelectId(int AId)
{
    if (!HasData() || !FDataSet->Locate(QStringLiteral("ID"), Variant(AId)))
        return false;
    dbgChoice->SetCurrentRowSelected(true);
    return true;
}

QList<int> TframeGridWithSearch::GetSelectedList()
{
    QList<int> ids;
    const TField *field = HasData() ? FDataSet->FindField(QStringLiteral("Id")) : nullptr;
    if (!field)
        return ids;
    const std::vector<quint32> records = dbgChoice->SelectedRecords();
    // With nothing selected the current row stands in for the selection, so the list is empty only
    // when there are no rows or no Id field.
    if (records.empty()) {
        if (!FDataSet->IsEmpty())
            ids << field->AsInteger();
        return ids;
    }
    const TColumn &column = FDataSet->Store()->Column(field->StoreColumn());
    // A null Id is entered as 0, which keeps one entry for each selected record.
    for (const quint32 record : records)
        ids << (column.IsNull(record) ? 0 : FDataSet->Store()->Value(field->StoreColumn(), record).AsInteger());
    return ids;
}

QList<int> TframeGridWithSearch::GetAllList()
{
    QList<int> ids;
    const TField *field = HasData() ? FDataSet->FindField(QStringLiteral("Id")) : nullptr;
    if (!field)
        return ids;
    FDataSet->DisableControls();
    // The walk moves the current row and leaves the data set at its end, not on the row where it
    // started.
    for (FDataSet->First(); !FDataSet->Eof(); FDataSet->Next())
        ids << field->AsInteger();
    FDataSet->EnableControls();
    return ids;
}

// Gives each selected record, or the current one if none is selected, as a list of texts in the
// form name=value, such as Id=7, in the order of the data set's fields.
QList<QStringList> TframeGridWithSearch::GetSelectedFiledList()
{
    QList<QStringList> rows;
    if (!HasData() || FDataSet->IsEmpty())
        return rows;
    std::vector<quint32> records = dbgChoice->SelectedRecords();
    if (records.empty())
        records.push_back(static_cast<quint32>(FDataSet->CurrentRecord()));
    for (const quint32 record : records) {
        QStringList row;
        for (int i = 0; i < FDataSet->FieldCount(); ++i)
            row << FDataSet->Fields(i).FieldName() + u'=' +
                       VarToStr(FDataSet->Store()->Value(FDataSet->Fields(i).StoreColumn(), record));
        rows << row;
    }
    return rows;
}

QString TframeGridWithSearch::ListFieldNames(const QString &ASep) const
{
    QStringList names;
    if (HasData())
        for (int i = 0; i < FDataSet->FieldCount(); ++i)
            names << FDataSet->Fields(i).FieldName();
    return names.join(ASep);
}

void TframeGridWithSearch::ClearPopupMenu()
{
    // Resetting the policy makes the next AddPopupMenu connect the menu again, and until then the
    // grid does not ask for it.
    pmGrid->clear();
    dbgChoice->setContextMenuPolicy(Qt::DefaultContextMenu);
}

QAction *TframeGridWithSearch::AddPopupMenu(const QString &APopupMenuItemName)
{
    if (dbgChoice->contextMenuPolicy() != Qt::CustomContextMenu) {
        dbgChoice->setContextMenuPolicy(Qt::CustomContextMenu);
        // One connection however often the menu is filled again (a lambda cannot be made unique
        // by Qt: the one before goes first).
        disconnect(dbgChoice, &QWidget::customContextMenuRequested, pmGrid, nullptr);
        // The point arrives in viewport coordinates, so the viewport maps it to the screen; the
        // grid itself would be off by the height of its header. With pmGrid as context the
        // connection ends with the menu.
        connect(dbgChoice, &QWidget::customContextMenuRequested, pmGrid,
                [this](const QPoint &aPoint) { pmGrid->popup(dbgChoice->viewport()->mapToGlobal(aPoint)); });
    }
    return pmGrid->addAction(APopupMenuItemName);
}

// An OnRequery handler takes over completely. Otherwise the item's own parameter and the filter
// expression are joined by a comma, so A and 5 become A,5; without an item nothing is reloaded.
void TframeGridWithSearch::Requery(const TVariantArray &aParams)
{
    if (OnRequery) {
        DoRequery(aParams);
        return;
    }
    TDatabaseItem *item = DatabaseItem();
    if (!item)
        return;
    const QString expression = GetRequeryFilterExpression(aParams);
    QString text = item->RequeryParam();
    if (!text.isEmpty() && !expression.isEmpty())
        text += u',' + expression;
    TdmMain *module = dmMain();
    if (!module || !FDataSet)
        return;
    // This data set is opened with the filter expression alone; the item's parameter plays no
    // part.
    if (FDataSet->Name() == QStringLiteral("cdsPersonHistory"))
        (void)module->DataSetOpen(FDataSet, expression, true);
    else
        (void)module->DataSetRequery(FDataSet, text);
}

void TframeGridWithSearch::Refresh()
{
    if (FDataSet)
        FDataSet->DisableControls();
    try {
        Requery({RequeryFilterExpression(FilterBarExpr())});
    } catch (...) {
        // The controls must be enabled on the failing path too, or the grid would stay frozen. The
        // pointer is tested again because the reload may have freed the data set, which clears it.
        if (FDataSet)
            FDataSet->EnableControls();
        throw;
    }
    if (FDataSet)
        FDataSet->EnableControls();
    // Reading the layout again restores the sort after the reload. It comes after EnableControls,
    // as BeginLayoutRead and EndLayoutRead do their own disabling.
    if (lastsortcolumn >= 0)
        LoadGrid();
}

void TframeGridWithSearch::RefreshItems(TObject *Sender)
{
    // A null Sender and an object of another type both give a null pointer, and the reload then
    // runs with an empty expression instead of an ID.
    const auto *item = dynamic_cast<const TDatabaseItem *>(Sender);
    Requery({RequeryFilterExpression(item ? QString::number(item->Id()) : QString())});
}
