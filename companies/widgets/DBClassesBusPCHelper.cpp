/*
 * Runs the modal windows of devices and of their permission groups through one template that
 * builds the frame, configures the base editor window and reports whether it ended with mrOk.
 * Editing and showing use a copy of the caller's item, and an edit assigns the copy back after OK.
 * Inserting a group fills a new object that the window saves. Inserting a device works on the
 * caller's item with the window's saving off, because a registration callback given to the frame
 * obtains the Id instead.
 */
#include "companies/widgets/DBClassesBusPCHelper.h"

#include "companies/model/BusPCCityCard.h"
#include "companies/model/BusPCGroup.h"
#include "companies/widgets/BusPCGroupEditor.h"
#include "companies/widgets/BusPCMobileEditor.h"
#include "companies/widgets/BusPCMobileInsertEditor.h"
#include "core/util/UserMessages.h"
#include "core/widgets/VQFormUtils.h"
#include "ui/editors/BaseEditorForm.h"
#include "ui/widgets/BusyCursor.h"
#include "ui/widgets/ScreenRegistry.h"

namespace {

// The settings in which these windows differ. Callers fill them by position, so the order of the
// fields matters: a caption and a title alone give an editable window that saves, and adding true,
// false makes it read-only without saving.
struct TDeviceWindow
{
    QString Caption;
    QString Title;
    bool ReadOnly = false;
    bool Save = true;
    bool OldStyle = false;
};

// What the clerk is told when the server did not take a device or a group: its reason, kept by the
// record's actions.
void ShowDeviceWriteError(QObject *, TDatabaseItem *aItem)
{
    // Both casts give null when there is no item or its actions belong to another class; the
    // reason then stays empty and the general message is shown.
    QString reason;
    if (const auto *device = dynamic_cast<const TDBBusPCCityCard *>(aItem ? aItem->DBActions() : nullptr))
        reason = device->LastWriteError();
    else if (const auto *group = dynamic_cast<const TDBBusPCGroup *>(aItem ? aItem->DBActions() : nullptr))
        reason = group->LastWriteError();
    UserMessages().ShowError(reason.isEmpty() ? QStringLiteral("Nieudana próba zapisu!") : reason);
}

// TFrame selects the editor frame and is named by the caller, since only the optional aPrepare
// mentions it. The window works on aItem itself, so callers that must protect their item pass a
// copy.
template <class TFrame>
bool ShowDeviceWindow(TDatabaseItem &aItem, const TDeviceWindow &aSpec, const TVariantArray &AParams, int ATop,
                      int ALeft, const std::function<void(TFrame &)> &aPrepare = {})
{
    TfrmBaseEditor window;
    {
        const TBusyCursor busy;
        auto *frame = new TFrame;
        // Runs before the frame joins the window and before Initialize, so what the callback sets,
        // such as the registration, is in place when the window starts.
        if (aPrepare)
            aPrepare(*frame);
        window.SetFrame(frame);
        frame->SetdmMain(aItem.dmMain());
        window.SaveToDatabase = aSpec.Save;
        window.SaveToDatabaseInTransaction = false;
        // A refused save keeps the window open with the clerk's changes and says why.
        window.OnDatabaseItemWriteError = ShowDeviceWriteError;
        window.ShowModalOldStyle = aSpec.OldStyle;
        CentreOnScreen(window);
        window.SetCaption(aSpec.Caption);
        window.SetTitle(aSpec.Title);
        PositionForm(&window, ATop, ALeft);
        window.Initialize(&aItem, aSpec.ReadOnly, AParams, nullptr);
    }
    return window.ShowModal() == mrOk;
}

// The main module is set explicitly after Assign, because ShowDeviceWindow passes the copy's
// module on to the frame.
template <class T> std::unique_ptr<T> CopyOfDevice(const T &aItem)
{
    std::unique_ptr<T> copy = Create<T>();
    copy->Assign(&aItem);
    copy->SetdmMain(aItem.dmMain());
    return copy;
}

const QString DeviceTitle = QStringLiteral("Urządzenie");
const QString GroupTitle = QStringLiteral("Uprawnienia urządzeń");

} // namespace

// The default settings let the window save the copy; aItem takes over the values only after OK, so
// a cancel leaves it unchanged.
bool EditBusPC(TBusPCCityCard &aItem, const TVariantArray &AParams, int ATop, int ALeft)
{
    const std::unique_ptr<TBusPCCityCard> copy = CopyOfDevice(aItem);
    if (!ShowDeviceWindow<TframeBusPCMobile>(*copy, {QStringLiteral("Edycja..."), DeviceTitle}, AParams, ATop, ALeft))
        return false;
    aItem.Assign(copy.get());
    return true;
}

