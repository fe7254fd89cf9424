/*
 * Replaces the automatic-barcode marker on a person's card assignments with a code of the
 * card_barcodes pool. It first probes for a marker row, then restores codes the pool already links
 * to the person's assignments, and then serves at most one assignment still waiting. Both ways of
 * giving a code end in the same pair of updates, one on the pool row and one on the assignment.
 */
#include "server/methods/CardAssignmentBarcodes.h"

#include "server/base/ServerError.h"
#include "server/store/Database.h"
#include "server/store/FareReductionSchema.h"

namespace server {

namespace {

[[noreturn]] void refuseAutoBarcode(const QString &message)
{
    throw ServerError(400, "Bad Request", message);
}

// `code` is read by position: pool id, barcode, print text. The two updates belong together and
// open no transaction of their own, so they rely on the caller's.
void givePoolCode(Database &db, qint64 assignmentId, const SqlRow &code, qint64 nowMs)
{
    db.query(QStringLiteral("UPDATE card_barcodes SET used = 1, em_card_x_passanger_id = ?2, modified = ?3"
                            " WHERE id = ?1"),
             {code.value(0), assignmentId, nowMs});
    db.query(QStringLiteral("UPDATE em_card_x_passanger SET BarCode = ?2, PrintDesc = ?3 WHERE ID = ?1"),
             {assignmentId, code.value(1), code.value(2)});
}

} // namespace

// The text is spliced into a larger statement, and the caller binds the marker at the number it
// passes: alias "a" with 2 begins "a.BarCode = ?2 AND a.PrintDesc = ?2".
QString waitsForBarcode(const QString &alias, int markerParameter)
{
    return QStringLiteral("(%1.BarCode = ?%2 AND %1.PrintDesc = ?%2 AND %1.PrintDate IS NULL"
                          " AND %1.DeliveryDate IS NULL AND %1.ReturnDate IS NULL AND NOT EXISTS"
                          " (SELECT 1 FROM card_barcodes AS c WHERE c.em_card_x_passanger_id = %1.ID))")
        .arg(alias)
        .arg(markerParameter);
}

void giveAutoBarcodes(Database &db, qint64 aPersonId, qint64 aNowMs)
{
    // Both queries below need a marker row, so without one the call ends here and skips the schema
    // step.
    if (isNull(db.scalar(QStringLiteral("SELECT 1 FROM em_card_x_passanger WHERE Driver_ID = ?1 AND BarCode = ?2"
                                        " AND PrintDesc = ?2 LIMIT 1"),
                         {aPersonId, AutoBarcodeMarker})))
        return;
    createFareReductionSchema(db);
    // Sent again with the marker: it keeps the code the pool gave it.
    const SqlResult held =
        db.query(QStringLiteral("SELECT a.ID, c.id, c.barcode, c.print_desc FROM em_card_x_passanger AS a"
                                " JOIN card_barcodes AS c ON c.id = (SELECT MIN(b.id) FROM card_barcodes AS b"
                                " WHERE b.em_card_x_passanger_id = a.ID)"
                                " WHERE a.Driver_ID = ?1 AND a.BarCode = ?2 AND a.PrintDesc = ?2 ORDER BY a.ID"),
                 {aPersonId, AutoBarcodeMarker});
    for (const SqlRow &row : held.Rows)
        givePoolCode(db, toInt64(row.value(0)), SqlRow{row.value(1), row.value(2), row.value(3)}, aNowMs);
    const SqlResult waiting =
        db.query(QStringLiteral("SELECT a.ID FROM em_card_x_passanger AS a WHERE a.Driver_ID = ?1 AND %1 ORDER BY a.ID")
                     .arg(waitsForBarcode(QStringLiteral("a"), 2)),
                 {aPersonId, AutoBarcodeMarker});
    if (waiting.Rows.isEmpty())
        return;
    // Assignments served by the loop above are linked to a pool row and no longer count: one sent
    // again plus one new passes, two new ones are refused.
    if (waiting.Rows.size() > 1)
        refuseAutoBarcode(
            QStringLiteral("Nie można zapisać więcej niż jednej karty z kodem kreskowym nadawanym automatycznie."));
    const SqlResult free = db.query(
        QStringLiteral("SELECT id, barcode, print_desc FROM card_barcodes WHERE used = 0 ORDER BY id LIMIT 1"));
    // An empty pool: it keeps the marker and waits for a code, which a later save gives it.
    if (free.Rows.isEmpty())
        return;
    givePoolCode(db, toInt64(waiting.Rows.first().value(0)), free.Rows.first(), aNowMs);
}

} // namespace server
