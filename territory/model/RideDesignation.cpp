/*
 * Reads ride designations with their calendar periods and codes through stored procedures, and
 * saves the three together in one JSON request. The list reads fill just the designation's own
 * columns; ReadSubItems then adds links, codes and company for a known id. WriteToDatabase sends
 * the lists as they stand in memory and takes ids back from the answer. A copy is made by
 * CopyForInsert, edited apart, and assigned to the original object only once the editor has
 * accepted it. Reading and saving end by clearing the changed mark.
 */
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
#include "territory/model/RideDesignationCodeAttributes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

#include <limits>

using namespace CalendarAndSymbolRows;

using RideDesignationRows::RideDesignationCodeAttributes;

namespace {

// Property and column names differ in places: HasCode is stored in "Code" and City in
// "CityDesignation", and the row reader and the filters below use the column names. The last three
// entries hold objects and have no column of their own.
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

IMPLEMENT_ATTRIBUTED_PERSISTENT_CLASS(TRideDesignation, TAutoDatabaseItem, "CalendarAndSymbol",
                                      RideDesignationAttributes)

// ---------------------------------------------------------------------------------------------
// TRideDesignation

void TRideDesignation::AfterCreate(const TCreateArgs &aArgs)
{
    TAutoDatabaseItem::AfterCreate(aArgs);
    // A new designation starts out writable. The changed mark is cleared last, so that setting
    // this initial value does not count as an edit.
    SetReadOnly(false);
    SetChanged(false);
}

void TRideDesignation::CreateProperties()
{
    TAutoDatabaseItem::CreateProperties();
    // The base call has to come first: the length limits, the company and the two lists are
    // attached to properties it creates.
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
    // Gives null when the property is empty or holds an object of another class, so callers must
    // test the result as ReadCompanyFromDatabase does.
    return dynamic_cast<TCompanyBase *>(GetDatabaseItemProperty(itemCompany));
}

namespace {

// Shared by the list reads and FindAll, whose procedures may return different columns. Those read
// through FieldByName are expected in each result; those looked up with FindField may be absent,
// and the property then keeps the value it was created with. Stamps, tag, names and flags come in
// here, but no periods or codes: these need ReadSubItems.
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
    // This has to follow the setters, otherwise a freshly read row could look like one the user
    // has edited.
    aItem.SetChanged(false);
}

} // namespace

bool TRideDesignation::ReadListFromDatabase(int aType, TStringList &aList, TdmMain *dmMain)
{
    // Ownership is switched on before clearing, so the list already owns its objects when it drops
    // those of an earlier read. The rows added below belong to it too, and a caller must not
    // delete them.
    aList.SetOwnsObjects(true);
    aList.Clear();
    return OpenRows(dmMain, QStringLiteral("TT_RideDesignation_Select"),
                    QStringLiteral("@DesignationType=%1").arg(aType), "Oznaczenia",
                    [&aList](const TClientDataSet &rows) {
                        std::unique_ptr<TRideDesignation> item = Create<TRideDesignation>();
                        CopyDesignationRow(*item, rows);
                        // The name is copied out before release() empties the pointer. Written
                        // inside the AddObject call, the two arguments could be evaluated in
                        // either order, and the name might be read through null.
                        const QString name = item->Name();
                        aList.AddObject(name, item.release());
                    });
}

bool TRideDesignation::ReadListFromDatabase(int aType, int aCompany, TStringList &aList, TdmMain *dmMain)
{
    aList.SetOwnsObjects(true);
    aList.Clear();
    // Parameters travel as name=value lines joined by CalendarCRLF: type 1 and company 5 give
    // "@DesignationType=1" and "@Company_ID=5" on two lines.
    return OpenRows(dmMain, QStringLiteral("TT_RideDesignation_SelectByCompany"),
                    QStringLiteral("@DesignationType=%1").arg(aType) + CalendarCRLF +
                        QStringLiteral("@Company_ID=%1").arg(aCompany),
                    "Oznaczenia", [&aList](const TClientDataSet &rows) {
                        std::unique_ptr<TRideDesignation> item = Create<TRideDesignation>();
                        CopyDesignationRow(*item, rows);
                        // Unlike the overload without a company, which lists bare names, the entry
                        // begins with the tag: "S" and "Szkolny" read "S - Szkolny". Code that
                        // looks entries up by text has to know which overload filled the list.
                        const QString caption = item->DesignationTag() + QStringLiteral(" - ") + item->Name();
                        aList.AddObject(caption, item.release());
                    });
}

