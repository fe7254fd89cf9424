// The company objects on the server: the owner company read with its plain fields and written
// back by the holders of "Dane urzędu" (only the owner company) and "Firmy"; refused to others.
#include "server/demo/DemoSeed.h"
#include "server/http/Server.h"
#include "server/methods/Privileges.h"
#include "server/methods/UserAccounts.h"
#include "tests/support/DemoSnapshot.h"
#include "tests/support/RawHttp.h"
#include "tests/support/ServerHarness.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using namespace server;

// Seeds the demo records and accounts, then reads and writes companies over HTTP as different
// users. Call signs in with a login and password on each request, and Read fetches a company
// through the demo account. The write test follows one path per row: read the company, change its
// telephone, send the whole object back as the row's user, and read it again to see whether the
// change was stored.
class CompanyObjects : public ::testing::Test
{
protected:
    CompanyObjects()
    {
        SeedDemoServer(Harness.Server(), TDemoParts::RecordsAndAccounts);
        // Needs the seeded companies, so it follows the seeding. The ids are looked up rather than
        // fixed, and OtherId may be whichever company isn't the owner.
        OwnerId =
            toInt64(Harness.Server().database().scalar(QStringLiteral("SELECT id FROM companies WHERE is_owner = 1")));
        OtherId = toInt64(
            Harness.Server().database().scalar(QStringLiteral("SELECT id FROM companies WHERE is_owner = 0 LIMIT 1")));
        // An account with this one privilege only, so its rows show what "Dane urzędu" allows by
        // itself.
        addDemoUser(Harness.Server(), QStringLiteral("sekretarka"), QStringLiteral("Sekret12"),
                    QStringLiteral("Sekretarka"), {OfficeDataTag});
    }

    // The status and element 0 of "result" of one call with Basic authentication.
    std::pair<int, QJsonValue> Call(const QByteArray &aVerb, const QByteArray &aMethod, const QString &aLogin,
                                    const QString &aPassword, const QByteArray &aBody = {})
    {
        TRawConnection connection(Harness.Server().port());
        connection.Send(aVerb + ' ' + Harness.Server().config().basePath + "THttpTessaria/" + aMethod +
                        " HTTP/1.1\r\nHost: x\r\n" + BasicAuthorizationHeader(aLogin, aPassword) +
                        "\r\nContent-Length: " + QByteArray::number(aBody.size()) + "\r\n\r\n" + aBody);
        const QByteArray reply = connection.ReadReply();
        return {TRawConnection::Status(reply),
                QJsonDocument::fromJson(TRawConnection::Body(reply)).object().value("result").toArray().at(0)};
    }
    // Reads as the demo account whoever is being tested, so a user's own rights don't affect the
    // comparison. The element is a text that itself holds JSON and is parsed a second time. A
    // failed read gives an empty object.
    QJsonObject Read(qint64 aId)
    {
        const auto [status, element] = Call("GET", "GetObject/Companies.TCompany/" + QByteArray::number(aId),
                                            DemoAccount::Login, DemoAccount::Password);
        EXPECT_EQ(status, 200);
        return QJsonDocument::fromJson(element.toString().toUtf8()).object();
    }
    // Element 10 of fStringProperties is the telephone. toArray gives a copy, so the changed array
    // has to be put back into the object. The other fields go back as they were read. The array
    // must have more than 10 elements, since the index is written to directly.
    static QByteArray WithPhone(QJsonObject aCompany, const QString &aPhone)
    {
        QJsonArray strings = aCompany.value("fStringProperties").toArray();
        strings[10] = aPhone;
        aCompany.insert("fStringProperties", strings);
        return QJsonDocument(aCompany).toJson(QJsonDocument::Compact);
    }

    TServerHarness Harness;
    qint64 OwnerId = 0;
    qint64 OtherId = 0;
};

TEST_F(CompanyObjects, TheOwnerCompanyCarriesItsPlainFields)
{
    const QJsonArray strings = Read(OwnerId).value("fStringProperties").toArray();
    // Stops the test here if the list has another length, because the checks below go by position.
    ASSERT_EQ(strings.size(), 20);
    EXPECT_EQ(strings.at(0).toString(), DemoAccount::CompanyName);
    EXPECT_EQ(strings.at(3).toString(), DemoAccount::CompanyCode);
    EXPECT_EQ(strings.at(5).toString(), QStringLiteral("9512345675"));
    EXPECT_EQ(strings.at(8).toString(), QStringLiteral("sekretariat@gmina-demo.pl"));
}

TEST_F(CompanyObjects, WhoMayWriteWhichCompany)
{
    // The rows on another company mean something only if the seed holds a company besides the
    // owner.
    ASSERT_GT(OtherId, 0);
    struct Row
    {
        const char *Who;
        QString Login;
        QString Password;
        qint64 Company;
        int Status;
    };
    const Row rows[] = {
        {"office data, own office", QStringLiteral("sekretarka"), QStringLiteral("Sekret12"), OwnerId, 200},
        {"office data, another company", QStringLiteral("sekretarka"), QStringLiteral("Sekret12"), OtherId, 403},
        {"clerk, own office", DemoClerk::Login, DemoClerk::Password, OwnerId, 403},
        {"administrator, another company", DemoAccount::Login, DemoAccount::Password, OtherId, 200},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Who);
        // Read anew for each row, as earlier rows leave their changes: the clerk's row finds the
        // telephone that the first row stored.
        const QJsonObject before = Read(row.Company);
        // A telephone number of at most 20 characters, told apart by the row.
        const QString phone = QStringLiteral("22 %1 %2").arg(row.Status).arg(&row - rows);
        const auto [status, element] =
            Call("POST", "SetObject/Companies.TCompany", row.Login, row.Password, WithPhone(before, phone));
        EXPECT_EQ(status, row.Status);
        const QString stored = Read(row.Company).value("fStringProperties").toArray().at(10).toString();
        if (row.Status == 200) {
            // A successful save answers with the id of the company it wrote, here the same one
            // that was sent.
            EXPECT_EQ(element.toInteger(), row.Company);
            EXPECT_EQ(stored, phone);
        } else {
            // A 403 alone isn't enough: the telephone must also still be the one read before the
            // call.
            EXPECT_EQ(stored, before.value("fStringProperties").toArray().at(10).toString());
        }
    }
}

} // namespace
