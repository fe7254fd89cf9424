#pragma once

// The screens of the domains, registered by name: each domain's RegisterX(TScreenRegistry &) adds
// its own and the program's composition calls every one of them at start-up, so that the generic
// frames and the main window reach a domain's screen without naming it. What is registered lives
// in seams: what a test registers is gone after it. A later registration of a name replaces the
// earlier one.
#include "core/objects/ItemScreens.h"
#include "platform/variant/Variant.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QAction;
class QWidget;
class TBaseGUICommunication;
class TCategoryButtons;
class TdmMain;
class TframeBaseEditor;
class TDatabaseItem;
class TframeLPCBaseTreeView;
class TframePagination;
class TBasePagination;
class TUser;

// The second sheet of the list pages (the company tree): a frame the page hands its data module
// and pager and finalizes when another list is shown.
class IListPageSheet
{
public:
    virtual ~IListPageSheet() = default;
    virtual QWidget *Widget() = 0;
    virtual void SetdmMain(TdmMain *aValue) = 0;
    virtual void SetFramePagination(TframePagination *aValue) = 0;
    virtual void Finalize() = 0;
};
// Makes the sheet's frame inside aSheet.
using TListPageSheetFactory = std::function<IListPageSheet *(QWidget *aSheet)>;

// Makes the GUI communication object of a list page (what its buttons do).
using TGUICommunicationMaker = std::function<std::unique_ptr<TBaseGUICommunication>()>;

// Adds a domain's part to every tree browse frame of the list pages when the frame is made (its
// buttons, what it does when a list is shown or the frame first shows).
using TListFrameExtension = std::function<void(TframeLPCBaseTreeView &aFrame)>;

// One row of a page's action table: the action the main window makes for it and the view it
// shows. The main window reads the table when it builds its actions.
struct TViewAction
{
    QString Name{}; // the action's object name
    int Tag = 0;    // the privilege that enables it
    QString Caption{};
    // The data module's open data sets are closed before the view is shown.
    bool ClosesDataSets = false;
    // The view is shown only while its action is enabled and visible.
    bool OnlyWhenAllowed = false;
    // Shows the view on aPage, the page the table belongs to, reading through aModule.
    std::function<void(QWidget &aPage, TdmMain &aModule)> View{};
};

// The desk page of the main window's "Tessmira" view: one frame made once on the view's sheet
// that shows the list of each desk action.
class IDeskPage
{
public:
    virtual ~IDeskPage() = default;
    virtual QWidget *Widget() = 0;
    // Shows the view of the desk action named aActionName (its object name) with the action that
    // gates its buttons; false when the list could not be initialised or the entry shows no list.
    virtual bool ShowDeskView(const QString &aActionName, QAction *aAction) = 0;
};
// Makes the desk page inside aParent, reading through aModule.
using TDeskPageFactory = std::function<IDeskPage *(QWidget *aParent, TdmMain &aModule)>;

// The settings page of the main window's "Ustawienia" view, made once after the first log-on.
struct TSettingsPage
{
    QWidget *Widget = nullptr;
    // The page's category buttons, which the main window fills from the page's action table.
    TCategoryButtons *Categories = nullptr;
    // Asked before the page's view is left or the window closes: false when the user keeps the
    // page (unsaved changes kept); without aMayAsk (a log-out) unsaved changes are dropped unasked.
    // Empty: the page may always be left.
    std::function<bool(bool aMayAsk)> QueryLeave{};
};
// Makes the settings page inside aParent, reading through aModule.
using TSettingsPageFactory = std::function<TSettingsPage(QWidget *aParent, TdmMain &aModule)>;

// The users-and-groups window of the main window's "System" menu, shown modally over aParent.
using TUsersAndGroupsWindow = std::function<void(QWidget *aParent)>;

// The frame "Porównaj zmiany" of a list shows: aItem (read as the current row) against its older
// version aPriorId, filled and ready for the read-only editor window.
using TCompareChangesFactory = std::function<TframeBaseEditor *(TDatabaseItem &aItem, int aPriorId)>;

// Opens the person linked to aUser, from the user panel aPanel of the user editor or of the users
// and groups page.
using TUserPersonEditor = std::function<void(QWidget &aPanel, TUser &aUser)>;

// Resets the password (or with aPIN the PIN) of the user or web user aUserId through the password
// dialog: true when the user confirmed, with the entered text in aPassword. For aUserId 0 (a login
// not yet stored) nothing is sent and the caller stores aPassword.
using TPasswordReset = std::function<bool(QWidget *aParent, int aUserId, bool aPIN, QString &aPassword)>;

