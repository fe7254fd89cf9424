/*
 * Opens the edit, insert and property windows of a ride designation and registers them with the
 * screen registry. A window works on a separate object, either a copy or a newly created
 * designation, and the caller's designation takes the result over after OK, so Cancel leaves it
 * untouched. The three openers fill a TDesignationWindow and share RunDesignationWindow. Codes and
 * calendar periods hold a pointer to their owner, so each transfer between objects has to point
 * them at the new one.
 */
#include "territory/widgets/calendar/DBClassesCalendarAndSymbolHelper.h"

#include "core/objects/DatabaseItemList.h"
#include "core/util/UserMessages.h"
#include "core/widgets/VQFormUtils.h"
#include "territory/model/CalendarAndSymbol.h"
#include "territory/widgets/calendar/RideDesignationEditorFrame.h"
#include "ui/editors/BaseEditorForm.h"
#include "ui/widgets/BusyCursor.h"
#include "ui/widgets/ScreenRegistry.h"

#include <QDate>

#include <optional>

namespace {

constexpr int DesignationInsertWidth = 750;
constexpr int DesignationInsertHeight = 600;
// Added to the frame's own height when the setup gives no window size.
constexpr int DesignationEditorChrome = 110;

// What differs between the three windows. OldStyleModal left unset keeps the window's own setting;
// a default QSize is invalid, which makes the window follow the frame's size.
struct TDesignationWindow
{
    QString Caption;
    bool ReadOnly = false;
    bool SaveToDatabase = false;
    std::optional<bool> OldStyleModal;
    QSize Size;
};

// Clones the designation into an object that can be edited apart from it. The data module is set
// by hand, and codes and periods are made to name the copy as owner rather than the original. The
// cast is unchecked and relies on Clone giving back the same class.
std::unique_ptr<TRideDesignation> DesignationCopy(const TRideDesignation &aDesignation)
{
    std::unique_ptr<TDatabaseItem> clone = aDesignation.Clone();
    std::unique_ptr<TRideDesignation> copy(static_cast<TRideDesignation *>(clone.release()));
    copy->SetdmMain(aDesignation.dmMain());
    for (TDatabaseItem *code : *copy->Codes())
        code->SetOwner(copy.get());
    for (TDatabaseItem *link : *copy->CalendarPeriods())
        link->SetOwner(copy.get());
    return copy;
}

// The designation takes the window's copy, keeping its own owner.
void TakeDesignation(TRideDesignation &aTarget, const TRideDesignation &aEdited)
{
    // Read before Assign, so the target keeps its place in its own owner whatever Assign does to
    // that pointer.
    TDatabaseItem *owner = aTarget.Owner();
    aTarget.Assign(&aEdited);
    aTarget.SetOwner(owner);
    // aEdited is destroyed soon after this call, when the opener returns; a child still naming it
    // as owner would be left with a dangling pointer.
    for (TDatabaseItem *code : *aTarget.Codes())
        code->SetOwner(&aTarget);
    for (TDatabaseItem *link : *aTarget.CalendarPeriods())
        link->SetOwner(&aTarget);
}

// Builds the window, runs it and returns True on OK. aItem is edited directly, so callers pass an
// object they can throw away. The data module is set on the frame before Initialize hands it the
// item.
bool RunDesignationWindow(TRideDesignation &aItem, int ATop, int ALeft, const TDesignationWindow &aSetup)
{
    TfrmBaseEditor window;
    auto *frame = new TframeRideDesignation;
    {
        // The inner block ends the busy cursor before the modal loop begins.
        const TBusyCursor busy;
        frame->SetdmMain(aItem.dmMain());
        window.SetFrame(frame);
        if (aSetup.Size.isValid())
            window.resize(aSetup.Size);
        else
            window.resize(frame->width(), frame->height() + DesignationEditorChrome);
        PlaceOverWindow(&window, nullptr);
        // Comes after PlaceOverWindow, so that the given coordinates override the first placement.
        PositionForm(&window, ATop, ALeft);
        window.SaveToDatabase = aSetup.SaveToDatabase;
        window.SetCaption(aSetup.Caption);
        if (aSetup.OldStyleModal)
            window.ShowModalOldStyle = *aSetup.OldStyleModal;
        window.Initialize(&aItem, aSetup.ReadOnly, {});
        window.SetTitle(RideDesignationTitle(aItem.DesignationType()));
    }
    const bool ok = window.ShowModal() == mrOk;
    // The frame is used after the dialog closes, which works because the window holding it lives
    // until this function returns.
    if (ok)
        frame->AfterSave();
    return ok;
}

bool OpenDesignationScreen(TItemScreen aScreen, TDatabaseItem &aItem, int ATop, int ALeft, const TVariantArray &AParams)
{
    // The cast holds because this function is registered under TRideDesignation's class name
    // alone.
    auto &designation = static_cast<TRideDesignation &>(aItem);
    switch (aScreen) {
    case TItemScreen::Edit:
        return EditRideDesignation(designation, ATop, ALeft, AParams);
    case TItemScreen::Insert:
        return InsertRideDesignation(designation, ATop, ALeft, AParams);
    case TItemScreen::ShowProperty:
        return ShowRideDesignationProperty(designation, ATop, ALeft);
    case TItemScreen::ShowHistory:
        break;
    }
    return false;
}

} // namespace

