/*
 * Keeps the server URL and company code for the whole process under one mutex, and the credentials
 * provider in a separate seam. The accessors exchange copies, so a client keeps the URL it was
 * made with when another is set later.
 */
#include "core/rest/ServerContext.h"

#include "platform/seam/Seam.h"

#include <mutex>

namespace {

// Read by REST clients on other threads, written by start-up, the login and the tests.
struct TServerContext
{
    std::mutex Lock;
    QString ServerBaseURL = DefaultServerBaseURL();
    QString CompanyCode;
};

TServerContext &Context()
{
    static TServerContext context;
    return context;
}

TSeam<TServerCredentialsProvider> &CredentialsSeam()
{
    static TSeam<TServerCredentialsProvider> seam;
    return seam;
}

} // namespace

QString DefaultServerBaseURL()
{
    return QStringLiteral("http://127.0.0.1:8211/isapissl/DEMODEMO/VQISAPI225.dll/datasnap/vq/THttpTessaria/");
}

QString ServerBaseURL()
{
    const std::lock_guard lock(Context().Lock);
    // The returned copy is made before the guard releases the lock, so a concurrent setter cannot
    // change it halfway.
    return Context().ServerBaseURL;
}

void SetServerBaseURL(const QString &aValue)
{
    const std::lock_guard lock(Context().Lock);
    Context().ServerBaseURL = aValue;
}

QString CompanyCode()
{
    const std::lock_guard lock(Context().Lock);
    return Context().CompanyCode;
}

void SetCompanyCode(const QString &aValue)
{
    const std::lock_guard lock(Context().Lock);
    Context().CompanyCode = aValue;
}

TServerCredentials CurrentCredentials()
{
    // The provider runs without the context's mutex held, so it may itself call ServerBaseURL() or
    // CompanyCode() without a deadlock.
    const TServerCredentialsProvider provider = CredentialsSeam().Get();
    return provider ? provider() : TServerCredentials();
}

TServerCredentialsProvider SetCurrentCredentialsProvider(TServerCredentialsProvider aProvider)
{
    return CredentialsSeam().Set(std::move(aProvider));
}
