#pragma once

namespace server {

class Server;

// The demo's group types, and types and descriptions for the demo's resident groups that have
// none (seeded with the residents' records); one protected group shown first. Answers whether it
// changed anything.
bool seedDemoPersonGroups(Server &server);

} // namespace server
