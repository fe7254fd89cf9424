#pragma once

// The program's server side as the data module sees it: the server harness with the users'
// methods, the current user "jan" logged on by credentials, and a data module on that server.

#include "companies/model/Companies.h"
#include "core/rest/CustomObjectFromJSON.h"
#include "core/app/Globals.h"
#include "core/app/MainDM.h"
#include "core/users/Session.h"
#include "core/users/Users.h"
#include "server/demo/DemoSeed.h"
#include "server/methods/UserAccounts.h"
#include "tests/support/DemoSnapshot.h"
#include "tests/support/RecordingUserMessages.h"
#include "tests/support/ServerHarness.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

class TDataModuleFixture
{
public:
    // aConfig: the server's own settings (without its own additions, say), the harness's added.
    explicit TDataModuleFixture(server::ServerConfig aConfig = {}) : Harness(std::move(aConfig))
    {
        RegisterCompaniesClasses();
        RegisterUsersClasses();
        RegisterSessionClasses();
        SetRestTimeoutProvider([]() { return 3000; });
        server::registerUserAccounts(Harness.Server());
        SetServerBaseURL(Harness.BaseUrl());
        SetCurrentUser(NewUser(TServerHarness::UserLogin, TServerHarness::UserPassword));
        DataModule = std::make_unique<TdmMain>();
    }
    ~TDataModuleFixture()
    {
        DataModule.reset();
        SetCurrentUser(nullptr);
        SetServerBaseURL(DefaultServerBaseURL());
        SetCompanyCode(QString());
    }
    TDataModuleFixture(const TDataModuleFixture &) = delete;
    TDataModuleFixture &operator=(const TDataModuleFixture &) = delete;

    static std::unique_ptr<TUser> NewUser(const QString &aLogin, const QString &aPassword)
    {
        std::unique_ptr<TUser> user = Create<TUser>();
        user->SetLogin(aLogin);
        user->SetPassword(aPassword);
        return user;
    }

    // The demo installation: owner company "DEMO", its administrator and clerk, groups, the
    // module catalogue.
    void SeedDemo()
    {
        SeedDemoServer(Harness.Server(), TDemoParts::RecordsAndAccounts);
        SetCompanyCode(server::DemoAccount::CompanyCode);
    }

    // The requests whose target contains aPart.
    QList<server::JournalEntry> Requests(const QByteArray &aPart) const
    {
        QList<server::JournalEntry> found;
        for (const server::JournalEntry &entry : Harness.Journal())
            if (entry.target.contains(aPart))
                found.append(entry);
        return found;
    }
    static QJsonObject BodyOf(const server::JournalEntry &aEntry)
    {
        return QJsonDocument::fromJson(aEntry.body).object();
    }

    TServerHarness Harness;
    TRecordingUserMessages Messages;
    std::unique_ptr<TdmMain> DataModule;
};
