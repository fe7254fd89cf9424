#include "territory/model/CalendarAndSymbol.h"

#include "core/app/Globals.h"
#include "core/app/MainDM.h"
#include "core/objects/AutoDBTransActions.h"
#include "core/objects/ClassRegistry.h"
#include "core/objects/CompanyBase.h"
#include "core/objects/DatabaseAttributes.h"
#include "core/objects/DatabaseItemList.h"
#include "core/rest/CustomObjectFromJSON.h"
#include "core/rest/ServerContext.h"
#include "platform/dataset/DataSet.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/strings/StringList.h"
#include "territory/model/TerritorialDivision.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QLoggingCategory>

#include <algorithm>

Q_DECLARE_LOGGING_CATEGORY(lcTerritoryCalendar)

namespace {

const TPropertyAttributes CalendarAttributes[] = {
    {"WorkingDay", TCalendar::boolWorkingDay, DatabasePropertyType(diptBoolean), DatabaseFieldName("WorkingDay")},
    {"SummerHoliday", TCalendar::boolSummerHoliday, DatabasePropertyType(diptBoolean),
     DatabaseFieldName("SummerSchoolHoliday")},
    {"Holyday", TCalendar::boolHolyday, DatabasePropertyType(diptBoolean), DatabaseFieldName("Holiday")},
    {"LocalHolyday", TCalendar::boolLocalHolyday, DatabasePropertyType(diptBoolean), DatabaseFieldName("SpecialDay")},
    {"EasterFriday", TCalendar::boolEasterFriday, DatabasePropertyType(diptBoolean), DatabaseFieldName("EasterFriday")},
    {"EasterSaturday", TCalendar::boolEasterSaturday, DatabasePropertyType(diptBoolean),
     DatabaseFieldName("EasterSaturday")},
    {"EasterSunday", TCalendar::boolEasterSunday, DatabasePropertyType(diptBoolean), DatabaseFieldName("EasterSunday")},
    {"EasterMonday", TCalendar::boolEasterMonday, DatabasePropertyType(diptBoolean), DatabaseFieldName("EasterMonday")},
    {"EasterTuesday", TCalendar::boolEasterTuesday, DatabasePropertyType(diptBoolean),
     DatabaseFieldName("EasterTuesday")},
    {"Christmas23", TCalendar::boolChristmas23, DatabasePropertyType(diptBoolean), DatabaseFieldName("Christmas23")},
    {"Christmas24", TCalendar::boolChristmas24, DatabasePropertyType(diptBoolean), DatabaseFieldName("Christmas24")},
    {"Christmas25", TCalendar::boolChristmas25, DatabasePropertyType(diptBoolean), DatabaseFieldName("Christmas25")},
    {"Christmas26", TCalendar::boolChristmas26, DatabasePropertyType(diptBoolean), DatabaseFieldName("Christmas26")},
    {"Christmas27", TCalendar::boolChristmas27, DatabasePropertyType(diptBoolean), DatabaseFieldName("Christmas27")},
    {"Christmas28", TCalendar::boolChristmas28, DatabasePropertyType(diptBoolean), DatabaseFieldName("Christmas28")},
    {"Christmas29", TCalendar::boolChristmas29, DatabasePropertyType(diptBoolean), DatabaseFieldName("Christmas29")},
    {"Christmas30", TCalendar::boolChristmas30, DatabasePropertyType(diptBoolean), DatabaseFieldName("Christmas30")},
    {"Christmas31", TCalendar::boolChristmas31, DatabasePropertyType(diptBoolean), DatabaseFieldName("Christmas31")},
    {"Christmas01", TCalendar::boolChristmas01, DatabasePropertyType(diptBoolean), DatabaseFieldName("Christmas01")},
    {"Christmas02", TCalendar::boolChristmas02, DatabasePropertyType(diptBoolean), DatabaseFieldName("Christmas02")},
    {"Monday", TCalendar::boolMonday, DatabasePropertyType(diptBoolean), DatabaseFieldName("Monday")},
    {"Tuesday", TCalendar::boolTuesday, DatabasePropertyType(diptBoolean), DatabaseFieldName("Tuesday")},
    {"Wednesday", TCalendar::boolWednesday, DatabasePropertyType(diptBoolean), DatabaseFieldName("Wednesday")},
    {"Thursday", TCalendar::boolThursday, DatabasePropertyType(diptBoolean), DatabaseFieldName("Thursday")},
    {"Friday", TCalendar::boolFriday, DatabasePropertyType(diptBoolean), DatabaseFieldName("Friday")},
    {"Saturday", TCalendar::boolSaturday, DatabasePropertyType(diptBoolean), DatabaseFieldName("Saturday")},
    {"Sunday", TCalendar::boolSunday, DatabasePropertyType(diptBoolean), DatabaseFieldName("Sunday")},
    {"HolidaySchoolHoliday", TCalendar::boolHolidaySchoolHoliday, DatabasePropertyType(diptBoolean),
     DatabaseFieldName("HolidaySchoolHoliday")},
    {"ThursdayCorpusChristi", TCalendar::boolThursdayCorpusChristi, DatabasePropertyType(diptBoolean),
     DatabaseFieldName("ThursdayCorpusChristi")},
    {"FridayCorpusChristi", TCalendar::boolFridayCorpusChristi, DatabasePropertyType(diptBoolean),
     DatabaseFieldName("FridayCorpusChristi")},
    {"SchoolDay", TCalendar::boolSchoolDay, DatabasePropertyType(diptBoolean), DatabaseFieldName("SchoolDay")},
    {"Year", TCalendar::intYear, DatabasePropertyType(diptInteger), DatabaseFieldName("CalendarYear")},
    {"Month", TCalendar::intMonth, DatabasePropertyType(diptInteger), DatabaseFieldName("CalendarMonth")},
    {"FiscalYear", TCalendar::intFiscalYear, DatabasePropertyType(diptInteger), DatabaseFieldName("FiscalYear")},
    {"FiscalMonth", TCalendar::intFiscalMonth, DatabasePropertyType(diptInteger), DatabaseFieldName("FiscalMonth")},
    {"DayOfYearDB", TCalendar::intDayOfYearDB, DatabasePropertyType(diptInteger), DatabaseFieldName("DayOfYear")},
    {"DayOfMonthDB", TCalendar::intDayOfMonthDB, DatabasePropertyType(diptInteger), DatabaseFieldName("DayOfMonth")},
    {"DayOfWeekDB", TCalendar::intDayOfWeekDB, DatabasePropertyType(diptInteger), DatabaseFieldName("DayOfWeek")},
    {"Date", TCalendar::dtDate, DatabasePropertyType(diptDateTime), DatabaseFieldName("Date")},
    {"Description", TCalendar::strDescription, DatabasePropertyType(diptString), DatabaseFieldName("Description")},
    {"TimeChange", TCalendar::strTimeChange, DatabasePropertyType(diptString), DatabaseFieldName("TimeChange")},
    {"SchoolBreaks", TCalendar::listSchoolBreaks, DatabasePropertyType(diptObjectList)},
};

const TPropertyAttributes SchoolBreakAttributes[] = {
    {"Calendar_ID", TSchoolBreak::intCalendar_ID, DatabasePropertyType(diptInteger),
     DatabaseFieldName("Calendar_ID", true)},
    {"Province_ID", TSchoolBreak::intProvince_ID, DatabasePropertyType(diptInteger), DatabaseFieldName("Province_ID"),
     RefDatabaseItemProperty(TSchoolBreak::itemProvince, "Id", false)},
    {"Date", TSchoolBreak::dtDate, DatabasePropertyType(diptDateTime), DatabaseFieldName("Date")},
    {"WinterSchoolHoliday", TSchoolBreak::boolWinterSchoolHoliday, DatabasePropertyType(diptBoolean),
     DatabaseFieldName("WinterSchoolHoliday")},
    {"SchoolWinterDay", TSchoolBreak::boolSchoolWinterDay, DatabasePropertyType(diptBoolean),
     DatabaseFieldName("SchoolWinterDay")},
    {"Province", TSchoolBreak::itemProvince, DatabasePropertyType(diptDatabaseItem)},
};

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

const QString CalendarCRLF = QStringLiteral("\r\n");
const QString CalendarSchema = QStringLiteral("dbo");

TdmMain *CalendarModule(TdmMain *dmMain)
{
    return dmMain ? dmMain : GlobaldmMain();
}

QString IsoDay(TDateTime aDate)
{
    return aDate.Value() == 0 ? QString() : aDate.ToQDate().toString(QStringLiteral("yyyy-MM-dd"));
}

int TextAsInteger(const QString &aText)
{
    bool ok = false;
    const int value = aText.trimmed().toInt(&ok);
    return ok ? value : 0;
}

// Opens a procedure into data set 1 and walks its rows; False (logged) when it could not be
// read. The data set is closed in every case.
template <class F>
bool OpenRows(TdmMain *dmMain, const QString &aProc, const QString &aParams, const char *aCaption, F &&aRow)
{
    TdmMain *module = CalendarModule(dmMain);
    if (!module)
        return false;
    bool result = false;
    try {
        result = module->StoredProcOpen(CalendarSchema, aProc, aParams, 1, false);
        if (result) {
            TClientDataSet &rows = *module->CustomDataSet(1);
            for (rows.First(); !rows.Eof(); rows.Next())
                aRow(rows);
        }
    } catch (const std::exception &e) {
        qCWarning(lcTerritoryCalendar).noquote() << aCaption << aProc << e.what();
        result = false;
    }
    module->StoredProcClose(1);
    return result;
}

bool FieldBool(const TClientDataSet &aRows, const char *aName)
{
    const TField *field = aRows.FindField(QLatin1String(aName));
    return field && field->AsBoolean();
}

// A state column: NULL stays Null.
Variant FieldState(const TClientDataSet &aRows, const QString &aName)
{
    const TField *field = aRows.FindField(aName);
    if (!field || field->IsNull())
        return Variant::Null();
    return Variant(field->AsBoolean());
}

void CopyStamps(TDatabaseItem &aItem, const TClientDataSet &aRows)
{
    if (const TField *id = aRows.FindField(QStringLiteral("ID")))
        aItem.SetId(id->AsInteger());
    const TField *created = aRows.FindField(QStringLiteral("CREATED"));
    const TField *modified = aRows.FindField(QStringLiteral("MODIFIED"));
    if (created && modified) {
        aItem.SetCreated(created->AsDateTime());
        aItem.SetModified(modified->AsDateTime());
    }
}

class TCalendarAndSymbolObjectFromJSON : public TCustomObjectFromJSON
{
public:
    using TCustomObjectFromJSON::TCustomObjectFromJSON;

