// What every save checks whoever calls it, over real sockets: a disabled user's sessions end at
// once, texts longer than their field are refused with the field's name and limit, and an id of
// the wrong JSON type never becomes a new record.
#include "server/store/ObjectJson.h"
#include "tests/server/methods/DemoCalls.h"

#include <QJsonArray>
#include <QUuid>

namespace {

// Most tests here take a stored object in its JSON form, change one value, post it back and then
// look at three things: the status, the error text and the database, which a refused save must
// leave as it was. Post gives the raw reply because the error text is read from its body. Where it
// matters, a last save with a good value shows that the value alone caused the refusals.
class SavedObjectChecks : public TDemoCalls
{
protected:
    // The object comes as a text that itself holds JSON, so it is parsed a second time here. A
    // failed call or an unreadable text ends as an empty object, which a caller has to check for.
    QJsonObject StoredPerson(qint64 aId)
    {
        return QJsonDocument::fromJson(Call("GET", "GetObject/Person.TPerson/" + QByteArray::number(aId), As(Admin))
                                           .Element.toString()
                                           .toUtf8())
            .object();
    }
    // A table's name cannot be bound as a parameter, so it is put into the statement's text; pass
    // literals here.
    qint64 Count(const char *aTable)
    {
        return toInt64(
            Harness.Server().database().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(aTable))));
    }
    static QByteArray Json(const QJsonObject &aObject) { return QJsonDocument(aObject).toJson(QJsonDocument::Compact); }
    // Gives an empty text when the reply has no "error" member or its body is no JSON object, so
    // comparing with the expected message fails then too.
    static QString ErrorOf(const QByteArray &aReply)
    {
        return QJsonDocument::fromJson(TRawConnection::Body(aReply)).object().value("error").toString();
    }
    // The raw reply of a POST.
    QByteArray Post(const QByteArray &aMethod, const QByteArray &aPragma, const QByteArray &aBody)
    {
        // Every post opens a connection of its own, so what the server does with one after a
        // refusal cannot affect the next call.
        TRawConnection connection(Harness.Server().port());
        connection.Send("POST " + Harness.Server().config().basePath + "THttpTessaria/" + aMethod +
                        " HTTP/1.1\r\nHost: x\r\n" + As(aPragma) +
                        "\r\nContent-Length: " + QByteArray::number(aBody.size()) + "\r\n\r\n" + aBody);
        // The wait is given explicitly because bodies here reach 60 MB, which take a while to be
        // received and parsed.
        return connection.ReadReply(std::chrono::seconds(60));
    }
};

