/*
 * Creates the table of reduction numbers and channel positions if it is absent; an existing one
 * keeps its columns, so a column added to this text alone won't reach it.
 */
#include "server/store/ReductionNumberingSchema.h"

#include "server/store/Database.h"

namespace server {

void createReductionNumberingSchema(Database &db)
{
    // The defaults equal having no row: offered on both, no position. Negative positions are
    // refused, but two rows may share one.
    db.exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS fare_price_reduction_numbering ("
        " reduction_id INTEGER PRIMARY KEY, reduction_number INTEGER, company_id INTEGER NOT NULL DEFAULT 0,"
        " active_bus_sale INTEGER NOT NULL DEFAULT 1, active_stationary_sale INTEGER NOT NULL DEFAULT 1,"
        " bus_order INTEGER NOT NULL DEFAULT 0, stationary_order INTEGER NOT NULL DEFAULT 0,"
        " card_order INTEGER NOT NULL DEFAULT 0, relief_order INTEGER NOT NULL DEFAULT 0,"
        " modified INTEGER NOT NULL DEFAULT 0, modified_by INTEGER NOT NULL DEFAULT 0,"
        " CHECK (bus_order >= 0 AND stationary_order >= 0 AND card_order >= 0 AND relief_order >= 0));"));
}

} // namespace server
