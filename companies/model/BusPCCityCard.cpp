/*
 * Handles the device that is registered with a web user: its properties, its privilege list, its
 * registration and its transfer to and from the server. Reading and writing pass from the device
 * to TDBBusPCCityCard and on to the REST client, which turns the device into JSON and back.
 * Deleting, the checks and the registration call stored procedures directly. The privileges travel
 * beside the device in the save body and are read by a separate call, so both paths handle them
 * apart from the other properties. A new password is kept outside the property table and needs its
 * own copying and clearing.
 */
#include "companies/model/BusPCCityCard.h"

#include "companies/model/HTTPUserPrivilege.h"
#include "core/app/MainDM.h"
#include "core/objects/DataModuleCalls.h"
#include "core/objects/DatabaseItemList.h"
#include "core/objects/Filter.h"
#include "core/objects/FilterList.h"
#include "core/rest/ServerContext.h"
#include "core/rest/ServerLog.h"
#include "core/rest/ServerOutcome.h"
#include "core/users/CurrentUser.h"
#include "core/util/StoredProcParamText.h"
#include "platform/dataset/DataSet.h"
#include "platform/strings/StrUtils.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// The indexes come from the enums of TBusPC, so these rows add to the base table and share its
// arrays. The property name and the field name can differ: BusPCGroup_ID is stored as
// MAT_BusPCGroup_ID.
const TPropertyAttributes BusPCCityCardAttributes[] = {
    {"HTTPUser_Activated", TBusPC::boolHTTPUser_Activated, DatabasePropertyType(diptBoolean, pmReadWrite, pwmUpdate),
     DatabaseFieldName("HTTPUser_Activated")},
    {"HTTPUser_Blocked", TBusPC::boolHTTPUser_Blocked, DatabasePropertyType(diptBoolean, pmReadWrite, pwmUpdate),
     DatabaseFieldName("HTTPUser_Blocked")},
    {"BusPCGroup_ID", TBusPC::intBusPCGroup_ID, DatabasePropertyType(diptInteger),
     DatabaseFieldName("MAT_BusPCGroup_ID")},
    {"HTTPUser_ID", TBusPC::intHTTPUser_ID, DatabasePropertyType(diptInteger, pmRead, pwmInsertUpdate),
     DatabaseFieldName("HTTPUser_ID")},
    {"BusPCGroup_Name", TBusPC::strBusPCGroup_Name, DatabasePropertyType(diptString, pmRead, pwmInsertUpdate),
     DatabaseFieldName("MAT_BusPCGroup_Name")},
    {"HTTPUser_Email", TBusPC::strHTTPUser_Email, DatabasePropertyType(diptString, pmReadWrite, pwmUpdate),
     DatabaseFieldName("HTTPUser_Email")},
    {"Company_Name", TBusPC::strCompany_Name, DatabasePropertyType(diptString, pmRead, pwmInsertUpdate),
     DatabaseFieldName("Company_Name")},
    {"HTTPUser_ValidFrom", TBusPC::dtHTTPUser_ValidFrom, DatabasePropertyType(diptDateTime, pmReadWrite, pwmUpdate),
     DatabaseFieldName("HTTPUser_ValidFrom")},
    {"HTTPUser_ValidTo", TBusPC::dtHTTPUser_ValidTo, DatabasePropertyType(diptDateTime, pmReadWrite, pwmUpdate),
     DatabaseFieldName("HTTPUser_ValidTo")},
};

// TBusPC::TypeName has no name for this number.
constexpr int TypeCityCard = 5;
// What the registration answers when the server refused it.
constexpr int RegistrationRefused = 500;

TdmMain *CityCardModule(TdmMain *aModule)
{
    return aModule ? aModule : GlobaldmMain();
}

// The default decides how an unreadable answer counts, so each caller picks the one that fits its
// own check. " 7 " gives 7; empty text gives aDefault.
int CityCardIntegerOr(const QString &aText, int aDefault)
{
    bool ok = false;
    const int value = aText.trimmed().toInt(&ok);
    return ok ? value : aDefault;
}

std::unique_ptr<TFilter> CityCardFilter(const QString &aCaption, const QString &aFilter = QString())
{
    auto filter = std::make_unique<TFilter>();
    filter->Caption = aCaption;
    filter->Filter = aFilter;
    return filter;
}