// The trailing ride id alone tells this overload from the one before it. It adds a third parameter
// line and calls another procedure, while the captions and the ownership of the rows stay the
// same.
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
    // The outcome is dropped on purpose of the cast: a failed read is not reported, and the caller
    // gets the rows taken up so far, possibly none. The type is fixed at 1, and the objects are
    // shared with the result instead of being owned by a list.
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
    // True needs both a module and a server answer above 0, so false can also mean that no module
    // was there to ask. There is no try block here: an exception from the call reaches the caller.
    TdmMain *module = CalendarModule(dmMain);
    return module && TextAsInteger(module->StoredFunc(CalendarSchema, QStringLiteral("TT_RideDesignation_CheckTag"),
                                                      QStringLiteral("@tag=") + aTag + CalendarCRLF +
                                                          QStringLiteral("@id=%1").arg(aId) + CalendarCRLF +
                                                          QStringLiteral("@company_id=%1").arg(aCompanyId))) > 0;
}

// The form for a designation without a company: it asks a separate server function and sends only
// the tag and the id. The answer is read as in the other overload, above 0 being true.
bool TRideDesignation::CheckTag(const QString &aTag, int aId, TdmMain *dmMain)
{
    TdmMain *module = CalendarModule(dmMain);
    return module && TextAsInteger(module->StoredFunc(
                         CalendarSchema, QStringLiteral("TT_RideDesignation_CheckTagForCompanyIDNull"),
                         QStringLiteral("@tag=") + aTag + CalendarCRLF + QStringLiteral("@id=%1").arg(aId))) > 0;
}

bool TRideDesignation::UpdateTaskItemsStatus(int aId, TdmMain *dmMain)
{
    // Looking up the module lies inside the try block as well, so a standard exception from either
    // step is logged and becomes false. A missing module gives false without a log entry.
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
    // The id comes from the current row of a dataset or from an item. A null source, one of
    // another class, a row without an ID column and an item not yet stored all leave 0, and the
    // answer is then false without asking the server.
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
    // A designation without a company has nothing to read, which counts as success; false here
    // would make ReadSubItems fail for each general designation.
    if (Company_ID() <= 0 || !Company())
        return true;
    return Company()->ReadFromDatabase(Company_ID());
}

bool TRideDesignation::ReadSubItems()
{
    // Clearing first makes a repeated read replace the links instead of doubling them, and it also
    // drops unsaved changes to them. The id must be set beforehand, since both queries select by
    // it.
    TDatabaseItemList &links = *CalendarPeriods();
    links.Clear();
    const QString params = QStringLiteral("@RideDesignation_ID=%1").arg(Id());
    const bool linksRead = OpenRows(
        dmMain(), QStringLiteral("TT_RideDesignationCalendarPeriodXREF_GetList"), params, "Oznaczenia",
        [this, &links](const TClientDataSet &rows) {
            std::unique_ptr<TRideDesignationPeriodInDesignation> link = Create<TRideDesignationPeriodInDesignation>();
            CopyStamps(*link, rows);
            link->SetOwner(this);
            // One row describes two objects: the dates and the description belong to the period
            // held inside the link, while the two flags further down belong to the link itself.
            TRideDesignationPeriod *period = link->RideDesignationPeriod();
            period->SetValidFrom(rows.FieldByName(QStringLiteral("ValidFrom")).AsDateTime());
            period->SetValidTo(rows.FieldByName(QStringLiteral("ValidTo")).AsDateTime());
            period->SetDescription(rows.FieldByName(QStringLiteral("Description")).AsString());
            // The parent id names the period, not the designation. TakeAnsweredPeriods compares
            // this same value with the server's answer after a save.
            link->SetParentId(rows.FieldByName(QStringLiteral("RideDesignationCalendarPeriod_ID")).AsInteger());
            link->SetIntegerProperty(TRideDesignationPeriodInDesignation::intRideDesignation_ID, Id());
            link->SetRun(FieldBool(rows, "IsStarting"));
            link->SetAlwaysRun(FieldBool(rows, "AlwaysValid"));
            // Setters ran on both objects, so both marks are cleared before the list takes the
            // link.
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
                     // The column is optional: without it the code keeps the value it was created
                     // with.
                     if (const TField *include = rows.FindField(QStringLiteral("IncludeSchool")))
                         code->SetIncludeSchool(include->AsBoolean());
                     code->SetChanged(false);
                     codes.Add(std::move(code));
                 });
    // Both queries have run by now, even if the first one failed, but the company is read only
    // when both succeeded. After false the lists may be empty or partly filled, so they should not
    // be taken for the stored state.
    return linksRead && codesRead && ReadCompanyFromDatabase();
}

