#include "tests/support/ServerHarness.h"

#include "platform/http/HttpSession.h"
#include "server/methods/Privileges.h"
#include "server/store/Database.h"

#include <QCoreApplication>
#include <QDate>
#include <QThread>

const QString TServerHarness::UserLogin = QStringLiteral("jan");
const QString TServerHarness::UserPassword = QStringLiteral("tajne");
const QList<int> TServerHarness::AdministratorTags = {server::UsersAndGroupsTag, server::SettingsTag,
                                                      server::ParametersTag, server::SessionsTag};

namespace {

// The classes, procedures and methods the test programs register of their own (a test class, a
// list they serve from a table of their own): the privilege table lists them as the server lists
// its own, open to every user who logged on.
void ListTestOnlyEntries(server::AccessTable &aTable)
{
    const server::Gate everyone = server::Gate::everyone();
    for (const char *classPath : {"Place.TPlace", "UiTest.TTestCard", "TestModule.TTestItem", "Test.TThing"})
        aTable.listClass(QLatin1String(classPath), {everyone, everyone, everyone});
    for (const char *procedure :
         {"TEST_Fares", "TEST_Types", "TEST_Ids", "X_List", "X_Name", "X_Do", "LPC_Street_SelectTree",
          "LPC_Product_SelectAll", "LPC_Place_SelectTree", "ADMIN_ReportDef_WhereReportTypeId"})
        aTable.listProcedure(QLatin1String(procedure), everyone);
    for (const char *method : {"PersonsForCard", "PersonsCount"})
        aTable.listMethod("POST", QLatin1String(method), everyone);
}

// A new server's database as the first harness of the test program (on the same day) made it:
// the schema and the rows the server writes when it starts (the calendar's days). Every later
// harness whose server would start on an empty in-memory database starts on a copy of it instead,
// so the schema is made once per test program rather than once per test, which is most of what a
// harness costs under the sanitizers. Its server then starts as on a database made before, as the
// real server does on every start after its first.
struct THarnessTemplate
{
    QDate Day;
    std::unique_ptr<server::Database> Database;
    int Copies = 0;
};

THarnessTemplate &HarnessTemplate()
{
    static THarnessTemplate harnessTemplate;
    return harnessTemplate;
}

} // namespace

TServerHarness::TServerHarness(server::ServerConfig aConfig)
{
    SetSessionPragma(QString());
    if (aConfig.attachmentsDirectory.isEmpty()) {
        FAttachments = std::make_unique<QTemporaryDir>();
        aConfig.attachmentsDirectory = FAttachments->path();
    }
    THarnessTemplate &start = HarnessTemplate();
    const bool emptyDatabase = aConfig.databaseFile == QLatin1String(":memory:");
    const bool fromTemplate = emptyDatabase && start.Database && start.Day == QDate::currentDate();
    // Holds the copy until the server has opened it: a database of SQLite's "memdb" lives while a
    // connection to it is open, and every connection of the process may open it by name.
    std::unique_ptr<server::Database> copy;
    if (fromTemplate) {
        aConfig.databaseFile = QStringLiteral("file:/tessaria-test-%1-%2?vfs=memdb")
                                   .arg(QCoreApplication::applicationPid())
                                   .arg(++start.Copies);
        copy = std::make_unique<server::Database>(aConfig.databaseFile);
        copy->copyFrom(*start.Database);
    }
    FServer = std::make_unique<server::Server>(Config(std::move(aConfig)));
    copy.reset();
    if (emptyDatabase && !fromTemplate) {
        start.Database = std::make_unique<server::Database>(QStringLiteral(":memory:"));
        start.Database->copyFrom(FServer->database());
        start.Day = QDate::currentDate();
    }
    FUserId = FServer->addUser(UserLogin, UserPassword, QStringLiteral("Jan Kowalski"), 1);
    // The tests' user administers the installation: users, settings, parameters and sessions.
    server::grantPrivileges(FServer->database(), FUserId, AdministratorTags);
    ListTestOnlyEntries(FServer->access());
    FServer->start();
}

server::ServerConfig TServerHarness::Config(server::ServerConfig aConfig)
{
    // Tests read what the client sent; the server keeps no journal unless asked to.
    if (aConfig.journalEntries == 0)
        aConfig.journalEntries = JournalEntries;
    // Hashes as the server makes them, at a cost that keeps hundreds of log-ons quick.
    aConfig.passwordCost = std::min(aConfig.passwordCost, PasswordCost);
    return aConfig;
}

server::ServerConfig TServerHarness::WithoutOwnAdditions(server::ServerConfig aConfig)
{
    aConfig.ownAdditions = false;
    return aConfig;
}

TServerHarness::~TServerHarness()
{
    FServer->stop();
    SetSessionPragma(QString());
}

QString TServerHarness::SessionBaseUrl() const
{
    return FServer->rootUrl() + QString::fromUtf8(FServer->config().basePath);
}

bool WaitUntil(const std::function<bool()> &aCondition, std::chrono::milliseconds aTimeout)
{
    const auto deadline = std::chrono::steady_clock::now() + aTimeout;
    while (!aCondition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return true;
}
