/*
 * Answers two read-only questions about cards as result tables: which card-face layouts have a
 * stored name, and which cards a person was assigned. The first goes through the object store, the
 * second joins two tables in SQL. Both become callable once added to the server's procedure
 * registry.
 */
#include "server/methods/PersonCards.h"

#include "server/methods/LpcParameters.h"
#include "server/methods/MethodHost.h"
#include "server/methods/Procedures.h"

namespace server {

namespace {

constexpr qint64 FirstCardLayout = 302;
constexpr qint64 LastCardLayout = 305;

ProcResult cardFaceLayouts(const ProcCall &call)
{
    ResultTable table;
    table.columns = {{QStringLiteral("Id"), FieldKind::Integer}, {QStringLiteral("Name"), FieldKind::String, 200}};
    // Without an object store the reply keeps its columns but has no rows.
    if (!call.objects)
        return table;
    // Both ends count; an id without a stored name is skipped, so fewer than four rows may result.
    for (qint64 id = FirstCardLayout; id <= LastCardLayout; ++id)
        if (const std::optional<QString> name = storedLpcName(*call.objects, id))
            table.rows.append(SqlRow{id, *name});
    return table;
}

ProcResult passengerCards(const ProcCall &call)
{
    // The LEFT JOIN keeps an assignment without a card row: its CardNumber is empty,
    // RegistrationDate and BlockedDate null.
    return tableFromSql(call.db,
                        QStringLiteral("SELECT COALESCE(c.CardNumber, ''), c.RegistrationDate, x.DeliveryDate,"
                                       " x.ValidToDate, x.ReturnDate, c.BlockedDate"
                                       " FROM em_card_x_passanger AS x LEFT JOIN em_cards AS c ON c.ID = x.EmCard_ID"
                                       " WHERE x.Driver_ID = ?1 ORDER BY x.ID"),
                        {call.params.integer(QStringLiteral("driver_id"))},
                        {{QStringLiteral("CardNumber"), FieldKind::String, 30},
                         {QStringLiteral("RegistrationDate"), FieldKind::DateTime},
                         {QStringLiteral("DeliveryDate"), FieldKind::DateTime},
                         {QStringLiteral("ValidToDate"), FieldKind::DateTime},
                         {QStringLiteral("ReturnDate"), FieldKind::DateTime},
                         {QStringLiteral("BlockedDate"), FieldKind::DateTime}});
}

} // namespace

void registerPersonCardProcedures(MethodHost &server)
{
    server.procedures().add(QStringLiteral("LPC_MIFIREPrints"), cardFaceLayouts);
    server.procedures().add(QStringLiteral("SLS_EmCardXPassangerForDriver"), passengerCards);
}

} // namespace server
