// The calls that answer whether they changed anything, over real sockets on a server whose
// database is a file (as the demo program's is, with reads on connections of their own): each says
// "changed" when its row was there and "not changed" when nothing matched, and the row itself
// shows which.
#include "server/http/Server.h"
#include "server/methods/Devices.h"
#include "server/methods/Privileges.h"
#include "server/methods/ResidentsAndCompanies.h"
#include "server/store/Database.h"
#include "tests/support/RawHttp.h"
#include "tests/support/ServerHarness.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace server;

class ChangedRowsOnFile : public ::testing::Test
{
protected:
    ChangedRowsOnFile()
    {
        registerResidentsAndCompanies(Harness.Server());
        // SettingsTag: the calendar; 43011 ("Ulgi"): the designations' periods.
        grantPrivileges(Db(), Harness.UserId(),
                        {SettingsTag, CardsTag, ResidentsTag, ReportGeneratorTag, DevicesTag, DeviceGroupsTag, 43011});
        Session =
            Call("GET", "Connection", BasicAuthorizationHeader(TServerHarness::UserLogin, TServerHarness::UserPassword))
                .second.toLatin1();
    }

    // Runs while the members are being initialised, before the constructor's body, so it may use
    // only the folder passed to it.
    static ServerConfig OnFile(const QTemporaryDir &aFolder)
    {
        ServerConfig config;
        config.databaseFile = aFolder.filePath(QStringLiteral("tessaria.sqlite"));
        return config;
    }

    Database &Db() { return Harness.Server().database(); }

    // The reply's status and element 0 of its "result"; for "Connection" the session's pragma.
    std::pair<int, QString> Call(const QByteArray &aVerb, const QByteArray &aMethod, const QByteArray &aAuth,
                                 const QByteArray &aBody = {})
    {
        // Each call opens its own connection, so no request depends on what an earlier one left on
        // the socket. Only the Session text links them.
        TRawConnection connection(Harness.Server().port());
        // aAuth is a whole header line without its line end, which is added here. Content-Length
        // is sent for an empty body too, as 0, so a GET has the same form as a POST.
        connection.Send(aVerb + ' ' + Harness.Server().config().basePath + "THttpTessaria/" + aMethod +
                        " HTTP/1.1\r\nHost: x\r\n" + aAuth + "\r\nContent-Length: " + QByteArray::number(aBody.size()) +
                        "\r\n\r\n" + aBody);
        const QByteArray reply = connection.ReadReply();
        const qsizetype pragma = reply.indexOf("\r\nPragma: dssession=");
        if (aMethod == "Connection" && pragma >= 0)
            return {TRawConnection::Status(reply),
                    QString::fromLatin1(reply.mid(pragma + 10, reply.indexOf(',', pragma) - pragma - 10))};
        // A body that isn't JSON, or has no "result", ends as an undefined value and so as an
        // empty text. The caller's comparison then fails while the status is still reported.
        // {"result":[true]} gives "true" and {"result":[1]} gives "1".
        const QJsonValue element =
            QJsonDocument::fromJson(TRawConnection::Body(reply)).object().value("result").toArray().at(0);
        // The element as text: true/false and numbers alike.
        const QString text = element.isBool()     ? QString::fromLatin1(element.toBool() ? "true" : "false")
                             : element.isDouble() ? QString::number(element.toInteger())
                                                  : element.toString();
        return {TRawConnection::Status(reply), text};
    }
    // aParams is one text of "@name=value" entries, with a line break (\r\n) between two of them,
    // as the special day and firmware cases show.
    std::pair<int, QString> Procedure(const char *aName, const QString &aParams)
    {
        const QJsonObject body{{"schema", "dbo"}, {"proc", QLatin1String(aName)}, {"params", aParams}};
        return Call("POST", "StoredProc", "Pragma: " + Session, QJsonDocument(body).toJson(QJsonDocument::Compact));
    }
    // The class and the id travel in the path, so the request is a GET without a body.
    std::pair<int, QString> Remove(const char *aClass, qint64 aId)
    {
        return Call("GET", QByteArray("DelObject/") + aClass + '/' + QByteArray::number(aId), "Pragma: " + Session);
    }
    // Reads the first value of a query as a number, straight from the database. Besides counts it
    // also serves for MIN(id) and for the special_day column.
    qint64 Count(const QString &aSql, const QList<SqlValue> &aParams) { return toInt64(Db().scalar(aSql, aParams)); }

