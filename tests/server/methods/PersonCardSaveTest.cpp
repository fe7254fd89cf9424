// The cards a person's save envelope ("SetPerson" with "EMCardList") carries, over real sockets:
// the same checks as the card desk's own saves, the card desk's privilege for anything but handing
// out a stored card as it is, nothing of a refused envelope stored, and two desks racing for one
// free card.
#include "server/demo/DemoSeed.h"
#include "server/methods/Privileges.h"
#include "server/methods/ResidentsAndCompanies.h"
#include "server/store/ObjectJson.h"
#include "tests/support/RawHttp.h"
#include "tests/support/ServerHarness.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace server;

const QString EnvelopePersonClass = QStringLiteral("Person.TPerson");
constexpr qint64 EnvelopeBlockedMs = 1700000000000;

struct EnvelopeReply
{
    int status = 0;
    QString error;
};

class PersonCardSave : public ::testing::Test
{
protected:
    PersonCardSave()
    {
        registerResidentsAndCompanies(Harness.Server());
        addDemoUser(Harness.Server(), QStringLiteral("biurko"), QStringLiteral("biurko"), QStringLiteral("Biurko"),
                    {ResidentsTag});
        addDemoUser(Harness.Server(), QStringLiteral("karty"), QStringLiteral("karty"), QStringLiteral("Karty"),
                    {ResidentsTag, CardsTag});
        Anna = StorePerson(QStringLiteral("Nowak"));
        Jan = StorePerson(QStringLiteral("Kos"));
    }

    qint64 StorePerson(const QString &aLastName)
    {
        return Harness.Server().objects().save(EnvelopePersonClass, PersonJson(0, aLastName), 0);
    }
    static QJsonObject PersonJson(qint64 aId, const QString &aLastName)
    {
        ObjectArrays arrays;
        for (int i = 0; i < 26; ++i)
            arrays.stringProperties.append(QString());
        arrays.stringProperties[1] = QStringLiteral("Anna");
        arrays.stringProperties[2] = aLastName;
        for (int i = 0; i < 19; ++i)
            arrays.integerProperties.append(0);
        arrays.integerProperties[5] = 60;
        arrays.dateTimeProperties = {qint64(631152000000), 0, 0, 0, 0, 0, 0};
        return objectJson(aId, arrays);
    }
    Database &Db() { return Harness.Server().database(); }
    qint64 Scalar(const QString &aSql, const QList<SqlValue> &aParams = {})
    {
        return toInt64(Db().scalar(aSql, aParams));
    }

    // A stored card: blocked or disposed of when asked.
    qint64 StoreCard(const QString &aNumber, bool aBlocked = false, bool aDisposed = false)
    {
        Db().query(QStringLiteral("INSERT INTO em_cards (CardNumber, CardType, BlockedDate, DisposalDate)"
                                  " VALUES (?1, 2, ?2, ?3)"),
                   {aNumber, aBlocked ? SqlValue(QStringLiteral("2023-11-14T22:13:20.000")) : SqlValue(),
                    aDisposed ? SqlValue(QStringLiteral("2023-11-14T22:13:20.000")) : SqlValue()});
        return Db().lastInsertId();
    }
    qint64 Assign(qint64 aPerson, qint64 aCard)
    {
        Db().query(QStringLiteral("INSERT INTO em_card_x_passanger (Driver_ID, EmCard_ID) VALUES (?1, ?2)"),
                   {aPerson, aCard});
        return Db().lastInsertId();
    }

    struct CardSent
    {
        qint64 id = 0;
        QString number;
        qint64 blockedMs = 0;
        qint64 disposedMs = 0;
    };
    static QJsonObject CardJson(const CardSent &aCard)
    {
        ObjectArrays arrays;
        arrays.integerProperties = {0, 2, 0, 0, 0, 0, 0, 0};
        arrays.dateTimeProperties = {aCard.disposedMs, 0, aCard.blockedMs};
        arrays.stringProperties = {aCard.number, QString(), QString(), QString(), QString(), QString()};
        QJsonObject card = objectJson(aCard.id, arrays);
        card.insert(QStringLiteral("fDatabaseItemProperties"), QJsonArray());
        return card;
    }
    static QJsonObject AssignmentJson(qint64 aId, qint64 aPerson, const CardSent &aCard, qint64 aCardId = 0,
                                      qint64 aReturnedMs = 0)
    {
        ObjectArrays arrays;
        for (int i = 0; i < 13; ++i)
            arrays.integerProperties.append(0);
        arrays.integerProperties[0] = aCardId;
        arrays.int64Properties = {aPerson, 0, 0, 0, 0};
        arrays.dateTimeProperties = {0, aReturnedMs, 0, 0};
        arrays.stringProperties = {QString(), QString(), QString(), QString()};
        QJsonObject assignment = objectJson(aId, arrays);
        assignment.insert(QStringLiteral("fDatabaseItemProperties"), QJsonArray{CardJson(aCard)});
        assignment.insert(QStringLiteral("fTag"), 7);
        return assignment;
    }

