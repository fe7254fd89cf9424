/*
 * Opens the modal editor windows of vehicles and vehicle documents and carries their results back
 * to the caller's item. The screen registry's entries cast the item and hand it to an edit, insert
 * or property function; these prepare the object to show and pass it to one of two run functions,
 * which put a frame in a base editor window, initialise it and return the modal result. Vehicle
 * editing and both insertions work on a separate object that reaches the caller's item only on
 * mrOk, while document editing works on the caller's document directly.
 */
#include "companies/widgets/DBClassesBasicBusHelper.h"

#include "companies/model/BasicBusses.h"
#include "companies/widgets/BusDocumentFrame.h"
#include "companies/widgets/BusFrame.h"
#include "core/app/MainDM.h"
#include "core/objects/DataModuleCalls.h"
#include "core/users/CurrentUser.h"
#include "core/users/Users.h"
#include "core/util/UserMessages.h"
#include "core/util/VQUtils.h"
#include "core/widgets/VQFormUtils.h"
#include "platform/dataset/DataSet.h"
#include "ui/editors/BaseEditorForm.h"
#include "ui/widgets/BusyCursor.h"
#include "ui/widgets/ScreenRegistry.h"

#include <memory>

namespace {

constexpr int BusWindowWidth = 661;
constexpr int BusWindowHeight = 670;
constexpr int BusDocumentWindowWidth = 420;
constexpr int BusDocumentWindowHeight = 500;
// Asked by EditBus before a deleted vehicle is opened, because the edited copy loses its deleted
// mark whatever else the user changes.
const QString RestoreDeletedBusQuestion =
    QStringLiteral("Edycja spowoduje przywrócenie usuniętego pojazdu. Czy chcesz kontynuować?");

// Reads the first option as a flag; an empty list counts as False. The two kinds of window use it
// in opposite ways: a vehicle window saves when it is False, a document window when it is True.
bool CallerSaves(const TVariantArray &AParams)
{
    return !AParams.empty() && AParams.at(0).AsBoolean();
}

// The data sets the vehicle editor reads by position: groups, roads, parking places, places, two
// unused, vehicles.
TVariantArray BusEditorParams()
{
    // Without a main module the data set slots hold null objects, so the list keeps its seven
    // positions and the vehicles stay at index 6.
    TdmMain *module = GlobaldmMain();
    const auto dataSet = [module](TClientDataSet *const TdmMain::*aMember) {
        return Variant(static_cast<TObject *>(module ? module->*aMember : nullptr));
    };
    return {Variant(static_cast<TObject *>(nullptr)),
            dataSet(&TdmMain::cdsStoredProcRoads),
            dataSet(&TdmMain::cdsStoredProcRoadPointsType8),
            dataSet(&TdmMain::cdsStoredProcPlaces),
            Variant(static_cast<TObject *>(nullptr)),
            Variant(static_cast<TObject *>(nullptr)),
            dataSet(&TdmMain::cdsStoredProcBuses)};
}

// Returns the modal result and leaves any copying back to the caller. The window works on aShown
// itself, so aShown must stay alive until this returns; aGrid may be null.
int RunBusWindow(TBasicBus &aShown, int ATop, int ALeft, bool aReadOnly, bool aSave, const QString &aCaption,
                 TClientDataSet *aGrid)
{
    const auto window = std::make_unique<TfrmBaseEditor>();
    {
        // The busy cursor covers only the building of the window: the block ends before ShowModal,
        // so it is gone when the user starts working.
        const TBusyCursor busy;
        auto *frame = new TframeBus;
        frame->SetdmMain(aShown.dmMain() ? aShown.dmMain() : GlobaldmMain());
        window->SetFrame(frame);
        window->SaveToDatabase = aSave;
        window->ShowModalOldStyle = !aSave;
        window->SetCaption(aCaption);
        window->SetTitle(TBasicBus::VehiclesTypeName(aShown.BusType()));
        window->ResizeWindow(BusWindowWidth, BusWindowHeight);
        CentreOnScreen(*window);
        // One given coordinate is enough to leave the centred position: 40 and -1 call
        // PositionForm, while -1 and -1 keep the window centred.
        if (ATop >= 0 || ALeft >= 0)
            PositionForm(window.get(), ATop, ALeft);
        window->Initialize(&aShown, aReadOnly, BusEditorParams(), aGrid);
    }
    return window->ShowModal();
}

int RunBusDocumentWindow(TBusDocument &aShown, int ATop, int ALeft, bool aReadOnly, const TVariantArray &AParams,
                         const QString &aCaption)
{
    const bool save = CallerSaves(AParams);
    // The rules are the frame's only parameter. Without a second option a null object takes their
    // place, so the list given to Initialize still has one entry.
    const Variant rules = AParams.size() > 1 ? AParams.at(1) : Variant(static_cast<TObject *>(nullptr));
    const auto window = std::make_unique<TfrmBaseEditor>();
    {
        const TBusyCursor busy;
        auto *frame = new TframeBusDocument;
        frame->SetdmMain(aShown.dmMain() ? aShown.dmMain() : GlobaldmMain());
        window->SetFrame(frame);
        window->SaveToDatabase = save;
        window->ShowModalOldStyle = !save;
        window->SetCaption(aCaption);
        window->SetTitle(QStringLiteral("Dokument"));
        window->ResizeWindow(BusDocumentWindowWidth, BusDocumentWindowHeight);
        CentreOnScreen(*window);
        if (ATop >= 0 || ALeft >= 0)
            PositionForm(window.get(), ATop, ALeft);
        window->Initialize(&aShown, aReadOnly, {rules});
    }
    return window->ShowModal();
}

} // namespace

