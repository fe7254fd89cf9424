/*
 * Plugs the program's own functions into the hooks that the lower layers offer. Most of what is
 * installed is a function that runs later, when the layer below needs an answer. The CA file name
 * is the exception, worked out from the ini file during the call. Each installation goes through
 * the caller's TSeamGuards.
 */
#include "core/app/ProgramSeams.h"

#include "core/app/Globals.h"
#include "core/app/MainDM.h"
#include "core/config/AppEnvironment.h"
#include "core/config/LocalConfigLog.h"
#include "core/config/ProxyGlobals.h"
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
#include "platform/inifile/MemIniFile.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The proxy of the registry settings as the REST layer takes it: none while UseProxy is off or
// the settings cannot be read.
TProxyParams RegistryProxy()
{
    bool useProxy = false;
    TProxyParams proxy;
    // The fields may be filled although the proxy is switched off, so an empty set is returned
    // then instead of the filled one.
    if (!GetProxySettings(useProxy, proxy.ProxyServer, proxy.ProxyPort, proxy.BasicAuthentication, proxy.ProxyPassword,
                          proxy.ProxyUsername) ||
        !useProxy)
        return {};
    return proxy;
}

} // namespace

void InstallCoreSeams(TSeamGuards &aSeams)
{
    aSeams.Install(&SetDataModuleCalls, aSeams.Keep(NewDataModuleCalls()));
    aSeams.Install(&SetCurrentCredentialsProvider, &CurrentUserCredentials);
    aSeams.Install(&SetRestTimeoutProvider, &GetHTTPTimeout);
    aSeams.Install(&SetRestProxyProvider, &RegistryProxy);
    aSeams.Install(&SetUpgradeRequiredHandler, &ShowUpgradeRequiredAndQuit);
}

void InstallTrustedCAFile(TSeamGuards &aSeams)
{
    QString caFile;
    if (const std::unique_ptr<TMemIniFile> ini = OpenUserIniFile(true))
        caFile = ini->ReadString(QStringLiteral("TLS"), QStringLiteral("CAFile"), QString()).trimmed();
    if (!caFile.isEmpty()) {
        // A relative name such as "certs/ca.pem" lands under the program's folder; an absolute one
        // is left as it is.
        caFile = QDir(ProgramDir()).absoluteFilePath(caFile);
        // The file is read at every connection; one missing now is reported here, where the
        // administrator looks, and the https calls then fail with the certificate error.
        if (!QFileInfo(caFile).isReadable())
            qCWarning(lcConfig) << "The CA file named in default.ini ([TLS] CAFile) cannot be read";
    }
    aSeams.Install(&SetExtraCAFile, caFile);
}

void InstallServerSeams(TSeamGuards &aSeams, std::function<void()> aLogoutUser)
{
    // The credentials are fetched inside the lambda, at each request for the time, so a change of
    // user needs no new installation.
    aSeams.Install(&SetServerDateTimeProvider, [] {
        const TServerCredentials user = CurrentCredentials();
        return GetServerDateTime(ServerBaseURL(), user.Login, user.Password);
    });
    aSeams.Install(&SetSessionLimitHandler, [](bool &ARetry) { SessionLimitLogout(ARetry); });
    // aLogoutUser is moved away here, so nothing below may use it.
    aSeams.Install(&SetSessionLimitHandlers, {[] { SetSessionPragma(QString()); }, std::move(aLogoutUser)});
    // The address is taken now, so the privileges object must stay in place while the seam is
    // installed.
    aSeams.Install(&SetUserPrivileges, &CurrentUserPrivileges());
    aSeams.Install(&SetServerWaitHook, [](bool aWaiting) { UserMessages().SetBusy(aWaiting); });
}
