#pragma once

namespace server {

class Server;

// The demo's fare reductions and their groups: the statutory and the municipal reductions valid
// today and one that has expired; the price rounding methods (the three-band one with the bounds
// 5 zł and 10 zł); a pool of free card barcodes. Each part is seeded only while its table is empty
// (so an older demo database gains the parts it lacks); answers whether anything was seeded.
bool seedDemoFareReductions(Server &server);

} // namespace server