// Edits a copy, so a declined question or a cancelled window leaves aBus as it was.
bool EditBus(TBasicBus &aBus, int ATop, int ALeft, const TVariantArray &AParams)
{
    if (aBus.IsDeleted() && !AskYesNo(RestoreDeletedBusQuestion))
        return false;
    const std::unique_ptr<TBasicBus> copy = Create<TBasicBus>();
    copy->Assign(&aBus);
    copy->SetdmMain(aBus.dmMain());
    // Cleared before the window opens, so the confirmed vehicle comes back undeleted whether the
    // window or the caller saves it.
    copy->SetIsDeleted(false);
    if (RunBusWindow(*copy, ATop, ALeft, false, !CallerSaves(AParams), QStringLiteral("Edycja..."), nullptr) != mrOk)
        return false;
    aBus.Assign(copy.get());
    return true;
}

bool InsertBus(TBasicBus &aBus, int ATop, int ALeft, const TVariantArray &AParams)
{
    const std::unique_ptr<TBasicBus> created = Create<TBasicBus>();
    created->SetdmMain(aBus.dmMain());
    created->SetBusType(aBus.BusType());
    // Only type 2 gets a proposed number, and only when aBus has none of its own.
    if (aBus.BusType() == 2 && aBus.BusNumber().isEmpty())
        created->SetBusNumber(TBasicBus::MinFreeTaxiNumber(Now(), aBus.dmMain(), true));
    int company = 0;
    // The company is settled on aBus first and then given to the new vehicle, so aBus keeps it
    // after a cancel too. With option 7 and aBus at 3 the result is 7; with option 0 the next
    // check sees 0 and the current user's company is taken.
    if (ParamAsInteger(QStringLiteral("Company_ID"), AParams, company))
        aBus.SetCompany_ID(company);
    if (aBus.Company_ID() == 0)
        if (const auto *user = dynamic_cast<const TUser *>(CurrentUser()))
            aBus.SetCompany_ID(user->CompanyId());
    created->SetCompany_ID(aBus.Company_ID());
    if (RunBusWindow(*created, ATop, ALeft, false, !CallerSaves(AParams), QStringLiteral("Dodanie..."), nullptr) !=
        mrOk)
        return false;
    aBus.Assign(created.get());
    return true;
}

void ShowBusProperty(TBasicBus &aBus, int ATop, int ALeft, const TVariantArray &AParams)
{
    // A missing second option, a null object and an object of another class all end as a null
    // grid.
    TClientDataSet *grid = AParams.size() > 1 ? dynamic_cast<TClientDataSet *>(AParams.at(1).AsObject()) : nullptr;
    RunBusWindow(aBus, ATop, ALeft, true, false, QStringLiteral("Właściwości..."), grid);
}

// No copy is made: the window works on aDocument itself, so there is nothing to assign back and
// the result only reports mrOk.
bool EditBusDocument(TBusDocument &aDocument, int ATop, int ALeft, const TVariantArray &AParams)
{
    return RunBusDocumentWindow(aDocument, ATop, ALeft, false, AParams, QStringLiteral("Edycja...")) == mrOk;
}

bool InsertBusDocument(TBusDocument &aDocument, int ATop, int ALeft, const TVariantArray &AParams)
{
    const std::unique_ptr<TBusDocument> copy = Create<TBusDocument>();
    copy->Assign(&aDocument);
    copy->SetdmMain(aDocument.dmMain());
    if (RunBusDocumentWindow(*copy, ATop, ALeft, false, AParams, QStringLiteral("Dodanie...")) != mrOk)
        return false;
    // Cleared only after mrOk, so a cancelled insertion leaves the caller's document untouched.
    aDocument.Clear();
    aDocument.Assign(copy.get());
    return true;
}

void ShowBusDocumentProperty(TBusDocument &aDocument, int ATop, int ALeft, const TVariantArray &AParams)
{
    const std::unique_ptr<TBusDocument> copy = Create<TBusDocument>();
    copy->Assign(&aDocument);
    RunBusDocumentWindow(*copy, ATop, ALeft, true, AParams, QStringLiteral("Właściwości..."));
}

// The casts rely on the registry calling each entry with an item of the class it was registered
// for. Only a confirmed edit or insertion returns True; showing properties returns False because
// the caller's item has nothing new to take over.
void RegisterBusScreens(TScreenRegistry &aRegistry)
{
    aRegistry.RegisterEditor(
        TBasicBus::StaticClass().ClassName(),
        [](TItemScreen aScreen, TDatabaseItem &aItem, int ATop, int ALeft, const TVariantArray &AParams) {
            auto &bus = static_cast<TBasicBus &>(aItem);
            switch (aScreen) {
            case TItemScreen::Edit:
                return EditBus(bus, ATop, ALeft, AParams);
            case TItemScreen::Insert:
                return InsertBus(bus, ATop, ALeft, AParams);
            case TItemScreen::ShowProperty:
                ShowBusProperty(bus, ATop, ALeft, AParams);
                return false;
            case TItemScreen::ShowHistory:
                return false;
            }
            return false;
        });
    aRegistry.RegisterEditor(
        TBusDocument::StaticClass().ClassName(),
        [](TItemScreen aScreen, TDatabaseItem &aItem, int ATop, int ALeft, const TVariantArray &AParams) {
            auto &document = static_cast<TBusDocument &>(aItem);
            switch (aScreen) {
            case TItemScreen::Edit:
                return EditBusDocument(document, ATop, ALeft, AParams);
            case TItemScreen::Insert:
                return InsertBusDocument(document, ATop, ALeft, AParams);
            case TItemScreen::ShowProperty:
                ShowBusDocumentProperty(document, ATop, ALeft, AParams);
                return false;
            case TItemScreen::ShowHistory:
                return false;
            }
            return false;
        });
}
