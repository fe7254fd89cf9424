/*
 * Opens the edit, insert and properties windows of countries, provinces, districts, boroughs and
 * places through one shared template. A constant per level gives the title, height and needed
 * lists, and a small function per level passes the opened lists to its frame. The window works on
 * a separate item, and the caller's item receives the result only after OK. The public functions
 * and the screen registry both end in these same level functions, so a change there reaches both.
 */
#include "territory/widgets/DBClassesTerritorialDivisionHelper.h"

#include "core/app/MainDM.h"
#include "core/widgets/VQFormUtils.h"
#include "platform/dataset/DataSet.h"
#include "territory/model/TerritorialDivision.h"
#include "territory/widgets/BoroughEditorFrame.h"
#include "territory/widgets/CountryEditorFrame.h"
#include "territory/widgets/DistrictEditorFrame.h"
#include "territory/widgets/PlaceEditorFrame.h"
#include "territory/widgets/ProvinceEditorFrame.h"
#include "ui/editors/BaseEditorForm.h"
#include "ui/widgets/BusyCursor.h"
#include "ui/widgets/ScreenRegistry.h"

#include <memory>
#include <vector>

namespace {

enum class TDivisionScreen
{
    Edit,
    Insert,
    Show
};

// The data module's lists a level's window opens before it shows, and how strictly.
enum class TListsNeeded
{
    None,
    // Each opened afresh; one that fails ends the routine.
    All,
    // Those not open yet are opened; the insert needs every one, the edit goes on without.
    PlaceLists
};

// What sets one level's window apart from another's. Lists holds pointers to members of the data
// module, so the constants can exist before any module does and are resolved against the module in
// use.
struct TDivisionWindow
{
    // UTF-8 text, converted with fromUtf8 when the window is built, since the Polish titles go
    // beyond ASCII.
    const char *Title;
    int Height;
    std::initializer_list<TClientDataSet *const TdmMain::*> Lists;
    TListsNeeded Needed;
};

// Opens the module's lists for the window; false when the routine must end without a window.
bool OpenDivisionLists(TdmMain *aModule, TDivisionScreen aScreen, const TDivisionWindow &aWindow,
                       std::vector<TClientDataSet *> &aSets)
{
    // Without a module, for the properties window or for a level without lists there is nothing to
    // open. That counts as success and leaves aSets empty; the caller evens out its size.
    if (!aModule || aScreen == TDivisionScreen::Show || aWindow.Needed == TListsNeeded::None)
        return true;
    for (TClientDataSet *const TdmMain::*list : aWindow.Lists) {
        TClientDataSet *set = aModule->*list;
        // The strict case calls DataSetOpen even for a list that is already active, so the user
        // picks from fresh data.
        if (aWindow.Needed == TListsNeeded::All) {
            if (!aModule->DataSetOpen(set, QString(), true))
                return false;
        } else {
            // An active list is used as it stands; only a closed one is opened.
            const bool open = set->Active() || aModule->DataSetOpen(set, QString(), true);
            if (!open && aScreen == TDivisionScreen::Insert)
                return false;
        }
        // A list that failed to open during a place's edit is added too. This keeps the positions:
        // if the provinces fail, the districts are still at index 2.
        aSets.push_back(set);
    }
    return true;
}

// The common course of the windows: open the lists, prepare a working item, build the window
// around a TFrame, show it and copy the result back. It returns true only for a confirmed edit or
// insert; failed lists, a cancelled window and the properties window all give false. aConfigure
// receives the frame and a list vector as long as aWindow.Lists.
template <class TItem, class TFrame, class TConfigure>
bool OpenDivisionEditor(TItem &aItem, TDivisionScreen aScreen, int ATop, int ALeft, const TDivisionWindow &aWindow,
                        TConfigure aConfigure)
{
    // The item's own data module goes first, the global one is the fallback. The lists, the
    // working item and the frame all use the same one.
    TdmMain *module = aItem.dmMain() ? aItem.dmMain() : GlobaldmMain();
    std::vector<TClientDataSet *> sets;
    if (!OpenDivisionLists(module, aScreen, aWindow, sets))
        return false;
    // The configure functions index this vector without checking. When no list was opened, as for
    // the properties window, it is filled up with null pointers, so that aSets[0] to aSets[3]
    // exist for a place.
    sets.resize(aWindow.Lists.size(), nullptr);
    // Editing happens on this separate item, so cancelling leaves the caller's item as it was. An
    // insert starts from a new item and ignores what the caller's item holds.
    std::unique_ptr<TItem> work = Create<TItem>(module);
    if (aScreen != TDivisionScreen::Insert)
        work->Assign(&aItem);
    // Declared after the working item and therefore destroyed before it, so the item handed to
    // Initialize outlives the window.
    const auto window = std::make_unique<TfrmBaseEditor>();
    {
        // The block ends the busy cursor before the window waits for the user.
        const TBusyCursor busy;
        auto *frame = new TFrame;
        frame->SetdmMain(module);
        // The frame gets its module and lists before Initialize fills it from the working item.
        aConfigure(*frame, sets);
        window->SetFrame(frame);
        window->resize(400, aWindow.Height);
        window->SetCaption(aScreen == TDivisionScreen::Edit     ? QStringLiteral("Edycja...")
                           : aScreen == TDivisionScreen::Insert ? QStringLiteral("Dodanie...")
                                                                : QStringLiteral("Właściwości..."));
        window->SetTitle(QString::fromUtf8(aWindow.Title));
        // Set for the place's properties window alone; the other levels and the place's edit and
        // insert leave it false.
        window->ShowModalOldStyle = aScreen == TDivisionScreen::Show && std::is_same_v<TItem, TPlace>;
        CentreOnScreen(*window);
        PositionForm(window.get(), ATop, ALeft);
        // Only the properties window passes true here, which makes it read-only.
        window->Initialize(work.get(), aScreen == TDivisionScreen::Show, {});
    }
    // The properties window gives false even after OK, so its caller's item is never overwritten.
    if (window->ShowModal() != mrOk || aScreen == TDivisionScreen::Show)
        return false;
    // The caller's item may still hold earlier values, as an insert did not copy them into the
    // working item. It is emptied before it takes over the new record.
    if (aScreen == TDivisionScreen::Insert)
        aItem.Clear();
    aItem.Assign(work.get());
    return true;
}

// Only the country has no parent level and so needs no list.
const TDivisionWindow CountryWindow{"Kraj", 250, {}, TListsNeeded::None};
const TDivisionWindow ProvinceWindow{"Województwo", 250, {&TdmMain::cdsStoredProcCountries}, TListsNeeded::All};
const TDivisionWindow DistrictWindow{"Powiat", 250, {&TdmMain::cdsStoredProcProvinces}, TListsNeeded::All};
const TDivisionWindow BoroughWindow{"Gmina", 250, {&TdmMain::cdsStoredProcDistricts}, TListsNeeded::All};
// The order of the lists is a contract with OpenPlace, which hands them to the frame by position:
// countries, provinces, districts, boroughs.
const TDivisionWindow PlaceWindow{"Miejscowość",
                                  490,
                                  {&TdmMain::cdsStoredProcCountries, &TdmMain::cdsStoredProcProvinces,
                                   &TdmMain::cdsStoredProcDistricts, &TdmMain::cdsStoredProcBoroughs},
                                  TListsNeeded::PlaceLists};

bool OpenCountry(TCountry &aItem, TDivisionScreen aScreen, int ATop, int ALeft)
{
    // The country's frame takes no lists, so the configure step does nothing.
    return OpenDivisionEditor<TCountry, TframeCountry>(aItem, aScreen, ATop, ALeft, CountryWindow,
                                                       [](TframeCountry &, const std::vector<TClientDataSet *> &) {});
}

bool OpenProvince(TProvince &aItem, TDivisionScreen aScreen, int ATop, int ALeft)
{
    // The braces build the frame's options from the only list the window names, here the
    // countries. The district and borough functions below do the same with their own parent's
    // list.
    return OpenDivisionEditor<TProvince, TframeProvince>(
        aItem, aScreen, ATop, ALeft, ProvinceWindow,
        [](TframeProvince &aFrame, const std::vector<TClientDataSet *> &aSets) { aFrame.SetOptions({aSets[0]}); });
}

bool OpenDistrict(TDistrict &aItem, TDivisionScreen aScreen, int ATop, int ALeft)
{
    return OpenDivisionEditor<TDistrict, TframeDistrict>(
        aItem, aScreen, ATop, ALeft, DistrictWindow,
        [](TframeDistrict &aFrame, const std::vector<TClientDataSet *> &aSets) { aFrame.SetOptions({aSets[0]}); });
}

bool OpenBorough(TBorough &aItem, TDivisionScreen aScreen, int ATop, int ALeft)
{
    return OpenDivisionEditor<TBorough, TframeBorough>(
        aItem, aScreen, ATop, ALeft, BoroughWindow,
        [](TframeBorough &aFrame, const std::vector<TClientDataSet *> &aSets) { aFrame.SetOptions({aSets[0]}); });
}

bool OpenPlace(TPlace &aItem, TDivisionScreen aScreen, int ATop, int ALeft)
{
    return OpenDivisionEditor<TPlace, TframePlace>(aItem, aScreen, ATop, ALeft, PlaceWindow,
                                                   [](TframePlace &aFrame, const std::vector<TClientDataSet *> &aSets) {
                                                       // Index 0 to 3 follow the order in PlaceWindow; a
                                                       // null entry means the list was not opened for this
                                                       // window.
                                                       aFrame.SetOptions({aSets[0], aSets[1], aSets[2], aSets[3]});
                                                   });
}

// The registry's entry for a level: its three windows, no history.
template <class TItem> TItemScreens DivisionScreens(bool (*aOpen)(TItem &, TDivisionScreen, int, int))
{
    // Only the function pointer is captured, by value, so the returned function can be kept after
    // this call. The history parameters are ignored.
    return [aOpen](TItemScreen aScreen, TDatabaseItem &aItem, int ATop, int ALeft, const TVariantArray &) {
        // The cast is unchecked. It holds because the registrations below pair each class name
        // with the function for that same class.
        auto &item = static_cast<TItem &>(aItem);
        switch (aScreen) {
        case TItemScreen::Edit:
            return aOpen(item, TDivisionScreen::Edit, ATop, ALeft);
        case TItemScreen::Insert:
            return aOpen(item, TDivisionScreen::Insert, ATop, ALeft);
        case TItemScreen::ShowProperty:
            (void)aOpen(item, TDivisionScreen::Show, ATop, ALeft);
            // Showing properties changes nothing, so the answer is false, as it is for the
            // history, which opens no window.
            return false;
        case TItemScreen::ShowHistory:
            return false;
        }
        // Reached only for a value outside the four cases above.
        return false;
    };
}

} // namespace

