#include "shell/update/UpdateCheck.h"

#include "shell/update/UpdaterDataModule.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <memory>
#include <thread>

namespace {

// What the check's thread and the GUI thread share; the last one to let go frees it.
struct TCheck
{
    TCheck(const QString &aProgramDir) : Updater(TUpdaterRole::MainProgram, aProgramDir) {}
    TdmUpdater Updater;
    QString Offered;
    std::atomic<bool> Done{false};
};

} // namespace

bool StartupUpdateCheck(const QString &aProgramDir, const QString &aCompanyCode,
                        const std::function<void(const QString &aVersion)> &aNewVersion,
                        std::chrono::milliseconds aTimeout)
{
    if (aCompanyCode.isEmpty())
        return false;
    const QDeadlineTimer deadline(aTimeout);
    // Made on the GUI thread (it reads the program's version); the thread only asks the server.
    auto check = std::make_shared<TCheck>(aProgramDir);
    check->Updater.SetDirectory(aCompanyCode);
    check->Updater.SetServiceUpdateExecute(true);
    check->Updater.SetDeadline(deadline);
    std::thread([check]() {
        check->Offered = check->Updater.NewProductVersion();
        check->Done.store(true);
    }).detach();

    // Paint meanwhile; the server's every step ends by the deadline, this wait a moment later at
    // the latest, whatever the thread is doing.
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&]() {
        if (check->Done.load() || deadline.hasExpired())
            loop.quit();
    });
    poll.start();
    if (!check->Done.load())
        loop.exec();
    if (!check->Done.load())
        return false;
    if (check->Offered.isEmpty() || !check->Updater.IsUpdateAvailable())
        return false;
    if (aNewVersion)
        aNewVersion(check->Offered);
    return check->Updater.StartUpdate() == TUpdateStart::UpdaterStarted;
}
