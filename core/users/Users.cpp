/*
 * Implements users, groups and their privileges as items whose data lives in indexed property
 * arrays, while database work is handed to action classes and editing to helpers. A user or group
 * owns a list of TPrivilege, and a right is looked up in it by tag. The module catalogue supplies
 * the tags from which a group's full list and an editor's tree are built. Questions about the
 * current user go through CurrentTUser(), which has an answer only when that item really is a
 * TUser. RegisterUsersClasses makes the three classes known to the class registry.
 */
#include "core/users/Users.h"

#include "core/objects/ClassRegistry.h"
#include "core/users/DBClassesUsers.h"
#include "core/users/DBClassesUsersHelper.h"
#include "core/config/VQParams.h"
#include "core/rest/ServerContext.h"
#include "core/users/CurrentUser.h"
#include "core/users/ModuleCatalogue.h"
#include "core/users/OwnerCompanyUnit.h"
#include "platform/exceptions/Exceptions.h"

#include <QJsonArray>
#include <QJsonDocument>

IMPLEMENT_PERSISTENT_CLASS(TPrivilege, TDatabaseItem, "Users")
IMPLEMENT_PERSISTENT_CLASS(TUser, TDatabaseItem, "Users")
IMPLEMENT_PERSISTENT_CLASS(TUserGroup, TDatabaseItem, "Users")

namespace {

// A privilege list element: the privilege's object JSON, as an object or as its text.
QJsonObject PrivilegeJson(const QJsonValue &aValue)
{
    if (aValue.isObject())
        return aValue.toObject();
    // A value that is neither an object nor a string turns into empty text here and so ends in the
    // exception as well.
    const QJsonDocument document = QJsonDocument::fromJson(aValue.toString().toUtf8());
    if (!document.isObject())
        throw EConvertError(QStringLiteral("Niepoprawny opis uprawnienia"));
    return document.object();
}

// The counterpart of the user and group JSON: clears the item (keeping its write parameters),
// reads aMember as its object JSON and adds one privilege per element of "Privileges".
void AssignFromOwnerJson(TDatabaseItem &aItem, TDatabaseItemList &aPrivileges, const QJsonObject &AObj,
                         const QString &aMember)
{
    const TWriteParams writeParams = aItem.WriteParams();
    aItem.Clear();
    aItem.SetWriteParams(writeParams);
    aItem.FromJsonObject(AObj.value(aMember).toObject());
    const QJsonValue privileges = AObj.value(QLatin1String("Privileges"));
    // A missing list is no error; the item is then written without privileges being added from the
    // JSON.
    if (!privileges.isArray())
        return;
    // A bad element throws out of the loop when the item is already overwritten and earlier
    // privileges are added. The callers then do not reach their write.
    for (const QJsonValue &element : privileges.toArray()) {
        std::unique_ptr<TPrivilege> privilege = Create<TPrivilege>();
        privilege->FromJsonObject(PrivilegeJson(element));
        // Set after the JSON is read, so the item's own id replaces any owner named in the
        // element. The item must have been read first for its id to be right.
        privilege->SetOwnerId(aItem.Id());
        privilege->SetdmMain(aItem.dmMain());
        aPrivileges.Add(std::move(privilege));
    }
}

// Only -1 stands for this program; any other number, 0 included, is taken as an application id.
int ApplicationId(int AApplication)
{
    if (AApplication != -1)
        return AApplication;
    // This program's id, also before the global parameters exist.
    return AppParams() ? AppParams()->Id() : 9;
}

// Points into the catalogue's own data, so the caller must not free it; nullptr when there is no
// matching entry.
const TApplicationEntry *SelectedApplication(int AApplication)
{
    return ModuleCatalogue().FindApplication(CompanyCode(), ApplicationId(AApplication));
}

// Adds to AList without clearing it, a parent before its children. A module with tag 0 gets no
// entry of its own but is still descended into: tag 0 holding modules 5 and 7 gives two entries, 5
// and 7.
void AppendGroupPrivileges(const std::vector<TModuleEntry> &aModules, TDatabaseItemList &AList)
{
    for (const TModuleEntry &module : aModules) {
        if (module.Tag > 0) {
            std::unique_ptr<TPrivilege> privilege = Create<TPrivilege>();
            privilege->SetOwnerId(0);
            privilege->SetOwnerType(potGroup);
            privilege->SetPrivilegeTag(module.Tag);
            privilege->SetEnabled(false);
            privilege->SetReadOnly(false);
            AList.Add(std::move(privilege));
        }
        AppendGroupPrivileges(module.Modules, AList);
    }
}

// Each module gets its own node and its own copy, so changing a node does not touch APrivileges,
// and a tag that occurs twice in the catalogue gives two independent nodes.
void AddTreeNodes(const std::vector<TModuleEntry> &aModules, const TDatabaseItemList &APrivileges,
                  std::vector<std::unique_ptr<TPrivilegeTreeNode>> &aNodes)
{
    for (const TModuleEntry &module : aModules) {
        auto node = std::make_unique<TPrivilegeTreeNode>();
        node->Data = Create<TPrivilege>();
        if (const TPrivilege *held = TPrivilege::Find(APrivileges, module.Tag)) {
            node->Data->Assign(held);
        } else {
            node->Data->SetPrivilegeTag(module.Tag);
            node->Data->SetEnabled(false);
        }
        // Caption and owner are set after Assign because the copy brings those of the held
        // privilege with it.
        node->Data->SetCaption(module.Name);
        node->Data->SetOwnerId(0);
        node->Data->SetOwnerType(potSynchro);
        AddTreeNodes(module.Modules, APrivileges, node->Children);
        aNodes.push_back(std::move(node));
    }
}

QString UserString(const TDatabaseItem *aUser, TUser::TStringIndex aIndex)
{
    // The item may be of another class with a shorter array, so the length has to exceed the
    // index: the login at index 1 needs at least 2 strings, the password at index 3 at least 4.
    if (!aUser || aUser->GetPropertyArrayLength(diptString) <= aIndex)
        return QString();
    return aUser->GetStringProperty(aIndex);
}

// Keeps no user of its own but asks for the current one on each call, so a single instance stays
// correct when the user changes.
class TCurrentUserPrivileges final : public IUserPrivileges
{
public:
    bool IsLoggedIn() const override
    {
        const TUser *user = CurrentTUser();
        // A user object alone is not enough: one with Id 0 counts as not logged in.
        return user && user->Id() > 0;
    }
    std::optional<bool> PrivilegeReadOnly(int aTag) const override
    {
        const TUser *user = CurrentTUser();
        const TPrivilege *privilege = user ? user->FindPrivilage(aTag) : nullptr;
        // No value means the user lacks the privilege, while false means it is there and not
        // read-only. Enabled is not looked at here.
        return privilege ? std::optional<bool>(privilege->ReadOnly()) : std::nullopt;
    }
};

} // namespace

