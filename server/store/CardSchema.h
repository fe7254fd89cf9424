#pragma once

#include "server/store/Database.h"

namespace server {

// The cards' own tables, beside the cards and assignments the persons' schema keeps (em_cards,
// em_card_x_passanger):
//
//   em_card_programs        the card programmes an assignment may name (ID, Name, Description,
//                           ReadOnly, Created, Modified)
//   card_number_generator   one row: the last virtual card number handed out to the mobile
//                           application, so that no number is given twice, across restarts too
//
// and the indexes the cards' lookups read by.
void createCardSchema(Database &db);

} // namespace server
