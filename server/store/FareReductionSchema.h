#pragma once

namespace server {

class Database;

// The tables of the fare reductions' rounding and of the card barcode pool:
//   reduction_round_method_bounds  the three-band method's bounds in grosze (method_id, round5gr,
//                                  round10gr), one row per method that has bounds
//   card_barcodes                  the pool of pre-generated card barcodes (id, barcode, used,
//                                  print_desc, em_card_x_passanger_id, created, modified); a code
//                                  is free while used is 0
// A pool table made before it carried the print text and the assignment gets those columns.
void createFareReductionSchema(Database &db);

} // namespace server
