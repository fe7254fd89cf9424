// The browse frame's record operations: add, edit, delete, copy, properties and history. Each one
// that changes data reads the list again from the server and puts the cursor on the record it touched.
#include "core/app/Globals.h"
#include "core/objects/BasicClasses.h"
#include "core/objects/FilterList.h"
#include "core/objects/ItemTraits.h"
#include "core/util/UserMessages.h"
#include "core/util/VQUtils.h"
#include "platform/dataset/DataSet.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/strings/StringList.h"
#include "ui/lists/FrameGlossaryBase.h"
#include "ui/lists/FrameGlossaryBaseLock.h"
#include "ui/lists/FrameGridWithSearch.h"

#include <QToolButton>

namespace {

// Thrown by InsertNew, EditItem and ShowItemProperty when FGUICommunication is null.
// UserInsertItem, UserEditItem and DoUserShowProperty test the pointer first, so it is raised for
// code that calls those three directly.
const QString NoGlossaryGUICommunication = QStringLiteral("Nieznana klasa GUIComunication (TframeLPCBaseTreeView)!");

} // namespace

// The list object handed to the After signals and to CanDeleteFromDatabase. The grid's Source wins
// over its data set, and the answer is null without a grid.
TObject *TframeGlossaryBase::ListSource() const
{
    if (!FGrid)
        return nullptr;
    if (FGrid->Source())
        return FGrid->Source();
    return FGrid->DataSet();
}

Variant TframeGlossaryBase::Docked()
{
    // A missing panel, or one that is not a QWidget, gives a null pointer and so false. A panel
    // that exists but is hidden counts as not docked too.
    const auto *panel = qobject_cast<const QWidget *>(FloatingEditorPanel());
    return Variant(panel && panel->isVisible());
}

// The Id of the list's current row: the Id column of the data set when it has one, else the item's.
int TframeGlossaryBase::RowId()
{
    // RecNo above 0 means the cursor stands on a row. With RecNo 0, or without the Id column, the
    // field is not read and the item's own Id answers, or 0 when there is no item.
    if (FGrid && FGrid->DataSet())
        if (const TField *field = FGrid->DataSet()->FindField(FGrid->IDFieldName);
            field && FGrid->DataSet()->RecNo() > 0)
            return field->AsInteger();
    return DatabaseItem() ? DatabaseItem()->Id() : 0;
}

// Reads the list again from the server and puts the cursor on AID; when that record is gone (it was
// deleted) on the row that now stands where it stood.
void TframeGlossaryBase::RepositionAfterChange(int AID)
{
    if (!FGrid)
        return;
    TClientDataSet *rows = FGrid->DataSet();
    // Taken before the refresh, which may move the cursor. 0 stands for an unknown position and
    // switches off the fallback below.
    const int position = rows && rows->Active() ? rows->RecNo() : 0;
    FGrid->Refresh();
    DoLocate(DatabaseItem(), FGrid, AID);
    rows = FGrid->DataSet();
    // Runs when AID was not found. If row 5 of 5 was deleted, min(5, 4) puts the cursor on the new
    // last row; if it was row 3 of 5, min(3, 4) keeps position 3, where the following row now
    // stands. An empty list is left alone.
    if (rows && rows->Active() && !rows->IsEmpty() && FGrid->CurrentDatabaseItem_ID() != AID && position > 0)
        rows->SetRecNo(std::min(position, rows->RecordCount()));
    UpdateToolButtons(FGrid);
}

// Remembers the chosen node of the filter tree. It has to be called before the operation, because
// RefreshAfterChange rebuilds the tree and then needs the old place. The result is an empty place
// when there is no grid or the grid does not rebuild its filter.
TFilterNodePlace TframeGlossaryBase::KeptFilterPlace(bool aFirstWhenNone) const
{
    if (!FGrid || !FGrid->RebuildFilter())
        return {};
    return FGrid->FilterTree()->ChosenPlace(aFirstWhenNone);
}

