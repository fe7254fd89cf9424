#pragma once

namespace server {

class Server;

// The web portal's demo registrations: the form fields' descriptions, the names of the document
// types 201 to 205 and, for every ninth resident, a registration form (201) with a card
// application (202) or a duplicate application (203) in various states, only into a database that
// has none. Every resident whose online application waits in the office's queue has its documents
// too: the registration form and the application's own (202 to 205), added also to a database
// seeded before. Answers whether it added any.
bool seedDemoWebRegistrations(Server &server);

} // namespace server
