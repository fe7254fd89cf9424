#pragma once

#include "server/methods/Calendar.h"

#include <QJsonObject>

// The designation's save ("SetRideDesignation") with its versions and period links, and its delete.

namespace server::rideDesignations {

qint64 designationUses(Database &db, qint64 id);
QJsonObject saveDesignation(Database &db, const RideDesignationSave &save, qint64 now);
void deleteDesignation(Database &db, qint64 id);

} // namespace server::rideDesignations
