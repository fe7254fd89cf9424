#pragma once

namespace server {

class Server;

// What the reduction editor shows of the demo: the commercial group with a commercial reduction
// of the owner company whose versions run across months and years (the last two with the
// three-band rounding), a named free number of that group, and parameters of the groups. Only
// into a database without the commercial group; answers whether it added anything.
bool seedDemoReductionEditor(Server &server);

} // namespace server
