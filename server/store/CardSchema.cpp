/*
 * Makes the card programme and number tables and an index on em_cards, in one batch that can run
 * again on a database already holding them.
 */
#include "server/store/CardSchema.h"

namespace server {

void createCardSchema(Database &db)
{
    // em_cards must exist by now, or the last statement fails and exec throws. IF NOT EXISTS
    // leaves a table already there as it is, so a column added to this text does not reach it. The
    // primary key with CHECK (id = 1) holds each number table to one row; none is inserted here.
    db.exec(
        QStringLiteral("CREATE TABLE IF NOT EXISTS em_card_programs ("
                       " ID INTEGER PRIMARY KEY, Name TEXT NOT NULL, Description TEXT NOT NULL DEFAULT '',"
                       " ReadOnly INTEGER NOT NULL DEFAULT 0, Created TEXT, Modified TEXT);"
                       "CREATE TABLE IF NOT EXISTS card_number_generator ("
                       " id INTEGER PRIMARY KEY CHECK (id = 1), last_number INTEGER NOT NULL);"
                       "CREATE TABLE IF NOT EXISTS card_number_last_draw ("
                       " id INTEGER PRIMARY KEY CHECK (id = 1), number INTEGER NOT NULL, previous INTEGER,"
                       " user_id INTEGER NOT NULL);"
                       // A card is found by its number and type; its holder by the card.
                       "CREATE INDEX IF NOT EXISTS em_cards_by_number_and_type ON em_cards (CardNumber, CardType);"));
}

} // namespace server
