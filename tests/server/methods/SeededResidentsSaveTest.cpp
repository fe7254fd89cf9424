// Every resident and applicant the demo seeds saves as the clerk's person editor saves him: the
// e-mail check the editor asks before a save passes (a resident and the applicant made from him,
// and an applicant's residents, share their address), and the server stores the person again.
#include "tests/server/methods/DemoCalls.h"

namespace {

class SeededResidentsSave : public TDemoCalls
{
protected:
    // What the editor's e-mail check answers: how many others use the address.
    TReply OthersWithEmail(const QString &aEmail, qint64 aPerson)
    {
        const QJsonObject body{{"schema", "dbo"},
                               {"proc", "PLAN_Driver_HttpUser_UniqueEmail"},
                               {"params", QStringLiteral("@email=%1\r\n@driverid=%2").arg(aEmail).arg(aPerson)}};
        return Call("POST", "StoredFunc", As(Clerk), QJsonDocument(body).toJson(QJsonDocument::Compact));
    }
};

TEST_F(SeededResidentsSave, EverySeededPersonPassesTheEmailCheckAndSaves)
{
    Database &db = Harness.Server().database();
    const SqlResult people = db.query(
        QStringLiteral("SELECT id, email FROM persons WHERE person_type_id IN (60, 62) AND IsDeleted = 0 ORDER BY id"));
    ASSERT_GT(people.Rows.size(), 100);
    // The seed does have residents sharing an address with their applicant.
    ASSERT_GT(toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM persons r JOIN persons a ON a.id = r.SIParent_ID"
                                               " AND a.id <> r.id WHERE r.email <> '' AND lower(r.email) ="
                                               " lower(a.email)"))),
              0);
    QStringList refused;
    for (const SqlRow &row : people.Rows) {
        const qint64 id = toInt64(row.value(0));
        const QString email = toText(row.value(1)).trimmed();
        if (!email.isEmpty()) {
            const TReply unique = OthersWithEmail(email, id);
            if (unique.Status != 200 || unique.Element.toString() != QLatin1String("0"))
                refused.append(QStringLiteral("%1 e-mail %2: %3").arg(id).arg(email, unique.Element.toString()));
        }
        const TReply stored = Call("GET", "GetObject/Person.TPerson/" + QByteArray::number(id), As(Clerk));
        const QJsonObject person = QJsonDocument::fromJson(stored.Element.toString().toUtf8()).object();
        const TReply saved = Call("POST", "SetPerson", As(Clerk),
                                  QJsonDocument(QJsonObject{{"Person", person}}).toJson(QJsonDocument::Compact));
        if (stored.Status != 200 || saved.Status != 200)
            refused.append(QStringLiteral("%1 saved: %2").arg(id).arg(saved.Status));
    }
    EXPECT_TRUE(refused.isEmpty()) << refused.size() << " refused: " << refused.mid(0, 10).join("; ").toStdString();
}

// The address stays the resident's own: another resident's address is still refused.
TEST_F(SeededResidentsSave, AnotherResidentsAddressIsStillTaken)
{
    Database &db = Harness.Server().database();
    const SqlResult two = db.query(QStringLiteral(
        "SELECT r.id, o.email FROM persons r, persons o WHERE r.person_type_id = 60 AND o.person_type_id = 60"
        " AND o.email <> '' AND r.id <> o.id AND r.SIParent_ID <> o.id AND o.SIParent_ID <> r.id"
        " AND (r.SIParent_ID = 0 OR r.SIParent_ID <> o.SIParent_ID) LIMIT 1"));
    ASSERT_EQ(two.Rows.size(), 1);
    const TReply unique = OthersWithEmail(toText(two.Rows.first().value(1)), toInt64(two.Rows.first().value(0)));
    EXPECT_EQ(unique.Status, 200);
    EXPECT_NE(unique.Element.toString(), QLatin1String("0"));
}

} // namespace