// The device as a save sends it: data module, actions, lists and owner left out.
constexpr TJSONPrepareOptions DeviceSavePrepared{false, false, true, true, true, true};

} // namespace

IMPLEMENT_ATTRIBUTED_PERSISTENT_CLASS(TBusPCCityCard, TBusPC, "BusPCCityCard", BusPCCityCardAttributes)

const QString TBusPCCityCardObjectFromJSON::ClassPath = QStringLiteral("BusPCCityCard.TBusPCCityCard");

void TBusPCCityCard::InitPropertyArrays()
{
    // The base sets up its arrays first; the length set below then makes room for the list that
    // CreateProperties puts in.
    TBusPC::InitPropertyArrays();
    SafeSetPropertyArrayLength(diptObjectList, listCount);
}

void TBusPCCityCard::CreateProperties()
{
    TBusPC::CreateProperties();
    // Fills the slot for the privileges, so InitPropertyArrays must have run before.
    CreateObjectList(THTTPUserPrivilege::StaticClass(), listHTTPUserPrivileges);
}

void TBusPCCityCard::CreateDBActions()
{
    SetDBActions(std::make_unique<TDBBusPCCityCard>(this));
}

void TBusPCCityCard::InitPropertyValues()
{
    TBusPC::InitPropertyValues();
    SetBusPCType_ID(TypeCityCard);
}

void TBusPCCityCard::Assign(const TBasicPersistent *Source)
{
    TBusPC::Assign(Source);
    // The password is a plain field and not a property, so it is copied by hand. A source of
    // another class leaves the present password as it is.
    if (const auto *source = dynamic_cast<const TBusPCCityCard *>(Source))
        FNewPassword = source->FNewPassword;
}

void TBusPCCityCard::Clear()
{
    TBusPC::Clear();
    // Keeps a password typed for one device from staying on when the object is used again for
    // another.
    FNewPassword.clear();
}

// Hands over to the action object made in CreateDBActions, as WriteToDatabase does.
bool TBusPCCityCard::ReadFromDatabase(int Id)
{
    return RequireDBActions().ReadFromDatabase(this, Id);
}

bool TBusPCCityCard::WriteToDatabase()
{
    return RequireDBActions().WriteToDatabase(this);
}

// Takes the shape that SaveJSON produces: the device under "BusPC" and the privileges under
// "HTTPPrivilages". The spelling of that key is part of the format and has to match on both sides.
// A missing "BusPC" reads as an empty object.
bool TBusPCCityCard::WriteToDatabaseFromJSON(const QJsonObject &AObj)
{
    const std::unique_ptr<TBusPCCityCard> read = Create<TBusPCCityCard>();
    read->FromJsonObject(AObj.value(QLatin1String("BusPC")).toObject());
    Assign(read.get());
    if (AObj.contains(QLatin1String("HTTPPrivilages"))) {
        for (const QJsonValue &value : AObj.value(QLatin1String("HTTPPrivilages")).toArray()) {
            const std::unique_ptr<THTTPUserPrivilege> element = Create<THTTPUserPrivilege>();
            element->FromJsonObject(value.toObject());
            std::unique_ptr<THTTPUserPrivilege> privilege = Create<THTTPUserPrivilege>();
            privilege->Assign(element.get());
            privilege->SetdmMain(dmMain());
            // Data module and owner are set after Assign, so each added privilege belongs to this
            // device and not to the temporary element.
            privilege->SetOwner(this);
            HTTPUserPrivileges()->Add(std::move(privilege));
        }
    }
    return WriteToDatabase();
}

bool TBusPCCityCard::DeleteFromDatabase(int Id, TdmMain *dmMain)
{
    // The module passed in comes first, then the device's own, then the global one. The parameter
    // hides the method of the same name, hence this->.
    const int result = CityCardModule(dmMain ? dmMain : this->dmMain())
                           ->StoredProc(DboSchema, QStringLiteral("MAT_BusPC_DELETE"),
                                        StoredProcParamText({{QStringLiteral("ID"), QString::number(Id)}}));
    return result > 0;
}

