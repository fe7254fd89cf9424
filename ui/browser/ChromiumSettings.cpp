/*
 * Works out which folders the browser engine reads its own files from and where it keeps its cache
 * and user data. Standard() collects the places to look in, and ChromiumSettings() decides from
 * them: a complete shared installation settles everything, otherwise defaults apply and the ini
 * file may replace them one by one. Nothing is created or written here.
 */
#include "ui/browser/ChromiumSettings.h"

#include "core/util/VQWinSysUtils.h"
#include "platform/inifile/MemIniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <optional>

namespace {

const QString ChromiumFolderName = QStringLiteral("Chromium101");

bool DirectoryExists(const QString &aPath)
{
    return !aPath.isEmpty() && QFileInfo(aPath).isDir();
}

// The three paths are set together so that they stay under one root: "/a" gives "/a/cache" and
// "/a/User Data".
void SetRootCache(TChromiumSettings &aSettings, const QString &aRootCache)
{
    aSettings.RootCache = aRootCache;
    aSettings.Cache = aRootCache + QStringLiteral("/cache");
    aSettings.UserDataPath = aRootCache + QStringLiteral("/User Data");
}

} // namespace

TChromiumFolders TChromiumFolders::Standard()
{
    TChromiumFolders folders;
    const QString systemData = GetSpecialFolderPath(CSIDL_COMMON_APPDATA);
    // Without this test an empty system folder would turn into the absolute path
    // "/Corvanti/Chromium101".
    if (!systemData.isEmpty())
        folders.SharedBrowserFolder = systemData + QStringLiteral("/Corvanti/") + ChromiumFolderName;
    folders.IniFile = QStandardPaths::locate(QStandardPaths::GenericConfigLocation, QStringLiteral("Chromium.ini"));
    folders.CacheRoot =
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/Corvanti");
    folders.ApplicationTitle = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return folders;
}

TChromiumSettings ChromiumSettings(const TChromiumFolders &aFolders)
{
    TChromiumSettings settings;
    const QString shared = aFolders.SharedBrowserFolder;
    // Both folders must exist. This branch returns before the ini file is read, so the file cannot
    // override a shared installation; the cache is then kept per program title.
    if (DirectoryExists(shared) && DirectoryExists(shared + QStringLiteral("/locales"))) {
        settings.FrameworkDirPath = shared;
        settings.ResourcesDirPath = shared;
        settings.LocalesDirPath = shared + QStringLiteral("/locales");
        SetRootCache(settings, aFolders.CacheRoot + QLatin1Char('/') + aFolders.ApplicationTitle +
                                   QStringLiteral("/Chromium_Cache"));
        return settings;
    }
    // This default cache is named after the browser folder, not the program. It is set first so
    // that RootCache from the ini file can replace it.
    SetRootCache(settings,
                 aFolders.CacheRoot + QLatin1Char('/') + ChromiumFolderName + QStringLiteral("/Chromium_Cache"));
    if (aFolders.IniFile.isEmpty())
        return settings;
    // The optional lets the file be opened inside the try block and still be used after it.
    std::optional<TMemIniFile> ini;
    try {
        ini.emplace(aFolders.IniFile);
    } catch (const EIniFileException &) {
        return settings; // an unreadable file names nothing, as a missing one
    }
    const QString section = QStringLiteral("Chromium");
    // A missing key and a path that is not a folder both come back empty, so the value set earlier
    // stays.
    const auto existing = [&](const char *aKey) {
        const QString value = ini->ReadString(section, QLatin1String(aKey), QString());
        return DirectoryExists(value) ? value : QString();
    };
    if (const QString dir = existing("FrameworkDirPath"); !dir.isEmpty())
        settings.FrameworkDirPath = dir;
    if (const QString dir = existing("ResourcesDirPath"); !dir.isEmpty())
        settings.ResourcesDirPath = dir;
    if (const QString dir = existing("LocalesDirPath"); !dir.isEmpty())
        settings.LocalesDirPath = dir;
    if (const QString dir = existing("RootCache"); !dir.isEmpty())
        SetRootCache(settings, dir);
    return settings;
}