TEST_F(SavedObjectChecks, DisablingAUserEndsItsSessionsAtOnce)
{
    const qint64 clerk = UserId(DemoClerk::Login);
    // The clerk's session has to work first, or the 403 further down would prove nothing.
    ASSERT_EQ(Call("GET", "CurrentDateTime", As(Clerk)).Status, 200);
    QJsonObject user =
        QJsonDocument::fromJson(
            Call("GET", "GetObject/Users.TUser/" + QByteArray::number(clerk), As(Admin)).Element.toString().toUtf8())
            .object();
    QJsonArray booleans = user.value("fBooleanProperties").toArray();
    // Writing to a QJsonArray index needs an element to be there, so the size is checked before
    // the second flag, the one this test takes as "enabled", is cleared.
    ASSERT_GE(booleans.size(), 2);
    booleans[1] = false;
    user.insert("fBooleanProperties", booleans);
    // The user is sent back whole, with one flag changed, in the envelope this save expects next
    // to a list of privileges.
    const TReply saved =
        Call("POST", "SetObject/Users.TUser", As(Admin), Json({{"User", user}, {"Privileges", QJsonArray()}}));
    ASSERT_EQ(saved.Status, 200);
    // Looked up before the clerk calls again, so it is the save itself that ended the session and
    // not the clerk's next request.
    EXPECT_FALSE(ListedSessions(Admin).contains(DemoClerk::Login)) << "gone from the list at once";
    EXPECT_EQ(Call("GET", "CurrentDateTime", As(Clerk)).Status, 403);
    // Signing in anew with the right password is refused as well, so the user cannot simply open
    // another session.
    EXPECT_EQ(Call("GET", "Connection", Basic(DemoClerk::Login, DemoClerk::Password)).Status, 403);

    // Disabled by any other way, a user's next call ends its sessions too.
    const QByteArray nobody = Nobody;
    ASSERT_EQ(Call("GET", "CurrentDateTime", As(nobody)).Status, 200);
    // The row is changed without the server's save, so nothing has ended the session yet. It is
    // the following call that finds the user disabled, and therefore that call has to come before
    // the session is looked up.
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
    // Index is the place in fStringProperties. The lengths 101, 11 and 4001 are one over the
    // limits 100, 10 and 4000, and the first case, 3 * 1024 * 1024 = 3145728 characters, shows
    // that a text far over the limit gets the same answer as one just over it.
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
        // Each case starts from the person as stored, so one text at a time is too long and the
        // message can name no other field.
        QJsonObject changed = person;
        QJsonArray strings = changed.value("fStringProperties").toArray();
        strings[c.index] = QString(c.length, QLatin1Char('a'));
        changed.insert("fStringProperties", strings);
        for (const QByteArray &method : {QByteArray("SetPerson"), QByteArray("SetObject/Person.TPerson")}) {
            // The 3 MB surname once, through the person's own save (an object's body is bounded
            // below that of a document).
            if (c.length > 1024 * 1024 && method != "SetPerson")
                continue;
            // The person's own save takes the object inside a "Person" member, the generic object
            // save takes it bare; both have to apply the same limits.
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
    // Exactly 100 characters, the longest surname allowed, so the limit itself still belongs to
    // the accepted lengths.
    strings[2] = QString(100, QLatin1Char('z'));
    changed.insert("fStringProperties", strings);
    EXPECT_EQ(TRawConnection::Status(Post("SetPerson", Admin, Json({{"Person", changed}}))), 200);

    // A record of the envelope has its own limits: a document number of 61 characters.
    ObjectArrays document;
    // The document is built by hand as a new record, with id 0. Its number is the second text, 61
    // characters against a limit of 60.
    document.integerProperties = {id, 1, 0};
    document.dateTimeProperties = {0, 0};
    document.stringProperties = {QString(), QString(61, QLatin1Char('7')), QString(), QString()};
    QJsonObject item = objectJson(0, document);
    item.insert("fDatabaseItemProperties", QJsonArray{QJsonValue::Null});
    // The person sent along is the one just accepted, so the refusal can come only from the
    // document in the list.
    const QByteArray reply = Post("SetPerson", Admin, Json({{"Person", changed}, {"Documents", QJsonArray{item}}}));
    EXPECT_EQ(TRawConnection::Status(reply), 400);
    EXPECT_EQ(ErrorOf(reply), QStringLiteral("Pole Numer dokumentu jest za długie (maks. 60 znaków)."));
}

TEST_F(SavedObjectChecks, AnIdOfTheWrongJsonTypeIsRefusedNotTakenAsANewRecord)
{
    const QJsonObject person = StoredPerson(FirstPersonId());
    // Both tables are counted because a person saved by mistake as a new record could leave a row
    // in either.
    const qint64 persons = Count("persons");
    const qint64 objects = Count("objects");
    // A text, a fraction, a number beyond 64 bits, a boolean and a list. A lenient conversion is
    // the danger: QJsonValue::toInteger, for example, gives its default 0 for the text "5", and 0
    // is the id of a new record.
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
    // Counted after all ten posts, two methods for each of five ids, so one copy made by any of
    // them is enough to fail.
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
    // Sends a numbering with a single row. The position under test is the third integer of that
    // row and the other values stay the same in each call.
    const auto numbering = [&](const QJsonValue &aId, const QJsonValue &aPosition) {
        const QJsonObject row{{"FId", aId}, {"fIntegerProperties", QJsonArray{1, 1, aPosition, 0, 0, 0, 0, 0}}};
        const QJsonObject body{
            {"Numbering", QJsonObject{{"fIntegerProperties", QJsonArray{1}}, {"NumberingList", QJsonArray{row}}}}};
        return Post("SetReductionNumbering", Admin, Json(body));
    };
    // Reads the stored position straight from the table, past the save under test. It may be null
    // when the reduction has no numbering yet, which is why the value is compared as it is and not
    // as a number.
    const auto position = [&]() {
        return Harness.Server().database().scalar(
            QStringLiteral("SELECT bus_order FROM fare_price_reduction_numbering WHERE reduction_id = ?1"),
            {reduction});
    };
    const SqlValue before = position();
    // Three wrong positions go with the right id, then a wrong id with a good position. The id is
    // off by 0.5, so cutting off the fraction would have hit the real reduction.
    for (const auto &[id, at] : {std::pair{QJsonValue(reduction), QJsonValue(2.5)},
                                 std::pair{QJsonValue(reduction), QJsonValue(QStringLiteral("3"))},
                                 std::pair{QJsonValue(reduction), QJsonValue(1e30)},
                                 std::pair{QJsonValue(double(reduction) + 0.5), QJsonValue(3)}}) {
        const QByteArray reply = numbering(id, at);
        EXPECT_EQ(TRawConnection::Status(reply), 400) << reply.toStdString();
        EXPECT_TRUE(ErrorOf(reply).contains(QStringLiteral("nie jest liczbą całkowitą"))) << reply.toStdString();
        EXPECT_EQ(position(), before);
    }
    // The same row with a whole number is taken, so the refusals were due to the values and not to
    // the form of the envelope.
    EXPECT_EQ(TRawConnection::Status(numbering(reduction, 7)), 200);
    EXPECT_EQ(toInt64(position()), 7);
}

} // namespace

