#pragma once

#include "platform/http/HttpSession.h"
#include "platform/http/MyIdHTTP.h"
#include "platform/seam/Seam.h"
#include "tests/support/ServerHarness.h"

#include <QStringList>

#include <memory>
#include <mutex>

// A client set up as the REST layer sets one up, with short time-outs so that fault tests stay
// fast, and the log and the 409 handler captured.
class THttpTestBase
{
protected:
    explicit THttpTestBase(server::ServerConfig aConfig = {}) : Harness(std::move(aConfig)) {}

    std::unique_ptr<TMyIdHTTP> NewClient(int aReadTimeout = 2000) const;
    QString Url(const QString &aMethodPath) const { return Harness.BaseUrl() + aMethodPath; }
    server::JournalEntry LastRequest() const { return Harness.Journal().last(); }
    QStringList Log() const;
    QStringList UpgradeMessages() const;
    // The body of a StoredProc call that deletes a newly stored object of the test table
    // "Thing": the server's generic delete answers 1 for it.
    QByteArray DeleteThingBody();

    TServerHarness Harness;

private:
    mutable std::mutex FLock;
    QStringList FLog;
    QStringList FUpgradeMessages;
    const TSeamGuard<THttpLogSink> FLogSink{&SetHttpLogSink, [this](const QString &aLine) {
                                                std::lock_guard guard(FLock);
                                                FLog.append(aLine);
                                            }};
    const TSeamGuard<TUpgradeRequiredHandler> FUpgradeRequired{&SetUpgradeRequiredHandler,
                                                               [this](const QString &aMessage) {
                                                                   std::lock_guard guard(FLock);
                                                                   FUpgradeMessages.append(aMessage);
                                                               }};
};
