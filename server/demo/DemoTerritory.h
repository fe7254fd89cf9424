#pragma once

namespace server {

class Server;

// The demo's territorial division: Poland with its sixteen provinces, a few districts and
// boroughs, some sixty towns and villages with postal codes and positions; the address types and
// owner types; and the addresses of the demo residents (their registered address and, where it
// differs, the one they live at), each in its place. Seeds the division while it has no country
// and the addresses while no resident has one; answers whether it seeded.
bool seedDemoTerritory(Server &server);

// The company address types the program tells apart by id: the seat (1), the mailing address (2),
// a control station's address (6), the first three the office's own and read-only, and a card
// pick-up place (20). Every dictionary shares one id range, so these are stored before the other
// dictionaries number their entries. Adds those missing whose id is free; answers whether it added
// any.
bool seedDemoCompanyAddressTypes(Server &server);

} // namespace server
