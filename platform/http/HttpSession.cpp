/*
 * Holds the session and the replaceable hooks that the HTTP clients of the process share. The
 * session string sits behind a mutex, while the log sink, the upgrade handler and the CA file name
 * live in a TSeam each, reached through a small accessor. A hook is fetched first and called
 * afterwards, and a built-in action takes its place when none is installed.
 */
#include "platform/http/HttpSession.h"

#include "platform/strings/StrUtils.h"

#include "platform/seam/Seam.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QLoggingCategory>

#include <mutex>

Q_LOGGING_CATEGORY(lcHttp, "tessaria.platform.http", QtInfoMsg)

namespace {

struct TSharedState
{
    std::mutex Lock;
    QString SessionPragma;
};

TSharedState &State()
{
    // Built on first use, and once even when threads race for it, so code that runs during static
    // initialisation can already call in.
    static TSharedState state;
    return state;
}

TSeam<THttpLogSink> &LogSinkSeam()
{
    static TSeam<THttpLogSink> seam;
    return seam;
}

TSeam<TUpgradeRequiredHandler> &UpgradeRequiredSeam()
{
    static TSeam<TUpgradeRequiredHandler> seam;
    return seam;
}

TSeam<QString> &ExtraCAFileSeam()
{
    static TSeam<QString> seam;
    return seam;
}

void DefaultUpgradeRequired(const QString &aMessage)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    // Queued on the application object, so the log entry and the quit run in that object's thread
    // and a caller on another thread does not wait for them.
    QMetaObject::invokeMethod(
        app,
        [aMessage]() {
            qCCritical(lcHttp).noquote() << aMessage;
            QCoreApplication::quit();
        },
        Qt::QueuedConnection);
}

} // namespace

QString SessionPragma()
{
    std::lock_guard lock(State().Lock);
    return State().SessionPragma;
}

void SetSessionPragma(const QString &aValue)
{
    std::lock_guard lock(State().Lock);
    State().SessionPragma = aValue;
}

THttpLogSink SetHttpLogSink(THttpLogSink aSink)
{
    return LogSinkSeam().Set(std::move(aSink));
}

void HttpLog(const QString &aLine)
{
    const THttpLogSink sink = LogSinkSeam().Get();
    // Masked before the branch, so an installed sink and the debug log receive the same filtered
    // line.
    const QString line = MaskLogPasswords(aLine);
    if (sink)
        sink(line);
    else
        qCDebug(lcHttp).noquote() << line;
}

TUpgradeRequiredHandler SetUpgradeRequiredHandler(TUpgradeRequiredHandler aHandler)
{
    return UpgradeRequiredSeam().Set(std::move(aHandler));
}

void NotifyUpgradeRequired(const QString &aMessage)
{
    const TUpgradeRequiredHandler handler = UpgradeRequiredSeam().Get();
    if (handler)
        handler(aMessage);
    else
        DefaultUpgradeRequired(aMessage);
}

QString SetExtraCAFile(QString aFileName)
{
    return ExtraCAFileSeam().Set(std::move(aFileName));
}

QString ExtraCAFile()
{
    return ExtraCAFileSeam().Get();
}

QString SessionCloseHandle(const QString &aSessionId)
{
    // Longer than any session id and marked, so that no handle is ever taken for one.
    return QStringLiteral("c") +
           QString::fromLatin1(
               QCryptographicHash::hash("tessaria-session-close:" + aSessionId.toUtf8(), QCryptographicHash::Sha256)
                   .toHex());
}