    EnvelopeReply Post(const QByteArray &aMethod, const QJsonObject &aBody, const QString &aLogin)
    {
        const QByteArray body = QJsonDocument(aBody).toJson(QJsonDocument::Compact);
        TRawConnection connection(Harness.Server().port());
        connection.Send("POST " + Harness.Server().config().basePath + "THttpTessaria/" + aMethod +
                        " HTTP/1.1\r\nHost: x\r\n" + BasicAuthorizationHeader(aLogin, aLogin) +
                        "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        const QByteArray reply = connection.ReadReply();
        return {TRawConnection::Status(reply),
                QJsonDocument::fromJson(TRawConnection::Body(reply)).object().value("error").toString()};
    }
    // The person's envelope with a new surname and the one assignment.
    EnvelopeReply SaveEnvelope(qint64 aPerson, const QJsonObject &aAssignment, const QString &aLogin,
                               const QString &aLastName = QStringLiteral("Zmieniony"))
    {
        return Post("SetPerson", {{"Person", PersonJson(aPerson, aLastName)}, {"EMCardList", QJsonArray{aAssignment}}},
                    aLogin);
    }

    // Every card, assignment and person as stored.
    QString Snapshot()
    {
        QStringList rows;
        for (const char *table : {"em_cards", "em_card_x_passanger", "persons", "objects"})
            for (const SqlRow &row :
                 Db().query(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(QLatin1String(table))).Rows) {
                QStringList cells;
                for (const SqlValue &cell : row)
                    cells.append(toText(cell));
                rows.append(cells.join(QLatin1Char('|')));
            }
        return rows.join(QLatin1Char('\n'));
    }

    TServerHarness Harness;
    qint64 Anna = 0;
    qint64 Jan = 0;
};

// Each change a resident desk alone may not make, in the envelope: refused for it and, where the
// card desk's own checks refuse it too, for the card clerk; nothing of the envelope is stored.
TEST_F(PersonCardSave, CardChangesInTheEnvelopeAreCheckedAndNeedTheCardDesk)
{
    const qint64 heldByJan = StoreCard(QStringLiteral("1001"));
    Assign(Jan, heldByJan);
    const qint64 annasCard = StoreCard(QStringLiteral("1002"));
    const qint64 annasAssignment = Assign(Anna, annasCard);
    const qint64 blocked = StoreCard(QStringLiteral("1003"), true);
    const qint64 disposed = StoreCard(QStringLiteral("1004"), false, true);
    StoreCard(QStringLiteral("1005"));

    const struct
    {
        const char *what;
        QJsonObject assignment;
        int residentsStatus;
        int cardDeskStatus;  // 200: the card desk may
        const char *message; // of the card desk's refusal, and of the resident desk's but a 403
    } cases[] = {
        {"a card another person holds, by number", AssignmentJson(0, Anna, {0, "1001"}), 400, 400,
         "Karta jest już przypisana do innej osoby."},
        {"a card another person holds, by its id alone", AssignmentJson(0, Anna, {}, heldByJan), 400, 400,
         "Karta jest już przypisana do innej osoby."},
        {"a letters number", AssignmentJson(0, Anna, {0, "ABCDEF"}), 400, 400, "Niepoprawny numer karty"},
        {"a negative number", AssignmentJson(0, Anna, {0, "-5"}), 400, 400, "Niepoprawny numer karty"},
        {"2^64-1", AssignmentJson(0, Anna, {0, "18446744073709551615"}), 400, 400, "Niepoprawny numer karty"},
        {"renumbered onto another card's number", AssignmentJson(annasAssignment, Anna, {annasCard, "1005"}), 403, 400,
         "1005"},
        {"renumbered", AssignmentJson(annasAssignment, Anna, {annasCard, "2002"}), 403, 200, "Wykaz kart"},
        {"unblocked", AssignmentJson(0, Anna, {blocked, "1003"}), 403, 200, "Wykaz kart"},
        {"blocked", AssignmentJson(annasAssignment, Anna, {annasCard, "2002", EnvelopeBlockedMs}), 403, 200,
         "Wykaz kart"},
        {"un-disposed", AssignmentJson(0, Anna, {disposed, "1004"}), 400, 400, "zlikwidowana"},
        {"a disposed card as it is", AssignmentJson(0, Anna, {disposed, "1004", 0, EnvelopeBlockedMs}), 400, 400,
         "zlikwidowana"},
        {"another person's assignment", AssignmentJson(annasAssignment, Jan, {annasCard, "1002"}), 400, 400,
         "nie ma przy tej osobie"},
    };
    for (const auto &c : cases) {
        for (const QString &login : {QStringLiteral("biurko"), QStringLiteral("karty")}) {
            const bool residents = login == QLatin1String("biurko");
            const int expected = residents ? c.residentsStatus : c.cardDeskStatus;
            if (expected == 200)
                continue;
            const QString before = Snapshot();
            const qint64 person = c.assignment.value("fInt64Properties").toArray().at(0).toInteger();
            const EnvelopeReply reply = SaveEnvelope(person, c.assignment, login);
            EXPECT_EQ(reply.status, expected) << c.what << " as " << login.toStdString();
            // The resident desk is refused for want of the card desk's privilege first.
            EXPECT_TRUE(
                reply.error.contains(expected == 403 ? QStringLiteral("Wykaz kart") : QString::fromUtf8(c.message)))
                << c.what << ": " << reply.error.toStdString();
            EXPECT_EQ(Snapshot(), before) << c.what << " as " << login.toStdString();
        }
    }
    // What the card desk may do lands, checked and signed as its own saves sign it.
    for (const auto &c : cases) {
        if (c.cardDeskStatus != 200)
            continue;
        const EnvelopeReply reply = SaveEnvelope(Anna, c.assignment, QStringLiteral("karty"));
        EXPECT_EQ(reply.status, 200) << c.what << ": " << reply.error.toStdString();
    }
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM em_cards WHERE CardNumber = '2002'")), 1);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM em_cards WHERE ID = ?1 AND BlockedDate IS NULL"), {blocked}),
              1);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT BlockedUser_ID FROM em_cards WHERE ID = ?1"), {annasCard}),
              Scalar(QStringLiteral("SELECT id FROM users WHERE login = 'karty'")));
}

