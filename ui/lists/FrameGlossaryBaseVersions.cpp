// The browse frame's operations on versions and on other sources: restore a version, compare a
// version with the one before it, merge duplicates, fetch from the remote server, currency rates
// and the custom buttons.
#include "core/objects/BasicClasses.h"
#include "core/util/FormatSettings.h"
#include "core/util/UserMessages.h"
#include "ui/editors/BaseEditorForm.h"
#include "ui/lists/FrameCompareChanges.h"
#include "ui/lists/FrameGlossaryBase.h"
#include "ui/lists/FrameGlossaryBaseLock.h"
#include "ui/lists/FrameGridWithSearch.h"
#include "ui/widgets/ScreenRegistry.h"

#include <QToolButton>

namespace {

// A fresh object of the item's class; a dictionary entry keeps its kind.
std::unique_ptr<TDatabaseItem> NewItemLike(const TDatabaseItem &aItem)
{
    // Cloning goes through the object itself, so the copy has the item's real class though only
    // TDatabaseItem is named here. The caller owns the copy, and the list's own item stays as it
    // was.
    std::unique_ptr<TDatabaseItem> item = aItem.Clone();
    item->Clear();
    return item;
}

QString StampText(TDateTime aStamp)
{
    return DateTimeToStr(aStamp);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Versions: restore and compare

void TframeGlossaryBase::RestoreClick()
{
    // Both the list and its data object must be there, since the object gives the class to build
    // and the list gives the id of the version.
    TDatabaseItem *item = DatabaseItem();
    if (!FGrid || !item)
        return;
    if (!AskYesNo(QStringLiteral("Nastąpi przywrócenie wybranej wersji. Czy chcesz kontynuować?")))
        return;
    // The restore works on a separate object, so the list's item is not overwritten by the
    // contents of an old version.
    std::unique_ptr<TDatabaseItem> version = NewItemLike(*item);
    version->Restore(FGrid->CurrentDatabaseItem_ID());
    // The stamp text is made once, before the write, so the stored change description and both
    // messages name the same moment.
    const QString stamp = StampText(version->Created());
    version->SetChangeDescription(QStringLiteral("Przywrócenie wersji z dnia: ") + stamp);
    if (version->WriteToDatabase()) {
        UserMessages().ShowInformation(QStringLiteral("Przywrócenie wersji z dnia ") + stamp +
                                       QStringLiteral(" powiodło się."));
        RefreshClick();
    } else {
        // The tag goes on the list's item, because the temporary version is destroyed when this
        // method returns.
        item->SetTag(-100);
        UserMessages().ShowError(QStringLiteral("Przywrócenie wersji z dnia ") + stamp +
                                 QStringLiteral(" nie powiodło się."));
    }
}

// Reads the focused version into a fresh object, has a comparison frame built from it and the id
// of the version before it, and shows that frame in a modal editor. The fresh object lives until
// ShowModal has returned.
void TframeGlossaryBase::CompareClick()
{
    TDatabaseItem *item = DatabaseItem();
    if (!FGrid || !item)
        return;
    const int priorId = FGrid->PriorDatabaseItem_ID();
    // An id of 0 means the focused row has no version before it, so there is nothing to compare
    // and no editor is made.
    if (priorId == 0) {
        UserMessages().ShowInformation(QStringLiteral("Dla pierwszej pozycji funkcja niedostepna"));
        return;
    }
    TfrmBaseEditor editor(window());
    std::unique_ptr<TDatabaseItem> current = NewItemLike(*item);
    TframeBaseEditor *frame = nullptr;
    {
        // The inner block ends this lock once the data is read and the frame is built, so it is
        // not held while the modal dialog waits for the user.
        const TToolColumnLock busy(nullptr, true);
        (void)current->ReadFromDatabase(FGrid->CurrentDatabaseItem_ID());
        // The domains' change summary ("Było", "Jest", the changed rows red) where one is
        // registered, else the generic list of changes.
        if (const TCompareChangesFactory summary = Screens().CompareChanges())
            frame = summary(*current, priorId);
        // The generic list is used both when no factory is registered and when the factory answers
        // nullptr for this record.
        if (!frame) {
            auto *changes = new TframeCompareChanges;
            changes->CompareItems(*current, priorId);
            frame = changes;
        }
    }
    editor.SetFrame(frame);
    editor.ShowModalOldStyle = true;
    editor.SetCaption(QStringLiteral("Porównanie..."));
    editor.SetTitle(QStringLiteral("Porównanie rekordów."));
    editor.Initialize(nullptr, true, {});
    editor.ShowModal();
}

// ---------------------------------------------------------------------------------------------
// Merge, fetch from the server, currency rates, custom buttons

void TframeGlossaryBase::ShowDuplicate(QObject *)
{
    TDatabaseItem *item = DatabaseItem();
    if (!FGrid || !item)
        return;
    // DoUserShowDuplicate is given only the item, so the item must first carry the id of the
    // focused row.
    item->SetId(FGrid->CurrentDatabaseItem_ID());
    if (DoUserShowDuplicate(item))
        RepositionAfterChange(FGrid->CurrentDatabaseItem_ID());
}

void TframeGlossaryBase::MergeClick()
{
    HideMessage();
    ShowDuplicate(tbtnMerge);
}

// Fetches the record through the data object and refreshes the list only if that succeeded. The
// tool column lock covers the whole method and is released by its destructor on every way out.
void TframeGlossaryBase::RemoteClick()
{
    TDatabaseItem *item = DatabaseItem();
    if (!FGrid || !item)
        return;
    const TToolColumnLock lock(panTool, false);
    HideMessage();
    // The place in the filter tree is noted before the fetch, so that the refresh afterwards can
    // be given the place the user started from.
    const TFilterNodePlace kept = KeptFilterPlace(false);
    if (!item->UserGetFromRemote())
        return;
    // These locks are taken only after UserGetFromRemote has returned, so they cover just the
    // refresh. They are released in reverse order, the list's controls first.
    const TToolColumnLock busy(nullptr, true);
    const TListControlsLock controls(FGrid);
    RefreshAfterChange(item, item->Id(), kept);
    ShowMessage(QStringLiteral("Pobrano rekord!"));
}

void TframeGlossaryBase::CurrencyClick()
{
    HideMessage();
    if (TDatabaseItem *item = DatabaseItem())
        item->UserShowProperty({Variant(-1)}, -1, -1);
}

// A button press goes either to the GUI object or to the signals, not to both. With a GUI object,
// numbers other than 1 to 3 count as the fourth button; without one, only 1 to 3 emit a signal. So
// 4 calls OtherButton4Click in the first case and does nothing in the second.
void TframeGlossaryBase::CustomClick(int aNumber, QObject *Sender)
{
    if (FGUICommunication) {
        HandOverToGUI();
        switch (aNumber) {
        case 1:
            FGUICommunication->OtherButtonClick();
            break;
        case 2:
            FGUICommunication->OtherButton2Click();
            break;
        case 3:
            FGUICommunication->OtherButton3Click();
            break;
        default:
            FGUICommunication->OtherButton4Click();
            break;
        }
        return;
    }
    switch (aNumber) {
    case 1:
        emit Custom1ButtonClick(Sender);
        break;
    case 2:
        emit Custom2ButtonClick(Sender);
        break;
    case 3:
        emit Custom3ButtonClick(Sender);
        break;
    default:
        break;
    }
}
