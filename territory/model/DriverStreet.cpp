/*
 * Holds a street with its list of building numbers and moves both between memory and the server's
 * stored procedures. TDriverStreet keeps its data in indexed properties and leaves reading,
 * writing and inserting to the TDBDriverStreet it creates for itself. Both directions depend on
 * the street's id: it selects the rows of numbers, it is stamped on each building, and it decides
 * whether a save inserts or updates. After a successful save the numbers are read back through the
 * same helper that a normal read uses. Saving, deleting and counting turn exceptions into a shown
 * message and a false or 0 result, while reading lets them pass to the caller.
 */
#include "territory/model/DriverStreet.h"

#include "core/app/MainDM.h"
#include "core/objects/ClassRegistry.h"
#include "core/objects/DataModuleCalls.h"
#include "core/rest/ServerOutcome.h"
#include "core/util/PaginationRequest.h"
#include "core/util/StoredProcParamText.h"
#include "core/util/UserMessages.h"
#include "platform/dataset/DataSet.h"
#include "platform/exceptions/Exceptions.h"
#include "territory/model/DriverStreetBuilding.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The index in an entry is unique only within its property type: intPlace_ID and strName are both
// 0, and diptInteger or diptString tells them apart. A new entry therefore needs an index from the
// enum that matches its type. A save sends Place_ID and NAME but not Place, which is only filled
// in by a read.
const TPropertyAttributes DriverStreetAttributes[] = {
    {"Place_ID", TDriverStreet::intPlace_ID, DatabasePropertyType(diptInteger), DatabaseFieldName("Place_ID")},
    {"Name", TDriverStreet::strName, DatabasePropertyType(diptString), DatabaseFieldName("NAME")},
    {"Place", TDriverStreet::strPlace, DatabasePropertyType(diptString, pmRead, pwmInsertUpdate),
     DatabaseFieldName("Place")},
};

// Picks the given module, or the global one for nullptr, and raises when neither exists, so
// callers can use the returned reference without a check of their own.
TdmMain &StreetModule(TdmMain *dmMain)
{
    TdmMain *module = dmMain ? dmMain : GlobaldmMain();
    if (!module)
        throw EDatabaseError(QStringLiteral("Brak modułu danych"));
    return *module;
}

TdmMain &StreetModule(const TDBActions &aActions)
{
    return StreetModule(aActions.dmMain());
}

// The buildings of the street read again, so that new numbers carry the ids the server gave them.
bool ReadStreetBuildings(TdmMain &aModule, TDriverStreet &aStreet)
{
    TClientDataSet rows;
    // A failed open returns before the list is touched, so the street keeps the numbers it had.
    if (!aModule.DataSetOpen(&rows,
                             StoredProcParamText({{QStringLiteral("DriverStreet_ID"), QString::number(aStreet.Id())}}),
                             DboSchema, QStringLiteral("PLAN_DriverStreetBuilding_Where_DriverStreetID"), false))
        return false;
    // Cleared here because AddStreetNumbersFromDataset does not empty the list itself, and only
    // once the new rows are at hand.
    aStreet.StreetBuildingList().Clear();
    aStreet.AddStreetNumbersFromDataset(rows);
    return true;
}

} // namespace

IMPLEMENT_ATTRIBUTED_PERSISTENT_CLASS(TDriverStreet, TAutoDatabaseItem, "DriverStreet", DriverStreetAttributes)

void TDriverStreet::InitPropertyArrays()
{
    TAutoDatabaseItem::InitPropertyArrays();
    // Sized from listCount, so a further list index added ahead of it in the enum gets its slot
    // without a change here.
    SafeSetPropertyArrayLength(diptObjectList, listCount);
}

void TDriverStreet::CreateProperties()
{
    TAutoDatabaseItem::CreateProperties();
    // The list must be a TDriverStreetBuildingList: StreetBuildingList() casts this slot to that
    // type and raises when the cast fails.
    AddObjectList(TDriverStreetBuilding::StaticClass(), listStreetBuildingList,
                  std::make_unique<TDriverStreetBuildingList>());
}

void TDriverStreet::CreateDBActions()
{
    SetDBActions(std::make_unique<TDBDriverStreet>(this));
}

TDriverStreetBuildingList &TDriverStreet::StreetBuildingList() const
{
    auto *list = dynamic_cast<TDriverStreetBuildingList *>(GetObjectListProperty(listStreetBuildingList));
    if (!list)
        RaiseBadlyInitialised();
    return *list;
}

