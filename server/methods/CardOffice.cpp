/*
 * Keeps the card office's reductions, person groups and barcode pool: it creates their tables,
 * answers two list procedures and offers put functions that store rows. One procedure lists the
 * reductions valid today by the server's clock, the other pages or counts person groups by name.
 * Days are stored and compared as text of one fixed layout, so the writing and the reading side
 * both go through dayText. Registration creates the tables the put functions write to, so it comes
 * first.
 */
#include "server/methods/CardOffice.h"

#include "server/methods/MethodHost.h"
#include "server/methods/Procedures.h"

#include <QDateTime>

namespace server {

namespace {

// CREATE TABLE IF NOT EXISTS leaves an existing table as it is, so a column added to the CREATE
// text alone would not reach a database already in use; it belongs in the addMissingColumns list.
// A NOT NULL column there needs a default, as `description` has, because SQLite refuses to add one
// to an existing table without it.
void createCardOfficeSchema(Database &db)
{
    db.exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS fare_price_reductions ("
        " id INTEGER PRIMARY KEY, name TEXT NOT NULL, valid_from TEXT NOT NULL, valid_to TEXT);"
        "CREATE TABLE IF NOT EXISTS fare_price_reduction_groups (id INTEGER PRIMARY KEY, name TEXT NOT NULL);"
        "CREATE TABLE IF NOT EXISTS person_groups (id INTEGER PRIMARY KEY, name TEXT NOT NULL);"
        "CREATE TABLE IF NOT EXISTS card_barcodes ("
        " id INTEGER PRIMARY KEY AUTOINCREMENT, barcode TEXT NOT NULL UNIQUE, used INTEGER NOT NULL DEFAULT 0);"));
    // Reductions stored before they were grouped; the text a card face prints for a company
    // reduction; the reduction's remark, offered with it to a resident.
    addMissingColumns(db, QStringLiteral("fare_price_reductions"),
                      {{QStringLiteral("group_id"), QStringLiteral("INTEGER")},
                       {QStringLiteral("document_description"), QStringLiteral("TEXT")},
                       {QStringLiteral("description"), QStringLiteral("TEXT NOT NULL DEFAULT ''")}});
}

// 5 March 2031 becomes "2031-03-05 00:00:00.000". With fixed width and the year first, text order
// is date order, which the validity test in currentReductions relies on. An invalid date gives an
// empty text.
QString dayText(const QDate &day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd 00:00:00.000"));
}

// Reductions valid on the server's today, by name; each offered to a resident from today to the
// reduction's own end.
ProcResult currentReductions(const ProcCall &call, qint64 nowMs)
{
    // Midnight of the local day, so both ends of a validity count: a reduction ending on 5 March
    // is still listed on the 5th and gone on the 6th.
    const QString today = dayText(QDateTime::fromMSecsSinceEpoch(nowMs).date());
    // The selected values and the column names match by position. ValidFrom is today (?1) while
    // RedValidFrom is the reduction's own start; ValidTo and RedValidTo both carry its end. The
    // LEFT JOIN keeps reductions without a group.
    return tableFromSql(call.db,
                        QStringLiteral("SELECT r.id, r.name, r.valid_from, r.valid_to, r.group_id, g.name, ?1,"
                                       " r.valid_to, COALESCE(r.description, ''), COALESCE(r.document_description, '')"
                                       " FROM fare_price_reductions AS r"
                                       " LEFT JOIN fare_price_reduction_groups AS g ON g.id = r.group_id"
                                       " WHERE r.valid_from <= ?1 AND (r.valid_to IS NULL OR r.valid_to >= ?1)"
                                       " ORDER BY r.name, r.id"),
                        {today},
                        {{QStringLiteral("ID"), FieldKind::Integer},
                         {QStringLiteral("NAME"), FieldKind::String, 200},
                         {QStringLiteral("RedValidFrom"), FieldKind::DateTime},
                         {QStringLiteral("ValidTo"), FieldKind::DateTime},
                         {QStringLiteral("FarePriceReductionGroup_ID"), FieldKind::Integer},
                         {QStringLiteral("FarePriceReductionGroup_NAME"), FieldKind::String, 200},
                         {QStringLiteral("ValidFrom"), FieldKind::DateTime},
                         {QStringLiteral("RedValidTo"), FieldKind::DateTime},
                         {QStringLiteral("Description"), FieldKind::String, 500},
                         {QStringLiteral("DocumentDescription"), FieldKind::String, 200}});
}

// The paged list's parameters: a name filter, a count only, and rows rowfrom..rowto (from 0).
ProcResult personGroups(const ProcCall &call)
{
    // An empty search gives "%%", which matches every name. A "%" or "_" typed by the user works
    // as a wildcard.
    const QString search = QLatin1Char('%') + call.params.text(QStringLiteral("Search")).trimmed() + QLatin1Char('%');
    // The count is taken before the row range is read, so it covers all matching groups and not
    // one page.
    if (call.params.integer(QStringLiteral("countonly")) != 0)
        return toInt64(
            call.db.scalar(QStringLiteral("SELECT COUNT(*) FROM person_groups WHERE name LIKE ?1"), {search}));
    const qint64 from = qMax<qint64>(0, call.params.integer(QStringLiteral("rowfrom")));
    // `rowto` is inclusive: rows 20 to 39 give LIMIT 20 OFFSET 20. A range that ends before it
    // starts is held at 0 rows, since SQLite takes a negative LIMIT as no limit.
    const qint64 to = call.params.integer(QStringLiteral("rowto"), 2147483647);
    return tableFromSql(call.db,
                        QStringLiteral("SELECT id, name FROM person_groups WHERE name LIKE ?1"
                                       " ORDER BY name, id LIMIT ?2 OFFSET ?3"),
                        {search, qMax<qint64>(0, to - from + 1), from},
                        {{QStringLiteral("ID"), FieldKind::Integer}, {QStringLiteral("NAME"), FieldKind::String, 200}});
}

} // namespace

