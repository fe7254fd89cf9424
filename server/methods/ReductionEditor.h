#pragma once

#include <QString>

namespace server {

class MethodHost;

// What the reduction editor reads and checks, from the stored reductions and their versions
// (ReductionListSchema.h), the groups with their parameters, the rounding methods and the
// residents' entitlements (driver_fare_price_reductions, when the persons' tables exist).
//
// Stored procedures (schema "dbo"):
//   "TCK_FarePriceReduction_Get" ("@id"): the reduction's row: ID, CREATED, MODIFIED, Name,
//     ReductionCode, ReductionNumber, Description, DocumentDescription, Company_ID, INumber,
//     Company_Name, FarePriceReductionGroup_ID, FarePriceReductionGroup_NAME, LegalBasis, the five
//     limits, the three sale switches, the four service ids (NULL: not valid in that service),
//     SumMethodSalesRep, PercentToPay, NoPlace, SkipReduction, GovOffice; the values the last save
//     brought, defaults for a reduction never saved through the editor. No row for an unknown id.
//   "TCK_FarePriceReductionHistory_GetAll" ("@parentid"): the reduction's versions by ValidFrom,
//     then ValidTo (open last): ID, CREATED, MODIFIED, ValidFrom, ValidTo, RideDesignation_ID, Tag,
//     DesignationName, Reduction, CompanyGovOffice_ID, CompanyGovOfficeName, Round5gr, Round10gr
//     (the bounds stored with the version's method) and ReductionRoundMethod_ID, _Name, _ReadOnly,
//     _Description, _Created, _Modified.
//   "TCK_FarePriceReductionGroup_Select": every group (ID, NAME, ReadOnly, Description, CREATED,
//     MODIFIED) by id.
//   "TCK_FarePriceReductionGroupParameterSelectAllWhereGroupID" ("@OwnerId"): the group's
//     parameters (ID, NAME, Number, Value, CREATED, MODIFIED) by number.
//   "TCK_FarePriceReductionHistory_Get" ("@id"): the one version, in the row above.
//   "TCK_FarePriceReductionGroupParameterSelectWhereID" ("@ID"): the one group parameter.
//   "TCK_FarePriceReduction_Delete" ("@id", "@NewTran"): the reduction with its versions and its
//     places in the numbering; refused (400, the reason in Polish) while residents hold it.
//   "TCK_FarePriceReductionHistory_Delete" ("@id, @NewTran"): one version; refused for the
//     reduction's only version. The reduction's days follow its versions.
//   "TCK_FarePriceReductionGroupDelete" ("@id"): the group with its parameters; refused for a
//     read-only group and one that reductions belong to.
//   The deletes answer 1 and need "Ulgi" (43011).
//   "BasicParam_GetAll" for the table "[dbo].[TCK_ReductionRoundMethod]": the stored rounding
//     methods, whose ids select their rules; every other table as before.
// Stored functions:
//   "TCK_FarePriceReduction_CanDelete" ("@Id", optionally "@Typ=1" for a change of company): the
//     number of residents' entitlements to the reduction; 0: it may be deleted (its company
//     changed).
//   "TCK_FarePriceAmountReduction_CanDelete" ("@id", "@PriceListId"): the same count for an amount
//     reduction; 0: its type and group may still be changed.
//   "TCK_FarePriceReduction_CheckReductionCodeForCompany" ("@id", "@Company_ID", "@ReductionCode"):
//     the number of the company's other reductions holding that code (0 for code 0).
//   "TCK_FarePriceReductionIdFromValue" ("@Name", "@Group", "@Value", "@PriceList_ID",
//     "@CompanyID", "@ValidFrom" as 'yyyy-mm-dd 00:00:00.000' or empty): the first reduction of
//     that name and group with a version of that percentage, of that company (above 0) and
//     starting that day (when given); 0 when none. The price list is not used.
// Numbers a group names (fare_price_reduction_number_names): the free-number list shows the name.
// A missing or non-numeric id is refused with 400 and the reason.
// Who may ask (the deletes aside): holders of "Ulgi" (43011) or "Ulgi ustawowe" (43004).
void registerReductionEditorMethods(MethodHost &server);

// Gives a number of the group a name: the group's free numbers carry it (ReductionLists.h), and
// a reduction that takes the number takes the name.
void putReductionNumberName(MethodHost &server, qint64 groupId, qint64 number, const QString &name);
// Stores a group parameter; answers its id.
qint64 putReductionGroupParameter(MethodHost &server, qint64 groupId, qint64 number, const QString &name,
                                  const QString &value);

} // namespace server
