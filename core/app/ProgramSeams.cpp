#include "core/app/ProgramSeams.h"

#include "core/app/Globals.h"
#include "core/app/MainDM.h"
#include "core/domain/CompanyReading.h"
#include "core/objects/Companies.h"
#include "core/rest/ObjectFromJSON.h"
#include "core/rest/ServerContext.h"
#include "core/users/CurrentUser.h"
#include "core/users/UserSettings.h"
#include "core/users/Users.h"
#include "core/util/VQPrivilagesUtil.h"
#include "platform/exceptions/Exceptions.h"
#include "core/util/UserMessages.h"
#include "platform/http/HttpSession.h"
#include "platform/http/ServerCallGuard.h"

void InstallCoreSeams(TSeamGuards &aSeams)
{
    aSeams.Install(&SetDataModuleCalls, aSeams.Keep(NewDataModuleCalls()));
    aSeams.Install(&SetCurrentCredentialsProvider, &CurrentUserCredentials);
    aSeams.Install(&SetRestTimeoutProvider, &GetHTTPTimeout);
    aSeams.Install(&SetUpgradeRequiredHandler, &ShowUpgradeRequiredAndQuit);
}

void InstallServerSeams(TSeamGuards &aSeams, std::function<void()> aLogoutUser)
{
    aSeams.Install(&SetServerDateTimeProvider, [] {
        const TServerCredentials user = CurrentCredentials();
        return GetServerDateTime(ServerBaseURL(), user.Login, user.Password);
    });
    aSeams.Install(&SetSessionLimitHandler, [](bool &ARetry) { SessionLimitLogout(ARetry); });
    aSeams.Install(&SetSessionLimitHandlers, {[] { SetSessionPragma(QString()); }, std::move(aLogoutUser)});
    TCompanyServer companies;
    companies.StoredFunc = [](TdmMain *admMain, const QString &aSchema, const QString &aName, const QString &aParams) {
        TdmMain *main = admMain ? admMain : GlobaldmMain();
        if (!main)
            throw EDatabaseError(QStringLiteral("Brak modułu danych: nie można wywołać funkcji %1").arg(aName));
        return main->StoredFunc(aSchema, aName, aParams);
    };
    companies.ReadFromDatabase = &ReadCompanyFromServer;
    aSeams.Install(&SetCompanyServer, std::move(companies));
    aSeams.Install(&SetUserPrivileges, &CurrentUserPrivileges());
    aSeams.Install(&SetServerWaitHook, [](bool aWaiting) { UserMessages().SetBusy(aWaiting); });
}
