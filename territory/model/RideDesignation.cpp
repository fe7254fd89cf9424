#include "territory/model/RideDesignation.h"

#include "core/app/Globals.h"
#include "core/app/MainDM.h"
#include "core/objects/ClassRegistry.h"
#include "core/objects/CompanyBase.h"
#include "core/objects/DatabaseAttributes.h"
#include "core/objects/DatabaseItemList.h"
#include "core/objects/Filter.h"
#include "core/util/JSONFieldReader.h"
#include "core/util/UserMessages.h"
#include "core/rest/ServerContext.h"
#include "platform/dataset/DataSet.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/strings/StringList.h"
#include "territory/model/CalendarAndSymbolRows.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

#include <algorithm>
#include <limits>

using namespace CalendarAndSymbolRows;

namespace {

const TPropertyAttributes RideDesignationCodeAttributes[] = {
    {"RideDesignation_ID", TRideDesignationCode::intRideDesignation_ID, DatabasePropertyType(diptInteger),
     DatabaseFieldName("RideDesignation_ID", true)},
    {"ValidFrom", TRideDesignationCode::dtValidFrom, DatabasePropertyType(diptDateTime),
     DatabaseFieldName("ValidFrom")},
    {"IncludeSchool", TRideDesignationCode::boolIncludeSchool, DatabasePropertyType(diptBoolean),
     DatabaseFieldName("IncludeSchool")},
    {"Holiday", TRideDesignationCode::varHoliday, DatabasePropertyType(diptVariant), DatabaseFieldName("Holiday")},
    {"LocalHoliday", TRideDesignationCode::varLocalHoliday, DatabasePropertyType(diptVariant),
     DatabaseFieldName("SpecialDay")},
    {"SummerSchoolHoliday", TRideDesignationCode::varSummerSchoolHoliday, DatabasePropertyType(diptVariant),
     DatabaseFieldName("SummerSchoolHoliday")},
    {"WinterSchoolHoliday", TRideDesignationCode::varWinterSchoolHoliday, DatabasePropertyType(diptVariant),
     DatabaseFieldName("WinterSchoolHoliday")},
    {"EasterFriday", TRideDesignationCode::varEasterFriday, DatabasePropertyType(diptVariant),
     DatabaseFieldName("EasterFriday")},
    {"EasterSaturday", TRideDesignationCode::varEasterSaturday, DatabasePropertyType(diptVariant),
     DatabaseFieldName("EasterSaturday")},
    {"EasterSunday", TRideDesignationCode::varEasterSunday, DatabasePropertyType(diptVariant),
     DatabaseFieldName("EasterSunday")},
    {"EasterMonday", TRideDesignationCode::varEasterMonday, DatabasePropertyType(diptVariant),
     DatabaseFieldName("EasterMonday")},
    {"EasterTuesday", TRideDesignationCode::varEasterTuesday, DatabasePropertyType(diptVariant),
     DatabaseFieldName("EasterTuesday")},
    {"Christmas23", TRideDesignationCode::varChristmas23, DatabasePropertyType(diptVariant),
     DatabaseFieldName("Christmas23")},
    {"Christmas24", TRideDesignationCode::varChristmas24, DatabasePropertyType(diptVariant),
     DatabaseFieldName("Christmas24")},
    {"Christmas25", TRideDesignationCode::varChristmas25, DatabasePropertyType(diptVariant),
     DatabaseFieldName("Christmas25")},
    {"Christmas26", TRideDesignationCode::varChristmas26, DatabasePropertyType(diptVariant),
     DatabaseFieldName("Christmas26")},
    {"Christmas27", TRideDesignationCode::varChristmas27, DatabasePropertyType(diptVariant),
     DatabaseFieldName("Christmas27")},
    {"Christmas28", TRideDesignationCode::varChristmas28, DatabasePropertyType(diptVariant),
     DatabaseFieldName("Christmas28")},
    {"Christmas29", TRideDesignationCode::varChristmas29, DatabasePropertyType(diptVariant),
     DatabaseFieldName("Christmas29")},
    {"Christmas30", TRideDesignationCode::varChristmas30, DatabasePropertyType(diptVariant),
     DatabaseFieldName("Christmas30")},
    {"Christmas31", TRideDesignationCode::varChristmas31, DatabasePropertyType(diptVariant),
     DatabaseFieldName("Christmas31")},
    {"Christmas01", TRideDesignationCode::varChristmas01, DatabasePropertyType(diptVariant),
     DatabaseFieldName("Christmas01")},
    {"Christmas02", TRideDesignationCode::varChristmas02, DatabasePropertyType(diptVariant),
     DatabaseFieldName("Christmas02")},
    {"Monday", TRideDesignationCode::varMonday, DatabasePropertyType(diptVariant), DatabaseFieldName("Monday")},
    {"Tuesday", TRideDesignationCode::varTuesday, DatabasePropertyType(diptVariant), DatabaseFieldName("Tuesday")},
    {"Wednesday", TRideDesignationCode::varWednesday, DatabasePropertyType(diptVariant),
     DatabaseFieldName("Wednesday")},
    {"Thursday", TRideDesignationCode::varThursday, DatabasePropertyType(diptVariant), DatabaseFieldName("Thursday")},
    {"Friday", TRideDesignationCode::varFriday, DatabasePropertyType(diptVariant), DatabaseFieldName("Friday")},
    {"Saturday", TRideDesignationCode::varSaturday, DatabasePropertyType(diptVariant), DatabaseFieldName("Saturday")},
    {"Sunday", TRideDesignationCode::varSunday, DatabasePropertyType(diptVariant), DatabaseFieldName("Sunday")},
    {"HolidaySchoolHoliday", TRideDesignationCode::varHolidaySchoolHoliday, DatabasePropertyType(diptVariant),
     DatabaseFieldName("HolidaySchoolHoliday")},
    {"ThursdayCorpusChristi", TRideDesignationCode::varThursdayCorpusChristi, DatabasePropertyType(diptVariant),
     DatabaseFieldName("ThursdayCorpusChristi")},
    {"FridayCorpusChristi", TRideDesignationCode::varFridayCorpusChristi, DatabasePropertyType(diptVariant),
     DatabaseFieldName("FridayCorpusChristi")},
    {"SchoolDay", TRideDesignationCode::varSchoolDay, DatabasePropertyType(diptVariant),
     DatabaseFieldName("SchoolDay")},
    {"OddDayOfMonth", TRideDesignationCode::varOddDayOfMonth, DatabasePropertyType(diptVariant),
     DatabaseFieldName("OddDayOfMonth")},
    {"EvenDayOfMonth", TRideDesignationCode::varEvenDayOfMonth, DatabasePropertyType(diptVariant),
     DatabaseFieldName("EvenDayOfMonth")},
};

const TPropertyAttributes RideDesignationPeriodAttributes[] = {
    {"ValidFrom", TRideDesignationPeriod::dtValidFrom, DatabasePropertyType(diptDateTime),
     DatabaseFieldName("ValidFrom")},
    {"ValidTo", TRideDesignationPeriod::dtValidTo, DatabasePropertyType(diptDateTime), DatabaseFieldName("ValidTo")},
    {"Description", TRideDesignationPeriod::strDescription, DatabasePropertyType(diptString),
     DatabaseFieldName("Description")},
};

const TPropertyAttributes RideDesignationPeriodInDesignationAttributes[] = {
    {"RideDesignationPeriod_ID", TRideDesignationPeriodInDesignation::intRideDesignationPeriod_ID,
     DatabasePropertyType(diptInteger), DatabaseFieldName("RideDesignationCalendarPeriod_ID"),
     RefDatabaseItemProperty(TRideDesignationPeriodInDesignation::itemRideDesignationPeriod, "Id", true)},
    {"RideDesignation_ID", TRideDesignationPeriodInDesignation::intRideDesignation_ID,
     DatabasePropertyType(diptInteger), DatabaseFieldName("RideDesignation_ID", true)},
    {"Run", TRideDesignationPeriodInDesignation::boolRun, DatabasePropertyType(diptBoolean),
     DatabaseFieldName("IsStarting")},
    {"AlwaysRun", TRideDesignationPeriodInDesignation::boolAlwaysRun, DatabasePropertyType(diptBoolean),
     DatabaseFieldName("AlwaysValid")},
    {"RideDesignationPeriod", TRideDesignationPeriodInDesignation::itemRideDesignationPeriod,
     DatabasePropertyType(diptDatabaseItem)},
};

const TPropertyAttributes RideDesignationAttributes[] = {
    {"Company_ID", TRideDesignation::intCompany_ID, DatabasePropertyType(diptInteger), DatabaseFieldName("Company_ID"),
     RefDatabaseItemProperty(TRideDesignation::itemCompany, "Id", false)},
    {"DesignationType", TRideDesignation::intDesignationType, DatabasePropertyType(diptInteger),
     DatabaseFieldName("DesignationType")},
    {"ImportID", TRideDesignation::intImportID, DatabasePropertyType(diptInteger), DatabaseFieldName("ImportID")},
    {"Tag", TRideDesignation::strTag, DatabasePropertyType(diptString), DatabaseFieldName("Tag")},
    {"Name", TRideDesignation::strName, DatabasePropertyType(diptString), DatabaseFieldName("Name")},
    {"ShortName", TRideDesignation::strShortName, DatabasePropertyType(diptString), DatabaseFieldName("ShortName")},
    {"HasCode", TRideDesignation::boolHasCode, DatabasePropertyType(diptBoolean), DatabaseFieldName("Code")},
    {"City", TRideDesignation::boolCity, DatabasePropertyType(diptBoolean), DatabaseFieldName("CityDesignation")},
    {"ReadOnly", TRideDesignation::boolReadOnly, DatabasePropertyType(diptBoolean), DatabaseFieldName("ReadOnly")},
    {"ImportMODIFIED", TRideDesignation::dtImportMODIFIED, DatabasePropertyType(diptDateTime),
     DatabaseFieldName("ImportMODIFIED")},
    {"Company", TRideDesignation::itemCompany, DatabasePropertyType(diptDatabaseItem)},
    {"CalendarPeriods", TRideDesignation::listCalendarPeriods, DatabasePropertyType(diptObjectList)},
    {"Codes", TRideDesignation::listCodes, DatabasePropertyType(diptObjectList)},
};

} // namespace

