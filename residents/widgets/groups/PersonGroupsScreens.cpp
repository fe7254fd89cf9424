/*
 * Opens the windows for group types, groups and a person's group memberships, and registers them
 * by item class. Editing and inserting run the editor window on a separate object and copy it into
 * the caller's item only after OK; the properties windows show an object of their own and save
 * nothing. A membership has no editor here: editing or inserting one means picking a group from a
 * paged list and taking its id. The registered functions return true only when the item took new
 * values.
 */
#include "residents/widgets/groups/PersonGroupsScreens.h"

#include "core/app/MainDM.h"
#include "core/objects/DataModuleCalls.h"
#include "core/widgets/VQFormUtils.h"
#include "platform/dataset/DataSet.h"
#include "platform/strings/StringList.h"
#include "residents/model/PersonGroupXDriver.h"
#include "residents/model/PersonGroups.h"
#include "residents/widgets/groups/PersonGroupFrame.h"
#include "residents/widgets/groups/PersonGroupTypeFrame.h"
#include "residents/widgets/groups/PersonGroupsPagination.h"
#include "ui/choice/ChoiceGrid.h"
#include "ui/choice/VQChoiceForms.h"
#include "ui/editors/BaseEditorForm.h"
#include "ui/lists/FrameGridWithSearch.h"
#include "ui/lists/FramePagination.h"
#include "ui/widgets/BusyCursor.h"
#include "ui/widgets/ScreenRegistry.h"

#include <QScopeGuard>

#include <optional>

namespace {

using PersonGroups::TPersonGroupType;

// Tells ShowWindow whether the window writes its item to the database; the properties windows use
// None.
enum class TSaving
{
    Save,
    None,
};

struct TWindowSpec
{
    QString Caption;
    bool ReadOnly = false;
    TSaving Saving = TSaving::Save;
    // Left empty, the window keeps its own default for ShowModalOldStyle.
    std::optional<bool> OldStyle;
};

// The frame of the item's class over aItem in the editor window; the window never frees the item.
template <class TFrame, class TItem>
bool ShowWindow(TItem &aItem, const TWindowSpec &aSpec, const TVariantArray &AParams, int ATop, int ALeft)
{
    TfrmBaseEditor window;
    {
        // The inner block ends the busy cursor before ShowModal starts waiting for the user.
        const TBusyCursor busy;
        auto *frame = new TFrame;
        window.SetFrame(frame);
        // The type pick list asks the frame for this module first and falls back to the global
        // one.
        frame->SetdmMain(aItem.dmMain());
        window.SaveToDatabase = aSpec.Saving == TSaving::Save;
        window.SaveToDatabaseInTransaction = false;
        if (aSpec.OldStyle)
            window.ShowModalOldStyle = *aSpec.OldStyle;
        CentreOnScreen(window);
        window.SetCaption(aSpec.Caption);
        window.SetTitle(aItem.Caption());
        // Comes after the centring, so that the position handed in by the caller is applied last.
        PositionForm(&window, ATop, ALeft);
        // Initialize comes after the frame, the saving flags and the captions have been set, and
        // gets the item those were made for.
        window.Initialize(&aItem, aSpec.ReadOnly, AParams, nullptr);
    }
    return window.ShowModal() == mrOk;
}

// Edit and insert: the window works on a copy (or a new item), which it saves; the item then takes
// the saved values.
template <class TFrame, class TItem>
bool EditCopy(TItem &aItem, std::unique_ptr<TItem> aCopy, const QString &aCaption, const TVariantArray &AParams,
              int ATop, int ALeft)
{
    // The object in the window has to work with the same data module as the caller's item.
    aCopy->SetdmMain(aItem.dmMain());
    // On anything but OK the copy is dropped and aItem keeps its values: a name changed from "A"
    // to "B" and then cancelled is still "A" for the caller.
    if (!ShowWindow<TFrame>(*aCopy, {aCaption, false, TSaving::Save, std::nullopt}, AParams, ATop, ALeft))
        return false;
    aItem.Assign(aCopy.get());
    return true;
}

// The first parameter, when there is one, chooses the window's style: an empty array gives nothing
// and so the window's default, while a first element of false gives false.
std::optional<bool> OldStyleOf(const TVariantArray &AParams)
{
    if (AParams.empty())
        return std::nullopt;
    return AParams.front().AsBoolean();
}

// The group pick list over the module's groups data set, paged; on the row of aGroupId when
// not 0. The chosen group's id, or nothing when the list closed without OK.
std::optional<int> ChooseGroup(int aGroupId)
{
    TdmMain *module = GlobaldmMain();
    if (!module)
        return std::nullopt;
    TClientDataSet *dataSet = module->cdsStoredProcPersonGroup;
    // Declared before the driver and the form, so the data set is closed after both are gone,
    // whichever return is taken.
    const auto closeAtEnd = qScopeGuard([module, dataSet] { module->DataSetClose(dataSet); });
    // Declared before the form, so it outlives the pager and the grid that are bound to it.
    TPersonGroupPagination driver;
    TfrmChoiceGrid form;
    {
        const TBusyCursor busy;
        form.setWindowTitle(QStringLiteral("Wybierz grupę"));
        TStringList fields;
        AddChoiceFields(fields, {"Name=Nazwa", "Description=Opis", "GroupTypeName=Typ Grupy"});
        form.Initialize(dataSet, &fields, QStringLiteral("Grupy mieszkańców"), nullptr, {}, false, false, nullptr, true,
                        false);
        // The module and data set must be in place before DoDataSetRequery, or the driver loads
        // nothing.
        driver.SetdmMain(module);
        driver.SetDataset(dataSet);
        TframePagination &pager = *form.Pagination();
        pager.show();
        pager.SetPage(1);
        pager.SetDefaultPagination();
        BindPagination(pager, driver);
        BindGridPagination(*form.GridWithSearch(), driver);
        pager.DoDataSetRequery();
        form.GridWithSearch()->AutosizeGridColumns();
        // Inserting passes 0, as there is no current group to look for.
        if (aGroupId != 0)
            LocateChoiceId(dataSet, aGroupId);
    }
    if (form.Execute() != QDialog::Accepted)
        return std::nullopt;
    // The id is read before the guard closes the data set.
    return form.GetValue(QStringLiteral("ID")).AsInteger();
}

// Closing the list without OK leaves the membership as it was. On OK just the group's id is set;
// this function does not save it.
bool TakeChosenGroup(TPersonGroupXDriver &aMembership, std::optional<int> aChosen)
{
    if (!aChosen)
        return false;
    aMembership.SetPersonGroup_ID(*aChosen);
    return true;
}

} // namespace