// The managers a company names are persons of the residents' domain: Prepare makes an item of the
// company's managers list a person of the given type belonging to the company, Row gives a
// manager's row texts (first name, last name, PESEL, phone, mobile phone, e-mail).
struct TCompanyManagerRows
{
    std::function<void(TDatabaseItem &aPerson, int aPersonType, int aCompanyId)> Prepare{};
    std::function<QStringList(const TDatabaseItem &aPerson)> Row{};
};

// The records of a list a page shows by name without naming their domain (the settings page's
// message templates, forms and applications and streets): the prototype of the list's rows, whose
// class's screens its buttons open, and the driver that pages it on the server.
struct TNamedList
{
    std::function<std::unique_ptr<TDatabaseItem>()> Prototype{};
    // Empty when the list is read whole.
    std::function<std::unique_ptr<TBasePagination>()> Pagination{};
};

// A pick list a screen opens by name without naming its domain (e.g. "Company" for the companies):
// true with aId (and aValues, when given, the chosen row's values) when the user chose a record.
using TNamedPickList =
    std::function<bool(int &aId, TdmMain *aModule, TVariantArray *aValues, const QString &aSearchText)>;

class TScreenRegistry
{
public:
    // Editors by class name: UserEdit, UserInsert, UserShowProperty and UserShowHistory of an item
    // of aClassName (or a descendant without screens of its own) whose persistence opens no window
    // of its own open these.
    void RegisterEditor(const QString &aClassName, TItemScreens aScreens);
    // A text an item's operation shows by name (see ShowItemNotice).
    void RegisterNotice(const QString &aName, TItemNotice aNotice);

    // The user panels show their "..." button for the linked person only when one is registered.
    void RegisterUserPersonEditor(TUserPersonEditor aEditor);
    // Empty for none.
    TUserPersonEditor UserPersonEditor() const;

    void RegisterPasswordReset(TPasswordReset aReset);
    // Empty when none is registered: the screens leave their reset buttons disabled.
    TPasswordReset PasswordReset() const;

    // Appends aAction to the action table aTable (a row of the same name is replaced in place).
    void RegisterViewAction(const QString &aTable, TViewAction aAction);
    // The table's rows in the order they were registered.
    QList<TViewAction> ViewActions(const QString &aTable) const;

    void RegisterGUICommunication(const QString &aName, TGUICommunicationMaker aMaker);
    // A new object of the name; nullptr for a name nobody registered.
    std::unique_ptr<TBaseGUICommunication> MakeGUICommunication(const QString &aName) const;

    void RegisterListFrameExtension(const QString &aName, TListFrameExtension aExtension);
    // In the order of their names.
    QList<TListFrameExtension> ListFrameExtensions() const;

    void RegisterListPageSheet(TListPageSheetFactory aFactory);
    // Empty when no domain registered one: the sheet stays empty.
    TListPageSheetFactory ListPageSheet() const;

    void RegisterDeskPage(TDeskPageFactory aFactory);
    // Empty when no domain registered one: the desk shows its categories only.
    TDeskPageFactory DeskPage() const;

    void RegisterSettingsPage(TSettingsPageFactory aFactory);
    // Empty when none is registered: the settings view shows an empty sheet.
    TSettingsPageFactory SettingsPage() const;

    void RegisterUsersAndGroups(TUsersAndGroupsWindow aWindow);
    // Empty when none is registered.
    TUsersAndGroupsWindow UsersAndGroups() const;

    void RegisterCompanyManagerRows(TCompanyManagerRows aRows);
    // Empty functions while the residents' screens are not registered.
    TCompanyManagerRows CompanyManagerRows() const;

    void RegisterNamedList(const QString &aName, TNamedList aList);
    // Empty members for a name nobody registered.
    TNamedList NamedList(const QString &aName) const;

    void RegisterPickList(const QString &aName, TNamedPickList aPickList);
    // Empty for a name nobody registered.
    TNamedPickList PickList(const QString &aName) const;

    void RegisterCompareChanges(TCompareChangesFactory aFactory);
    // Empty when no domain registered one: the lists show the generic comparison.
    TCompareChangesFactory CompareChanges() const;
};

// The program's registry.
TScreenRegistry Screens();

// The settings page's action table.
inline const QString SettingsViewTable = QStringLiteral("actmanSettings");
