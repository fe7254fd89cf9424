#pragma once

#include "server/methods/Calendar.h"

#include <QList>
#include <QString>

// The calendar periods the designations link, shared by the designations of the same dates.

namespace server::rideDesignations {

qint64 storeLinkedPeriod(Database &db, qint64 designationId, const RideDesignationSaveLink &link, qint64 now);
void refusePeriodInUse(Database &db, qint64 periodId, const QString &what);
qint64 storeLonePeriod(Database &db, const RideDesignationSaveLink &read, qint64 now);
void removeUnlinkedPeriods(Database &db, const QList<qint64> &periodIds);
QList<qint64> linkedPeriods(Database &db, qint64 designationId);

} // namespace server::rideDesignations
