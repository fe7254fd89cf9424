/*
 * Keeps the registered screens, factories and actions in one TScreens value held by a single seam,
 * so a TScreenRegistry object carries no data and any copy reaches the same entries. A
 * registration goes through Change, which copies the whole value, alters the copy and sets it
 * back; a lookup reads the seam's current value and hands out its own copy. Editors and notices
 * are the exception: they pass on to the item screens' own registration functions. A lookup sees
 * only what was registered before it, so registration has to come first.
 */
#include "ui/widgets/ScreenRegistry.h"

#include "core/objects/BaseGUICommunication.h"
#include "platform/seam/Seam.h"

#include <QHash>
#include <QMap>

namespace {

// One struct for everything, so that a single seam swaps all registrations together. The members
// start as empty functions and containers, which is what a lookup answers until something is
// registered.
struct TScreens
{
    QHash<QString, QList<TViewAction>> ViewTables;
    // A QMap rather than a QHash because ListFrameExtensions() hands out the values in key order;
    // a QHash would give them in no fixed order.
    QMap<QString, TListFrameExtension> ListFrameExtensions;
    QHash<QString, TGUICommunicationMaker> GUICommunications;
    QHash<QString, TNamedList> NamedLists;
    QHash<QString, TNamedPickList> PickLists;
    TListPageSheetFactory ListPageSheet;
    TDeskPageFactory DeskPage;
    TSettingsPageFactory SettingsPage;
    TUsersAndGroupsWindow UsersAndGroups;
    TCompareChangesFactory CompareChanges;
    TUserPersonEditor UserPersonEditor;
    TPasswordReset PasswordReset;
    TCompanyManagerRows CompanyManagerRows;
};

TSeam<TScreens> &Registered()
{
    // Built on the first call, so a registration made during static initialisation also finds it
    // ready.
    static TSeam<TScreens> seam;
    return seam;
}

// aChange works on a copy that replaces the seam's value only afterwards. A Change started inside
// aChange would therefore be lost when the outer Set runs.
template <class F> void Change(F aChange)
{
    TScreens screens = Registered().Get();
    aChange(screens);
    Registered().Set(std::move(screens));
}

} // namespace

void TScreenRegistry::RegisterEditor(const QString &aClassName, TItemScreens aScreens)
{
    RegisterItemScreens(aClassName, std::move(aScreens));
}

void TScreenRegistry::RegisterNotice(const QString &aName, TItemNotice aNotice)
{
    RegisterItemNotice(aName, std::move(aNotice));
}

void TScreenRegistry::RegisterUserPersonEditor(TUserPersonEditor aEditor)
{
    // Capturing the parameter by reference and moving from it is fine because Change runs the
    // lambda before it returns.
    Change([&](TScreens &aScreens) { aScreens.UserPersonEditor = std::move(aEditor); });
}

TUserPersonEditor TScreenRegistry::UserPersonEditor() const
{
    return Registered().Get().UserPersonEditor;
}

void TScreenRegistry::RegisterPasswordReset(TPasswordReset aReset)
{
    Change([&](TScreens &aScreens) { aScreens.PasswordReset = std::move(aReset); });
}

TPasswordReset TScreenRegistry::PasswordReset() const
{
    return Registered().Get().PasswordReset;
}

void TScreenRegistry::RegisterCompanyManagerRows(TCompanyManagerRows aRows)
{
    Change([&](TScreens &aScreens) { aScreens.CompanyManagerRows = std::move(aRows); });
}

TCompanyManagerRows TScreenRegistry::CompanyManagerRows() const
{
    return Registered().Get().CompanyManagerRows;
}

void TScreenRegistry::RegisterViewAction(const QString &aTable, TViewAction aAction)
{
    Change([&](TScreens &aScreens) {
        // operator[] creates an empty table for a name not used before, so the first row needs no
        // separate step.
        QList<TViewAction> &table = aScreens.ViewTables[aTable];
        for (TViewAction &row : table)
            if (row.Name == aAction.Name) {
                // Replacing in place keeps the row's position: with rows A, B, C a second B gives
                // A, new B, C. The return leaves only the lambda, and Change still stores the
                // result.
                row = std::move(aAction);
                return;
            }
        table.append(std::move(aAction));
    });
}

