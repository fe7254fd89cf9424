/*
 * Lists and fetches files from the update server over one libcurl handle. Each operation builds
 * its address with Url, resets and configures the handle with Prepare, adds its own options such
 * as the write callback, and runs the transfer with Perform, which turns a libcurl error into
 * EUpdateFtpError. The order matters, because Prepare wipes options set before it. The handle and
 * its error buffer are shared by the operations, so one object must not be used from two threads
 * at once.
 */
#include "shell/update/UpdateFtp.h"

#include <QFile>
#include <QUrl>

#include "platform/http/CurlLibrary.h"
#include "platform/http/HttpExceptions.h"

struct TUpdateFtp::TImpl
{
    TUpdateFtpAccount Account;
    long ConnectTimeoutMs = 0;
    QDeadlineTimer Deadline{QDeadlineTimer::Forever};
    // Hides the library accessor of the same name inside this struct, hence the "::Curl()" in the
    // methods below.
    CURL *Curl = nullptr;
    char Error[CURL_ERROR_SIZE] = {};

    QByteArray Url(const QString &aDirectory, const QString &aName) const
    {
        // Empty path parts are dropped and the others encoded: directory "a//b c" with name
        // "x.zip" ends in "/a/b%20c/x.zip". An empty name leaves the trailing slash, which makes
        // libcurl list the folder.
        QByteArray url = "ftp://" + Account.Host.toUtf8() + "/";
        for (const QString &part : aDirectory.split(QLatin1Char('/'), Qt::SkipEmptyParts))
            url += QUrl::toPercentEncoding(part) + "/";
        return url + QUrl::toPercentEncoding(aName);
    }