// Adds to whatever the list already holds and gives each building the street's current Id(), so
// the id has to be set before the call. The data set is rewound first and is left at its end.
void TDriverStreet::AddStreetNumbersFromDataset(TClientDataSet &aDataSet)
{
    TDriverStreetBuildingList &list = StreetBuildingList();
    aDataSet.First();
    // With no rows the method leaves before looking up any column.
    if (aDataSet.Eof())
        return;
    // The columns found once; each follows the current record.
    const TField &id = aDataSet.FieldByName(QStringLiteral("ID"));
    const TField &name = aDataSet.FieldByName(QStringLiteral("Name"));
    for (; !aDataSet.Eof(); aDataSet.Next())
        list.AddBuilding(id.AsInteger(), Id(), name.AsString());
}

bool TDriverStreet::WriteToDatabase()
{
    return RequireDBActions().WriteToDatabase(this);
}

// The parameter hides the method Id(): the record deleted is the one passed in, which need not be
// this street, and this object's own properties stay as they are.
bool TDriverStreet::DeleteFromDatabase(int Id, TdmMain *dmMain)
{
    return TDBDriverStreet::DeleteFromDatabase(Id, dmMain);
}

void TDriverStreet::Filters(TFilterList *, TdmMain *) {}

bool TDriverStreet::UserInsert(const TVariantArray &AParams, int ATop, int ALeft)
{
    return RequireDBActions().UserInsert(this, ATop, ALeft, AParams);
}

// ---------------------------------------------------------------------------------------------

bool TDBDriverStreet::ReadFromDatabase(TObject *AOwner, int id)
{
    // The cast is unchecked, so the owner has to be a TDriverStreet.
    auto &street = *static_cast<TDriverStreet *>(AOwner);
    // Cleared before the server is asked, so a read that returns false leaves an empty street and
    // not the previous one.
    street.Clear();
    TdmMain &module = StreetModule(*this);
    TClientDataSet row;
    if (!module.DataSetOpen(&row, StoredProcParamText({{QStringLiteral("ID"), QString::number(id)}}), DboSchema,
                            QStringLiteral("PLAN_DriverStreet_WhereID"), true) ||
        row.IsEmpty())
        return false;
    row.First();
    // Set ahead of the numbers, because ReadStreetBuildings uses Id() both to select the rows and
    // to label each building.
    street.SetId(row.FieldByName(QStringLiteral("ID")).AsInteger());
    street.SetName(row.FieldByName(QStringLiteral("NAME")).AsString());
    street.SetPlace_ID(row.FieldByName(QStringLiteral("Place_ID")).AsInteger());
    street.SetPlace(row.FieldByName(QStringLiteral("Place")).AsString());
    (void)ReadStreetBuildings(module, street);
    // Comes after the last setter, so that filling the street from the server does not count as an
    // edit. The true that follows speaks for the street's own row; the outcome of reading the
    // numbers is not part of it.
    street.SetChanged(false);
    return true;
}

