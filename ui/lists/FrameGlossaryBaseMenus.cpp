// The browse frame's drop-down menus and its four free buttons, configured by the page.
#include "core/objects/BasicClasses.h"
#include "ui/lists/FrameGlossaryBase.h"
#include "ui/lists/FrameGlossaryBaseLock.h"
#include "ui/lists/FrameGridWithSearch.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QToolButton>

namespace {

// A button's click that triggers aAction while it lives.
TGlossaryNotifyEvent TriggerOf(QAction *aAction)
{
    // An empty function, not one that does nothing: SetCustomButton tests for emptiness to decide
    // whether the button is shown.
    if (!aAction)
        return {};
    // QPointer turns null when the action is destroyed, so a click after that does nothing. The
    // button itself stays visible, because the function is still not empty.
    return [action = QPointer<QAction>(aAction)](QObject *) {
        if (action)
            action->trigger();
    };
}

// The action shows aButton's picture and hint wherever else it appears.
void LendButtonLook(QAction *aAction, const QToolButton &aButton, int aImageIndex, const QString &aHint)
{
    // The icon is read from the button, so the button must have its picture before this runs.
    // Later changes to the button's picture don't reach the action.
    aAction->setIcon(aButton.icon());
    aAction->setToolTip(aHint);
    aAction->setProperty("ImageIndex", aImageIndex);
}

} // namespace

// Both kinds of SetPropertiesOfButtonCustom end here. It starts by emptying the button's menu, so
// a page that wants menu entries on the button must add them after this call, not before.
void TframeGlossaryBase::SetCustomButton(QToolButton *aButton, QMenu *aMenu, int aImageIndex, const QString &aHint,
                                         TGlossaryNotifyEvent aOnClick)
{
    ClearButtonMenu(aButton, aMenu);
    SetButtonImage(aButton, aImageIndex);
    aButton->setToolTip(aHint);
    const std::array<QToolButton *, 4> custom{tbtnCustom1, tbtnCustom2, tbtnCustom3, tbtnCustom4};
    // Finds the slot by comparing pointers: tbtnCustom2 is at index 1, so its handler goes to
    // FCustomClick[1], the one the click connection made in BuildForm reads. An empty function is
    // stored too and so removes the earlier handler.
    for (size_t i = 0; i < custom.size(); ++i)
        if (custom[i] == aButton)
            FCustomClick[i] = aOnClick;
    const bool visible = static_cast<bool>(aOnClick) || aButton->popupMode() == QToolButton::InstantPopup;
    aButton->setVisible(visible);
    // Only the hidden case touches the enabled state; showing a button here doesn't enable it.
    if (!visible)
        aButton->setEnabled(false);
    ArrangeToolBars();
}

void TframeGlossaryBase::SetCustomButton(QToolButton *aButton, QMenu *aMenu, int aImageIndex, const QString &aHint,
                                         QAction *aAction)
{
    // A null action becomes an empty function, so the button is hidden. The button gets its
    // picture in this call, which is why the action borrows the look only afterwards.
    SetCustomButton(aButton, aMenu, aImageIndex, aHint, TriggerOf(aAction));
    if (aAction)
        LendButtonLook(aAction, *aButton, aImageIndex, aHint);
}

// Each of these methods must pair a button with its own menu, since SetCustomButton clears the
// menu it is given.
void TframeGlossaryBase::SetPropertiesOfButtonCustom1(int aImageIndex, const QString &aHint,
                                                      TGlossaryNotifyEvent aOnClick)
{
    SetCustomButton(tbtnCustom1, ppmCustom1, aImageIndex, aHint, std::move(aOnClick));
}

void TframeGlossaryBase::SetPropertiesOfButtonCustom2(int aImageIndex, const QString &aHint,
                                                      TGlossaryNotifyEvent aOnClick)
{
    SetCustomButton(tbtnCustom2, ppmCustom2, aImageIndex, aHint, std::move(aOnClick));
}

void TframeGlossaryBase::SetPropertiesOfButtonCustom3(int aImageIndex, const QString &aHint,
                                                      TGlossaryNotifyEvent aOnClick)
{
    SetCustomButton(tbtnCustom3, ppmCustom3, aImageIndex, aHint, std::move(aOnClick));
}

void TframeGlossaryBase::SetPropertiesOfButtonCustom4(int aImageIndex, const QString &aHint,
                                                      TGlossaryNotifyEvent aOnClick)
{
    SetCustomButton(tbtnCustom4, ppmCustom4, aImageIndex, aHint, std::move(aOnClick));
}

void TframeGlossaryBase::SetPropertiesOfButtonCustom1(int aImageIndex, const QString &aHint, QAction *aAction)
{
    SetCustomButton(tbtnCustom1, ppmCustom1, aImageIndex, aHint, aAction);
}

