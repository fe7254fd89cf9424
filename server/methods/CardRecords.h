#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace server {

class Database;
class MethodHost;
struct MethodCall;

// The card record and the card-to-resident assignment, as the cards' REST clients read and save
// them. Cards are seen by the holders of "Wykaz kart" or "Mieszkańcy" and saved by those of
// "Wykaz kart"; assignments are the resident desk's ("Mieszkańcy").
//
// "GetObject/EmCards.TEmCard/<id>": the stored card (company and user names from their tables).
// "SetObject/EmCards.TEmCard": a card needs a decimal number and a type 0..9, and no other card
//   may have the same number and type; a new one is registered now by the caller unless it says
//   when and by whom. Answers the card's id.
// "DelObject/EmCards.TEmCard/<id>": a card is never removed: it is disposed of (now, by the caller)
//   unless it was already.
// "GetObject/EmCardXPassanger.TEmCardXPassanger/<id>": the assignment with its card (an empty one
//   when it names none) as sub-item 0.
// "SetObject/EmCardXPassanger.TEmCardXPassanger" and "SetEmCardXPassanger": the assignment of a
//   stored person (its Driver_ID) with its card: a card with a number is stored with it (the
//   stored card of that number and type when the assignment carries no id for it), unless another
//   person holds it (an open assignment: no return date, or one after today; not asked when this
//   assignment records a return dated today or earlier, but checked again once it is written) or it is disposed of (and
//   not this assignment's already); checked by storeAssignedCard below, which "SetPerson" shares. The automatic barcode
//   "-" becomes a code of the pool (CardAssignmentBarcodes.h). "SetEmCardXPassanger" answers the id tree {"Tag", "id",
//   "Items": [card], "Lists": []} as text, "{}" for an assignment marked deleted (nothing is saved); "SetObject" the
//   assignment's id.
// "DelObject/EmCardXPassanger.TEmCardXPassanger/<id>": removes the assignment.
//
// Procedures (holders of "Wykaz kart" or "Mieszkańcy"):
//   "SLS_EmCardFreeGetId" (@CardNumber, @CardType, @DriverId): one row {id, DriverId}: a card
//     nobody knows 0, 0; a disposed card -2 and its last holder; a card an open assignment (see
//     openAssignment) gives to @DriverId -3, to another person -1, with that person; a free card its
//     id and 0.
//   "EmCard_MobileApp_GenerateMifareNumber": a new virtual card number (text), at least 2^56, never
//     one handed out before nor one a stored card has; the last one is stored.
//   "EmCard_MobileApp_ReturnMifareNumber" (@CardNumber): the number its caller drew last given back
//     (the generator as before that draw) when nobody drew one since and no stored card has it;
//     "1" when given back, "0" when it stays used.
//   "IsEmCardByNumberAndType" (@CardNumber, @CardType): the id of the card of that number and
//     type, "0" when there is none.
//   "SLS_EMCardProgram_GETALL": the card programmes (ID, Name, Description, ReadOnly, Created,
//     Modified) by id.
//
// Part of registerResidentsAndCompanies (after the persons' schema).
void registerCardRecords(MethodHost &server);

// The card an assignment of the person carries, checked and stored inside the caller's transaction
// as "SetEmCardXPassanger" stores it, for every path that saves an assignment: its card sub-item
// with a number (the stored card of that number and type when it carries no id), or else the stored
// card its EmCard_ID names. Refused: a card another person holds ("Karta jest już przypisana do innej
// osoby."), a disposed card the assignment does not hold yet, an invalid or duplicate number;
// a caller without "Wykaz kart" may register a new card and hand out a stored one, but not change a
// stored card's number, type, blocking or disposal (403). Answers the card's id (0: none) and the
// assignment's sub-item id trees.
struct AssignedCard
{
    qint64 id = 0;
    QJsonArray items;
};
AssignedCard storeAssignedCard(const MethodCall &call, const QJsonObject &assignment, qint64 personId);

// Refuses (400, inside the caller's transaction) a save after which a card the person holds has
// another open assignment, the person's own or another's: a card is held once, whatever path and
// order of saves led there. Called once the person's assignments are written, with the server's
// clock.
void refuseCardsHeldTwice(Database &db, qint64 personId, qint64 nowMs);

// An assignment is open, its card held, until the day of its return has come: without a return
// date, or with one after today. openAssignment is that condition over the assignment row `alias`
// with today's "yyyy-MM-dd" (assignmentDay of the server's clock) as parameter ?dayParameter.
QString assignmentDay(qint64 nowMs);
QString openAssignment(const QString &alias, int dayParameter);

// Adds (or renames) a card programme.
void putCardProgram(MethodHost &server, qint64 id, const QString &name, const QString &description);

} // namespace server
