#pragma once

#include "core/objects/DBActions.h"

class TDatabaseItemList;
class TStringList;
class TUser;

// Persistence of users: object JSON through the REST layer, lists, deletions and passwords
// through the main data module's stored procedures. Every failure of a procedure call is False.
class TDBUserActions : public TDBActions
{
public:
    using TDBActions::TDBActions;

    QString ClassName() const override { return QStringLiteral("TDBUserActions"); }

    using TDBActions::DeleteFromDatabase;
    using TDBActions::ReadFromDatabase;
    using TDBActions::WriteToDatabase;
    [[nodiscard]] bool DeleteFromDatabase(TObject *AOwner, int id, TdmMain *dmMain) override;
    // The user of that id with its privileges (unless the read parameters hold rpNoList); an
    // unknown id leaves an empty user and answers true, a read that failed answers false.
    [[nodiscard]] bool ReadFromDatabase(TObject *AOwner, int id) override;
    // AParams[0] is the id; read through "GetObjectByStr", always with privileges.
    [[nodiscard]] bool ReadFromDatabase(TObject *AOwner, const TVariantArray &AParams) override;
    [[nodiscard]] bool WriteToDatabase(TObject *aOwner) override;

    // The password procedures. A password holding CR, LF or ", @" is refused (false) before
    // anything is sent: it could add parameters of its own.
    static bool ChangePassword(const TUser &AOwner, const QString &AOldPassword, const QString &ANewPassword);
    static bool ChangePasswordById(int aId, const QString &AOldPassword, const QString &ANewPassword, TdmMain *admMain);
    static bool ResetPassword(const TUser &AOwner, const QString &ANewPassword);
    static bool ResetPasswordById(int aId, const QString &ANewPassword, TdmMain *admMain);

    // The groups and users of "ADMIN_User_Group_AllID", every group then read in full. When the
    // list or a group cannot be read, List ends empty (the data module shows the error once).
    static void AllUsersAndGroups(TDatabaseItemList &List, TdmMain *dmMain);
    static int PersonIDFromUserId(TdmMain *AdmMain, int AUserID);
    static int PersonsCompanyIDFromUserId(TdmMain *AdmMain, int AUserID);
    // These two authenticate with the owner's own login and password.
    static bool SoftVersion_Enabled(const TUser &AOwner, const QString &SoftwareDate);
    static bool UpdateSoftwareVer(const TUser &AOwner, const QString &SoftwareDate);

    // The log-on: GET "GetCurrentUserId/<login>" with Basic credentials. The process's session
    // is dropped first, so an earlier user's session can never stand in for the typed password.
    static bool LogonUser(TUser &AOwner, const QString &APassword, QString &aMessage);
};

class TDBUserGroupActions : public TDBActions
{
public:
    using TDBActions::TDBActions;

    QString ClassName() const override { return QStringLiteral("TDBUserGroupActions"); }

    // Every group read in full, as (Name, group). A group that cannot be read ends the list with
    // the groups read before it (the data module shows the error); an exception shows "Operacja
    // nie powiodła się z powodu nieznanego błędu!" and keeps them likewise.
    static void AllGroups(TStringList &AStrings, TdmMain *dmMain);
    static void AllGroupsLight(TStringList &AStrings, TdmMain *dmMain);

    using TDBActions::DeleteFromDatabase;
    using TDBActions::ReadFromDatabase;
    using TDBActions::WriteToDatabase;
    // The group row and its privileges; privileges whose tag the catalogue lacks are dropped.
    [[nodiscard]] bool ReadFromDatabase(TObject *AOwner, int id) override;
    [[nodiscard]] bool WriteToDatabase(TObject *aOwner) override;
    [[nodiscard]] bool DeleteFromDatabase(TObject *AOwner, int id, TdmMain *dmMain) override;
};

class TDBPrivilegeActions : public TDBActions
{
public:
    using TDBActions::TDBActions;

    QString ClassName() const override { return QStringLiteral("TDBPrivilegeActions"); }

    // aUserPrivilages := the user's privileges from "UserPrivilages/<id>". False when no answer
    // came; a reply that cannot be read raises.
    static bool ParentsPrivilagesForUser(int aUserId, TDatabaseItemList &aUserPrivilages,
                                         const TDatabaseItemList *aGlobalPrivilages, TdmMain *dmMain);
    static bool ResetGroupUsersPrivilages(int aGroupId, TdmMain *dmMain);
    static bool ResetUserPrivilages(int aUserId, TdmMain *dmMain);
};
