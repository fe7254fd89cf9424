#pragma once

namespace server {

class MethodHost;

// The designations' procedures, "SetRideDesignation" and the periods' SetObject, with their doors
// in the privilege table; called by registerCalendarMethods once the tables exist.
void registerRideDesignationMethods(MethodHost &server);

} // namespace server