namespace {

// The server answers each link with the period it names after the save. A link that brought other
// dates for a period other designations share names a period of its own from then on; the id
// reply fills in the ids of new items only, so the link takes that one here.
void TakeAnsweredPeriods(TDatabaseItemList &aLinks, const QString &aTree)
{
    // The first entry of "Lists" holds the answers for the links. Text that does not parse, a
    // missing key or an empty array all end in an empty list here, because Qt returns an undefined
    // value instead of failing, and the links then stay as they are.
    const QJsonArray answers =
        QJsonDocument::fromJson(aTree.toUtf8()).object().value(QStringLiteral("Lists")).toArray().at(0).toArray();
    for (TDatabaseItem *item : aLinks) {
        auto *link = static_cast<TRideDesignationPeriodInDesignation *>(item);
        for (const QJsonValue &answer : answers) {
            const QJsonObject tree = answer.toObject();
            // Answers are matched by tag, not by position. A link with tag 2 and period 40 that
            // meets an answer with tag 2 and a first item of id 57 moves to period 57; an answer
            // whose tag or id cannot be read is skipped.
            qint64 tag = 0;
            qint64 period = 0;
            if (!JsonToInt64(tree.value(QStringLiteral("Tag")), tag) || tag != link->Tag() ||
                !JsonToInt64(tree.value(QStringLiteral("Items")).toArray().at(0).toObject().value(QStringLiteral("id")),
                             period))
                continue;
            // The id is read as 64 bits but kept as an int, so values outside 1 to the largest int
            // are ignored. An unchanged id is not set again.
            if (period > 0 && period <= std::numeric_limits<int>::max() && period != link->ParentId())
                link->SetParentId(static_cast<int>(period));
        }
    }
}

} // namespace

bool TRideDesignation::WriteToDatabase()
{
    // This must run before anything is turned into JSON: the tags sent now are the ones by which
    // TakeAnsweredPeriods finds each link in the answer.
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
    // No answer, an answer that is not a string, and "{}" all count as failure. The method then
    // leaves before ids, periods or the changed mark are touched, so the object still counts as
    // unsaved.
    const QString tree = answer ? answer->toString() : QString();
    if (tree.isEmpty() || tree == QLatin1String("{}")) {
        qCWarning(lcTerritoryCalendar).noquote() << "Oznaczenia: SetRideDesignation failed";
        return false;
    }
    // Ids of new items are filled in first, then the links take their periods. The mark is cleared
    // after both, since both steps may set properties.
    SetObjectIdFromList(tree);
    TakeAnsweredPeriods(*CalendarPeriods(), tree);
    SetChanged(false);
    // An accepted answer is not enough: a new designation that got no id from it still reports
    // failure.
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

// Parameters and module have no influence, so each call builds the same tree, and a null list is
// simply left alone. An empty expression marks a group heading that restricts nothing. The ids 0
// to 6 run through headings and children alike, so a new filter needs a number not yet used in
// either group.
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
    // The children have to be in place by now, because the move leaves "all" empty.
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
    // ReadSubItems asks through the object's own module, so the copy needs it before the read
    // below.
    copy->SetdmMain(dmMain());
    // A stored designation is copied as the server holds it, whatever this object has read.
    if (Id() > 0 && !copy->ReadSubItems())
        return nullptr;
    // The id may be cleared only now, as ReadSubItems used it to select the rows. From here on the
    // copy counts as not stored, and the city, read-only and import marks of the source are not
    // carried over.
    copy->SetId(0);
    copy->SetCity(false);
    copy->SetReadOnly(false);
    copy->SetIntegerProperty(intImportID, 0);
    for (TDatabaseItemList *list : {copy->Codes(), copy->CalendarPeriods()}) {
        // Going backwards keeps the indexes right: when item 1 of three is deleted, the former
        // item 2 slides into its place, and that one has already been checked.
        for (int i = list->Count() - 1; i >= 0; --i)
            if (list->Items(i)->Deleted())
                list->Delete(i);
        for (TDatabaseItem *item : *list) {
            // Id 0 and the changed mark make each item a new record of the copy, leaving the rows
            // of the source untouched.
            item->SetId(0);
            item->SetOwner(copy.get());
            item->SetChanged(true);
        }
    }
    // The copy has no id of its own yet, so codes and links must not go on pointing at the source
    // designation.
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
    // The editor works on the copy alone, so cancelling it leaves this object as it was.
    if (!copy->UserEdit(AParams, ATop, ALeft))
        return false;
    // The owner is kept aside and put back, so that this object stays with its own owner whatever
    // Assign takes over. After that it stands for the new designation instead of the one that was
    // copied.
    TDatabaseItem *owner = Owner();
    Assign(copy.get());
    SetOwner(owner);
    // The copy is destroyed when this method returns, so items that named it as their owner would
    // be left with a dangling pointer.
    for (TDatabaseItemList *list : {Codes(), CalendarPeriods()})
        for (TDatabaseItem *item : *list)
            item->SetOwner(this);
    return true;
}