IMPLEMENT_ATTRIBUTED_PERSISTENT_CLASS(TRideDesignationCode, TAutoDatabaseItem, "CalendarAndSymbol",
                                      RideDesignationCodeAttributes)
IMPLEMENT_ATTRIBUTED_PERSISTENT_CLASS(TRideDesignationPeriod, TAutoDatabaseItem, "CalendarAndSymbol",
                                      RideDesignationPeriodAttributes)
IMPLEMENT_ATTRIBUTED_PERSISTENT_CLASS(TRideDesignationPeriodInDesignation, TAutoDatabaseItem, "CalendarAndSymbol",
                                      RideDesignationPeriodInDesignationAttributes)
IMPLEMENT_ATTRIBUTED_PERSISTENT_CLASS(TRideDesignation, TAutoDatabaseItem, "CalendarAndSymbol",
                                      RideDesignationAttributes)

// ---------------------------------------------------------------------------------------------
// TRideDesignationCode

void TRideDesignationCode::AfterCreate(const TCreateArgs &aArgs)
{
    TAutoDatabaseItem::AfterCreate(aArgs);
    for (int i = 0; i < varCount; ++i)
        SetVariantProperty(i, Variant::Null());
    if (aArgs.Owner)
        SetOwner(aArgs.Owner);
    SetChanged(false);
}

