#pragma once

namespace server {

class Server;

// A few residents' document scans kept as attachments, so that the demo's documents have files to
// open: each stored under the server's own name, tied to its resident's document record and sent
// by the demo's administrator. Seeds only when the server has an attachments folder and no demo
// attachment yet; answers whether it seeded.
bool seedDemoAttachments(Server &server);

} // namespace server
