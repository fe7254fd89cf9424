#pragma once

#include "server/methods/Procedures.h"

#include <QList>
#include <QString>

// The designations' lists (designations, code versions, period links, periods) and the days they
// run on, as the procedures answer them.

namespace server::rideDesignations {

ResultTable designationRows(Database &db, const QString &condition, const QList<SqlValue> &params);
ProcResult codeRows(const ProcCall &call);
ProcResult linkRows(const ProcCall &call);
ProcResult periodRows(const ProcCall &call);
ProcResult datesForMultiple(const ProcCall &call);
ProcResult datesForMultipleCompare(const ProcCall &call);

} // namespace server::rideDesignations