// The same changes through the card desk's own assignment save are refused alike.
TEST_F(PersonCardSave, TheAssignmentSaveRefusesTheResidentDeskTheSameChanges)
{
    const qint64 card = StoreCard(QStringLiteral("3001"));
    const qint64 assignment = Assign(Anna, card);
    const qint64 blocked = StoreCard(QStringLiteral("3002"), true);
    for (const QJsonObject &sent :
         {AssignmentJson(assignment, Anna, {card, "3999"}), AssignmentJson(0, Anna, {blocked, "3002"})}) {
        const QString before = Snapshot();
        const EnvelopeReply reply = Post("SetEmCardXPassanger", sent, QStringLiteral("biurko"));
        EXPECT_EQ(reply.status, 403);
        EXPECT_EQ(Snapshot(), before);
    }
}

// What the resident desk does every day still works: a free stored card handed out as it is, a
// new card registered with its assignment, and an assignment keeping its card.
TEST_F(PersonCardSave, TheResidentDeskHandsOutFreeAndNewCards)
{
    const qint64 free = StoreCard(QStringLiteral("4001"));
    EnvelopeReply reply = SaveEnvelope(Anna, AssignmentJson(0, Anna, {0, "4001"}), QStringLiteral("biurko"));
    ASSERT_EQ(reply.status, 200) << reply.error.toStdString();
    const qint64 assignment = Scalar(
        QStringLiteral("SELECT ID FROM em_card_x_passanger WHERE Driver_ID = ?1 AND EmCard_ID = ?2"), {Anna, free});
    EXPECT_GT(assignment, 0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM persons WHERE id = ?1 AND last_name = 'Zmieniony'"), {Anna}),
              1);

    reply = SaveEnvelope(Anna, AssignmentJson(assignment, Anna, {}, free), QStringLiteral("biurko"));
    EXPECT_EQ(reply.status, 200) << reply.error.toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT EmCard_ID FROM em_card_x_passanger WHERE ID = ?1"), {assignment}), free);

    reply = SaveEnvelope(Jan, AssignmentJson(0, Jan, {0, "4002"}), QStringLiteral("biurko"));
    EXPECT_EQ(reply.status, 200) << reply.error.toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM em_cards WHERE CardNumber = '4002'")), 1);
}

