#pragma once

namespace server {

class Database;

// The readable descriptions of the web portal's form fields (web_regform_descriptions): the JSON
// field name, a particular answer (empty: any free text), the text shown and the person of a
// multi-person application it applies to (-1: any), in the order they are shown.
void createWebRegistrationSchema(Database &db);

} // namespace server
