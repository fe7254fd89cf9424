#include "platform/http/HttpSession.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <mutex>

Q_LOGGING_CATEGORY(lcHttp, "tessaria.platform.http", QtInfoMsg)

namespace {

struct TSharedState
{
    std::mutex Lock;
    QString SessionPragma;
    THttpLogSink LogSink;
    TUpgradeRequiredHandler UpgradeRequired;
    QString ExtraCAFile;
};

TSharedState &State()
{
    static TSharedState state;
    return state;
}

void DefaultUpgradeRequired(const QString &aMessage)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    QMetaObject::invokeMethod(
        app,
        [aMessage]() {
            qCCritical(lcHttp).noquote() << aMessage;
            QCoreApplication::quit();
        },
        Qt::QueuedConnection);
}

}  // namespace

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

void SetHttpLogSink(THttpLogSink aSink)
{
    std::lock_guard lock(State().Lock);
    State().LogSink = std::move(aSink);
}

void HttpLog(const QString &aLine)
{
    THttpLogSink sink;
    {
        std::lock_guard lock(State().Lock);
        sink = State().LogSink;
    }
    if (sink)
        sink(aLine);
    else
        qCDebug(lcHttp).noquote() << aLine;
}

void SetUpgradeRequiredHandler(TUpgradeRequiredHandler aHandler)
{
    std::lock_guard lock(State().Lock);
    State().UpgradeRequired = std::move(aHandler);
}

bool HasUpgradeRequiredHandler()
{
    std::lock_guard lock(State().Lock);
    return static_cast<bool>(State().UpgradeRequired);
}

void NotifyUpgradeRequired(const QString &aMessage)
{
    TUpgradeRequiredHandler handler;
    {
        std::lock_guard lock(State().Lock);
        handler = State().UpgradeRequired;
    }
    if (handler)
        handler(aMessage);
    else
        DefaultUpgradeRequired(aMessage);
}

void SetExtraCAFile(const QString &aFileName)
{
    std::lock_guard lock(State().Lock);
    State().ExtraCAFile = aFileName;
}

QString ExtraCAFile()
{
    std::lock_guard lock(State().Lock);
    return State().ExtraCAFile;
}