// Works in two stages: the list is read again first, then, if the grid has a visible filter tree
// to rebuild, the tree is rebuilt and aKept chosen in it. AID is the record the cursor should end
// on after both.
void TframeGlossaryBase::RefreshAfterChange(TDatabaseItem *AItem, int AID, const TFilterNodePlace &aKept)
{
    RepositionAfterChange(AID);
    if (!FGrid || !FGrid->RebuildFilter() || FGrid->FilterTree()->isHidden())
        return;
    // Set before the rebuild, which receives FFilters and can then see the node to select.
    if (FFilters)
        FFilters->SelectId = aKept.Id;
    FGrid->RebuildItemFilter(AItem, FFilters);
    const bool filter = !FGrid->NotFilterAfterRebuild();
    // ChoosePlace stands first in the condition, so the place is restored even when the grid asks
    // not to filter after a rebuild. The list is queried again only if the place was chosen and
    // filtering is wanted.
    if (FGrid->FilterTree()->ChoosePlace(aKept, filter) && filter) {
        FGrid->Requery({TframeGlossaryBasic::RequeryFilterExpression(FGrid->FilterBarExpr())});
        // The new query replaces the rows, so the cursor set by RepositionAfterChange has to be
        // set once more.
        DoLocate(AItem, FGrid, AID);
    }
    UpdateToolButtons(FGrid);
}

// Gives the GUI object the current item, this frame and the initialising procedure. It is repeated
// before each operation because the item may have changed since the last one. FGUICommunication
// must not be null here; the callers check it.
void TframeGlossaryBase::HandOverToGUI()
{
    FGUICommunication->SetDataBaseItem(DatabaseItem());
    FGUICommunication->SetBaseLPCTreeViewFrame(this);
    FGUICommunication->SetInitializeDatabaseItemProc(InitializeDatabaseItemProc);
}

bool TframeGlossaryBase::InsertNew()
{
    if (!FGUICommunication)
        throw Exception(NoGlossaryGUICommunication);
    HandOverToGUI();
    return FGUICommunication->InsertNew();
}

bool TframeGlossaryBase::EditItem()
{
    if (!FGUICommunication)
        throw Exception(NoGlossaryGUICommunication);
    HandOverToGUI();
    if (TDatabaseItem *item = DatabaseItem())
        item->SetTag(0);
    bool result = false;
    // The GUI object sets EditAgain to ask for another pass. The flag is cleared before each pass,
    // otherwise one request would repeat the loop for ever.
    do {
        FGUICommunication->EditAgain = false;
        // EditItem stands on the left of the || so that it runs even when an earlier pass
        // succeeded. A first pass answering true and a second answering false still give true, and
        // the caller refreshes the list.
        result = FGUICommunication->EditItem() || result;
    } while (FGUICommunication->EditAgain);
    return result;
}

void TframeGlossaryBase::ShowItemProperty()
{
    if (!FGUICommunication)
        throw Exception(NoGlossaryGUICommunication);
    HandOverToGUI();
    // The same repeat rule as in EditItem, but with no result to collect.
    do {
        FGUICommunication->EditAgain = false;
        FGUICommunication->ShowItemProperty();
    } while (FGUICommunication->EditAgain);
}

// ---------------------------------------------------------------------------------------------
// The data object's own operations, unless the page does the work

bool TframeGlossaryBase::DoUserEdit(TDatabaseItem *ADatabaseItem)
{
    bool result = false;
    // A page connected to the signal takes over the whole operation and answers through the
    // reference. If it leaves result untouched, the edit counts as not done and the list is not
    // refreshed. DoUserInsert and DoUserCopy follow the same pattern.
    if (Heard(&TframeGlossaryBase::UserEdit))
        emit UserEdit(ADatabaseItem, result);
    else
        result = ADatabaseItem->UserEdit({Docked()}, -1, -1);
    return result;
}

bool TframeGlossaryBase::DoUserInsert(TDatabaseItem *ADatabaseItem)
{
    bool result = false;
    if (Heard(&TframeGlossaryBase::UserInsert))
        emit UserInsert(ADatabaseItem, result);
    else
        result = ADatabaseItem->UserInsert({Docked(), Variant(0)}, -1, -1);
    return result;
}