    // The element 0 of a method's answer to a JSON body; nullopt after any failure.
    std::optional<QJsonValue> Post(const QString &aMethod, const QJsonObject &aBody)
    {
        const std::optional<QString> reply =
            PostCatching(aMethod, QString::fromUtf8(QJsonDocument(aBody).toJson(QJsonDocument::Compact)));
        return reply ? ReadEnvelope(*reply) : std::nullopt;
    }
};

class TDBCalendarAndSymbolActions : public TAutoDBTransActions
{
public:
    TDBCalendarAndSymbolActions(TObject *AOwner, const QString &aPrefix, const QString &aTable)
        : TAutoDBTransActions(AOwner, aPrefix, aTable)
    {
    }
    QString ClassName() const override { return QStringLiteral("TDBCalendarAndSymbolActions"); }
};

// Easter index (weekday, Monday = 1) to the offset from Easter Friday; -1 for none.
int CalendarEasterOffset(int aIndex)
{
    switch (aIndex) {
    case 5:
        return 0;
    case 6:
        return 1;
    case 7:
        return 2;
    case 1:
        return 3;
    case 2:
        return 4;
    default:
        return -1;
    }
}

// Christmas index (day of month) to the offset from the 23rd; -1 for none.
int CalendarChristmasOffset(int aIndex)
{
    if (aIndex >= 23 && aIndex <= 31)
        return aIndex - 23;
    if (aIndex == 1 || aIndex == 2)
        return aIndex + 8;
    return -1;
}

} // namespace

