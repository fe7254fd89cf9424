#pragma once

namespace server {

class Server;

// The demo's parameter sets of the card office, the card faces, the printouts, the list of cards
// handed to residents, the person editor, the fare-reduction rules and the SMS gateway (2, 302-307,
// 309, 311-313, 320, 393, 559-561), in two groups of the settings tree of application 9. Adds only
// what is missing, and gives a card face still stored as earlier demo databases had it the address
// the demo's residents have; answers whether it changed any.
bool seedLpcParameterSetsDemo(Server &server);

} // namespace server
