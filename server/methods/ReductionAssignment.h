#pragma once

#include "server/lists/ListColumns.h"
#include "server/lists/ParamText.h"

#include <QList>

namespace server {

class MethodHost;

// The mass assignment of fare reductions to residents (the reduction assignment wizard).
//
// Stored procedures (schema "dbo"):
//   "PLAN_PersonGroupForDriverFarePriceReduction" (no parameters): the resident groups a change may
//     be narrowed to (ID, Name), those marked TopOfList first, then by name.
//   "PLAN_DriverFarePriceReduction_SetUpdate" (a stored function; "@operation" 0 assign, 1 remove;
//     "@gender" 0 everyone, 1 women, 2 men (the next to last PESEL digit, even for women);
//     "@age" 1 with "@ageFrom", "@ageTo": the age in whole years on the server's today, from the
//     date of birth or else from the PESEL, within the range (a range from above to selects
//     nobody); "@FarePriceReduction_ID"; "@ValidFrom", "@ValidTo" as "yyyy-mm-dd hh:nn:ss" or
//     empty; "@Description"; "@updateOld" 1: residents who hold the reduction get the new period
//     and remark too; "@PersonGroup_Id" (0 any) members of that group; "@FarePriceReduction_ID_Has",
//     "@FarePriceReduction_ID_NoHas" (0 none) residents holding / not holding that reduction).
//     The chosen residents (person type 60, not deleted) get the entitlement (those without one),
//     have theirs updated (with "@updateOld=1"), or lose it (remove), all in one transaction.
//     Answers the number of entitlements added, updated or removed, as decimal text. Refused
//     (400, the reason in Polish): an operation, gender or flag out of range, an age limit without
//     its two ages, a reduction or a group that is not stored, a date that cannot be read, an end
//     before the start, a remark over 500 characters.
// Who may ask: the group list the holders of "Ulgi" (43011) or "Mieszkańcy" (43001); the change
// the holders of both.
void registerReductionAssignmentMethods(MethodHost &server);

// The statements "PLAN_DriverFarePriceReduction_SetUpdate" runs for a parameter text, in order,
// each with RETURNING so that its rows count the entitlements it touched; aToday is the day the
// ages are counted on ("yyyy-MM-dd"), aNowIso the stamp of the rows written. Throws the refusal
// for parameters that cannot be read (the stored reduction and group are checked by the function
// itself). For running the very same statements elsewhere (the benchmark runs them straight on a
// copy of the database).
QList<SqlFragment> reductionAssignmentStatements(const ParamList &params, const QString &aToday,
                                                 const QString &aNowIso);

} // namespace server
