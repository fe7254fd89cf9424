/*
 * Looks up the title and two folders afresh on each call; for the folders, a non-empty environment
 * variable wins over the answer of Qt or the system.
 */
#include "core/config/AppEnvironment.h"

#include "core/util/VQWinSysUtils.h"

#include <QCoreApplication>

namespace {

QString FromEnvironment(const char *aName)
{
    // An unset variable reads as an empty string, so unset and empty both lead to the default.
    return qEnvironmentVariable(aName);
}

} // namespace

QString ApplicationTitle()
{
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("Tessaria") : name;
}

QString ProgramDir()
{
    const QString overridden = FromEnvironment("TESSARIA_PROGRAM_DIR");
    return overridden.isEmpty() ? QCoreApplication::applicationDirPath() : overridden;
}

QString CommonDocumentsDir()
{
    const QString overridden = FromEnvironment("TESSARIA_COMMON_DOCUMENTS");
    return overridden.isEmpty() ? GetSpecialFolderPath(CSIDL_COMMON_DOCUMENTS) : overridden;
}
