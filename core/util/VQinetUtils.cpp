#include "core/util/VQinetUtils.h"

#include "platform/http/CurlLibrary.h"
#include "platform/http/HttpExceptions.h"

#include <algorithm>
#include <memory>

namespace {

// Both probes answer a yes/no question on the GUI thread, so they give up quickly.
constexpr long ConnectTimeoutMs = 3000;
constexpr long TotalTimeoutMs = 5000;

// Stops the transfer at the first byte of the body: the status line is all the probes need, and a
// large page must not be downloaded to learn it.
size_t DiscardBody(char *, size_t, size_t, void *)
{
    return 0;
}

struct CurlDeleter
{
    void operator()(CURL *ACurl) const { Curl().easy_cleanup(ACurl); }
};

struct SListDeleter
{
    void operator()(curl_slist *AList) const { Curl().slist_free_all(AList); }
};

} // namespace

QString URLExistsAddress(const QString &AURL)
{
    QString address = AURL.toLower();
    if (!address.contains(QLatin1String("://")))
        address.prepend(QLatin1String("http://"));
    const qsizetype extension = address.indexOf(QLatin1String(".dll"));
    // Everything after the extension and its slash is cut, however long: a tail left over would
    // name a different resource.
    if (extension >= 0)
        address.truncate(extension + 5);
    return address;
}

bool URLExists(const QString &AURL)
{
    const int status = ProbeHTTPStatus(URLExistsAddress(AURL), QStringLiteral("InetURL:/1.0"));
    return status == 200 || status == 302 || status == 401 || status == 500;
}

int ProbeHTTPStatus(const QString &AURL, const QString &AAgent)
{
    return ProbeHTTP(AURL, AAgent, THTTPProbe{});
}

int ProbeHTTP(const QString &AURL, const QString &AAgent, const THTTPProbe &AProbe)
{
    // Without the HTTP library no server answers: the same as one that cannot be reached.
    try {
        (void)Curl();
    } catch (const EIdException &) {
        return 0;
    }
    const std::unique_ptr<CURL, CurlDeleter> curl(Curl().easy_init());
    if (!curl)
        return 0;
    const QByteArray url = AURL.toUtf8();
    const QByteArray agent = AAgent.toUtf8();
    curl_slist *headers = Curl().slist_append(nullptr, "Cache-Control: no-cache");
    headers = Curl().slist_append(headers, "Pragma: no-cache");
    const std::unique_ptr<curl_slist, SListDeleter> headerList(headers);

    CURL *handle = curl.get();
    Curl().easy_setopt(handle, CURLOPT_URL, url.constData());
    Curl().easy_setopt(handle, CURLOPT_USERAGENT, agent.constData());
    Curl().easy_setopt(handle, CURLOPT_HTTPHEADER, headerList.get());
    // Only web addresses: a "file://" or other scheme in a configured address must not be opened.
    Curl().easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    Curl().easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    if (AProbe.Head)
        Curl().easy_setopt(handle, CURLOPT_NOBODY, 1L);
    const long total = AProbe.TimeoutMs > 0 ? AProbe.TimeoutMs : TotalTimeoutMs;
    Curl().easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, std::min(ConnectTimeoutMs, total));
    Curl().easy_setopt(handle, CURLOPT_TIMEOUT_MS, total);
    Curl().easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    // A proxy from the environment must not stand in for a server on this machine.
    Curl().easy_setopt(handle, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    Curl().easy_setopt(handle, CURLOPT_WRITEFUNCTION, &DiscardBody);

    // The body stop ends the transfer with a write error; the status has arrived by then.
    const CURLcode result = Curl().easy_perform(handle);
    if (result != CURLE_OK && result != CURLE_WRITE_ERROR)
        return 0;
    long status = 0;
    if (Curl().easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK)
        return 0;
    return static_cast<int>(status);
}
