#pragma once

namespace server {

class MethodHost;

// What the person editor's card tabs ask beyond the card records (CardRecords.h), for the holders
// of "Mieszkańcy":
//   "LPC_MIFIREPrints": the card-face layouts, one row {Id, Name} per stored parameter set of the
//     four layouts (302-305), by id.
//   "SLS_EmCardXPassangerForDriver" (@driver_id): the cards of the person's assignments, one row
//     per assignment by id: CardNumber (empty without a card), RegistrationDate, DeliveryDate,
//     ValidToDate, ReturnDate, BlockedDate.
// Part of registerResidentsAndCompanies (after the card records).
void registerPersonCardProcedures(MethodHost &server);

} // namespace server
