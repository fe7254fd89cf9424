#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace server {

class MethodHost;

// The designations' procedures, "SetRideDesignation" and the periods' SetObject, with their doors
// in the privilege table; called by registerCalendarMethods once the tables exist.
void registerRideDesignationMethods(MethodHost &server);

} // namespace server

// What the designations' files (RideDesignationQueries, ...Tags, ...Periods, ...Save) share.
namespace server::rideDesignations {

// The ids as an SQL list; they are numbers the parameter reading made, never text of the caller.
inline QString idList(const QList<qint64> &ids)
{
    QStringList texts;
    for (const qint64 id : ids)
        texts.append(QString::number(id));
    return texts.join(QLatin1Char(','));
}

} // namespace server::rideDesignations
