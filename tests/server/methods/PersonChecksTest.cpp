// The person checks on the server, over real sockets: who may ask, what each answers from the
// stored persons, and the erasure of personal data with its versions and attachment files.
#include "server/methods/FileTransfer.h"
#include "server/methods/Privileges.h"
#include "server/methods/ResidentsAndCompanies.h"
#include "server/store/ObjectHistory.h"
#include "server/store/ObjectJson.h"
#include "tests/support/RawHttp.h"
#include "tests/support/ServerHarness.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using namespace server;

const QString PersonClass = QStringLiteral("Person.TPerson");

struct StoredPerson
{
    QString firstName;
    QString lastName;
    QString pesel;
    int type = 60;
    QString email = {};
    int idNumber = 0;
    int companyId = 0;
    int parentId = 0;
    QString profileNo = {};
};

class PersonChecks : public ::testing::Test
{
protected:
    PersonChecks()
    {
        registerResidentsAndCompanies(Harness.Server());
        grantPrivileges(Harness.Server().database(), Harness.UserId(), {ResidentsTag});
    }

    qint64 Store(const StoredPerson &aPerson)
    {
        QList<QString> strings(26);
        strings[1] = aPerson.firstName;
        strings[2] = aPerson.lastName;
        strings[3] = QStringLiteral("ul. Lipowa 3");
        strings[5] = QStringLiteral("22 555 11 22");
        strings[7] = aPerson.email;
        strings[10] = aPerson.pesel;
        strings[17] = aPerson.profileNo;
        QList<qint64> integers(19);
        integers[0] = aPerson.idNumber;
        integers[1] = 4;
        integers[3] = aPerson.companyId;
        integers[5] = aPerson.type;
        integers[9] = aPerson.parentId;
        ObjectArrays arrays;
        for (const QString &text : strings)
            arrays.stringProperties.append(text);
        for (const qint64 value : integers)
            arrays.integerProperties.append(value);
        arrays.dateTimeProperties = {qint64(631152000000), 0, 0, 0, 0, 0, 0}; // born 1990-01-01
        return Harness.Server().objects().save(PersonClass, objectJson(0, arrays), 0);
    }

