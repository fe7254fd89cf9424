#pragma once

namespace server {

class Server;

// What the person editor's documents tabs show of the demo: the document types (dictionary kind 9:
// documents up to 100, the photograph 32, the archived card print-out 41, categories from 101), a
// school card for every third resident and an identity card for each applicant who registered
// residents. Adds what is missing; answers whether it added anything.
bool seedDemoPersonDocuments(Server &server);

} // namespace server
