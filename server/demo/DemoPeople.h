#pragma once

namespace server {

class Server;

// The demo's residents and companies: some hundreds of each, so that the lists page for real.
// Companies of the types 19 ("Firmy"), 11 and 12, most registered under the owner company;
// residents (person type 60) stored as the program stores persons. Seeds each kind only while the
// database has none of it; answers whether it seeded.
bool seedDemoPeople(Server &server);

} // namespace server
