#pragma once

#include "server/methods/Procedures.h"

#include <optional>

namespace server {

// "<prefix>_<table>_Delete" with "@Id=": the generic delete of the program's persistence actions.
// Removes the stored object of that id whose class is "T<table>" and answers 1, or 0 when there
// is none. nullopt when the name has another form or the server has no such table (no object of
// that class was ever stored).
std::optional<ProcResult> genericDelete(const ProcCall &call);

} // namespace server