// ---- TPrivilege ----

void TPrivilege::InitPropertyArrays()
{
    // The Count enumerators give the array sizes, so a new property has to be added before them in
    // its enum.
    SafeSetPropertyArrayLength(diptString, strCount);
    SafeSetPropertyArrayLength(diptInteger, intCount);
    SafeSetPropertyArrayLength(diptBoolean, boolCount);
}

void TPrivilege::CreateDBActions()
{
    SetDBActions(std::make_unique<TDBPrivilegeActions>(this));
}

TPrivilege *TPrivilege::Find(const TDatabaseItemList &APrivilages, int ATag)
{
    // Entries of other classes are skipped. The result points to the list's own entry and is valid
    // only while that entry stays there.
    for (TDatabaseItem *item : APrivilages) {
        auto *privilege = dynamic_cast<TPrivilege *>(item);
        if (privilege && privilege->PrivilegeTag() == ATag)
            return privilege;
    }
    return nullptr;
}

void TPrivilege::AssignPrivilegeList(const TDatabaseItemList &ASource, TDatabaseItemList &ADesc)
{
    // Emptied before ASource is read, so the two must be different lists; otherwise there would be
    // nothing left to copy.
    ADesc.Clear();
    for (const TDatabaseItem *item : ASource)
        ADesc.Add(item->Clone());
}