void TRideDesignationCode::CreateDBActions()
{
    SetDBActions(std::make_unique<TDBCalendarAndSymbolActions>(this, QStringLiteral("TT"),
                                                               QStringLiteral("RideDesignationHistory")));
}

Variant TRideDesignationCode::DayOfWeek(int aIndex) const
{
    return aIndex >= 1 && aIndex <= 7 ? GetVariantProperty(varMonday + aIndex - 1) : Variant::Null();
}

void TRideDesignationCode::SetDayOfWeek(int aIndex, const Variant &aValue)
{
    if (aIndex >= 1 && aIndex <= 7)
        SetVariantProperty(varMonday + aIndex - 1, aValue);
}

Variant TRideDesignationCode::Easter(int aIndex) const
{
    const int offset = CalendarEasterOffset(aIndex);
    return offset >= 0 ? GetVariantProperty(varEasterFriday + offset) : Variant::Null();
}

void TRideDesignationCode::SetEaster(int aIndex, const Variant &aValue)
{
    if (const int offset = CalendarEasterOffset(aIndex); offset >= 0)
        SetVariantProperty(varEasterFriday + offset, aValue);
}

Variant TRideDesignationCode::Christmas(int aIndex) const
{
    const int offset = CalendarChristmasOffset(aIndex);
    return offset >= 0 ? GetVariantProperty(varChristmas23 + offset) : Variant::Null();
}

void TRideDesignationCode::SetChristmas(int aIndex, const Variant &aValue)
{
    if (const int offset = CalendarChristmasOffset(aIndex); offset >= 0)
        SetVariantProperty(varChristmas23 + offset, aValue);
}

bool TRideDesignationCode::IsNull() const
{
    for (int i = 0; i < varCount; ++i) {
        if (i >= varHolidaySchoolHoliday && i <= varSchoolDay)
            continue;
        const Variant value = GetVariantProperty(i);
        if (value.IsEmptyOrNull())
            continue;
        if (value.IsNumeric() && VarToStr(value) == QLatin1String("13"))
            continue;
        return false;
    }
    return true;
}

bool TRideDesignationCode::IsSameDaysSettings(const TRideDesignationCode &aItem) const
{
    for (int i = 0; i < varCount; ++i)
        if (!(GetVariantProperty(i) == aItem.GetVariantProperty(i)))
            return false;
    return IncludeSchool() == aItem.IncludeSchool();
}

void TRideDesignationCodeList::SortByDate(TDatabaseItemList &aList)
{
    std::vector<std::unique_ptr<TDatabaseItem>> items;
    while (aList.Count() > 0)
        items.push_back(aList.Extract(0));
    std::stable_sort(items.begin(), items.end(), [](const auto &a, const auto &b) {
        if (a->Deleted() != b->Deleted())
            return b->Deleted();
        const auto *ca = dynamic_cast<const TRideDesignationCode *>(a.get());
        const auto *cb = dynamic_cast<const TRideDesignationCode *>(b.get());
        const int da = ca ? static_cast<int>(ca->ValidFrom().Value()) : 0;
        const int db = cb ? static_cast<int>(cb->ValidFrom().Value()) : 0;
        return da > db;
    });
    for (auto &item : items)
        aList.Add(std::move(item));
}

// ---------------------------------------------------------------------------------------------
// TRideDesignationPeriod

void TRideDesignationPeriod::CreateDBActions()
{
    SetStringLength(strDescription, 100);
    SetDBActions(std::make_unique<TDBCalendarAndSymbolActions>(this, QStringLiteral("TT"),
                                                               QStringLiteral("RideDesignationCalendarPeriod")));
}

