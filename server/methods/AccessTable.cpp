#include "server/methods/AccessTable.h"

#include "server/base/ServerLog.h"
#include "server/methods/Devices.h"
#include "server/methods/MessageTemplates.h"
#include "server/methods/MethodHost.h"
#include "server/methods/PersonGroups.h"
#include "server/methods/Privileges.h"
#include "server/methods/ReductionNumbering.h"
#include "server/methods/RegistrationForms.h"

#include <QJsonDocument>

namespace server {

QString methodKey(const QByteArray &verb, const QString &name)
{
    return QString::fromLatin1(verb).toLower() + QLatin1Char(' ') + name.toLower();
}

namespace {

struct MethodEntry
{
    const char *verb;
    const char *name;
    Gate gate;
};

struct NamedEntry
{
    const char *name;
    Gate gate;
};

struct ClassEntry
{
    const char *classPath;
    ClassGates gates;
};

using Op = Gate::Operation;

// The server's own methods.
QList<MethodEntry> methodEntries()
{
    return {
        {"GET", "GetObject", Gate::byClass(Op::Read)},
        {"GET", "GetObjectByStr", Gate::byClass(Op::Read)},
        {"POST", "SetObject", Gate::byClass(Op::Write)},
        {"GET", "DelObject", Gate::byClass(Op::Remove)},
        {"GET", "GetDataSet", Gate::byProcedure()},
        {"POST", "GetDataSet", Gate::byProcedure("stroredprocname")},
        {"GET", "GetIdList", Gate::byProcedure()},
        {"POST", "GetIdList", Gate::byProcedure("stroredprocname")},
        {"POST", "StoredProc", Gate::byProcedure("proc")},
        {"POST", "StoredFunc", Gate::byProcedure("proc")},
        {"GET", "CurrentDateTime", Gate::everyone()},
        {"GET", "Connection", Gate::everyone()},
        {"GET", "IsAttachmentsDirectoryWriteable", Gate::everyone()},
        {"GET", "GetCurrentUserId", Gate::everyone()},
        {"GET", "UserPrivilages", Gate::ownRule()},
        // Each caller sees its own sessions; the holders of "Sesje" every one.
        {"GET", "Sessions", Gate::everyone()},
        {"GET", "Session", Gate::ownRule()},
        {"GET", "ModuleCatalogue", Gate::everyone()},
        {"POST", "GetBasicParam", Gate::everyone()},
        {"POST", "SetBasicParamList", Gate::privilege(SettingsTag)},
        // The caller's own program record only (the method refuses another user's).
        {"POST", "SetApplicationInfo", Gate::everyone()},
        {"POST", "SetLPCParameter", Gate::privilege(ParametersTag)},
        // Attachment files: the method lets the sender of a file and the holders of its owner's
        // privilege reach it.
        {"POST", "UploadFile", Gate::everyone()},
        {"POST", "DownloadFile", Gate::everyone()},
        // The territorial division's lists and counts: read by every screen that picks a place.
        {"POST", "GetCountrySelectAllOrderByNameSymbol", Gate::everyone()},
        {"POST", "GetCountryProvince", Gate::everyone()},
        {"POST", "GetProvinceDistrict", Gate::everyone()},
        {"POST", "GetDistrictCommunity", Gate::everyone()},
        {"POST", "GetCommunityPlace", Gate::everyone()},
        {"POST", "PlaceCount", Gate::everyone()},
        {"POST", "DriverStreetCount", Gate::everyone()},
        {"POST", "BoroughCount", Gate::everyone()},
        // A person saved with all its records in one envelope.
        {"POST", "SetPerson", Gate::privilege(ResidentsTag)},
        // A company saved with its lists: by "Firmy", the owner company also by "Dane urzędu"
        // (the method's own rule, CompanyRecords.cpp).
        {"POST", "SetCompany", Gate::ownRule()},
        {"POST", "SetApplicationPrintOutTypeAttachment", Gate::privilege(ParametersTag)},
        // The message templates (MessageTemplates.h): read for sending by the resident desk too
        // (the methods' own rule), counted by the settings list; messages sent by the resident desk.
        {"POST", "HTMLTemplateList_Get", Gate::ownRule()},
        {"POST", "HTMLTemplate_GetContent", Gate::ownRule()},
        {"POST", "HTMLTemplates_Count", Gate::privilege(MessageTemplatesTag)},
        {"POST", "AddMail", Gate::privilege(ResidentsTag)},
        {"POST", "SetMailAsSended", Gate::privilege(ResidentsTag)},
        {"POST", "AddSmses", Gate::privilege(ResidentsTag)},
        {"POST", "SendSmses", Gate::privilege(ResidentsTag)},
        {"GET", "tvqProxy.php", Gate::privilege(ResidentsTag)},
        // The resident list's count (ResidentView.h).
        {"POST", "CitizenCount", Gate::privilege(ResidentsTag)},
        // The company pick list's count (the method's own rule) and the companies page's.
        {"POST", "CompanyCount", Gate::ownRule()},
        {"POST", "TreeCompanyCount", Gate::privilege(CompaniesTag)},
        // The person checks: the resident desk's.
        {"POST", "CanDeletedPerson", Gate::privilege(ResidentsTag)},
        {"POST", "SimilarPersonsID", Gate::privilege(ResidentsTag)},
        {"POST", "PersonCount", Gate::privilege(ResidentsTag)},
        {"POST", "OskPersonCount", Gate::privilege(ResidentsTag)},
        // The card barcode pool: codes are written by those who assign the cards.
        {"POST", "SetEmCardXPassangerCode", Gate::privilege(ResidentsTag)},
        // A card assignment saved on its own (CardRecords.h).
        {"POST", "SetEmCardXPassanger", Gate::privilege(ResidentsTag)},
        // The card list's counts (CardList.h): the free cards' also for the resident desk.
        {"POST", "SmartCardCount", Gate::privilege(CardsTag)},
        {"POST", "ChoiceSmartCardCount", Gate::ownRule()},
        // The resident groups and their types (PersonGroups.h): read by the residents' screens too
        // (the methods' own rule), saved and deleted by the holders of each list's privilege.
        {"POST", "SetPersonGroupType", Gate::privilege(PersonGroupTypesTag)},
        {"POST", "DelPersonGroupType", Gate::privilege(PersonGroupTypesTag)},
        {"POST", "CanDeletePersonGroupType", Gate::ownRule()},
        {"POST", "PersonGroupTypeCount", Gate::ownRule()},
        {"POST", "GetPersonGroupTypePagination", Gate::ownRule()},
        {"POST", "SetPersonGroup", Gate::privilege(PersonGroupsTag)},
        {"POST", "DelPersonGroup", Gate::privilege(PersonGroupsTag)},
        {"POST", "CanDeletePersonGroup", Gate::ownRule()},
        {"POST", "PersonGroupCount", Gate::ownRule()},
        {"POST", "GetPersonGroupPagination", Gate::ownRule()},
        {"POST", "GeAllInGroup", Gate::ownRule()},
        // The reductions' order on their sales channels (ReductionNumbering.h).
        {"POST", "SetReductionNumbering", Gate::privilege(ReductionNumberingTag)},
        // The device and device group lists' counts (Devices.h): the methods' own rules.
        {"POST", "BusPCCount", Gate::ownRule()},
        {"POST", "BusPCGroupCount", Gate::ownRule()},
        // The reduction lists' counts (ReductionLists.h): the reduction screens' own rule.
        {"POST", "FarePriceCount", Gate::ownRule()},
        {"POST", "FarePriceReductionGroupCount", Gate::ownRule()},
        // The forms and applications a resident receives (RegistrationForms.h).
        {"POST", "GePersonDocumentReportTemplates_SelectAllPagination", Gate::privilege(ResidentsTag)},
        {"POST", "DriverDocumentReportTemplates_SelectAllCount", Gate::privilege(ResidentsTag)},
        // The templates' own list on the settings page ("Formularze i wnioski").
        {"POST", "SetPersonDocumentReportTemplates", Gate::privilege(FormTemplatesTag)},
        {"POST", "DelPersonDocumentReportTemplates", Gate::privilege(FormTemplatesTag)},
        {"POST", "PersonDocumentReportTemplatesCount", Gate::privilege(FormTemplatesTag)},
        // Report types and definitions (ReportDefs.h): a definition's layout is also read by the
        // resident desk, which prints the citizen printouts (the method's own rule).
        {"POST", "SetReportType", Gate::privilege(ReportGeneratorTag)},
        {"POST", "SetReportDef", Gate::privilege(ReportGeneratorTag)},
        {"POST", "ReportDefPrintLayout", Gate::ownRule()},
        {"POST", "ReportDefCount", Gate::privilege(ReportGeneratorTag)},
        {"POST", "GetReportDefPagination", Gate::privilege(ReportGeneratorTag)},
        // Generated reports (ReportResults.h).
        {"POST", "SetReportResult", Gate::privilege(ReportGeneratorTag)},
        {"POST", "DelReportResult", Gate::privilege(ReportGeneratorTag)},
        {"POST", "ReportResultPrintLayout", Gate::privilege(ReportGeneratorTag)},
    };
}

// The server's own procedures.
QList<NamedEntry> procedureEntries()
{
    const Gate usersAdministrator = Gate::privilege(UsersAndGroupsTag);
    return {
        // Dictionaries: read by every screen that shows an entry.
        {"BasicParam_GetAll", Gate::everyone()},
        {"BasicParam_IsUses", Gate::everyone()},
        {"BasicParam_GetHistory", Gate::everyone()},
        // The parameter sets' tree names the sets; their contents are "Parametry"'s.
        {"LPC_Parameter_GetAll", Gate::everyone()},
        {"LPC_Parameter_Get", Gate::privilege(ParametersTag)},
        // The card office's pick lists.
        {"PLAN_PersonGroupPagination", Gate::everyone()},
        {"SLS_EmCardXPassangerCode_FunctionGetFreeCount", Gate::everyone()},
        {"TCK_FarePriceReduction_Act", Gate::everyone()},
        // Residents and companies.
        {"PLAN_paginationCityPersonSelectAll", Gate::privilege(ResidentsTag)},
        {"PLAN_DRIVER_GetHistory", Gate::privilege(ResidentsTag)},
        // A person's records as the person's read fetches them.
        {"PLAN_DriverDocument_GetAll", Gate::privilege(ResidentsTag)},
        {"PLAN_DriverAction_GetAll", Gate::privilege(ResidentsTag)},
        {"PLAN_PersonGroupXDriver_GetAll", Gate::privilege(ResidentsTag)},
        {"PLAN_DriverFarePriceReduction_GetAll", Gate::privilege(ResidentsTag)},
        {"SLS_EmCardXPassangerSelectWithEmCardWhereDriverId", Gate::privilege(ResidentsTag)},
        {"LPC_FileAttachmentGet", Gate::privilege(ResidentsTag)},
        // The resident desk's files, and those of company documents and warnings for "Firmy" (the
        // procedure's own rule).
        {"LPC_FileAttachmentGetAll", Gate::ownRule()},
        {"LPC_paginationCompanySelectAllByType", Gate::ownRule()},
        {"LPC_Company_SelectAllByTypePagination", Gate::ownRule()},
        // The companies page's tree and its unpaged modes (CompanyTree.h).
        {"ADMIN_GovOfficeGetAll", Gate::privilege(CompaniesTag)},
        {"ADMIN_AnotherCompanyGetAll", Gate::privilege(CompaniesTag)},
        {"ADMIN_DiagnosticGetAll", Gate::privilege(CompaniesTag)},
        {"ADMIN_OSKGetAll", Gate::privilege(CompaniesTag)},
        {"ADMIN_ParkingGetAll", Gate::privilege(CompaniesTag)},
        {"LPC_Company_SelectAllByType", Gate::ownRule()},
        {"ADMIN_CompanySelectAllWithoutHistory", Gate::ownRule()},
        {"ADMIN_CompanyHistory", Gate::privilege(CompaniesTag)},
        {"ADMIN_CompanyIdFromCompanyCode", Gate::everyone()},
        {"ADMIN_CompanyNameFromId", Gate::everyone()},
        // A company's lists, lookups and uniqueness checks: read by every user logged on.
        {"ADMIN_CompanyDocument_GetAll", Gate::everyone()},
        {"ADMIN_CompanyAddress_GetAll", Gate::everyone()},
        {"ADMIN_CompanyManager_GetAll", Gate::everyone()},
        {"ADMIN_HTTPUser_GetAll", Gate::everyone()},
        {"ADMIN_CompanyStatus_GetAll", Gate::everyone()},
        {"ADMIN_CompanyDocumentTypeGetAll", Gate::everyone()},
        {"ADMIN_Company_NIP_Unique", Gate::everyone()},
        {"ADMIN_Company_REGON_Unique", Gate::everyone()},
        {"ADMIN_Company_PESEL_Unique", Gate::everyone()},
        {"ADMIN_Company_DocumentNumber_Unique", Gate::everyone()},
        {"ADMIN_Company_KRS_Unique", Gate::everyone()},
        {"ADMIN_Company_CompanyCode_Unique", Gate::everyone()},
        {"ADMIN_CompanyCompanyCodeFromId", Gate::everyone()},
        {"ADMIN_Company_ParentNameFromId", Gate::everyone()},
        {"ADMIN_CompanyIdFromINumber", Gate::everyone()},
        {"ADMIN_CompanyHasChildren", Gate::everyone()},
        {"ADMIN_CompanyIsInLineOrRides", Gate::everyone()},
        {"ADMIN_CompanyProvince", Gate::everyone()},
        {"ADMIN_CompanyProvinceFromCode", Gate::everyone()},
        {"ADMIN_CompanyPaymentsExists", Gate::everyone()},
        {"TT_CompanyIdFromBusStopId", Gate::everyone()},
        {"ADMIN_CompanyBranches", Gate::everyone()},
        {"ADMIN_CompanyAllBranches", Gate::everyone()},
        {"ADMIN_CompanyAddress_CanDelAddress", Gate::everyone()},
        {"WWW_GetCompanyCategories", Gate::everyone()},
        {"ADMIN_CompanyWarningType_GetAll", Gate::everyone()},
        // Users, groups and their privileges.
        {"ADMIN_User_Group_AllID", usersAdministrator},
        {"ADMIN_UserGroup_All", usersAdministrator},
        {"ADMIN_UserGroup_Get", usersAdministrator},
        {"ADMIN_UserGroup_Privilege_Get_Parents", usersAdministrator},
        {"ADMIN_HTTPUserAndUser_Delete", usersAdministrator},
        {"ADMIN_UserGroup_Delete", usersAdministrator},
        {"ADMIN_UserPrivilege_Reset", usersAdministrator},
        {"ADMIN_GroupUserPrivilege_Reset", usersAdministrator},
        // A change needs the old password (one's own, or the administrator's for another
        // user); a reset, without it, is the administrator's alone.
        {"ADMIN_HTTPUserAndUser_Password_Change", Gate::ownRule()},
        {"ADMIN_User_Password_Change_ById", Gate::ownRule()},
        {"ADMIN_HTTPUserAndUser_Password_Reset", usersAdministrator},
        // A device's PIN also by the device list's clerks (the procedure's own rule, Devices.h).
        {"ADMIN_User_Password_Reset_ById", Gate::ownRule()},
        {"ADMIN_imanagerHTTPUserPrivilegeEnabled", Gate::everyone()},
        {"ADMIN_User_Get_PersonId", Gate::everyone()},
        {"ADMIN_User_Get_PersonsCompanyId", Gate::everyone()},
        {"ADMIN_HTTPUser_UpdateSoftware", Gate::ownRule()},
        {"ADMIN_HTTPUserSoftVersion_Enabled", Gate::everyone()},
        // The territorial division's lookups and its paged place list.
        {"TT_CountrySymbolFromId", Gate::everyone()},
        {"TT_ProvinceSymbolFromId", Gate::everyone()},
        {"TT_DistrictSymbolFromId", Gate::everyone()},
        {"TT_CommunitySymbolFromId", Gate::everyone()},
        {"TT_PlaceSymbolFromId", Gate::everyone()},
        {"TT_ProvinceIdFromNameAndCountrySymbol", Gate::everyone()},
        {"TT_DistrictIdFromNameAndProvinceId", Gate::everyone()},
        {"TT_CommunityIdFromNameTypeAndDistrictId", Gate::everyone()},
        {"TT_PlaceIdFromSymbol", Gate::everyone()},
        {"TT_Place_IdFromPostalCodeAndName", Gate::everyone()},
        {"TT_Place_IdFromNameTypeAndTerritorialDivision", Gate::everyone()},
        {"TT_viewPlaceSelectSearchLikeOrderByPagination", Gate::everyone()},
        {"TT_viewPlaceSelectSearchLikeOrderBy", Gate::everyone()},
        {"TT_viewCountrySelectAll", Gate::everyone()},
        {"TT_viewProvinceSelectAll", Gate::everyone()},
        {"TT_viewDistrictSelectAll", Gate::everyone()},
        {"TT_viewCommunitySelectAll", Gate::everyone()},
        {"TT_CommunityTypeSelectAll", Gate::everyone()},
        {"TT_PlaceTypeSelectAll", Gate::everyone()},
        {"ADMIN_RECORD_CanDelete", Gate::everyone()},
        // Roads, road points and their dictionaries (Roads.h).
        {"TT_viewRoadSelect_Pagination", Gate::everyone()},
        {"TT_RoadCategorySelectAllOrderById", Gate::everyone()},
        {"TT_RoadTypeSelectAllOrderById", Gate::everyone()},
        {"TT_RoadPointTypeSelectAllOrderById", Gate::everyone()},
        {"TT_viewRoadSelectAllOrderByRoadNumber", Gate::everyone()},
        {"TT_viewRoadPointSelectAllWhereType8OrderByName", Gate::everyone()},
        {"ADMIN_CompanyAddressTypeGetAll", Gate::everyone()},
        {"ADMIN_CompanyAddressType_CanDel", Gate::everyone()},
        // The resident list's filter tree (ResidentView.h); streets and buildings for every
        // editor's address fields.
        {"PLAN_CityPersonWWWFilter", Gate::privilege(ResidentsTag)},
        {"PLAN_DriverAttributeConfig_Get", Gate::privilege(ResidentsTag)},
        {"PLAN_paginationCityPersonUser", Gate::privilege(ResidentsTag)},
        {"PLAN_DriverStreet_Where_PlaceID", Gate::everyone()},
        {"PLAN_DriverStreetBuilding_Where_DriverStreetID", Gate::everyone()},
        // The street dictionary (DriverStreets.h): read by everyone, kept by its own privilege.
        {"PLAN_DriverStreet_WhereID", Gate::everyone()},
        {"PLAN_DriverStreet_Pagination", Gate::everyone()},
        {"PLAN_DriverStreet_Insert", Gate::privilege(StreetDictionaryTag)},
        {"PLAN_DriverStreet_Update", Gate::privilege(StreetDictionaryTag)},
        {"PLAN_DriverStreet_Delete", Gate::privilege(StreetDictionaryTag)},
        {"PLAN_DriverStreetBuilding_UpdateWhereDriverStreetID", Gate::privilege(StreetDictionaryTag)},
        {"PLAN_DriverStreetBuilding_DeleteWhereDriverStreetID", Gate::privilege(StreetDictionaryTag)},
        // The person checks are the resident desk's; the erasure of personal data has its own.
        {"PLAN_Driver_Unique", Gate::privilege(ResidentsTag)},
        {"PLAN_Driver_HttpUser_UniqueEmail", Gate::privilege(ResidentsTag)},
        {"PLAN_DRIVER_ProfileDriverNo_Unique", Gate::privilege(ResidentsTag)},
        {"PLAN_PersonIdFromIDNumberAndCompanyINumber", Gate::privilege(ResidentsTag)},
        {"PLAN_PersonIdFromIDNumberAndNames", Gate::privilege(ResidentsTag)},
        {"PLAN_PersonIdFromIDNumberHRSystemAndCompanyINumber", Gate::privilege(ResidentsTag)},
        {"PLAN_Driver_Get", Gate::privilege(ResidentsTag)},
        {"PLAN_Driver_RODO_Delete", Gate::privilege(PersonalDataErasureTag)},
        // The card barcode pool's take-one; the reductions' price rounding, whose own rule admits
        // the holders of the reduction screens' privileges.
        {"SLS_EmCardXPassangerCode_GETONE", Gate::privilege(ResidentsTag)},
        {"TCK_FarePriceReductionPriceRound", Gate::ownRule()},
        {"TCK_ReductionRoundMethod_Get", Gate::ownRule()},
        // The reductions' order on their sales channels (ReductionNumbering.h).
        {"TCK_FarePriceReductionNumbering_List", Gate::ownRule()},
        // Every editor of a person reads its type's configuration; the attributes are the desk's.
        // The verification devices, their groups and their web users' privileges (Devices.h): the
        // procedures' own rules (the device list's and the groups' privileges).
        {"MAT_BusPCPagination", Gate::ownRule()},
        {"MAT_BusPC_RegisterNew", Gate::ownRule()},
        {"MAT_BusPC_DELETE", Gate::ownRule()},
        {"MAT_BusPCCityCard_CanDelete", Gate::ownRule()},
        {"MAT_BusPC_UniqueBusPCSN", Gate::ownRule()},
        {"MAT_BusPC_GetIdFromSN", Gate::ownRule()},
        {"MAT_BusPCGetBusId", Gate::ownRule()},
        {"MAT_BusPC_UpdateFirmwareVersion", Gate::ownRule()},
        {"MAT_BusPCGroupSelectAll", Gate::ownRule()},
        {"MAT_BusPCGroupPagination", Gate::ownRule()},
        {"MAT_BusPCGroup_DELETE", Gate::ownRule()},
        {"MAT_BusPCGroup_CanDelete", Gate::ownRule()},
        {"PLAN_DriverDocumentActionType_SelectAll", Gate::ownRule()},
        {"ADMIN_HTTPUserPrivilege_GetID", Gate::ownRule()},
        {"ADMIN_HTTPUserPrivilege_GetAllForUserId", Gate::ownRule()},
        {"ADMIN_HTTPUserPrivilegeCaptions_GetAll", Gate::ownRule()},
        {"PLAN_DriverTypeXDriverDocumentActionType_Get", Gate::everyone()},
        {"PLAN_DriverAttributes_GET", Gate::privilege(ResidentsTag)},
        {"PLAN_DriverAttributes_SAVE", Gate::privilege(ResidentsTag)},
        // The desk page's resident view.
        {"PLAN_DriverActiveCardList", Gate::privilege(ResidentsTag)},
        // The cards' lookups, the mobile card numbers and the card programmes: the card list's and
        // the resident desk's (the procedures' own rule, CardRecords.h).
        {"SLS_EmCardFreeGetId", Gate::ownRule()},
        {"EmCard_MobileApp_GenerateMifareNumber", Gate::ownRule()},
        {"EmCard_MobileApp_ReturnMifareNumber", Gate::ownRule()},
        {"IsEmCardByNumberAndType", Gate::ownRule()},
        {"SLS_EMCardProgram_GETALL", Gate::ownRule()},
        // The person editor's card tabs: the card-face layouts and a passenger's cards.
        {"LPC_MIFIREPrints", Gate::privilege(ResidentsTag)},
        {"SLS_EmCardXPassangerForDriver", Gate::privilege(ResidentsTag)},
        // The card list (CardList.h); the free cards and the pick-up places also for the resident
        // desk's card assignment editor (the procedures' own rule).
        {"SLS_viewEmCardSelectAllOrderByCardNumber", Gate::privilege(CardsTag)},
        {"SLS_EmCard_Free", Gate::ownRule()},
        {"SLS_EmCardXPassanger_CompanyAddress", Gate::ownRule()},
        // The validity extension of a resident's card, the web registrations of a person, the
        // reduction lists and their filter tree (the procedures' own rules admit the holders of
        // the reduction screens' privileges).
        {"PLAN_DriverSetCardValidToDate", Gate::privilege(ResidentsTag)},
        {"SLS_Person_WWWRegForm_GetAll", Gate::privilege(ResidentsTag)},
        {"PLAN_Driver_ApplicantForPerson", Gate::privilege(ResidentsTag)},
        // What an online application changes (ApplicationDiff.h).
        {"LPC_ApplicationDiff", Gate::privilege(ResidentsTag)},
        {"TCK_FarePriceReductionGrups", Gate::ownRule()},
        {"TCK_FarePriceReductionNumber_GetFree", Gate::ownRule()},
        {"TCK_FarePriceReduction_ActPagination", Gate::ownRule()},
        {"TCK_FarePriceReduction_CommercialPagination", Gate::ownRule()},
        {"TCK_FarePriceReductionGroup_Select_Pagination", Gate::ownRule()},
        // The reduction editor's reads and checks (ReductionEditor.h).
        {"TCK_FarePriceReduction_Get", Gate::ownRule()},
        {"TCK_FarePriceReductionHistory_GetAll", Gate::ownRule()},
        {"TCK_FarePriceReductionGroup_Select", Gate::ownRule()},
        {"TCK_FarePriceReductionGroupParameterSelectAllWhereGroupID", Gate::ownRule()},
        {"TCK_FarePriceReduction_CanDelete", Gate::ownRule()},
        {"TCK_FarePriceAmountReduction_CanDelete", Gate::ownRule()},
        {"TCK_FarePriceReduction_CheckReductionCodeForCompany", Gate::ownRule()},
        // One version, one group parameter, a reduction by its values; the deletes of a reduction,
        // a version and a group, refused while in use (ReductionEditor.h).
        {"TCK_FarePriceReductionHistory_Get", Gate::ownRule()},
        {"TCK_FarePriceReductionGroupParameterSelectWhereID", Gate::ownRule()},
        {"TCK_FarePriceReductionIdFromValue", Gate::ownRule()},
        {"TCK_FarePriceReduction_Delete", Gate::ownRule()},
        {"TCK_FarePriceReductionHistory_Delete", Gate::ownRule()},
        {"TCK_FarePriceReductionGroupDelete", Gate::ownRule()},
        // The person editor's messages history and an applicant's residents with their cards
        // (PersonTabs.h).
        {"VELTOVQ_GetEmailSmsHistory", Gate::privilege(ResidentsTag)},
        {"PLAN_Driver_ApplicantPersons", Gate::privilege(ResidentsTag)},
        // The mass assignment of reductions to residents (ReductionAssignment.h): the groups it may
        // be narrowed to and the change itself, each under its own rule.
        {"PLAN_PersonGroupForDriverFarePriceReduction", Gate::ownRule()},
        {"PLAN_DriverFarePriceReduction_SetUpdate", Gate::ownRule()},
        // A resident's online registrations and the values their forms print (RegistrationForms.h).
        {"PLAN_Driver_WWWRegForm_Forms", Gate::privilege(ResidentsTag)},
        {"PLAN_Driver_WWWRegFormToPrint", Gate::privilege(ResidentsTag)},
        {"PLAN_viewDriverDocumentReportTemplatesSelect_Pagination", Gate::privilege(FormTemplatesTag)},
        // The applicants and the residents they manage (Applicants.h).
        {"Applicant_InitForm", Gate::privilege(ResidentsTag)},
        {"Applicant_PaginationGetList", Gate::privilege(ResidentsTag)},
        {"Applicant_SetOwned", Gate::privilege(ResidentsTag)},
        {"Person_GetOwner", Gate::privilege(ResidentsTag)},
        {"ADMIN_HTMLTemplate_DELETE", Gate::privilege(MessageTemplatesTag)},
        {"ADMIN_HTMLTemplate_Filters", Gate::privilege(MessageTemplatesTag)},
        {"ADMIN_HTMLTemplateListPagination", Gate::privilege(MessageTemplatesTag)},
        // The report definitions of a type (ReportDefs.h).
        {"ADMIN_ReportDef_WhereReportTypeId", Gate::privilege(ReportGeneratorTag)},
        // The generated reports of a definition, one of them, and their renaming (ReportResults.h).
        {"ADMIN_ReportResult_WhereReportTypeId", Gate::privilege(ReportGeneratorTag)},
        {"Admin_ReportResult_GetSubItems", Gate::privilege(ReportGeneratorTag)},
        {"ADMIN_ReportResultName_Update", Gate::privilege(ReportGeneratorTag)},
        // The letters handed to a resident, printed from the resident desk (CitizenPrintouts.h).
        {"PLAN_Report_CitizenCardApplication", Gate::privilege(ResidentsTag)},
        {"PLAN_Report_CitizenCardInfo", Gate::privilege(ResidentsTag)},
        {"PLAN_Report_CitizenActiveDiscounts", Gate::privilege(ResidentsTag)},
        {"PLAN_Report_CitizenCardRejection", Gate::privilege(ResidentsTag)},
        // The list of the cards handed to residents, a report of the generator (IssuedCardsReport.h).
        {"PLAN_Report_IssuedCards", Gate::privilege(ReportGeneratorTag)},
    };
}

// The server's own classes of objects.
QList<ClassEntry> classEntries()
{
    const Gate residents = Gate::privilege(ResidentsTag);
    const Gate companies = Gate::privilege(CompaniesTag);
    const Gate settings = Gate::privilege(SettingsTag);
    const Gate parameters = Gate::privilege(ParametersTag);
    const Gate usersAdministrator = Gate::privilege(UsersAndGroupsTag);
    return {
        {"Person.TPerson", {residents, residents, residents}},
        // A person's records, read one by one; saved only with their person ("SetPerson").
        {"PersonDocument.TPersonDocument", {residents, Gate(), Gate()}},
        {"PersonAction.TPersonAction", {residents, Gate(), Gate()}},
        {"PersonGroupXDriver.TPersonGroupXDriver", {residents, Gate(), Gate()}},
        {"PersonReduction.TPersonReduction", {residents, Gate(), Gate()}},
        {"PersonGroup.TPersonGroup", {residents, Gate(), Gate()}},
        // The resident groups and their types, read one by one (the method's own rule); saved by
        // their own methods.
        {"PersonGroups.TPersonGroupType", {Gate::ownRule(), Gate(), Gate()}},
        {"PersonGroups.TPersonGroup", {Gate::ownRule(), Gate(), Gate()}},
        // The devices and their groups (Devices.h): read by the handler's own rule (the groups also
        // by the device list's clerks), saved by each list's privilege.
        {"BusPCCityCard.TBusPCCityCard", {Gate::ownRule(), Gate::privilege(DevicesTag), Gate()}},
        {"BusPCGroup.TBusPCGroup", {Gate::ownRule(), Gate::privilege(DeviceGroupsTag), Gate()}},
        {"DriverTypeXDriverDoc.TDriverTypeXDriverDocTypeMgr", {Gate::everyone(), Gate(), Gate()}},
        {"FileAttachmentClasses.TFileAttachment", {residents, Gate(), Gate()}},
        // Companies are read by the pick lists; saved by "Firmy", the owner company also by
        // "Dane urzędu" (the save's own rule).
        {"Companies.TCompany", {Gate::everyone(), Gate::ownRule(), companies}},
        {"Companies.TCustomCompany", {Gate::everyone(), Gate::ownRule(), companies}},
        // A company's entries, read one by one by every user; saved only with their company.
        {"Companies.TCompanyDocument", {Gate::everyone(), Gate(), Gate()}},
        {"Companies.TCompanyStatus", {Gate::everyone(), Gate(), Gate()}},
        {"Companies.TCompanyDocumentType", {Gate::everyone(), Gate(), Gate()}},
        {"Address.TAddress", {Gate::everyone(), Gate(), Gate()}},
        {"Users.THttpUser", {Gate::everyone(), Gate(), Gate()}},
        {"BasicParam.TBasicParam", {Gate::everyone(), settings, settings}},
        // Every program reads its parameter sets; their secrets only the holders of "Parametry".
        {"LPCParameterClasses.TLPCParameter", {Gate::everyone(), parameters, parameters}},
        // One's own user record, or any for the administrator of users.
        {"Users.TUser", {Gate::ownRule(), usersAdministrator, usersAdministrator}},
        {"Users.TUserGroup", {usersAdministrator, usersAdministrator, usersAdministrator}},
        // The territorial division: read by everyone, saved by the holders of "Ustawienia",
        // "Mieszkańcy" or "Firmy" (the save's own rule), never deleted from the program.
        {"TerritorialDivision.TCountry", {Gate::everyone(), Gate::ownRule(), Gate()}},
        {"TerritorialDivision.TProvince", {Gate::everyone(), Gate::ownRule(), Gate()}},
        {"TerritorialDivision.TDistrict", {Gate::everyone(), Gate::ownRule(), Gate()}},
        {"TerritorialDivision.TBoroughType", {Gate::everyone(), Gate::ownRule(), Gate()}},
        {"TerritorialDivision.TBorough", {Gate::everyone(), Gate::ownRule(), Gate()}},
        {"TerritorialDivision.TPlaceType", {Gate::everyone(), Gate::ownRule(), Gate()}},
        {"TerritorialDivision.TPlace", {Gate::everyone(), Gate::ownRule(), Gate()}},
        // Roads and road points: read by everyone, saved and deleted by the holders of
        // "Ustawienia" or "Firmy" (the methods' own rule, Roads.h).
        {"RoadPoint.TRoad", {Gate::everyone(), Gate::ownRule(), Gate::ownRule()}},
        {"RoadPoint.TRoadPoint", {Gate::everyone(), Gate::ownRule(), Gate::ownRule()}},
        // Address types are kept in their dictionary; read here one by one.
        {"Address.TAddressType", {Gate::everyone(), Gate(), Gate()}},
        // A code of the card barcode pool, read one by one; written by "SetEmCardXPassangerCode".
        {"EmCardXPassangerCode.TEmCardXPassangerCode", {residents, Gate(), Gate()}},
        // A card is read by the card list and the resident desk (the method's own rule), saved and
        // disposed of by the card list; an assignment is the resident desk's (CardRecords.h).
        {"EmCards.TEmCard", {Gate::ownRule(), Gate::privilege(CardsTag), Gate::privilege(CardsTag)}},
        {"EmCardXPassanger.TEmCardXPassanger", {residents, residents, residents}},
        // A reduction is saved with its versions by the reduction screens (ReductionLists.h).
        {"FarePriceReduction.TFarePriceReduction", {Gate(), Gate::ownRule(), Gate()}},
        // A form template, read with its file by the resident desk and the settings page (the
        // method's own rule); kept by the settings page's own methods.
        {"PersonDocumentReportTemplates.TPersonDocumentReportTemplates", {Gate::ownRule(), Gate(), Gate()}},
        // A print-out type with its layout files: read by who prints or arranges layouts (the
        // method's own rule), saved by "SetApplicationPrintOutTypeAttachment", never deleted.
        {"ApplicationPrintOutTypeClassesAttachment.TApplicationPrintOutTypeAttachment",
         {Gate::ownRule(), Gate(), Gate()}},
        // A message template: read by the resident desk too, saved by "Szablony wiadomości" (the
        // methods' own rule), deleted by its procedure only.
        {"HTMLTemplates.THTMLTemplate", {Gate::ownRule(), Gate::ownRule(), Gate()}},
        // Report types and definitions: read by the report generator and the resident desk (the
        // method's own rule), saved by their own methods, deleted by the report generator.
        {"ReportTypeClasses.TReportType", {Gate::ownRule(), Gate(), Gate::privilege(ReportGeneratorTag)}},
        {"ReportDefClasses.TReportDef", {Gate::ownRule(), Gate(), Gate::privilege(ReportGeneratorTag)}},
        // A generated report: read by the report generator, saved and deleted by its own methods.
        {"ReportResultClasses.TReportResult", {Gate::privilege(ReportGeneratorTag), Gate(), Gate()}},
    };
}

bool passes(const Gate &gate, const MethodCall &call)
{
    switch (gate.kind) {
    case Gate::Kind::Everyone:
    case Gate::Kind::OwnRule:
        return true;
    case Gate::Kind::Privilege:
        return callerHolds(call, gate.tag);
    case Gate::Kind::Nobody:
    case Gate::Kind::ByClass:
    case Gate::Kind::ByProcedure:
        break;
    }
    return false;
}

void logRefusal(const MethodCall &call, const QString &what)
{
    qCWarning(lcServer).noquote() << "Refused" << call.verb << call.name << "to" << call.session.userName << "-"
                                  << what;
}

// The procedure a procedure-running method names: in the path after the schema, or in the body.
QString procedureOf(const MethodCall &call, const Gate &gate)
{
    if (gate.procedureKey.isEmpty())
        return call.args.value(1);
    // The body's object is kept for the method's rule and handler, which read it again.
    if (!call.parsedBody) {
        const QJsonDocument body = QJsonDocument::fromJson(call.body);
        if (!body.isObject())
            return {};
        call.parsedBody = body.object();
    }
    return call.parsedBody->value(QLatin1String(gate.procedureKey)).toString();
}

// "<prefix>_<table>_Delete": the table; empty for another form.
QString genericDeleteTable(const QString &procedure)
{
    static const QLatin1String suffix("_Delete");
    if (!procedure.endsWith(suffix, Qt::CaseInsensitive))
        return {};
    const QString stem = procedure.chopped(suffix.size());
    const qsizetype separator = stem.indexOf(QLatin1Char('_'));
    if (separator <= 0 || separator == stem.size() - 1)
        return {};
    return stem.mid(separator + 1);
}

const Gate &gateFor(const ClassGates &gates, Gate::Operation operation)
{
    switch (operation) {
    case Gate::Operation::Write:
        return gates.write;
    case Gate::Operation::Remove:
        return gates.remove;
    case Gate::Operation::Read:
        break;
    }
    return gates.read;
}

} // namespace

AccessTable::AccessTable()
{
    for (const MethodEntry &entry : methodEntries())
        listMethod(entry.verb, QString::fromLatin1(entry.name), entry.gate);
    for (const NamedEntry &entry : procedureEntries())
        listProcedure(QString::fromLatin1(entry.name), entry.gate);
    for (const ClassEntry &entry : classEntries())
        listClass(QString::fromLatin1(entry.classPath), entry.gates);
}

void AccessTable::listMethod(const QByteArray &verb, const QString &name, Gate gate)
{
    std::lock_guard guard(FLock);
    FMethods.insert(methodKey(verb, name), std::move(gate));
}

void AccessTable::listProcedure(const QString &name, Gate gate)
{
    std::lock_guard guard(FLock);
    FProcedures.insert(name.toLower(), std::move(gate));
}

void AccessTable::listClass(const QString &classPath, ClassGates gates)
{
    std::lock_guard guard(FLock);
    FClasses.insert(classPath.toLower(), std::move(gates));
}

std::optional<Gate> AccessTable::method(const QByteArray &verb, const QString &name) const
{
    std::lock_guard guard(FLock);
    const auto it = FMethods.constFind(methodKey(verb, name));
    return it == FMethods.cend() ? std::nullopt : std::optional<Gate>(*it);
}

std::optional<Gate> AccessTable::procedure(const QString &name) const
{
    std::lock_guard guard(FLock);
    const auto it = FProcedures.constFind(name.toLower());
    return it == FProcedures.cend() ? std::nullopt : std::optional<Gate>(*it);
}

std::optional<ClassGates> AccessTable::objectClass(const QString &classPath) const
{
    std::lock_guard guard(FLock);
    const auto it = FClasses.constFind(classPath.toLower());
    return it == FClasses.cend() ? std::nullopt : std::optional<ClassGates>(*it);
}

QStringList AccessTable::classesOfTable(const QString &table) const
{
    const QString className = QStringLiteral("t") + table.toLower();
    std::lock_guard guard(FLock);
    QStringList classes;
    for (auto it = FClasses.cbegin(); it != FClasses.cend(); ++it) {
        if (it.key() == className || it.key().endsWith(QLatin1Char('.') + className))
            classes.append(it.key());
    }
    return classes;
}

bool admitsProcedure(const MethodCall &call, const QString &procedure)
{
    const AccessTable &table = call.server.access();
    if (const std::optional<Gate> gate = table.procedure(procedure)) {
        if (passes(*gate, call))
            return true;
        logRefusal(call, QStringLiteral("procedure %1").arg(procedure));
        return false;
    }
    if (call.server.procedures().handler(procedure)) {
        logRefusal(call, QStringLiteral("procedure %1 is not in the privilege table").arg(procedure));
        return false;
    }
    // The generic delete of a table: the delete gate of every class it may remove from, each of
    // which must be listed.
    const QString deleted = genericDeleteTable(procedure);
    QStringList classes = deleted.isEmpty() ? QStringList() : table.classesOfTable(deleted);
    if (!deleted.isEmpty())
        classes += call.server.objects().storedClassesOfTable(deleted);
    for (const QString &classPath : classes) {
        const std::optional<ClassGates> gates = table.objectClass(classPath);
        if (!gates || !passes(gates->remove, call)) {
            logRefusal(call, QStringLiteral("procedure %1 removes %2").arg(procedure, classPath));
            return false;
        }
    }
    // Nothing of that name: the registry answers that it has no such procedure.
    return true;
}

bool admitsCall(const MethodCall &call)
{
    const AccessTable &table = call.server.access();
    const std::optional<Gate> gate = table.method(call.verb, call.name);
    if (!gate) {
        logRefusal(call, QStringLiteral("not in the privilege table"));
        return false;
    }
    if (gate->kind == Gate::Kind::ByProcedure)
        return admitsProcedure(call, procedureOf(call, *gate));
    if (gate->kind != Gate::Kind::ByClass) {
        if (passes(*gate, call))
            return true;
        logRefusal(call, QStringLiteral("privilege %1").arg(gate->tag));
        return false;
    }
    const QString classPath = call.args.value(0);
    const std::optional<ClassGates> gates = table.objectClass(classPath);
    if (!gates) {
        logRefusal(call, QStringLiteral("class %1 is not in the privilege table").arg(classPath));
        return false;
    }
    if (passes(gateFor(*gates, gate->operation), call))
        return true;
    logRefusal(call, QStringLiteral("class %1").arg(classPath));
    return false;
}

bool admitsCallBeforeBody(const MethodCall &call)
{
    const AccessTable &table = call.server.access();
    const std::optional<Gate> gate = table.method(call.verb, call.name);
    if (!gate)
        return false;
    switch (gate->kind) {
    case Gate::Kind::ByProcedure: {
        if (!gate->procedureKey.isEmpty())
            return true;
        const std::optional<Gate> procedure = table.procedure(call.args.value(1));
        // A procedure the table does not list is decided with the body (the generic deletes).
        return !procedure || passes(*procedure, call);
    }
    case Gate::Kind::ByClass: {
        const std::optional<ClassGates> gates = table.objectClass(call.args.value(0));
        return gates && passes(gateFor(*gates, gate->operation), call);
    }
    default:
        return passes(*gate, call);
    }
}

QStringList unlistedRegistrations(MethodHost &host)
{
    const AccessTable &table = host.access();
    QStringList missing;
    // An entry that leaves the decision to the rule registered with it needs that rule.
    for (const auto &[verb, name] : host.methodNames()) {
        const std::optional<Gate> gate = table.method(verb, name);
        if (!gate || (gate->kind == Gate::Kind::OwnRule && !host.methodAccess(verb, name)))
            missing.append(QStringLiteral("method %1 %2").arg(QString::fromLatin1(verb), name));
    }
    for (const QString &name : host.procedures().names()) {
        const std::optional<Gate> gate = table.procedure(name);
        if (!gate || (gate->kind == Gate::Kind::OwnRule && !host.procedures().hasAccessRule(name)))
            missing.append(QStringLiteral("procedure %1").arg(name));
    }
    for (const QString &classPath : host.objects().registeredClasses()) {
        if (!table.objectClass(classPath))
            missing.append(QStringLiteral("class %1").arg(classPath));
    }
    return missing;
}

} // namespace server
