#pragma once

namespace server {

class Server;

// The demo reductions' numbers and their positions on the sales channels, with a version of one
// reduction for the office's own company; one municipal reduction has no place on the card yet.
// Seeded only while the numbering table is empty and the demo reductions are there; answers
// whether anything was seeded.
bool seedDemoReductionNumbering(Server &server);

} // namespace server
