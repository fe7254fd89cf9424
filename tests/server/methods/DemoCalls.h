/*
 * Gives the tests in this directory a seeded demo server and three ready log-ons to call it with.
 * The fixture's constructor seeds the data, logs each user on with a name and password and keeps
 * the session text from the reply; a test then passes that text through As() to Call() or to one
 * of the helpers built on it. Every call opens its own connection, so the session text is the only
 * thing that links two calls of a user. Other helpers read the server's database and session list
 * directly, past the HTTP layer, to check what a call left behind.
 */
#pragma once

// The demo server over real sockets as its users call it: the administrator, the demo clerk
// (the resident desk) and a user who holds no privilege at all.
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DatasetSimpleObj.h"
#include "server/demo/DemoSeed.h"
#include "server/http/Server.h"
#include "server/methods/UserAccounts.h"
#include "tests/support/DemoSnapshot.h"
#include "tests/support/RawHttp.h"
#include "tests/support/ServerHarness.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace server;

// The parts of a reply that tests look at. A part the reply lacks stays empty, and Element is then
// undefined, so one type serves for answers, refusals and log-ons.
struct TReply
{
    int Status = 0;
    QJsonValue Element; // element 0 of "result"
    QByteArray Pragma;  // "dssession=..." as the client sends it back
    QString Error;      // "error" of a refused call
};

class TDemoCalls : public ::testing::Test
{
protected:
    // aConfig: the server's own settings (without its own additions, say), the harness's added.
    explicit TDemoCalls(server::ServerConfig aConfig = {}) : Harness(std::move(aConfig))
    {
        // The seeding has to come first: the accounts used in the next lines exist only after it.
        SeedDemoServer(Harness.Server(), TDemoParts::RecordsAndAccounts);
        // The log-on's status is not checked here. If it fails, Admin stays empty and the test's
        // later calls go out without a session.
        Admin = Call("GET", "Connection", Basic(DemoAccount::Login, DemoAccount::Password)).Pragma;
        Clerk = Call("GET", "Connection", Basic(DemoClerk::Login, DemoClerk::Password)).Pragma;
        // This user is added with an empty list of privileges, and must exist before the log-on on
        // the next line.
        addDemoUser(Harness.Server(), QStringLiteral("nikt"), QStringLiteral("nikt"), QStringLiteral("Nikt"), {});
        Nobody = Call("GET", "Connection", Basic(QStringLiteral("nikt"), QStringLiteral("nikt"))).Pragma;
    }

    // Gives one header line without its line end, as As() does; Call() adds the line end, so
    // either can be passed as aAuth.
    static QByteArray Basic(const QString &aLogin, const QString &aPassword)
    {
        return BasicAuthorizationHeader(aLogin, aPassword);
    }
    static QByteArray As(const QByteArray &aPragma) { return "Pragma: " + aPragma; }