QString TRideDesignationPeriod::Caption() const
{
    const QString format = QStringLiteral("dd.MM.yyyy");
    QString caption = ValidFrom().ToQDate().toString(format);
    if (static_cast<int>(ValidTo().Value()) > static_cast<int>(ValidFrom().Value()))
        caption += QStringLiteral(" - ") + ValidTo().ToQDate().toString(format);
    return caption;
}

bool TRideDesignationPeriod::InYear(int aYear) const
{
    return ValidFrom().ToQDate().year() <= aYear && ValidTo().ToQDate().year() >= aYear;
}

bool TRideDesignationPeriod::InConflict(const TRideDesignationPeriod &aPeriod) const
{
    return aPeriod.ValidFrom().ToQDate() <= ValidTo().ToQDate() && aPeriod.ValidTo().ToQDate() >= ValidFrom().ToQDate();
}

int TRideDesignationPeriod::IdFromPeriod(TDateTime aValidFrom, TDateTime aValidTo, TdmMain *dmMain)
{
    TdmMain *module = CalendarModule(dmMain);
    if (!module)
        return 0;
    return TextAsInteger(module->StoredFunc(CalendarSchema,
                                            QStringLiteral("TT_RideDesignationCalendarPeriod_IdFromPeriod"),
                                            QStringLiteral("@ValidFrom=") + IsoDay(aValidFrom) + CalendarCRLF +
                                                QStringLiteral("@ValidTo=") + IsoDay(aValidTo)));
}

namespace {

void CopyPeriodRow(TRideDesignationPeriod &aPeriod, const TClientDataSet &aRows)
{
    CopyStamps(aPeriod, aRows);
    aPeriod.SetValidFrom(aRows.FieldByName(QStringLiteral("ValidFrom")).AsDateTime());
    aPeriod.SetValidTo(aRows.FieldByName(QStringLiteral("ValidTo")).AsDateTime());
    aPeriod.SetDescription(aRows.FieldByName(QStringLiteral("Description")).AsString());
    aPeriod.SetChanged(false);
}

} // namespace

int TRideDesignationPeriod::AssignCount()
{
    try {
        TdmMain *module = CalendarModule(dmMain());
        if (!module)
            return 0;
        return TextAsInteger(module->StoredFunc(CalendarSchema,
                                                QStringLiteral("TT_RideDesignationCalendarPeriod_AssignedCount"),
                                                QStringLiteral("@id=%1").arg(Id())));
    } catch (const std::exception &e) {
        qCWarning(lcTerritoryCalendar).noquote()
            << "Oznaczenia: TT_RideDesignationCalendarPeriod_AssignedCount" << e.what();
        return 0;
    }
}

bool TRideDesignationPeriod::DeleteUnusedFromDatabase(int aYear, TdmMain *dmMain)
{
    try {
        TdmMain *module = CalendarModule(dmMain);
        return module &&
               module->StoredProc(CalendarSchema, QStringLiteral("TT_RideDesignationCalendarPeriod_DelUnused"),
                                  QStringLiteral("@year=%1").arg(aYear)) > 0;
    } catch (const std::exception &e) {
        qCWarning(lcTerritoryCalendar).noquote()
            << "Oznaczenia: TT_RideDesignationCalendarPeriod_DelUnused" << e.what();
        return false;
    }
}

void TRideDesignationPeriod::ReadToStrings(TStringList &aStrings, TdmMain *dmMain)
{
    aStrings.SetOwnsObjects(true);
    aStrings.Clear();
    (void)OpenRowsRaising(dmMain, QStringLiteral("TT_RideDesignationCalendarPeriods_WhereId"), QString(),
                          [&aStrings](const TClientDataSet &rows) {
                              std::unique_ptr<TRideDesignationPeriod> period = Create<TRideDesignationPeriod>();
                              CopyPeriodRow(*period, rows);
                              const QString caption = period->Caption();
                              aStrings.AddObject(caption, period.release());
                          });
}

void TRideDesignationPeriod::ReadYearsToStrings(QStringList &aStrings, TdmMain *dmMain)
{
    aStrings.clear();
    (void)OpenRowsRaising(dmMain, QStringLiteral("TT_RideDesignationCalendarPeriod_Years"), QString(),
                          [&aStrings](const TClientDataSet &rows) {
                              aStrings.append(rows.FieldByName(QStringLiteral("YEAR")).AsString());
                          });
}

bool TRideDesignationPeriod::ReadFromDatabase(int Id)
{
    Clear();
    if (Id <= 0)
        return false;
    bool found = false;
    const bool opened =
        OpenRows(dmMain(), QStringLiteral("TT_RideDesignationCalendarPeriods_WhereId"),
                 QStringLiteral("@id=%1").arg(Id), "Oznaczenia", [this, Id, &found](const TClientDataSet &rows) {
                     if (found || rows.FieldByName(QStringLiteral("ID")).AsInteger() != Id)
                         return;
                     CopyPeriodRow(*this, rows);
                     found = true;
                 });
    return opened && found;
}

bool TRideDesignationPeriod::WriteToDatabase()
{
    const auto client = CurrentUserClient<TCalendarAndSymbolObjectFromJSON>();
    const std::optional<QJsonValue> answer = client->Post(
        QStringLiteral("SetObject/CalendarAndSymbol.TRideDesignationPeriod"), ToJsonObject(JSONPrepareForSetObject));
    const qint64 id = answer ? answer->toInteger() : 0;
    if (id <= 0)
        return false;
    SetId(static_cast<int>(id));
    return true;
}

