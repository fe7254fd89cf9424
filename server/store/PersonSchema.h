#pragma once

#include "server/store/Database.h"

#include <QJsonObject>
#include <QString>

namespace server {

// The persons and the records a person holds. Columns are named as the program's data sets name
// them, so that the lists are plain SELECTs; dates are ISO texts 'YYYY-MM-DDTHH:MM:SS', NULL when
// not set.
//
//   persons                        one row per stored person object ("Person.TPerson"), kept in
//                                  step with it (storePersonRow); the older snake-case columns the
//                                  pick lists read stay beside the newer ones
//   driver_documents               a person's documents (ID, Driver_ID, DriverDocumentActionType_ID,
//                                  Date, ValidTo, Description, DocumentNumber, ColGUID, State, RegForm)
//   driver_actions                 a person's actions (employment and assignment entries)
//   person_groups                  the resident groups (ID, Name, GroupType_ID, Description, ...)
//   person_group_x_driver          memberships (ID, Driver_ID, PersonGroup_ID)
//   driver_fare_price_reductions   entitlements (ID, Driver_ID, FarePriceReduction_ID, ValidFrom, ...)
//   em_cards                       cards (ID, CardNumber, CardType, BlockedDate, DisposalDate, ...)
//   em_card_x_passanger            card assignments (ID, Driver_ID, EmCard_ID, DeliveryDate, ...)
//   driver_groups                  the driver groups a person may name (PersonGroup_ID)
//
// Every sub-record table has CREATED and MODIFIED and an index on Driver_ID.
void createPersonSchema(Database &db);

// The persons row of the stored person `id` from its object JSON: what the object carries
// overwrites the row, what it does not carry (a shorter array) stays as it is. The town texts
// (place, mail_place) are the names of the places the object's Place_ID and MailPlace_ID name
// (empty for a place the territory lacks, and once a place is taken away); a town the row shows
// without a place stays while the object names none.
void storePersonRow(Database &db, qint64 id, const QJsonObject &person);

// Rows stored while the server left the towns empty: a row that names a place of the territory
// and shows no town gets the place's name. Answers the towns filled in.
qint64 mendPlaceNames(Database &db);
// Removes the persons row and every sub-record of the person.
void removePersonRows(Database &db, qint64 id);

// The stored person's object JSON as the program reads it: every typed array at the person's full
// length, the values the stored object does not carry taken from its persons row (the demo's and
// older persons carry only their names and type), and four sub-item slots.
void completePersonObject(Database &db, qint64 id, QJsonObject &person);

// The ISO text of a date the object JSON carries (Unix ms), NULL for the zero date.
SqlValue isoDateValue(const QJsonValue &unixMs);
// The object JSON's value of a stored date text (ISO, or "yyyy-MM-dd HH:mm:ss[.zzz]"): Unix ms, the
// program's zero date for NULL or a text that is no date.
qint64 dateMsValue(const SqlValue &text);

} // namespace server
