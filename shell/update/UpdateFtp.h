#pragma once

#include "platform/exceptions/Exceptions.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// A failure talking to the update server.
class EUpdateFtpError : public Exception
{
public:
    using Exception::Exception;
};

// Where the update server is and who we are there ("params.xni" [Updater]).
struct TUpdateFtpAccount
{
    QString Host; // "name" or "name:port"
    QString UserName;
    QString Password;
};

// The FTP client of the update road, on libcurl: passive mode, binary transfers, IPv4 only, and
// TLS when the server offers it (a server that offers TLS but fails its check is refused, the
// account never crossing the network in clear text after an offer). One object keeps its
// connection between the listing and the downloads.
class TUpdateFtp
{
public:
    // aConnectTimeoutMs 0: the library's own default. Every operation ends by aDeadline at the
    // latest (a failure once it has passed).
    TUpdateFtp(TUpdateFtpAccount aAccount, long aConnectTimeoutMs,
               QDeadlineTimer aDeadline = QDeadlineTimer(QDeadlineTimer::Forever));
    ~TUpdateFtp();
    TUpdateFtp(const TUpdateFtp &) = delete;
    TUpdateFtp &operator=(const TUpdateFtp &) = delete;

    // Work events: the size once it is known (-1 if not), then the bytes received so far.
    using TWorkBegin = std::function<void(qint64 aTotal)>;
    using TWork = std::function<void(qint64 aDone)>;

    // The names in aDirectory (relative to the account's start folder; empty: that folder).
    QStringList List(const QString &aDirectory);
    QByteArray Download(const QString &aDirectory, const QString &aName);
    // Downloads into aFileName, replacing an existing file.
    void DownloadToFile(const QString &aDirectory, const QString &aName, const QString &aFileName,
                        const TWorkBegin &aBegin, const TWork &aWork);

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};