    // Must stay declared before Harness: members are built in this order, and the harness needs
    // the folder's path. They are destroyed in reverse, so the server is gone before the folder is
    // deleted.
    QTemporaryDir Folder;
    TServerHarness Harness{OnFile(Folder)};
    QByteArray Session;
};

TEST_F(ChangedRowsOnFile, EachCallSaysWhetherItChangedItsRow)
{
    ASSERT_TRUE(Folder.isValid());
    ASSERT_FALSE(Session.isEmpty());
    Database &db = Db();
    // This one day serves two cases: it is the row marked as special, and the calendar_id of the
    // winter break.
    const qint64 day = Count(QStringLiteral("SELECT MIN(id) FROM calendar_days"), {});
    ASSERT_GT(day, 0) << "the server writes the calendar's days when it starts";

    // One entry per call, with the steps as functions because each case has its own table and
    // request. The expected texts differ by route: DelObject answers "true" or "false", StoredProc
    // "1" or "0".
    const struct
    {
        const char *name;
        std::function<qint64()> make;                          // the row the call changes; its id
        std::function<std::pair<int, QString>(qint64)> change; // the call on that id
        std::function<bool(qint64)> changed;                   // the row shows the change
        const char *yes;
        const char *no;
    } cases[] = {
        {"card assignment removed",
         [&db]() {
             return db.insert(QStringLiteral("INSERT INTO em_card_x_passanger (Driver_ID, EmCard_ID) VALUES (1, 1)"));
         },
         [this](qint64 id) { return Remove("EmCardXPassanger.TEmCardXPassanger", id); },
         [this](qint64 id) {
             return Count(QStringLiteral("SELECT COUNT(*) FROM em_card_x_passanger WHERE ID = ?1"), {id}) == 0;
         },
         "true", "false"},
        {"report definition removed",
         [&db]() { return db.insert(QStringLiteral("INSERT INTO report_defs (Name) VALUES ('Zestawienie')")); },
         [this](qint64 id) { return Remove("ReportDefClasses.TReportDef", id); },
         [this](qint64 id) {
             return Count(QStringLiteral("SELECT COUNT(*) FROM report_defs WHERE ID = ?1"), {id}) == 0;
         },
         "true", "false"},
        {"report type removed",
         [&db]() { return db.insert(QStringLiteral("INSERT INTO report_types (NAME) VALUES ('Karty')")); },
         [this](qint64 id) { return Remove("ReportTypeClasses.TReportType", id); },
         [this](qint64 id) {
             return Count(QStringLiteral("SELECT COUNT(*) FROM report_types WHERE ID = ?1"), {id}) == 0;
         },
         "true", "false"},
        {"special day marked", [day]() { return day; },
         [this](qint64 id) {
             // For id 7 the params are "@SpecialDay=1", a line break and "@Id=7".
             return Procedure("ADMIN_Calendar_Set_SpecialDay", QStringLiteral("@SpecialDay=1\r\n@Id=%1").arg(id));
         },
         [this](qint64 id) {
             return Count(QStringLiteral("SELECT special_day FROM calendar_days WHERE id = ?1"), {id}) == 1;
         },
         "1", "0"},
        {"winter break removed",
         [&db, day]() {
             return db.insert(QStringLiteral("INSERT INTO calendar_winter_breaks (calendar_id, province_name)"
                                             " VALUES (?1, 'mazowieckie')"),
                              {day});
         },
         [this](qint64 id) {
             return Procedure("ADMIN_CalendarWinterSchoolHolidays_Delete", QStringLiteral("@Id=%1").arg(id));
         },
         [this](qint64 id) {
             return Count(QStringLiteral("SELECT COUNT(*) FROM calendar_winter_breaks WHERE id = ?1"), {id}) == 0;
         },
         "1", "0"},
        {"device firmware set",
         [&db]() { return db.insert(QStringLiteral("INSERT INTO bus_pcs (BusPCSN) VALUES ('SN-0042')")); },
         [this](qint64 id) {
             return Procedure("MAT_BusPC_UpdateFirmwareVersion",
                              QStringLiteral("@id=%1\r\n@newfirmwareversion=2.7.1").arg(id));
         },
         [this](qint64 id) {
             // Matches on both the id and the new version, so the count is 1 only if this very
             // device got 2.7.1.
             return Count(QStringLiteral("SELECT COUNT(*) FROM bus_pcs WHERE ID = ?1 AND FirmwareVersion = '2.7.1'"),
                          {id}) == 1;
         },
         "1", "0"},
        {"device group removed",
         [&db]() { return db.insert(QStringLiteral("INSERT INTO bus_pc_groups (Name) VALUES ('Zajezdnia')")); },
         [this](qint64 id) { return Procedure("MAT_BusPCGroup_DELETE", QStringLiteral("@ID=%1").arg(id)); },
         [this](qint64 id) {
             return Count(QStringLiteral("SELECT COUNT(*) FROM bus_pc_groups WHERE ID = ?1"), {id}) == 0;
         },
         "1", "0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The row is made just before its call, so the cases don't rely on each other's rows. The
        // special day case makes nothing and returns the id of a day that is already there.
        const qint64 id = c.make();
        ASSERT_GT(id, 0);
        // The missing row is tried with a shifted id and not by repeating this call: marking the
        // same day twice would still find its row, so only another id gives "not changed" in every
        // case.
        const std::pair<int, QString> done = c.change(id);
        EXPECT_EQ(done.first, 200) << done.second.toStdString();
        EXPECT_EQ(done.second.toStdString(), c.yes);
        EXPECT_TRUE(c.changed(id));
        // No such row: nothing changed, and the answer says so.
        const std::pair<int, QString> none = c.change(id + 100000);
        EXPECT_EQ(none.first, 200) << none.second.toStdString();
        EXPECT_EQ(none.second.toStdString(), c.no);
    }
}

// Unused periods of a year go, and the count says how many; a second call finds none.
TEST_F(ChangedRowsOnFile, UnusedDesignationPeriodsAreCountedAsTheyGo)
{
    // Two periods that start in 2031, on 1 January and 1 March, and end on the same day. The test
    // links nothing to them, so both count as unused and the first call must answer 2.
    for (const char *from : {"2031-01-01", "2031-03-01"})
        Db().query(QStringLiteral("INSERT INTO tt_ride_designation_periods (valid_from, valid_to) VALUES (?1, ?2)"),
                   {QString::fromLatin1(from), QStringLiteral("2031-06-30")});
    const std::pair<int, QString> first =
        Procedure("TT_RideDesignationCalendarPeriod_DelUnused", QStringLiteral("@year=2031"));
    EXPECT_EQ(first.first, 200) << first.second.toStdString();
    EXPECT_EQ(first.second, QStringLiteral("2"));
    // The dates are compared as text, so the pattern finds every period whose start begins with
    // 2031.
    EXPECT_EQ(
        Count(QStringLiteral("SELECT COUNT(*) FROM tt_ride_designation_periods WHERE valid_from LIKE '2031%'"), {}), 0);
    const std::pair<int, QString> again =
        Procedure("TT_RideDesignationCalendarPeriod_DelUnused", QStringLiteral("@year=2031"));
    EXPECT_EQ(again.first, 200) << again.second.toStdString();
    EXPECT_EQ(again.second, QStringLiteral("0"));
}

} // namespace
