/*
 * Compares the program's "ProductVersion" with the built-in constant and reports a mismatch to the
 * user.
 */
#include "shell/update/ApplicationVersionChecking.h"

#include "core/util/UserMessages.h"
#include "shell/update/ApplicationVersionHelper.h"
#include "shell/update/VersionInfo.h"

bool ApplicationVersionCheck()
{
    return ApplicationVersionCheck(ApplicationVersion());
}

bool ApplicationVersionCheck(const TVersionInfo &aVersion)
{
    const QString version = aVersion.DoGetString(QStringLiteral("ProductVersion"));
    if (version == ApplicationVersionChecking)
        return true;
    UserMessages().ShowError(QStringLiteral("Niezgodna wersja aplikacji:\r\nVersionInfo.ProductVersion: ") + version +
                             QStringLiteral("\r\n") + QStringLiteral("ApplicationVersionChecking: ") +
                             ApplicationVersionChecking);
    return false;
}
