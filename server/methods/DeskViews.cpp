/*
 * Answers one stored procedure, which lists the cards a resident holds at present, by a single
 * query over card assignments, persons and cards, for callers with the residents privilege.
 */
#include "server/methods/DeskViews.h"

#include "server/methods/MethodHost.h"
#include "server/methods/Privileges.h"
#include "server/store/ResultTable.h"

namespace server {

namespace {

ResultTable activeCards(Database &db, qint64 personId)
{
    // Both joins are inner, so an assignment whose person or card row is missing is left out.
    // ValidToDate is shown but not tested: a card past its date is still listed. REPLACE leaves a
    // NULL date NULL. The column list below is matched to the SELECT by position, so both must
    // change together.
    return tableFromSql(
        db,
        QStringLiteral("SELECT x.ID, p.first_name, p.last_name, p.pesel, x.PrintDesc, x.BarCode, c.CardNumber,"
                       " REPLACE(x.ValidToDate, 'T', ' ')"
                       " FROM em_card_x_passanger x"
                       " JOIN persons p ON p.id = x.Driver_ID"
                       " JOIN em_cards c ON c.ID = x.EmCard_ID"
                       " WHERE x.Driver_ID = ?1 AND x.ReturnDate IS NULL AND x.EmCard_ID > 0"
                       " AND c.DisposalDate IS NULL AND c.BlockedDate IS NULL"
                       " ORDER BY x.ID"),
        {personId},
        {{QStringLiteral("ID"), FieldKind::Integer},
         {QStringLiteral("FirstName"), FieldKind::String, 100},
         {QStringLiteral("LastName"), FieldKind::String, 100},
         {QStringLiteral("PESEL"), FieldKind::String, 11},
         {QStringLiteral("PrintDesc"), FieldKind::String, 100},
         {QStringLiteral("BarCode"), FieldKind::String, 50},
         {QStringLiteral("CardNumber"), FieldKind::String, 50},
         {QStringLiteral("ValidToDate"), FieldKind::DateTime}});
}

} // namespace

void registerDeskViews(MethodHost &server)
{
    server.procedures().add(
        QStringLiteral("PLAN_DriverActiveCardList"),
        [](const ProcCall &call) {
            return ProcResult(activeCards(call.db, call.params.integer(QStringLiteral("driver_id"))));
        },
        [](const ProcCall &call) { return callerHolds(call, ResidentsTag); });
}

} // namespace server
