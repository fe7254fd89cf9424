#pragma once

namespace server {

class Server;

// The demo's cards beyond those its residents hold (DemoPersonRecords.h): two card programmes,
// named by the assignments that have a card; cards in stock for the assignment editor's pick list
// (physical ones of several types and two virtual cards of the mobile application, whose numbers
// the generator then never hands out); and two disposed cards. Seeds while there is no card
// programme; answers whether it seeded.
bool seedDemoCards(Server &server);

} // namespace server
