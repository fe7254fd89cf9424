#pragma once

namespace server {

class Server;

// The demo's fare reductions and their groups: the statutory and the municipal reductions valid
// today and one that has expired. Seeds only while the database has no reduction; answers whether
// it seeded.
bool seedDemoFareReductions(Server &server);

} // namespace server
