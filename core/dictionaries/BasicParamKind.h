/*
 * Turns a kind number into a constant row of table names, text limits and title. The ordinal is
 * the row index, so the enumeration, BasicParamKindCount and BasicParamKindInfos have to change
 * together and keep one order. BasicParamKindInfo is the way in: it bounds the number before
 * indexing, so any int yields a row. TBasicParam takes the limits from that row when an entry is
 * created with a kind, and converts the names to QString when they are asked for.
 */
#pragma once

// The kinds of the basic dictionaries (TBasicParamKind; ordinal = kind number) with the server
// table of each kind's entries, its history table, the maximum lengths of Description and Name
// (0: unlimited) and the title of its editor window. Plain data without dependencies, so that the
// application server stand-in serves the same tables.

enum TBasicParamKind
{
    // No enumerator has an explicit value, so inserting one in the middle renumbers all that
    // follow. The ordinals are written to JSON as "fKind" and passed in creation arrays, which is
    // why a new kind belongs at the end.
    bpkUnknown,
    bpkBusType,
    bpkBusStopStatus,
    bpkBusServiceType,
    bpkLineType,
    bpkLineServiceType,
    bpkBusDocumentActionType,
    bpkCompanyDocumentType,
    bpkCompanyDocCategoryType,
    // The table name cannot be derived from the enumerator: kinds 9 and 13 use
    // PLAN_DriverDocumentActionType and PLAN_DriverActionType. Ask GetTableNameByKind instead.
    bpkBasicPersonDocumentActionType,
    bpkRideServiceType,
    bpkRideTypeCommunication,
    bpkRideCommunicationNetwork,
    bpkBasicPersonActionType,
    bpkRoadCategory,
    // This kind and the next two, 15 to 17, have no table. GetTableNameByKind and
    // GetHistoryTableNameByKind both return an empty string for them, while the limits of 500 and
    // 80 still apply.
    bpkPriceListCompany,
    bpkPriceCurrency,
    bpkPriceFarePriceReduction,
    bpkRoadType,
    bpkRoadPointType,
    bpkFarePriceReductionGroup,
    bpkReductionRoundMethod,
    bpkCombustionStandardType,
    bpkCombustionStandardOtherRideType,
    bpkFuelType,
    bpkEmploymentType,
    bpkContractType,
    bpkShift,
    bpkFarePriceCityTicketType,
    bpkFarePriceMonthTicketType,
    bpkFarePriceCityTicketGroup,
    bpkTicketType,
    bpkTicketGenre,
    bpkVatRate,
    bpkTaskItemType,
    bpkFarePriceScaleType,
    bpkTaskGroup,
    bpkPaymentType,
    bpkParameterSet,
    // Another table named differently from its kind: row 39 points to ADMIN_CompanyAddressType.
    bpkAddressType,
    bpkBusInformationTableConfigurationType,
    bpkBusInformationTableConfigurationVia,
    bpkDriveExamType,
    // Both limits are 0 in row 43, and again in row 48, so neither the description nor the name is
    // restricted for these two kinds.
    bpkDriveTrainingType,
    bpkCompanyStatus,
    bpkCompanySKPType,
    bpkDriverType,
    bpkCompanyAddressOwnerType,
    bpkDriveTrainingXPlaceType,
    bpkDISPFileType,
    bpkBusPCType,
    // The prefix is bkp from here to ordinal 55 and bpk again from 56. The spelling does not
    // affect the numbering, but a text search for bpk misses these five.
    bkpAdditionalFeeGroup,
    bkpBusStandType,
    bkpBusStandDirection,
    bkpBusStandAttributeType,
    bkpLineRouteDetailsStatus,
    bpkLinePermissionType,
    bpkBusTowingType,
    bpkPersonGroupType,
    bpkPersonGroup,
    bpkBrand,
    bpkCompanyCommissionType,
    bpkCompanyTicketAcceptanceType,
    bpkCompanyClearanceType,
    bpkSalesReportTasksToDoType,
    // Kinds 65 to 67 have a table but no history table: their rows hold "" where the other kinds
    // with a table have a history name or "=".
    bpkCashReportDetailsType,
    // The description limit here is 160000000, against 500 in the neighbouring rows, so code
    // handling descriptions cannot count on them being short.
    bpkLPCParameterSet,
    bpkCompanyWarningType,
};

