// What every save checks whoever calls it, over real sockets: a disabled user's sessions end at
// once, texts longer than their field are refused with the field's name and limit, and an id of
// the wrong JSON type never becomes a new record.
#include "server/store/ObjectJson.h"
#include "tests/server/methods/DemoCalls.h"

#include <QJsonArray>

namespace {

class SavedObjectChecks : public TDemoCalls
{
protected:
    QJsonObject StoredPerson(qint64 aId)
    {
        return QJsonDocument::fromJson(Call("GET", "GetObject/Person.TPerson/" + QByteArray::number(aId), As(Admin))
                                           .Element.toString()
                                           .toUtf8())
            .object();
    }
    qint64 Count(const char *aTable)
    {
        return toInt64(
            Harness.Server().database().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(aTable))));
    }
    static QByteArray Json(const QJsonObject &aObject) { return QJsonDocument(aObject).toJson(QJsonDocument::Compact); }
    static QString ErrorOf(const QByteArray &aReply)
    {
        return QJsonDocument::fromJson(TRawConnection::Body(aReply)).object().value("error").toString();
    }
    // The raw reply of a POST.
    QByteArray Post(const QByteArray &aMethod, const QByteArray &aPragma, const QByteArray &aBody)
    {
        TRawConnection connection(Harness.Server().port());
        connection.Send("POST " + Harness.Server().config().basePath + "THttpTessaria/" + aMethod +
                        " HTTP/1.1\r\nHost: x\r\n" + As(aPragma) +
                        "\r\nContent-Length: " + QByteArray::number(aBody.size()) + "\r\n\r\n" + aBody);
        return connection.ReadReply(std::chrono::seconds(60));
    }
};

TEST_F(SavedObjectChecks, DisablingAUserEndsItsSessionsAtOnce)
{
    const qint64 clerk = UserId(DemoClerk::Login);
    ASSERT_EQ(Call("GET", "CurrentDateTime", As(Clerk)).Status, 200);
    QJsonObject user =
        QJsonDocument::fromJson(
            Call("GET", "GetObject/Users.TUser/" + QByteArray::number(clerk), As(Admin)).Element.toString().toUtf8())
            .object();
    QJsonArray booleans = user.value("fBooleanProperties").toArray();
    ASSERT_GE(booleans.size(), 2);
    booleans[1] = false;
    user.insert("fBooleanProperties", booleans);
    const TReply saved =
        Call("POST", "SetObject/Users.TUser", As(Admin), Json({{"User", user}, {"Privileges", QJsonArray()}}));
    ASSERT_EQ(saved.Status, 200);
    EXPECT_FALSE(ListedSessions(Admin).contains(DemoClerk::Login)) << "gone from the list at once";
    EXPECT_EQ(Call("GET", "CurrentDateTime", As(Clerk)).Status, 403);
    EXPECT_EQ(Call("GET", "Connection", Basic(DemoClerk::Login, DemoClerk::Password)).Status, 403);

    // Disabled by any other way, a user's next call ends its sessions too.
    const QByteArray nobody = Nobody;
    ASSERT_EQ(Call("GET", "CurrentDateTime", As(nobody)).Status, 200);
    Harness.Server().database().query(QStringLiteral("UPDATE users SET enabled = 0 WHERE login = 'nikt'"));
    EXPECT_EQ(Call("GET", "CurrentDateTime", As(nobody)).Status, 403);
    EXPECT_TRUE(SessionOf(nobody).id.isEmpty());
}

TEST_F(SavedObjectChecks, TextsLongerThanTheirFieldAreRefusedWithTheirNameAndLimit)
{
    const qint64 id = FirstPersonId();
    const QJsonObject person = StoredPerson(id);
    ASSERT_FALSE(person.isEmpty());
    const QString before = Snapshot();
    const struct
    {
        int index;
        qsizetype length;
        const char *message; // nullptr: taken
    } cases[] = {
        {2, 3 * 1024 * 1024, "Pole Nazwisko jest za długie (maks. 100 znaków)."},
        {2, 101, "Pole Nazwisko jest za długie (maks. 100 znaków)."},
        {4, 11, "Pole Kod pocztowy jest za długie (maks. 10 znaków)."},
        {16, 4001, "Pole Uwagi jest za długie (maks. 4000 znaków)."},
    };
    for (const auto &c : cases) {
        QJsonObject changed = person;
        QJsonArray strings = changed.value("fStringProperties").toArray();
        strings[c.index] = QString(c.length, QLatin1Char('a'));
        changed.insert("fStringProperties", strings);
        for (const QByteArray &method : {QByteArray("SetPerson"), QByteArray("SetObject/Person.TPerson")}) {
            // The 3 MB surname once, through the person's own save (an object's body is bounded
            // below that of a document).
            if (c.length > 1024 * 1024 && method != "SetPerson")
                continue;
            const QByteArray body = method == "SetPerson" ? Json({{"Person", changed}}) : Json(changed);
            const QByteArray reply = Post(method, Admin, body);
            EXPECT_EQ(TRawConnection::Status(reply), 400) << method.constData() << " " << c.index;
            EXPECT_EQ(ErrorOf(reply), QString::fromUtf8(c.message)) << method.constData();
            EXPECT_EQ(Snapshot(), before) << method.constData();
        }
    }
    // At the limit it is taken.
    QJsonObject changed = person;
    QJsonArray strings = changed.value("fStringProperties").toArray();
    strings[2] = QString(100, QLatin1Char('z'));
    changed.insert("fStringProperties", strings);
    EXPECT_EQ(TRawConnection::Status(Post("SetPerson", Admin, Json({{"Person", changed}}))), 200);

    // A record of the envelope has its own limits: a document number of 61 characters.
    ObjectArrays document;
    document.integerProperties = {id, 1, 0};
    document.dateTimeProperties = {0, 0};
    document.stringProperties = {QString(), QString(61, QLatin1Char('7')), QString(), QString()};
    QJsonObject item = objectJson(0, document);
    item.insert("fDatabaseItemProperties", QJsonArray{QJsonValue::Null});
    const QByteArray reply = Post("SetPerson", Admin, Json({{"Person", changed}, {"Documents", QJsonArray{item}}}));
    EXPECT_EQ(TRawConnection::Status(reply), 400);
    EXPECT_EQ(ErrorOf(reply), QStringLiteral("Pole Numer dokumentu jest za długie (maks. 60 znaków)."));
}