QList<TViewAction> TScreenRegistry::ViewActions(const QString &aTable) const
{
    // value() answers an empty list for an unknown table and adds no entry.
    return Registered().Get().ViewTables.value(aTable);
}

void TScreenRegistry::RegisterGUICommunication(const QString &aName, TGUICommunicationMaker aMaker)
{
    Change([&](TScreens &aScreens) { aScreens.GUICommunications.insert(aName, std::move(aMaker)); });
}

std::unique_ptr<TBaseGUICommunication> TScreenRegistry::MakeGUICommunication(const QString &aName) const
{
    // An unknown name gives an empty function, and calling that would throw
    // std::bad_function_call, hence the test before the call.
    const TGUICommunicationMaker maker = Registered().Get().GUICommunications.value(aName);
    return maker ? maker() : nullptr;
}

void TScreenRegistry::RegisterListFrameExtension(const QString &aName, TListFrameExtension aExtension)
{
    Change([&](TScreens &aScreens) { aScreens.ListFrameExtensions.insert(aName, std::move(aExtension)); });
}

QList<TListFrameExtension> TScreenRegistry::ListFrameExtensions() const
{
    return Registered().Get().ListFrameExtensions.values();
}

void TScreenRegistry::RegisterListPageSheet(TListPageSheetFactory aFactory)
{
    Change([&](TScreens &aScreens) { aScreens.ListPageSheet = std::move(aFactory); });
}

TListPageSheetFactory TScreenRegistry::ListPageSheet() const
{
    return Registered().Get().ListPageSheet;
}

void TScreenRegistry::RegisterDeskPage(TDeskPageFactory aFactory)
{
    Change([&](TScreens &aScreens) { aScreens.DeskPage = std::move(aFactory); });
}

TDeskPageFactory TScreenRegistry::DeskPage() const
{
    return Registered().Get().DeskPage;
}

void TScreenRegistry::RegisterSettingsPage(TSettingsPageFactory aFactory)
{
    Change([&](TScreens &aScreens) { aScreens.SettingsPage = std::move(aFactory); });
}

TSettingsPageFactory TScreenRegistry::SettingsPage() const
{
    return Registered().Get().SettingsPage;
}

void TScreenRegistry::RegisterUsersAndGroups(TUsersAndGroupsWindow aWindow)
{
    Change([&](TScreens &aScreens) { aScreens.UsersAndGroups = std::move(aWindow); });
}

TUsersAndGroupsWindow TScreenRegistry::UsersAndGroups() const
{
    return Registered().Get().UsersAndGroups;
}

void TScreenRegistry::RegisterNamedList(const QString &aName, TNamedList aList)
{
    Change([&](TScreens &aScreens) { aScreens.NamedLists.insert(aName, std::move(aList)); });
}

TNamedList TScreenRegistry::NamedList(const QString &aName) const
{
    // For an unknown name this is a default TNamedList, so callers have to test Prototype and
    // Pagination before calling them.
    return Registered().Get().NamedLists.value(aName);
}

void TScreenRegistry::RegisterPickList(const QString &aName, TNamedPickList aPickList)
{
    Change([&](TScreens &aScreens) { aScreens.PickLists.insert(aName, std::move(aPickList)); });
}

TNamedPickList TScreenRegistry::PickList(const QString &aName) const
{
    return Registered().Get().PickLists.value(aName);
}

void TScreenRegistry::RegisterCompareChanges(TCompareChangesFactory aFactory)
{
    Change([&](TScreens &aScreens) { aScreens.CompareChanges = std::move(aFactory); });
}

TCompareChangesFactory TScreenRegistry::CompareChanges() const
{
    return Registered().Get().CompareChanges;
}

TScreenRegistry Screens()
{
    return {};
}