// Expects a data set with an "ID" field and asks about the row it currently stands on. Another
// kind of source, or a missing field, gives false.
bool TBusPCCityCard::CanDeleteFromDatabase(TObject *ASource)
{
    const auto *rows = dynamic_cast<const TClientDataSet *>(ASource);
    const TField *id = rows ? rows->FindField(QStringLiteral("ID")) : nullptr;
    if (!id)
        return false;
    const QString answer =
        CityCardModule(dmMain())->StoredFunc(DboSchema, QStringLiteral("MAT_BusPCCityCard_CanDelete"),
                                             StoredProcParamText({{QStringLiteral("id"), id->AsString()}}));
    // Only the answer 0 allows the delete. Unreadable text becomes -1 and so forbids it.
    return CityCardIntegerOr(answer, -1) == 0;
}

// Replaces whatever AFilter held: the activated and not activated filters go below "Wszystkie",
// and the devices without a company form a second top entry.
void TBusPCCityCard::Filters(TFilterList *AFilter, const TVariantArray &, TdmMain *)
{
    if (!AFilter)
        return;
    AFilter->Clear();
    std::unique_ptr<TFilter> all = CityCardFilter(QStringLiteral("Wszystkie"));
    all->Children().Add(CityCardFilter(QStringLiteral("Aktywowane"), QStringLiteral("Activated=1")));
    all->Children().Add(CityCardFilter(QStringLiteral("Nie aktywowane"), QStringLiteral("Activated=0")));
    AFilter->Add(std::move(all));
    AFilter->Add(CityCardFilter(QStringLiteral("Nieprzypisane"), QStringLiteral("CompanyName is null")));
}

bool TBusPCCityCard::UniqueBusPCSN(int Id, const QString &ABusPCSN, TdmMain *dmMain)
{
    const QString answer = CityCardModule(dmMain)->StoredFunc(
        DboSchema, QStringLiteral("MAT_BusPC_UniqueBusPCSN"),
        StoredProcParamText({{QStringLiteral("id"), QString::number(Id)}, {QStringLiteral("BusPCSN"), ABusPCSN}}));
    // The serial number is free when the procedure answers 0; an answer such as 3 means it is not.
    return CityCardIntegerOr(answer, 0) == 0;
}

// Gives 0 when the answer holds no number, so callers can treat 0 as "not found".
int TBusPCCityCard::IdFromBusPCSN(const QString &aBusPCSN, TdmMain *admMain)
{
    return CityCardIntegerOr(
        CityCardModule(admMain)->StoredFunc(DboSchema, QStringLiteral("MAT_BusPC_GetIdFromSN"),
                                            StoredProcParamText({{QStringLiteral("BusPCSN"), aBusPCSN}})),
        0);
}

// Without a current user the id is sent as 0. The text contains the new password as it was typed,
// so it has to be masked before it is logged, as RegisterItem does.
QString TBusPCCityCard::RegistrationParams() const
{
    const TDatabaseItem *user = CurrentUser();
    return StoredProcParamText({{QStringLiteral("httpuser_id"), QString::number(user ? user->Id() : 0)},
                                {QStringLiteral("companycode"), CompanyCode()},
                                {QStringLiteral("BusPCSN"), BusPCSN()},
                                {QStringLiteral("FirmwareVersion"), QStringLiteral("null")},
                                {QStringLiteral("SIMPhoneNumber"), SIMPhoneNumber()},
                                {QStringLiteral("MacAddress"), MacAddress()},
                                {QStringLiteral("IMEI"), IMEI()},
                                {QStringLiteral("Email"), HTTPUser_Email()},
                                {QStringLiteral("Password"), NewPassword()}});
}

// Registers the device and returns its id, or 0 when that failed. aRefusal is filled only when the
// call itself throws EServerCallFailed; a plain refusal code returns 0 and leaves it unchanged.
int TBusPCCityCard::RegisterItem(QString *aRefusal)
{
    const QString params = RegistrationParams();
    qCInfo(lcServerAccess).noquote() << "MAT_BusPC_RegisterNew" << MaskLogPasswords(params);
    TdmMain *module = CityCardModule(dmMain());
    QString answer;
    try {
        answer = module->StoredFunc(DboSchema, QStringLiteral("MAT_BusPC_RegisterNew"), params);
    } catch (const EServerCallFailed &failure) {
        // The server refused the device and said why.
        if (aRefusal)
            *aRefusal =
                failure.Outcome().ServerReason().isEmpty() ? failure.Message() : failure.Outcome().ServerReason();
        return 0;
    }
    // The refusal code is also the default, so an answer that is no number counts as refused too.
    if (CityCardIntegerOr(answer, RegistrationRefused) == RegistrationRefused)
        return 0;
    // The registration answer is not used as the id, so the new record is looked up by its serial
    // number through the same module.
    return IdFromBusPCSN(BusPCSN(), module);
}

