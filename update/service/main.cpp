// VeltoUpdSrv: the update service. Runs as a plain daemon under systemd (see velto-update.service):
// SIGTERM or SIGINT stops it after a run in progress has ended.

#include "update/service/ServerContainer.h"
#include "update/service/ServiceOptions.h"
#include "update/service/UpdateLog.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace {

int StopPipe[2] = {-1, -1};

void OnStopSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(StopPipe[1], &byte, 1);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("VeltoUpdSrv"));
    OpenServiceSyslog();

    QString error;
    const std::optional<TServiceOptions> options =
        ParseServiceOptions(QCoreApplication::arguments(), QCoreApplication::applicationDirPath(), error);
    if (!options) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }

    if (::pipe2(StopPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return 1;
    QSocketNotifier stopNotifier(StopPipe[0], QSocketNotifier::Read);
    QObject::connect(&stopNotifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    struct sigaction action
    {
    };
    action.sa_handler = &OnStopSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);

    TVeltoUpdateService service(*options);
    if (!service.ServiceStart(error)) {
        ServiceSyslog(QStringLiteral("cannot listen on port %1: %2").arg(options->Port).arg(error), true);
        std::fprintf(stderr, "VeltoUpdSrv: cannot listen on port %u: %s\n", options->Port, qPrintable(error));
        return 1;
    }
    // The tests start the service on a free port and learn it from this line.
    std::printf("VeltoUpdSrv listening on 127.0.0.1:%u\n", service.Port());
    std::fflush(stdout);
    const int code = QCoreApplication::exec();
    service.ServiceStop();
    ServiceSyslog(QStringLiteral("stopped"));
    return code;
}