IMPLEMENT_ATTRIBUTED_PERSISTENT_CLASS(TSchoolBreak, TAutoDatabaseItem, "CalendarAndSymbol", SchoolBreakAttributes)
IMPLEMENT_ATTRIBUTED_PERSISTENT_CLASS(TCalendar, TAutoDatabaseItem, "CalendarAndSymbol", CalendarAttributes)
IMPLEMENT_ATTRIBUTED_PERSISTENT_CLASS(TRideDesignationCode, TAutoDatabaseItem, "CalendarAndSymbol",
                                      RideDesignationCodeAttributes)
IMPLEMENT_ATTRIBUTED_PERSISTENT_CLASS(TRideDesignationPeriod, TAutoDatabaseItem, "CalendarAndSymbol",
                                      RideDesignationPeriodAttributes)
IMPLEMENT_ATTRIBUTED_PERSISTENT_CLASS(TRideDesignationPeriodInDesignation, TAutoDatabaseItem, "CalendarAndSymbol",
                                      RideDesignationPeriodInDesignationAttributes)
IMPLEMENT_ATTRIBUTED_PERSISTENT_CLASS(TRideDesignation, TAutoDatabaseItem, "CalendarAndSymbol",
                                      RideDesignationAttributes)

void RegisterCalendarAndSymbolClasses()
{
    RegisterTerritorialDivisionClasses();
    for (const TMetaClass *c : {&TSchoolBreak::StaticClass(), &TCalendar::StaticClass(),
                                &TRideDesignationCode::StaticClass(), &TRideDesignationPeriod::StaticClass(),
                                &TRideDesignationPeriodInDesignation::StaticClass(), &TRideDesignation::StaticClass()})
        RegisterClass(*c);
}