namespace DBClassesTerritorialDivisionHelper {

// The parameter array is ignored here and in the functions below; the position and the screen kind
// are all that is passed on.
bool EditCountry(TCountry &AItem, int ATop, int ALeft, const TVariantArray &)
{
    return OpenCountry(AItem, TDivisionScreen::Edit, ATop, ALeft);
}

// On OK the given item is cleared and filled with the new record; on cancel it keeps its contents.
bool InsertCountry(TCountry &AItem, int ATop, int ALeft, const TVariantArray &)
{
    return OpenCountry(AItem, TDivisionScreen::Insert, ATop, ALeft);
}

void ShowCountryProperty(TCountry &AItem, int ATop, int ALeft, const TVariantArray &)
{
    (void)OpenCountry(AItem, TDivisionScreen::Show, ATop, ALeft);
}

bool EditProvince(TProvince &AItem, int ATop, int ALeft, const TVariantArray &)
{
    return OpenProvince(AItem, TDivisionScreen::Edit, ATop, ALeft);
}

bool InsertProvince(TProvince &AItem, int ATop, int ALeft, const TVariantArray &)
{
    return OpenProvince(AItem, TDivisionScreen::Insert, ATop, ALeft);
}

void ShowProvinceProperty(TProvince &AItem, int ATop, int ALeft, const TVariantArray &)
{
    (void)OpenProvince(AItem, TDivisionScreen::Show, ATop, ALeft);
}

bool EditDistrict(TDistrict &AItem, int ATop, int ALeft, const TVariantArray &)
{
    return OpenDistrict(AItem, TDivisionScreen::Edit, ATop, ALeft);
}

bool InsertDistrict(TDistrict &AItem, int ATop, int ALeft, const TVariantArray &)
{
    return OpenDistrict(AItem, TDivisionScreen::Insert, ATop, ALeft);
}

void ShowDistrictProperty(TDistrict &AItem, int ATop, int ALeft, const TVariantArray &)
{
    (void)OpenDistrict(AItem, TDivisionScreen::Show, ATop, ALeft);
}

bool EditBorough(TBorough &AItem, int ATop, int ALeft, const TVariantArray &)
{
    return OpenBorough(AItem, TDivisionScreen::Edit, ATop, ALeft);
}

bool InsertBorough(TBorough &AItem, int ATop, int ALeft, const TVariantArray &)
{
    return OpenBorough(AItem, TDivisionScreen::Insert, ATop, ALeft);
}

void ShowBoroughProperty(TBorough &AItem, int ATop, int ALeft, const TVariantArray &)
{
    (void)OpenBorough(AItem, TDivisionScreen::Show, ATop, ALeft);
}

bool EditPlace(TPlace &AItem, int ATop, int ALeft, const TVariantArray &)
{
    return OpenPlace(AItem, TDivisionScreen::Edit, ATop, ALeft);
}

// No window opens if one of the four lists is closed and cannot be opened; the result is then
// false, just as for a cancel.
bool InsertPlace(TPlace &AItem, int ATop, int ALeft, const TVariantArray &)
{
    return OpenPlace(AItem, TDivisionScreen::Insert, ATop, ALeft);
}

void ShowPlaceProperty(TPlace &AItem, int ATop, int ALeft, const TVariantArray &)
{
    (void)OpenPlace(AItem, TDivisionScreen::Show, ATop, ALeft);
}

} // namespace DBClassesTerritorialDivisionHelper

// Separate from the full registration so that the place's windows can be had without the other
// levels.
void RegisterPlaceScreens(TScreenRegistry &aRegistry)
{
    aRegistry.RegisterEditor(TPlace::StaticClass().ClassName(), DivisionScreens<TPlace>(&OpenPlace));
}

// The class name is the registry key, and the template argument has to name the same class because
// of the unchecked cast in DivisionScreens.
void RegisterTerritorialDivisionScreens(TScreenRegistry &aRegistry)
{
    aRegistry.RegisterEditor(TCountry::StaticClass().ClassName(), DivisionScreens<TCountry>(&OpenCountry));
    aRegistry.RegisterEditor(TProvince::StaticClass().ClassName(), DivisionScreens<TProvince>(&OpenProvince));
    aRegistry.RegisterEditor(TDistrict::StaticClass().ClassName(), DivisionScreens<TDistrict>(&OpenDistrict));
    aRegistry.RegisterEditor(TBorough::StaticClass().ClassName(), DivisionScreens<TBorough>(&OpenBorough));
    RegisterPlaceScreens(aRegistry);
}
