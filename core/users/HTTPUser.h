#pragma once

#include "core/objects/AutoDatabaseItem.h"
#include "core/objects/AutoDBTransActions.h"

class TDatabaseItemList;

// A company's account for the web portal and the mobile devices. Only its data model lives in
// this program; the company screens edit it.
class THttpUser : public TAutoDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(THttpUser)

public:
    bool Activated() const { return GetBooleanProperty(0); }
    void SetActivated(bool aValue) { SetBooleanProperty(0, aValue); }
    bool Blocked() const { return GetBooleanProperty(1); }
    void SetBlocked(bool aValue) { SetBooleanProperty(1, aValue); }
    bool InsertWithUser() const { return GetBooleanProperty(2); }
    void SetInsertWithUser(bool aValue) { SetBooleanProperty(2, aValue); }
    // No column of its own: the same slot as InsertWithUser.
    bool SendPassword() const { return GetBooleanProperty(2); }
    void SetSendPassword(bool aValue) { SetBooleanProperty(2, aValue); }
    TDateTime LastVisitDate() const { return GetDateTimeProperty(0); }
    void SetLastVisitDate(TDateTime aValue) { SetDateTimeProperty(0, aValue); }
    TDateTime ValidFrom() const { return GetDateTimeProperty(1); }
    void SetValidFrom(TDateTime aValue) { SetDateTimeProperty(1, aValue); }
    TDateTime ValidTo() const { return GetDateTimeProperty(2); }
    void SetValidTo(TDateTime aValue) { SetDateTimeProperty(2, aValue); }
    int BusPC_ID() const { return GetIntegerProperty(0); }
    void SetBusPC_ID(int aValue) { SetIntegerProperty(0, aValue); }
    int Company_ID() const { return GetIntegerProperty(1); }
    void SetCompany_ID(int aValue) { SetIntegerProperty(1, aValue); }
    int CompanyGov_ID() const { return GetIntegerProperty(2); }
    void SetCompanyGov_ID(int aValue) { SetIntegerProperty(2, aValue); }
    int HttpUserType() const { return GetIntegerProperty(3); }
    void SetHttpUserType(int aValue) { SetIntegerProperty(3, aValue); }
    QString Email() const { return GetStringProperty(0); }
    void SetEmail(const QString &aValue) { SetStringProperty(0, aValue); }
    QString LastSoftwareDate() const { return GetStringProperty(1); }
    void SetLastSoftwareDate(const QString &aValue) { SetStringProperty(1, aValue); }
    QString Login() const { return GetStringProperty(2); }
    void SetLogin(const QString &aValue) { SetStringProperty(2, aValue); }
    QString Name() const { return GetStringProperty(3); }
    void SetName(const QString &aValue) { SetStringProperty(3, aValue); }
    QString Password() const { return GetStringProperty(4); }
    void SetPassword(const QString &aValue) { SetStringProperty(4, aValue); }

    // The portal administrator: the fixed login "QWRTZB", activated and not blocked.
    bool IsAdmin() const;

    void Clear() override;

    // Answered locally by the actions (0 or false); none of them asks the server.
    bool CheckHttpUserUnique(const QString &aLogin) const;
    static bool UniqueLogin(const QString &fLogin, TdmMain *dmMain);
    static int IdFromLogin(const QString &ALogin, TdmMain *AdmMain);
    static bool Active(const QString &aLogin, TdmMain *admMain);
    static bool IsActive(const QString &aLogin, TdmMain *admMain);
    static bool PasswordReset(const QString &aLogin, const QString &aPassword, TdmMain *admMain,
                              bool aWithUserLastPasswordModified);
    static void AllUsers(TDatabaseItemList *List, int Company_ID, int CompanyGov_ID, TdmMain *dmMain);

protected:
    THttpUser() = default;
    void AfterCreate(const TCreateArgs &aArgs) override;
    void InitPropertyArrays() override;
    void CreateDBActions() override;
    void InitPropertyValues() override;
};

// Persistence of a web user: the attribute-driven reading and writing, and the class operations.
class TDBHttpUser : public TAutoDBTransActions
{
public:
    explicit TDBHttpUser(TObject *AOwner) : TAutoDBTransActions(AOwner, QStringLiteral("ADMIN"), QStringLiteral("HTTPUser")) {}

    QString ClassName() const override { return QStringLiteral("TDBHttpUser"); }

    // The server function "ADMIN_imanagerHTTPUserPrivilegeEnabled": true only for the reply "1".
    static bool PrivilegeEnabled(const QString &aLogin, int aTag, TdmMain *admMain);
    static void AllUsers(TDatabaseItemList *, int, int, TdmMain *) {}
    static int IdFromLogin(const QString &, TdmMain *) { return 0; }
    static bool UniqueLogin(const QString &, TdmMain *) { return false; }
    static bool Active(const QString &, TdmMain *) { return false; }
    static bool IsActive(const QString &, TdmMain *) { return false; }
    static bool CheckHttpUserUnique(const QString &, TdmMain *) { return false; }
    static bool PasswordReset(const QString &, const QString &, TdmMain *, bool) { return false; }
};

void RegisterHTTPUserClasses();
