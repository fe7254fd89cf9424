#pragma once

#include "core/objects/BasicClasses.h"
#include "core/util/VQPrivilagesUtil.h"

#include <QJsonObject>
#include <QString>

#include <memory>
#include <vector>

class TStringList;

enum TPropertyOwnerType
{
    potUser,     // a user's own privilege
    potGroup,    // a group's privilege, and every entry of the privilege catalogue
    potSynchro,  // an entry of the privilege tree built for an editor
};

// One right, identified by its privilege tag (the Tag of the main-window action it gates).
class TPrivilege : public TDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TPrivilege)

public:
    QString Caption() const { return GetStringProperty(0); }
    void SetCaption(const QString &aValue) { SetStringProperty(0, aValue); }
    int OwnerId() const { return GetIntegerProperty(0); }
    void SetOwnerId(int aValue) { SetIntegerProperty(0, aValue); }
    TPropertyOwnerType OwnerType() const { return static_cast<TPropertyOwnerType>(GetIntegerProperty(1)); }
    // Stored as its ordinal, masked to 7 bits.
    void SetOwnerType(int aValue) { SetIntegerProperty(1, aValue & 0x7F); }
    int PrivilegeTag() const { return GetIntegerProperty(2); }
    void SetPrivilegeTag(int aValue) { SetIntegerProperty(2, aValue); }
    bool Enabled() const { return GetBooleanProperty(0); }
    void SetEnabled(bool aValue) { SetBooleanProperty(0, aValue); }
    bool ReadOnly() const { return GetBooleanProperty(1); }
    void SetReadOnly(bool aValue) { SetBooleanProperty(1, aValue); }

    // The first privilege of the list with that tag; nullptr when none. Not owned by the caller.
    static TPrivilege *Find(const TDatabaseItemList &APrivilages, int ATag);
    // ADesc := copies of ASource's privileges in the same order (ADesc's old entries freed).
    static void AssignPrivilegeList(const TDatabaseItemList &ASource, TDatabaseItemList &ADesc);
    // Each privilege of either list has one of the same tag in the other, with equal Enabled and
    // ReadOnly; order does not matter.
    static bool PrivilegesIsEqual(const TDatabaseItemList &aSource1, const TDatabaseItemList &aSource2);
    static bool ParentsPrivilagesForUser(int aUserId, TDatabaseItemList &aUserPrivilages,
                                         const TDatabaseItemList *aGlobalPrivilages, TdmMain *dmMain);

    using TDatabaseItem::ReadFromDatabase;
    using TDatabaseItem::WriteToDatabase;
    bool ReadFromDatabase(int Id) override;
    bool WriteToDatabase() override;

protected:
    TPrivilege() = default;
    void InitPropertyArrays() override;
    void CreateDBActions() override;
};

// A clerk who logs in to the program. Exactly one instance is the current user (Globals).
class TUser : public TDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TUser)

public:
    QString Name() const { return GetStringProperty(0); }
    void SetName(const QString &aValue) { SetStringProperty(0, aValue); }
    QString Login() const { return GetStringProperty(1); }
    void SetLogin(const QString &aValue) { SetStringProperty(1, aValue); }
    QString GroupName() const { return GetStringProperty(2); }
    void SetGroupName(const QString &aValue) { SetStringProperty(2, aValue); }
    // The plain password, for the current user the one the session authenticates with.
    QString Password() const { return GetStringProperty(3); }
    void SetPassword(const QString &aValue) { SetStringProperty(3, aValue); }
    QString EMail() const { return GetStringProperty(4); }
    void SetEMail(const QString &aValue) { SetStringProperty(4, aValue); }
    QString SysLogin() const { return GetStringProperty(5); }
    void SetSysLogin(const QString &aValue) { SetStringProperty(5, aValue); }
    int GroupId() const { return GetIntegerProperty(0); }
    void SetGroupId(int aValue) { SetIntegerProperty(0, aValue); }
    // The stored company, or the owner company's id when none is stored.
    int CompanyId() const;
    void SetCompanyId(int aValue) { SetIntegerProperty(1, aValue); }
    int CompanyGovId() const { return GetIntegerProperty(2); }
    void SetCompanyGovId(int aValue) { SetIntegerProperty(2, aValue); }
    bool Removable() const { return GetBooleanProperty(0); }
    void SetRemovable(bool aValue) { SetBooleanProperty(0, aValue); }
    bool Enable() const { return GetBooleanProperty(1); }
    void SetEnable(bool aValue) { SetBooleanProperty(1, aValue); }
    bool LockBranchFilter() const { return GetBooleanProperty(2); }
    void SetLockBranchFilter(bool aValue) { SetBooleanProperty(2, aValue); }
    TDateTime ValidFrom() const { return GetDateTimeProperty(0); }
    void SetValidFrom(TDateTime aValue) { SetDateTimeProperty(0, aValue); }
    TDateTime ValidTo() const { return GetDateTimeProperty(1); }
    void SetValidTo(TDateTime aValue) { SetDateTimeProperty(1, aValue); }
    TDateTime LastVisit() const { return GetDateTimeProperty(2); }
    void SetLastVisit(TDateTime aValue) { SetDateTimeProperty(2, aValue); }
    TDateTime LastPasswordModified() const { return GetDateTimeProperty(3); }
    void SetLastPasswordModified(TDateTime aValue) { SetDateTimeProperty(3, aValue); }
    TDatabaseItemList &Privileges() const { return *GetObjectListProperty(0); }

    void Clear() override;
    // True when the first privilege of that tag is enabled; false without one.
    bool ActionEnabled(int ATag) const;
    TPrivilege *FindPrivilage(int aTag) const;
    // Logs the user's Login on with APassword: the server's id on success (Password := APassword),
    // else Id 0 and aMessage the refusal ("-1" for no answer).
    bool Logon(const QString &APassword, QString &aMessage);
    bool ChangePassword(const QString &AOldPassword, const QString &ANewPassword);
    bool ResetPassword(const QString &ANewPassword);
    static bool ChangePasswordById(int aId, const QString &AOldPassword, const QString &ANewPassword, TdmMain *admMain);
    static bool ResetPasswordById(int AId, const QString &ANewPassword, TdmMain *admMain);
    bool ResetPrivilages();
    // The groups and users of the system (the list owns them).
    static void AllUsersAndGroups(TDatabaseItemList &List, TdmMain *dmMain);
    static void AllUsers(TDatabaseItemList &List, TdmMain *dmMain);
    static int PersonIDFromUserId(TdmMain *AdmMain, int AUserID);
    static int PersonsCompanyIDFromUserId(TdmMain *AdmMain, int AUserID);
    bool UpdateSoftwareVer(const QString &SoftwareDate);
    bool SoftVersion_Enabled(const QString &SoftwareDate);
    static int CurrentUserId(const QString &ALogin, const QString &ATableName, TdmMain *dmMain);
    static bool SetPasswordAndADLogin(int AID, const QString &APassword, const QString &ASysLogin, TdmMain *dmMain);

    using TDatabaseItem::DeleteFromDatabase;
    using TDatabaseItem::ReadFromDatabase;
    using TDatabaseItem::WriteToDatabase;
    using TDatabaseItem::WriteToDatabaseFromJSON;
    bool DeleteFromDatabase(int Id, TdmMain *dmMain) override;
    bool ReadFromDatabase(int Id) override;
    bool ReadFromDatabase(const TVariantArray &AParams) override;
    bool ReadBaseFromDatabase(int Id) override;
    bool WriteToDatabase() override;
    bool WriteToDatabase(const TVariantArray &AParams) override;
    bool WriteToDatabaseFromJSON(const QJsonObject &AObj) override;
    bool UserEdit(const TVariantArray &AParams, int ATop, int ALeft) override;
    bool UserInsert(const TVariantArray &AParams, int ATop, int ALeft) override;

