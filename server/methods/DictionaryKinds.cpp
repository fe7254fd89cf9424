/*
 * Holds a fixed table that ties each dictionary kind number to a database table name and two
 * numbers, and looks a row up by its kind number. The number doubles as the row's index, so a
 * lookup is one array access with no search. A compile-time check walks the table and stops the
 * build when a row is out of place, and the lookup relies on that without checking again at run
 * time. A number outside the table is answered with row 0, the unknown kind. The table is
 * constant, so there is nothing to set up before the first lookup and no lock is needed.
 */
#include "server/methods/DictionaryKinds.h"

#include <array>

namespace server {

namespace {

// Kept apart from the program's own table on purpose: the server answers from its tables, and a
// test compares the two.
constexpr std::array<DictionaryKindInfo, DictionaryKindCount> kinds{{
    {0, "", 500, 80},                                                 // Unknown
    {1, "[dbo].[MAT_BusType]", 50, 50},                               // BusType
    {2, "[dbo].[TT_BusStopStatus]", 500, 80},                         // BusStopStatus
    {3, "[dbo].[MAT_BusServiceType]", 50, 50},                        // BusServiceType
    {4, "[dbo].[TT_LineType]", 500, 80},                              // LineType
    {5, "[dbo].[TT_LineServiceType]", 500, 80},                       // LineServiceType
    {6, "[dbo].[MAT_BusDocumentActionType]", 500, 50},                // BusDocumentActionType
    {7, "[dbo].[ADMIN_CompanyDocumentType]", 500, 50},                // CompanyDocumentType
    {8, "[dbo].[ADMIN_CompanyDocCategoryType]", 500, 50},             // CompanyDocCategoryType
    {9, "[dbo].[PLAN_DriverDocumentActionType]", 500, 80},            // BasicPersonDocumentActionType
    {10, "[dbo].[TT_RideServiceType]", 500, 80},                      // RideServiceType
    {11, "[dbo].[TT_RideTypeCommunication]", 500, 80},                // RideTypeCommunication
    {12, "[dbo].[TT_RideCommunicationNetwork]", 500, 80},             // RideCommunicationNetwork
    {13, "[dbo].[PLAN_DriverActionType]", 500, 80},                   // BasicPersonActionType
    {14, "[dbo].[TT_RoadCategory]", 500, 80},                         // RoadCategory
    {15, "", 500, 80},                                                // PriceListCompany
    {16, "", 500, 80},                                                // PriceCurrency
    {17, "", 500, 80},                                                // PriceFarePriceReduction
    {18, "[dbo].[TT_RoadType]", 500, 80},                             // RoadType
    {19, "[dbo].[TT_RoadPointType]", 500, 80},                        // RoadPointType
    {20, "[dbo].[TCK_FarePriceReductionGroup]", 500, 80},             // FarePriceReductionGroup
    {21, "[dbo].[TCK_ReductionRoundMethod]", 500, 80},                // ReductionRoundMethod
    {22, "[dbo].[DISP_CombustionStandardType]", 500, 50},             // CombustionStandardType
    {23, "[dbo].[DISP_CombustionStandardOtherRideType]", 500, 50},    // CombustionStandardOtherRideType
    {24, "[dbo].[DISP_FuelType]", 500, 50},                           // FuelType
    {25, "[dbo].[PLAN_EmploymentType]", 500, 50},                     // EmploymentType
    {26, "[dbo].[PLAN_ContractType]", 500, 50},                       // ContractType
    {27, "[dbo].[PLAN_Shift]", 500, 50},                              // Shift
    {28, "[dbo].[TCK_FarePriceCityTicketType]", 500, 80},             // FarePriceCityTicketType
    {29, "[dbo].[TCK_FarePriceScaleMonthTicketType]", 500, 80},       // FarePriceMonthTicketType
    {30, "[dbo].[TCK_FarePriceCityTicketGroup]", 500, 80},            // FarePriceCityTicketGroup
    {31, "[dbo].[SLS_TicketType]", 500, 50},                          // TicketType
    {32, "[dbo].[SLS_TicketGenre]", 500, 50},                         // TicketGenre
    {33, "[dbo].[TCK_VatRate]", 500, 30},                             // VatRate
    {34, "[dbo].[PLAN_TaskItemType]", 500, 50},                       // TaskItemType
    {35, "[dbo].[TCK_FarePriceScaleType]", 500, 80},                  // FarePriceScaleType
    {36, "[dbo].[PLAN_TaskGroup]", 250, 50},                          // TaskGroup
    {37, "[dbo].[SLS_PaymentType]", 500, 50},                         // PaymentType
    {38, "[dbo].[SLS_ParameterSet]", 500, 100},                       // ParameterSet
    {39, "[dbo].[ADMIN_CompanyAddressType]", 500, 80},                // AddressType
    {40, "[dbo].[TT_BusInformationTableConfigurationType]", 500, 80}, // BusInformationTableConfigurationType
    {41, "[dbo].[TT_BusInformationTableConfigurationVia]", 500, 80},  // BusInformationTableConfigurationVia
    {42, "[dbo].[LPC_DriveExamType]", 500, 80},                       // DriveExamType
    {43, "[dbo].[LPC_DriveTrainingType]", 0, 0},                      // DriveTrainingType
    {44, "[dbo].[ADMIN_CompanyStatus]", 500, 80},                     // CompanyStatus
    {45, "[dbo].[ADMIN_CompanySKPType]", 500, 80},                    // CompanySKPType
    {46, "[dbo].[PLAN_DriverType]", 500, 80},                         // DriverType
    {47, "[dbo].[ADMIN_CompanyAddressOwnerType]", 500, 50},           // CompanyAddressOwnerType
    {48, "[dbo].[LPC_DriveTrainingXPlaceType]", 0, 0},                // DriveTrainingXPlaceType
    {49, "[dbo].[DISP_FileType]", 500, 50},                           // DISPFileType
    {50, "[dbo].[MAT_BusPCType]", 500, 80},                           // BusPCType
    {51, "[dbo].[TCK_AdditionalFeeGroup]", 16, 40},                   // AdditionalFeeGroup
    {52, "[dbo].[TT_BusStandType]", 500, 80},                         // BusStandType
    {53, "[dbo].[TT_BusStandDirection]", 500, 80},                    // BusStandDirection
    {54, "[dbo].[TT_BusStandAttributeType]", 500, 80},                // BusStandAttributeType
    {55, "[dbo].[TT_LineRouteDetailsStatus]", 500, 80},               // LineRouteDetailsStatus
    {56, "[dbo].[TT_LinePermissionType]", 500, 80},                   // LinePermissionType
    {57, "[dbo].[MAT_BusTowingType]", 500, 80},                       // BusTowingType
    {58, "[dbo].[PLAN_PersonGroupType]", 50, 500},                    // PersonGroupType
    {59, "[dbo].[PLAN_PersonGroup]", 60, 600},                        // PersonGroup
    {60, "[dbo].[ADMIN_Brand]", 500, 80},                             // Brand
    {61, "[dbo].[ADMIN_CompanyCommissionType]", 500, 80},             // CompanyCommissionType
    {62, "[dbo].[ADMIN_CompanyTicketAcceptanceType]", 500, 80},       // CompanyTicketAcceptanceType
    {63, "[dbo].[ADMIN_CompanyClearanceType]", 500, 80},              // CompanyClearanceType
    {64, "[dbo].[SLS_SalesReportTasksToDoType]", 500, 80},            // SalesReportTasksToDoType
    {65, "[dbo].[SLS_CashReportDetailsType]", 500, 80},               // CashReportDetailsType
    {66, "[dbo].[LPC_ParameterSet]", 160000000, 100},                 // LPCParameterSet
    {67, "[dbo].[ADMIN_CompanyWarningType]", 500, 80},                // CompanyWarningType
}};

// Compares the number written in each row with the row's index. It is constexpr so that the
// assertion below can run it during compilation. The array type alone rejects too many rows but
// accepts rows in the wrong order, which this catches.
constexpr bool numberedInOrder()
{
    // The first mismatch decides. If the rows numbered 4 and 5 were swapped, i = 4 would find kind
    // 5 and the answer would be false, without looking at the rows after it.
    for (int i = 0; i < DictionaryKindCount; ++i)
        if (kinds[i].kind != i)
            return false;
    // Reached only when no row differed, so from here on kinds[k].kind == k holds for every k from
    // 0 to DictionaryKindCount - 1.
    return true;
}
// A new kind therefore goes at the end with the next free number, and DictionaryKindCount grows
// with it. A row inserted in the middle shifts the later ones off their indexes and the build
// fails here, instead of the lookup quietly answering with another kind's table.
static_assert(numberedInOrder(), "each row of the kind table sits at its kind number");

} // namespace

// Takes any int and does not fail. The reference points into the constant table, which lives as
// long as the program, so a caller may keep it but cannot change the row through it.
const DictionaryKindInfo &dictionaryKindInfo(int kind)
{
    // The range is tested before indexing because operator[] of std::array does no bounds check of
    // its own. Kind 24 gives the row of "[dbo].[DISP_FuelType]", while -1 or DictionaryKindCount
    // itself gives row 0. The fallback raises no error; a caller can notice it because the row's
    // kind is then 0 and not the number asked for.
    return kinds[kind >= 0 && kind < DictionaryKindCount ? kind : 0];
}

} // namespace server