    // Sends one request and takes the reply apart. aAuth must be a single complete header line,
    // and aBody is sent as it is, with its length in bytes.
    TReply Call(const QByteArray &aVerb, const QByteArray &aMethod, const QByteArray &aAuth,
                const QByteArray &aBody = {})
    {
        TRawConnection connection(Harness.Server().port());
        connection.Send(aVerb + ' ' + Harness.Server().config().basePath + "THttpTessaria/" + aMethod +
                        " HTTP/1.1\r\nHost: x\r\n" + aAuth + "\r\nContent-Length: " + QByteArray::number(aBody.size()) +
                        "\r\n\r\n" + aBody);
        const QByteArray reply = connection.ReadReply();
        TReply result;
        result.Status = TRawConnection::Status(reply);
        const QJsonObject body = QJsonDocument::fromJson(TRawConnection::Body(reply)).object();
        result.Element = body.value("result").toArray().at(0);
        result.Error = body.value("error").toString();
        const qsizetype pragma = reply.indexOf("\r\nPragma: dssession=");
        if (pragma >= 0)
            result.Pragma = reply.mid(pragma + 10, reply.indexOf(',', pragma) - pragma - 10);
        return result;
    }
    // "GetDataSet" of a stored procedure of schema "dbo" with its parameter text.
    TReply Open(const QByteArray &aAuth, const char *aName, const QString &aParams)
    {
        // The key is spelled "stroredprocname" in every GetDataSet body of these tests; a tidied
        // spelling would send a different key.
        const QJsonObject body{{"params", aParams}, {"schemaname", "dbo"}, {"stroredprocname", QLatin1String(aName)}};
        return Call("POST", "GetDataSet", aAuth, QJsonDocument(body).toJson(QJsonDocument::Compact));
    }
    // Runs a procedure through "StoredProc", whose body names the same three things with other
    // keys than Open() does: "schema" and "proc".
    TReply Procedure(const QByteArray &aAuth, const char *aName, const QString &aParams)
    {
        const QJsonObject body{{"schema", "dbo"}, {"proc", QLatin1String(aName)}, {"params", aParams}};
        return Call("POST", "StoredProc", aAuth, QJsonDocument(body).toJson(QJsonDocument::Compact));
    }
    qint64 UserId(const QString &aLogin)
    {
        return toInt64(
            Harness.Server().database().scalar(QStringLiteral("SELECT id FROM users WHERE login = ?1"), {aLogin}));
    }
    // Looks up the server's own record of a session by rebuilding the text a client sends. It
    // returns a copy, so the result outlives the list; without a match it is a default
    // SessionInfo.
    SessionInfo SessionOf(const QByteArray &aPragma)
    {
        for (const SessionInfo &session : Harness.Server().sessions().list())
            if ("dssession=" + session.id.toLatin1() == aPragma)
                return session;
        return {};
    }
    // The session names the "Sessions" list shows to the holder of aPragma.
    QStringList ListedSessions(const QByteArray &aPragma)
    {
        const TReply reply = Call("GET", "Sessions", As(aPragma));
        EXPECT_EQ(reply.Status, 200);
        TClientDataSet list;
        // The reply is read through the program's own data set classes, so this also exercises the
        // format in which a list travels.
        TDatasetSimpleObj::FromJson(reply.Element.toObject())->ToClientDataSet(list);
        QStringList names;
        for (list.First(); !list.Eof(); list.Next())
            names.append(list.FieldByName(QStringLiteral("SessionName")).AsString());
        return names;
    }

    // Everything the server stores, to show that a refused call changed nothing.
    QString Snapshot()
    {
        // The rows are sorted by their first two columns, so equal contents give equal text and
        // two snapshots can be compared as strings. Only the five tables named below are read.
        QStringList rows;
        Database &db = Harness.Server().database();
        for (const char *table : {"objects", "persons", "basic_params", "users", "account_software"}) {
            for (const SqlRow &row :
                 db.query(QStringLiteral("SELECT * FROM %1 ORDER BY 1, 2").arg(QLatin1String(table))).Rows) {
                QStringList cells;
                for (const SqlValue &cell : row)
                    cells.append(toText(cell));
                rows.append(cells.join(QLatin1Char('|')));
            }
        }
        return rows.join(QLatin1Char('\n'));
    }
    qint64 FirstPersonId()
    {
        return toInt64(Harness.Server().database().scalar(QStringLiteral("SELECT MIN(id) FROM persons")));
    }
    // Reads a parameter set's stored text from the object store; an id that is not stored gives an
    // empty text.
    QString StoredParameterSet(qint64 aId)
    {
        return Harness.Server()
            .objects()
            .load(QStringLiteral("LPCParameterClasses.TLPCParameter"), aId)
            .value_or(QString());
    }

    // Declared before the session texts, so the server is up before the constructor's body makes
    // its calls.
    TServerHarness Harness;
    QByteArray Admin;
    QByteArray Clerk;
    QByteArray Nobody; // a user holding no privilege at all
};
