#pragma once

namespace server {

class Server;

// The web portal's demo registrations: the form fields' descriptions, the names of the document
// types 201 to 203 and, for every ninth resident, a registration form (201) with a card
// application (202) or a duplicate application (203) in various states. Only into a database
// that has none; answers whether it added any.
bool seedDemoWebRegistrations(Server &server);

} // namespace server
