#pragma once

#include "server/methods/Calendar.h"
#include "server/methods/Procedures.h"

// The tag checks: a tag is the designation's symbol within its company.

namespace server::rideDesignations {

qint64 tagTaken(const ProcCall &call, bool withCompany);
void refuseTakenTag(Database &db, const RideDesignationSave &save, bool stored);

} // namespace server::rideDesignations
