#pragma once

namespace server {

class Server;

// The demo's verification devices: phones of the partner transport firms (company type 19) with
// their web users, in five permission groups, and the eight device functions the clerk switches on
// and off. The PINs are kept as password hashes. Answers whether it added anything.
bool seedDemoDevices(Server &server);

} // namespace server