// One more than the last ordinal, 67. It both sizes the array and bounds the lookup. If a kind is
// added and this stays at 68, the new kind is served row 0; if this is raised without a new row,
// the extra element is zero-filled and its name pointers are null. More rows than the count do not
// compile.
constexpr int BasicParamKindCount = 68;

// Rows are filled by position, and the two lengths are both int, so the compiler does not notice
// them swapped. The description comes first: 16, 40 in row 51 limits the description to 16 and the
// name to 40.
struct TBasicParamKindInfo
{
    const char *TableName;        // "" for a kind without a table
    // GetHistoryTableNameByKind compares the whole text with "=", so the sign has no special
    // meaning inside a longer name.
    const char *HistoryTableName; // "" for none; "=" for the table's name in "[history]"
    // Both limits are applied once, in TBasicParam::AfterCreate. SetKind changes only the kind and
    // leaves the limits of the earlier one in force.
    int DescriptionLength;
    int NameLength;
    // Titles contain Polish letters, as in "Sieć komunikacyjna", so they must be decoded as UTF-8,
    // the way GetDictionaryNameByKind does it.
    const char *DictionaryName; // the editor's title, UTF-8; "" for most kinds
};

// Position alone ties a row to its kind; the numbers at the line ends are not checked by the
// compiler. Index 10, the eleventh row, is what bpkRideServiceType gets. Being inline, the array
// is one object shared by all sources that include it.
inline constexpr TBasicParamKindInfo BasicParamKindInfos[BasicParamKindCount] = {
    {"", "", 500, 80, ""},                                                       // 0 bpkUnknown
    {"[dbo].[MAT_BusType]", "=", 50, 50, "Typy pojazdów"},                       // 1 bpkBusType
    {"[dbo].[TT_BusStopStatus]", "=", 500, 80, ""},                              // 2 bpkBusStopStatus
    {"[dbo].[MAT_BusServiceType]", "=", 50, 50, ""},                             // 3 bpkBusServiceType
    {"[dbo].[TT_LineType]", "=", 500, 80, ""},                                   // 4 bpkLineType
    {"[dbo].[TT_LineServiceType]", "=", 500, 80, ""},                            // 5 bpkLineServiceType
    {"[dbo].[MAT_BusDocumentActionType]", "=", 500, 50, ""},                     // 6 bpkBusDocumentActionType
    {"[dbo].[ADMIN_CompanyDocumentType]", "=", 500, 50, ""},                     // 7 bpkCompanyDocumentType
    {"[dbo].[ADMIN_CompanyDocCategoryType]", "=", 500, 50, ""},                  // 8 bpkCompanyDocCategoryType
    {"[dbo].[PLAN_DriverDocumentActionType]", "=", 500, 80, ""},                 // 9 bpkBasicPersonDocumentActionType
    {"[dbo].[TT_RideServiceType]", "=", 500, 80, "Rodzaj kursu"},                // 10 bpkRideServiceType
    {"[dbo].[TT_RideTypeCommunication]", "=", 500, 80, "Rodzaj komunikacji"},    // 11 bpkRideTypeCommunication
    {"[dbo].[TT_RideCommunicationNetwork]", "=", 500, 80, "Sieć komunikacyjna"}, // 12 bpkRideCommunicationNetwork
    {"[dbo].[PLAN_DriverActionType]", "=", 500, 80, ""},                         // 13 bpkBasicPersonActionType
    {"[dbo].[TT_RoadCategory]", "=", 500, 80, ""},                               // 14 bpkRoadCategory
    {"", "", 500, 80, ""},                                                       // 15 bpkPriceListCompany
    {"", "", 500, 80, ""},                                                       // 16 bpkPriceCurrency
    {"", "", 500, 80, ""},                                                       // 17 bpkPriceFarePriceReduction
    {"[dbo].[TT_RoadType]", "=", 500, 80, ""},                                   // 18 bpkRoadType
    {"[dbo].[TT_RoadPointType]", "=", 500, 80, ""},                              // 19 bpkRoadPointType
    {"[dbo].[TCK_FarePriceReductionGroup]", "=", 500, 80, "Grupa ulg"},          // 20 bpkFarePriceReductionGroup
    {"[dbo].[TCK_ReductionRoundMethod]", "=", 500, 80, "Metoda zaokrąglenia"},   // 21 bpkReductionRoundMethod
    {"[dbo].[DISP_CombustionStandardType]", "=", 500, 50, ""},                   // 22 bpkCombustionStandardType
    {"[dbo].[DISP_CombustionStandardOtherRideType]", "=", 500, 50, ""},    // 23 bpkCombustionStandardOtherRideType
    {"[dbo].[DISP_FuelType]", "=", 500, 50, ""},                           // 24 bpkFuelType
    {"[dbo].[PLAN_EmploymentType]", "=", 500, 50, ""},                     // 25 bpkEmploymentType
    {"[dbo].[PLAN_ContractType]", "=", 500, 50, ""},                       // 26 bpkContractType
    {"[dbo].[PLAN_Shift]", "=", 500, 50, ""},                              // 27 bpkShift
    {"[dbo].[TCK_FarePriceCityTicketType]", "=", 500, 80, ""},             // 28 bpkFarePriceCityTicketType
    {"[dbo].[TCK_FarePriceScaleMonthTicketType]", "=", 500, 80, ""},       // 29 bpkFarePriceMonthTicketType
    {"[dbo].[TCK_FarePriceCityTicketGroup]", "=", 500, 80, ""},            // 30 bpkFarePriceCityTicketGroup
    {"[dbo].[SLS_TicketType]", "=", 500, 50, "Typy biletu"},               // 31 bpkTicketType
    {"[dbo].[SLS_TicketGenre]", "=", 500, 50, "Rodzaje biletu"},           // 32 bpkTicketGenre
    {"[dbo].[TCK_VatRate]", "=", 500, 30, ""},                             // 33 bpkVatRate
    {"[dbo].[PLAN_TaskItemType]", "=", 500, 50, ""},                       // 34 bpkTaskItemType
    {"[dbo].[TCK_FarePriceScaleType]", "=", 500, 80, ""},                  // 35 bpkFarePriceScaleType
    {"[dbo].[PLAN_TaskGroup]", "=", 250, 50, "Grupa zadań"},               // 36 bpkTaskGroup
    {"[dbo].[SLS_PaymentType]", "=", 500, 50, ""},                         // 37 bpkPaymentType
    {"[dbo].[SLS_ParameterSet]", "=", 500, 100, ""},                       // 38 bpkParameterSet
    {"[dbo].[ADMIN_CompanyAddressType]", "=", 500, 80, ""},                // 39 bpkAddressType
    {"[dbo].[TT_BusInformationTableConfigurationType]", "=", 500, 80, ""}, // 40
    {"[dbo].[TT_BusInformationTableConfigurationVia]", "=", 500, 80, ""},  // 41 bpkBusInformationTableConfigurationVia
    {"[dbo].[LPC_DriveExamType]", "=", 500, 80, ""},                       // 42 bpkDriveExamType
    {"[dbo].[LPC_DriveTrainingType]", "=", 0, 0, ""},                      // 43 bpkDriveTrainingType
    {"[dbo].[ADMIN_CompanyStatus]", "=", 500, 80, ""},                     // 44 bpkCompanyStatus
    {"[dbo].[ADMIN_CompanySKPType]", "=", 500, 80, ""},                    // 45 bpkCompanySKPType
    {"[dbo].[PLAN_DriverType]", "[hisotry].[PLAN_DriverType]", 500, 80, ""},       // 46 bpkDriverType
    {"[dbo].[ADMIN_CompanyAddressOwnerType]", "=", 500, 50, ""},                   // 47 bpkCompanyAddressOwnerType
    {"[dbo].[LPC_DriveTrainingXPlaceType]", "=", 0, 0, ""},                        // 48 bpkDriveTrainingXPlaceType
    {"[dbo].[DISP_FileType]", "=", 500, 50, "Typ pliku dla bileterki"},            // 49 bpkDISPFileType
    {"[dbo].[MAT_BusPCType]", "=", 500, 80, ""},                                   // 50 bpkBusPCType
    {"[dbo].[TCK_AdditionalFeeGroup]", "=", 16, 40, "Grupy opłat dodatkowych"},    // 51 bkpAdditionalFeeGroup
    {"[dbo].[TT_BusStandType]", "=", 500, 80, "Typ stanowiska"},                   // 52 bkpBusStandType
    {"[dbo].[TT_BusStandDirection]", "=", 500, 80, ""},                            // 53 bkpBusStandDirection
    {"[dbo].[TT_BusStandAttributeType]", "=", 500, 80, "Typ atrybutu stanowiska"}, // 54 bkpBusStandAttributeType
    {"[dbo].[TT_LineRouteDetailsStatus]", "=", 500, 80, ""},                       // 55 bkpLineRouteDetailsStatus
    {"[dbo].[TT_LinePermissionType]", "=", 500, 80, ""},                           // 56 bpkLinePermissionType
    {"[dbo].[MAT_BusTowingType]", "=", 500, 80, ""},                               // 57 bpkBusTowingType
    {"[dbo].[PLAN_PersonGroupType]", "=", 50, 500, "Typ grupy osób"},              // 58 bpkPersonGroupType
    {"[dbo].[PLAN_PersonGroup]", "=", 60, 600, "Grupy osób"},                      // 59 bpkPersonGroup
    {"[dbo].[ADMIN_Brand]", "=", 500, 80, ""},                                     // 60 bpkBrand
    {"[dbo].[ADMIN_CompanyCommissionType]", "=", 500, 80, ""},                     // 61 bpkCompanyCommissionType
    {"[dbo].[ADMIN_CompanyTicketAcceptanceType]", "=", 500, 80, ""},               // 62 bpkCompanyTicketAcceptanceType
    {"[dbo].[ADMIN_CompanyClearanceType]", "=", 500, 80, ""},                      // 63 bpkCompanyClearanceType
    {"[dbo].[SLS_SalesReportTasksToDoType]", "=", 500, 80, ""},                    // 64 bpkSalesReportTasksToDoType
    {"[dbo].[SLS_CashReportDetailsType]", "", 500, 80, ""},                        // 65 bpkCashReportDetailsType
    {"[dbo].[LPC_ParameterSet]", "", 160000000, 100, ""},                          // 66 bpkLPCParameterSet
    {"[dbo].[ADMIN_CompanyWarningType]", "", 500, 80, ""},                         // 67 bpkCompanyWarningType
};

// The entry of a kind number; kind 0's for numbers outside the enumeration.
constexpr const TBasicParamKindInfo &BasicParamKindInfo(int aKind)
{
    // Number 33 gives row 33 with its name limit of 30, whereas -1 and 68 both give row 0, with
    // empty names and limits of 500 and 80. The reference points to static data and stays valid
    // for the whole run.
    return BasicParamKindInfos[aKind >= 0 && aKind < BasicParamKindCount ? aKind : 0];
}