// ---------------------------------------------------------------------------------------------
// TSchoolBreak

void TSchoolBreak::CreateProperties()
{
    TAutoDatabaseItem::CreateProperties();
    SafeCreateDatabaseItemProperty(TProvince::StaticClass(), itemProvince);
}

void TSchoolBreak::CreateDBActions()
{
    SetDBActions(std::make_unique<TDBCalendarAndSymbolActions>(this, QStringLiteral("ADMIN"),
                                                               QStringLiteral("CalendarWinterSchoolHolidays")));
}

TProvince *TSchoolBreak::Province() const
{
    return dynamic_cast<TProvince *>(GetDatabaseItemProperty(itemProvince));
}

QString TSchoolBreak::ProvinceName() const
{
    return Province() ? Province()->Name() : QString();
}

void TSchoolBreak::SetProvinceName(const QString &aName)
{
    if (Province())
        Province()->SetName(aName);
}

// ---------------------------------------------------------------------------------------------
// TCalendar

void TCalendar::CreateProperties()
{
    TAutoDatabaseItem::CreateProperties();
    SetStringLength(strDescription, 100);
    SafeCreateObjectList(TSchoolBreak::StaticClass(), listSchoolBreaks);
}

void TCalendar::CreateDBActions()
{
    SetDBActions(
        std::make_unique<TDBCalendarAndSymbolActions>(this, QStringLiteral("ADMIN"), QStringLiteral("Calendar")));
}

void TCalendar::SetDate(TDateTime aValue)
{
    SetDateTimeProperty(dtDate, aValue);
    const QDate date = aValue.ToQDate();
    SetIntegerProperty(intYear, date.year());
    SetIntegerProperty(intMonth, date.month());
}

