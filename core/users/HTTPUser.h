/*
 * Declares a web account whose fields live in typed property arrays, and the actions class that
 * persists it. The enums number the slots, the accessors read and write them by index, and the
 * attribute table in the source file links the same indexes to columns. THttpUser attaches a
 * TDBHttpUser to itself through CreateDBActions and forwards its static operations there.
 * RegisterHTTPUserClasses makes the class known to the registry.
 */
#pragma once

#include "core/objects/AutoDatabaseItem.h"
#include "core/objects/AutoDBTransActions.h"

class TDatabaseItemList;

// A company's account for the web portal and the mobile devices. Only its data model lives in
// this program; the company screens edit it.
class THttpUser : public TAutoDatabaseItem
{
    // Pairs with the IMPLEMENT macro in the source file, which names the base class, the class
    // name "HTTPUser" and the attribute table.
    DECLARE_PERSISTENT_CLASS(THttpUser)

public:
    // These values are array indexes shared with the attribute table. The count entry must stay
    // last: with three flags at 0 to 2, boolCount is 3 and serves as the array length.
    enum TBooleanIndex
    {
        boolActivated,
        boolBlocked,
        boolInsertWithUser,
        boolCount
    };
    enum TDateTimeIndex
    {
        dtLastVisitDate,
        dtValidFrom,
        dtValidTo,
        dtCount
    };
    enum TIntegerIndex
    {
        intBusPC_ID,
        intCompany_ID,
        intCompanyGov_ID,
        intHttpUserType,
        intCount
    };
    // strPassword is the last slot, index 4. The source file sets the array length to strCount
    // explicitly, since that slot is write-only.
    enum TStringIndex
    {
        strEmail,
        strLastSoftwareDate,
        strLogin,
        strName,
        strPassword,
        strCount
    };

    // Getter and setter of a property must use the same index and the array of the same type; the
    // enums restart at 0, so a mixed-up index would silently reach another field.
    bool Activated() const { return GetBooleanProperty(boolActivated); }
    void SetActivated(bool aValue) { SetBooleanProperty(boolActivated, aValue); }
    bool Blocked() const { return GetBooleanProperty(boolBlocked); }
    void SetBlocked(bool aValue) { SetBooleanProperty(boolBlocked, aValue); }
    // Marked in the attribute table as written on insert only, so a later update does not send it.
    bool InsertWithUser() const { return GetBooleanProperty(boolInsertWithUser); }
    void SetInsertWithUser(bool aValue) { SetBooleanProperty(boolInsertWithUser, aValue); }
    // No column of its own: the same slot as InsertWithUser.
    bool SendPassword() const { return GetBooleanProperty(boolInsertWithUser); }
    // Overwrites InsertWithUser as well: after SetSendPassword(false), InsertWithUser() is also
    // false. Code that needs both values must not set them separately.
    void SetSendPassword(bool aValue) { SetBooleanProperty(boolInsertWithUser, aValue); }
    TDateTime LastVisitDate() const { return GetDateTimeProperty(dtLastVisitDate); }
    void SetLastVisitDate(TDateTime aValue) { SetDateTimeProperty(dtLastVisitDate, aValue); }
    TDateTime ValidFrom() const { return GetDateTimeProperty(dtValidFrom); }
    void SetValidFrom(TDateTime aValue) { SetDateTimeProperty(dtValidFrom, aValue); }
    TDateTime ValidTo() const { return GetDateTimeProperty(dtValidTo); }
    void SetValidTo(TDateTime aValue) { SetDateTimeProperty(dtValidTo, aValue); }
    int BusPC_ID() const { return GetIntegerProperty(intBusPC_ID); }
    void SetBusPC_ID(int aValue) { SetIntegerProperty(intBusPC_ID, aValue); }
    int Company_ID() const { return GetIntegerProperty(intCompany_ID); }
    // Creation from an owner calls this with the owner's id, so callers need it only for other
    // kinds of creation or to change the company.
    void SetCompany_ID(int aValue) { SetIntegerProperty(intCompany_ID, aValue); }
    int CompanyGov_ID() const { return GetIntegerProperty(intCompanyGov_ID); }
    void SetCompanyGov_ID(int aValue) { SetIntegerProperty(intCompanyGov_ID, aValue); }
    int HttpUserType() const { return GetIntegerProperty(intHttpUserType); }
    void SetHttpUserType(int aValue) { SetIntegerProperty(intHttpUserType, aValue); }
    QString Email() const { return GetStringProperty(strEmail); }
    void SetEmail(const QString &aValue) { SetStringProperty(strEmail, aValue); }
    QString LastSoftwareDate() const { return GetStringProperty(strLastSoftwareDate); }
    void SetLastSoftwareDate(const QString &aValue) { SetStringProperty(strLastSoftwareDate, aValue); }
    QString Login() const { return GetStringProperty(strLogin); }
    void SetLogin(const QString &aValue) { SetStringProperty(strLogin, aValue); }
    QString Name() const { return GetStringProperty(strName); }
    void SetName(const QString &aValue) { SetStringProperty(strName, aValue); }
    // Holds what was set on this object; the attribute table marks the property write-only, so it
    // is not one of the values read back from the database.
    QString Password() const { return GetStringProperty(strPassword); }
    void SetPassword(const QString &aValue) { SetStringProperty(strPassword, aValue); }

    // The portal administrator: the fixed login "QWRTZB", activated and not blocked.
    bool IsAdmin() const;

    // Leaves the object marked as unchanged once its fields are emptied.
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
    // Protected, so outside code cannot build an object directly. A bare constructor call would
    // not reach the AfterCreate override below, and the company id would stay unset.
    THttpUser() = default;
    void AfterCreate(const TCreateArgs &aArgs) override;
    // An override must call the base first and then set the lengths of arrays that end in
    // write-only properties.
    void InitPropertyArrays() override;
    void CreateDBActions() override;
    void InitPropertyValues() override;
};

// Persistence of a web user: the attribute-driven reading and writing, and the class operations.
class TDBHttpUser : public TAutoDBTransActions
{
public:
    // AOwner is the item these actions work for; THttpUser passes itself. The two texts given to
    // the base are fixed for all web accounts.
    explicit TDBHttpUser(TObject *AOwner)
        : TAutoDBTransActions(AOwner, QStringLiteral("ADMIN"), QStringLiteral("HTTPUser"))
    {
    }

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

// Call once at start-up, before the class is looked up by name.
void RegisterHTTPUserClasses();
