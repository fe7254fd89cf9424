#pragma once

namespace server {

class MethodHost;

// The record of the program's use that the program sends after every login: POST
// "SetApplicationInfo" {"ApplicationInfo": record} with the user's id, the program's name and its
// version. One row per user and program, updated on each login with the version and the time. A
// user may write only a record of their own. The answer is the record's id tree
// ({"Tag":..,"id":..,"Items":[],"Lists":[]}).
void registerApplicationInfoMethods(MethodHost &server);

} // namespace server
