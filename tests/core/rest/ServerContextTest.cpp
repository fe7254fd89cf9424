// The server context: every client of the program goes to ServerBaseURL as the current user.
#include "core/rest/CustomObjectFromJSON.h"
#include "core/rest/ServerContext.h"
#include "platform/seam/Seam.h"
#include "tests/support/ServerHarness.h"

#include <gtest/gtest.h>

TEST(ServerContext, ClientsGoToTheServerAsTheCurrentUserOrAsTheyAreTold)
{
    const TServerHarness harness;
    const TSeamGuard<std::function<int()>> timeout(&SetRestTimeoutProvider, []() { return 3000; });
    SetServerBaseURL(harness.BaseUrl());
    QString password = QStringLiteral("wrong");
    // The lambda holds the password by reference, so assigning a new one below is enough for the
    // next client to log in with it.
    const TSeamGuard<TServerCredentialsProvider> credentials(&SetCurrentCredentialsProvider, [&password]() {
        return TServerCredentials{TServerHarness::UserLogin, password};
    });

    EXPECT_EQ(CurrentUserClient<TCustomObjectFromJSON>()->Get("Connection"), "-2") << "refused as the user is now";
    password = TServerHarness::UserPassword;
    EXPECT_EQ(CurrentUserClient<TCustomObjectFromJSON>()->Get("Connection"), R"({"result":[true]})");
    // Explicit credentials take the place of the current user's, while the address still comes
    // from the base URL. No request is made; the client's own getters are enough.
    const std::unique_ptr<TCustomObjectFromJSON> other =
        NewServerClient<TCustomObjectFromJSON>({QStringLiteral("kto"), QStringLiteral("inny")});
    EXPECT_EQ(other->HTTPUrl(), harness.BaseUrl());
    EXPECT_EQ(other->UserName(), "kto");
    EXPECT_EQ(other->Password(), "inny");

    // The address and the provider are set for the whole program, so they are put back before the
    // harness goes. Without a provider the current login and password are empty.
    SetServerBaseURL(DefaultServerBaseURL());
    SetCurrentCredentialsProvider({});
    EXPECT_TRUE(CurrentCredentials().Login.isEmpty() && CurrentCredentials().Password.isEmpty());
}
