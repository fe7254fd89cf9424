/*
 * Maps the server's calendar days and the provinces' winter school breaks onto persistent objects,
 * and reads and stores them through stored procedures. Reading a month or a year takes two
 * procedures: the first builds the days, the second attaches each break to the day whose id it
 * carries. Both are walked in data set 1 of the data module through OpenRows, so one has to be
 * closed before the next opens. The attribute tables tie property indexes to column names and
 * drive the copying of day rows. On writing, a day's actions delete and store its breaks one by
 * one, while WriteLocalHoliday sends a single flag of the day.
 */
#include "territory/model/CalendarAndSymbol.h"

#include "core/app/Globals.h"
#include "core/app/MainDM.h"
#include "core/objects/ClassRegistry.h"
#include "core/objects/DatabaseAttributes.h"
#include "core/objects/DatabaseItemList.h"
#include "core/util/UserMessages.h"
#include "platform/dataset/DataSet.h"
#include "territory/model/CalendarAndSymbolRows.h"
#include "territory/model/TerritorialDivision.h"

#include <QLocale>
#include <QLoggingCategory>

using namespace CalendarAndSymbolRows;

namespace {

// CopyCalendarRow walks this table, so a boolean or integer entry with a field name is read from
// the day rows without further code. Property and column names can differ: Holyday comes from
// "Holiday", LocalHolyday from "SpecialDay", Year from "CalendarYear". SchoolBreaks has no column;
// its items come from a second procedure.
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

// Unlike the day's table, this one is not walked when break rows are read: BreakFromRow names its
// columns itself, so an entry added here does not reach those breaks on its own. Province has no
// column and is tied to Province_ID by the reference in that entry.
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

} // namespace

IMPLEMENT_ATTRIBUTED_PERSISTENT_CLASS(TSchoolBreak, TAutoDatabaseItem, "CalendarAndSymbol", SchoolBreakAttributes)
IMPLEMENT_ATTRIBUTED_PERSISTENT_CLASS(TCalendar, TAutoDatabaseItem, "CalendarAndSymbol", CalendarAttributes)

void RegisterCalendarAndSymbolClasses()
{
    RegisterTerritorialDivisionClasses();
    // One call registers the calendar classes and the ride designation classes together. The list
    // holds pointers, so the loop works on the classes' own static objects.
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
    // Gives Province() an object to return. Without it ProvinceName reads empty, SetProvinceName
    // drops the name and ReadProvinceFromDatabase gives False.
    SafeCreateDatabaseItemProperty(TProvince::StaticClass(), itemProvince);
}

void TSchoolBreak::CreateDBActions()
{
    // The same prefix and table name are passed again in DeleteFromDatabase; a change to one needs
    // the other.
    SetDBActions(std::make_unique<TDBSchoolBreakActions>(this, QStringLiteral("ADMIN"),
                                                         QStringLiteral("CalendarWinterSchoolHolidays")));
}

TProvince *TSchoolBreak::Province() const
{
    // Null when the item is absent or of another class, which is why the callers here test the
    // result before using it.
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
    // ProvinceNames, ReadDays and the day's actions use SchoolBreaks() without a null test, so the
    // list has to be created here.
    SafeCreateObjectList(TSchoolBreak::StaticClass(), listSchoolBreaks);
}

void TCalendar::CreateDBActions()
{
    SetDBActions(std::make_unique<TDBCalendarActions>(this, QStringLiteral("ADMIN"), QStringLiteral("Calendar")));
}

// For 8 January 2024 this stores Year 2024 and Month 1. The weekday, Easter, Christmas and fiscal
// properties are not recomputed; they keep what was last put in them.
void TCalendar::SetDate(TDateTime aValue)
{
    SetDateTimeProperty(dtDate, aValue);
    const QDate date = aValue.ToQDate();
    SetIntegerProperty(intYear, date.year());
    SetIntegerProperty(intMonth, date.month());
}

