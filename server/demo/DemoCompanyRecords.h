#pragma once

namespace server {

class Server;

// What the companies carry in the demo: the companies' dictionaries (document types and
// categories, statuses, inspection-station kinds, brands, warning types), a main address in a demo
// place, a status, documents with files and category entries (ids below and above 100),
// partner-firm categories and managers for the owner company and the first companies, and 30
// driving schools (type 10) and 10 other units (type 14) with web logins. Seeds while no company
// document is stored (after the territory and the companies); answers whether it seeded.
bool seedDemoCompanyRecords(Server &server);

} // namespace server