void TframeGlossaryBase::SetPropertiesOfButtonCustom2(int aImageIndex, const QString &aHint, QAction *aAction)
{
    SetCustomButton(tbtnCustom2, ppmCustom2, aImageIndex, aHint, aAction);
}

void TframeGlossaryBase::SetPropertiesOfButtonCustom3(int aImageIndex, const QString &aHint, QAction *aAction)
{
    SetCustomButton(tbtnCustom3, ppmCustom3, aImageIndex, aHint, aAction);
}

void TframeGlossaryBase::SetPropertiesOfButtonCustom4(int aImageIndex, const QString &aHint, QAction *aAction)
{
    SetCustomButton(tbtnCustom4, ppmCustom4, aImageIndex, aHint, aAction);
}

QToolButton *TframeGlossaryBase::AddNewButton(QWidget *AParentToolBar, int AImageIndex, const QString &AHint,
                                              QAction *AAction)
{
    // Compared by identity with the three toolbars, so a widget placed inside one of them is
    // refused as well.
    if (!AParentToolBar ||
        (AParentToolBar != toolbarBase && AParentToolBar != toolbarEdit && AParentToolBar != tllbarProperty))
        return nullptr;
    // Its toolbar's layout puts it after every button already there.
    QToolButton *button = NewButton(AParentToolBar, QString(), QString(), AHint, AImageIndex, false);
    // Without an action the button is still created and returned, but hidden and disabled.
    const bool visible = AAction != nullptr;
    if (AAction) {
        // The click passes the new button as the sender. The connection ends with the button, so
        // the captured pointer can't outlive it.
        connect(button, &QToolButton::clicked, this, [button, click = TriggerOf(AAction)]() { click(button); });
        LendButtonLook(AAction, *button, AImageIndex, AHint);
    }
    button->setVisible(visible);
    button->setEnabled(visible);
    ArrangeToolBars();
    return button;
}

// A drop-down button opens its menu when clicked; its own click handler no longer runs.
void TframeGlossaryBase::AddMenuEntry(QToolButton *aButton, QMenu *aMenu, const QString &ATitle,
                                      std::function<void()> aClick, bool aDropDown)
{
    QAction *entry = aMenu->addAction(ATitle);
    // The frame is the context, so the entry stops calling aClick when the frame is destroyed.
    connect(entry, &QAction::triggered, this, std::move(aClick));
    if (aDropDown) {
        // Repeated for every entry, with the same result each time. With aDropDown false the menu
        // is filled but not attached here; ApplyDropDownMenus does that later.
        aButton->setMenu(aMenu);
        aButton->setPopupMode(QToolButton::InstantPopup);
    }
}

void TframeGlossaryBase::ClearButtonMenu(QToolButton *aButton, QMenu *aMenu)
{
    // Clearing deletes the entries the menu owns, and their connections go with them. The QMenu
    // object stays, so new entries can be added to it at once.
    aMenu->clear();
    aButton->setMenu(nullptr);
    aButton->setPopupMode(QToolButton::DelayedPopup);
}

// Attaches each menu that has entries and detaches each empty one, leaving the popup mode alone. A
// button still in DelayedPopup mode thus keeps its normal click and opens the menu when held down.
// The copy button isn't in the table; its menu is attached by AddMenuEntry.
void TframeGlossaryBase::ApplyDropDownMenus()
{
    const std::pair<QToolButton *, QMenu *> pairs[] = {{tbtnInsert, ppmInsert},   {tbtnEdit, ppmEdit},
                                                       {tbtnCustom1, ppmCustom1}, {tbtnCustom2, ppmCustom2},
                                                       {tbtnCustom3, ppmCustom3}, {tbtnCustom4, ppmCustom4}};
    for (const auto &[button, menu] : pairs)
        button->setMenu(menu->isEmpty() ? nullptr : menu);
}

void TframeGlossaryBase::AddInsertDatabaseItemPopupMenu(TDatabaseItem *ADatabaseItem, const QString &ATitle)
{
    // Must precede AddMenuEntry, which raises the count: the first item gets tag 0, the second 1.
    // The same item added twice keeps just the later tag for both entries.
    ADatabaseItem->SetTag(static_cast<int>(ppmInsert->actions().size()));
    AddMenuEntry(
        tbtnInsert, ppmInsert, ATitle,
        [this, ADatabaseItem]() {
            // Lasts until the handler returns, so the buttons are updated while the column is
            // still disabled and their new states show when it is given back.
            const TToolColumnLock lock(panTool, false);
            // Hidden first, so that an older message doesn't remain when no record is added.
            HideMessage();
            if (UserInsertItem(ADatabaseItem))
                ShowMessage(QStringLiteral("Dodano nowy rekord!"));
            UpdateToolButtons(FGrid);
        },
        true);
}