QString RideDesignationTitle(int aDesignationType)
{
    switch (aDesignationType) {
    case 1:
        return QStringLiteral("Oznaczenie kursów");
    case 2:
        return QStringLiteral("Oznaczenie taryf");
    case 3:
        return QStringLiteral("Oznaczenie ulg");
    default:
        return QStringLiteral("Oznaczenie");
    }
}

bool EditRideDesignation(TRideDesignation &aDesignation, int ATop, int ALeft, const TVariantArray &)
{
    // City blocks editing for every type, but the read-only mark counts for type 1 only: a type 2
    // designation that is marked read-only and is not a city one still opens.
    if (aDesignation.City() || (aDesignation.DesignationType() == 1 && aDesignation.IsReadOnly())) {
        UserMessages().ShowInformation(TframeRideDesignation::ReadOnlyMessage);
        return false;
    }
    std::unique_ptr<TRideDesignation> copy = DesignationCopy(aDesignation);
    TDesignationWindow setup;
    setup.Caption = QStringLiteral("Edycja...");
    setup.SaveToDatabase = true;
    if (!RunDesignationWindow(*copy, ATop, ALeft, setup))
        return false;
    TakeDesignation(aDesignation, *copy);
    return true;
}

bool InsertRideDesignation(TRideDesignation &aDesignation, int ATop, int ALeft, const TVariantArray &AParams)
{
    std::unique_ptr<TRideDesignation> created = Create<TRideDesignation>();
    created->SetdmMain(aDesignation.dmMain());
    // A type of 0 or less becomes 1, so the new designation has a usable type and the window a
    // specific title.
    created->SetDesignationType(aDesignation.DesignationType() > 0 ? aDesignation.DesignationType() : 1);
    std::unique_ptr<TRideDesignationCode> code = Create<TRideDesignationCode>();
    const QDate today = QDate::currentDate();
    // The version starts on the first day of the month: one added on 17 May is valid from 1 May.
    code->SetValidFrom(TDateTime::FromQDate(QDate(today.year(), today.month(), 1)));
    // The owner must be set before the move below, which leaves code null.
    code->SetOwner(created.get());
    created->Codes()->Add(std::move(code));
    TDesignationWindow setup;
    setup.Caption = QStringLiteral("Dodanie...");
    setup.SaveToDatabase = true;
    setup.Size = QSize(DesignationInsertWidth, DesignationInsertHeight);
    // With no parameters, or an empty or null first one, the window's own modal setting stands.
    if (!AParams.empty() && !AParams[0].IsEmptyOrNull())
        setup.OldStyleModal = AParams[0].AsBoolean();
    if (!RunDesignationWindow(*created, ATop, ALeft, setup))
        return false;
    // Reached after OK only; clearing earlier would lose the caller's values on Cancel.
    aDesignation.Clear();
    TakeDesignation(aDesignation, *created);
    return true;
}

bool ShowRideDesignationProperty(TRideDesignation &aDesignation, int ATop, int ALeft)
{
    std::unique_ptr<TRideDesignation> copy = DesignationCopy(aDesignation);
    TDesignationWindow setup;
    setup.Caption = QStringLiteral("Właściwości...");
    setup.ReadOnly = true;
    (void)RunDesignationWindow(*copy, ATop, ALeft, setup);
    // False even when the window was closed with OK, as the designation has not changed.
    return false;
}

void RegisterCalendarAndSymbolEditors(TScreenRegistry &aRegistry)
{
    aRegistry.RegisterEditor(TRideDesignation::StaticClass().ClassName(), OpenDesignationScreen);
}
