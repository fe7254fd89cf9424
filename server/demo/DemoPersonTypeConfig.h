#pragma once

namespace server {

class Server;

// The person editor's configurations of the demo's person types: residents and the refused show
// their cards, reductions and groups, none of the desk's types shows employment or driving-school
// assignments. Adds only the configurations missing; answers whether it added any.
bool seedDemoPersonTypeConfig(Server &server);

} // namespace server
