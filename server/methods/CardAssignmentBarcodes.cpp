#include "server/methods/CardAssignmentBarcodes.h"

#include "server/base/ServerError.h"
#include "server/store/Database.h"
#include "server/store/FareReductionSchema.h"

namespace server {

namespace {

const QString AssignmentBarcodeMarker = QStringLiteral("-");

[[noreturn]] void refuseAutoBarcode(const QString &message)
{
    throw ServerError(400, "Bad Request", message);
}

void givePoolCode(Database &db, qint64 assignmentId, const SqlRow &code, qint64 nowMs)
{
    db.query(QStringLiteral("UPDATE card_barcodes SET used = 1, em_card_x_passanger_id = ?2, modified = ?3"
                            " WHERE id = ?1"),
             {code.value(0), assignmentId, nowMs});
    db.query(QStringLiteral("UPDATE em_card_x_passanger SET BarCode = ?2, PrintDesc = ?3 WHERE ID = ?1"),
             {assignmentId, code.value(1), code.value(2)});
}

} // namespace

void giveAutoBarcodes(Database &db, qint64 aPersonId, qint64 aNowMs)
{
    const SqlResult marked = db.query(QStringLiteral("SELECT ID FROM em_card_x_passanger WHERE Driver_ID = ?1 AND"
                                                     " BarCode = ?2 AND PrintDesc = ?2 ORDER BY ID"),
                                      {aPersonId, AssignmentBarcodeMarker});
    if (marked.Rows.isEmpty())
        return;
    createFareReductionSchema(db);
    QList<qint64> waiting;
    for (const SqlRow &row : marked.Rows) {
        const qint64 id = toInt64(row.value(0));
        // Sent again with the marker: it keeps the code the pool gave it.
        const SqlResult held = db.query(QStringLiteral("SELECT id, barcode, print_desc FROM card_barcodes"
                                                       " WHERE em_card_x_passanger_id = ?1 ORDER BY id LIMIT 1"),
                                        {id});
        if (held.Rows.isEmpty())
            waiting.append(id);
        else
            givePoolCode(db, id, held.Rows.first(), aNowMs);
    }
    if (waiting.isEmpty())
        return;
    if (waiting.size() > 1)
        refuseAutoBarcode(
            QStringLiteral("Nie można zapisać więcej niż jednej karty z kodem kreskowym nadawanym automatycznie."));
    const SqlResult free = db.query(
        QStringLiteral("SELECT id, barcode, print_desc FROM card_barcodes WHERE used = 0 ORDER BY id LIMIT 1"));
    // An empty pool: it keeps the marker and waits for a code, which a later save gives it.
    if (free.Rows.isEmpty())
        return;
    givePoolCode(db, waiting.first(), free.Rows.first(), aNowMs);
}

} // namespace server
