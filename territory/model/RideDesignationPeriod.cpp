/*
 * Stores calendar periods as records of their own and links them to designations, each link
 * carrying its own run flags and a nested period object. A period is read row by row through
 * CopyPeriodRow, for one id or for a whole list, and is saved by a server call that answers with
 * its id. The link holds the period's id twice, in its own field and in the nested object, and
 * SetParentId and ReadRideDesignationPeriodFromDatabase work on that pair. Stored routines answer
 * the questions about use and clean-up.
 */
#include "territory/model/RideDesignationPeriod.h"

#include "core/app/MainDM.h"
#include "core/objects/ClassRegistry.h"
#include "core/objects/DatabaseAttributes.h"
#include "core/objects/DatabaseItemList.h"
#include "core/rest/ServerContext.h"
#include "platform/dataset/DataSet.h"
#include "platform/strings/StringList.h"
#include "territory/model/CalendarAndSymbolRows.h"

#include <QJsonObject>
#include <QLoggingCategory>

#include <memory>

using namespace CalendarAndSymbolRows;

namespace {

const TPropertyAttributes RideDesignationPeriodAttributes[] = {
    {"ValidFrom", TRideDesignationPeriod::dtValidFrom, DatabasePropertyType(diptDateTime),
     DatabaseFieldName("ValidFrom")},
    {"ValidTo", TRideDesignationPeriod::dtValidTo, DatabasePropertyType(diptDateTime), DatabaseFieldName("ValidTo")},
    {"Description", TRideDesignationPeriod::strDescription, DatabasePropertyType(diptString),
     DatabaseFieldName("Description")},
};

// Several column names differ from the property names: Run is stored in "IsStarting" and AlwaysRun
// in "AlwaysValid". The period id refers to the "Id" of the nested item, which has no column of
// its own.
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

} // namespace

IMPLEMENT_ATTRIBUTED_PERSISTENT_CLASS(TRideDesignationPeriod, TAutoDatabaseItem, "CalendarAndSymbol",
                                      RideDesignationPeriodAttributes)
IMPLEMENT_ATTRIBUTED_PERSISTENT_CLASS(TRideDesignationPeriodInDesignation, TAutoDatabaseItem, "CalendarAndSymbol",
                                      RideDesignationPeriodInDesignationAttributes)

// ---------------------------------------------------------------------------------------------
// TRideDesignationPeriod

void TRideDesignationPeriod::CreateDBActions()
{
    SetStringLength(strDescription, 100);
    SetDBActions(std::make_unique<TDBCalendarAndSymbolActions>(this, QStringLiteral("TT"),
                                                               QStringLiteral("RideDesignationCalendarPeriod")));
}

// A period from 1 July to 31 August 2024 gives "01.07.2024 - 31.08.2024"; one that starts and ends
// on 1 May gives just "01.05.2024".
QString TRideDesignationPeriod::Caption() const
{
    const QString format = QStringLiteral("dd.MM.yyyy");
    QString caption = ValidFrom().ToQDate().toString(format);
    // Compares whole days, so a later hour on the same day does not add a second date.
    if (static_cast<int>(ValidTo().Value()) > static_cast<int>(ValidFrom().Value()))
        caption += QStringLiteral(" - ") + ValidTo().ToQDate().toString(format);
    return caption;
}

// True when the period touches the year at all: 20.12.2024 to 05.01.2025 is in both 2024 and 2025.
bool TRideDesignationPeriod::InYear(int aYear) const
{
    return ValidFrom().ToQDate().year() <= aYear && ValidTo().ToQDate().year() >= aYear;
}

// Both end days belong to a period, so 1 to 10 May conflicts with 10 to 15 May but not with 11 to
// 15 May. Times of day play no part.
bool TRideDesignationPeriod::InConflict(const TRideDesignationPeriod &aPeriod) const
{
    return aPeriod.ValidFrom().ToQDate() <= ValidTo().ToQDate() && aPeriod.ValidTo().ToQDate() >= ValidFrom().ToQDate();
}

