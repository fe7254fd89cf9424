#pragma once

namespace server {

class Database;

// The tables of the fare reductions' rounding and of the card barcode pool:
//   reduction_round_methods        the rounding methods by the id that selects their rule (id,
//                                  name, description, readonly, created, modified in Unix ms) with
//                                  the three-band bounds in grosze (round5gr, round10gr; NULL for a
//                                  method without bounds). Kept apart from the basic dictionaries,
//                                  whose ids all kinds share: here the id is the rule.
//   card_barcodes                  the pool of pre-generated card barcodes (id, barcode, used,
//                                  print_desc, em_card_x_passanger_id, created, modified); a code
//                                  is free while used is 0
// A pool table made before it carried the print text and the assignment gets those columns.
void createFareReductionSchema(Database &db);

} // namespace server
