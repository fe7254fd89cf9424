/*
 * Defines the device classes for on-board computers and phones, with the table that ties their
 * properties to database fields. TBusPC holds the shared behaviour, and TMobileBusPC fixes the
 * device type and supplies its own list filters. Calls to the server go through the data module
 * passed in or, when there is none, the global one. Each class creates its own database action
 * object, and the device list gets its count from TDBBusPC. The file also registers the device
 * classes and words the message for a failed save, which the city card client uses too.
 */
#include "companies/model/BusPC.h"

#include "companies/model/BusPCCityCard.h"
#include "companies/model/BusPCGroup.h"
#include "companies/model/HTTPUserPrivilege.h"
#include "core/app/MainDM.h"
#include "core/objects/ClassRegistry.h"
#include "core/objects/DataModuleCalls.h"
#include "core/objects/Filter.h"
#include "core/objects/FilterList.h"
#include "core/rest/ServerOutcome.h"
#include "core/util/StoredProcParamText.h"
#include "core/util/UserMessages.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Each row ties a property name to its slot in the typed property arrays, its database type and
// its field. The indexes for the web user, group and company name have no row here; the table of
// TBusPCCityCard maps them. A new property needs both an enum index and a row.
const TPropertyAttributes BusPCAttributes[] = {
    {"InService", TBusPC::boolInService, DatabasePropertyType(diptBoolean), DatabaseFieldName("InService")},
    {"InServiceStartDate", TBusPC::dtInServiceStartDate, DatabasePropertyType(diptDateTime),
     DatabaseFieldName("InServiceStartDate")},
    {"ProductionDate", TBusPC::dtProductionDate, DatabasePropertyType(diptDateTime),
     DatabaseFieldName("ProductionDate")},
    {"PurchaseDate", TBusPC::dtPurchaseDate, DatabasePropertyType(diptDateTime), DatabaseFieldName("PurchaseDate")},
    {"ScrapDate", TBusPC::dtScrapDate, DatabasePropertyType(diptDateTime), DatabaseFieldName("ScrapDate")},
    {"BusPCType_ID", TBusPC::intBusPCType_ID, DatabasePropertyType(diptInteger), DatabaseFieldName("BusPCType_ID")},
    {"Company_ID", TBusPC::intCompany_ID, DatabasePropertyType(diptInteger), DatabaseFieldName("Company_ID")},
    {"CompanyOwner_ID", TBusPC::intCompanyOwner_ID, DatabasePropertyType(diptInteger),
     DatabaseFieldName("CompanyOwner_ID")},
    {"CompanySeller_ID", TBusPC::intCompanySeller_ID, DatabasePropertyType(diptInteger),
     DatabaseFieldName("CompanySeller_ID")},
    {"Guarantee", TBusPC::intGuarantee, DatabasePropertyType(diptInteger), DatabaseFieldName("Guarantee")},
    {"ActivationCode", TBusPC::strActivationCode, DatabasePropertyType(diptString),
     DatabaseFieldName("ActivationCode")},
    {"BusPCSN", TBusPC::strBusPCSN, DatabasePropertyType(diptString), DatabaseFieldName("BusPCSN")},
    {"Description", TBusPC::strDescription, DatabasePropertyType(diptString), DatabaseFieldName("Description")},
    {"DeviceURL", TBusPC::strDeviceURL, DatabasePropertyType(diptString), DatabaseFieldName("DeviceURL")},
    {"FirmwareVersion", TBusPC::strFirmwareVersion, DatabasePropertyType(diptString),
     DatabaseFieldName("FirmwareVersion")},
    {"IMEI", TBusPC::strIMEI, DatabasePropertyType(diptString), DatabaseFieldName("IMEI")},
    {"MacAddress", TBusPC::strMacAddress, DatabasePropertyType(diptString), DatabaseFieldName("MacAddress")},
    {"SIMPhoneNumber", TBusPC::strSIMPhoneNumber, DatabasePropertyType(diptString),
     DatabaseFieldName("SIMPhoneNumber")},
    {"StockNumber", TBusPC::strStockNumber, DatabasePropertyType(diptString), DatabaseFieldName("StockNumber")},
};

