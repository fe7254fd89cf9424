#pragma once

namespace server {

class Server;

// What the person editor's history tabs show of the demo: e-mails and SMS sent to every fifth
// resident (one of them a whole HTML page), and an applicant, "Barbara Wnioskodawczyni", who
// manages the cards of three residents. Seeds while no message is recorded; answers whether it
// seeded.
bool seedDemoPersonTabs(Server &server);

} // namespace server