namespace {

TEST_F(SavedObjectChecks, APlaceUnderParentsThatAreNotStoredIsRefused)
{
    const qint64 placeId = toInt64(Harness.Server().database().scalar(QStringLiteral("SELECT MIN(id) FROM tt_places")));
    ASSERT_GT(placeId, 0);
    // An existing place serves as the pattern, so everything about the new one is right except for
    // the parent changed below.
    const QJsonObject place =
        QJsonDocument::fromJson(
            Call("GET", "GetObject/TerritorialDivision.TPlace/" + QByteArray::number(placeId), As(Admin))
                .Element.toString()
                .toUtf8())
            .object();
    const QJsonArray parents = place.value("fDatabaseItemProperties").toArray();
    // The loop writes to the first five parents by index, so a shorter list has to stop the test
    // here.
    ASSERT_GE(parents.size(), 5);
    const qint64 places = Count("tt_places");
    // Each parent in turn names a record that is not there: country, province, district,
    // borough, place type.
    for (qsizetype i = 0; i < 5; ++i) {
        QJsonObject changed = place;
        // Id 0 makes the save a new record; a place stored in spite of a missing parent would
        // raise the count checked after the loop.
        changed.insert("FId", 0);
        // The list is copied afresh for every i, so the other four parents are the stored ones and
        // the one that is missing has to be noticed by itself.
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
    // The same pattern with id 0 and its parents untouched adds exactly one row, so neither the id
    // 0 nor the copied name was the reason for the refusals.
    copy.insert("FId", 0);
    EXPECT_EQ(TRawConnection::Status(Post("SetObject/TerritorialDivision.TPlace", Admin, Json(copy))), 200);
    EXPECT_EQ(Count("tt_places"), places + 1);
}

// Every stored text of a company, a vehicle, a device, a report definition and a street has the
// limit its field needs: one character over it is refused with the field's name and limit, and a
// 60 MB company name is refused, by the company's save before a byte of it is read, by the
// generic object save once read; nothing of a refused save is stored.
TEST_F(SavedObjectChecks, EveryDomainsTextsAreBoundedByTheirFields)
{
    Database &db = Harness.Server().database();
    // The lowest id in a table, used to pick an existing record of each kind.
    const auto first = [&db](const char *aTable) {
        return toInt64(db.scalar(QStringLiteral("SELECT MIN(id) FROM %1").arg(QLatin1String(aTable))));
    };
    const auto stored = [this](const QByteArray &aClass, qint64 aId) {
        return QJsonDocument::fromJson(Call("GET", "GetObject/" + aClass + '/' + QByteArray::number(aId), As(Admin))
                                           .Element.toString()
                                           .toUtf8())
            .object();
    };
    // Works on its own copy of the object, so the stored originals can be reused in several cases.
    // Missing texts up to the index are filled with empty ones: for index 4 in a list of three,
    // two are added before the fifth is set.
    const auto withText = [](QJsonObject aObject, int aIndex, qsizetype aLength) {
        QJsonArray strings = aObject.value("fStringProperties").toArray();
        while (strings.size() <= aIndex)
            strings.append(QString());
        strings[aIndex] = QString(aLength, QLatin1Char('a'));
        aObject.insert("fStringProperties", strings);
        return aObject;
    };
    const QJsonObject company = stored("Companies.TCompany", first("companies"));
    const QJsonObject bus = stored("BasicBusses.TBasicBus", first("buses"));
    const QJsonObject device = stored("BusPCCityCard.TBusPCCityCard", first("bus_pcs"));
    const QJsonObject definition = stored("ReportDefClasses.TReportDef", first("report_defs"));
    // An empty object here would mean the record could not be read, and the cases built from it
    // would be refused or accepted for other reasons.
    ASSERT_FALSE(company.isEmpty());
    ASSERT_FALSE(bus.isEmpty());
    ASSERT_FALSE(device.isEmpty());
    ASSERT_FALSE(definition.isEmpty());
    // That is 62914560 characters, each a single byte in the request.
    const QString sixtyMegabytes(60 * 1024 * 1024, QLatin1Char('a'));
    // Asking for an empty text at index 0 makes sure the element exists before it is replaced by
    // the huge one.
    QJsonObject hugeName = withText(company, 0, 0);
    QJsonArray hugeStrings = hugeName.value("fStringProperties").toArray();
    hugeStrings[0] = sixtyMegabytes;
    hugeName.insert("fStringProperties", hugeStrings);
    // Apart from the two huge names, each length is one over the limit in its message, such as
    // 1001 for 1000 or 13 for 12. The huge name gets two different answers: 413 from the company's
    // save, which goes by the size of the body, and 400 with the field's name from the generic
    // save, which gets as far as checking the text.
    const struct
    {
        const char *What;
        QByteArray Method;
        QByteArray Body;
        int Status;
        QString Message;
    } cases[] = {
        {"a company name one over", "SetCompany", Json({{"Company", withText(company, 0, 1001)}}), 400,
         QStringLiteral("Pole Nazwa jest za długie (maks. 1000 znaków).")},
        {"a company's ticket reader name", "SetCompany", Json({{"Company", withText(company, 4, 13)}}), 400,
         QStringLiteral("Pole Nazwa w kasowniku jest za długie (maks. 12 znaków).")},
        {"a 60 MB company name, saved as a company", "SetCompany", Json({{"Company", hugeName}}), 413,
         QStringLiteral("Treść żądania jest zbyt duża.")},
        {"a 60 MB company name, saved as an object", "SetObject/Companies.TCompany", Json(hugeName), 400,
         QStringLiteral("Pole Nazwa jest za długie (maks. 1000 znaków).")},
        {"a vehicle's registration", "SetBus", Json({{"Bus", withText(bus, 2, 31)}}), 400,
         QStringLiteral("Pole Numer rejestracyjny jest za długie (maks. 30 znaków).")},
        {"a device's serial number", "SetObject/BusPCCityCard.TBusPCCityCard",
         Json({{"BusPC", withText(device, 1, 101)}, {"HTTPPrivilages", QJsonArray()}}), 400,
         QStringLiteral("Pole Numer seryjny jest za długie (maks. 100 znaków).")},
        {"a report definition's procedure", "SetReportDef",
         Json({{"ReportDef", withText(definition, 2, 129)}, {"ReportAsString", ""}}), 400,
         QStringLiteral("Pole Procedura jest za długie (maks. 128 znaków).")},
        {"a street's name", "StoredFunc",
         Json({{"schema", "dbo"},
               {"proc", "PLAN_DriverStreet_Insert"},
               {"params", QStringLiteral("@NAME=%1\r\n@Place_ID=1").arg(QString(101, QLatin1Char('u')))}}),
         400, QStringLiteral("Pole Nazwa ulicy jest za długie (maks. 100 znaków).")},
    };
    // Writes out the five tables that the cases could change, a line per row and sorted by the
    // first column, so that two dumps of the same contents are equal.
    const auto everything = [&db]() {
        QStringList rows;
        for (const char *table : {"companies", "buses", "bus_pcs", "report_defs", "driver_streets"})
            for (const SqlRow &row :
                 db.query(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(QLatin1String(table))).Rows) {
                QStringList cells;
                for (const SqlValue &cell : row)
                    cells.append(toText(cell));
                rows.append(cells.join(QLatin1Char('|')));
            }
        return rows.join(QLatin1Char('\n'));
    };
    const QString before = everything();
    for (const auto &c : cases) {
        // A body refused on its head is answered before it is sent.
        QByteArray reply;
        // Only the head is sent, announcing the full length in Content-Length. A server that
        // waited for the body would not answer, so getting a reply at all shows that the announced
        // size was enough to refuse it.
        if (c.Status == 413) {
            TRawConnection connection(Harness.Server().port());
            connection.Send("POST " + Harness.Server().config().basePath + "THttpTessaria/" + c.Method +
                            " HTTP/1.1\r\nHost: x\r\n" + As(Admin) +
                            "\r\nContent-Length: " + QByteArray::number(c.Body.size()) + "\r\n\r\n");
            reply = connection.ReadReply();
        } else {
            reply = Post(c.Method, Admin, c.Body);
        }
        // The failure message takes just the first 300 bytes of the reply.
        EXPECT_EQ(TRawConnection::Status(reply), c.Status) << c.What << ": " << reply.left(300).toStdString();
        EXPECT_EQ(ErrorOf(reply), c.Message) << c.What;
        // Compared after every case and not once at the end, so a failure names the save that
        // stored something.
        EXPECT_EQ(everything(), before) << c.What;
    }
    // Within the limits the same saves land.
    EXPECT_EQ(TRawConnection::Status(Post("SetCompany", Admin, Json({{"Company", withText(company, 0, 1000)}}))), 200);
}

// A line break in what becomes a header line of a message (an e-mail's subject, a template's name,
// the resident's address, the SMS gateway's sender) is refused; the body keeps its own.
TEST_F(SavedObjectChecks, NoLineBreakReachesAMessagesHeaderLines)
{
    const qint64 person = FirstPersonId();
    // Every mail gets a new GUID, so none of them can be mistaken for one sent before, and the
    // subject and the content are all that the calls differ in.
    const auto mail = [&](const QString &aSubject, const QString &aContent) {
        return Post("AddMail", Admin,
                    Json({{"Driver_ID", person},
                          {"User_ID", 1},
                          {"GUID", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                          {"Subject", aSubject},
                          {"Content", aContent}}));
    };
    const qint64 messages = Count("resident_messages");
    // The line break comes in its three forms, CRLF, LF alone and CR alone, since a check for just
    // one of them would let the others through.
    for (const QString &subject : {QStringLiteral("Karta\r\nBcc: ktos@example.pl"), QStringLiteral("Karta\nBcc: x"),
                                   QStringLiteral("Karta\rBcc: x")}) {
        const QByteArray reply = mail(subject, QStringLiteral("Treść"));
        EXPECT_EQ(TRawConnection::Status(reply), 400);
        EXPECT_EQ(ErrorOf(reply), QStringLiteral("Pole Temat nie może zawierać znaku końca wiersza."));
    }
    // Counted before the good mail is sent, so a refused one that was still stored cannot be
    // hidden by it.
    EXPECT_EQ(Count("resident_messages"), messages);
    // The content holds a CRLF and is taken, so the rule is about the subject and not about the
    // message as a whole.
    EXPECT_EQ(
        TRawConnection::Status(mail(QStringLiteral("Karta gotowa"), QStringLiteral("Dzień dobry,\r\nkarta czeka."))),
        200);
    EXPECT_EQ(Count("resident_messages"), messages + 1);

    // The SMS call takes a list of residents and has the same rule for its subject, though here
    // just the status is checked.
    const QByteArray smses =
        Post("AddSmses", Admin, Json({{"Driver_IDs", QJsonArray{person}}, {"Subject", "a\r\nb"}, {"Content", "c"}}));
    EXPECT_EQ(TRawConnection::Status(smses), 400);

    // The address is checked when the person is saved, before any message is written to it; the
    // eighth text is the one the error names as the e-mail.
    QJsonObject person_ = StoredPerson(person);
    QJsonArray strings = person_.value("fStringProperties").toArray();
    strings[7] = QStringLiteral("jan@example.pl\r\nBcc: ktos@example.pl");
    person_.insert("fStringProperties", strings);
    const QByteArray saved = Post("SetPerson", Admin, Json({{"Person", person_}}));
    EXPECT_EQ(TRawConnection::Status(saved), 400);
    EXPECT_EQ(ErrorOf(saved), QStringLiteral("Pole E-mail nie może zawierać znaku końca wiersza."));
}

} // namespace

namespace {

TEST_F(SavedObjectChecks, AListMemberThatIsNoListOfObjectsRefusesTheWholeSave)
{
    // Each save names its envelope, the list member to spoil and the word that its error message
    // uses for the object. The object itself is empty or nearly so: the wrong list is what has to
    // be reported.
    const struct
    {
        const char *method;
        const char *envelope;
        QJsonObject saved;
        const char *list;
        const char *what;
    } saves[] = {
        {"SetPerson", "Person", QJsonObject(), "Reduction", "osoby"},
        {"SetCompany", "Company", QJsonObject{{"fStringProperties", QJsonArray{"Nowa firma"}}}, "Addresses", "firmy"},
        {"SetBus", "Bus", QJsonObject(), "Services", "pojazdu"},
    };
    const QString before = Snapshot();
    for (const auto &save : saves) {
        // First a text in place of the list, then a list whose first element is an object and
        // whose second is the number 1, so looking at the first element alone is not enough.
        for (const QJsonValue &list : {QJsonValue(QStringLiteral("x")), QJsonValue(QJsonArray{QJsonObject(), 1})}) {
            const QJsonObject body{{save.envelope, save.saved}, {save.list, list}};
            const QByteArray reply = Post(save.method, Admin, Json(body));
            EXPECT_EQ(TRawConnection::Status(reply), 400) << save.method;
            // The two shapes have messages of their own: a wrong element is reported without the
            // member's name, while a member that is no list is named in quotes.
            const QString expected =
                list.isArray() ? QStringLiteral("Niepoprawna treść zapisu %1: element listy nie jest obiektem.")
                                     .arg(QLatin1String(save.what))
                               : QStringLiteral("Niepoprawna treść zapisu %1: \"%2\" nie jest listą.")
                                     .arg(QLatin1String(save.what), QLatin1String(save.list));
            EXPECT_EQ(ErrorOf(reply), expected) << save.method;
        }
    }
    // Taken once after all six saves. The whole save has to be refused, so neither the object nor
    // the one good element of a list may be left behind.
    EXPECT_EQ(Snapshot(), before) << "nothing of a refused save is stored";
}

} // namespace
