#pragma once

namespace server {

class Server;

// What the card list shows beside the residents' own cards: a handful of cards nobody holds (free
// ones of several types, one disposed, one blocked, one blocked and disposed, a mobile
// application's virtual card numbered past 2^63) and the owner company's two card pick-up places,
// which some of the residents' assignments name. Seeds while none of these cards is stored
// (after the residents' records and the territory); answers whether it seeded.
bool seedDemoCardList(Server &server);

} // namespace server