// The same value as the phone case in TBusPC::TypeName; the two have to stay in step.
constexpr int TypeMobile = 2;

// Lets devices without a data module, and static calls given null, still reach the server through
// the global module.
TdmMain *BusPCModule(TdmMain *aModule)
{
    return aModule ? aModule : GlobaldmMain();
}

// A filter made without aFilter carries no condition, as the "Wszystkie" entry does.
std::unique_ptr<TFilter> BusPCFilter(const QString &aCaption, const QString &aFilter = QString())
{
    auto filter = std::make_unique<TFilter>();
    filter->Caption = aCaption;
    filter->Filter = aFilter;
    return filter;
}

} // namespace

IMPLEMENT_ATTRIBUTED_PERSISTENT_CLASS(TBusPC, TAutoDatabaseItem, "BusPC", BusPCAttributes)
IMPLEMENT_PERSISTENT_CLASS(TMobileBusPC, TBusPC, "BusPC")

// ---- TBusPC

void TBusPC::InitPropertyArrays()
{
    TAutoDatabaseItem::InitPropertyArrays();
}

void TBusPC::CreateDBActions()
{
    SetDBActions(std::make_unique<TDBBusPC>(this));
}

QString TBusPC::TypeName(int aBusPCType_ID)
{
    // Only the low seven bits choose the name, so 130 (128 + 2) is named like 2. Numbers without a
    // case, such as 5 or 6, give an empty name.
    switch (aBusPCType_ID & 127) {
    case 1:
        return QStringLiteral("Komputer pokładowy EMAR");
    case 2:
        return QStringLiteral("Komórka/Smartfon");
    case 3:
        return QStringLiteral("Komputer pokładowy EMAR-205");
    case 4:
        return QStringLiteral("Komputer pokładowy EP");
    case 7:
        return QStringLiteral("Teltonika FM1100");
    case 10:
        return QStringLiteral("Smartfon EP");
    default:
        return QString();
    }
}

QString TBusPC::DisplayTypeName()
{
    return TypeName(BusPCType_ID());
}

// Compares the whole number without the mask used by TypeName, so a device of type 130 does not
// match 2. An empty parameter list gives false.
bool TBusPC::IsType(const TVariantArray &AParams)
{
    return !AParams.empty() && BusPCType_ID() == AParams.front().AsInteger();
}

// Deletes nothing and reports failure; TBusPCCityCard overrides it with a real delete.
bool TBusPC::DeleteFromDatabase(int, TdmMain *)
{
    return false;
}

int TBusPC::GetBusId()
{
    const int owner = Owner() ? Owner()->Id() : -1;
    const QString answer =
        BusPCModule(dmMain())->StoredFunc(DboSchema, QStringLiteral("MAT_BusPCGetBusId"),
                                          StoredProcParamText({{QStringLiteral("BusPCID"), QString::number(owner)}}));
    bool ok = false;
    const int id = answer.trimmed().toInt(&ok);
    // Text that is no number, including an empty answer, gives -1, while " 12 " gives 12 because
    // of the trim above.
    return ok ? id : -1;
}

// Works from the id alone, so no device has to be loaded. The procedure's result is dropped, so
// the caller does not learn from it whether a record was updated.
void TBusPC::UpdateFirmwareVersion(TdmMain *admMain, int aId, const QString &aFirmwareVersion)
{
    (void)BusPCModule(admMain)->StoredProc(
        DboSchema, QStringLiteral("MAT_BusPC_UpdateFirmwareVersion"),
        StoredProcParamText(
            {{QStringLiteral("id"), QString::number(aId)}, {QStringLiteral("newfirmwareversion"), aFirmwareVersion}}));
}