bool TframeGlossaryBase::DoUserCopy(TDatabaseItem *ADatabaseItem)
{
    bool result = false;
    if (Heard(&TframeGlossaryBase::UserCopy))
        emit UserCopy(ADatabaseItem, result);
    else
        result = ADatabaseItem->UserCopy({Docked()}, -1, -1);
    return result;
}

void TframeGlossaryBase::DoUserShowProperty(TDatabaseItem *ADatabaseItem)
{
    // The GUI object comes first, then a page listening to the signal, then the item itself. The
    // page's answer is dropped, since nothing is refreshed after showing properties.
    if (FGUICommunication) {
        ShowItemProperty();
        return;
    }
    if (Heard(&TframeGlossaryBase::UserShowProperty)) {
        bool result = false;
        emit UserShowProperty(ADatabaseItem, result);
        return;
    }
    // The editor window steps to the previous and next record through the list's data set.
    ADatabaseItem->UserShowProperty({Docked(), ObjectToParam(QStringLiteral("GridDataSet"), FGridDataSet)}, -1, -1);
}

bool TframeGlossaryBase::DoUserShowHistory(TDatabaseItem *ADatabaseItem)
{
    bool result = false;
    if (Heard(&TframeGlossaryBase::UserShowHistory)) {
        emit UserShowHistory(ADatabaseItem, result);
        return result;
    }
    // The item's own history has no answer to pass on, so this path reports true; a listening page
    // can report false.
    ADatabaseItem->UserShowHistory({Docked()}, -1, -1);
    return true;
}

bool TframeGlossaryBase::DoUserShowDuplicate(TDatabaseItem *ADatabaseItem)
{
    return ADatabaseItem->UserShowDuplicate({}, -1, -1);
}

bool TframeGlossaryBase::DoCanDeleteFromDatabase(TDatabaseItem *ADatabaseItem)
{
    // Asks the item before any question is put to the user. A refusal shows a warning here when
    // the item's traits carry a text for it; otherwise it stays silent and the caller reports it.
    const bool result = ADatabaseItem->CanDeleteFromDatabase(ListSource());
    if (!result)
        if (const std::optional<TItemTraits> traits = FindItemTraits(*ADatabaseItem);
            traits && !traits->RefusedDeleteWarning.isEmpty())
            UserMessages().ShowWarning(traits->RefusedDeleteWarning);
    return result;
}

bool TframeGlossaryBase::DoDeleteFromDatabase(TDatabaseItem *ADatabaseItem, TframeGlossaryBasic *AGlossary,
                                              TdmMain *ADmMain)
{
    if (Heard(&TframeGlossaryBase::DeleteFromDatabase)) {
        bool result = false;
        emit DeleteFromDatabase(ADatabaseItem, AGlossary, result);
        return result;
    }
    // The record is chosen by the current row of AGlossary, not by the Id in ADatabaseItem. The
    // cursor must therefore stand on the record to delete, which is why DeleteMany locates each
    // row first.
    return ADatabaseItem->DeleteFromDatabase(AGlossary->CurrentDatabaseItem_ID(), ADmMain);
}

// ---------------------------------------------------------------------------------------------
// Insert and edit

