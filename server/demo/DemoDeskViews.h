#pragma once

namespace server {

class Server;

// What the desk page's resident view finds in the demo beside the residents: one more person
// whose personal data were erased (through the server's own erasure) and a resident reachable by
// a mobile phone only. Adds only what is missing; answers whether it added any. After the residents.
bool seedDemoDeskViews(Server &server);

} // namespace server
