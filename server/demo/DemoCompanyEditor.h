#pragma once

namespace server {

class Server;

// What the company editor offers in the demo: the partner-firm categories (eleven, so that the
// check boxes fill more than one column) with the partner firms (type 19) in some of them, and the
// seat and mailing address types kept read-only as the offices' own. Seeds while no partner-firm
// category is stored (after the companies' records); answers whether it seeded.
bool seedDemoCompanyEditor(Server &server);

} // namespace server
