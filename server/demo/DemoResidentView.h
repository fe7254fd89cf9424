#pragma once

namespace server {

class Server;

// What the resident list's filter tree finds in the demo: the attribute configuration (four
// labelled attributes, three of them shown), the residents' attribute flags, online applications
// (new registrations confirmed or not, changes of personal data, duplicates, extensions), who
// made each resident, and streets with buildings in the demo's places. Adds only what is
// missing; answers whether it added any. After the residents and the territory.
bool seedDemoResidentView(Server &server);

} // namespace server
