#pragma once

// What the benchmarks that set the program's REST client beside curl share: the requests the
// server stand-in received (from its journal), and libcurl sending the very same requests in this
// process over one kept-alive connection, timed by the same wall clock as our side, around the
// same work: from the first request's setting up to the last answer in memory.
#include "server/http/Server.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <curl/curl.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace bench {

struct TJournalRequest
{
    QByteArray verb;
    QString url;
    QByteArray body;
};

// The requests aServer received since its journal was last emptied, in order.
inline std::vector<TJournalRequest> JournalRequests(server::Server &aServer)
{
    std::vector<TJournalRequest> requests;
    const QString root = aServer.rootUrl();
    for (const server::JournalEntry &entry : aServer.journal().entries())
        requests.push_back({entry.verb, root + QString::fromUtf8(entry.target), entry.body});
    return requests;
}

namespace detail {

inline size_t KeepAnswer(char *aData, size_t aSize, size_t aCount, void *aAnswer)
{
    static_cast<QByteArray *>(aAnswer)->append(aData, static_cast<qsizetype>(aSize * aCount));
    return aSize * aCount;
}

// One handle for the whole run, as our client keeps its connection from call to call: the
// connection it opened stays for the next replay.
class TReplayHandle
{
public:
    TReplayHandle()
    {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        FEasy = curl_easy_init();
        if (!FEasy)
            throw std::runtime_error("libcurl could not make a handle");
    }
    ~TReplayHandle() { curl_easy_cleanup(FEasy); }
    TReplayHandle(const TReplayHandle &) = delete;
    TReplayHandle &operator=(const TReplayHandle &) = delete;
    CURL *Get() const { return FEasy; }

private:
    CURL *FEasy = nullptr;
};

} // namespace detail

// libcurl sending aRequests with the session aSession, one after another over one kept-alive
// connection, each answer kept whole in memory as our client keeps it; the answers go to the files
// 0, 1, ... of aDir when given (after the clock stopped). Answers the wall time (s) of the whole
// replay: setting each request up, sending it and taking its answer in.
inline double CurlReplay(const std::vector<TJournalRequest> &aRequests, const QString &aSession,
                         const QString &aDir = {})
{
    static detail::TReplayHandle handle;
    CURL *easy = handle.Get();
    // The URLs and headers as curl's command line would have them before its first request.
    std::vector<QByteArray> urls;
    urls.reserve(aRequests.size());
    for (const TJournalRequest &request : aRequests)
        urls.push_back(request.url.toUtf8());
    const QByteArray pragma = "Pragma: " + aSession.toUtf8();
    curl_slist *getHeaders = curl_slist_append(nullptr, pragma.constData());
    getHeaders = curl_slist_append(getHeaders, "Expect:");
    curl_slist *postHeaders = curl_slist_append(nullptr, pragma.constData());
    postHeaders = curl_slist_append(postHeaders, "Content-Type: application/json");
    postHeaders = curl_slist_append(postHeaders, "Expect:");
    std::vector<QByteArray> answers(aRequests.size());
    std::string failure;

    QElapsedTimer timer;
    timer.start();
    for (size_t i = 0; i < aRequests.size() && failure.empty(); ++i) {
        const TJournalRequest &request = aRequests[i];
        curl_easy_reset(easy);
        curl_easy_setopt(easy, CURLOPT_URL, urls[i].constData());
        curl_easy_setopt(easy, CURLOPT_PROXY, "");
        curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, detail::KeepAnswer);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &answers[i]);
        if (request.verb == "POST") {
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.constData());
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
            curl_easy_setopt(easy, CURLOPT_HTTPHEADER, postHeaders);
        } else {
            curl_easy_setopt(easy, CURLOPT_HTTPHEADER, getHeaders);
        }
        // An error status is an answer like any other, as it was for curl's command line.
        const CURLcode result = curl_easy_perform(easy);
        if (result != CURLE_OK)
            failure = request.url.toStdString() + ": " + curl_easy_strerror(result);
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    curl_slist_free_all(getHeaders);
    curl_slist_free_all(postHeaders);
    if (!failure.empty())
        throw std::runtime_error("curl failed: " + failure);
    for (size_t i = 0; i < answers.size() && !aDir.isEmpty(); ++i) {
        QFile file(QDir(aDir).filePath(QString::number(i)));
        if (!file.open(QIODevice::WriteOnly) || file.write(answers[i]) != answers[i].size())
            throw std::runtime_error("curl's answer could not be written");
    }
    return seconds;
}

} // namespace bench