// Relies on boolMonday to boolSunday standing in weekday order without gaps: index 3 gives
// boolMonday + 2, which is boolWednesday. The range test comes first, so an index such as 0 or 8
// never reaches a neighbouring flag.
bool TCalendar::IsDayOfWeek(int aIndex) const
{
    return aIndex >= 1 && aIndex <= 7 && GetBooleanProperty(boolMonday + aIndex - 1);
}

void TCalendar::SetIsDayOfWeek(int aIndex, bool aValue)
{
    if (aIndex >= 1 && aIndex <= 7)
        SetBooleanProperty(boolMonday + aIndex - 1, aValue);
}

// The flags run from Friday to Tuesday, not from Monday, so the index is translated first: 7
// becomes offset 2 (boolEasterSunday) and 1 becomes offset 3 (boolEasterMonday). Wednesday and
// Thursday (3 and 4) have no flag and read False.
bool TCalendar::Easter(int aIndex) const
{
    const int offset = CalendarEasterOffset(aIndex);
    return offset >= 0 && GetBooleanProperty(boolEasterFriday + offset);
}

// An index without an Easter flag changes nothing.
void TCalendar::SetEaster(int aIndex, bool aValue)
{
    if (const int offset = CalendarEasterOffset(aIndex); offset >= 0)
        SetBooleanProperty(boolEasterFriday + offset, aValue);
}

// The flags run across the turn of the year: 31 becomes offset 8 (boolChristmas31) and 1 becomes
// offset 9 (boolChristmas01). The enum order from boolChristmas23 to boolChristmas02 must
// therefore stay as it is.
bool TCalendar::Christmas(int aIndex) const
{
    const int offset = CalendarChristmasOffset(aIndex);
    return offset >= 0 && GetBooleanProperty(boolChristmas23 + offset);
}

// A day of month outside the Christmas range, such as 15, changes nothing.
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
    // monthName gives the form used inside a date ("stycznia"); standaloneMonthName would give the
    // nominative "styczeń". The weekday is worked out from the date and not taken from
    // DayOfWeek().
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
        // The separator is added only before a further name, so skipped entries leave no stray
        // comma: "Opolskie", a blank name and " Lubuskie " give "Opolskie, Lubuskie".
        if (!result.isEmpty())
            result += QStringLiteral(", ");
        result += name;
    }
    return result;
}

