#pragma once

namespace server {

class Server;

// The demo's vehicles: the service types, document types and vehicle categories, the editor's
// rules of the vehicle types 1-8, and 300 vehicles of the transport companies, each with its stock
// service, further services and documents. Seeds while there is no vehicle and the transport
// companies are there; answers whether it seeded.
bool seedDemoBuses(Server &server);

} // namespace server
