#pragma once

#include "server/store/Database.h"

namespace server {

// What the card list adds to the cards' tables (additive statements only, idempotent; after
// createPersonSchema, which makes the tables):
//   em_cards.CardNumberKey   the card number's key (ListColumns.h, unsignedKeySql): card numbers
//                            reach 2^64 - 1 and are kept as decimal text, the key orders and
//                            compares them as numbers; a virtual column, so that every writer of
//                            em_cards keeps it without knowing of it; indexed for the list's pages
//   em_card_x_passanger_current
//                            an index of each card's assignments not returned, which gives a
//                            card's current assignment (the newest such) from the index alone
void createCardListSchema(Database &db);

} // namespace server
