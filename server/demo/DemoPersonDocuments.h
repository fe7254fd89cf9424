#pragma once

namespace server {

class Server;

// What the person editor's documents tabs show of the demo: the document types (dictionary kind 9:
// documents up to 100, the photograph 32, the archived card print-out 41, categories from 101), a
// school card for every third resident and an identity card for each applicant who registered
// residents. Adds what is missing; answers whether it added anything.
bool seedDemoPersonDocuments(Server &server);

// The document types below the categories, whose ids the program knows (the photograph, the
// archived card print-out, the documents that prove a reduction). Every dictionary shares one id
// range, so these are stored before the other dictionaries number their entries. Adds those
// missing whose id is free; answers whether it added any.
bool seedDemoDocumentTypeIds(Server &server);

} // namespace server