int TBusPC::GetBusPCId(const QString &, TdmMain *)
{
    return 0;
}

// ---- TMobileBusPC

void TMobileBusPC::CreateDBActions()
{
    SetDBActions(std::make_unique<TDBMobileBusPC>(this));
}

void TMobileBusPC::InitPropertyValues()
{
    TBusPC::InitPropertyValues();
    // Set after the base has initialised its values, so that the base cannot overwrite the type.
    SetBusPCType_ID(TypeMobile);
}

void TMobileBusPC::Clear()
{
    TBusPC::Clear();
    // The type is part of what makes this a phone, so it is put back after the base has cleared
    // the item.
    SetBusPCType_ID(TypeMobile);
}

// Replaces whatever AFilter held. The list then has two top entries, and the assigned and
// unassigned filters sit below the first one.
void TMobileBusPC::Filters(TFilterList *AFilter, const TVariantArray &, TdmMain *)
{
    if (!AFilter)
        return;
    AFilter->Clear();
    std::unique_ptr<TFilter> all = BusPCFilter(QStringLiteral("Wszystkie"));
    all->Children().Add(BusPCFilter(QStringLiteral("Nieprzypisane"), QStringLiteral("BusPCStatus=0")));
    all->Children().Add(BusPCFilter(QStringLiteral("Przypisane"), QStringLiteral("BusPCStatus=1")));
    // The children have to be added before this, because the move leaves all empty.
    AFilter->Add(std::move(all));
    AFilter->Add(BusPCFilter(QStringLiteral("Zezłomowane"), QStringLiteral("BusPCStatus=2")));
}

// ---- TDBBusPC

int TDBBusPC::BusPCCount(TdmMain *dmMain, int aType, const QString &aSearch, const QString &aFilter)
{
    // For type 2 with no search or filter, the request is
    // {"params":["@type=2","@search=","@filter=","@countonly=1"]}. Type 0 sends "@type=" with
    // nothing after it.
    const QJsonArray params{QStringLiteral("@type=") + (aType == 0 ? QString() : QString::number(aType)),
                            QStringLiteral("@search=") + aSearch, QStringLiteral("@filter=") + aFilter,
                            QStringLiteral("@countonly=1")};
    try {
        return BusPCModule(dmMain)->GetInteger(
            QStringLiteral("BusPCCount"),
            QString::fromUtf8(
                QJsonDocument(QJsonObject{{QStringLiteral("params"), params}}).toJson(QJsonDocument::Compact)));
    } catch (const std::exception &e) {
        // The user sees the error, but the caller gets 0, the same as for a list without devices.
        UserMessages().ShowError(QString::fromUtf8(e.what()));
        return 0;
    }
}

void RegisterBusPCClasses()
{
    // Registered along with the devices because a city card device keeps a list of these
    // privileges.
    RegisterClass(THTTPUserPrivilege::StaticClass());
    RegisterClass(TBusPC::StaticClass());
    RegisterClass(TMobileBusPC::StaticClass());
    RegisterClass(TBusPCCityCard::StaticClass());
    RegisterClass(TBusPCGroup::StaticClass());
}

// Meant for a save that gave no id. Status 400 with a reason returns that reason as it stands; 400
// without one, or another status such as 500, goes to ServerFailureText. A call that succeeded is
// first turned into NotAnEnvelope, since otherwise the text would describe a success.
QString DeviceSaveFailureText(const TServerOutcome &aOutcome)
{
    constexpr int Refused = 400;
    if (aOutcome == TRestOutcome::HttpError && aOutcome.HttpStatus() == Refused && !aOutcome.ServerReason().isEmpty())
        return aOutcome.ServerReason();
    // A reply that came back well but named no record is one the program cannot read.
    return ServerFailureText(aOutcome.Succeeded() ? aOutcome.WithKind(TRestOutcome::NotAnEnvelope) : aOutcome);
}
