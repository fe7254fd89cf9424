#pragma once

#include "platform/registry/Registry.h"

#include <QString>

// The proxy settings, read from the registry once per run (at the first REST client) and kept.
// True with the cached values; False when reading failed, in which case the next call tries again.
// Safe from any thread.
bool GetProxySettings(bool &UseProxy, QString &Server, int &Port, bool &BasicAuthentication, QString &Password,
                      QString &UserName, const TRegistryRoots &aRoots = TRegistryRoots::Default());

// Forgets the cached settings (at the end of the program; the next call reads them again).
void ClearProxySettings();