TEST_F(SavedObjectChecks, AnIdOfTheWrongJsonTypeIsRefusedNotTakenAsANewRecord)
{
    const QJsonObject person = StoredPerson(FirstPersonId());
    const qint64 persons = Count("persons");
    const qint64 objects = Count("objects");
    for (const QJsonValue &id : {QJsonValue(QStringLiteral("5")), QJsonValue(5.5), QJsonValue(1e30), QJsonValue(true),
                                 QJsonValue(QJsonArray{5})}) {
        QJsonObject changed = person;
        changed.insert("FId", id);
        for (const QByteArray &method : {QByteArray("SetPerson"), QByteArray("SetObject/Person.TPerson")}) {
            const QByteArray body = method == "SetPerson" ? Json({{"Person", changed}}) : Json(changed);
            const QByteArray reply = Post(method, Admin, body);
            EXPECT_EQ(TRawConnection::Status(reply), 400)
                << method.constData() << " " << Json({{"id", id}}).constData();
            EXPECT_EQ(ErrorOf(reply), QStringLiteral("Niepoprawny identyfikator obiektu."));
        }
    }
    EXPECT_EQ(Count("persons"), persons);
    EXPECT_EQ(Count("objects"), objects);
}

} // namespace

namespace {

TEST_F(SavedObjectChecks, NumberingPositionsThatAreNoIntegersAreRefused)
{
    const qint64 reduction =
        toInt64(Harness.Server().database().scalar(QStringLiteral("SELECT MIN(id) FROM fare_price_reductions")));
    ASSERT_GT(reduction, 0);
    const auto numbering = [&](const QJsonValue &aId, const QJsonValue &aPosition) {
        const QJsonObject row{{"FId", aId}, {"fIntegerProperties", QJsonArray{1, 1, aPosition, 0, 0, 0, 0, 0}}};
        const QJsonObject body{
            {"Numbering", QJsonObject{{"fIntegerProperties", QJsonArray{1}}, {"NumberingList", QJsonArray{row}}}}};
        return Post("SetReductionNumbering", Admin, Json(body));
    };
    const auto position = [&]() {
        return Harness.Server().database().scalar(
            QStringLiteral("SELECT bus_order FROM fare_price_reduction_numbering WHERE reduction_id = ?1"),
            {reduction});
    };
    const SqlValue before = position();
    for (const auto &[id, at] : {std::pair{QJsonValue(reduction), QJsonValue(2.5)},
                                 std::pair{QJsonValue(reduction), QJsonValue(QStringLiteral("3"))},
                                 std::pair{QJsonValue(reduction), QJsonValue(1e30)},
                                 std::pair{QJsonValue(double(reduction) + 0.5), QJsonValue(3)}}) {
        const QByteArray reply = numbering(id, at);
        EXPECT_EQ(TRawConnection::Status(reply), 400) << reply.toStdString();
        EXPECT_TRUE(ErrorOf(reply).contains(QStringLiteral("nie jest liczbą całkowitą"))) << reply.toStdString();
        EXPECT_EQ(position(), before);
    }
    EXPECT_EQ(TRawConnection::Status(numbering(reduction, 7)), 200);
    EXPECT_EQ(toInt64(position()), 7);
}

} // namespace

namespace {

TEST_F(SavedObjectChecks, APlaceUnderParentsThatAreNotStoredIsRefused)
{
    const qint64 placeId = toInt64(Harness.Server().database().scalar(QStringLiteral("SELECT MIN(id) FROM tt_places")));
    ASSERT_GT(placeId, 0);
    const QJsonObject place =
        QJsonDocument::fromJson(
            Call("GET", "GetObject/TerritorialDivision.TPlace/" + QByteArray::number(placeId), As(Admin))
                .Element.toString()
                .toUtf8())
            .object();
    const QJsonArray parents = place.value("fDatabaseItemProperties").toArray();
    ASSERT_GE(parents.size(), 5);
    const qint64 places = Count("tt_places");
    // Each parent in turn names a record that is not there: country, province, district,
    // borough, place type.
    for (qsizetype i = 0; i < 5; ++i) {
        QJsonObject changed = place;
        changed.insert("FId", 0);
        QJsonArray missing = parents;
        QJsonObject parent = missing.at(i).toObject();
        parent.insert("FId", 987654);
        missing[i] = parent;
        changed.insert("fDatabaseItemProperties", missing);
        const QByteArray reply = Post("SetObject/TerritorialDivision.TPlace", Admin, Json(changed));
        EXPECT_EQ(TRawConnection::Status(reply), 400) << i;
        EXPECT_TRUE(ErrorOf(reply).startsWith(QStringLiteral("Nie ma rekordu nadrzędnego"))) << reply.toStdString();
    }
    EXPECT_EQ(Count("tt_places"), places);
    // With its stored parents a new place is taken.
    QJsonObject copy = place;
    copy.insert("FId", 0);
    EXPECT_EQ(TRawConnection::Status(Post("SetObject/TerritorialDivision.TPlace", Admin, Json(copy))), 200);
    EXPECT_EQ(Count("tt_places"), places + 1);
}

} // namespace
