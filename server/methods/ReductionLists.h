#pragma once

namespace server {

class MethodHost;

// The reductions' lists, filter tree, free numbers and save, from the stored reductions
// (fare_price_reductions with their versions, ReductionListSchema.h) and groups.
//
// Stored procedures (schema "dbo"):
//   "TCK_FarePriceReductionGrups" ("@Groups=1,2,3,12,|"): the stored groups among those ids
//     (ID, NAME), by id.
//   "TCK_FarePriceReduction_ActPagination", "TCK_FarePriceReduction_CommercialPagination": the
//     paged lists (ParamText.h keys "@search", "@filter", "@rowfrom", "@rowto", "@sortby",
//     "@countonly") of the statutory reductions (groups 1, 2, 3 and 12) and of the others; rows
//     ID, ReductionNumber, NAME, ValidFrom, ValidTo (the span of the versions, NULL: open),
//     StrReduction (the newest version's percentage), LegalBasis, Description,
//     FarePriceReductionGroup_ID, FarePriceReductionGroup_NAME, Company_ID. The filter reads the
//     filter tree's expressions, dates compared with 'yyyymmdd' texts.
//   "TCK_FarePriceReductionGroup_Select_Pagination": the paged list of the groups (ID, NAME,
//     Description, ReadOnly).
//   "TCK_FarePriceReductionNumber_GetFree" ("@GroupId", "@Company_ID" optional): the numbers 1 to
//     99 no reduction of the group holds (of that company when given), as Number (text) and
//     TMNumber; a number the group names (ReductionEditor.h) as the number, "$$$$" and the name.
// Methods:
//   "POST FarePriceCount" {"params": ["@search=", "@filter=", "@reductiongroupid=<g>",
//     "@countonly=1"]}: the reductions counted as the lists page them; group 1 counts the
//     statutory list, 5 the others, another id above 0 that group alone, 0 every reduction.
//   "POST FarePriceReductionGroupCount" {"params": ["@search=", "@filter=", "@countonly=1"]}.
//   "POST SetObject/FarePriceReduction.TFarePriceReduction" with {"ReductionHistory": [versions],
//     "FarePriceReduction": reduction} (object JSON): stores the reduction (FId 0: a new one) and
//     its versions in one transaction and answers the reduction's id. A version marked deleted
//     (fToDelete) is removed when stored, skipped when not; the others are stored or updated. The
//     reduction's days become the span of its versions. Refused with 400 and the reason: a
//     missing member, an empty name, a group that is not stored, an unknown reduction or version
//     id, a percentage outside 0..100, a version ending before it starts, no version left.
// Who may ask: holders of "Ulgi" (43011) or "Ulgi ustawowe" (43004).
void registerReductionListMethods(MethodHost &server);

} // namespace server