void TframeGlossaryBase::AddEditDatabaseItemPopupMenu(TDatabaseItem *ADatabaseItem, const QString &ATitle)
{
    // Counts the edit menu alone: tags start at 0 here too, whatever the insert menu holds.
    ADatabaseItem->SetTag(static_cast<int>(ppmEdit->actions().size()));
    AddMenuEntry(
        tbtnEdit, ppmEdit, ATitle,
        [this, ADatabaseItem]() {
            const TToolColumnLock lock(panTool, false);
            if (UserEditItem(ADatabaseItem))
                ShowMessage(QStringLiteral("Zaktualizowano rekord!"));
            UpdateToolButtons(FGrid);
        },
        true);
}

// The page's function runs without the column lock, a message or a button update, and gets the
// copy button as its sender. It must not be empty, as calling an empty std::function throws.
void TframeGlossaryBase::AddCopyDatabaseItemPopupMenu(const QString &ATitle, TGlossaryNotifyEvent ANotifyEvent)
{
    AddMenuEntry(
        tbtnCopy, ppmCopy, ATitle, [this, ANotifyEvent]() { ANotifyEvent(tbtnCopy); }, true);
}

// The entries show the current record's history in the view the entry's number selects.
void TframeGlossaryBase::AddCustom1_DatabaseItemPopupMenu(TDatabaseItem *, const QString &ATitle)
{
    // Numbers start at 1, unlike the insert and edit tags. All entries of this menu count: after
    // one entry from AddCustom1DatabaseItemPopupMenu, the first history entry gets 2.
    const int number = static_cast<int>(ppmCustom1->actions().size()) + 1;
    AddMenuEntry(
        tbtnCustom1, ppmCustom1, ATitle,
        [this, number]() {
            // Fetched at click time, so the entry follows the frame's current item; the item
            // passed when the entry was added is ignored.
            TDatabaseItem *item = DatabaseItem();
            if (!FGrid || !item || item->Id() <= 0)
                return;
            const TToolColumnLock lock(panTool, false);
            ReadFromDatabase(item, FGrid);
            // Set after the read and directly before the history opens, so the number of the
            // clicked entry is the one in force.
            item->SetTag(number);
            (void)DoUserShowHistory(item);
        },
        false);
}

// Once an entry is added, the button opens its menu and the handler in FCustomClick[0] is no
// longer reached by a click.
void TframeGlossaryBase::AddCustom1DatabaseItemPopupMenu(const QString &ATitle, TGlossaryNotifyEvent ANotifyEvent)
{
    AddMenuEntry(
        tbtnCustom1, ppmCustom1, ATitle, [this, ANotifyEvent]() { ANotifyEvent(tbtnCustom1); }, true);
}

void TframeGlossaryBase::AddCustom2DatabaseItemPopupMenu(const QString &ATitle, TGlossaryNotifyEvent ANotifyEvent)
{
    AddMenuEntry(
        tbtnCustom2, ppmCustom2, ATitle, [this, ANotifyEvent]() { ANotifyEvent(tbtnCustom2); }, true);
}

void TframeGlossaryBase::AddCustom3DatabaseItemPopupMenu(const QString &ATitle, TGlossaryNotifyEvent ANotifyEvent)
{
    AddMenuEntry(
        tbtnCustom3, ppmCustom3, ATitle, [this, ANotifyEvent]() { ANotifyEvent(tbtnCustom3); }, true);
}

void TframeGlossaryBase::AddCustom4DatabaseItemPopupMenu(const QString &ATitle, TGlossaryNotifyEvent ANotifyEvent)
{
    AddMenuEntry(
        tbtnCustom4, ppmCustom4, ATitle, [this, ANotifyEvent]() { ANotifyEvent(tbtnCustom4); }, true);
}

// After this a click reaches InsertClick again. Numbering for new entries restarts at 0, while
// items added earlier keep the tags they had.
void TframeGlossaryBase::ClearInsertPopupMenu()
{
    ClearButtonMenu(tbtnInsert, ppmInsert);
}

void TframeGlossaryBase::ClearEditPopupMenu()
{
    ClearButtonMenu(tbtnEdit, ppmEdit);
}

void TframeGlossaryBase::ClearCopyPopupMenu()
{
    ClearButtonMenu(tbtnCopy, ppmCopy);
}

// Removes the history entries and the page's own entries together, as they share one menu. The
// handler in FCustomClick[0] is kept and answers clicks again.
void TframeGlossaryBase::ClearCustom1PopupMenu()
{
    ClearButtonMenu(tbtnCustom1, ppmCustom1);
}

void TframeGlossaryBase::ClearCustom2PopupMenu()
{
    ClearButtonMenu(tbtnCustom2, ppmCustom2);
}

void TframeGlossaryBase::ClearCustom3PopupMenu()
{
    ClearButtonMenu(tbtnCustom3, ppmCustom3);
}

// Visibility isn't changed here, so a shown button stays in the toolbar with its stored handler
// or, without one, CustomClick(4, button).
void TframeGlossaryBase::ClearCustom4PopupMenu()
{
    ClearButtonMenu(tbtnCustom4, ppmCustom4);
}
