#include "tests/support/ServerHarness.h"

#include "platform/http/HttpSession.h"
#include "server/methods/Privileges.h"

#include <QCoreApplication>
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

} // namespace

TServerHarness::TServerHarness(server::ServerConfig aConfig)
{
    SetSessionPragma(QString());
    if (aConfig.attachmentsDirectory.isEmpty()) {
        FAttachments = std::make_unique<QTemporaryDir>();
        aConfig.attachmentsDirectory = FAttachments->path();
    }
    FServer = std::make_unique<server::Server>(Config(std::move(aConfig)));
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
