#pragma once

#include <QDate>
#include <QString>

namespace server {

class MethodHost;

// What the card office's settings read of the card and resident data: the current fare
// reductions ("TCK_FarePriceReduction_Act": ID, NAME, RedValidFrom, ValidTo,
// FarePriceReductionGroup_ID, FarePriceReductionGroup_NAME, ValidFrom (today: the start offered
// to a resident), RedValidTo, Description, DocumentDescription; those valid today, by name),
// and the resident groups ("PLAN_PersonGroupPagination", paged: ID, NAME). The card barcode pool's
// free count is the pool's own (FareReductions.h).
void registerCardOfficeMethods(MethodHost &server);

// Stores a fare reduction valid from `from` to `to` (an invalid `to`: without an end), in the
// group `groupId` (0: none).
void putFarePriceReduction(MethodHost &server, qint64 id, const QString &name, const QDate &from, const QDate &to = {},
                           qint64 groupId = 0);
// Sets the text printed on documents and card faces for the stored reduction `id`.
void putFarePriceReductionDocumentDescription(MethodHost &server, qint64 id, const QString &text);
void putFarePriceReductionGroup(MethodHost &server, qint64 id, const QString &name);
void putPersonGroup(MethodHost &server, qint64 id, const QString &name);
// Adds a pre-generated bar code; `used` when a card already carries it.
void putCardBarcode(MethodHost &server, const QString &barcode, bool used);

} // namespace server
