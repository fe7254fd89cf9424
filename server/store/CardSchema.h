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
//   card_number_last_draw   one row: the number drawn last, the generator's value before it and
//                           the user who drew it, so that a number printed on nothing is given back
//
// and the indexes the cards' lookups read by.
void createCardSchema(Database &db);

} // namespace server