// ---------------------------------------------------------------------------------------------
// TRideDesignationPeriodInDesignation

void TRideDesignationPeriodInDesignation::AfterCreate(const TCreateArgs &aArgs)
{
    TAutoDatabaseItem::AfterCreate(aArgs);
    if (aArgs.Owner)
        SetOwner(aArgs.Owner);
    SetChanged(false);
}

void TRideDesignationPeriodInDesignation::CreateProperties()
{
    TAutoDatabaseItem::CreateProperties();
    SafeCreateDatabaseItemProperty(TRideDesignationPeriod::StaticClass(), itemRideDesignationPeriod);
}

void TRideDesignationPeriodInDesignation::CreateDBActions()
{
    SetDBActions(std::make_unique<TDBCalendarAndSymbolActions>(this, QStringLiteral("TT"),
                                                               QStringLiteral("RideDesignationCalendarPeriodXREF")));
}

TRideDesignationPeriod *TRideDesignationPeriodInDesignation::RideDesignationPeriod() const
{
    return dynamic_cast<TRideDesignationPeriod *>(GetDatabaseItemProperty(itemRideDesignationPeriod));
}

int TRideDesignationPeriodInDesignation::ParentId() const
{
    return RideDesignationPeriod()->Id();
}

void TRideDesignationPeriodInDesignation::SetParentId(int aValue)
{
    RideDesignationPeriod()->SetId(aValue);
    SetIntegerProperty(intRideDesignationPeriod_ID, aValue);
}

bool TRideDesignationPeriodInDesignation::ReadRideDesignationPeriodFromDatabase()
{
    TRideDesignationPeriod *period = RideDesignationPeriod();
    if (RideDesignationPeriod_ID() <= 0) {
        period->Clear();
        return true;
    }
    if (!period->dmMain())
        period->SetdmMain(dmMain());
    return period->ReadFromDatabase(RideDesignationPeriod_ID());
}

TRideDesignationPeriodInDesignation *TRideDesignationPeriodInDesignation::Find(int aId, const TDatabaseItemList &aList)
{
    TRideDesignationPeriodInDesignation *found = nullptr;
    for (TDatabaseItem *item : aList)
        if (auto *link = dynamic_cast<TRideDesignationPeriodInDesignation *>(item); link && link->Id() == aId)
            found = link;
    return found;
}

TRideDesignationPeriodInDesignation *TRideDesignationPeriodInDesignation::FindParent(int aParentId,
                                                                                     const TDatabaseItemList &aList)
{
    TRideDesignationPeriodInDesignation *found = nullptr;
    for (TDatabaseItem *item : aList)
        if (auto *link = dynamic_cast<TRideDesignationPeriodInDesignation *>(item);
            link && link->ParentId() == aParentId)
            found = link;
    return found;
}

// ---------------------------------------------------------------------------------------------
// TRideDesignation

void TRideDesignation::AfterCreate(const TCreateArgs &aArgs)
{
    TAutoDatabaseItem::AfterCreate(aArgs);
    SetReadOnly(false);
    SetChanged(false);
}

void TRideDesignation::CreateProperties()
{
    TAutoDatabaseItem::CreateProperties();
    SetStringLength(strTag, 3);
    SetStringLength(strName, 240);
    SetStringLength(strShortName, 30);
    // The company as the program registered it: the full record once the companies are there.
    ReplaceDatabaseItemProperty(itemCompany, CreateRegistered<TCompanyBase>(QStringLiteral("TCompany")).release(),
                                true);
    SafeCreateObjectList(TRideDesignationPeriodInDesignation::StaticClass(), listCalendarPeriods);
    SafeCreateObjectList(TRideDesignationCode::StaticClass(), listCodes);
}

void TRideDesignation::CreateDBActions()
{
    SetDBActions(
        std::make_unique<TDBCalendarAndSymbolActions>(this, QStringLiteral("TT"), QStringLiteral("RideDesignation")));
}

TCompanyBase *TRideDesignation::Company() const
{
    return dynamic_cast<TCompanyBase *>(GetDatabaseItemProperty(itemCompany));
}

namespace {

void CopyDesignationRow(TRideDesignation &aItem, const TClientDataSet &aRows)
{
    CopyStamps(aItem, aRows);
    aItem.SetDesignationTag(aRows.FieldByName(QStringLiteral("Tag")).AsString());
    aItem.SetShortName(aRows.FieldByName(QStringLiteral("ShortName")).AsString());
    aItem.SetName(aRows.FieldByName(QStringLiteral("Name")).AsString());
    aItem.SetHasCode(FieldBool(aRows, "Code"));
    aItem.SetCity(FieldBool(aRows, "CityDesignation"));
    if (const TField *company = aRows.FindField(QStringLiteral("Company_ID")))
        aItem.SetCompany_ID(company->AsInteger());
    if (const TField *type = aRows.FindField(QStringLiteral("DesignationType")))
        aItem.SetDesignationType(type->AsInteger());
    if (const TField *readOnly = aRows.FindField(QStringLiteral("ReadOnly")))
        aItem.SetReadOnly(readOnly->AsBoolean());
    aItem.SetChanged(false);
}

} // namespace

