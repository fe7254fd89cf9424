#pragma once

namespace server {

class Database;

// The positions of the fare reductions on their sales channels:
//   fare_price_reduction_numbering  one row per stored reduction version (reduction_id, the id in
//                                   fare_price_reductions): the reduction's number shared by its
//                                   versions (NULL: the version's own id), the company of a
//                                   company-specific version (0: the general one), whether it is
//                                   offered on bus and on stationary ticket machines, and its
//                                   position on each channel (bus_order, stationary_order,
//                                   card_order, relief_order; 0 = none), modified in Unix ms with
//                                   the user who saved it. A version without a row has no
//                                   positions and is offered everywhere.
void createReductionNumberingSchema(Database &db);

} // namespace server
