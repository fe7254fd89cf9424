#pragma once

#include <QString>

#include <functional>
#include <memory>

// The server the program talks to and whom it talks as: the base URL of the server's methods,
// the installation's company code and the logged-in user's credentials. Every REST client of
// the program is made here. Any thread may read these.

// The compiled-in server URL: the local demo server.
QString DefaultServerBaseURL();

QString ServerBaseURL();
void SetServerBaseURL(const QString &aValue);
QString CompanyCode();
void SetCompanyCode(const QString &aValue);

struct TServerCredentials
{
    QString Login;
    QString Password;
};

// The logged-in user's credentials, from the provider the program installs (the users module
// knows the current user); empty while none is installed. The installer answers the provider it
// replaced.
using TServerCredentialsProvider = std::function<TServerCredentials()>;
TServerCredentials CurrentCredentials();
TServerCredentialsProvider SetCurrentCredentialsProvider(TServerCredentialsProvider aProvider);

// A REST client of class T (TCustomObjectFromJSON or a descendant) on ServerBaseURL with
// aCredentials, for a call made as someone else (a login probe, a user's own session).
template <class T> std::unique_ptr<T> NewServerClient(const TServerCredentials &aCredentials)
{
    return std::make_unique<T>(ServerBaseURL(), aCredentials.Login, aCredentials.Password);
}

// A REST client of class T on ServerBaseURL as the logged-in user: how the program calls the
// server.
template <class T> std::unique_ptr<T> CurrentUserClient()
{
    return NewServerClient<T>(CurrentCredentials());
}