    // The reset clears the options of the previous operation but keeps the open connection for
    // reuse. libcurl copies string options, so the temporaries passed here may die; it keeps only
    // the pointer to Error, which lives as long as the handle.
    void Prepare(const QByteArray &aUrl)
    {
        ::Curl().easy_reset(Curl);
        ::Curl().easy_setopt(Curl, CURLOPT_URL, aUrl.constData());
        ::Curl().easy_setopt(Curl, CURLOPT_PROTOCOLS_STR, "ftp");
        ::Curl().easy_setopt(Curl, CURLOPT_NOSIGNAL, 1L);
        ::Curl().easy_setopt(Curl, CURLOPT_ERRORBUFFER, Error);
        ::Curl().easy_setopt(Curl, CURLOPT_IPRESOLVE, static_cast<long>(CURL_IPRESOLVE_V4));
        ::Curl().easy_setopt(Curl, CURLOPT_FTP_USE_EPSV, 1L);
        ::Curl().easy_setopt(Curl, CURLOPT_TRANSFERTEXT, 0L);
        ::Curl().easy_setopt(Curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
        if (ConnectTimeoutMs > 0)
            ::Curl().easy_setopt(Curl, CURLOPT_CONNECTTIMEOUT_MS, ConnectTimeoutMs);
        // Worked out anew for each transfer: with 5000 ms allowed and 1200 ms gone, the next one
        // gets 3800. An expired deadline becomes 1 ms, because 0 would mean no limit to libcurl.
        if (!Deadline.isForever())
            ::Curl().easy_setopt(Curl, CURLOPT_TIMEOUT_MS,
                                 static_cast<long>(qMax<qint64>(1, Deadline.remainingTime())));
        // A server that stops sending is given up instead of holding the program forever.
        ::Curl().easy_setopt(Curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        ::Curl().easy_setopt(Curl, CURLOPT_LOW_SPEED_TIME, 60L);
        if (!Account.UserName.isEmpty()) {
            ::Curl().easy_setopt(Curl, CURLOPT_USERNAME, Account.UserName.toUtf8().constData());
            ::Curl().easy_setopt(Curl, CURLOPT_PASSWORD, Account.Password.toUtf8().constData());
        }
        // Perform prefers this text over the general one, so a message left from an earlier
        // failure must not survive.
        Error[0] = '\0';
    }

    void Perform(const QByteArray &aUrl)
    {
        const CURLcode code = ::Curl().easy_perform(Curl);
        if (code != CURLE_OK) {
            const QString detail =
                Error[0] ? QString::fromUtf8(Error) : QString::fromUtf8(::Curl().easy_strerror(code));
            // The message reaches the user, so any user part that came in with Host is cut from
            // the address.
            throw EUpdateFtpError(
                QStringLiteral("Błąd serwera aktualizacji (%1): %2")
                    .arg(QString::fromUtf8(QUrl(QString::fromUtf8(aUrl)).adjusted(QUrl::RemoveUserInfo).toEncoded()),
                         detail));
        }
    }
};

namespace {

size_t AppendToBuffer(char *aData, size_t aSize, size_t aCount, void *aBuffer)
{
    static_cast<QByteArray *>(aBuffer)->append(aData, static_cast<qsizetype>(aSize * aCount));
    // libcurl treats any other count than the one it passed as a failed write.
    return aSize * aCount;
}

struct TFileSink
{
    QFile *File = nullptr;
    const TUpdateFtp::TWork *Work = nullptr;
    qint64 Done = 0;
};

size_t WriteToFile(char *aData, size_t aSize, size_t aCount, void *aSink)
{
    auto *sink = static_cast<TFileSink *>(aSink);
    const qint64 n = sink->File->write(aData, static_cast<qint64>(aSize * aCount));
    // A short write, for example on a full disk, returns 0, and libcurl then aborts the transfer
    // with an error that Perform raises.
    if (n != static_cast<qint64>(aSize * aCount))
        return 0;
    sink->Done += n;
    // Work points to the caller's function object, which may be empty but must outlive the
    // transfer.
    if (*sink->Work)
        (*sink->Work)(sink->Done);
    return aSize * aCount;
}

} // namespace

TUpdateFtp::TUpdateFtp(TUpdateFtpAccount aAccount, long aConnectTimeoutMs, QDeadlineTimer aDeadline)
    : FImpl(std::make_unique<TImpl>())
{
    FImpl->Deadline = aDeadline;
    FImpl->Account = std::move(aAccount);
    FImpl->ConnectTimeoutMs = aConnectTimeoutMs;
    try {
        FImpl->Curl = ::Curl().easy_init();
    } catch (const EIdException &error) {
        // Turned into this class's own error, so callers have one type to catch. The destructor
        // does not run after a throw here, and with Curl still null nothing is left to release.
        throw EUpdateFtpError(error.Message());
    }
    if (!FImpl->Curl)
        throw EUpdateFtpError(QStringLiteral("Nie można utworzyć klienta FTP"));
}

TUpdateFtp::~TUpdateFtp()
{
    if (FImpl->Curl)
        ::Curl().easy_cleanup(FImpl->Curl);
}

QStringList TUpdateFtp::List(const QString &aDirectory)
{
    const QByteArray url = FImpl->Url(aDirectory, QString());
    QByteArray listing;
    FImpl->Prepare(url);
    ::Curl().easy_setopt(FImpl->Curl, CURLOPT_DIRLISTONLY, 1L);
    ::Curl().easy_setopt(FImpl->Curl, CURLOPT_WRITEFUNCTION, &AppendToBuffer);
    ::Curl().easy_setopt(FImpl->Curl, CURLOPT_WRITEDATA, &listing);
    FImpl->Perform(url);
    QStringList names;
    // "dir/app.zip\r" becomes "app.zip". The empty piece after the last line break is skipped
    // below, so an empty listing gives an empty list.
    for (QByteArray line : listing.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        // Some servers list names with their folder in front.
        const qsizetype slash = line.lastIndexOf('/');
        if (slash >= 0)
            line = line.mid(slash + 1);
        if (!line.isEmpty())
            names.append(QString::fromUtf8(line));
    }
    return names;
}

QByteArray TUpdateFtp::Download(const QString &aDirectory, const QString &aName)
{
    const QByteArray url = FImpl->Url(aDirectory, aName);
    QByteArray content;
    FImpl->Prepare(url);
    ::Curl().easy_setopt(FImpl->Curl, CURLOPT_WRITEFUNCTION, &AppendToBuffer);
    ::Curl().easy_setopt(FImpl->Curl, CURLOPT_WRITEDATA, &content);
    FImpl->Perform(url);
    return content;
}

void TUpdateFtp::DownloadToFile(const QString &aDirectory, const QString &aName, const QString &aFileName,
                                const TWorkBegin &aBegin, const TWork &aWork)
{
    const QByteArray url = FImpl->Url(aDirectory, aName);
    QFile file(aFileName);
    // Opened before the server is asked, so an unwritable path fails without a request; from here
    // on an existing file's former content is gone, however the transfer ends.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EUpdateFtpError(QStringLiteral("Nie można zapisać pliku %1: %2").arg(aFileName, file.errorString()));
    // The size first, for the progress; a server that does not tell it still sends the file.
    qint64 total = -1;
    FImpl->Prepare(url);
    ::Curl().easy_setopt(FImpl->Curl, CURLOPT_NOBODY, 1L);
    // Called directly and not through Perform, because a failure here must not throw: total just
    // stays -1.
    if (::Curl().easy_perform(FImpl->Curl) == CURLE_OK) {
        curl_off_t length = -1;
        if (::Curl().easy_getinfo(FImpl->Curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK)
            total = length;
    }
    if (aBegin)
        aBegin(total);
    TFileSink sink{&file, &aWork, 0};
    // Prepared a second time to get rid of the NOBODY option, which would otherwise suppress the
    // content.
    FImpl->Prepare(url);
    ::Curl().easy_setopt(FImpl->Curl, CURLOPT_WRITEFUNCTION, &WriteToFile);
    ::Curl().easy_setopt(FImpl->Curl, CURLOPT_WRITEDATA, &sink);
    FImpl->Perform(url);
    // QFile buffers its writes, so a full disk may show up only at this point.
    if (!file.flush())
        throw EUpdateFtpError(QStringLiteral("Nie można zapisać pliku %1: %2").arg(aFileName, file.errorString()));
}