// Two desks give one free card to two residents at once, round after round: one save wins, the
// other is refused whole (its person's surname stays).
TEST_F(PersonCardSave, RacingSavesOfOneFreeCardLeaveOneHolder)
{
    for (int round = 0; round < 8; ++round) {
        const QString number = QString::number(5000 + round);
        const qint64 card = StoreCard(number);
        const QString names[2] = {QStringLiteral("Anna%1").arg(round), QStringLiteral("Jan%1").arg(round)};
        EnvelopeReply replies[2];
        {
            std::jthread annasDesk([&] {
                replies[0] =
                    SaveEnvelope(Anna, AssignmentJson(0, Anna, {0, number}), QStringLiteral("biurko"), names[0]);
            });
            std::jthread jansDesk([&] {
                replies[1] = SaveEnvelope(Jan, AssignmentJson(0, Jan, {0, number}), QStringLiteral("karty"), names[1]);
            });
        }
        const int winner = replies[0].status == 200 ? 0 : 1;
        const int loser = 1 - winner;
        ASSERT_EQ(replies[winner].status, 200) << replies[winner].error.toStdString();
        EXPECT_EQ(replies[loser].status, 400);
        EXPECT_EQ(replies[loser].error, QStringLiteral("Karta jest już przypisana do innej osoby."));
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM em_card_x_passanger WHERE EmCard_ID = ?1"), {card}), 1);
        const qint64 people[2] = {Anna, Jan};
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM persons WHERE id = ?1 AND last_name = ?2"),
                         {people[loser], names[loser]}),
                  0);
        // The card goes back for the next round.
        Db().query(QStringLiteral("DELETE FROM em_card_x_passanger WHERE EmCard_ID = ?1"), {card});
    }
}

// A card one resident holds never becomes a second one's, whatever the path and order of saves:
// an assignment saved as returned yesterday and then saved again without a card number and with
// the return cleared, or an old returned assignment reopened after the card moved on; through the
// person's envelope and the assignment save alike. The holder stays, nothing of the save lands.
TEST_F(PersonCardSave, AReturnedAssignmentIsNeverReopenedOntoAHeldCard)
{
    const qint64 yesterdayMs = Harness.Server().nowMs() - 24 * 3600 * 1000;
    int round = 0;
    for (const char *methodName : {"SetPerson", "SetEmCardXPassanger"}) {
        const QByteArray method(methodName);
        const auto save = [&](const QJsonObject &aAssignment) {
            return method == "SetPerson" ? SaveEnvelope(Anna, aAssignment, QStringLiteral("biurko"))
                                         : Post(method, aAssignment, QStringLiteral("biurko"));
        };
        const QString number = QString::number(6000 + 10 * round++);
        const qint64 card = StoreCard(number);
        const qint64 jans = Assign(Jan, card);

        // Returned yesterday: history, which the holder does not stop.
        EnvelopeReply reply = save(AssignmentJson(0, Anna, {0, number}, 0, yesterdayMs));
        ASSERT_EQ(reply.status, 200) << method.constData() << ": " << reply.error.toStdString();
        const qint64 annas =
            Scalar(QStringLiteral("SELECT MAX(ID) FROM em_card_x_passanger WHERE Driver_ID = ?1 AND EmCard_ID = ?2"),
                   {Anna, card});
        ASSERT_GT(annas, 0);
        const QString before = Snapshot();
        // The same assignment, its return cleared: once with the card's id alone, once by number.
        for (const QJsonObject &reopened :
             {AssignmentJson(annas, Anna, {}, card), AssignmentJson(annas, Anna, {0, number})}) {
            reply = save(reopened);
            EXPECT_EQ(reply.status, 400) << method.constData();
            EXPECT_EQ(reply.error, QStringLiteral("Karta jest już przypisana do innej osoby.")) << method.constData();
            EXPECT_EQ(Snapshot(), before) << method.constData();
        }

        // An old returned assignment of a card that has moved on since.
        const QString movedNumber = QString::number(6001 + 10 * round);
        const qint64 moved = StoreCard(movedNumber);
        const qint64 old = Assign(Anna, moved);
        Db().query(
            QStringLiteral("UPDATE em_card_x_passanger SET ReturnDate = '2024-01-02T00:00:00.000' WHERE ID = ?1"),
            {old});
        Assign(Jan, moved);
        const QString movedBefore = Snapshot();
        reply = save(AssignmentJson(old, Anna, {}, moved));
        EXPECT_EQ(reply.status, 400) << method.constData();
        EXPECT_EQ(Snapshot(), movedBefore) << method.constData();
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM em_card_x_passanger WHERE EmCard_ID = ?1 AND"
                                        " ReturnDate IS NULL AND Driver_ID = ?2"),
                         {moved, Jan}),
                  1);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT Driver_ID FROM em_card_x_passanger WHERE EmCard_ID = ?1 AND"
                                        " ReturnDate IS NULL"),
                         {card}),
                  Jan);
        EXPECT_GT(jans, 0);
    }
}

