#include "ui/browser/MessagePage.h"

#include "ui/browser/BrowserEngine.h"

#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>

namespace {

// Refuses every request of the page's profile but the page's own.
class TMessageRequestFilter final : public QWebEngineUrlRequestInterceptor
{
public:
    explicit TMessageRequestFilter(QObject *aParent) : QWebEngineUrlRequestInterceptor(aParent) {}

    void interceptRequest(QWebEngineUrlRequestInfo &aInfo) override
    {
        if (TMessagePage::Allowed(aInfo.requestUrl()))
            return;
        aInfo.block(true);
        ++Refused;
    }

    std::atomic<int> Refused{0};
};

} // namespace

TMessagePage::TProfile TMessagePage::NewProfile(QObject *aOwner)
{
    // The engine reads its settings when its first object is made: the program's profile makes
    // sure that happened as for every other view.
    const QWebEngineProfile *programs = BrowserProfile();
    // Without a storage name the profile keeps nothing on disk: no cache, no cookies.
    auto *profile = new QWebEngineProfile(aOwner);
    profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    profile->setHttpAcceptLanguage(programs->httpAcceptLanguage());
    QWebEngineSettings *settings = profile->settings();
    for (const QWebEngineSettings::WebAttribute attribute :
         {QWebEngineSettings::JavascriptEnabled, QWebEngineSettings::JavascriptCanOpenWindows,
          QWebEngineSettings::JavascriptCanAccessClipboard, QWebEngineSettings::PluginsEnabled,
          QWebEngineSettings::LocalContentCanAccessRemoteUrls, QWebEngineSettings::LocalContentCanAccessFileUrls,
          QWebEngineSettings::LocalStorageEnabled, QWebEngineSettings::DnsPrefetchEnabled,
          QWebEngineSettings::NavigateOnDropEnabled, QWebEngineSettings::AutoLoadIconsForPage,
          QWebEngineSettings::WebGLEnabled, QWebEngineSettings::PdfViewerEnabled})
        settings->setAttribute(attribute, false);
    auto *filter = new TMessageRequestFilter(profile);
    profile->setUrlRequestInterceptor(filter);
    return {profile, &filter->Refused};
}

TMessagePage::TMessagePage(QObject *aProfileOwner, QObject *aParent) : TMessagePage(NewProfile(aProfileOwner), aParent)
{
}

TMessagePage::TMessagePage(TProfile aProfile, QObject *aParent)
    : QWebEnginePage(aProfile.Profile, aParent), FRefused(aProfile.Refused)
{
}

int TMessagePage::RefusedRequests() const
{
    return FRefused ? FRefused->load() : 0;
}

bool TMessagePage::Allowed(const QUrl &aUrl)
{
    const QString scheme = aUrl.scheme().toLower();
    return scheme == QLatin1String("data") || aUrl.toString() == QLatin1String("about:blank");
}

bool TMessagePage::acceptNavigationRequest(const QUrl &aUrl, NavigationType aType, bool aIsMainFrame)
{
    // The page the program gives it, nothing a click, a form or a frame of the message asks for.
    return aIsMainFrame && aType != NavigationTypeLinkClicked && aType != NavigationTypeFormSubmitted && Allowed(aUrl);
}