// ---- TDBBusPCCityCard

bool TDBBusPCCityCard::ReadFromDatabase(TObject *AOwner, int id)
{
    auto *device = dynamic_cast<TBusPCCityCard *>(AOwner);
    if (!device)
        return false;
    // Removes what the object held before, including a typed password, so nothing from an earlier
    // device is left.
    device->Clear();
    const std::unique_ptr<TBusPCCityCard> read = CurrentUserClient<TBusPCCityCardObjectFromJSON>()->_Get(id);
    device->Assign(read.get());
    // Uses the web user's id from the device just assigned, so it cannot come before Assign.
    THTTPUserPrivilege::ReadHTTPUserPrivileges(device->HTTPUser_ID(), *device->HTTPUserPrivileges(), device->dmMain());
    // The privileges were read into the list by another class, so each is given this device as its
    // owner here.
    for (TDatabaseItem *privilege : *device->HTTPUserPrivileges())
        privilege->SetOwner(device);
    device->SetChanged(false);
    return true;
}

bool TDBBusPCCityCard::WriteToDatabase(TObject *AOwner)
{
    auto *device = dynamic_cast<TBusPCCityCard *>(AOwner);
    if (!device)
        return false;
    // Also updates fLastWriteError: the reason after a failure, empty after a success.
    const qint64 id = CurrentUserClient<TBusPCCityCardObjectFromJSON>()->_Set(*device, &fLastWriteError);
    if (id <= 0)
        return false;
    // Gives a newly stored device the id the server answered with. The changed flags are cleared
    // only from here on, so after a failed save the edits still count as unsaved.
    device->SetId(static_cast<int>(id));
    for (TDatabaseItem *privilege : *device->HTTPUserPrivileges())
        privilege->SetChanged(false);
    device->SetChanged(false);
    return true;
}

// ---- TBusPCCityCardObjectFromJSON

std::unique_ptr<TBusPCCityCard> TBusPCCityCardObjectFromJSON::_Get(int aId)
{
    std::unique_ptr<TBusPCCityCard> result = Create<TBusPCCityCard>();
    const QString text = GetObject(ClassPath, aId);
    if (text.isEmpty())
        return result;
    try {
        // Read into a temporary object, so text that breaks off with an exception leaves result as
        // a new, empty device and not a half-filled one.
        const std::unique_ptr<TBusPCCityCard> read = Create<TBusPCCityCard>();
        read->FromJsonStr(text);
        result->Assign(read.get());
    } catch (const std::exception &e) {
        qCWarning(lcServerAccess).noquote() << ClassPath << "unreadable:" << e.what();
    }
    return result;
}

// The save options leave lists out of the device's JSON, so the privileges are written into an
// array of their own beside it. The result has the form {"BusPC":{...},"HTTPPrivilages":[...]}.
QJsonObject TBusPCCityCardObjectFromJSON::SaveJSON(const TBusPCCityCard &aObject)
{
    const std::unique_ptr<TBusPCCityCard> copy = Create<TBusPCCityCard>();
    copy->Assign(&aObject);
    QJsonArray privileges;
    for (const TDatabaseItem *privilege : *copy->HTTPUserPrivileges())
        privileges.append(privilege->ToJsonObject(DeviceSavePrepared));
    return QJsonObject{{QStringLiteral("HTTPPrivilages"), privileges},
                       {QStringLiteral("BusPC"), copy->ToJsonObject(DeviceSavePrepared)}};
}

qint64 TBusPCCityCardObjectFromJSON::_Set(const TBusPCCityCard &aObject, QString *aFailure)
{
    const qint64 id =
        SetObject(ClassPath, QString::fromUtf8(QJsonDocument(SaveJSON(aObject)).toJson(QJsonDocument::Compact)));
    // LastOutcome still describes the SetObject call above, so no other request may come between
    // them. An id of 0 or less counts as a failure even when the call itself succeeded.
    if (aFailure)
        *aFailure = id > 0 ? QString() : DeviceSaveFailureText(LastOutcome());
    return id;
}
