#pragma once

namespace server {

class Server;

// The demo's roads and road points: the road categories and types, a few roads, 200 stops and 20
// parking places (type 8) around the demo places. Seeds while there is no road point and the
// places are there; answers whether it seeded.
bool seedDemoRoads(Server &server);

} // namespace server