bool TframeGlossaryBase::UserInsertItem(TDatabaseItem *AItem)
{
    bool proceed = true;
    emit BeforeInsert(AItem, proceed);
    if (!proceed)
        return false;
    // Emits AfterInsert from its destructor, so the signal goes out on each exit below, whether
    // the insert worked, was cancelled or threw. A veto in BeforeInsert returns earlier and sends
    // none. Being declared before the locks, it is destroyed after them, and listeners run with
    // those locks released.
    struct TAfterInsert
    {
        TframeGlossaryBase *Frame;
        ~TAfterInsert() { emit Frame->AfterInsert(Frame); }
    } afterInsert{this};
    const TFilterNodePlace kept = KeptFilterPlace(true);
    const bool success = FGUICommunication ? InsertNew() : DoUserInsert(AItem);
    if (!success)
        return false;
    const TToolColumnLock busy(nullptr, true);
    // Copied before the signal, so a listener that changes the item cannot change which row is
    // looked for afterwards.
    const int newId = AItem->Id();
    bool refresh = true;
    emit AfterUserInsert(this, ListSource(), AItem, refresh);
    const TListControlsLock controls(FGrid);
    // A listener that clears refresh spares the filter tree only; the list is still read again to
    // show the new row.
    if (refresh)
        RefreshAfterChange(AItem, newId, kept);
    else
        RepositionAfterChange(newId);
    // A paged list shows the page the new record stands on, whatever page the user was on.
    if (FGrid && FGrid->CustomShowPageHolding && newId > 0 && FGrid->CurrentDatabaseItem_ID() != newId) {
        (void)FGrid->CustomShowPageHolding([this, AItem, newId] {
            DoLocate(AItem, FGrid, newId);
            return FGrid->CurrentDatabaseItem_ID() == newId;
        });
        UpdateToolButtons(FGrid);
    }
    return true;
}

bool TframeGlossaryBase::UserEditItem(TDatabaseItem *AItem)
{
    HideMessage();
    if (AItem) {
        const TToolColumnLock busy(nullptr, true);
        // Reading the record again may overwrite the flags held in the item, so they are put back
        // afterwards. BeforeEdit then sees fresh data with the old flags.
        const int flags = AItem->Flags();
        ReadFromDatabase(AItem, FGrid);
        AItem->SetFlags(flags);
    }
    bool proceed = true;
    emit BeforeEdit(AItem, proceed);
    if (!proceed) {
        UserMessages().ShowWarning(QStringLiteral("Rekord nie może być edytowany!"));
        return false;
    }
    const TFilterNodePlace kept = KeptFilterPlace(false);
    const bool success = FGUICommunication ? EditItem() : DoUserEdit(AItem);
    if (!success)
        return false;
    const TToolColumnLock busy(nullptr, true);
    bool refresh = true;
    emit AfterUserEdit(this, ListSource(), AItem, refresh);
    if (refresh && FGrid) {
        const TListControlsLock controls(FGrid);
        FGrid->SaveGrid(false);
        // With no item, the row under the cursor is the one to return to. Unlike an insert, an
        // edit whose listener clears refresh leaves the list as it is.
        RefreshAfterChange(AItem, AItem ? AItem->Id() : FGrid->CurrentDatabaseItem_ID(), kept);
    }
    return true;
}

void TframeGlossaryBase::InsertClick()
{
    if (!FGrid || !DatabaseItem())
        return;
    const TToolColumnLock lock(panTool, false);
    HideMessage();
    if (UserInsertItem(DatabaseItem()))
        ShowMessage(QStringLiteral("Dodano nowy rekord!"));
    // Runs after a cancelled insert too, because the operation may have moved the cursor or
    // changed the item.
    UpdateToolButtons(FGrid);
}

void TframeGlossaryBase::EditClick()
{
    if (!FGrid || !DatabaseItem())
        return;
    const TToolColumnLock lock(panTool, false);
    // The old message is hidden inside UserEditItem, so it is not hidden here as it is in
    // InsertClick.
    if (UserEditItem(DatabaseItem()))
        ShowMessage(QStringLiteral("Zaktualizowano rekord!"));
    UpdateToolButtons(FGrid);
}

// ---------------------------------------------------------------------------------------------
// Delete

bool TframeGlossaryBase::DoUserDelete(TDatabaseItem *ADatabaseItem)
{
    if (Heard(&TframeGlossaryBase::UserDelete)) {
        // A listening page finds the row's Id in the item, and the Id is cleared afterwards. The
        // page asks its own question: FDeleteAgreed stays false on this path, so DeleteClick adds
        // no refusal message to a false answer.
        ADatabaseItem->SetId(FGrid->CurrentDatabaseItem_ID());
        bool result = false;
        emit UserDelete(ADatabaseItem, result);
        ADatabaseItem->SetId(0);
        return result;
    }
    const QString question = MessageOnDeleteItem.isEmpty() ? QStringLiteral("Usunąć wpis?") : MessageOnDeleteItem;
    if (!AskYesNo(question))
        return false;
    // Set before the delete is tried. It lets DeleteClick tell a user who said no from a delete
    // that failed after a yes.
    FDeleteAgreed = true;
    return DeleteConfirmed(ADatabaseItem, true);
}

