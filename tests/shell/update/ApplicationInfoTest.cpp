// The record of the program's use, written after every login, against the project's server.
#include "shell/update/ApplicationInfoClasses.h"
#include "tests/support/DataModuleFixture.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// Writes usage records from the client's objects to a test server and compares what the object
// reports with what the server's table then holds. The record classes are registered on
// construction, before a test calls Create; the data module fixture is a member, so it is already
// set up by then and is new for each test. After a write, the outcome is read from the table, the
// journal of sent requests, the request count or the recorded error messages.
class ApplicationInfo : public ::testing::Test
{
protected:
    ApplicationInfo() { RegisterApplicationInfoClasses(); }

    // Reads the table directly on the server, so a check sees stored values and not the client's
    // copy. Values come as text in the order user, name, version.
    QList<QStringList> Rows()
    {
        const server::SqlResult result = Fixture.Harness.Server().database().query(
            QStringLiteral("SELECT user_id, name, version FROM application_info ORDER BY id"));
        QList<QStringList> rows;
        for (const server::SqlRow &row : result.Rows)
            rows.append({server::toText(row.value(0)), server::toText(row.value(1)), server::toText(row.value(2))});
        return rows;
    }

    TDataModuleFixture Fixture;
};

TEST_F(ApplicationInfo, EveryLoginUpdatesTheUsersOneRecordAndTheIdComesBack)
{
    const QString user = QString::number(Fixture.Harness.UserId());
    ASSERT_TRUE(WriteApplicationInfo(static_cast<int>(Fixture.Harness.UserId())));
    ASSERT_TRUE(WriteApplicationInfo(static_cast<int>(Fixture.Harness.UserId())));
    EXPECT_EQ(Rows(), (QList<QStringList>{{user, QStringLiteral("Tessaria"), QStringLiteral("2.25.1")}}));

    // This object has no id, only user, name and version, yet its write must change the existing
    // row and not add a second one.
    const std::unique_ptr<TApplicationInfo> info = Create<TApplicationInfo>();
    info->SetUser_Id(static_cast<int>(Fixture.Harness.UserId()));
    info->SetName(QStringLiteral("Tessaria"));
    info->SetVersion(QStringLiteral("2.26.0"));
    ASSERT_TRUE(info->WriteToDatabase());
    EXPECT_GT(info->Id(), 0);
    EXPECT_EQ(Rows(), (QList<QStringList>{{user, QStringLiteral("Tessaria"), QStringLiteral("2.26.0")}}));

    const QList<server::JournalEntry> sent = Fixture.Requests("SetApplicationInfo");
    ASSERT_FALSE(sent.isEmpty());
    // The last request is the write of 2.26.0, and the version is expected at index 1 of the
    // string properties.
    const QJsonObject record =
        TDataModuleFixture::BodyOf(sent.last()).value(QStringLiteral("ApplicationInfo")).toObject();
    EXPECT_EQ(record.value(QStringLiteral("fStringProperties")).toArray().at(1).toString(), QStringLiteral("2.26.0"));
    EXPECT_TRUE(Fixture.Messages.Errors.isEmpty());
}

// Nothing is set after creation, so the write returns true without a request: success alone does
// not show that the server was reached.
TEST_F(ApplicationInfo, AnUnchangedRecordSendsNothing)
{
    const std::unique_ptr<TApplicationInfo> info = Create<TApplicationInfo>();
    const int before = Fixture.Harness.RequestCount();
    EXPECT_TRUE(info->WriteToDatabase());
    EXPECT_EQ(Fixture.Harness.RequestCount(), before);
}

TEST_F(ApplicationInfo, TheServerRefusesARecordOfAnotherUser)
{
    const std::unique_ptr<TApplicationInfo> info = Create<TApplicationInfo>();
    // Adding 1000 gives an id that differs from the logged-in user's.
    info->SetUser_Id(static_cast<int>(Fixture.Harness.UserId()) + 1000);
    info->SetName(QStringLiteral("Tessaria"));
    EXPECT_FALSE(info->WriteToDatabase());
    EXPECT_EQ(info->Id(), 0);
    EXPECT_EQ(Fixture.Messages.Errors, QStringList{QStringLiteral("Nieudana próba zapisu!")});
    EXPECT_TRUE(Rows().isEmpty());
}

TEST_F(ApplicationInfo, WrittenFromItsJsonKeepingTheWriteParameters)
{
    // Only the JSON of this object is used. It is never written itself, so the single row found at
    // the end comes from info.
    const std::unique_ptr<TApplicationInfo> source = Create<TApplicationInfo>();
    source->SetUser_Id(static_cast<int>(Fixture.Harness.UserId()));
    source->SetName(QStringLiteral("updater"));
    source->SetVersion(QStringLiteral("1.0"));
    const QJsonObject json{{QStringLiteral("ApplicationInfo"), source->ToJsonObject()}};

    const std::unique_ptr<TApplicationInfo> info = Create<TApplicationInfo>();
    // Both values are set beforehand to tell replaced from kept: the version must give way to 1.0
    // from the JSON, while the write parameters must outlast the call.
    info->SetVersion(QStringLiteral("left over"));
    info->SetWriteParams(TWriteParams{wpMakeVersion});
    ASSERT_TRUE(info->WriteToDatabaseFromJSON(json));
    EXPECT_EQ(info->WriteParams(), TWriteParams{wpMakeVersion});
    EXPECT_EQ(info->Name(), QStringLiteral("updater"));
    EXPECT_EQ(Rows().size(), 1);
    EXPECT_EQ(Rows().first().at(2), QStringLiteral("1.0"));
}

} // namespace
