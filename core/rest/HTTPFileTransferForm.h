#pragma once

#include <QString>

#include <functional>

// The attachment transfer of the reports subsystem, as the main window drives it: created after
// every login with the server URL and the user's credentials, freed at log-out. Until that
// subsystem installs its handlers both calls do nothing.
void CreateHttpFileTransfer(const QString &AUrl, const QString &AUserName, const QString &AUserPassword);
void FreeHttpFileTransfer();

void SetHttpFileTransferHandlers(
    std::function<void(const QString &AUrl, const QString &AUserName, const QString &AUserPassword)> aCreate,
    std::function<void()> aFree);
