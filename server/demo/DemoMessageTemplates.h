#pragma once

namespace server {

class Server;

// The demo's message templates: e-mails with list blocks, an SMS, the protected card-expiry
// notices 2 and 52 and a system e-mail. Adds them only to a database without templates; answers
// whether it added any.
bool seedDemoMessageTemplates(Server &server);

// Points the web-portal address (set 310) at the demo server's own mail-proxy stand-in, from the
// address it listens on: written at every start, since the port may change.
void pointDemoWebPortal(Server &server);

} // namespace server