namespace {

// Fills a day from the current row; a column the row lacks leaves its property untouched. Date and
// Description are set by hand because the loop over the table copies only booleans and integers.
void CopyCalendarRow(TCalendar &aDay, const TClientDataSet &aRows)
{
    // Sets the day's id, which ReadDays later needs to find the day of each break.
    CopyStamps(aDay, aRows);
    // Runs before the loop, so CalendarYear and CalendarMonth, when the row has them, replace the
    // Year and Month that SetDate derived.
    if (const TField *date = aRows.FindField(QStringLiteral("DATE")))
        aDay.SetDate(date->AsDateTime());
    if (const TField *description = aRows.FindField(QStringLiteral("Description")))
        aDay.SetDescription(description->AsString());
    for (const TPropertyAttributes &a : CalendarAttributes) {
        // Passes over entries without a column, such as SchoolBreaks, before the field name is
        // dereferenced.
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
    // Comes after the last setter, so a freshly read day is not taken for an edited one.
    aDay.SetChanged(false);
}

// A break row of a day: its id, date, province (id and name) and stamps; unchanged.
std::unique_ptr<TSchoolBreak> BreakFromRow(const TClientDataSet &aRows, TDatabaseItem &aDay)
{
    std::unique_ptr<TSchoolBreak> schoolBreak = Create<TSchoolBreak>();
    CopyStamps(*schoolBreak, aRows);
    // The day is kept as the owner because WriteToDatabase takes the day's id from it when
    // Calendar_ID is not set.
    schoolBreak->SetOwner(&aDay);
    schoolBreak->SetdmMain(aDay.dmMain());
    schoolBreak->SetCalendar_ID(aDay.Id());
    schoolBreak->SetDate(aRows.FieldByName(QStringLiteral("Date")).AsDateTime());
    schoolBreak->SetProvince_ID(aRows.FieldByName(QStringLiteral("PROVINCE_ID")).AsInteger());
    // The id goes into the province object as well as into Province_ID, so both name the same
    // province. Together with the name from the row this spares a query per break; the rest of the
    // province is read only by ReadProvinceFromDatabase.
    if (schoolBreak->Province())
        schoolBreak->Province()->SetId(schoolBreak->Province_ID());
    schoolBreak->SetProvinceName(aRows.FieldByName(QStringLiteral("PROVINCE_NAME")).AsString());
    // Not read from a column: the presence of a row is what says that the province has its break
    // on this day.
    schoolBreak->SetWinterSchoolHoliday(true);
    schoolBreak->SetChanged(false);
    return schoolBreak;
}

// Reads the days, then their breaks, with the same parameters for both procedures, so both cover
// the same period. When the second one fails the result is False, but the days already read stay
// in aList, possibly with only some of their breaks; callers have to go by the result and not by
// the list being empty.
bool ReadDays(const QString &aDayProc, const QString &aBreakProc, const QString &aParams,
              std::vector<std::unique_ptr<TCalendar>> &aList, TdmMain *dmMain)
{
    aList.clear();
    // The row callback runs while data set 1 is open, so it must not open another procedure on the
    // same module through OpenRows. The data set is closed again before the breaks are requested.
    if (!OpenRows(dmMain, aDayProc, aParams, "Kalendarz", [&aList](const TClientDataSet &rows) {
            std::unique_ptr<TCalendar> day = Create<TCalendar>();
            CopyCalendarRow(*day, rows);
            aList.push_back(std::move(day));
        }))
        return false;
    // Remembers the day of the previous row, so a run of breaks for one day searches the list
    // once: Calendar_ID 10, 10, 11 makes two searches. Unsorted rows still land on the right day,
    // at the cost of more searches.
    TCalendar *current = nullptr;
    int lastId = 0;
    return OpenRows(dmMain, aBreakProc, aParams, "Kalendarz", [&](const TClientDataSet &rows) {
        const int calendarId = rows.FieldByName(QStringLiteral("Calendar_ID")).AsInteger();
        if (calendarId != lastId) {
            lastId = calendarId;
            const auto found = std::find_if(aList.begin(), aList.end(),
                                            [calendarId](const auto &day) { return day->Id() == calendarId; });
            // A break whose day is not in the list gets no current day and is skipped, as are the
            // rows after it with the same id.
            current = found == aList.end() ? nullptr : found->get();
        }
        // The break keeps a plain pointer to its day as owner. The day is held by a unique_ptr, so
        // its address stays valid when the vector moves its elements.
        if (current)
            current->SchoolBreaks()->Add(BreakFromRow(rows, *current));
    });
}

} // namespace

bool TCalendar::ReadMonthFromDatabase(int aYear, int aMonth, std::vector<std::unique_ptr<TCalendar>> &aList,
                                      TdmMain *dmMain)
{
    // Parameters travel as one text, a name=value pair per line: January 2024 gives "@year=2024"
    // and "@month=1" separated by CR LF.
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
    // Emptied before the call, so years from an earlier read do not survive a failure.
    aStrings.clear();
    return OpenRows(dmMain, QStringLiteral("ADMIN_Calendar_Years"), QString(), "Kalendarz",
                    [&aStrings](const TClientDataSet &rows) {
                        aStrings.append(rows.FieldByName(QStringLiteral("YEAR")).AsString());
                    });
}

// Gives 0 when there is no data module or when the answer is not a whole number, so 0 means that
// no id was found. Nothing is caught here: an exception from the call reaches the caller.
int TCalendar::IdFromDate(TDateTime aDate, TdmMain *dmMain)
{
    TdmMain *module = CalendarModule(dmMain);
    if (!module)
        return 0;
    return TextAsInteger(module->StoredFunc(CalendarSchema, QStringLiteral("ADMIN_CalendarIdFromDate"),
                                            QStringLiteral("@date=") + IsoDay(aDate)));
}

// Sends only the flag and the id, for example "@SpecialDay=1" and "@Id=512"; other edits of the
// day are not stored and its changed mark is left alone. Success needs a positive answer from the
// procedure. An exception is logged and turned into False without a message to the user, so the
// caller has to report it.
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
// TSchoolBreak's persistence

bool TSchoolBreak::ReadAllForOwner(TObject *aOwner, TDatabaseItemList &aList, TdmMain *dmMain)
{
    // The list is emptied before the owner is checked, so it is also empty after a False for an
    // unsuitable owner.
    aList.Clear();
    auto *day = dynamic_cast<TDatabaseItem *>(aOwner);
    if (!day)
        return false;
    // The module is the one passed in, else the day's own, else the global one that OpenRows falls
    // back to.
    return OpenRows(dmMain ? dmMain : day->dmMain(), QStringLiteral("ADMIN_WinterSchoolHolidays_Owner"),
                    QStringLiteral("@calendarid=%1").arg(day->Id()), "Kalendarz",
                    [&aList, day](const TClientDataSet &rows) { aList.Add(BreakFromRow(rows, *day)); });
}

bool TSchoolBreak::ReadProvinceFromDatabase()
{
    TProvince *province = Province();
    if (!province)
        return false;
    // Having no province is a valid state, not a failure: the object is cleared so that it does
    // not keep the name of an earlier one.
    if (Province_ID() <= 0) {
        province->Clear();
        return true;
    }
    // Lends the break's module to a province that has none; a module it already has is kept.
    if (!province->dmMain())
        province->SetdmMain(dmMain());
    return province->ReadFromDatabase(Province_ID());
}

bool TSchoolBreak::DeleteFromDatabase(int Id, const QString &, TdmMain *dmMain)
{
    // The Guid is not used. CalendarModule supplies the global module when none is given.
    return TAutoDBTransActions::DeleteFromDatabase(
        QStringLiteral("ADMIN"), QStringLiteral("CalendarWinterSchoolHolidays"), Id, CalendarModule(dmMain));
}

bool TSchoolBreak::DeleteFromDatabase(int Id, TdmMain *dmMain)
{
    return DeleteFromDatabase(Id, QString(), dmMain);
}

bool TSchoolBreak::WriteToDatabase()
{
    // Only fills the parameter of the overload, which neither reads nor sets it.
    int resultIndex = 0;
    return WriteToDatabase(resultIndex, QString());
}

// Works out the day and the province first, sends them, and changes the break only after the
// server has answered with an id. A failed write therefore leaves its id, its properties and its
// changed mark as they were, and it can be tried again.
bool TSchoolBreak::WriteToDatabase(int &, const QString &)
{
    // A break newly added to a day may have no Calendar_ID yet: with 0 here and an owning day of
    // id 512, 512 is sent. If neither gives an id, 0 goes to the server.
    int dayId = Calendar_ID();
    if (dayId <= 0)
        if (const auto *day = dynamic_cast<const TCalendar *>(Owner()))
            dayId = day->Id();
    // Province_ID wins over the province object; the object's id is used only when Province_ID is
    // not positive.
    const int provinceId = Province_ID() > 0 ? Province_ID() : (Province() ? Province()->Id() : 0);
    TdmMain *module = CalendarModule(dmMain());
    if (!module)
        return false;
    // A positive id means that the server already has the break. It selects the update procedure
    // and adds @Id to the parameters; otherwise the insert procedure is called without one.
    const bool stored = Id() > 0;
    QString params =
        QStringLiteral("@Calendar_ID=%1").arg(dayId) + CalendarCRLF + QStringLiteral("@Province_ID=%1").arg(provinceId);
    if (stored)
        params = QStringLiteral("@Id=%1").arg(Id()) + CalendarCRLF + params;
    const QString proc = stored ? QStringLiteral("ADMIN_CalendarWinterSchoolHolidays_Update")
                                : QStringLiteral("ADMIN_CalendarWinterSchoolHolidays_Insert");
    int id = 0;
    try {
        // Both procedures answer with the id of the break, so an insert learns its new id here.
        id = module->StoredProc(CalendarSchema, proc, params);
    } catch (const std::exception &e) {
        qCWarning(lcTerritoryCalendar).noquote() << "Kalendarz:" << proc << e.what();
        UserMessages().ShowError(QStringLiteral("Nie zapisano ferii zimowych: %1").arg(QString::fromUtf8(e.what())));
        return false;
    }
    if (id <= 0)
        return false;
    // Stores the ids that were actually sent, so a day taken from the owner or a province id taken
    // from the object is now held by the break itself.
    SetId(id);
    SetCalendar_ID(dayId);
    SetProvince_ID(provinceId);
    SetChanged(false);
    return true;
}

// ---------------------------------------------------------------------------------------------
// TDBCalendarActions, TDBSchoolBreakActions

bool TDBCalendarActions::ReadSubItemsFromDatabase(TObject *AOwner)
{
    auto *day = dynamic_cast<TCalendar *>(AOwner);
    // Reading empties the list first, so breaks added or edited but not yet written are lost. The
    // day's module goes before the one of the actions object.
    return day && TSchoolBreak::ReadAllForOwner(day, *day->SchoolBreaks(), day->dmMain() ? day->dmMain() : dmMain());
}

// Deletes, then writes, then drops the deleted breaks from the list. Nothing here undoes earlier
// steps: after a False some breaks may already be deleted or stored on the server, while those
// marked deleted are still in the list. The last pass counts down because removing an item shifts
// the ones after it.
bool TDBCalendarActions::WriteSubItemsToDatabase(TObject *AOwner, int &ResultIndex, const QString &Guid)
{
    auto *day = dynamic_cast<TCalendar *>(AOwner);
    if (!day)
        return false;
    TDatabaseItemList &breaks = *day->SchoolBreaks();
    // Deleting goes first because the server refuses a second break of the same province on one
    // day; a break removed and added again in one edit would otherwise be turned down. A deleted
    // break without an id was never stored, so no call is made for it.
    for (TDatabaseItem *item : breaks)
        if (auto *schoolBreak = dynamic_cast<TSchoolBreak *>(item);
            schoolBreak && schoolBreak->Deleted() && schoolBreak->Id() > 0 &&
            !schoolBreak->DeleteFromDatabase(schoolBreak->Id(), Guid, day->dmMain()))
            return false;
    // Every remaining break is sent, whether or not it is marked as changed.
    for (TDatabaseItem *item : breaks)
        if (auto *schoolBreak = dynamic_cast<TSchoolBreak *>(item);
            schoolBreak && !schoolBreak->Deleted() && !schoolBreak->WriteToDatabase(ResultIndex, Guid))
            return false;
    // The deleted breaks are gone on the server now.
    for (int i = breaks.Count() - 1; i >= 0; --i)
        if (breaks.Items(i)->Deleted())
            breaks.Delete(i);
    return true;
}

bool TDBSchoolBreakActions::ReadSubItemsFromDatabase(TObject *AOwner)
{
    auto *schoolBreak = dynamic_cast<TSchoolBreak *>(AOwner);
    // A break without a province id still gives True, with its province cleared.
    return schoolBreak && schoolBreak->ReadProvinceFromDatabase();
}
