/*
 * Fills one person's records in an order the links depend on: first the reductions and groups,
 * then the person object, then the rows that tie them together by id. The inserts do not look for
 * rows already there, so a second call for the same person tries to add them again.
 */
#pragma once

// The resident of the person benchmarks: a type-60 person "Jan Kowalski" with every list filled
// (10 documents, 5 cards with their assignments, 5 entitlements, 3 group memberships), stored
// straight in the server's tables.
#include "core/dictionaries/BasicParamKind.h"
#include "server/http/Server.h"
#include "server/methods/BasicParams.h"
#include "server/methods/CardOffice.h"
#include "server/store/ObjectJson.h"

#include <QDate>
#include <QString>

namespace bench {

inline void SeedFilledPerson(server::Server &aServer, qint64 aPersonId)
{
    const auto sql = [&aServer](const QString &aSql, const QList<server::SqlValue> &aParams) {
        aServer.database().query(aSql, aParams);
    };
    // The ids are fixed at 1 to 5, and the groups' at 1 to 3, because the link rows below refer to
    // them as i + 1.
    for (int id = 1; id <= 5; ++id)
        server::putFarePriceReduction(aServer, id, QStringLiteral("Ulga %1").arg(id), QDate(2020, 1, 1));
    for (int id = 1; id <= 3; ++id)
        server::putPersonGroup(aServer, id, QStringLiteral("Grupa %1").arg(id));
    server::ObjectArrays arrays;
    // Values are told apart by position alone: the first name is string 1, the surname string 2
    // and the type 60 integer 5, counted from 0.
    arrays.stringProperties = {QString(), QStringLiteral("Jan"), QStringLiteral("Kowalski")};
    arrays.integerProperties = {0, 0, 0, 0, 0, 60, 0, 0};
    aServer.objects().save(QStringLiteral("Person.TPerson"), server::objectJson(aPersonId, arrays), 0);
    const qint64 type = server::putBasicParam(aServer, bpkBasicPersonDocumentActionType,
                                              QStringLiteral("Dowód osobisty"), QString(), false);
    for (int i = 0; i < 10; ++i)
        sql(QStringLiteral("INSERT INTO driver_documents (Driver_ID, DriverDocumentActionType_ID, Date,"
                           " DocumentNumber) VALUES (?1, ?2, '2024-03-01T00:00:00', ?3)"),
            {aPersonId, type, QStringLiteral("DOC%1").arg(i)});
    // The assignment finds its card as the one with the highest ID, so it must directly follow
    // that card's insert, with no other card added in between. Cards run from 900000 to 900004,
    // bar codes from BC0 to BC4.
    for (int i = 0; i < 5; ++i) {
        sql(QStringLiteral("INSERT INTO em_cards (CardNumber, CardType) VALUES (?1, 2)"),
            {QString::number(900000 + i)});
        sql(QStringLiteral("INSERT INTO em_card_x_passanger (Driver_ID, EmCard_ID, BarCode) VALUES (?1,"
                           " (SELECT MAX(ID) FROM em_cards), ?2)"),
            {aPersonId, QStringLiteral("BC%1").arg(i)});
        sql(QStringLiteral("INSERT INTO driver_fare_price_reductions (Driver_ID, FarePriceReduction_ID, ValidFrom)"
                           " VALUES (?1, ?2, '2024-01-01T00:00:00')"),
            {aPersonId, qint64(i + 1)});
    }
    for (int i = 0; i < 3; ++i)
        sql(QStringLiteral("INSERT INTO person_group_x_driver (Driver_ID, PersonGroup_ID) VALUES (?1, ?2)"),
            {aPersonId, qint64(i + 1)});
}

} // namespace bench
