/*
 * Lists fare reductions for one sales channel and stores new positions for that channel. The
 * listing is a single SQL statement that joins the versions to their numbering rows and fills in
 * defaults, so a version needs no numbering row to appear. The save first turns the whole body
 * into pairs of id and position, then opens a transaction and writes one channel column per row.
 * Both paths put the channel number through the same check, and the save's array lookups depend on
 * it.
 */
#include "server/methods/ReductionNumbering.h"

#include "server/base/ServerError.h"
#include "server/methods/FareReductions.h"
#include "server/methods/MethodHost.h"
#include "server/methods/Privileges.h"
#include "server/store/ObjectChecks.h"
#include "server/store/ReductionNumberingSchema.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>

namespace server {

namespace {

// The position column of each channel, by the channel's number.
const char *const OrderColumns[] = {"bus_order", "stationary_order", "card_order", "relief_order"};
// The index of a row's position on channel n in the row's integers (ReductionNumber, GroupId,
// BusSaleOrder, StationarySaleOrder, CardOrder, Company_ID, ReliefTicketOrder, Lp).
const int OrderIntegers[] = {2, 3, 4, 6};

[[noreturn]] void refuseNumbering(const QString &message)
{
    throw ServerError(400, "Bad Request", message);
}

// Returns the channel unchanged when it is 1 to 4, so that the save can subtract 1 and index
// OrderColumns and OrderIntegers without another bounds check. The text in where only opens the
// refusal message.
qint64 checkedOrderType(qint64 orderType, const QString &where)
{
    if (orderType < 1 || orderType > 4)
        refuseNumbering(QStringLiteral("%1: nieznany kanał sprzedaży %2 (dozwolone 1-4).").arg(where).arg(orderType));
    return orderType;
}

// Builds the lower bound that valid_to is compared with, as text at midnight: "2024-03-05" becomes
// "2024-03-05 00:00:00.000". An empty parameter takes the day of nowMs in the server's local time
// zone.
QString listDay(const ProcCall &call, qint64 nowMs)
{
    const QString text = call.params.text(QStringLiteral("date")).trimmed();
    const QDate day =
        text.isEmpty() ? QDateTime::fromMSecsSinceEpoch(nowMs).date() : QDate::fromString(text, Qt::ISODate);
    if (!day.isValid())
        refuseNumbering(QStringLiteral("%1: \"%2\" nie jest datą.").arg(call.name, text));
    return day.toString(QStringLiteral("yyyy-MM-dd 00:00:00.000"));
}

ProcResult numberingList(const ProcCall &call, qint64 nowMs)
{
    const std::optional<QString> channel = call.params.value(QStringLiteral("ActiveSale"));
    bool ok = false;
    const qint64 orderType = channel ? channel->trimmed().toLongLong(&ok) : 0;
    // A missing parameter, or text that is no whole number, leaves ok false and is passed on as 0,
    // which the check refuses like any other number out of range.
    checkedOrderType(ok ? orderType : 0, call.name);
    const QString day = listDay(call, nowMs);
    // The channel only filters; the rows are not sorted by its positions. Channels 3 and 4 pass
    // both activity conditions, and a version without a numbering row counts as active. The number
    // is the version's own unless that is 0, then the numbering row's, then the id. DENSE_RANK
    // runs over the rows left after filtering and gives equal numbers one rank: 5, 5, 8 in the
    // first group get Lp 1, 1, 2.
    return tableFromSql(
        call.db,
        QStringLiteral(
            "WITH v AS (SELECT r.id, r.name, r.valid_from, r.valid_to, COALESCE(r.group_id, 0) AS group_id,"
            " COALESCE(g.name, '') AS group_name, COALESCE(c.name, '') AS company_name,"
            " COALESCE(NULLIF(r.reduction_number, 0), n.reduction_number, r.id) AS reduction_number, "
            "COALESCE(n.company_id, 0) AS company_id,"
            " COALESCE(n.bus_order, 0) AS bus_order, COALESCE(n.stationary_order, 0) AS stationary_order,"
            " COALESCE(n.card_order, 0) AS card_order, COALESCE(n.relief_order, 0) AS relief_order,"
            " COALESCE(n.active_bus_sale, 1) AS active_bus_sale,"
            " COALESCE(n.active_stationary_sale, 1) AS active_stationary_sale"
            " FROM fare_price_reductions AS r"
            " LEFT JOIN fare_price_reduction_groups AS g ON g.id = r.group_id"
            " LEFT JOIN fare_price_reduction_numbering AS n ON n.reduction_id = r.id"
            " LEFT JOIN companies AS c ON c.id = n.company_id"
            " WHERE (r.valid_to IS NULL OR r.valid_to >= ?1)"
            " AND (?2 <> 1 OR COALESCE(n.active_bus_sale, 1) <> 0)"
            " AND (?2 <> 2 OR COALESCE(n.active_stationary_sale, 1) <> 0))"
            " SELECT id, name, group_name, company_name, reduction_number, group_id, bus_order, stationary_order,"
            " card_order, company_id, relief_order, DENSE_RANK() OVER (ORDER BY group_id, reduction_number),"
            " active_bus_sale, active_stationary_sale, valid_from, valid_to FROM v"
            " ORDER BY group_id, reduction_number, company_id, valid_from, id"),
        {day, orderType},
        {{QStringLiteral("ID"), FieldKind::Integer},
         {QStringLiteral("NAME"), FieldKind::String, 200},
         {QStringLiteral("FarePriceReductionGroup_NAME"), FieldKind::String, 200},
         {QStringLiteral("Company_Name"), FieldKind::String, 200},
         {QStringLiteral("ReductionNumber"), FieldKind::Integer},
         {QStringLiteral("FarePriceReductionGroup_ID"), FieldKind::Integer},
         {QStringLiteral("BusSaleOrder"), FieldKind::Integer},
         {QStringLiteral("StationarySaleOrder"), FieldKind::Integer},
         {QStringLiteral("CardOrder"), FieldKind::Integer},
         {QStringLiteral("Company_ID"), FieldKind::Integer},
         {QStringLiteral("ReliefTicketOrder"), FieldKind::Integer},
         {QStringLiteral("Lp"), FieldKind::Integer},
         {QStringLiteral("ActiveBusSale"), FieldKind::Boolean},
         {QStringLiteral("ActiveStationarySale"), FieldKind::Boolean},
         {QStringLiteral("ValidFrom"), FieldKind::DateTime},
         {QStringLiteral("ValidTo"), FieldKind::DateTime}});
}

struct RowPosition
{
    qint64 reductionId = 0;
    qint64 position = 0;
};

// Returns the channel through orderType and takes from each row only the integer of that channel;
// for channel 3 this is index 4, CardOrder. A bad row throws, so the caller gets the complete list
// or nothing. An empty NumberingList is accepted, and the save then writes no rows and still
// answers true.
QList<RowPosition> positionsFromBody(const QJsonObject &body, qint64 &orderType)
{
    const QString where = QStringLiteral("SetReductionNumbering");
    const QJsonObject numbering = body.value(QLatin1String("Numbering")).toObject();
    const QJsonArray integers = numbering.value(QLatin1String("fIntegerProperties")).toArray();
    const QJsonValue list = numbering.value(QLatin1String("NumberingList"));
    // A missing or mistyped "Numbering" reads as an empty object, so it has no integers and is
    // refused here too.
    if (integers.isEmpty() || !list.isArray())
        refuseNumbering(QStringLiteral("%1: to nie jest numeracja ulg.").arg(where));
    orderType = checkedOrderType(integers.at(0).toInteger(), where);
    const int index = OrderIntegers[orderType - 1];
    QList<RowPosition> rows;
    for (const QJsonValue &value : list.toArray()) {
        const QJsonObject row = value.toObject();
        const QJsonArray rowIntegers = row.value(QLatin1String("fIntegerProperties")).toArray();
        // Only the chosen channel's index has to exist: for channel 1 (index 2) a row of three
        // integers is long enough.
        if (!row.contains(QLatin1String("FId")) || rowIntegers.size() <= index)
            refuseNumbering(QStringLiteral("%1: pozycja numeracji bez ulgi lub bez numeru.").arg(where));
        // 2.5 or "3" is no position: taken as a whole number it would land elsewhere.
        if (!isJsonInteger(row.value(QLatin1String("FId"))) || !isJsonInteger(rowIntegers.at(index)))
            refuseNumbering(QStringLiteral("%1: pozycja numeracji nie jest liczbą całkowitą.").arg(where));
        const RowPosition position{row.value(QLatin1String("FId")).toInteger(), rowIntegers.at(index).toInteger()};
        if (position.position < 0)
            refuseNumbering(QStringLiteral("%1: ujemna pozycja %2 ulgi %3.")
                                .arg(where)
                                .arg(position.position)
                                .arg(position.reductionId));
        rows.append(position);
    }
    return rows;
}

// Parsing ends before the transaction starts. An unknown version throws before the commit, so the
// rows written ahead of it are not kept either. If an id occurs twice in the list, the later
// position stands.
Reply setNumbering(const MethodCall &call)
{
    qint64 orderType = 0;
    const QList<RowPosition> rows = positionsFromBody(call.bodyObject(), orderType);
    const QString column = QLatin1String(OrderColumns[orderType - 1]);
    Database &db = call.server.database();
    Transaction together(db);
    for (const RowPosition &row : rows) {
        if (isNull(db.scalar(QStringLiteral("SELECT 1 FROM fare_price_reductions WHERE id = ?1"), {row.reductionId})))
            refuseNumbering(QStringLiteral("Nie ma ulgi o identyfikatorze %1.").arg(row.reductionId));
        // A column name cannot be a bound parameter, so it is put into the text at both %1 places;
        // it comes from OrderColumns, not from the request. The first save for a version inserts a
        // row with just this channel set, later ones change this column and the modification
        // fields.
        db.query(QStringLiteral("INSERT INTO fare_price_reduction_numbering (reduction_id, %1, modified, modified_by)"
                                " VALUES (?1, ?2, ?3, ?4) ON CONFLICT (reduction_id) DO UPDATE SET %1 = ?2,"
                                " modified = ?3, modified_by = ?4")
                     .arg(column),
                 {row.reductionId, row.position, call.server.nowMs(), call.session.userId});
    }
    together.commit();
    return resultReply(true);
}

bool mayReadNumbering(const ProcCall &call)
{
    return callerHolds(call, ReductionNumberingTag) || callerHolds(call, ReductionsTag) ||
           callerHolds(call, StatutoryReductionsTag) || callerHolds(call, ResidentsTag);
}

} // namespace

void registerReductionNumberingMethods(MethodHost &server)
{
    createReductionNumberingSchema(server.database());
    // The handler keeps a reference to the server, which must therefore outlive it. The clock is
    // read at each call, so an empty date means the day of the call.
    server.procedures().add(
        QStringLiteral("TCK_FarePriceReductionNumbering_List"),
        [&server](const ProcCall &call) { return numberingList(call, server.nowMs()); }, mayReadNumbering);
    server.addMethod("POST", QStringLiteral("SetReductionNumbering"), setNumbering);
}

// Replaces the version's whole numbering row, unlike the save, which touches one channel. Columns
// not named here, such as modified_by, fall back to their defaults. A number of 0 or less is
// stored as no value, so the list can go on to the id.
void putReductionNumbering(MethodHost &server, const ReductionNumbering &numbering)
{
    server.database().query(
        QStringLiteral("INSERT OR REPLACE INTO fare_price_reduction_numbering (reduction_id, reduction_number,"
                       " company_id, active_bus_sale, active_stationary_sale, bus_order, stationary_order,"
                       " card_order, relief_order, modified) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)"),
        {numbering.reductionId, numbering.reductionNumber > 0 ? SqlValue(numbering.reductionNumber) : SqlValue(),
         numbering.companyId, qint64(numbering.activeBusSale ? 1 : 0), qint64(numbering.activeStationarySale ? 1 : 0),
         numbering.busOrder, numbering.stationaryOrder, numbering.cardOrder, numbering.reliefOrder, server.nowMs()});
}

} // namespace server
