#pragma once

namespace server {

class Server;

// What the demo's reduction lists show beside the reductions' names and days: their numbers within
// their groups and one version each with the percentage the name states. Only into a database
// whose reductions have no versions yet; answers whether it added any.
bool seedDemoReductionLists(Server &server);

} // namespace server