bool TPrivilege::PrivilegesIsEqual(const TDatabaseItemList &aSource1, const TDatabaseItemList &aSource2)
{
    // One direction alone would accept extra entries: {5} is contained in {5, 7} but not the
    // reverse. Repeated tags are not counted, so {5, 5} equals {5} when the flags agree. An entry
    // that is not a TPrivilege makes the lists unequal.
    const auto contained = [](const TDatabaseItemList &aFrom, const TDatabaseItemList &aIn) {
        for (const TDatabaseItem *item : aFrom) {
            const auto *privilege = dynamic_cast<const TPrivilege *>(item);
            if (!privilege)
                return false;
            const TPrivilege *other = Find(aIn, privilege->PrivilegeTag());
            if (!other || other->Enabled() != privilege->Enabled() || other->ReadOnly() != privilege->ReadOnly())
                return false;
        }
        return true;
    };
    return contained(aSource1, aSource2) && contained(aSource2, aSource1);
}

bool TPrivilege::ParentsPrivilagesForUser(int aUserId, TDatabaseItemList &aUserPrivilages,
                                          const TDatabaseItemList *aGlobalPrivilages, TdmMain *dmMain)
{
    return TDBPrivilegeActions::ParentsPrivilagesForUser(aUserId, aUserPrivilages, aGlobalPrivilages, dmMain);
}

bool TPrivilege::ReadFromDatabase(int Id)
{
    return RequireDBActions().ReadFromDatabase(this, Id);
}

bool TPrivilege::WriteToDatabase()
{
    return RequireDBActions().WriteToDatabase(this);
}

// ---- TUser ----

void TUser::InitPropertyArrays()
{
    SafeSetPropertyArrayLength(diptString, strCount);
    SafeSetPropertyArrayLength(diptInteger, intCount);
    SafeSetPropertyArrayLength(diptBoolean, boolCount);
    SafeSetPropertyArrayLength(diptDateTime, dtCount);
    SafeSetPropertyArrayLength(diptObjectList, listCount);
    SetStringLength(strName, 50);
    SetStringLength(strLogin, 100);
    SetStringLength(strSysLogin, 100);
}

void TUser::CreateProperties()
{
    // Privileges() dereferences this list without a test, so it must exist before the first use.
    CreateObjectList(TPrivilege::StaticClass(), listPrivileges);
}

void TUser::CreateDBActions()
{
    SetDBActions(std::make_unique<TDBUserActions>(this));
}

int TUser::CompanyId() const
{
    const int stored = GetIntegerProperty(intCompanyId);
    // Only this getter falls back to the owner company. The property stays 0, and code that reads
    // intCompanyId directly sees that 0.
    return stored != 0 ? stored : GetOwnerCompanyID();
}

void TUser::Clear()
{
    TDatabaseItem::Clear();
    // Tested because Privileges() would dereference a null pointer on an item whose object lists
    // are not set up.
    if (GetPropertyArrayLength(diptObjectList) > 0 && GetObjectListProperty(listPrivileges))
        Privileges().Clear();
}

bool TUser::ActionEnabled(int ATag) const
{
    const TPrivilege *privilege = FindPrivilage(ATag);
    // A disabled privilege gives the same answer as a missing one, and ReadOnly plays no part.
    return privilege && privilege->Enabled();
}

TPrivilege *TUser::FindPrivilage(int aTag) const
{
    return TPrivilege::Find(Privileges(), aTag);
}

bool TUser::Logon(const QString &APassword, QString &aMessage)
{
    if (!TDBUserActions::LogonUser(*this, APassword, aMessage))
        return false;
    // Reached only after a successful logon; a refused password is not stored here.
    SetPassword(APassword);
    return true;
}

bool TUser::ChangePassword(const QString &AOldPassword, const QString &ANewPassword)
{
    if (!TDBUserActions::ChangePassword(*this, AOldPassword, ANewPassword))
        return false;
    // The copy held by the object follows an accepted change and keeps the old password after a
    // failed one.
    SetPassword(ANewPassword);
    return true;
}

bool TUser::ResetPassword(const QString &ANewPassword)
{
    if (!TDBUserActions::ResetPassword(*this, ANewPassword))
        return false;
    SetPassword(ANewPassword);
    return true;
}

