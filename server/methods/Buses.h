#pragma once

namespace server {

class MethodHost;

// The vehicles of the transport companies (buses), their services (bus_services), documents
// (bus_documents, files of reference type 5 tied as the bus documents' attachments) and the
// vehicle-type rules of the editor (bus_type_rules). Everything here is the holders' of "Firmy".
//
// Objects: "GetObject" of "BasicBusses.TBasicBus", "BasicBusses.TBusDocument",
// "BasicBusses.TBusService" (the stored object JSON; an id the tables lack answers an empty text)
// and of "BusTypeXBusDoc.TBusTypeXBusDocTypeMgr" (the type's manager, its items by the procedure
// below); "DelObject" of "BasicBusses.TBasicBus" removes the vehicle with its entries and lets its
// files go.
//
// "SetBus" (POST {"Bus", "Documents", "Services"}) writes the vehicle with its lists in one
// transaction: an entry marked deleted is removed, an entry of another vehicle refused (400), a
// document's "FileAttachmentList" ties the files the caller sent. It answers [id, {"Documents":
// [...], "Files": [[...]], "Services": [...]}], the entries' ids in the order they came (0: deleted).
//
// Procedures: "MAT_BusDocument_GetAll", "MAT_BusService_GetAll" (@Bus_ID: ids),
// "MAT_BusTypeXBusDocumentActionType_Get" (@BusType: the identifiers switched off),
// "Mat_Bus_CanBusDelete" (@BusId: the number of records elsewhere that name the vehicle),
// "MAT_viewBusSelectAllOrderByBusNumber" (@Type, @Company_ID: rows), "MAT_Bus_BusNumber_Unique"
// (@ID, @Type, @BusNumber, @Date, @ValidTo: vehicles of the type with that side number in stock at
// the same time), "MAT_BusRegistrationNumberUniqe" (@Type_id, @RegNr, @BusId),
// "MAT_BusVINUniqe" (@Type_id, @VIN, @BusId), "ADMIN_CompanyDocument_GetAllByType" (@Company_ID,
// @CompanyDocumentType_ID: Date, ValidTo, Description); the count method "BusCount" ({"params":
// ["@Type=", "@Company_ID=", "@search="]}).
void registerBusMethods(MethodHost &server);

} // namespace server
