/*
 * Reads and saves a person's dependent records: documents, actions, group memberships, fare
 * reductions and card assignments. Each record class is described by a Shape, and readRecord and
 * saveRecord build their SQL from it, so the order of the columns in a Shape is also the order of
 * the typed arrays in the object JSON. GetObject is wrapped to answer these classes and to
 * complete the person, while the list procedures run their own queries. setPerson writes the
 * person first, then the lists under the person's id, all in one transaction, and answers a tree
 * of ids. The last four functions give other code the same reading and writing for cards and their
 * assignments.
 */
#include "server/methods/PersonRecords.h"

#include "platform/datetime/DateTime.h"
#include "server/base/ServerError.h"
#include "server/methods/CardAssignmentBarcodes.h"
#include "server/methods/CardRecords.h"
#include "server/methods/FileTransfer.h"
#include "server/methods/History.h"
#include "server/methods/MethodHost.h"
#include "server/methods/Privileges.h"
#include "server/methods/SavedLists.h"
#include "server/store/ObjectChecks.h"
#include "server/store/ObjectJson.h"
#include "server/store/PersonSchema.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <vector>

namespace server {

namespace {

// Passed to saveWithHistory as the class of the saved object, and compared without regard to case
// when GetObject picks its branch.
const QString PersonClass = QStringLiteral("Person.TPerson");
// The client's reference type of a person document's attachments.
constexpr qint64 PersonDocumentRefType = 6;

// One typed value of a record: the SQL that reads it and the column it is stored in (nullptr:
// computed from other tables, never written).
struct Column
{
    // SQL text put into the SELECT; for a computed column it must carry its own table alias.
    const char *expr;
    // Doubles as the switch: saveRecord skips a column where this is null, while readRecord reads
    // it either way.
    const char *stored;
};

// The name stays bare because saveRecord needs it so for INSERT and UPDATE; expression() adds the
// "x." for reading.
Column stored(const char *name)
{
    return {name, name};
}

// For values from the joined tables, or a constant that keeps an index occupied, such as the "''"
// in reductionShape.
Column computed(const char *expr)
{
    return {expr, nullptr};
}

// A record class as its table keeps it: its typed arrays in the program's index order.
struct Shape
{
    // Compared with the class a GetObject request names, and handed to checkSavedObject on a save.
    const char *classPath;
    const char *table; // read as "x"
    // Added directly after "AS x", so a text that is not empty has to begin with a blank.
    const char *joins;
    // The position in each of these lists is the index in the matching JSON array. Inserting a
    // column in the middle shifts the later ones for clients and for code that reads by index,
    // such as setPerson.
    std::vector<Column> integers;
    std::vector<Column> int64s;
    std::vector<Column> booleans;
    std::vector<Column> dates;
    std::vector<Column> strings;
    // Sent to the client as the string lengths, in the order of the strings; saveRecord does not
    // consult it.
    std::vector<int> lengths;
    // How many null places readRecord puts into fDatabaseItemProperties.
    int subItems = 0;
};

// The first two lengths, 500 and 60, belong to Description and DocumentNumber and match the widths
// documentsOf declares.
const Shape &documentShape()
{
    static const Shape shape{"PersonDocument.TPersonDocument",
                             "driver_documents",
                             "",
                             {stored("Driver_ID"), stored("DriverDocumentActionType_ID"), stored("State")},
                             {},
                             {},
                             {stored("Date"), stored("ValidTo")},
                             {stored("Description"), stored("DocumentNumber"), stored("ColGUID"), stored("RegForm")},
                             {500, 60, 0, 0},
                             1};
    return shape;
}

// Driver_ID stands first among the integers, but its posted value is ignored: saveRecord puts the
// person's id there.
const Shape &actionShape()
{
    static const Shape shape{"PersonAction.TPersonAction",
                             "driver_actions",
                             "",
                             {stored("Driver_ID"), stored("Rate"), stored("PersonActionType_ID"),
                              stored("EmploymentType_ID"), stored("MinBreakTime"), stored("MaxBreakTime"),
                              stored("Company_ID"), stored("ContractType_ID")},
                             {},
                             {},
                             {stored("Date"), stored("ValidTo")},
                             {stored("Description"), stored("Name"), stored("ColGUID"), stored("CompanyCode")},
                             {30, 500, 0, 0},
                             1};
    return shape;
}

// A bare link between a person and a group. setPerson reads integer 1, PersonGroup_ID, to check
// that the group exists, so the order of the two matters.
const Shape &membershipShape()
{
    static const Shape shape{"PersonGroupXDriver.TPersonGroupXDriver",
                             "person_group_x_driver",
                             "",
                             {stored("Driver_ID"), stored("PersonGroup_ID")},
                             {},
                             {},
                             {},
                             {},
                             {},
                             0};
    return shape;
}

// Mixes the person's own values with those of the reduction itself: dates 0 and 1 are stored, 2
// and 3 come from the joined r, as do the names. A save ignores what the client posts at the
// computed places. setPerson reads integer 1 as the reduction's id.
const Shape &reductionShape()
{
    static const Shape shape{
        "PersonReduction.TPersonReduction",
        "driver_fare_price_reductions",
        " LEFT JOIN fare_price_reductions AS r ON r.id = x.FarePriceReduction_ID"
        " LEFT JOIN fare_price_reduction_groups AS g ON g.id = r.group_id",
        {stored("Driver_ID"), stored("FarePriceReduction_ID"), stored("CardOrder")},
        {},
        {},
        {stored("ValidFrom"), stored("ValidTo"), computed("r.valid_from"), computed("r.valid_to")},
        {stored("Description"), computed("COALESCE(r.name, '')"), computed("COALESCE(g.name, '')"), computed("''")},
        {500, 0, 0, 0},
        0};
    return shape;
}

// Driver_ID is among the 64-bit values here, unlike in the other shapes that have it; saveRecord
// finds it by name, so both places work. EmCard_ID can be overridden through the extra values of
// saveRecord.
const Shape &assignmentShape()
{
    static const Shape shape{
        "EmCardXPassanger.TEmCardXPassanger",
        "em_card_x_passanger",
        "",
        {stored("EmCard_ID"), stored("TicketCompany_ID"), stored("EmCardTicketType_ID"),
         stored("FarePriceReductionMonth_ID"), stored("FarePriceReductionSingle_ID"), stored("TicketProlongingNumber"),
         stored("SumLoyaltyTicketDistance"), stored("SumLoyaltyTicketPrice"), stored("ApplicationPrintOutType_ID"),
         stored("UserDelivery_ID"), stored("UserReturn_ID"), stored("CompanyAddress_ID"), stored("EMCardProgram_Id")},
        {stored("Driver_ID"), stored("Ticket_ID"), stored("NextTicket_ID"), stored("FirstTicket_ID"),
         stored("LoyaltyFirstTicket_ID")},
        {},
        {stored("DeliveryDate"), stored("ReturnDate"), stored("PrintDate"), stored("ValidToDate")},
        {stored("ColGUID"), stored("QRCode"), stored("BarCode"), stored("PrintDesc")},
        {},
        1};
    return shape;
}

// Has no Driver_ID, because a card is tied to a person through its assignment. users is joined
// three times under different aliases, once for each of the disposing, registering and blocking
// user; left joins keep the card when one of them is not set.
const Shape &cardShape()
{
    static const Shape shape{
        "EmCards.TEmCard",
        "em_cards",
        " LEFT JOIN companies AS c ON c.id = x.Company_ID LEFT JOIN users AS du ON du.id = x.DisposalUser_ID"
        " LEFT JOIN users AS ru ON ru.id = x.RegistrationUser_ID LEFT JOIN users AS bu ON bu.id = x.BlockedUser_ID",
        {stored("Capacity"), stored("CardType"), stored("Company_ID"), stored("DisposalUser_ID"),
         stored("RegistrationUser_ID"), stored("WriteError"), stored("BlockedUser_ID"), stored("CorvantiCodeSector")},
        {},
        {},
        {stored("DisposalDate"), stored("RegistrationDate"), stored("BlockedDate")},
        {stored("CardNumber"), stored("CorvantiCode"), computed("COALESCE(c.name, '')"),
         computed("COALESCE(du.name, '')"), computed("COALESCE(ru.name, '')"), computed("COALESCE(bu.name, '')")},
        {},
        0};
    return shape;
}

// Handed to readRecord alone. saveRecord takes each table but em_cards to have a Driver_ID, and
// this shape lists none.
const Shape &driverGroupShape()
{
    static const Shape shape{"PersonGroup.TPersonGroup",
                             "driver_groups",
                             "",
                             {},
                             {},
                             {stored("IncludeInBonuses")},
                             {},
                             {stored("Name"), stored("Description")},
                             {},
                             0};
    return shape;
}

// stored("State") becomes "x.State", while computed("r.valid_from") stays as written. Without the
// prefix, a name that also exists in a joined table would be ambiguous.
QString expression(const Column &column)
{
    return column.stored ? QStringLiteral("x.") + QLatin1String(column.stored) : QLatin1String(column.expr);
}

// ---------------------------------------------------------------------------------------------
// reading a record as object JSON

std::optional<QJsonObject> readRecord(Database &db, const Shape &shape, qint64 id)
{
    // These three come first, which is why the typed values start at position 3 further down.
    QStringList columns{QStringLiteral("x.ID"), QStringLiteral("x.CREATED"), QStringLiteral("x.MODIFIED")};
    // This order of kinds has to equal the order of the loops that read the row below, since
    // values are matched by position alone.
    for (const std::vector<Column> *kind :
         {&shape.integers, &shape.int64s, &shape.booleans, &shape.dates, &shape.strings})
        for (const Column &column : *kind)
            columns.append(expression(column));
    // Table, joins and columns come from the Shape constants; the id is the one outside value, and
    // it is bound.
    const SqlResult rows =
        db.query(QStringLiteral("SELECT %1 FROM %2 AS x%3 WHERE x.ID = ?1")
                     .arg(columns.join(QLatin1String(", ")), QLatin1String(shape.table), QLatin1String(shape.joins)),
                 {id});
    if (rows.Rows.isEmpty())
        return std::nullopt;
    const SqlRow &row = rows.Rows.first();
    // Runs on through all the loops. For a document, the 3 integers are at 3 to 5, the 2 dates at
    // 6 and 7, and the 4 strings at 8 to 11; its empty lists take no place.
    qsizetype at = 3;
    ObjectArrays arrays;
    for (size_t i = 0; i < shape.integers.size(); ++i)
        arrays.integerProperties.append(toInt64(row.value(at++)));
    for (size_t i = 0; i < shape.int64s.size(); ++i)
        arrays.int64Properties.append(toInt64(row.value(at++)));
    for (size_t i = 0; i < shape.booleans.size(); ++i)
        arrays.booleanProperties.append(toInt64(row.value(at++)) != 0);
    for (size_t i = 0; i < shape.dates.size(); ++i)
        arrays.dateTimeProperties.append(dateMsValue(row.value(at++)));
    for (size_t i = 0; i < shape.strings.size(); ++i)
        arrays.stringProperties.append(toText(row.value(at++)));
    for (const int length : shape.lengths)
        arrays.stringLengths.append(length);
    QJsonObject object = objectJson(id, arrays, dateMsValue(row.value(1)), dateMsValue(row.value(2)));
    // Null placeholders keep the number of sub-items the class has, so a client can address them
    // by index even though nothing is filled in.
    QJsonArray subItems;
    for (int i = 0; i < shape.subItems; ++i)
        subItems.append(QJsonValue::Null);
    object.insert(QStringLiteral("fDatabaseItemProperties"), subItems);
    return object;
}

// Compact text, because the object is answered as a string inside the reply.
QString jsonText(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// The stored file as the attachment JSON; nullopt when it is no person document's file.
std::optional<QJsonObject> readAttachment(Database &db, qint64 id)
{
    return attachmentObject(db, id, AttachmentOwnerKind::PersonDocument, PersonDocumentRefType);
}

// Adds to a loaded person what lies in other tables. The person is changed in place.
void completePerson(Database &db, qint64 id, QJsonObject &person)
{
    // First, since the group id is read from the person afterwards and the sub-item array written
    // to below has to exist by then.
    completePersonObject(db, id, person);
    // Integer 4 is used as an id in driver_groups, a different table from the person_groups of the
    // memberships. At 0 or below nothing is looked up.
    const qint64 groupId = person.value(QLatin1String("fIntegerProperties")).toArray().at(4).toInteger();
    if (groupId > 0) {
        if (const std::optional<QJsonObject> group = readRecord(db, driverGroupShape(), groupId)) {
            // toArray() gives a copy, so the changed array has to be inserted again. Place 1 must
            // already exist: operator[] on a QJsonArray does not make it longer.
            QJsonArray subItems = person.value(QLatin1String("fDatabaseItemProperties")).toArray();
            subItems[1] = *group;
            person.insert(QLatin1String("fDatabaseItemProperties"), subItems);
        }
    }
    // A SELECT of subqueries without a FROM gives exactly one row, with 0 where the person has no
    // records, so taking the first row below needs no check.
    const SqlResult counts =
        db.query(QStringLiteral("SELECT (SELECT COUNT(*) FROM driver_documents WHERE Driver_ID = ?1),"
                                " (SELECT COUNT(*) FROM driver_actions WHERE Driver_ID = ?1),"
                                " (SELECT COUNT(*) FROM person_group_x_driver WHERE Driver_ID = ?1),"
                                " (SELECT COUNT(*) FROM driver_fare_price_reductions WHERE Driver_ID = ?1),"
                                " (SELECT COUNT(*) FROM em_card_x_passanger WHERE Driver_ID = ?1)"),
                 {id});
    const SqlRow &row = counts.Rows.first();
    person.insert(QStringLiteral("fSavedDocumentsCount"), toInt64(row.value(0)));
    person.insert(QStringLiteral("fSavedDriverActionCount"), toInt64(row.value(1)));
    person.insert(QStringLiteral("fSavedPersonGroupXDriverCount"), toInt64(row.value(2)));
    person.insert(QStringLiteral("fSavedFarePriceReductionCount"), toInt64(row.value(3)));
    person.insert(QStringLiteral("fSavedEmCardXPassangerCount"), toInt64(row.value(4)));
    // The data-sharing records are not kept by this server.
    person.insert(QStringLiteral("fSavedDataShareCount"), 0);
}

// Takes x out of a body {"result":[x]}. A body of another form ends in an undefined value, which
// its caller reads as an empty text.
QJsonValue resultElement(const Reply &reply)
{
    return QJsonDocument::fromJson(reply.body).object().value(QLatin1String("result")).toArray().at(0);
}

// ---------------------------------------------------------------------------------------------
// the list procedures

ProcResult documentsOf(const ProcCall &call)
{
    // The column list names the selected values by position, so the two must be changed together.
    // The same holds for the other procedures that use tableFromSql.
    return tableFromSql(call.db,
                        QStringLiteral("SELECT ID, Driver_ID, DriverDocumentActionType_ID, State, Date, ValidTo,"
                                       " Description, DocumentNumber, ColGUID, RegForm, CREATED, MODIFIED"
                                       " FROM driver_documents WHERE Driver_ID = ?1 ORDER BY ID"),
                        {call.params.integer(QStringLiteral("Driver_ID"))},
                        {{QStringLiteral("ID"), FieldKind::Integer},
                         {QStringLiteral("Driver_ID"), FieldKind::Integer},
                         {QStringLiteral("DriverDocumentActionType_ID"), FieldKind::Integer},
                         {QStringLiteral("State"), FieldKind::Integer},
                         {QStringLiteral("Date"), FieldKind::DateTime},
                         {QStringLiteral("ValidTo"), FieldKind::DateTime},
                         {QStringLiteral("Description"), FieldKind::String, 500},
                         {QStringLiteral("DocumentNumber"), FieldKind::String, 60},
                         {QStringLiteral("ColGUID"), FieldKind::String, 50},
                         {QStringLiteral("RegForm"), FieldKind::Memo},
                         {QStringLiteral("CREATED"), FieldKind::DateTime},
                         {QStringLiteral("MODIFIED"), FieldKind::DateTime}});
}

ProcResult actionsOf(const ProcCall &call)
{
    // Answers the ids alone; the records can be fetched one by one through GetObject. Actions of
    // the same date follow in the order of their ids.
    return idsOf(call.db, QStringLiteral("SELECT ID FROM driver_actions WHERE Driver_ID = ?1 ORDER BY Date, ID"),
                 {call.params.integer(QStringLiteral("Driver_ID"))});
}

ProcResult membershipsOf(const ProcCall &call)
{
    // The name comes from person_groups through a left join, so a membership whose group is
    // missing is still listed, with an empty name.
    return tableFromSql(call.db,
                        QStringLiteral("SELECT m.ID, m.Driver_ID, m.PersonGroup_ID, COALESCE(g.name, ''), m.CREATED,"
                                       " m.MODIFIED FROM person_group_x_driver AS m"
                                       " LEFT JOIN person_groups AS g ON g.id = m.PersonGroup_ID"
                                       " WHERE m.Driver_ID = ?1 ORDER BY m.ID"),
                        {call.params.integer(QStringLiteral("Driver_ID"))},
                        {{QStringLiteral("ID"), FieldKind::Integer},
                         {QStringLiteral("Driver_ID"), FieldKind::Integer},
                         {QStringLiteral("PersonGroup_ID"), FieldKind::Integer},
                         {QStringLiteral("PersonGroup_NAME"), FieldKind::String, 200},
                         {QStringLiteral("CREATED"), FieldKind::DateTime},
                         {QStringLiteral("MODIFIED"), FieldKind::DateTime}});
}

ProcResult reductionsOf(const ProcCall &call)
{
    // Two periods side by side: ValidFrom and ValidTo are the person's own, RedValidFrom and
    // RedValidTo those of the reduction. If the reduction is missing, its texts are empty, while
    // its dates and FarePriceReductionGroup_ID are NULL.
    return tableFromSql(
        call.db,
        QStringLiteral("SELECT x.ID, x.Driver_ID, x.FarePriceReduction_ID, x.CardOrder, x.ValidFrom, x.ValidTo,"
                       " r.valid_from, r.valid_to, x.Description, COALESCE(r.name, ''), COALESCE(g.name, ''),"
                       " r.group_id, COALESCE(r.document_description, ''), x.CREATED, x.MODIFIED"
                       " FROM driver_fare_price_reductions AS x"
                       " LEFT JOIN fare_price_reductions AS r ON r.id = x.FarePriceReduction_ID"
                       " LEFT JOIN fare_price_reduction_groups AS g ON g.id = r.group_id"
                       " WHERE x.Driver_ID = ?1 ORDER BY x.ID"),
        {call.params.integer(QStringLiteral("Driver_ID"))},
        {{QStringLiteral("ID"), FieldKind::Integer},
         {QStringLiteral("Driver_ID"), FieldKind::Integer},
         {QStringLiteral("FarePriceReduction_ID"), FieldKind::Integer},
         {QStringLiteral("CardOrder"), FieldKind::Integer},
         {QStringLiteral("ValidFrom"), FieldKind::DateTime},
         {QStringLiteral("ValidTo"), FieldKind::DateTime},
         {QStringLiteral("RedValidFrom"), FieldKind::DateTime},
         {QStringLiteral("RedValidTo"), FieldKind::DateTime},
         {QStringLiteral("Description"), FieldKind::String, 500},
         {QStringLiteral("ReductionName"), FieldKind::String, 200},
         {QStringLiteral("GroupName"), FieldKind::String, 200},
         {QStringLiteral("FarePriceReductionGroup_ID"), FieldKind::Integer},
         {QStringLiteral("DocumentDescription"), FieldKind::String, 100},
         {QStringLiteral("CREATED"), FieldKind::DateTime},
         {QStringLiteral("MODIFIED"), FieldKind::DateTime}});
}

ProcResult assignmentsOf(const ProcCall &call)
{
    // Just the value 1 switches the filter on; any other number lists the disposed cards too.
    const bool withoutDisposal = call.params.integer(QStringLiteral("withoutdisposal")) == 1;
    // With ?2 = 0 the condition holds for each row. With 1, rows stay whose card has no
    // DisposalDate; as the card is left-joined, an assignment without a card row has NULL there
    // and stays as well. The person's id comes in the parameter "ID" here, not in "Driver_ID" as
    // in the four procedures above.
    return tableFromSql(
        call.db,
        QStringLiteral(
            "SELECT x.ID, x.Driver_ID, x.EmCard_ID, x.TicketCompany_ID, x.EmCardTicketType_ID,"
            " x.FarePriceReductionMonth_ID, x.FarePriceReductionSingle_ID, x.TicketProlongingNumber,"
            " x.SumLoyaltyTicketDistance, x.SumLoyaltyTicketPrice, x.ApplicationPrintOutType_ID, x.UserDelivery_ID,"
            " x.UserReturn_ID, x.CompanyAddress_ID, x.EMCardProgram_Id, x.Ticket_ID, x.NextTicket_ID,"
            " x.FirstTicket_ID, x.LoyaltyFirstTicket_ID, x.DeliveryDate, x.ReturnDate, x.PrintDate, x.ValidToDate,"
            " x.ColGUID, x.QRCode, x.BarCode, x.PrintDesc, x.PrintOut, x.CREATED, x.MODIFIED,"
            " c.CardNumber, c.DisposalDate, c.RegistrationDate, c.BlockedDate, c.Capacity, c.CardType,"
            " c.Company_ID, c.DisposalUser_ID, c.BlockedUser_ID, c.RegistrationUser_ID, COALESCE(co.name, ''),"
            " COALESCE(du.name, ''), COALESCE(bu.name, ''), COALESCE(ru.name, ''), c.CREATED, c.MODIFIED"
            " FROM em_card_x_passanger AS x LEFT JOIN em_cards AS c ON c.ID = x.EmCard_ID"
            " LEFT JOIN companies AS co ON co.id = c.Company_ID LEFT JOIN users AS du ON du.id = c.DisposalUser_ID"
            " LEFT JOIN users AS bu ON bu.id = c.BlockedUser_ID LEFT JOIN users AS ru ON ru.id = c.RegistrationUser_ID"
            " WHERE x.Driver_ID = ?1 AND (?2 = 0 OR c.DisposalDate IS NULL) ORDER BY x.ID"),
        {call.params.integer(QStringLiteral("ID")), qint64(withoutDisposal ? 1 : 0)},
        {{QStringLiteral("ID"), FieldKind::Integer},
         {QStringLiteral("Driver_ID"), FieldKind::Int64},
         {QStringLiteral("EmCard_ID"), FieldKind::Integer},
         {QStringLiteral("TicketCompany_ID"), FieldKind::Integer},
         {QStringLiteral("EmCardTicketType_ID"), FieldKind::Integer},
         {QStringLiteral("FarePriceReductionMonth_ID"), FieldKind::Integer},
         {QStringLiteral("FarePriceReductionSingle_ID"), FieldKind::Integer},
         {QStringLiteral("TicketProlongingNumber"), FieldKind::Integer},
         {QStringLiteral("SumLoyaltyTicketDistance"), FieldKind::Integer},
         {QStringLiteral("SumLoyaltyTicketPrice"), FieldKind::Integer},
         {QStringLiteral("ApplicationPrintOutType_ID"), FieldKind::Integer},
         {QStringLiteral("UserDelivery_ID"), FieldKind::Integer},
         {QStringLiteral("UserReturn_ID"), FieldKind::Integer},
         {QStringLiteral("CompanyAddress_ID"), FieldKind::Integer},
         {QStringLiteral("EMCardProgram_Id"), FieldKind::Integer},
         {QStringLiteral("Ticket_ID"), FieldKind::Int64},
         {QStringLiteral("NextTicket_ID"), FieldKind::Int64},
         {QStringLiteral("FirstTicket_ID"), FieldKind::Int64},
         {QStringLiteral("LoyaltyFirstTicket_ID"), FieldKind::Int64},
         {QStringLiteral("DeliveryDate"), FieldKind::DateTime},
         {QStringLiteral("ReturnDate"), FieldKind::DateTime},
         {QStringLiteral("PrintDate"), FieldKind::DateTime},
         {QStringLiteral("ValidToDate"), FieldKind::DateTime},
         {QStringLiteral("ColGUID"), FieldKind::String, 50},
         {QStringLiteral("QRCode"), FieldKind::String, 200},
         {QStringLiteral("BarCode"), FieldKind::String, 50},
         {QStringLiteral("PrintDesc"), FieldKind::String, 200},
         {QStringLiteral("PrintOut"), FieldKind::Blob},
         {QStringLiteral("CREATED"), FieldKind::DateTime},
         {QStringLiteral("MODIFIED"), FieldKind::DateTime},
         {QStringLiteral("EmCard_CardNumber"), FieldKind::String, 30},
         {QStringLiteral("EmCard_DisposalDate"), FieldKind::DateTime},
         {QStringLiteral("EmCard_RegistrationDate"), FieldKind::DateTime},
         {QStringLiteral("EmCard_BlockedDate"), FieldKind::DateTime},
         {QStringLiteral("EmCard_Capacity"), FieldKind::Integer},
         {QStringLiteral("EmCard_CardType"), FieldKind::Integer},
         {QStringLiteral("EmCard_Company_ID"), FieldKind::Integer},
         {QStringLiteral("EmCard_DisposalUser_ID"), FieldKind::Integer},
         {QStringLiteral("EmCard_BlockedUser_ID"), FieldKind::Integer},
         {QStringLiteral("EmCard_RegistrationUser_ID"), FieldKind::Integer},
         {QStringLiteral("EmCard_CompanyName"), FieldKind::String, 200},
         {QStringLiteral("EmCard_DisposalUserName"), FieldKind::String, 100},
         {QStringLiteral("EmCard_BlockedUserName"), FieldKind::String, 100},
         {QStringLiteral("EmCard_RegistrationUserName"), FieldKind::String, 100},
         {QStringLiteral("EmCard_CREATED"), FieldKind::DateTime},
         {QStringLiteral("EmCard_MODIFIED"), FieldKind::DateTime}});
}

ProcResult attachmentsOf(const ProcCall &call)
{
    // Only a person document's files are answered here (reference type 6).
    const qint64 refType = call.params.integer(QStringLiteral("RefType"));
    // A RefType other than 6 makes "?3 = ?4" false, so the answer is an empty table and not an
    // error. ?3 is also sent back as the RefType column, while the stored ref_type is compared
    // with the owner kind in ?2, a separate numbering.
    return tableFromSql(call.db,
                        QStringLiteral("SELECT rowid, reference_id, name, ?3, 0, guid, subdir, 0, NULL, NULL"
                                       " FROM file_attachments WHERE reference_id = ?1 AND ref_type = ?2"
                                       " AND ?3 = ?4 ORDER BY rowid"),
                        {call.params.integer(QStringLiteral("Reference_Id")),
                         qint64(AttachmentOwnerKind::PersonDocument), refType, PersonDocumentRefType},
                        {{QStringLiteral("ID"), FieldKind::Integer},
                         {QStringLiteral("Reference_ID"), FieldKind::Integer},
                         {QStringLiteral("Name"), FieldKind::String, 260},
                         {QStringLiteral("RefType"), FieldKind::Integer},
                         {QStringLiteral("ApplicationXPrint_ID"), FieldKind::Integer},
                         {QStringLiteral("Path"), FieldKind::String, 40},
                         {QStringLiteral("Subdir"), FieldKind::String, 260},
                         {QStringLiteral("ItemNo"), FieldKind::Integer},
                         {QStringLiteral("CREATED"), FieldKind::DateTime},
                         {QStringLiteral("MODIFIED"), FieldKind::DateTime}});
}

// ---------------------------------------------------------------------------------------------
// the save

[[noreturn]] void refuse(const QString &message)
{
    // Leaves by exception; when thrown during setPerson, the commit is not reached, so the rows
    // already written there do not stay either.
    throw ServerError(400, "Bad Request", message);
}

// Goes through the same conversion as the posted dates, so the stamps and the dates of a row have
// one format.
SqlValue isoNow(qint64 nowMs)
{
    return isoDateValue(QJsonValue(nowMs));
}

// Writes one record of the shape from its object JSON (insert for FId 0, update otherwise, delete
// when marked "fToDelete"); Driver_ID is always the person's. Answers the record's id, 0 for a
// deleted one.
qint64 saveRecord(Database &db, const Shape &shape, const QJsonObject &item, qint64 personId, qint64 nowMs,
                  const QList<QPair<QString, SqlValue>> &extra = {})
{
    // Before the first statement, so an item that does not pass this check changes nothing.
    checkSavedObject(QLatin1String(shape.classPath), item);
    const qint64 id = item.value(QLatin1String("FId")).toInteger();
    // em_cards is the one table saved here that has no Driver_ID; for it the lookup below selects
    // the ID itself and proves just that the card exists.
    const bool hasOwner = QLatin1String(shape.table) != QLatin1String("em_cards");
    if (id > 0) {
        // One query answers two questions: NULL means there is no such row or no owner, another
        // number means the row belongs to someone else. Both are refused with the same text, so an
        // id of another person's record cannot be used to change or delete it.
        const SqlValue owner = db.scalar(
            QStringLiteral("SELECT %1 FROM %2 WHERE ID = ?1")
                .arg(hasOwner ? QStringLiteral("Driver_ID") : QStringLiteral("ID"), QLatin1String(shape.table)),
            {id});
        if (isNull(owner) || (hasOwner && toInt64(owner) != personId))
            refuse(QStringLiteral("Zapis odwołuje się do rekordu %1, którego nie ma przy tej osobie.").arg(id));
    }
    // After the owner check, so a delete is bound to the person as well. An item that was never
    // stored (id 0) and is marked deleted does nothing and also answers 0.
    if (item.value(QLatin1String("fToDelete")).toBool()) {
        if (id > 0)
            db.query(QStringLiteral("DELETE FROM %1 WHERE ID = ?1").arg(QLatin1String(shape.table)), {id});
        return 0;
    }
    // Filled in step: values[i] belongs to columns[i] up to the point where the statement is
    // built.
    QStringList columns;
    QList<SqlValue> values;
    // Collects the stored columns of one kind with their converted values. The index runs over
    // computed columns too, so the posted array stays aligned: in a reduction, string 0 is written
    // and 1 to 3 are passed over.
    const auto take = [&](const std::vector<Column> &kind, const char *key, auto convert) {
        // An array that is missing or too short gives undefined values, stored as 0, false or an
        // empty text for numbers, Booleans and strings. An update therefore replaces the stored
        // columns as a whole, and a client has to send them complete.
        const QJsonArray array = item.value(QLatin1String(key)).toArray();
        for (size_t i = 0; i < kind.size(); ++i) {
            if (!kind[i].stored)
                continue;
            columns.append(QLatin1String(kind[i].stored));
            // The owner is never taken from the item: whatever Driver_ID it carries, the record
            // goes to the person being saved.
            values.append(QLatin1String(kind[i].stored) == QLatin1String("Driver_ID")
                              ? SqlValue(personId)
                              : convert(array.at(static_cast<qsizetype>(i))));
        }
    };
    take(shape.integers, "fIntegerProperties", [](const QJsonValue &v) { return SqlValue(v.toInteger()); });
    take(shape.int64s, "fInt64Properties", [](const QJsonValue &v) { return SqlValue(v.toInteger()); });
    take(shape.booleans, "fBooleanProperties",
         [](const QJsonValue &v) { return SqlValue(qint64(v.toBool() ? 1 : 0)); });
    take(shape.dates, "fDateTimeProperties", [](const QJsonValue &v) { return isoDateValue(v); });
    take(shape.strings, "fStringProperties", [](const QJsonValue &v) { return SqlValue(v.toString()); });
    // Values the server decides over those the item carries.
    for (const auto &[column, value] : extra) {
        // Replaces the value in its place if the shape has the column, so it is not named twice in
        // the statement; otherwise the column is added. For an assignment, EmCard_ID is found at 0
        // and the posted card id is overwritten.
        const qsizetype at = columns.indexOf(column);
        if (at >= 0) {
            values[at] = value;
        } else {
            columns.append(column);
            values.append(value);
        }
    }
    // Added after the extra values, from the server's clock and not from the item.
    columns.append(QStringLiteral("MODIFIED"));
    values.append(isoNow(nowMs));
    if (id > 0) {
        QStringList sets;
        // Numbering starts at 2 because the id is put in front as ?1 just below. A membership
        // gives "Driver_ID = ?2, PersonGroup_ID = ?3, MODIFIED = ?4".
        for (qsizetype i = 0; i < columns.size(); ++i)
            sets.append(QStringLiteral("%1 = ?%2").arg(columns.at(i)).arg(i + 2));
        // Moves each value one place on, which is what the i + 2 above counts on.
        values.prepend(id);
        db.query(QStringLiteral("UPDATE %1 SET %2 WHERE ID = ?1")
                     .arg(QLatin1String(shape.table), sets.join(QLatin1String(", "))),
                 values);
        return id;
    }
    // For new rows alone, so an update keeps the original time. Both stamps use the same nowMs and
    // are equal at first.
    columns.append(QStringLiteral("CREATED"));
    values.append(isoNow(nowMs));
    QStringList placeholders;
    // No id in front this time, so numbering starts at 1: a membership has ?1 to ?4, for its two
    // columns, MODIFIED and CREATED.
    for (qsizetype i = 0; i < columns.size(); ++i)
        placeholders.append(QStringLiteral("?%1").arg(i + 1));
    return db.insert(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(QLatin1String(shape.table), columns.join(QLatin1String(", ")), placeholders.join(QLatin1String(", "))),
        values);
}

// The item's own fTag is sent back with the id, so the caller can tell which of the objects it
// posted received which id. A deleted record shows the id 0.
QJsonObject idTree(const QJsonObject &item, qint64 id, const QJsonArray &items = {}, const QJsonArray &lists = {})
{
    return QJsonObject{{QStringLiteral("Tag"), item.value(QLatin1String("fTag")).toInteger()},
                       {QStringLiteral("id"), id},
                       {QStringLiteral("Items"), items},
                       {QStringLiteral("Lists"), lists}};
}

// A document's files: one the caller sent and nobody holds yet, or one the document already holds,
// is tied to it; one marked deleted, or every one of a deleted document, is let go. A file that
// never reached the server, or that another record holds, stays without an id.
QJsonArray saveAttachments(MethodHost &server, qint64 callerId, const QJsonObject &document, qint64 documentId,
                           bool documentDeleted)
{
    Database &db = server.database();
    const qint64 kind = qint64(AttachmentOwnerKind::PersonDocument);
    QJsonArray trees;
    // A document without this list runs the loop zero times, which leaves the files it already
    // holds as they are: a file is let go when it is marked, not when it is absent.
    for (const QJsonValue &value : document.value(QLatin1String("FileAttachmentList")).toArray()) {
        const QJsonObject attachment = value.toObject();
        // The lookup compares texts, so the posted form is first brought to the canonical one; an
        // entry that is no GUID is passed over without an answer.
        const std::optional<QString> guid = canonicalGuid(attachment.value(QLatin1String("Guid")).toString());
        if (!guid)
            continue;
        if (documentDeleted || attachment.value(QLatin1String("Deleted")).toBool()) {
            // The condition on owner and kind means a file held by another record is untouched
            // even if its GUID is named here. Clearing both fields returns the file to the free
            // state in which the lookup below lets its uploader tie it again.
            db.query(QStringLiteral("UPDATE file_attachments SET reference_id = 0, ref_type = 0"
                                    " WHERE guid = ?1 AND ref_type = ?2 AND reference_id = ?3"),
                     {*guid, kind, documentId});
            continue;
        }
        // Two ways to qualify: the file is free and this caller uploaded it, or this very document
        // already holds it. A file another user uploaded and has not tied yet does not match.
        const SqlValue id = db.scalar(QStringLiteral("SELECT rowid FROM file_attachments WHERE guid = ?1 AND"
                                                     " ((ref_type = 0 AND uploader_id = ?2)"
                                                     " OR (ref_type = ?3 AND reference_id = ?4))"),
                                      {*guid, callerId, kind, documentId});
        // No match, or a tie that does not succeed, drops the entry from the answer without
        // failing the save of the person.
        if (isNull(id) || !tieAttachmentToOwner(server, *guid, AttachmentOwnerKind::PersonDocument, documentId))
            continue;
        trees.append(QJsonObject{{QStringLiteral("Tag"), attachment.value(QLatin1String("Tag")).toInteger()},
                                 {QStringLiteral("id"), toInt64(id)},
                                 {QStringLiteral("Items"), QJsonArray()},
                                 {QStringLiteral("Lists"), QJsonArray()}});
    }
    return trees;
}

// The table name goes into the SQL text, so it must be a constant; the message needs a %1 for the
// id. An id of 0 is not let through: it is looked up like the rest.
void requireKnown(Database &db, const char *table, qint64 id, const QString &message)
{
    if (isNull(db.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE id = ?1").arg(QLatin1String(table)), {id})))
        refuse(message.arg(id));
}

// For an id of 0 or below there is nothing to own yet, so it passes. saveRecord repeats the check,
// but setPerson needs it earlier, before storeAssignedCard runs.
void requireOwnAssignment(Database &db, qint64 id, qint64 personId)
{
    if (id > 0 &&
        toInt64(db.scalar(QStringLiteral("SELECT Driver_ID FROM em_card_x_passanger WHERE ID = ?1"), {id})) != personId)
        refuse(QStringLiteral("Zapis odwołuje się do rekordu %1, którego nie ma przy tej osobie.").arg(id));
}

Reply setPerson(const MethodCall &call)
{
    const QJsonObject body = call.bodyObject();
    // The person has to be a JSON object here; the text form that PersonGroups.cpp also accepts is
    // refused.
    if (!body.value(QLatin1String("Person")).isObject())
        refuse(QStringLiteral("Niepoprawna treść zapisu osoby: brak osoby."));
    const QJsonObject person = body.value(QLatin1String("Person")).toObject();
    // The five lists are taken from the body before the transaction opens, so a list refused at
    // this point costs no database work. The names in the body differ from the class names:
    // "Reduction", "Groups", "EMCardList".
    const QJsonArray documents = savedObjectList(body, "Documents", QStringLiteral("osoby"));
    const QJsonArray actions = savedObjectList(body, "PersonAction", QStringLiteral("osoby"));
    const QJsonArray reductions = savedObjectList(body, "Reduction", QStringLiteral("osoby"));
    const QJsonArray groups = savedObjectList(body, "Groups", QStringLiteral("osoby"));
    const QJsonArray cards = savedObjectList(body, "EMCardList", QStringLiteral("osoby"));

    MethodHost &server = call.server;
    Database &db = server.database();
    const qint64 nowMs = server.nowMs();
    // The person and every list land together, or nothing does.
    Transaction together(db);
    // Taken from the posted id, because after the save the person has an id in both cases.
    const bool added = person.value(QLatin1String("FId")).toInteger() <= 0;
    // Ahead of the lists: a new person gets an id here, and each record below is stored with it as
    // Driver_ID.
    const qint64 personId = saveWithHistory(call, PersonClass, person);
    // The creator is written for a new person alone; a later save by another user leaves it as it
    // is.
    if (added)
        db.query(QStringLiteral("UPDATE persons SET CreateUser_ID = ?2, user_name = ?3 WHERE id = ?1"),
                 {personId, call.session.userId, call.session.userName});

    QJsonArray documentTrees;
    for (const QJsonValue &value : documents) {
        const QJsonObject document = value.toObject();
        // Kept because saveRecord answers 0 for a deleted document, while its files are still tied
        // under the old id.
        const qint64 postedId = document.value(QLatin1String("FId")).toInteger();
        const qint64 id = saveRecord(db, documentShape(), document, personId, nowMs);
        // For document 12 marked deleted, saveRecord gives 0, so this passes 12 and true, and the
        // files listed with it are let go. For a new document it passes the id just given, which
        // is why the document is saved first.
        const QJsonArray attachments =
            saveAttachments(server, call.session.userId, document, id > 0 ? id : postedId, id == 0);
        documentTrees.append(idTree(document, id, QJsonArray{QJsonObject()}, QJsonArray{attachments}));
    }
    QJsonArray actionTrees;
    for (const QJsonValue &value : actions) {
        const QJsonObject action = value.toObject();
        // The empty object stands for the one sub-item of the shape, as in the documents' answer.
        actionTrees.append(
            idTree(action, saveRecord(db, actionShape(), action, personId, nowMs), QJsonArray{QJsonObject()}));
    }
    QJsonArray reductionTrees;
    for (const QJsonValue &value : reductions) {
        const QJsonObject reduction = value.toObject();
        // Deletions skip the check, so an entry can still be removed when the reduction it names
        // no longer exists.
        if (!reduction.value(QLatin1String("fToDelete")).toBool())
            requireKnown(db, "fare_price_reductions",
                         reduction.value(QLatin1String("fIntegerProperties")).toArray().at(1).toInteger(),
                         QStringLiteral("Nie ma ulgi o identyfikatorze %1."));
        reductionTrees.append(idTree(reduction, saveRecord(db, reductionShape(), reduction, personId, nowMs)));
    }
    QJsonArray groupTrees;
    for (const QJsonValue &value : groups) {
        const QJsonObject membership = value.toObject();
        // As with reductions: the group must exist to be joined, not to be left.
        if (!membership.value(QLatin1String("fToDelete")).toBool())
            requireKnown(db, "person_groups",
                         membership.value(QLatin1String("fIntegerProperties")).toArray().at(1).toInteger(),
                         QStringLiteral("Nie ma grupy o identyfikatorze %1."));
        groupTrees.append(idTree(membership, saveRecord(db, membershipShape(), membership, personId, nowMs)));
    }
    QJsonArray cardTrees;
    for (const QJsonValue &value : cards) {
        const QJsonObject assignment = value.toObject();
        // The assigned card first, checked as the card desk's own saves check it; an item that
        // names another person's assignment is refused before its card is looked at.
        QJsonArray items{QJsonObject()};
        // Stays empty for a deletion, where saveRecord returns before it looks at these values.
        QList<QPair<QString, SqlValue>> extra;
        if (!assignment.value(QLatin1String("fToDelete")).toBool()) {
            requireOwnAssignment(db, assignment.value(QLatin1String("FId")).toInteger(), personId);
            // Runs before the assignment is written because the assignment needs the card's id,
            // which for a new card is not known to the client.
            const AssignedCard card = storeAssignedCard(call, assignment, personId);
            items = card.items;
            // Replaces the EmCard_ID the item carries, so the assignment points to the card that
            // was just stored.
            extra.append({QStringLiteral("EmCard_ID"), card.id});
        }
        cardTrees.append(
            idTree(assignment, saveRecord(db, assignmentShape(), assignment, personId, nowMs, extra), items));
    }
    // After the loop, so it sees the assignments as the whole save leaves them, not a state
    // halfway, and before the commit, so a refusal still undoes the save.
    refuseCardsHeldTwice(db, personId, nowMs);
    // Also ahead of the commit: what it writes belongs to the same transaction. The assignments
    // have to be stored first.
    giveAutoBarcodes(db, personId, nowMs);
    together.commit();

    // The person's lists in their order: documents, actions, duplicates, card assignments,
    // entitlements, memberships.
    const QJsonArray lists{documentTrees, actionTrees, QJsonArray(), cardTrees, reductionTrees, groupTrees};
    // The order of the lists in the answer is not the order of saving: cards are saved last but
    // stand at index 3, ahead of reductions and memberships. The empty list at index 2 keeps those
    // places fixed.
    return resultReply(
        idTree(person, personId, QJsonArray{QJsonObject(), QJsonObject(), QJsonObject(), QJsonObject()}, lists));
}

// The access rule of the list procedures registered below; it asks for one privilege, while
// reading groups in PersonGroups.cpp accepts any of three.
bool holdsResidents(const ProcCall &call)
{
    return holdsPrivilege(call.db, call.userId, ResidentsTag);
}

} // namespace

void registerPersonRecords(MethodHost &server)
{
    // Taken before GetObject is registered again, so this has to run after the handler it wraps
    // was added. Calling the server's current handler later instead would lead back into this one.
    const MethodHandler load = server.method("GET", QStringLiteral("GetObject"));
    server.addMethod("GET", QStringLiteral("GetObject"), [load](const MethodCall &call) {
        const QString classPath = call.args.value(0);
        const qint64 id = call.args.value(1).trimmed().toLongLong();
        Database &db = call.server.database();
        // The wrapped handler loads the person, and the result is extended afterwards, so its
        // refusals and its empty answer for an unknown person go out unchanged.
        if (classPath.compare(PersonClass, Qt::CaseInsensitive) == 0) {
            const Reply reply = load(call);
            const QString text = resultElement(reply).toString();
            if (reply.status != 200 || text.isEmpty())
                return reply;
            // Unpacked in two steps: the reply body is JSON whose result is a text, and that text
            // is the person's own JSON. The completed person is packed the same way again.
            QJsonObject person = QJsonDocument::fromJson(text.toUtf8()).object();
            completePerson(db, person.value(QLatin1String("FId")).toInteger(), person);
            return resultReply(jsonText(person));
        }
        // Files have no Shape; an id that is no person document's file gives an empty text.
        if (classPath.compare(QStringLiteral("FileAttachmentClasses.TFileAttachment"), Qt::CaseInsensitive) == 0) {
            const std::optional<QJsonObject> attachment = readAttachment(db, id);
            return resultReply(attachment ? jsonText(*attachment) : QString());
        }
        // Cards and card assignments are left out of this list, so requests for them go on to the
        // wrapped handler; other code reads them through the functions at the end.
        for (const Shape *shape :
             {&documentShape(), &actionShape(), &membershipShape(), &reductionShape(), &driverGroupShape()})
            if (classPath.compare(QLatin1String(shape->classPath), Qt::CaseInsensitive) == 0) {
                // An id that is not stored, or a text that is no number and so became 0, gives an
                // empty result with the usual reply and not an error.
                const std::optional<QJsonObject> record = readRecord(db, *shape, id);
                return resultReply(record ? jsonText(*record) : QString());
            }
        return load(call);
    });

    server.addMethod("POST", QStringLiteral("SetPerson"), setPerson);

    ProcedureRegistry &procedures = server.procedures();
    // The procedures differ in the parameter that holds the person: "Driver_ID" for the first
    // four, "ID" for the card assignments. The attachments take a document's id in "Reference_Id".
    procedures.add(QStringLiteral("PLAN_DriverDocument_GetAll"), documentsOf, holdsResidents);
    procedures.add(QStringLiteral("PLAN_DriverAction_GetAll"), actionsOf, holdsResidents);
    procedures.add(QStringLiteral("PLAN_PersonGroupXDriver_GetAll"), membershipsOf, holdsResidents);
    procedures.add(QStringLiteral("PLAN_DriverFarePriceReduction_GetAll"), reductionsOf, holdsResidents);
    procedures.add(QStringLiteral("SLS_EmCardXPassangerSelectWithEmCardWhereDriverId"), assignmentsOf, holdsResidents);
    procedures.add(QStringLiteral("LPC_FileAttachmentGet"), attachmentsOf, holdsResidents);
}

// Gives nullopt when the card is not stored. The names of company and users in the result come
// from joins and are not written back by saveCardRecord.
std::optional<QJsonObject> readCardRecord(Database &db, qint64 id)
{
    return readRecord(db, cardShape(), id);
}

// The card itself is not included: its place among the sub-items is null, and a caller that needs
// it reads it with readCardRecord.
std::optional<QJsonObject> readCardAssignmentRecord(Database &db, qint64 id)
{
    return readRecord(db, assignmentShape(), id);
}

// The person id 0 has no effect, since em_cards has neither an owner check nor a Driver_ID column.
// Opens no transaction of its own; a caller that writes more than the card has to hold one.
qint64 saveCardRecord(Database &db, const QJsonObject &card, qint64 nowMs)
{
    return saveRecord(db, cardShape(), card, 0, nowMs);
}

// For an existing assignment, aPersonId has to be its present owner, or the save is refused.
// aCardId wins over the EmCard_ID in the object. Answers 0 if the object is marked deleted.
qint64 saveCardAssignmentRecord(Database &db, const QJsonObject &assignment, qint64 aPersonId, qint64 aCardId,
                                qint64 nowMs)
{
    return saveRecord(db, assignmentShape(), assignment, aPersonId, nowMs, {{QStringLiteral("EmCard_ID"), aCardId}});
}

} // namespace server