// Returns True only with a positive Id from the registration. The window fills aItem directly, so
// a cancel does not bring back the values it had before the call.
bool InsertBusPC(TBusPCCityCard &aItem, const TVariantArray &AParams, int ATop, int ALeft)
{
    aItem.Clear();
    // The registration is the window's OK: a refused one says why and leaves the form as filled.
    int id = 0;
    // Given to the frame as its check: an empty text accepts, any other text is the refusal to
    // show. It keeps a reference to the local id, which is valid because the modal window ends
    // before this function returns.
    const auto registration = [&id](TDatabaseItem &aDevice) {
        // The window may validate once more on its way out: the device is registered once.
        if (id > 0)
            return QString();
        QString refusal;
        // A result of zero or less counts as refused, which leaves id open for another try from
        // the same window.
        id = static_cast<TBusPCCityCard &>(aDevice).RegisterItem(&refusal);
        if (id > 0)
            return QString();
        const QString failed = QStringLiteral("Błąd podczas rejestracji nowego urządzenia");
        // With the refusal "X" the text ends in ": X"; without one the general sentence stands
        // alone.
        return refusal.isEmpty() ? failed : failed + QStringLiteral(": ") + refusal;
    };
    // Saving is off here, since the registration already does the writing. OK alone is not enough:
    // without a positive id the insertion still counts as failed.
    if (!ShowDeviceWindow<TframeBusPCMobileInsert>(
            aItem, {QStringLiteral("Edycja..."), DeviceTitle, false, false}, AParams, ATop, ALeft,
            std::function<void(TframeBusPCMobileInsert &)>(
                [&registration](TframeBusPCMobileInsert &aFrame) { aFrame.SetRegistration(registration); })) ||
        id <= 0) {
        aItem.Clear();
        return false;
    }
    // The Id reaches the item only now, after the window has closed; the registration itself just
    // keeps it in the local variable.
    aItem.SetId(id);
    return true;
}

// Shows a copy read-only with saving off, so the window's result can be dropped.
void ShowBusPCProperty(TBusPCCityCard &aItem, const TVariantArray &AParams, int ATop, int ALeft)
{
    const std::unique_ptr<TBusPCCityCard> copy = CopyOfDevice(aItem);
    (void)ShowDeviceWindow<TframeBusPCMobile>(*copy, {QStringLiteral("Właściwości..."), DeviceTitle, true, false, true},
                                              AParams, ATop, ALeft);
}

bool EditBusPCGroup(TBusPCGroup &aItem, const TVariantArray &AParams, int ATop, int ALeft)
{
    const std::unique_ptr<TBusPCGroup> copy = CopyOfDevice(aItem);
    if (!ShowDeviceWindow<TframeBusPCgroupEditor>(*copy, {QStringLiteral("Edycja..."), GroupTitle}, AParams, ATop,
                                                  ALeft))
        return false;
    aItem.Assign(copy.get());
    return true;
}

// The new group takes only the main module from aItem, so the window starts without the caller's
// other values.
bool InsertBusPCGroup(TBusPCGroup &aItem, const TVariantArray &AParams, int ATop, int ALeft)
{
    std::unique_ptr<TBusPCGroup> group = Create<TBusPCGroup>();
    group->SetdmMain(aItem.dmMain());
    if (!ShowDeviceWindow<TframeBusPCgroupEditor>(*group, {QStringLiteral("Dodanie..."), GroupTitle}, AParams, ATop,
                                                  ALeft))
        return false;
    // Cleared only after OK, so a cancelled window leaves the caller's group as it was.
    aItem.Clear();
    aItem.Assign(group.get());
    return true;
}

void ShowBusPCGroupProperty(TBusPCGroup &aItem, const TVariantArray &AParams, int ATop, int ALeft)
{
    const std::unique_ptr<TBusPCGroup> copy = CopyOfDevice(aItem);
    (void)ShowDeviceWindow<TframeBusPCgroupEditor>(
        *copy, {QStringLiteral("Właściwości..."), GroupTitle, true, false, false}, AParams, ATop, ALeft);
}

// Both classes are registered under their qualified names, and each entry casts the item to the
// class of its own registration. Edit and insert pass on their result; showing properties returns
// False, and so does history, for which no window is opened.
void RegisterBusPCScreens(TScreenRegistry &aRegistry)
{
    aRegistry.RegisterEditor(
        TBusPCCityCard::StaticClass().QualifiedName(),
        [](TItemScreen aScreen, TDatabaseItem &aItem, int ATop, int ALeft, const TVariantArray &AParams) {
            auto &device = static_cast<TBusPCCityCard &>(aItem);
            switch (aScreen) {
            case TItemScreen::Edit:
                return EditBusPC(device, AParams, ATop, ALeft);
            case TItemScreen::Insert:
                return InsertBusPC(device, AParams, ATop, ALeft);
            case TItemScreen::ShowProperty:
                ShowBusPCProperty(device, AParams, ATop, ALeft);
                return false;
            case TItemScreen::ShowHistory:
                break;
            }
            return false;
        });
    aRegistry.RegisterEditor(
        TBusPCGroup::StaticClass().QualifiedName(),
        [](TItemScreen aScreen, TDatabaseItem &aItem, int ATop, int ALeft, const TVariantArray &AParams) {
            auto &group = static_cast<TBusPCGroup &>(aItem);
            switch (aScreen) {
            case TItemScreen::Edit:
                return EditBusPCGroup(group, AParams, ATop, ALeft);
            case TItemScreen::Insert:
                return InsertBusPCGroup(group, AParams, ATop, ALeft);
            case TItemScreen::ShowProperty:
                ShowBusPCGroupProperty(group, AParams, ATop, ALeft);
                return false;
            case TItemScreen::ShowHistory:
                break;
            }
            return false;
        });
}
