/*
 * Keeps a company's web account in typed property arrays and lets one attribute table decide how
 * each slot maps to a database column. The overridden hooks size those arrays, set text limits and
 * attach a TDBHttpUser, while an owner given at creation supplies the company id. The static
 * operations pass straight on to that actions class, where the privilege check is the one that
 * calls a server function. RegisterHTTPUserClasses enters the class in the registry.
 */
#include "core/users/HTTPUser.h"

#include "core/objects/ClassRegistry.h"
#include "core/users/DBClassesUsers.h"
#include "core/objects/DataModuleCalls.h"
#include "core/rest/ServerLog.h"
#include "core/util/StoredProcParamText.h"

namespace {

// A row ties a property name to a slot of the header's enums and to a column, so a new enum value
// needs its row here. InsertWithUser is marked for inserts only, Password for inserts and updates.
const TPropertyAttributes HttpUserAttributes[] = {
    {"Activated", THttpUser::boolActivated, DatabasePropertyType(diptBoolean, pmRead, pwmInsertUpdate),
     DatabaseFieldName("Activated")},
    {"Blocked", THttpUser::boolBlocked, DatabasePropertyType(diptBoolean), DatabaseFieldName("Blocked")},
    {"InsertWithUser", THttpUser::boolInsertWithUser, DatabasePropertyType(diptBoolean, pmWrite, pwmInsert),
     DatabaseFieldName("InsertWithUser")},
    {"LastVisitDate", THttpUser::dtLastVisitDate, DatabasePropertyType(diptDateTime),
     DatabaseFieldName("LastVisitDate")},
    {"ValidFrom", THttpUser::dtValidFrom, DatabasePropertyType(diptDateTime), DatabaseFieldName("ValidFrom")},
    {"ValidTo", THttpUser::dtValidTo, DatabasePropertyType(diptDateTime), DatabaseFieldName("ValidTo")},
    {"BusPC_ID", THttpUser::intBusPC_ID, DatabasePropertyType(diptInteger), DatabaseFieldName("BusPC_ID")},
    {"Company_ID", THttpUser::intCompany_ID, DatabasePropertyType(diptInteger), DatabaseFieldName("Company_ID", true)},
    {"CompanyGov_ID", THttpUser::intCompanyGov_ID, DatabasePropertyType(diptInteger),
     DatabaseFieldName("CompanyGov_ID")},
    {"HttpUserType", THttpUser::intHttpUserType, DatabasePropertyType(diptInteger), DatabaseFieldName("HttpUserType")},
    {"Email", THttpUser::strEmail, DatabasePropertyType(diptString), DatabaseFieldName("Email")},
    {"LastSoftwareDate", THttpUser::strLastSoftwareDate, DatabasePropertyType(diptString),
     DatabaseFieldName("LastSoftwareDate")},
    {"Login", THttpUser::strLogin, DatabasePropertyType(diptString), DatabaseFieldName("Login")},
    {"Name", THttpUser::strName, DatabasePropertyType(diptString), DatabaseFieldName("Name")},
    {"Password", THttpUser::strPassword, DatabasePropertyType(diptString, pmWrite, pwmInsertUpdate),
     DatabaseFieldName("PASSWORD")},
};

const QString AdminLogin = QStringLiteral("QWRTZB");

} // namespace

IMPLEMENT_ATTRIBUTED_PERSISTENT_CLASS(THttpUser, TAutoDatabaseItem, "HTTPUser", HttpUserAttributes)

void THttpUser::AfterCreate(const TCreateArgs &aArgs)
{
    TAutoDatabaseItem::AfterCreate(aArgs);
    // Only creation from an owner fills the company: an owner with Id 7 gives Company_ID 7. Other
    // kinds of creation, or a null owner, leave company and owner alone.
    if (aArgs.Kind == TCreateKind::Owner && aArgs.Owner) {
        SetCompany_ID(aArgs.Owner->Id());
        SetOwner(aArgs.Owner);
    }
    // Comes last, because filling in the company id is part of creation and must not count as an
    // edit.
    SetChanged(false);
}