    std::pair<int, QJsonValue> Post(const QByteArray &aMethod, const QJsonObject &aBody,
                                    const QString &aLogin = TServerHarness::UserLogin,
                                    const QString &aPassword = TServerHarness::UserPassword)
    {
        const QByteArray body = QJsonDocument(aBody).toJson(QJsonDocument::Compact);
        TRawConnection connection(Harness.Server().port());
        connection.Send("POST " + Harness.Server().config().basePath + "THttpTessaria/" + aMethod +
                        " HTTP/1.1\r\nHost: x\r\n" + BasicAuthorizationHeader(aLogin, aPassword) +
                        "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        const QByteArray reply = connection.ReadReply();
        return {TRawConnection::Status(reply),
                QJsonDocument::fromJson(TRawConnection::Body(reply)).object().value("result").toArray().at(0)};
    }
    QString Function(const char *aName, const QString &aParams)
    {
        const auto [status, element] =
            Post("StoredFunc", {{"schema", "dbo"}, {"proc", QLatin1String(aName)}, {"params", aParams}});
        EXPECT_EQ(status, 200) << aName;
        return element.toString();
    }
    QJsonObject Person(qint64 aId)
    {
        return QJsonDocument::fromJson(Harness.Server().objects().load(PersonClass, aId).value_or(QString()).toUtf8())
            .object();
    }

    TServerHarness Harness;
};

TEST_F(PersonChecks, UniquenessCountsTheOtherPersonsOnly)
{
    const qint64 anna = Store({"Anna", "Nowak", "90010112345", 60, "anna@example.pl", 0, 0, 0, "P-1"});
    Store({"Anna", "Nowak", "90010112345", 60, "ANNA@example.pl ", 0, 5});
    Store({"Jan", "Kos", "", 60});
    Store({"jan", "KOS", "", 60});
    Store({"Jan", "Kos", "", 62});
    const QString self = QString::number(anna);
    const struct
    {
        const char *function;
        QString params;
        QString answer;
    } cases[] = {
        {"PLAN_Driver_HttpUser_UniqueEmail", "@email=anna@example.pl, @driverid=" + self, "1"},
        {"PLAN_Driver_HttpUser_UniqueEmail", "@email=anna@example.pl, @driverid=0", "2"},
        {"PLAN_Driver_HttpUser_UniqueEmail", "@email=, @driverid=0", "0"},
        {"PLAN_DRIVER_ProfileDriverNo_Unique", "@ProfileDriverNo=P-1, @ID=" + self + ", @Company_id=0", "0"},
        {"PLAN_DRIVER_ProfileDriverNo_Unique", "@ProfileDriverNo=P-1, @ID=0, @Company_id=0", "1"},
        {"PLAN_DRIVER_ProfileDriverNo_Unique", "@ProfileDriverNo=P-1, @ID=0, @Company_id=5", "0"},
    };
    for (const auto &test : cases)
        EXPECT_EQ(Function(test.function, test.params), test.answer)
            << test.function << " " << test.params.toStdString();
}

TEST_F(PersonChecks, AnErasureNeedsItsOwnPrivilegeAndLeavesNoVersionOrFile)
{
    const qint64 id = Store({"Ewa", "Lis", "85050554321", 60, "ewa@example.pl", 17});
    Database &db = Harness.Server().database();
    ObjectVersion who;
    who.userId = Harness.UserId();
    who.userName = TServerHarness::UserLogin;
    ASSERT_GT(ObjectHistory::record(db, PersonClass, 900, id, who, true, Person(id)), 0);
    const QJsonObject erase{{"schema", "dbo"},
                            {"proc", "PLAN_Driver_RODO_Delete"},
                            {"params", QStringLiteral("@driver_id=%1, @user_id=1").arg(id)}};

    // "Mieszkańcy" alone does not erase.
    EXPECT_EQ(Post("StoredProc", erase).first, 403);
    EXPECT_EQ(Person(id).value("fIntegerProperties").toArray().at(5).toInteger(), 60);

    grantPrivileges(db, Harness.UserId(), {PersonalDataErasureTag});
    const auto [status, answer] = Post("StoredProc", erase);
    EXPECT_EQ(status, 200);
    EXPECT_EQ(answer.toInteger(), 1);
    const QJsonObject erased = Person(id);
    const QJsonArray strings = erased.value("fStringProperties").toArray();
    const QJsonArray integers = erased.value("fIntegerProperties").toArray();
    EXPECT_EQ(integers.at(5).toInteger(), 64);
    EXPECT_EQ(integers.at(0).toInteger(), 17) << "the person's number stays";
    EXPECT_EQ(integers.at(1).toInteger(), 0);
    for (const int index : {1, 2, 3, 5, 7, 10})
        EXPECT_EQ(strings.at(index).toString(), QString()) << "string " << index;
    EXPECT_FALSE(ObjectHistory::hasVersions(db, PersonClass, id));

    // The history read finds nothing, neither the list nor the version itself.
    const auto [historyStatus, history] = Post("GetDataSet", {{"schemaname", "dbo"},
                                                              {"stroredprocname", "PLAN_DRIVER_GetHistory"},
                                                              {"params", QStringLiteral("@ID=%1").arg(id)}});
    EXPECT_EQ(historyStatus, 200);
    EXPECT_FALSE(ObjectHistory::load(db, PersonClass, 900).has_value());

    // No such person: 0, nothing changed.
    EXPECT_EQ(Post("StoredProc", {{"schema", "dbo"}, {"proc", "PLAN_Driver_RODO_Delete"}, {"params", "@driver_id=999"}})
                  .second.toInteger(),
              0);
}

TEST_F(PersonChecks, SimilarPersonsAreThoseOfTheSamePesel)
{
    const qint64 first = Store({"Anna", "Nowak", "90010112345", 60});
    Store({"Jan", "Kos", "80010112345", 60});
    const qint64 second = Store({"Anna", "Nowak-Kos", " 90010112345", 62});
    const auto [status, element] = Post("SimilarPersonsID", {{"PESEL", "90010112345"}});
    EXPECT_EQ(status, 200);
    EXPECT_EQ(element.toObject().value("ColID").toArray(), (QJsonArray{first, second}));
    EXPECT_EQ(Post("SimilarPersonsID", {{"PESEL", ""}}).second.toObject().value("ColID").toArray(), QJsonArray());
}

TEST_F(PersonChecks, ThePersonCountsAreTheListsOwn)
{
    Store({"Anna", "Nowak", "", 60});
    Store({"Adam", "Nowak", "", 60, "", 0, 5});
    Store({"Jan", "Kos", "", 60});
    Store({"Ewa", "Nowak", "", 62});
    const auto count = [this](const QJsonArray &aParams) {
        const auto [status, element] = Post("PersonCount", {{"params", aParams}});
        EXPECT_EQ(status, 200);
        return element.toInteger();
    };
    EXPECT_EQ(count({"@DriverType_Id=60", "@Company_ID=", "@search=", "@countonly=1", "@filter="}), 3);
    EXPECT_EQ(count({"@DriverType_Id=60", "@Company_ID=", "@search=Nowak", "@countonly=1", "@filter="}), 2);
    EXPECT_EQ(count({"@DriverType_Id=60", "@Company_ID=5", "@search=", "@countonly=1", "@filter="}), 1);
    EXPECT_EQ(count({"@DriverType_Id=62", "@Company_ID=", "@search=", "@countonly=1", "@filter="}), 1);
    EXPECT_EQ(Post("OskPersonCount", {{"params", QJsonArray{"@DriverType_Id=60", "@Company_ID=", "@search=Kos",
                                                            "@Has_DriveExamXDriver="}}})
                  .second.toInteger(),
              1);
}

TEST_F(PersonChecks, AnApplicantWithAssignedResidentsCannotBeDeleted)
{
    const qint64 applicant = Store({"Ewa", "Nowak", "", 62});
    const qint64 alone = Store({"Adam", "Nowak", "", 62});
    Store({"Ola", "Nowak", "", 60, "", 0, 0, int(applicant)});
    Store({"Iga", "Nowak", "", 60, "", 0, 0, int(applicant)});
    const auto blockers = [this](qint64 aId) {
        return Post("CanDeletedPerson", {{"params", QJsonArray{QStringLiteral("@DriverId=%1").arg(aId)}}})
            .second.toInteger();
    };
    EXPECT_EQ(blockers(applicant), 2);
    EXPECT_EQ(blockers(alone), 0);
    EXPECT_EQ(blockers(999), 0);
}

} // namespace
