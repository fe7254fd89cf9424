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
    potUser,    // a user's own privilege
    potGroup,   // a group's privilege, and every entry of the privilege catalogue
    potSynchro, // an entry of the privilege tree built for an editor
};

// One right, identified by its privilege tag (the Tag of the main-window action it gates).
class TPrivilege : public TDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TPrivilege)

public:
    enum TStringIndex
    {
        strCaption,
        strCount
    };
    enum TIntegerIndex
    {
        intOwnerId,
        intOwnerType,
        intPrivilegeTag,
        intCount
    };
    enum TBooleanIndex
    {
        boolEnabled,
        boolReadOnly,
        boolCount
    };

    QString Caption() const { return GetStringProperty(strCaption); }
    void SetCaption(const QString &aValue) { SetStringProperty(strCaption, aValue); }
    int OwnerId() const { return GetIntegerProperty(intOwnerId); }
    void SetOwnerId(int aValue) { SetIntegerProperty(intOwnerId, aValue); }
    TPropertyOwnerType OwnerType() const { return static_cast<TPropertyOwnerType>(GetIntegerProperty(intOwnerType)); }
    // Stored as its ordinal, masked to 7 bits.
    void SetOwnerType(int aValue) { SetIntegerProperty(intOwnerType, aValue & 0x7F); }
    int PrivilegeTag() const { return GetIntegerProperty(intPrivilegeTag); }
    void SetPrivilegeTag(int aValue) { SetIntegerProperty(intPrivilegeTag, aValue); }
    bool Enabled() const { return GetBooleanProperty(boolEnabled); }
    void SetEnabled(bool aValue) { SetBooleanProperty(boolEnabled, aValue); }
    bool ReadOnly() const { return GetBooleanProperty(boolReadOnly); }
    void SetReadOnly(bool aValue) { SetBooleanProperty(boolReadOnly, aValue); }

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
    [[nodiscard]] bool ReadFromDatabase(int Id) override;
    [[nodiscard]] bool WriteToDatabase() override;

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
    enum TStringIndex
    {
        strName,
        strLogin,
        strGroupName,
        strPassword,
        strEMail,
        strSysLogin,
        strCount
    };
    enum TIntegerIndex
    {
        intGroupId,
        intCompanyId,
        intCompanyGovId,
        intCount
    };
    enum TBooleanIndex
    {
        boolRemovable,
        boolEnable,
        boolLockBranchFilter,
        boolCount
    };
    enum TDateTimeIndex
    {
        dtValidFrom,
        dtValidTo,
        dtLastVisit,
        dtLastPasswordModified,
        dtCount
    };
    enum TObjectListIndex
    {
        listPrivileges,
        listCount
    };

    QString Name() const { return GetStringProperty(strName); }
    void SetName(const QString &aValue) { SetStringProperty(strName, aValue); }
    QString Login() const { return GetStringProperty(strLogin); }
    void SetLogin(const QString &aValue) { SetStringProperty(strLogin, aValue); }
    QString GroupName() const { return GetStringProperty(strGroupName); }
    void SetGroupName(const QString &aValue) { SetStringProperty(strGroupName, aValue); }
    // The plain password, for the current user the one the session authenticates with.
    QString Password() const { return GetStringProperty(strPassword); }
    void SetPassword(const QString &aValue) { SetStringProperty(strPassword, aValue); }
    QString EMail() const { return GetStringProperty(strEMail); }
    void SetEMail(const QString &aValue) { SetStringProperty(strEMail, aValue); }
    QString SysLogin() const { return GetStringProperty(strSysLogin); }
    void SetSysLogin(const QString &aValue) { SetStringProperty(strSysLogin, aValue); }
    int GroupId() const { return GetIntegerProperty(intGroupId); }
    void SetGroupId(int aValue) { SetIntegerProperty(intGroupId, aValue); }
    // The stored company, or the owner company's id when none is stored.
    int CompanyId() const;
    void SetCompanyId(int aValue) { SetIntegerProperty(intCompanyId, aValue); }
    int CompanyGovId() const { return GetIntegerProperty(intCompanyGovId); }
    void SetCompanyGovId(int aValue) { SetIntegerProperty(intCompanyGovId, aValue); }
    bool Removable() const { return GetBooleanProperty(boolRemovable); }
    void SetRemovable(bool aValue) { SetBooleanProperty(boolRemovable, aValue); }
    bool Enable() const { return GetBooleanProperty(boolEnable); }
    void SetEnable(bool aValue) { SetBooleanProperty(boolEnable, aValue); }
    bool LockBranchFilter() const { return GetBooleanProperty(boolLockBranchFilter); }
    void SetLockBranchFilter(bool aValue) { SetBooleanProperty(boolLockBranchFilter, aValue); }
    TDateTime ValidFrom() const { return GetDateTimeProperty(dtValidFrom); }
    void SetValidFrom(TDateTime aValue) { SetDateTimeProperty(dtValidFrom, aValue); }
    TDateTime ValidTo() const { return GetDateTimeProperty(dtValidTo); }
    void SetValidTo(TDateTime aValue) { SetDateTimeProperty(dtValidTo, aValue); }
    TDateTime LastVisit() const { return GetDateTimeProperty(dtLastVisit); }
    void SetLastVisit(TDateTime aValue) { SetDateTimeProperty(dtLastVisit, aValue); }
    TDateTime LastPasswordModified() const { return GetDateTimeProperty(dtLastPasswordModified); }
    void SetLastPasswordModified(TDateTime aValue) { SetDateTimeProperty(dtLastPasswordModified, aValue); }
    TDatabaseItemList &Privileges() const { return *GetObjectListProperty(listPrivileges); }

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
    [[nodiscard]] bool DeleteFromDatabase(int Id, TdmMain *dmMain) override;
    [[nodiscard]] bool ReadFromDatabase(int Id) override;
    [[nodiscard]] bool ReadFromDatabase(const TVariantArray &AParams) override;
    [[nodiscard]] bool ReadBaseFromDatabase(int Id) override;
    [[nodiscard]] bool WriteToDatabase() override;
    [[nodiscard]] bool WriteToDatabase(const TVariantArray &AParams) override;
    [[nodiscard]] bool WriteToDatabaseFromJSON(const QJsonObject &AObj) override;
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
    enum TStringIndex
    {
        strName,
        strCount
    };
    enum TBooleanIndex
    {
        boolEditable,
        boolCount
    };
    enum TObjectListIndex
    {
        listPrivileges,
        listCount
    };

    QString Name() const { return GetStringProperty(strName); }
    void SetName(const QString &aValue) { SetStringProperty(strName, aValue); }
    // The negation of the server's READONLY: a read-only group is shown but not changed.
    bool Editable() const { return GetBooleanProperty(boolEditable); }
    void SetEditable(bool aValue) { SetBooleanProperty(boolEditable, aValue); }
    TDatabaseItemList &Privileges() const { return *GetObjectListProperty(listPrivileges); }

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
    [[nodiscard]] bool DeleteFromDatabase(int Id, TdmMain *dmMain) override;
    [[nodiscard]] bool ReadFromDatabase(int Id) override;
    [[nodiscard]] bool WriteToDatabase() override;
    [[nodiscard]] bool WriteToDatabaseFromJSON(const QJsonObject &AObj) override;
    // The group editor: AParams[0] is the application id.
    bool UserEdit(const TVariantArray &AParams, int ATop, int ALeft) override;
    bool UserInsert(const TVariantArray &AParams, int ATop, int ALeft) override;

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
// The login and password of a user laid out as TUser, whatever its class (the current user is a
// plain data item until this module registers TUser); empty for nullptr or a user that lacks them.
QString UserLogin(const TDatabaseItem *aUser);
QString UserPassword(const TDatabaseItem *aUser);

void RegisterUsersClasses();