void registerCardOfficeMethods(MethodHost &server)
{
    createCardOfficeSchema(server.database());
    // The handler keeps a reference to the host for its clock, so the host must outlive the
    // registered procedure.
    server.procedures().add(QStringLiteral("TCK_FarePriceReduction_Act"),
                            [&server](const ProcCall &call) { return currentReductions(call, server.nowMs()); });
    server.procedures().add(QStringLiteral("PLAN_PersonGroupPagination"), personGroups);
}

// INSERT OR REPLACE removes an existing row with this id and writes a new one, so the columns not
// named here, description and document_description, return to their defaults. An invalid `to` is
// stored as NULL, a reduction without end, and a group id of 0 or less as no group.
void putFarePriceReduction(MethodHost &server, qint64 id, const QString &name, const QDate &from, const QDate &to,
                           qint64 groupId)
{
    server.database().query(QStringLiteral("INSERT OR REPLACE INTO fare_price_reductions (id, name, valid_from,"
                                           " valid_to, group_id) VALUES (?1, ?2, ?3, ?4, ?5)"),
                            {id, name, dayText(from), to.isValid() ? SqlValue(dayText(to)) : SqlValue(),
                             groupId > 0 ? SqlValue(groupId) : SqlValue()});
}

// A plain UPDATE: an unknown id changes nothing and raises no error. Call it after
// putFarePriceReduction, which would otherwise clear the text again.
void putFarePriceReductionDocumentDescription(MethodHost &server, qint64 id, const QString &text)
{
    server.database().query(QStringLiteral("UPDATE fare_price_reductions SET document_description = ?2 WHERE id = ?1"),
                            {id, text});
}

void putFarePriceReductionGroup(MethodHost &server, qint64 id, const QString &name)
{
    server.database().query(
        QStringLiteral("INSERT OR REPLACE INTO fare_price_reduction_groups (id, name) VALUES (?1, ?2)"), {id, name});
}

void putPersonGroup(MethodHost &server, qint64 id, const QString &name)
{
    server.database().query(QStringLiteral("INSERT OR REPLACE INTO person_groups (id, name) VALUES (?1, ?2)"),
                            {id, name});
}

// A plain INSERT, so a barcode already in the pool breaks the UNIQUE rule instead of resetting its
// used mark. Ids grow with each insert, and giveAutoBarcodes takes the lowest free id, so codes
// are given out in the order they were put in.
void putCardBarcode(MethodHost &server, const QString &barcode, bool used)
{
    server.database().query(QStringLiteral("INSERT INTO card_barcodes (barcode, used) VALUES (?1, ?2)"),
                            {barcode, qint64(used ? 1 : 0)});
}

} // namespace server
