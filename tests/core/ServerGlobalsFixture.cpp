/*
 * Starts the process-wide objects against the harness's server and takes them down again around
 * each test. The constructor writes the server's address to a params file, lets start-up read it,
 * then installs the current user and finally the data module. The destructor goes the other way
 * and also empties caches that would otherwise carry over into the next test.
 */
#include "tests/core/ServerGlobalsFixture.h"

#include "core/dictionaries/BasicParam.h"
#include "core/rest/CustomObjectFromJSON.h"
#include "core/util/FormatSettings.h"
#include "core/app/Globals.h"
#include "core/lpc/LPCParameterClasses.h"
#include "core/config/XniFile.h"
#include "core/users/Users.h"
#include "server/demo/DemoSeed.h"
#include "server/methods/Privileges.h"
#include "tests/support/DemoSnapshot.h"

namespace {

namespace server_globals_fixture {
// The current user with the strings of the users module's TUser, which hold its credentials.
class TFixtureUser : public TDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TFixtureUser)

protected:
    TFixtureUser() = default;
    // Sized by the real TUser's string count, so that its login and password indexes are valid
    // here too.
    void InitPropertyArrays() override { SetPropertyArrayLength(diptString, TUser::strCount); }
};
IMPLEMENT_PERSISTENT_CLASS(TFixtureUser, TDatabaseItem, "ServerGlobalsFixture")
} // namespace server_globals_fixture

} // namespace

TServerGlobalsFixture::TServerGlobalsFixture(server::ServerConfig aConfig) : Harness(std::move(aConfig))
{
    RegisterLPCParameterClasses();
    RegisterBasicParamClasses();
    SetRestTimeoutProvider([]() { return 3000; });
    // The file must be written before InitializeGlobals reads it from the same folder.
    TXniFile params(FDir.filePath(QStringLiteral("params.xni")), XniFileKey());
    params.WriteString(QStringLiteral("Connection"), QStringLiteral("URL"), Harness.BaseUrl());
    params.UpdateFile();
    InitializeGlobals(FDir.path(), FDir.path());
    // Set once more after start-up, so that the harness's address holds whatever start-up made of
    // the file.
    SetServerBaseURL(Harness.BaseUrl());
    auto user = Create<server_globals_fixture::TFixtureUser>();
    user->SetId(static_cast<int>(Harness.UserId()));
    user->SetStringProperty(TUser::strLogin, TServerHarness::UserLogin);
    user->SetStringProperty(TUser::strPassword, TServerHarness::UserPassword);
    SetCurrentUser(std::move(user));
    DataModule = std::make_unique<TdmMain>();
}

TServerGlobalsFixture::~TServerGlobalsFixture()
{
    // The data module goes first, while the globals still exist.
    DataModule.reset();
    FinalizeGlobals();
    ClearCachedBasicParams();
    ResetFormatSettings();
}

void TServerGlobalsFixture::SeedDemo(const QList<int> &aPrivileges)
{
    SeedDemoServer(Harness.Server(), TDemoParts::Records);
    server::grantPrivileges(Harness.Server().database(), Harness.UserId(), aPrivileges);
}

QList<server::JournalEntry> TServerGlobalsFixture::Requests(const QString &aMethod) const
{
    QList<server::JournalEntry> found;
    for (const server::JournalEntry &entry : Harness.Journal()) {
        // Decoded first, so that an escaped target still matches. The slash demands a whole name:
        // "List" finds ".../List" but not ".../BasicParamList".
        const QString target = QString::fromUtf8(QByteArray::fromPercentEncoding(entry.target));
        if (target.endsWith(QLatin1Char('/') + aMethod))
            found.append(entry);
    }
    return found;
}