bool TRideDesignation::ReadListFromDatabase(int aType, TStringList &aList, TdmMain *dmMain)
{
    aList.SetOwnsObjects(true);
    aList.Clear();
    return OpenRows(dmMain, QStringLiteral("TT_RideDesignation_Select"),
                    QStringLiteral("@DesignationType=%1").arg(aType), "Oznaczenia",
                    [&aList](const TClientDataSet &rows) {
                        std::unique_ptr<TRideDesignation> item = Create<TRideDesignation>();
                        CopyDesignationRow(*item, rows);
                        const QString name = item->Name();
                        aList.AddObject(name, item.release());
                    });
}

bool TRideDesignation::ReadListFromDatabase(int aType, int aCompany, TStringList &aList, TdmMain *dmMain)
{
    aList.SetOwnsObjects(true);
    aList.Clear();
    return OpenRows(dmMain, QStringLiteral("TT_RideDesignation_SelectByCompany"),
                    QStringLiteral("@DesignationType=%1").arg(aType) + CalendarCRLF +
                        QStringLiteral("@Company_ID=%1").arg(aCompany),
                    "Oznaczenia", [&aList](const TClientDataSet &rows) {
                        std::unique_ptr<TRideDesignation> item = Create<TRideDesignation>();
                        CopyDesignationRow(*item, rows);
                        const QString caption = item->DesignationTag() + QStringLiteral(" - ") + item->Name();
                        aList.AddObject(caption, item.release());
                    });
}

bool TRideDesignation::ReadListFromDatabase(int aType, int aCompany, TStringList &aList, TdmMain *dmMain, int aRideId)
{
    aList.SetOwnsObjects(true);
    aList.Clear();
    return OpenRows(dmMain, QStringLiteral("TT_RideDesignation_SelectForRide"),
                    QStringLiteral("@DesignationType=%1").arg(aType) + CalendarCRLF +
                        QStringLiteral("@Company_ID=%1").arg(aCompany) + CalendarCRLF +
                        QStringLiteral("@Ride_ID=%1").arg(aRideId),
                    "Oznaczenia", [&aList](const TClientDataSet &rows) {
                        std::unique_ptr<TRideDesignation> item = Create<TRideDesignation>();
                        CopyDesignationRow(*item, rows);
                        const QString caption = item->DesignationTag() + QStringLiteral(" - ") + item->Name();
                        aList.AddObject(caption, item.release());
                    });
}

std::vector<std::shared_ptr<IRideDesignation>> TRideDesignation::FindAll(TdmMain *dmMain)
{
    std::vector<std::shared_ptr<IRideDesignation>> result;
    static_cast<void>(OpenRows(dmMain, QStringLiteral("TT_RideDesignation_Select"),
                               QStringLiteral("@DesignationType=1"), "Oznaczenia",
                               [&result](const TClientDataSet &rows) {
                                   std::shared_ptr<TRideDesignation> item(Create<TRideDesignation>().release());
                                   CopyDesignationRow(*item, rows);
                                   result.push_back(item);
                               }));
    return result;
}

bool TRideDesignation::CheckTag(const QString &aTag, int aId, int aCompanyId, TdmMain *dmMain)
{
    TdmMain *module = CalendarModule(dmMain);
    return module && TextAsInteger(module->StoredFunc(CalendarSchema, QStringLiteral("TT_RideDesignation_CheckTag"),
                                                      QStringLiteral("@tag=") + aTag + CalendarCRLF +
                                                          QStringLiteral("@id=%1").arg(aId) + CalendarCRLF +
                                                          QStringLiteral("@company_id=%1").arg(aCompanyId))) > 0;
}

bool TRideDesignation::CheckTag(const QString &aTag, int aId, TdmMain *dmMain)
{
    TdmMain *module = CalendarModule(dmMain);
    return module && TextAsInteger(module->StoredFunc(
                         CalendarSchema, QStringLiteral("TT_RideDesignation_CheckTagForCompanyIDNull"),
                         QStringLiteral("@tag=") + aTag + CalendarCRLF + QStringLiteral("@id=%1").arg(aId))) > 0;
}

bool TRideDesignation::UpdateTaskItemsStatus(int aId, TdmMain *dmMain)
{
    try {
        TdmMain *module = CalendarModule(dmMain);
        if (!module)
            return false;
        (void)module->StoredProc(CalendarSchema, QStringLiteral("PLAN_TaskItem_UpdateTaskItemsStatus"),
                                 QStringLiteral("@RideDesignation_ID=%1").arg(aId));
        return true;
    } catch (const std::exception &e) {
        qCWarning(lcTerritoryCalendar).noquote() << "Oznaczenia: PLAN_TaskItem_UpdateTaskItemsStatus" << e.what();
        return false;
    }
}