// The server looks the period up by its two days, passed as separate parameter lines. Gives 0 when
// there is no module; an exception from the call is not caught here and reaches the caller.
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
    // The setters above filled the object from a stored row, so it must not look edited.
    aPeriod.SetChanged(false);
}

} // namespace

// A result of 0 can also mean that there was no module or that the call failed, so it does not
// prove the period is unused. Just the exception leaves a log entry.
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

// True needs a result above 0 from the procedure; a missing module, a result of 0 or less and a
// logged exception all give False.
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
    // Set before Clear and before the rows are added, because the list has to free the periods
    // handed to it below.
    aStrings.SetOwnsObjects(true);
    aStrings.Clear();
    (void)OpenRowsRaising(dmMain, QStringLiteral("TT_RideDesignationCalendarPeriods_WhereId"), QString(),
                          [&aStrings](const TClientDataSet &rows) {
                              std::unique_ptr<TRideDesignationPeriod> period = Create<TRideDesignationPeriod>();
                              CopyPeriodRow(*period, rows);
                              // Taken before release(): the order in which call arguments are
                              // evaluated is not fixed, so with both in one call the pointer could
                              // already be empty when Caption is asked for.
                              const QString caption = period->Caption();
                              aStrings.AddObject(caption, period.release());
                          });
}

// Replaces the content of the list with the YEAR column as text, in the order the rows arrive.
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
    // Clearing comes first, so after a bad id or a failed read the object does not keep the values
    // of the period it held before.
    Clear();
    if (Id <= 0)
        return false;
    bool found = false;
    const bool opened =
        OpenRows(dmMain(), QStringLiteral("TT_RideDesignationCalendarPeriods_WhereId"),
                 QStringLiteral("@id=%1").arg(Id), "Oznaczenia", [this, Id, &found](const TClientDataSet &rows) {
                     // Takes the first row whose ID matches and passes over the rest.
                     if (found || rows.FieldByName(QStringLiteral("ID")).AsInteger() != Id)
                         return;
                     CopyPeriodRow(*this, rows);
                     found = true;
                 });
    // A query that opened but had no row with this id is a failure too.
    return opened && found;
}

// Posts the period as JSON and expects its id as the answer. No answer, or one that is not a
// positive integer, gives False and leaves the present id untouched.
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
    // Comes after the owner is set, so a fresh link starts as unchanged.
    SetChanged(false);
}

void TRideDesignationPeriodInDesignation::CreateProperties()
{
    TAutoDatabaseItem::CreateProperties();
    // Makes the nested period together with the link; ParentId, SetParentId and the reading of the
    // period use it without a null check and depend on this step.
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

// Writes the id to both places that hold it. Setting just one would let ParentId, which asks the
// nested period, disagree with the stored field.
void TRideDesignationPeriodInDesignation::SetParentId(int aValue)
{
    RideDesignationPeriod()->SetId(aValue);
    SetIntegerProperty(intRideDesignationPeriod_ID, aValue);
}

bool TRideDesignationPeriodInDesignation::ReadRideDesignationPeriodFromDatabase()
{
    TRideDesignationPeriod *period = RideDesignationPeriod();
    // A link without a period id has nothing to read, which counts as success and leaves an empty
    // period.
    if (RideDesignationPeriod_ID() <= 0) {
        period->Clear();
        return true;
    }
    // The period reads through its own module, so it borrows the link's when it has none.
    if (!period->dmMain())
        period->SetdmMain(dmMain());
    return period->ReadFromDatabase(RideDesignationPeriod_ID());
}

// Gives nullptr when no link has the id. The loop runs to the end, so among links sharing an id,
// such as several with id 0, the last one is returned.
TRideDesignationPeriodInDesignation *TRideDesignationPeriodInDesignation::Find(int aId, const TDatabaseItemList &aList)
{
    TRideDesignationPeriodInDesignation *found = nullptr;
    for (TDatabaseItem *item : aList)
        if (auto *link = dynamic_cast<TRideDesignationPeriodInDesignation *>(item); link && link->Id() == aId)
            found = link;
    return found;
}

// Searches by the id of the nested period instead of the link's own; here too the last match wins,
// and nullptr means none.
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
