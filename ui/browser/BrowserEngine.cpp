#include "ui/browser/BrowserEngine.h"

#include "ui/browser/ChromiumSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>

#include <unistd.h>

namespace {

QWebEngineProfile *GProfile = nullptr;

void AppendEngineFlag(const QByteArray &aFlag)
{
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.isEmpty())
        flags += ' ';
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags + aFlag);
}

// The engine reads these once, when its first object is made.
void PrepareEngineEnvironment(const TChromiumSettings &aSettings)
{
    // The engine's sandbox needs user namespaces, which a root process in a container does not
    // get: there the renderer could not start at all. An ordinary user keeps the sandbox.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (!aSettings.FrameworkDirPath.isEmpty()) {
        const QString helper = aSettings.FrameworkDirPath + QStringLiteral("/QtWebEngineProcess");
        if (QFileInfo(helper).isExecutable())
            qputenv("QTWEBENGINEPROCESS_PATH", QFile::encodeName(helper));
    }
    if (!aSettings.ResourcesDirPath.isEmpty())
        qputenv("QTWEBENGINE_RESOURCES_PATH", QFile::encodeName(aSettings.ResourcesDirPath));
    if (!aSettings.LocalesDirPath.isEmpty())
        qputenv("QTWEBENGINE_LOCALES_PATH", QFile::encodeName(aSettings.LocalesDirPath));
    AppendEngineFlag("--lang=" + aSettings.Locale.toLatin1());
}

} // namespace

QWebEngineProfile *BrowserProfile()
{
    if (GProfile)
        return GProfile;
    const TChromiumSettings settings = ChromiumSettings(TChromiumFolders::Standard());
    PrepareEngineEnvironment(settings);
    // A new session starts from an empty cache; the engine must not have opened it yet.
    QDir(settings.Cache).removeRecursively();
    QDir().mkpath(settings.Cache);
    QDir().mkpath(settings.UserDataPath);
    auto *profile = new QWebEngineProfile(QStringLiteral("Tessaria"), QCoreApplication::instance());
    profile->setCachePath(settings.Cache);
    profile->setPersistentStoragePath(settings.UserDataPath);
    profile->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
    profile->setHttpAcceptLanguage(settings.Locale);
    profile->cookieStore()->deleteAllCookies();
    GProfile = profile;
    QObject::connect(profile, &QObject::destroyed, []() { GProfile = nullptr; });
    return profile;
}

bool BrowserEngineCreated()
{
    return GProfile != nullptr;
}