// Works from an id without a TUser, so an object already loaded for that user keeps its old
// Password().
bool TUser::ChangePasswordById(int aId, const QString &AOldPassword, const QString &ANewPassword, TdmMain *admMain)
{
    return TDBUserActions::ChangePasswordById(aId, AOldPassword, ANewPassword, admMain);
}

bool TUser::ResetPasswordById(int AId, const QString &ANewPassword, TdmMain *admMain)
{
    return TDBUserActions::ResetPasswordById(AId, ANewPassword, admMain);
}

bool TUser::ResetPrivilages()
{
    // The user is read again so that the list in memory matches the reset one. False can therefore
    // also mean that the reset worked and only the reading failed.
    return TDBPrivilegeActions::ResetUserPrivilages(Id(), dmMain()) && ReadFromDatabase(Id());
}

void TUser::AllUsersAndGroups(TDatabaseItemList &List, TdmMain *dmMain)
{
    TDBUserActions::AllUsersAndGroups(List, dmMain);
}

void TUser::AllUsers(TDatabaseItemList &, TdmMain *) {}

int TUser::PersonIDFromUserId(TdmMain *AdmMain, int AUserID)
{
    return TDBUserActions::PersonIDFromUserId(AdmMain, AUserID);
}

int TUser::PersonsCompanyIDFromUserId(TdmMain *AdmMain, int AUserID)
{
    return TDBUserActions::PersonsCompanyIDFromUserId(AdmMain, AUserID);
}

bool TUser::UpdateSoftwareVer(const QString &SoftwareDate)
{
    return TDBUserActions::UpdateSoftwareVer(*this, SoftwareDate);
}

bool TUser::SoftVersion_Enabled(const QString &SoftwareDate)
{
    return TDBUserActions::SoftVersion_Enabled(*this, SoftwareDate);
}

int TUser::CurrentUserId(const QString &, const QString &, TdmMain *)
{
    return 0;
}

bool TUser::SetPasswordAndADLogin(int, const QString &, const QString &, TdmMain *)
{
    return false;
}

bool TUser::DeleteFromDatabase(int Id, TdmMain *dmMain)
{
    return RequireDBActions().DeleteFromDatabase(this, Id, dmMain);
}

bool TUser::ReadFromDatabase(int Id)
{
    return RequireDBActions().ReadFromDatabase(this, Id);
}

bool TUser::ReadFromDatabase(const TVariantArray &AParams)
{
    return RequireDBActions().ReadFromDatabase(this, AParams);
}

bool TUser::ReadBaseFromDatabase(int Id)
{
    // rpNoList is meant for this one read. The saved parameters are put back whether it succeeds
    // or not, so a later full read is not affected.
    const TReadParams readParams = ReadParams();
    SetReadParams(rpNoList);
    const bool result = RequireDBActions().ReadFromDatabase(this, Id);
    SetReadParamsValue(readParams);
    return result;
}

bool TUser::WriteToDatabase()
{
    return RequireDBActions().WriteToDatabase(this);
}

bool TUser::WriteToDatabase(const TVariantArray &AParams)
{
    return UserWriteHelper(*this, AParams);
}

bool TUser::WriteToDatabaseFromJSON(const QJsonObject &AObj)
{
    // Overwrites this object before the write is tried, so after a failed write it holds the
    // JSON's data and not its former values.
    AssignFromOwnerJson(*this, Privileges(), AObj, QStringLiteral("User"));
    return WriteToDatabase();
}

bool TUser::UserEdit(const TVariantArray &AParams, int ATop, int ALeft)
{
    return UserEditHelper(*this, AParams, ATop, ALeft);
}

bool TUser::UserInsert(const TVariantArray &AParams, int ATop, int ALeft)
{
    return UserInsertHelper(*this, AParams, ATop, ALeft);
}

// Editing and inserting share one helper; its last argument is false for an edit and true for an
// insert.
bool TUserGroup::UserEdit(const TVariantArray &AParams, int ATop, int ALeft)
{
    return UserGroupEditHelper(*this, AParams, ATop, ALeft, false);
}

