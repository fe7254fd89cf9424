#pragma once

#include "server/lists/PagedList.h"

#include <QString>

namespace server {

class MethodHost;

// The card list: one row per stored card (em_cards) with its current assignment (the card's
// newest em_card_x_passanger row not returned) and that assignment's resident. Columns: ID,
// CardNumber (decimal text; sorted and compared with numbers as a number up to 2^64 - 1), CardType,
// CardTypeName, Capacity, RegistrationDate, DisposalDate, BlockedDate, Company_ID, the assignment's
// EmCardXPassanger_ID, Driver_ID, DeliveryDate, ValidToDate, PrintDate, PrintDesc and
// CompanyAddress_ID (the pick-up place), the resident's FirstName, LastName, PESEL, Address,
// MailAddress and Description (all NULL for a card nobody holds), and the flags IsDisposed
// (disposal date set), IsBlocked (blocking date set) and IsActive (neither). A filter may write
// the assignment's columns qualified by "em." ("em.DeliveryDate").
//
// Stored procedures (schema "dbo"):
//   "SLS_viewEmCardSelectAllOrderByCardNumber" ("@search=<filter expression>|@rowfrom=|@rowto=|
//     @sortby=|@isVQ=1"): one page of the list, by card number without "@sortby"; "@search" is
//     read by the lists' filter reader (FilterParser.h) over the columns above; "@isVQ" marks the
//     desk program's call and changes nothing.
//   "SLS_EmCard_Free" ("@search=<text>|@rowfrom=|@rowto=|@orderdesc=0|1"): the free cards (active
//     and held by nobody: the list's IsActive=1 AND LastName is null) whose number holds the text
//     ("%" in it: a pattern of its own), by card number, descending with "@orderdesc=1". Columns:
//     ID, CardNumber, CardType, TypName, Capacity, RegistrationDate.
//   "SLS_EmCardXPassanger_CompanyAddress" ("@Company_ID"; 0 or none: the owner company): the
//     company's card pick-up places (its addresses of type 20), ID and Address (street, postal
//     code and place, joined by blanks), in the order they were stored.
// Methods: POST "SmartCardCount" {"params":["@search=<filter>","@countonly=1","@isVQ=1"]}: the
// rows of the card list the filter selects; POST "ChoiceSmartCardCount" {"params":["@search=<text>",
// "@countonly=1"]}: the free cards holding the text.
// A filter the reader refuses is answered 400. Who may ask: the card list and its count the holders
// of "Wykaz kart" (43002); the free cards, their count and the pick-up places also the holders of
// "Mieszkańcy" (43001), whose card assignment editor picks from them.
void registerCardList(MethodHost &server);

PagedListDefinition cardViewList();
// The SQL "SLS_viewEmCardSelectAllOrderByCardNumber" runs for a parameter text, to run the very
// same statement elsewhere (the card list benchmark runs it straight on the database file).
SqlFragment cardViewQuery(const QString &paramText);

} // namespace server
