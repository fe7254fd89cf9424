#pragma once

#include <QJsonObject>

#include <optional>

namespace server {

class Database;
class MethodHost;

// The person with its records, as the person REST client reads and saves them.
//
// "GetObject/Person.TPerson/<id>": the stored person with every typed array at the person's full
// length (values the stored object does not carry come from the persons row: PESEL, e-mail,
// addresses ...), its driver group as sub-item 1 when it names one, and the saved counts
// ("fSavedDocumentsCount", "fSavedDriverActionCount", "fSavedPersonGroupXDriverCount",
// "fSavedFarePriceReductionCount", "fSavedEmCardXPassangerCount", "fSavedDataShareCount")
// counted in the sub-record tables.
//
// The single records, computed from their tables as object JSON in the program's index order:
// "PersonAction.TPersonAction", "PersonGroupXDriver.TPersonGroupXDriver",
// "PersonDocument.TPersonDocument", "PersonReduction.TPersonReduction", "PersonGroup.TPersonGroup"
// (the driver groups) and "FileAttachmentClasses.TFileAttachment" (a stored file as the attachment
// JSON: "Name", "Guid", "Subdir", "ID", "RefType" ...). Read by the holders of "Mieszkańcy".
//
// Stored procedures (schema "dbo"), for the holders of "Mieszkańcy":
//   "PLAN_DriverDocument_GetAll" (@Driver_ID): the documents, by ID
//   "PLAN_DriverAction_GetAll" (@Driver_ID, @Company_id): the ids of the actions, by date
//   "PLAN_PersonGroupXDriver_GetAll" (@Driver_ID): the memberships, with PersonGroup_NAME
//   "PLAN_DriverFarePriceReduction_GetAll" (@Driver_ID): the entitlements with their reduction's
//     name, group, validity, group id and the text its card face prints ("DocumentDescription")
//   "SLS_EmCardXPassangerSelectWithEmCardWhereDriverId" (@ID, @withoutdisposal: 1 leaves out
//     disposed cards): the card assignments with their card's columns as "EmCard_*"
//   "LPC_FileAttachmentGet" (@Reference_Id, @RefType; 6: a person's document): the files tied
//     to the record (ID, Reference_ID, Name, RefType, ApplicationXPrint_ID, Path (the GUID),
//     Subdir, ItemNo, CREATED, MODIFIED)
//
// "SetPerson" (POST, holders of "Mieszkańcy"): the save envelope {"Person", "Documents",
// "PersonAction", "Reduction", "Groups", "EMCardList"} stored as one transaction: the person (with
// its history version, as "SetObject" keeps it), then every list item inserted (FId 0), updated or,
// marked "fToDelete", deleted; a document's attachments are tied to it, a card assignment's card
// stored with it, its automatic barcode "-" given a code of the pool (CardAssignmentBarcodes.h).
// An item that names another person's record, an entitlement to a reduction or a membership of a
// group the server does not know refuses the whole save (400): nothing is stored.
// The answer is the id tree {"Tag", "id", "Items", "Lists"} whose lists answer the person's lists
// in their order (documents, actions, duplicates, card assignments, entitlements, memberships),
// each item by its "Tag".
//
// "DelObject/Person.TPerson/<id>" also removes the person's sub-records (the persons projection).
//
// Part of registerResidents.
void registerPersonRecords(MethodHost &server);

// The card and card-assignment records as the person's read and save keep them (em_cards,
// em_card_x_passanger), for the cards' own methods: a record's object JSON (its sub-item slots
// empty), nullopt when there is none; a record saved from its object JSON (insert for FId 0, else
// update; the row must exist), answering its id. An assignment's Driver_ID is aPersonId, its
// EmCard_ID aCardId.
std::optional<QJsonObject> readCardRecord(Database &db, qint64 id);
std::optional<QJsonObject> readCardAssignmentRecord(Database &db, qint64 id);
qint64 saveCardRecord(Database &db, const QJsonObject &card, qint64 nowMs);
qint64 saveCardAssignmentRecord(Database &db, const QJsonObject &assignment, qint64 aPersonId, qint64 aCardId,
                                qint64 nowMs);

} // namespace server
