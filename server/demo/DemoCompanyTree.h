#pragma once

namespace server {

class Server;

// The partner firms' branches and cash desks: the first 150 partner firms (type 19) get two
// branches each with a cash desk under every branch, a few firms a cash desk of their own, and
// further partner firms bring the companies to well over 1,000; a few firms are suspended (one
// since yesterday without end, one from tomorrow on). Seeds while no partner firm has a branch of
// this kind; answers whether it seeded.
bool seedDemoCompanyTree(Server &server);

} // namespace server