bool EditPersonGroupType(TPersonGroupType &aItem, const TVariantArray &AParams, int ATop, int ALeft)
{
    // A protected type opens in the properties window instead. The result is false because nothing
    // was changed, and -1 replaces the caller's position.
    if (aItem.ReadOnly()) {
        ShowPersonGroupTypeProperties(aItem, AParams, -1, -1);
        return false;
    }
    return EditCopy<TframePersonGroupType>(aItem, aItem.Duplicate(), QStringLiteral("Edycja..."), AParams, ATop, ALeft);
}

bool InsertPersonGroupType(TPersonGroupType &aItem, const TVariantArray &AParams, int ATop, int ALeft)
{
    // The window starts from a new, empty type, not from aItem's values; on OK aItem is
    // overwritten with what was entered.
    return EditCopy<TframePersonGroupType>(aItem, Create<TPersonGroupType>(), QStringLiteral("Dodanie..."), AParams,
                                           ATop, ALeft);
}

void ShowPersonGroupTypeProperties(TPersonGroupType &aItem, const TVariantArray &AParams, int ATop, int ALeft)
{
    // The window gets a duplicate, so the caller's item stays out of its reach, and its result is
    // ignored because there is nothing to take over.
    const std::unique_ptr<TPersonGroupType> copy = aItem.Duplicate();
    (void)ShowWindow<TframePersonGroupType>(
        *copy, {QStringLiteral("Właściwości..."), true, TSaving::None, OldStyleOf(AParams)}, AParams, ATop, ALeft);
}

bool EditPersonGroup(PersonGroups::TPersonGroup &aItem, const TVariantArray &AParams, int ATop, int ALeft)
{
    // Follows the same rule as for types: a protected group is only shown, and the caller gets
    // false.
    if (aItem.ReadOnly()) {
        ShowPersonGroupProperties(aItem, AParams, -1, -1);
        return false;
    }
    return EditCopy<TframePersonGroup>(aItem, aItem.Duplicate(), QStringLiteral("Edycja..."), AParams, ATop, ALeft);
}

bool InsertPersonGroup(PersonGroups::TPersonGroup &aItem, const TVariantArray &AParams, int ATop, int ALeft)
{
    // As with types, aItem is only the receiver of the new group's values, and only after OK.
    return EditCopy<TframePersonGroup>(aItem, Create<PersonGroups::TPersonGroup>(), QStringLiteral("Dodanie..."),
                                       AParams, ATop, ALeft);
}

