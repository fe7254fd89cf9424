#include "tests/support/ServerHarness.h"

#include "platform/http/HttpSession.h"

#include <QCoreApplication>
#include <QThread>

const QString TServerHarness::UserLogin = QStringLiteral("jan");
const QString TServerHarness::UserPassword = QStringLiteral("tajne");

TServerHarness::TServerHarness(server::ServerConfig aConfig)
{
    SetSessionPragma(QString());
    if (aConfig.attachmentsDirectory.isEmpty()) {
        FAttachments = std::make_unique<QTemporaryDir>();
        aConfig.attachmentsDirectory = FAttachments->path();
    }
    FServer = std::make_unique<server::Server>(std::move(aConfig));
    FUserId = FServer->addUser(UserLogin, UserPassword, QStringLiteral("Jan Kowalski"), 1);
    FServer->start();
}

TServerHarness::~TServerHarness()
{
    FServer->stop();
    SetSessionPragma(QString());
}

QString TServerHarness::SessionBaseUrl() const
{
    return FServer->rootUrl() + QString::fromUtf8(FServer->config().basePath);
}

bool WaitUntil(const std::function<bool()> &aCondition, std::chrono::milliseconds aTimeout)
{
    const auto deadline = std::chrono::steady_clock::now() + aTimeout;
    while (!aCondition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return true;
}
