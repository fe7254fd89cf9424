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

// Points the SMS gateway (set 561) at the demo server's own gateway stand-in, from the address it
// listens on, and switches sending through its API on, at every start. What the administrator
// stored otherwise stays; a blank login or password gets the demo's, since the stand-in takes only
// the account the set stores.
void pointDemoSmsGateway(Server &server);

} // namespace server