bool TCalendar::IsDayOfWeek(int aIndex) const
{
    return aIndex >= 1 && aIndex <= 7 && GetBooleanProperty(boolMonday + aIndex - 1);
}

void TCalendar::SetIsDayOfWeek(int aIndex, bool aValue)
{
    if (aIndex >= 1 && aIndex <= 7)
        SetBooleanProperty(boolMonday + aIndex - 1, aValue);
}

bool TCalendar::Easter(int aIndex) const
{
    const int offset = CalendarEasterOffset(aIndex);
    return offset >= 0 && GetBooleanProperty(boolEasterFriday + offset);
}

void TCalendar::SetEaster(int aIndex, bool aValue)
{
    if (const int offset = CalendarEasterOffset(aIndex); offset >= 0)
        SetBooleanProperty(boolEasterFriday + offset, aValue);
}

bool TCalendar::Christmas(int aIndex) const
{
    const int offset = CalendarChristmasOffset(aIndex);
    return offset >= 0 && GetBooleanProperty(boolChristmas23 + offset);
}

void TCalendar::SetChristmas(int aIndex, bool aValue)
{
    if (const int offset = CalendarChristmasOffset(aIndex); offset >= 0)
        SetBooleanProperty(boolChristmas23 + offset, aValue);
}

QString TCalendar::LongDayName() const
{
    const QDate date = Date().ToQDate();
    // The program's format settings are Polish: "poniedziałek, 8 stycznia 2024".
    const QLocale locale(QLocale::Polish, QLocale::Poland);
    return locale.dayName(date.dayOfWeek(), QLocale::LongFormat) + QStringLiteral(", ") + QString::number(date.day()) +
           QLatin1Char(' ') + locale.monthName(date.month(), QLocale::LongFormat) + QLatin1Char(' ') +
           QString::number(date.year());
}

QString TCalendar::ProvinceNames() const
{
    QString result;
    for (const TDatabaseItem *item : *SchoolBreaks()) {
        const auto *schoolBreak = dynamic_cast<const TSchoolBreak *>(item);
        const QString name = schoolBreak ? schoolBreak->ProvinceName().trimmed() : QString();
        if (name.isEmpty())
            continue;
        if (!result.isEmpty())
            result += QStringLiteral(", ");
        result += name;
    }
    return result;
}

namespace {

void CopyCalendarRow(TCalendar &aDay, const TClientDataSet &aRows)
{
    CopyStamps(aDay, aRows);
    if (const TField *date = aRows.FindField(QStringLiteral("DATE")))
        aDay.SetDate(date->AsDateTime());
    if (const TField *description = aRows.FindField(QStringLiteral("Description")))
        aDay.SetDescription(description->AsString());
    for (const TPropertyAttributes &a : CalendarAttributes) {
        if (!a.FieldName || !a.PropertyType)
            continue;
        const QString column = a.FieldName->FieldName();
        const TField *field = aRows.FindField(column);
        // The day reading leaves the time change and the school day as they are.
        if (!field || column == QLatin1String("TimeChange") || column == QLatin1String("SchoolDay"))
            continue;
        if (a.PropertyType->PropertyType() == diptBoolean)
            aDay.SetBooleanProperty(a.Index, field->AsBoolean());
        else if (a.PropertyType->PropertyType() == diptInteger)
            aDay.SetIntegerProperty(a.Index, field->AsInteger());
    }
    aDay.SetChanged(false);
}

bool ReadDays(const QString &aDayProc, const QString &aBreakProc, const QString &aParams,
              std::vector<std::unique_ptr<TCalendar>> &aList, TdmMain *dmMain)
{
    aList.clear();
    if (!OpenRows(dmMain, aDayProc, aParams, "Kalendarz", [&aList](const TClientDataSet &rows) {
            std::unique_ptr<TCalendar> day = Create<TCalendar>();
            CopyCalendarRow(*day, rows);
            aList.push_back(std::move(day));
        }))
        return false;
    TCalendar *current = nullptr;
    int lastId = 0;
    return OpenRows(dmMain, aBreakProc, aParams, "Kalendarz", [&](const TClientDataSet &rows) {
        const int calendarId = rows.FieldByName(QStringLiteral("Calendar_ID")).AsInteger();
        if (calendarId != lastId) {
            lastId = calendarId;
            const auto found = std::find_if(aList.begin(), aList.end(),
                                            [calendarId](const auto &day) { return day->Id() == calendarId; });
            current = found == aList.end() ? nullptr : found->get();
        }
        if (!current)
            return;
        std::unique_ptr<TSchoolBreak> schoolBreak = Create<TSchoolBreak>();
        CopyStamps(*schoolBreak, rows);
        schoolBreak->SetOwner(current);
        schoolBreak->SetDate(rows.FieldByName(QStringLiteral("Date")).AsDateTime());
        schoolBreak->SetProvince_ID(rows.FieldByName(QStringLiteral("PROVINCE_ID")).AsInteger());
        if (schoolBreak->Province())
            schoolBreak->Province()->SetId(schoolBreak->Province_ID());
        schoolBreak->SetProvinceName(rows.FieldByName(QStringLiteral("PROVINCE_NAME")).AsString());
        schoolBreak->SetWinterSchoolHoliday(true);
        schoolBreak->SetChanged(false);
        current->SchoolBreaks()->Add(std::move(schoolBreak));
    });
}

} // namespace

