#pragma once

// What the benchmarks that set the program's REST client beside the curl command-line tool share:
// the requests the server stand-in received (from its journal), and curl sending the very same
// requests in one process over one kept-alive connection.
#include "server/http/Server.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <stdexcept>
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

// curl sending aRequests with the session aSession in one process over one kept-alive connection;
// the answers go to the files 0, 1, ... of aDir when given. Answers the sum of curl's own
// transfer times (s), the start of the process left out in its favour.
inline double CurlReplay(const std::vector<TJournalRequest> &aRequests, const QString &aSession,
                         const QString &aDir = {})
{
    QTemporaryDir bodies;
    QFile config(bodies.filePath(QStringLiteral("curl.cfg")));
    if (!config.open(QIODevice::WriteOnly))
        throw std::runtime_error("curl's configuration could not be written");
    for (size_t i = 0; i < aRequests.size(); ++i) {
        const TJournalRequest &request = aRequests[i];
        if (i > 0)
            config.write("next\n");
        config.write("url = \"" + request.url.toUtf8() + "\"\n");
        config.write("output = \"" +
                     (aDir.isEmpty() ? QByteArray("/dev/null") : (aDir + QStringLiteral("/%1").arg(i)).toUtf8()) +
                     "\"\n");
        config.write("header = \"Pragma: " + aSession.toUtf8() + "\"\n");
        config.write("http1.1\nsilent\nwrite-out = \"%{time_total}\\n\"\n");
        if (request.verb == "POST") {
            const QString file = bodies.filePath(QStringLiteral("body%1").arg(i));
            QFile body(file);
            if (!body.open(QIODevice::WriteOnly))
                throw std::runtime_error("a request body could not be written for curl");
            body.write(request.body);
            config.write("header = \"Content-Type: application/json\"\n");
            // curl would ask for "100 Continue" before a large body, a round trip our client skips.
            config.write("header = \"Expect:\"\n");
            config.write("data-binary = \"@" + file.toUtf8() + "\"\n");
        }
    }
    config.close();
    QProcess curl;
    curl.start(QStringLiteral("curl"), {QStringLiteral("-K"), config.fileName()});
    if (!curl.waitForFinished(600000) || curl.exitCode() != 0)
        throw std::runtime_error("curl failed: " + curl.readAllStandardError().toStdString());
    double seconds = 0;
    for (const QByteArray &line : curl.readAllStandardOutput().split('\n'))
        if (!line.isEmpty())
            seconds += line.toDouble();
    return seconds;
}

} // namespace bench