void ShowPersonGroupProperties(PersonGroups::TPersonGroup &aItem, const TVariantArray &AParams, int ATop, int ALeft)
{
    // Unlike the type's window, this one uses the old style whatever AParams holds.
    const std::unique_ptr<PersonGroups::TPersonGroup> copy = aItem.Duplicate();
    (void)ShowWindow<TframePersonGroup>(*copy, {QStringLiteral("Właściwości..."), true, TSaving::None, true}, AParams,
                                        ATop, ALeft);
}

bool ChoosePersonGroupForInsert(TPersonGroupXDriver &aMembership)
{
    return TakeChosenGroup(aMembership, ChooseGroup(0));
}

bool ChoosePersonGroupForEdit(TPersonGroupXDriver &aMembership)
{
    // The list opens on the membership's current group; an id of 0 skips that step, just as for an
    // insert.
    return TakeChosenGroup(aMembership, ChooseGroup(aMembership.PersonGroup_ID()));
}

// The membership is used only for its module and group id, so the group itself is read from the
// database first. If that read fails, no window opens.
void ShowMembershipGroupProperties(TPersonGroupXDriver &aMembership, int ATop, int ALeft)
{
    const std::unique_ptr<PersonGroups::TPersonGroup> group = Create<PersonGroups::TPersonGroup>();
    group->SetdmMain(aMembership.dmMain());
    if (!group->ReadFromDatabase(aMembership.PersonGroup_ID()))
        return;
    (void)ShowWindow<TframePersonGroup>(*group, {QStringLiteral("Właściwości..."), true, TSaving::None, true}, {}, ATop,
                                        ALeft);
}

void RegisterPersonGroupScreens(TScreenRegistry &aRegistry)
{
    // The class's qualified name is the key for the editor. The static_cast below does no check,
    // so it relies on being called with an item of exactly the class registered here.
    aRegistry.RegisterEditor(
        TPersonGroupType::StaticClass().QualifiedName(),
        [](TItemScreen aScreen, TDatabaseItem &aItem, int ATop, int ALeft, const TVariantArray &AParams) {
            auto &type = static_cast<TPersonGroupType &>(aItem);
            switch (aScreen) {
            case TItemScreen::Edit:
                return EditPersonGroupType(type, AParams, ATop, ALeft);
            case TItemScreen::Insert:
                return InsertPersonGroupType(type, AParams, ATop, ALeft);
            case TItemScreen::ShowProperty:
                ShowPersonGroupTypeProperties(type, AParams, ATop, ALeft);
                // Showing properties changes nothing, so it reports false like a cancelled edit.
                return false;
            // There is no history window for these items; the case falls through to false.
            case TItemScreen::ShowHistory:
                break;
            }
            return false;
        });
    // Groups follow the same pattern as types, with the screen number picking the function and
    // only Edit and Insert able to return true.
    aRegistry.RegisterEditor(
        PersonGroups::TPersonGroup::StaticClass().QualifiedName(),
        [](TItemScreen aScreen, TDatabaseItem &aItem, int ATop, int ALeft, const TVariantArray &AParams) {
            auto &group = static_cast<PersonGroups::TPersonGroup &>(aItem);
            switch (aScreen) {
            case TItemScreen::Edit:
                return EditPersonGroup(group, AParams, ATop, ALeft);
            case TItemScreen::Insert:
                return InsertPersonGroup(group, AParams, ATop, ALeft);
            case TItemScreen::ShowProperty:
                ShowPersonGroupProperties(group, AParams, ATop, ALeft);
                return false;
            case TItemScreen::ShowHistory:
                break;
            }
            return false;
        });
    // The parameters are left unnamed because none of the membership screens use them. The
    // position matters only for the properties window, as the pick list does not take one.
    aRegistry.RegisterEditor(TPersonGroupXDriver::StaticClass().QualifiedName(),
                             [](TItemScreen aScreen, TDatabaseItem &aItem, int ATop, int ALeft, const TVariantArray &) {
                                 auto &membership = static_cast<TPersonGroupXDriver &>(aItem);
                                 switch (aScreen) {
                                 case TItemScreen::Edit:
                                     return ChoosePersonGroupForEdit(membership);
                                 case TItemScreen::Insert:
                                     return ChoosePersonGroupForInsert(membership);
                                 case TItemScreen::ShowProperty:
                                     ShowMembershipGroupProperties(membership, ATop, ALeft);
                                     return false;
                                 case TItemScreen::ShowHistory:
                                     break;
                                 }
                                 return false;
                             });
}