bool TCalendar::ReadMonthFromDatabase(int aYear, int aMonth, std::vector<std::unique_ptr<TCalendar>> &aList,
                                      TdmMain *dmMain)
{
    return ReadDays(QStringLiteral("ADMIN_Calendar_Month"), QStringLiteral("ADMIN_WinterSchoolHolidays_Month"),
                    QStringLiteral("@year=%1").arg(aYear) + CalendarCRLF + QStringLiteral("@month=%1").arg(aMonth),
                    aList, dmMain);
}

bool TCalendar::ReadYearFromDatabase(int aYear, std::vector<std::unique_ptr<TCalendar>> &aList, TdmMain *dmMain)
{
    return ReadDays(QStringLiteral("ADMIN_Calendar_Year"), QStringLiteral("ADMIN_WinterSchoolHolidays_Year"),
                    QStringLiteral("@year=%1").arg(aYear), aList, dmMain);
}

bool TCalendar::Years(QStringList &aStrings, TdmMain *dmMain)
{
    aStrings.clear();
    return OpenRows(dmMain, QStringLiteral("ADMIN_Calendar_Years"), QString(), "Kalendarz",
                    [&aStrings](const TClientDataSet &rows) {
                        aStrings.append(rows.FieldByName(QStringLiteral("YEAR")).AsString());
                    });
}

int TCalendar::IdFromDate(TDateTime aDate, TdmMain *dmMain)
{
    TdmMain *module = CalendarModule(dmMain);
    if (!module)
        return 0;
    return TextAsInteger(module->StoredFunc(CalendarSchema, QStringLiteral("ADMIN_CalendarIdFromDate"),
                                            QStringLiteral("@date=") + IsoDay(aDate)));
}

bool TCalendar::WriteLocalHoliday()
{
    if (Id() <= 0)
        return false;
    TdmMain *module = CalendarModule(dmMain());
    if (!module)
        return false;
    try {
        return module->StoredProc(CalendarSchema, QStringLiteral("ADMIN_Calendar_Set_SpecialDay"),
                                  QStringLiteral("@SpecialDay=%1").arg(LocalHolyday() ? 1 : 0) + CalendarCRLF +
                                      QStringLiteral("@Id=%1").arg(Id())) > 0;
    } catch (const std::exception &e) {
        qCWarning(lcTerritoryCalendar).noquote() << "Kalendarz: ADMIN_Calendar_Set_SpecialDay" << e.what();
        return false;
    }
}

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
    SetChanged(false);
    return Id() > 0;
}
