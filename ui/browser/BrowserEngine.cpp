#include "ui/browser/BrowserEngine.h"

#include "ui/browser/ChromiumSettings.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEngineProfile>

#include <unistd.h>

namespace {

QWebEngineProfile *GProfile = nullptr;
constexpr const char *PrintingPagesKeeperName = "PrintingPagesKeeper";

void AppendEngineFlag(const QByteArray &aFlag)
{
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.isEmpty())
        flags += ' ';
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags + aFlag);
}

// Whether OpenGL is drawn by the processor (Mesa's llvmpipe or softpipe, SwiftShader) or missing.
bool OpenGLIsSoftware()
{
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    if (!surface.isValid() || !context.create() || !context.makeCurrent(&surface))
        return true;
    const auto *name = reinterpret_cast<const char *>(context.functions()->glGetString(GL_RENDERER));
    const QByteArray renderer = QByteArray(name ? name : "").toLower();
    context.doneCurrent();
    return renderer.isEmpty() || renderer.contains("llvmpipe") || renderer.contains("softpipe") ||
           renderer.contains("software") || renderer.contains("swiftshader");
}

// The views draw their pages through Qt Quick, in the GUI thread. Over OpenGL emulated by the
// processor (Xvfb, a remote desktop, a machine without a graphics driver) every frame of a page cost
// that thread two passes through the emulation, 20 to 50 ms a frame, and a map being moved held the
// program that long at every frame: there the pages are drawn by Qt Quick's own software renderer.
// QT_QUICK_BACKEND set in the environment is left to Qt.
void ChooseEngineGraphics()
{
    if (qEnvironmentVariableIsSet("QT_QUICK_BACKEND") || QQuickWindow::sceneGraphBackend() == QLatin1String("software"))
        return;
    if (OpenGLIsSoftware())
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

// The engine reads these once, when its first object is made.
void PrepareEngineEnvironment(const TChromiumSettings &aSettings)
{
    ChooseEngineGraphics();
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
    // The application frees its children in the order they came: the pages kept go before the
    // profile they live on.
    new TPrintingPages(QCoreApplication::instance());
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

TPrintingPages::TPrintingPages(QObject *aParent) : QObject(aParent)
{
    setObjectName(QLatin1String(PrintingPagesKeeperName));
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &TPrintingPages::WaitForPrints);
}

void TPrintingPages::Started(QWebEnginePage *aPage)
{
    ++FPrinting;
    connect(
        aPage, &QWebEnginePage::pdfPrintingFinished, this, [this]() { --FPrinting; }, Qt::SingleShotConnection);
}

void TPrintingPages::Keep(QWebEnginePage *aPage, QObject *aOwnProfile, int aPrinting)
{
    aPage->setParent(this);
    if (aOwnProfile)
        aOwnProfile->setParent(this);
    connect(aPage, &QWebEnginePage::pdfPrintingFinished, aPage, [aPage, aOwnProfile, left = aPrinting]() mutable {
        if (--left > 0)
            return;
        aPage->deleteLater();
        if (aOwnProfile)
            aOwnProfile->deleteLater(); // posted after the page, so freed after it
    });
}

void TPrintingPages::WaitForPrints()
{
    QDeadlineTimer deadline(PrintsAtEndWait);
    while (FPrinting > 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 100);
    // The pages whose prints are written go now: the loop that would free them has ended.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TPrintingPages *PrintingPagesKeeper()
{
    if (!GProfile)
        return nullptr;
    return QCoreApplication::instance()->findChild<TPrintingPages *>(QLatin1String(PrintingPagesKeeperName),
                                                                     Qt::FindDirectChildrenOnly);
}

bool BrowserEngineCreated()
{
    return GProfile != nullptr;
}
