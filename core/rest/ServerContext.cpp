#include "core/rest/ServerContext.h"

#include <mutex>

namespace {

// Read by REST clients on other threads, written by start-up, the login and the tests.
struct TServerContext
{
    std::mutex Lock;
    QString ServerBaseURL = DefaultServerBaseURL();
    QString CompanyCode;
    std::function<TServerCredentials()> CredentialsProvider;
};

TServerContext &Context()
{
    static TServerContext context;
    return context;
}

} // namespace

QString DefaultServerBaseURL()
{
    return QStringLiteral("http://127.0.0.1:8211/isapissl/DEMODEMO/VQISAPI225.dll/datasnap/vq/THttpTessaria/");
}

QString ServerBaseURL()
{
    const std::lock_guard lock(Context().Lock);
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
    std::function<TServerCredentials()> provider;
    {
        const std::lock_guard lock(Context().Lock);
        provider = Context().CredentialsProvider;
    }
    return provider ? provider() : TServerCredentials();
}

void SetCurrentCredentialsProvider(std::function<TServerCredentials()> aProvider)
{
    const std::lock_guard lock(Context().Lock);
    Context().CredentialsProvider = std::move(aProvider);
}
