/*
 * Keeps one copy of the proxy settings for the whole process, guarded by a mutex. The first
 * successful GetProxySettings fills it through THTTPProxyReg; later calls copy from it, whatever
 * roots they pass, until ClearProxySettings empties it.
 */
#include "core/config/ProxyGlobals.h"

#include "core/config/HTTPProxyReg.h"
#include "core/config/LocalConfigLog.h"

#include <mutex>

namespace {

struct TProxyCache
{
    bool Read = false;
    bool UseProxy = false;
    QString Server;
    int Port = 0;
    QString UserName;
    QString Password;
    bool BasicAuthentication = false;
};

std::mutex ProxyMutex;
TProxyCache ProxyCache;

} // namespace

bool GetProxySettings(bool &UseProxy, QString &Server, int &Port, bool &BasicAuthentication, QString &Password,
                      QString &UserName, const TRegistryRoots &aRoots)
{
    // Held during the registry read too, so threads arriving together wait for one read instead of
    // each starting their own.
    const std::lock_guard lock(ProxyMutex);
    if (!ProxyCache.Read) {
        // Read into a local first: a failure halfway leaves the cache and the caller's variables
        // untouched.
        TProxyCache read;
        try {
            THTTPProxyReg proxy(QStringLiteral("ApplicationServer"), aRoots);
            proxy.GetParams(read.UseProxy, read.Server, read.Port, read.UserName, read.Password,
                            read.BasicAuthentication);
        } catch (const Exception &e) {
            qCWarning(lcConfig) << "Proxy settings could not be read:" << e.Message();
            return false;
        }
        read.Read = true;
        ProxyCache = read;
    }
    UseProxy = ProxyCache.UseProxy;
    Server = ProxyCache.Server;
    Port = ProxyCache.Port;
    BasicAuthentication = ProxyCache.BasicAuthentication;
    Password = ProxyCache.Password;
    UserName = ProxyCache.UserName;
    return true;
}

void ClearProxySettings()
{
    const std::lock_guard lock(ProxyMutex);
    ProxyCache = TProxyCache();
}