// A return still to come keeps the card held: an assignment saved as returned two days ago and
// then again with a return after today would give a card someone holds a second holder, and so
// would a new assignment of a card its holder gives back only next week. Refused on each path that
// saves an assignment, by number and by the card's id alone; nothing of the save lands.
TEST_F(PersonCardSave, AReturnStillToComeKeepsTheCardHeld)
{
    constexpr qint64 DayMs = 24 * 3600 * 1000;
    const qint64 nowMs = Harness.Server().nowMs();
    const QString nextWeek = QDate::currentDate().addDays(7).toString(Qt::ISODate) + QStringLiteral("T00:00:00");
    int round = 0;
    for (const char *methodName :
         {"SetPerson", "SetEmCardXPassanger", "SetObject/EmCardXPassanger.TEmCardXPassanger"}) {
        const QByteArray method(methodName);
        SCOPED_TRACE(methodName);
        const auto save = [&](const QJsonObject &aAssignment) {
            return method == "SetPerson" ? SaveEnvelope(Anna, aAssignment, QStringLiteral("biurko"))
                                         : Post(method, aAssignment, QStringLiteral("biurko"));
        };
        const QString number = QString::number(8000 + 10 * round++);
        const qint64 card = StoreCard(number);
        const qint64 jans = Assign(Jan, card);

        EnvelopeReply reply = save(AssignmentJson(0, Anna, {0, number}, 0, nowMs - 2 * DayMs));
        ASSERT_EQ(reply.status, 200) << reply.error.toStdString();
        const qint64 annas =
            Scalar(QStringLiteral("SELECT MAX(ID) FROM em_card_x_passanger WHERE Driver_ID = ?1 AND EmCard_ID = ?2"),
                   {Anna, card});
        ASSERT_GT(annas, 0);
        QString before = Snapshot();
        for (const QJsonObject &reopened : {AssignmentJson(annas, Anna, {}, card, nowMs + 7 * DayMs),
                                            AssignmentJson(annas, Anna, {0, number}, 0, nowMs + 7 * DayMs)}) {
            reply = save(reopened);
            EXPECT_EQ(reply.status, 400);
            EXPECT_EQ(reply.error, QStringLiteral("Karta jest już przypisana do innej osoby."));
            EXPECT_EQ(Snapshot(), before);
        }

        // Jan gives it back next week: his until then, whether asked by number or by id.
        Db().query(QStringLiteral("UPDATE em_card_x_passanger SET ReturnDate = ?2 WHERE ID = ?1"), {jans, nextWeek});
        before = Snapshot();
        for (const QJsonObject &taken : {AssignmentJson(0, Anna, {0, number}), AssignmentJson(0, Anna, {}, card),
                                         AssignmentJson(annas, Anna, {}, card)}) {
            reply = save(taken);
            EXPECT_EQ(reply.status, 400);
            EXPECT_EQ(reply.error, QStringLiteral("Karta jest już przypisana do innej osoby."));
            EXPECT_EQ(Snapshot(), before);
        }
        EXPECT_EQ(Scalar(QStringLiteral("SELECT Driver_ID FROM em_card_x_passanger WHERE EmCard_ID = ?1 AND"
                                        " (ReturnDate IS NULL OR ReturnDate > ?2)"),
                         {card, QDate::currentDate().toString(Qt::ISODate)}),
                  Jan);
    }
}

// A card number is stored as it is checked: " 7001 " registers card 7001, which a later "7001"
// finds as the same card, held by its first holder.
TEST_F(PersonCardSave, ACardNumberIsStoredTrimmed)
{
    EnvelopeReply reply = SaveEnvelope(Anna, AssignmentJson(0, Anna, {0, " 7001 "}), QStringLiteral("biurko"));
    ASSERT_EQ(reply.status, 200) << reply.error.toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM em_cards WHERE CardNumber = '7001'")), 1);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM em_cards WHERE CardNumber <> trim(CardNumber)")), 0);
    reply = Post("SetEmCardXPassanger", AssignmentJson(0, Jan, {0, "7001"}), QStringLiteral("karty"));
    EXPECT_EQ(reply.status, 400);
    EXPECT_EQ(reply.error, QStringLiteral("Karta jest już przypisana do innej osoby."));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM em_cards")), 1);
}

} // namespace
