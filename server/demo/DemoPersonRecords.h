#pragma once

namespace server {

class Server;

// What the demo's residents hold: documents (every tenth a photograph with its picture stored as an
// attachment; the residents of the demo's scanned files a document those files belong to), card
// assignments with their cards (delivered, waiting for pick-up, printed without a card, not yet
// printed, expired, blocked, ending soon, none at all), fare-reduction entitlements (some ending
// within 30 days), resident groups with members, and phone numbers for some, so that every branch
// of the resident list's filter tree finds residents. Seeds while no resident has a card
// assignment; answers whether it seeded.
bool seedDemoPersonRecords(Server &server);

// The calendar days earlier demo databases stored at the moment of their seeding (the cards'
// validity, the entitlements' validity, the documents' issue and validity dates) moved to the
// start of their days; answers whether any was moved.
bool mendDemoPersonRecordDays(Server &server);

} // namespace server
