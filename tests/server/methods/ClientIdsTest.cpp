// Ids are the server's to hand out: a save that names an id no stored object of its class has
// (removed since, never stored, the largest id there is) is refused and writes nothing, and the
// saves after it go on as before.
#include "tests/server/methods/DemoCalls.h"

#include <limits>

namespace {

// Checks over HTTP that a save can't choose its own id. New persons are stored with FId 0 and the
// server answers with the id it gave. Saves that name a removed, unused or largest possible id
// must then get status 400 and leave the snapshot as it was. Further new persons show that
// numbering still goes on, and a last test deletes a person through StoredProc and looks for
// leftovers in the tables.
class ClientIds : public TDemoCalls
{
protected:
    // Returns the id from the reply. The status is checked with EXPECT because ASSERT can't be
    // used in a function that returns a value, so callers check the id themselves.
    qint64 NewPerson(const QString &aLastName)
    {
        const QJsonObject person{{"FId", 0},
                                 {"fStringProperties", QJsonArray{QString(), QStringLiteral("Anna"), aLastName}},
                                 {"fIntegerProperties", QJsonArray{0, 0, 0, 0, 0, 60, 0, 0}}};
        const TReply reply = Call("POST", "SetObject/Person.TPerson", As(Admin), Json(person));
        EXPECT_EQ(reply.Status, 200);
        return reply.Element.toInteger();
    }
    static QByteArray Json(const QJsonObject &aObject) { return QJsonDocument(aObject).toJson(QJsonDocument::Compact); }
};

TEST_F(ClientIds, ASaveNamingNoStoredObjectIsRefusedAndTheNextNewOneSavesNormally)
{
    // Stored and then deleted, so its id was valid once but names nothing when the cases run.
    const qint64 removed = NewPerson(QStringLiteral("Usunięta"));
    ASSERT_GT(removed, 0);
    ASSERT_EQ(Call("GET", "DelObject/Person.TPerson/" + QByteArray::number(removed), As(Admin)).Status, 200);
    // Were a refused save to leave this id behind, a numbering that counts up from the highest one
    // would have no room left. The saves after the loop would show it.
    const qint64 largest = std::numeric_limits<qint64>::max();
    const QByteArray entry =
        R"({"FId":%1,"fKind":37,"fStringProperties":["Opis","Nazwa"],"fBooleanProperties":[false]})";
    const QByteArray company = R"({"FId":%1,"fStringProperties":["Firma","F","","K1","","","","","","","",)"
                               R"("","","","","","","","",""]})";
    const QByteArray user = R"({"User":{"FId":%1,"fStringProperties":["N","nowy","","Haslo1","",""],)"
                            R"("fIntegerProperties":[0,0,0],"fBooleanProperties":[true,true,false],)"
                            R"("fDateTimeProperties":[0,0,0,0]},"Privileges":[]})";
    const QByteArray group = R"({"UserGroup":{"FId":%1,"fStringProperties":["G"],"fBooleanProperties":[true]},)"
                             R"("Privileges":[]})";
    const QByteArray person = R"({"FId":%1,"fStringProperties":["","Jan","Nowak"],)"
                              R"("fIntegerProperties":[0,0,0,0,0,60,0,0]})";
    struct Case
    {
        QByteArray Method;
        QByteArray Body; // "%1": the id
        qint64 Id;
    };
    // The person is tried with all three kinds of id, the other classes with one each. In
    // SetBasicParamList the id sits inside an item of the list, so the refusal has to reach nested
    // objects too.
    const Case cases[] = {
        {"SetObject/Person.TPerson", person, removed},
        {"SetObject/Person.TPerson", person, 987654},
        {"SetObject/Person.TPerson", person, largest},
        {"SetObject/Companies.TCompany", company, largest},
        {"SetObject/Companies.TCustomCompany", company, 987654},
        {"SetObject/BasicParam.TBasicParam", entry, largest},
        {"SetBasicParamList", R"({"Kind":37,"Items":[)" + entry + R"(],"Deleted":[]})", 987654},
        {"SetObject/Users.TUser", user, largest},
        {"SetObject/Users.TUserGroup", group, largest},
        {"SetObject/LPCParameterClasses.TLPCParameter", R"({"FId":%1,"fStringProperties":["x",""]})", 987654},
    };
    for (const Case &c : cases) {
        // Taken anew for each case, so a difference points to the save just sent.
        const QString before = Snapshot();
        const QByteArray body = QString::fromLatin1(c.Body).arg(c.Id).toLatin1();
        EXPECT_EQ(Call("POST", c.Method, As(Admin), body).Status, 400) << c.Method.constData() << " " << c.Id;
        EXPECT_EQ(Snapshot(), before) << c.Method.constData() << " " << c.Id;
    }

    // The next new person takes the next id, and its list row comes with it.
    const qint64 next = NewPerson(QStringLiteral("Następna"));
    // Greater than the removed id, so that one isn't given out again, and below the largest, so
    // the refused saves didn't push the numbering up.
    EXPECT_GT(next, removed);
    EXPECT_LT(next, largest);
    EXPECT_EQ(toText(Harness.Server().database().scalar(QStringLiteral("SELECT last_name FROM persons WHERE id = ?1"),
                                                        {next})),
              QStringLiteral("Następna"));
    EXPECT_GT(NewPerson(QStringLiteral("Jeszcze")), next);
}

TEST_F(ClientIds, TheGenericDeleteRemovesThePersonWithItsListRow)
{
    const qint64 id = NewPerson(QStringLiteral("Do usunięcia"));
    ASSERT_GT(id, 0);
    // For id 12 the params are "@Id=12". The same body is sent twice, first with the person there
    // and then without it.
    const QByteArray deleted =
        R"({"schema":"dbo","proc":"PLAN_Person_Delete","params":"@Id=)" + QByteArray::number(id) + "\"}";
    EXPECT_EQ(Call("POST", "StoredProc", As(Admin), deleted).Element.toInteger(), 1);
    Database &db = Harness.Server().database();
    EXPECT_TRUE(isNull(db.scalar(QStringLiteral("SELECT 1 FROM persons WHERE id = ?1"), {id})));
    // A person has a row in objects as well as in persons, and there the class is written in lower
    // case, unlike "Person.TPerson" in the request.
    EXPECT_TRUE(
        isNull(db.scalar(QStringLiteral("SELECT 1 FROM objects WHERE class = 'person.tperson' AND id = ?1"), {id})));
    EXPECT_EQ(Call("POST", "StoredProc", As(Admin), deleted).Element.toInteger(), 0) << "nothing left to remove";
}

} // namespace
