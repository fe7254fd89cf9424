/*
 * Collects what is stored about one resident and one office and shapes it into tables of at most
 * one row for printing. Both builders, residentTable and rejectionTable, start from citizenRow,
 * which joins the raw columns into printable lines. Repeating data, such as groups, cards and
 * discounts, goes into the same row as JSON text made by jsonRows. Columns and cells are matched
 * by position and built in separate places, so a change to one needs the same change in the other.
 */
#include "server/methods/CitizenPrintouts.h"

#include "server/methods/MethodHost.h"
#include "server/methods/Privileges.h"
#include "server/methods/Procedures.h"
#include "server/store/ResultTable.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace server {

namespace {

// The office and the resident as ready lines of text. The office is read first, so its fields may
// be filled while found is still false; the builders go by found alone when they decide whether to
// add a row.
struct CitizenRow
{
    bool found = false;
    QString company, companyAddress, place, person, pesel, mailAddress, address, phone, mobilePhone, email;
    bool residence = false;
};

// Blank parts are dropped before joining, so a missing piece leaves no stray separator: {"",
// "00-001 Town"} with ", " gives just "00-001 Town". Nested calls build address lines this way.
QString joined(const QStringList &parts, const QString &separator)
{
    QStringList kept;
    for (const QString &part : parts)
        if (!part.trimmed().isEmpty())
            kept.append(part.trimmed());
    return kept.join(separator);
}

// The date part of a stored date or date-time text; empty for none.
QString dayOf(const SqlValue &value)
{
    return isNull(value) ? QString() : toText(value).left(10);
}

CitizenRow citizenRow(Database &db, qint64 companyId, qint64 personId)
{
    CitizenRow row;
    // An id of 0 or less selects the owner company, the one with the lowest id if several are
    // marked. A positive id matches only itself, so an unknown one leaves the office fields empty
    // and the resident is still read. In the address subquery "type_id <> 1" sorts as 0 before 1:
    // an address of type 1 comes first, then the lowest id. Street and postcode share one column,
    // parted by character 31.
    const SqlResult company = db.query(
        QStringLiteral("SELECT c.name, c.city, (SELECT a.street || char(31) || a.zip_code FROM addresses a"
                       " WHERE a.owner_id = c.id AND a.owner_class LIKE '%Compan%' ORDER BY a.type_id <> 1, a.id"
                       " LIMIT 1) FROM companies c WHERE c.id = ?1 OR (?1 <= 0 AND c.is_owner = 1)"
                       " ORDER BY c.id LIMIT 1"),
        {companyId});
    if (!company.Rows.isEmpty()) {
        const SqlRow &c = company.Rows.first();
        row.company = toText(c.value(0));
        row.place = toText(c.value(1));
        // value() answers an empty string for a missing piece, so a company without an address row
        // needs no check of its own. With "Rynek 1", "00-001" and the town "Town" the line becomes
        // "Rynek 1, 00-001 Town".
        const QStringList street = toText(c.value(2)).split(QChar(31));
        row.companyAddress =
            joined({street.value(0), joined({street.value(1), row.place}, QStringLiteral(" "))}, QStringLiteral(", "));
    }
    // The cells are read below by their position in this SELECT, 0 to 11, so a column added in the
    // middle shifts every text(i) after it.
    const SqlResult person =
        db.query(QStringLiteral("SELECT first_name, last_name, pesel, address, ZipCode, place, mail_address,"
                                " MailZipCode, mail_place, Phone, MobilePhone, email FROM persons WHERE id = ?1"),
                 {personId});
    if (person.Rows.isEmpty())
        return row;
    const SqlRow &p = person.Rows.first();
    const auto text = [&p](int i) { return toText(p.value(i)); };
    row.found = true;
    row.person = joined({text(0), text(1)}, QStringLiteral(" "));
    row.pesel = text(2);
    row.address = joined({text(3), joined({text(4), text(5)}, QStringLiteral(" "))}, QStringLiteral(", "));
    row.mailAddress = joined({text(6), joined({text(7), text(8)}, QStringLiteral(" "))}, QStringLiteral(", "));
    // Only the street of the correspondence address decides. A postcode or town alone still
    // appears in mailAddress but leaves residence false.
    row.residence = !text(6).trimmed().isEmpty();
    row.phone = text(9);
    row.mobilePhone = text(10);
    row.email = text(11);
    return row;
}

// The rows of a query as a JSON array of objects of strings, numbered from 1 under "Num".
QString jsonRows(Database &db, const QString &sql, qint64 personId, const QStringList &keys)
{
    QJsonArray array;
    int number = 0;
    for (const SqlRow &r : db.query(sql, {personId}).Rows) {
        QJsonObject object{{QStringLiteral("Num"), QString::number(++number)}};
        // keys.at(i) names column i of the query, so both lists must keep the same order. The
        // key's name also picks the conversion: one ending in "Date", starting with "Valid" or
        // equal to "CREATED" is cut to its day, the others keep their whole text. Renaming a key
        // can thus change its value's format.
        for (int i = 0; i < keys.size(); ++i)
            object.insert(keys.at(i), keys.at(i).endsWith(QLatin1String("Date")) || keys.at(i) == u"CREATED" ||
                                              keys.at(i).startsWith(QLatin1String("Valid"))
                                          ? dayOf(r.value(i))
                                          : toText(r.value(i)));
        array.append(object);
    }
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// The left joins keep a membership whose group or group type has no row; its names then come out
// as empty strings.
QString groupsJson(Database &db, qint64 personId)
{
    return jsonRows(db,
                    QStringLiteral("SELECT COALESCE(t.Name, ''), COALESCE(g.name, '') FROM person_group_x_driver x"
                                   " LEFT JOIN person_groups g ON g.id = x.PersonGroup_ID"
                                   " LEFT JOIN person_group_types t ON t.ID = g.GroupType_ID"
                                   " WHERE x.Driver_ID = ?1 ORDER BY x.ID"),
                    personId, {QStringLiteral("GroupType"), QStringLiteral("GroupName")});
}

// Lists the person's assignments whether open or returned, and also those without a card, whose
// CardNumber is then empty. BlockedDate belongs to the card itself, the other dates to the
// assignment.
QString cardsJson(Database &db, qint64 personId)
{
    return jsonRows(db,
                    QStringLiteral("SELECT COALESCE(c.CardNumber, ''), x.PrintDesc, x.BarCode, x.CREATED, x.PrintDate,"
                                   " x.DeliveryDate, x.ValidToDate, c.BlockedDate, x.ReturnDate"
                                   " FROM em_card_x_passanger x LEFT JOIN em_cards c ON c.ID = x.EmCard_ID"
                                   " WHERE x.Driver_ID = ?1 ORDER BY x.ID"),
                    personId,
                    {QStringLiteral("CardNumber"), QStringLiteral("PrintDesc"), QStringLiteral("BarCode"),
                     QStringLiteral("CREATED"), QStringLiteral("PrintDate"), QStringLiteral("DeliveryDate"),
                     QStringLiteral("ValidToDate"), QStringLiteral("BlockedDate"), QStringLiteral("ReturnDate")});
}

QString discountsJson(Database &db, qint64 personId, bool activeOnly)
{
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    QString sql = QStringLiteral("SELECT COALESCE(r.name, ''), x.ValidFrom, x.ValidTo, COALESCE(g.name, '')"
                                 " FROM driver_fare_price_reductions x"
                                 " LEFT JOIN fare_price_reductions r ON r.id = x.FarePriceReduction_ID"
                                 " LEFT JOIN fare_price_reduction_groups g ON g.id = r.group_id"
                                 " WHERE x.Driver_ID = ?1");
    // Days are compared as "yyyy-MM-dd" text, which sorts like the dates themselves. Both ends
    // count: a reduction valid to "2025-03-31" is still listed on that day and gone on 1 April. A
    // missing start or end leaves that side open. Today's date is written into the SQL because
    // jsonRows binds the person's id alone; arg() fills both places of %1.
    if (activeOnly)
        sql += QStringLiteral(" AND (x.ValidFrom IS NULL OR substr(x.ValidFrom, 1, 10) <= '%1')"
                              " AND (x.ValidTo IS NULL OR x.ValidTo = '' OR substr(x.ValidTo, 1, 10) >= '%1')")
                   .arg(today);
    sql += QStringLiteral(" ORDER BY x.CardOrder, x.ID");
    return jsonRows(db, sql, personId,
                    {QStringLiteral("DiscountName"), QStringLiteral("ValidFrom"), QStringLiteral("ValidTo"),
                     QStringLiteral("DiscountType")});
}

// The columns shared by three of the letters, in the order residentCells fills them. The JSON
// columns are appended by residentTable.
QList<ResultColumn> residentColumns()
{
    QList<ResultColumn> columns;
    for (const char *name : {"Company", "CompanyAddress", "Place", "Date", "Person", "PESEL"})
        columns.append({QLatin1String(name), FieldKind::String, 300});
    columns.append({QStringLiteral("SetAdresZamieszkania"), FieldKind::Integer});
    for (const char *name : {"MailAddress", "Address", "Phone", "MobilePhone", "Email"})
        columns.append({QLatin1String(name), FieldKind::String, 300});
    return columns;
}

// One cell for each column of residentColumns, in the same order; the flag is cast to qint64 to
// suit its integer column.
SqlRow residentCells(const CitizenRow &row)
{
    return {row.company,
            row.companyAddress,
            row.place,
            QDate::currentDate().toString(Qt::ISODate),
            row.person,
            row.pesel,
            qint64(row.residence ? 1 : 0),
            row.mailAddress,
            row.address,
            row.phone,
            row.mobilePhone,
            row.email};
}

// Which JSON columns a letter carries: none, the discounts valid today, or groups, cards and
// discounts together, expired discounts included.
enum class CitizenTables
{
    None,
    ActiveDiscounts,
    All
};

ResultTable residentTable(const ProcCall &call, CitizenTables tables)
{
    const qint64 personId = call.params.integer(QStringLiteral("Person_ID"));
    const CitizenRow row = citizenRow(call.db, call.params.integer(QStringLiteral("Company_ID")), personId);
    ResultTable table;
    table.columns = residentColumns();
    if (tables == CitizenTables::All) {
        table.columns.append({QStringLiteral("GroupsJSON"), FieldKind::Memo});
        table.columns.append({QStringLiteral("CardsJSON"), FieldKind::Memo});
    }
    if (tables != CitizenTables::None)
        table.columns.append({QStringLiteral("DiscountsJSON"), FieldKind::Memo});
    // The columns are complete by now, so an unknown resident gives an empty table of the same
    // shape as a filled one.
    if (!row.found)
        return table;
    SqlRow cells = residentCells(row);
    // The cells follow the order in which the columns were appended above: groups, cards,
    // discounts.
    if (tables == CitizenTables::All) {
        cells.append(groupsJson(call.db, personId));
        cells.append(cardsJson(call.db, personId));
    }
    if (tables != CitizenTables::None)
        cells.append(discountsJson(call.db, personId, tables == CitizenTables::ActiveDiscounts));
    table.rows.append(cells);
    return table;
}

ResultTable rejectionTable(const ProcCall &call)
{
    const CitizenRow row = citizenRow(call.db, call.params.integer(QStringLiteral("Company_ID")),
                                      call.params.integer(QStringLiteral("Person_ID")));
    ResultTable table;
    table.columns = {{QStringLiteral("Place"), FieldKind::String, 300},
                     {QStringLiteral("Date"), FieldKind::DateTime},
                     {QStringLiteral("PersonInfo"), FieldKind::Memo}};
    // PersonInfo has up to three lines: name, PESEL and one address, the correspondence one when
    // residence is set. The "PESEL: " label is added only to a number that exists, as joined would
    // not drop a line holding just the label. In the date format the zeros are literal characters,
    // so the time is midnight.
    if (row.found)
        table.rows.append({row.place, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00")),
                           joined({row.person, row.pesel.isEmpty() ? QString() : QStringLiteral("PESEL: ") + row.pesel,
                                   row.residence ? row.mailAddress : row.address},
                                  QStringLiteral("\r\n"))});
    return table;
}

} // namespace

void registerCitizenPrintoutProcedures(MethodHost &server)
{
    const ProcAccess residents = [](const ProcCall &call) { return callerHolds(call, ResidentsTag); };
    ProcedureRegistry &procedures = server.procedures();
    procedures.add(
        CitizenCardApplicationProcedure,
        [](const ProcCall &call) { return ProcResult(residentTable(call, CitizenTables::None)); }, residents);
    procedures.add(
        CitizenCardInfoProcedure,
        [](const ProcCall &call) { return ProcResult(residentTable(call, CitizenTables::All)); }, residents);
    procedures.add(
        CitizenActiveDiscountsProcedure,
        [](const ProcCall &call) { return ProcResult(residentTable(call, CitizenTables::ActiveDiscounts)); },
        residents);
    procedures.add(
        CitizenCardRejectionProcedure, [](const ProcCall &call) { return ProcResult(rejectionTable(call)); },
        residents);
}

} // namespace server