// The delete itself once the user agreed; aAsked false means a row of a multiple selection, for
// which the page's own delete answers true unless it says otherwise.
bool TframeGlossaryBase::DeleteConfirmed(TDatabaseItem *AItem, bool aAsked)
{
    if (!aAsked && Heard(&TframeGlossaryBase::UserDelete)) {
        const int id = AItem->Id();
        bool result = true;
        emit UserDelete(AItem, result);
        // The listener may have changed the Id while deleting; DeleteMany still passes the item to
        // AfterUserDelete and needs the Id of this row.
        AItem->SetId(id);
        return result;
    }
    if (FGUICommunication) {
        HandOverToGUI();
        return FGUICommunication->Delete();
    }
    return DoDeleteFromDatabase(AItem, FGrid, AItem->dmMain());
}

void TframeGlossaryBase::DeleteClick()
{
    TDatabaseItem *item = DatabaseItem();
    if (!FGrid || !item)
        return;
    const TToolColumnLock lock(panTool, false);
    HideMessage();
    if (FGrid->IsMultiSelect()) {
        DeleteMany(item);
        return;
    }
    // Checked before the question, so the user is not asked to confirm a delete the item already
    // refuses.
    if (!DoCanDeleteFromDatabase(item)) {
        ShowDeleteRefused(item, RowId());
        return;
    }
    const TToolColumnLock busy(nullptr, true);
    // Kept because the row is gone after a successful delete. RepositionAfterChange then fails to
    // find this Id and moves to the row at the old position.
    const int rowId = FGrid->CurrentDatabaseItem_ID();
    const TFilterNodePlace kept = KeptFilterPlace(false);
    // The flag is a member and may still be true from an earlier delete, so it is cleared before
    // each attempt.
    FDeleteAgreed = false;
    if (!DoUserDelete(item)) {
        // Agreed to, then refused (the server keeps a record others name): the user is told so,
        // after any reason the delete itself gave.
        if (FDeleteAgreed)
            ShowDeleteRefused(item, rowId);
        return;
    }
    const TListControlsLock controls(FGrid);
    bool refresh = true;
    emit AfterUserDelete(this, ListSource(), item, refresh);
    if (refresh)
        RefreshAfterChange(item, rowId, kept);
    else
        FGrid->Refresh();
    ShowMessage(QStringLiteral("Usunięto rekord!"));
}

// The row stays: the list read again, the cursor on the row, and the message line says why.
void TframeGlossaryBase::ShowDeleteRefused(TDatabaseItem *AItem, int aRowId)
{
    FGrid->Refresh();
    DoLocate(AItem, FGrid, aRowId);
    ShowMessage(QStringLiteral("Rekord nie może zostać usunięty!"));
    // For items with this trait the message is taken away again and the list is read a second
    // time, so no refusal text stays in the message line.
    if (const std::optional<TItemTraits> traits = FindItemTraits(*AItem); traits && traits->RefusedDeleteHidesMessage) {
        HideMessage();
        FGrid->Refresh();
        DoLocate(AItem, FGrid, aRowId);
    }
    UpdateToolButtons(FGrid);
}

