#pragma once

namespace server {

class Server;

// What the demo's applications for a change of personal data ask for: a new e-mail address and
// mobile phone, and for every third one a new last name too. Adds only to applications that
// have none yet; answers whether it added any. After the online applications.
bool seedDemoApplicationDiff(Server &server);

} // namespace server
