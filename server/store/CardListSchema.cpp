/*
 * Adds the key column to em_cards if it is missing, then the indexes, one of which is built on
 * that column.
 */
#include "server/store/CardListSchema.h"

#include "server/store/UnsignedKeys.h"

namespace server {

void createCardListSchema(Database &db)
{
    std::lock_guard guard(db.lock());
    bool keyed = false;
    // table_info would leave a generated column out, and a second run's ALTER would then fail on
    // the duplicate name.
    for (const SqlRow &row : db.query(QStringLiteral("PRAGMA table_xinfo(em_cards)")).Rows)
        keyed = keyed || toText(row.value(1)).compare(QLatin1String("CardNumberKey"), Qt::CaseInsensitive) == 0;
    if (!keyed)
        db.exec(QStringLiteral("ALTER TABLE em_cards ADD COLUMN CardNumberKey TEXT GENERATED ALWAYS AS %1 VIRTUAL")
                    .arg(unsignedKeySql(QStringLiteral("CardNumber"))));
    // SQLite uses the partial index only for queries that themselves demand ReturnDate IS NULL.
    db.exec(
        QStringLiteral("CREATE INDEX IF NOT EXISTS em_cards_by_number_key ON em_cards (CardNumberKey);"
                       "CREATE INDEX IF NOT EXISTS em_card_x_passanger_current ON em_card_x_passanger (EmCard_ID, ID)"
                       " WHERE ReturnDate IS NULL;"));
}

} // namespace server
