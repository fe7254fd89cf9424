#pragma once

namespace server {

class Server;

// The demo's territorial division: Poland with its sixteen provinces, a few districts and
// boroughs, some sixty towns and villages with postal codes and positions; the address types and
// owner types; and the addresses of the demo residents (their registered address and, where it
// differs, the one they live at), each in its place. Seeds the division while it has no country
// and the addresses while no resident has one; answers whether it seeded.
bool seedDemoTerritory(Server &server);

} // namespace server