void THttpUser::InitPropertyArrays()
{
    // The base sizes the arrays from the attribute table, so it has to run before the lengths
    // below are set.
    TAutoDatabaseItem::InitPropertyArrays();
    // Write-only properties are not counted by the attribute table: their slots are added here.
    SetPropertyArrayLength(diptBoolean, boolCount);
    // strPassword is index 4 and needs strCount = 5 slots; the four readable strings alone would
    // end at index 3.
    SetPropertyArrayLength(diptString, strCount);
}

void THttpUser::CreateDBActions()
{
    SetDBActions(std::make_unique<TDBHttpUser>(this));
}

void THttpUser::InitPropertyValues()
{
    SetStringLength(strEmail, 50);
    SetStringLength(strLastSoftwareDate, 100);
    SetStringLength(strLogin, 250);
    SetStringLength(strName, 100);
}

bool THttpUser::IsAdmin() const
{
    // The login comparison is exact, so a different letter case does not match.
    return Login() == AdminLogin && Activated() && !Blocked();
}

void THttpUser::Clear()
{
    TAutoDatabaseItem::Clear();
    // Lowered after the base has emptied the fields, so that clearing does not leave the object
    // marked as edited.
    SetChanged(false);
}

bool THttpUser::CheckHttpUserUnique(const QString &aLogin) const
{
    // Uses this object's own data module, whereas the static operations below take one from the
    // caller.
    return TDBHttpUser::CheckHttpUserUnique(aLogin, dmMain());
}

bool THttpUser::UniqueLogin(const QString &fLogin, TdmMain *dmMain)
{
    return TDBHttpUser::UniqueLogin(fLogin, dmMain);
}

int THttpUser::IdFromLogin(const QString &ALogin, TdmMain *AdmMain)
{
    return TDBHttpUser::IdFromLogin(ALogin, AdmMain);
}

bool THttpUser::Active(const QString &aLogin, TdmMain *admMain)
{
    return TDBHttpUser::Active(aLogin, admMain);
}

bool THttpUser::IsActive(const QString &aLogin, TdmMain *admMain)
{
    return TDBHttpUser::IsActive(aLogin, admMain);
}

bool THttpUser::PasswordReset(const QString &aLogin, const QString &aPassword, TdmMain *admMain,
                              bool aWithUserLastPasswordModified)
{
    return TDBHttpUser::PasswordReset(aLogin, aPassword, admMain, aWithUserLastPasswordModified);
}

void THttpUser::AllUsers(TDatabaseItemList *List, int Company_ID, int CompanyGov_ID, TdmMain *dmMain)
{
    TDBHttpUser::AllUsers(List, Company_ID, CompanyGov_ID, dmMain);
}

bool TDBHttpUser::PrivilegeEnabled(const QString &aLogin, int aTag, TdmMain *admMain)
{
    try {
        // Fetching the data module is inside the try too, so a std::exception from it or from the
        // call is logged and ends as a refusal.
        const QString answer = RequireDataModule(admMain).StoredFunc(
            QStringLiteral("dbo"), QStringLiteral("ADMIN_imanagerHTTPUserPrivilegeEnabled"),
            StoredProcParamText({{QStringLiteral("login"), aLogin}, {QStringLiteral("tag"), QString::number(aTag)}}));
        // White space around the reply is ignored: "1" with a line break still grants the
        // privilege, while "0", "true" or an empty reply does not.
        return answer.trimmed() == QLatin1String("1");
    } catch (const std::exception &e) {
        qCWarning(lcServerAccess).noquote() << "ADMIN_imanagerHTTPUserPrivilegeEnabled failed:" << e.what();
        return false;
    }
}

void RegisterHTTPUserClasses()
{
    // Has to run before anything creates this class by name through the registry.
    RegisterClass(THttpUser::StaticClass());
}