bool TRideDesignation::CanDeleteFromDatabase(TObject *ASource)
{
    int id = 0;
    if (const auto *rows = dynamic_cast<const TClientDataSet *>(ASource)) {
        const TField *field = rows->FindField(QStringLiteral("ID"));
        id = field ? field->AsInteger() : 0;
    } else if (const auto *item = dynamic_cast<const TDatabaseItem *>(ASource)) {
        id = item->Id();
    }
    if (id == 0)
        return false;
    try {
        TdmMain *module = CalendarModule(dmMain());
        return module && TextAsInteger(module->StoredFunc(CalendarSchema, QStringLiteral("PLAN_Driver_CanDriverDelete"),
                                                          QStringLiteral("@id=%1").arg(id))) == 0;
    } catch (const std::exception &) {
        return false;
    }
}

bool TRideDesignation::DeleteFromDatabase(int aId, TdmMain *dmMain)
{
    return TAutoDBTransActions::DeleteFromDatabase(QStringLiteral("TT"), QStringLiteral("RideDesignation"), aId,
                                                   CalendarModule(dmMain));
}

bool TRideDesignation::ReadCompanyFromDatabase()
{
    if (Company_ID() <= 0 || !Company())
        return true;
    return Company()->ReadFromDatabase(Company_ID());
}

bool TRideDesignation::ReadSubItems()
{
    TDatabaseItemList &links = *CalendarPeriods();
    links.Clear();
    const QString params = QStringLiteral("@RideDesignation_ID=%1").arg(Id());
    const bool linksRead = OpenRows(
        dmMain(), QStringLiteral("TT_RideDesignationCalendarPeriodXREF_GetList"), params, "Oznaczenia",
        [this, &links](const TClientDataSet &rows) {
            std::unique_ptr<TRideDesignationPeriodInDesignation> link = Create<TRideDesignationPeriodInDesignation>();
            CopyStamps(*link, rows);
            link->SetOwner(this);
            TRideDesignationPeriod *period = link->RideDesignationPeriod();
            period->SetValidFrom(rows.FieldByName(QStringLiteral("ValidFrom")).AsDateTime());
            period->SetValidTo(rows.FieldByName(QStringLiteral("ValidTo")).AsDateTime());
            period->SetDescription(rows.FieldByName(QStringLiteral("Description")).AsString());
            link->SetParentId(rows.FieldByName(QStringLiteral("RideDesignationCalendarPeriod_ID")).AsInteger());
            link->SetIntegerProperty(TRideDesignationPeriodInDesignation::intRideDesignation_ID, Id());
            link->SetRun(FieldBool(rows, "IsStarting"));
            link->SetAlwaysRun(FieldBool(rows, "AlwaysValid"));
            period->SetChanged(false);
            link->SetChanged(false);
            links.Add(std::move(link));
        });
    TDatabaseItemList &codes = *Codes();
    codes.Clear();
    const bool codesRead =
        OpenRows(dmMain(), QStringLiteral("TT_RideDesignationHistory_GetList"), params, "Oznaczenia",
                 [this, &codes](const TClientDataSet &rows) {
                     std::unique_ptr<TRideDesignationCode> code = Create<TRideDesignationCode>();
                     CopyStamps(*code, rows);
                     code->SetOwner(this);
                     code->SetIntegerProperty(TRideDesignationCode::intRideDesignation_ID, Id());
                     code->SetValidFrom(rows.FieldByName(QStringLiteral("ValidFrom")).AsDateTime());
                     // Every state column the row has, the four the editor always writes included: a code
                     // read without them would wipe them at its next save.
                     for (const TPropertyAttributes &a : RideDesignationCodeAttributes)
                         if (a.PropertyType && a.PropertyType->PropertyType() == diptVariant && a.FieldName &&
                             rows.FindField(a.FieldName->FieldName()))
                             code->SetVariantProperty(a.Index, FieldState(rows, a.FieldName->FieldName()));
                     if (const TField *include = rows.FindField(QStringLiteral("IncludeSchool")))
                         code->SetIncludeSchool(include->AsBoolean());
                     code->SetChanged(false);
                     codes.Add(std::move(code));
                 });
    return linksRead && codesRead && ReadCompanyFromDatabase();
}

namespace {

// The server answers each link with the period it names after the save. A link that brought other
// dates for a period other designations share names a period of its own from then on; the id
// reply fills in the ids of new items only, so the link takes that one here.
void TakeAnsweredPeriods(TDatabaseItemList &aLinks, const QString &aTree)
{
    const QJsonArray answers =
        QJsonDocument::fromJson(aTree.toUtf8()).object().value(QStringLiteral("Lists")).toArray().at(0).toArray();
    for (TDatabaseItem *item : aLinks) {
        auto *link = static_cast<TRideDesignationPeriodInDesignation *>(item);
        for (const QJsonValue &answer : answers) {
            const QJsonObject tree = answer.toObject();
            qint64 tag = 0;
            qint64 period = 0;
            if (!JsonToInt64(tree.value(QStringLiteral("Tag")), tag) || tag != link->Tag() ||
                !JsonToInt64(tree.value(QStringLiteral("Items")).toArray().at(0).toObject().value(QStringLiteral("id")),
                             period))
                continue;
            if (period > 0 && period <= std::numeric_limits<int>::max() && period != link->ParentId())
                link->SetParentId(static_cast<int>(period));
        }
    }
}

} // namespace

