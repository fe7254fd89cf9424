#pragma once

#include "core/app/MainDM.h"
#include "tests/support/RecordingUserMessages.h"
#include "tests/support/ServerHarness.h"

#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>

// The global objects and the data module started against an in-process server, with the
// harness's user logged in: for code that calls the server as the current user and keeps
// process-wide caches.
class TServerGlobalsFixture : public ::testing::Test
{
protected:
    // aConfig: the server's own settings (without its own additions, say), the harness's added.
    explicit TServerGlobalsFixture(server::ServerConfig aConfig = {});
    ~TServerGlobalsFixture() override;

    // The demo installation on the test's server (its procedures and data), the harness's user
    // granted aPrivileges.
    void SeedDemo(const QList<int> &aPrivileges);
    // The requests whose target ends with aMethod (a method name, or a path below it).
    QList<server::JournalEntry> Requests(const QString &aMethod) const;

    TServerHarness Harness;
    TRecordingUserMessages Messages;

private:
    QTemporaryDir FDir;

protected:
    std::unique_ptr<TdmMain> DataModule;
};