bool TUserGroup::UserInsert(const TVariantArray &AParams, int ATop, int ALeft)
{
    return UserGroupEditHelper(*this, AParams, ATop, ALeft, true);
}

// ---- TUserGroup ----

void TUserGroup::InitPropertyArrays()
{
    SafeSetPropertyArrayLength(diptString, strCount);
    SafeSetPropertyArrayLength(diptBoolean, boolCount);
    SafeSetPropertyArrayLength(diptObjectList, listCount);
    SetStringLength(strName, 50);
}

void TUserGroup::CreateProperties()
{
    CreateObjectList(TPrivilege::StaticClass(), listPrivileges);
}

void TUserGroup::CreateDBActions()
{
    SetDBActions(std::make_unique<TDBUserGroupActions>(this));
}

void TUserGroup::AllGroups(TStringList &AStrings, TdmMain *dmMain)
{
    TDBUserGroupActions::AllGroups(AStrings, dmMain);
}

void TUserGroup::AllGroupsLight(TStringList &AStrings, TdmMain *dmMain)
{
    TDBUserGroupActions::AllGroupsLight(AStrings, dmMain);
}

void TUserGroup::BuildFullPrivileges()
{
    // BuildGroupPrivileges only appends, so the old entries have to go first. When the catalogue
    // has no entry for this program the list ends up empty.
    Privileges().Clear();
    BuildGroupPrivileges(Privileges(), -1);
}

bool TUserGroup::ResetUsersPrivilages()
{
    // Only the group's id is passed on, so TUser objects already loaded have to be read again to
    // show the reset privileges.
    return TDBPrivilegeActions::ResetGroupUsersPrivilages(Id(), dmMain());
}

bool TUserGroup::DeleteFromDatabase(int Id, TdmMain *dmMain)
{
    return RequireDBActions().DeleteFromDatabase(this, Id, dmMain);
}

bool TUserGroup::ReadFromDatabase(int Id)
{
    // A group without an actions object reports failure.
    return DBActions() && DBActions()->ReadFromDatabase(this, Id);
}

bool TUserGroup::WriteToDatabase()
{
    return DBActions() && DBActions()->WriteToDatabase(this);
}

bool TUserGroup::WriteToDatabaseFromJSON(const QJsonObject &AObj)
{
    AssignFromOwnerJson(*this, Privileges(), AObj, QStringLiteral("UserGroup"));
    return WriteToDatabase();
}

// ---- catalogue routines and the current user ----

void BuildGroupPrivileges(TDatabaseItemList &AList, int AApplication)
{
    if (const TApplicationEntry *application = SelectedApplication(AApplication))
        AppendGroupPrivileges(application->Modules, AList);
}

void FillPrivilegeTree(const TDatabaseItemList &APrivileges, std::vector<std::unique_ptr<TPrivilegeTreeNode>> &ATree,
                       int AApplication)
{
    // Roots are added to whatever ATree already holds, so a caller that refills a tree has to
    // clear it first.
    if (const TApplicationEntry *application = SelectedApplication(AApplication))
        AddTreeNodes(application->Modules, APrivileges, ATree);
}

const IUserPrivileges &CurrentUserPrivileges()
{
    // Created on the first call and kept until the program ends, so the reference may be held
    // across logins.
    static const TCurrentUserPrivileges privileges{};
    return privileges;
}

TUser *CurrentTUser()
{
    return dynamic_cast<TUser *>(CurrentUser());
}

QString UserLogin(const TDatabaseItem *aUser)
{
    // The index comes from TUser but is applied to an item of any class, so reordering TUser's
    // string enum would make this and UserPassword read the wrong string from items laid out the
    // old way.
    return UserString(aUser, TUser::strLogin);
}

QString UserPassword(const TDatabaseItem *aUser)
{
    return UserString(aUser, TUser::strPassword);
}

// Until TUser is registered the current user is a plain data item, so CurrentTUser() gives nullptr
// and CurrentUserPrivileges() reports nobody logged in.
void RegisterUsersClasses()
{
    RegisterClass(TPrivilege::StaticClass());
    RegisterClass(TUser::StaticClass());
    RegisterClass(TUserGroup::StaticClass());
}