protected:
    TUser() = default;
    void InitPropertyArrays() override;
    void CreateProperties() override;
    void CreateDBActions() override;
};

// A group of users with its privileges.
class TUserGroup : public TDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TUserGroup)

public:
    QString Name() const { return GetStringProperty(0); }
    void SetName(const QString &aValue) { SetStringProperty(0, aValue); }
    // The negation of the server's READONLY: a read-only group is shown but not changed.
    bool Editable() const { return GetBooleanProperty(0); }
    void SetEditable(bool aValue) { SetBooleanProperty(0, aValue); }
    TDatabaseItemList &Privileges() const { return *GetObjectListProperty(0); }

    // AStrings := (Name, group) for every group, read in full / without privileges. The objects
    // AStrings held are freed first; the caller owns the new ones.
    static void AllGroups(TStringList &AStrings, TdmMain *dmMain);
    static void AllGroupsLight(TStringList &AStrings, TdmMain *dmMain);
    // Privileges := one disabled privilege per catalogue module of this program.
    void BuildFullPrivileges();
    bool ResetUsersPrivilages();

    using TDatabaseItem::DeleteFromDatabase;
    using TDatabaseItem::ReadFromDatabase;
    using TDatabaseItem::WriteToDatabase;
    using TDatabaseItem::WriteToDatabaseFromJSON;
    bool DeleteFromDatabase(int Id, TdmMain *dmMain) override;
    bool ReadFromDatabase(int Id) override;
    bool WriteToDatabase() override;
    bool WriteToDatabaseFromJSON(const QJsonObject &AObj) override;

protected:
    TUserGroup() = default;
    void InitPropertyArrays() override;
    void CreateProperties() override;
    void CreateDBActions() override;
};

// ---- the privilege catalogue ----

// Appends one privilege (OwnerId 0, potGroup, disabled) per module of the application with a tag
// above 0, depth first in document order. AApplication -1: this program. Nothing when the module
// catalogue has no entry for the configured company code and the application.
void BuildGroupPrivileges(TDatabaseItemList &AList, int AApplication);

// A node of the privilege tree an editor shows: its privilege (owned) and child nodes.
struct TPrivilegeTreeNode
{
    std::unique_ptr<TPrivilege> Data;
    std::vector<std::unique_ptr<TPrivilegeTreeNode>> Children;
};
// One root per top-level module, a node per module below it (whatever its tag): a potSynchro
// privilege captioned with the module's name, a copy of the APrivileges entry of its tag when
// there is one, else disabled.
void FillPrivilegeTree(const TDatabaseItemList &APrivileges, std::vector<std::unique_ptr<TPrivilegeTreeNode>> &ATree,
                       int AApplication);

// The current user's privileges as the list pages ask for them.
const IUserPrivileges &CurrentUserPrivileges();
// The current user as a TUser; nullptr while there is none or it is of another class.
TUser *CurrentTUser();

void RegisterUsersClasses();