bool TRideDesignation::WriteToDatabase()
{
    SetListPositionToTag();
    QJsonObject designation = ToJsonObject(JSONPrepareForSetObject);
    // The lists travel beside the designation, not inside it.
    designation.remove(QStringLiteral("fTObjectListProperties"));
    designation.remove(QStringLiteral("fDatabaseItemProperties"));
    QJsonArray codes;
    for (const TDatabaseItem *code : *Codes())
        codes.append(code->ToJsonObject(JSONPrepareForSetObject));
    QJsonArray periods;
    for (const TDatabaseItem *link : *CalendarPeriods())
        periods.append(link->ToJsonObject(JSONPrepareForSetObject));
    const QJsonObject body{{QStringLiteral("RideDesignation"), designation},
                           {QStringLiteral("Codes"), codes},
                           {QStringLiteral("Periods"), periods}};
    const auto client = CurrentUserClient<TCalendarAndSymbolObjectFromJSON>();
    const std::optional<QJsonValue> answer = client->Post(QStringLiteral("SetRideDesignation"), body);
    const QString tree = answer ? answer->toString() : QString();
    if (tree.isEmpty() || tree == QLatin1String("{}")) {
        qCWarning(lcTerritoryCalendar).noquote() << "Oznaczenia: SetRideDesignation failed";
        return false;
    }
    SetObjectIdFromList(tree);
    TakeAnsweredPeriods(*CalendarPeriods(), tree);
    SetChanged(false);
    return Id() > 0;
}

namespace {

std::unique_ptr<TFilter> DesignationFilter(const QString &aCaption, const QString &aExpression, int aId)
{
    auto filter = std::make_unique<TFilter>();
    filter->Caption = aCaption;
    filter->Filter = aExpression;
    filter->Id = aId;
    return filter;
}

} // namespace

void TRideDesignation::Filters(TFilterList *AFilter, TdmMain *dmMain)
{
    Filters(AFilter, {}, dmMain);
}

void TRideDesignation::Filters(TFilterList *AFilter, const TVariantArray &, TdmMain *)
{
    if (!AFilter)
        return;
    AFilter->Clear();
    std::unique_ptr<TFilter> all = DesignationFilter(QStringLiteral("Wszystkie"), QString(), 0);
    all->IsDefault = true;
    all->Children().Add(DesignationFilter(QStringLiteral("Ogólne (bez firmy)"), QStringLiteral("Company_ID<=0"), 1));
    all->Children().Add(DesignationFilter(QStringLiteral("Firmowe"), QStringLiteral("Company_ID>0"), 2));
    all->Children().Add(DesignationFilter(QStringLiteral("Miejskie"), QStringLiteral("CityDesignation=1"), 3));
    AFilter->Add(std::move(all));
    std::unique_ptr<TFilter> rules = DesignationFilter(QStringLiteral("Reguły dni"), QString(), 4);
    rules->Children().Add(DesignationFilter(QStringLiteral("Z regułami lub okresami"), QStringLiteral("Code=1"), 5));
    rules->Children().Add(DesignationFilter(QStringLiteral("Bez reguł"), QStringLiteral("Code=0"), 6));
    AFilter->Add(std::move(rules));
}

std::unique_ptr<TRideDesignation> TRideDesignation::CopyForInsert() const
{
    std::unique_ptr<TRideDesignation> copy = Create<TRideDesignation>();
    copy->Assign(this);
    copy->SetdmMain(dmMain());
    // A stored designation is copied as the server holds it, whatever this object has read.
    if (Id() > 0 && !copy->ReadSubItems())
        return nullptr;
    copy->SetId(0);
    copy->SetCity(false);
    copy->SetReadOnly(false);
    copy->SetIntegerProperty(intImportID, 0);
    for (TDatabaseItemList *list : {copy->Codes(), copy->CalendarPeriods()}) {
        for (int i = list->Count() - 1; i >= 0; --i)
            if (list->Items(i)->Deleted())
                list->Delete(i);
        for (TDatabaseItem *item : *list) {
            item->SetId(0);
            item->SetOwner(copy.get());
            item->SetChanged(true);
        }
    }
    for (TDatabaseItem *code : *copy->Codes())
        code->SetIntegerProperty(TRideDesignationCode::intRideDesignation_ID, 0);
    // The links keep their periods: a period is one record the designations share.
    for (TDatabaseItem *link : *copy->CalendarPeriods())
        link->SetIntegerProperty(TRideDesignationPeriodInDesignation::intRideDesignation_ID, 0);
    copy->SetChanged(true);
    return copy;
}

bool TRideDesignation::UserCopy(const TVariantArray &AParams, int ATop, int ALeft)
{
    const std::unique_ptr<TRideDesignation> copy = CopyForInsert();
    if (!copy) {
        UserMessages().ShowError(QStringLiteral("Nie udało się odczytać oznaczenia z serwera, kopia nie powstała."));
        return false;
    }
    if (!copy->UserEdit(AParams, ATop, ALeft))
        return false;
    TDatabaseItem *owner = Owner();
    Assign(copy.get());
    SetOwner(owner);
    for (TDatabaseItemList *list : {Codes(), CalendarPeriods()})
        for (TDatabaseItem *item : *list)
            item->SetOwner(this);
    return true;
}