// One question for the whole selection; then every selected row that may go is deleted and the
// others are left, with the count of those deleted in the message line.
void TframeGlossaryBase::DeleteMany(TDatabaseItem *AItem)
{
    const TToolColumnLock busy(nullptr, true);
    // The selection is copied first, since the loop moves the cursor and removes rows.
    const QList<int> ids = FGrid->GetSelectedList();
    const QString question = MessageOnDeleteItem.isEmpty() ? QStringLiteral("Usunąć wpis?") : MessageOnDeleteItem;
    if (ids.isEmpty() || !AskYesNo(question))
        return;
    const int keptId = FGrid->CurrentDatabaseItem_ID();
    const TFilterNodePlace kept = KeptFilterPlace(false);
    int deleted = 0;
    int refused = 0;
    for (const int id : ids) {
        // Both steps are needed: the item's checks work on its Id, while the default delete takes
        // the Id from the current row.
        AItem->SetId(id);
        DoLocate(AItem, FGrid, id);
        if (DoCanDeleteFromDatabase(AItem)) {
            if (DeleteConfirmed(AItem, false)) {
                bool proceed = true;
                // Sent for each deleted row, but the listener's answer is not used: the list is
                // read once after the loop instead of once per row.
                emit AfterUserDelete(this, ListSource(), AItem, proceed);
                ++deleted;
            } else {
                ++refused;
            }
        } else {
            DoLocate(AItem, FGrid, RowId());
            ++refused;
        }
    }
    const TListControlsLock controls(FGrid);
    // With nothing deleted the filter tree cannot have changed, so reading the list again and
    // returning to the old row is enough.
    if (deleted == 0) {
        FGrid->Refresh();
        DoLocate(AItem, FGrid, keptId);
        UpdateToolButtons(FGrid);
        if (refused > 0)
            ShowMessage(QStringLiteral("Rekord nie może zostać usunięty!"));
        return;
    }
    RefreshAfterChange(AItem, keptId, kept);
    if (refused == 0)
        ShowMessage(QStringLiteral("Usunięto rekordy!"));
    else
        ShowMessage(QStringLiteral("Usunięto rekordy: %1 z %2. Pozostałe nie mogą zostać usunięte!")
                        .arg(deleted)
                        .arg(deleted + refused));
}

// ---------------------------------------------------------------------------------------------
// Copy, properties, history

void TframeGlossaryBase::CopyClick()
{
    TDatabaseItem *item = DatabaseItem();
    if (!FGrid || !item)
        return;
    const TToolColumnLock lock(panTool, false);
    HideMessage();
    {
        // The inner block ends this lock before the question and the copy, which wait for the
        // user. The record is read first so that the copy starts from current data.
        const TToolColumnLock busy(nullptr, true);
        ReadFromDatabase(item, FGrid);
    }
    if (ShowCopyConfirmation && !AskYesNo(QStringLiteral("Skopiować pozycję?")))
        return;
    const TFilterNodePlace kept = KeptFilterPlace(false);
    if (!DoUserCopy(item))
        return;
    const TToolColumnLock busy(nullptr, true);
    const TListControlsLock controls(FGrid);
    bool refresh = true;
    emit AfterUserCopy(this, ListSource(), item, refresh);
    if (refresh)
        RefreshAfterChange(item, item->Id(), kept);
    ShowMessage(QStringLiteral("Skopiowano rekord!"));
}

void TframeGlossaryBase::PropertiesClick()
{
    TDatabaseItem *item = DatabaseItem();
    if (!FGrid || !item)
        return;
    HideMessage();
    const TToolColumnLock lock(panTool, false);
    {
        // As in CopyClick, the lock covers just the reading and is released before the page or the
        // editor window takes over.
        const TToolColumnLock busy(nullptr, true);
        ReadFromDatabase(item, FGrid);
    }
    bool proceed = true;
    emit BeforeShowProperty(item, proceed);
    if (proceed)
        DoUserShowProperty(item);
}

void TframeGlossaryBase::HistoryClick()
{
    TDatabaseItem *item = DatabaseItem();
    if (!FGrid || !item)
        return;
    const TToolColumnLock lock(panTool, false);
    HideMessage();
    // Only the Id is set from the current row; the record itself is not read again, unlike for
    // copy and properties.
    item->SetId(FGrid->CurrentDatabaseItem_ID());
    bool proceed = true;
    emit BeforeHistory(item, proceed);
    if (proceed)
        (void)DoUserShowHistory(item);
}