bool TDBDriverStreet::WriteToDatabase(TObject *AOwner)
{
    auto &street = *static_cast<TDriverStreet *>(AOwner);
    // Reset on each write, so an earlier failure does not linger. Only the catch block sets it: a
    // write that returns false on a plain answer from the server shows no message and leaves the
    // flag false.
    FWriteFailureShown = false;
    try {
        TdmMain &module = StreetModule(*this);
        const QString place = QString::number(street.Place_ID());
        const TDriverStreetBuildingList &buildings = street.StreetBuildingList();
        // The complete list of numbers: the server refuses it whole (a number a resident's address
        // names cannot go), and then nothing of the street is written.
        const auto writeBuildings = [&module, &street, &buildings]() {
            // Taken when the lambda runs, not when it is defined. A new street has no id until
            // SetId below, so the lambda may only be called after that.
            const QString streetId = QString::number(street.Id());
            // An empty list goes to a separate delete procedure; otherwise the rows are sent as
            // the one parameter "x".
            return buildings.IsEmpty()
                       ? module.StoredProc(DboSchema,
                                           QStringLiteral("PLAN_DriverStreetBuilding_DeleteWhereDriverStreetID"),
                                           StoredProcParamText({{QStringLiteral("DriverStreet_ID"), streetId}}))
                       : module.StoredProc(
                             DboSchema, QStringLiteral("PLAN_DriverStreetBuilding_UpdateWhereDriverStreetID"),
                             StoredProcParamText({{QStringLiteral("DriverStreet_ID"), streetId},
                                                  {QStringLiteral("x"), DriverStreetBuildingRows(buildings)}}));
        };
        // A positive id means the street is already stored. Anything else takes the insert branch,
        // which needs two calls: one to obtain the id, one to store the numbers under it.
        if (street.Id() > 0) {
            // The street with its numbers in one call: the server writes both, or, refusing either,
            // neither (an empty list drops every number).
            if (module.StoredProc(DboSchema, QStringLiteral("PLAN_DriverStreet_Update"),
                                  StoredProcParamText({{QStringLiteral("id"), QString::number(street.Id())},
                                                       {QStringLiteral("Place_ID"), place},
                                                       {QStringLiteral("NAME"), street.Name()},
                                                       {QStringLiteral("x"), DriverStreetBuildingRows(buildings)}})) <
                1)
                return false;
        } else {
            bool ok = false;
            const int id = module
                               .StoredFunc(DboSchema, QStringLiteral("PLAN_DriverStreet_Insert"),
                                           StoredProcParamText({{QStringLiteral("Place_ID"), place},
                                                                {QStringLiteral("NAME"), street.Name()}}))
                               .trimmed()
                               .toInt(&ok);
            // The answer must be a positive whole number: " 57 " is trimmed and accepted as 57,
            // while an empty text, "abc" or "0" ends the save with the street's id unchanged.
            if (!ok || id <= 0)
                return false;
            // Kept even when the numbers fail below: saving again updates this street.
            street.SetId(id);
            if (writeBuildings() < 1)
                return false;
        }
        (void)ReadStreetBuildings(module, street);
        return true;
    } catch (const Exception &e) {
        // One message: that the street was not saved, and why (the server's own words when it
        // refused), instead of the request's status.
        const auto *refused = dynamic_cast<const EServerCallFailed *>(&e);
        // The server's reason is used only when the exception is an EServerCallFailed that carries
        // one; any other exception contributes its own message.
        const QString why =
            refused && !refused->Outcome().ServerReason().isEmpty() ? refused->Outcome().ServerReason() : e.Message();
        UserMessages().ShowError(DriverStreetSaveFailedMessage + QLatin1Char('\n') + why);
        FWriteFailureShown = true;
        return false;
    }
}

bool TDBDriverStreet::DeleteFromDatabase(int aId, TdmMain *dmMain)
{
    try {
        // Any answer except 0 counts as deleted, a negative one included, whereas the writes above
        // require at least 1.
        return StreetModule(dmMain).StoredProc(DboSchema, QStringLiteral("PLAN_DriverStreet_Delete"),
                                               StoredProcParamText({{QStringLiteral("ID"), QString::number(aId)}})) !=
               0;
    } catch (const Exception &e) {
        UserMessages().ShowError(e.Message());
        return false;
    }
}

bool TDBDriverStreet::UserInsert(TObject *AOwner, int ATop, int ALeft, const TVariantArray &AParams)
{
    // An owner of another type is not cleared but is still handed on to the inherited insert.
    if (auto *street = dynamic_cast<TDriverStreet *>(AOwner))
        street->Clear();
    return TDBTransActions::UserInsert(AOwner, ATop, ALeft, AParams);
}

// The filter comes before the search here, while the request below lists the search first. Both
// are QString, so swapped arguments would compile unnoticed.
int TDBDriverStreet::Count(TdmMain *dmMain, const QString &aFilter, const QString &aSearch)
{
    try {
        // Both refuse a text that would bring parameters of its own, before anything is sent.
        (void)StoredProcParamText({{QStringLiteral("search"), aSearch}, {QStringLiteral("filter"), aFilter}});
        (void)TPaginationRequest().Search(aSearch).Filter(aFilter);
        // For the search "Main" and an empty filter the body becomes
        // {"params":["@search=Main","@filter=","@countonly=1"]}; empty texts are sent and not left
        // out.
        const QJsonArray params{QStringLiteral("@search=") + aSearch, QStringLiteral("@filter=") + aFilter,
                                QStringLiteral("@countonly=1")};
        return StreetModule(dmMain).GetInteger(
            QStringLiteral("DriverStreetCount"),
            QString::fromUtf8(
                QJsonDocument(QJsonObject{{QStringLiteral("params"), params}}).toJson(QJsonDocument::Compact)));
    } catch (const Exception &e) {
        UserMessages().ShowError(e.Message());
        return 0;
    }
}

void RegisterDriverStreetClasses()
{
    RegisterClass(TDriverStreetBuilding::StaticClass());
    RegisterClass(TDriverStreet::StaticClass());
}
