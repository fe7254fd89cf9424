// Reads the proxy settings of the given hives and prints them, one value per line: the
// machine-wide proxy test runs it as another local user.
#include "core/config/HTTPProxyReg.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    const QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        QTextStream(stderr) << "proxy_settings_reader USER_ROOT MACHINE_ROOT\n";
        return 2;
    }
    bool use = false;
    bool basic = false;
    int port = 0;
    QString server;
    QString user;
    QString password;
    THTTPProxyReg(QString(), {arguments.at(1), arguments.at(2)}, QString())
        .GetParams(use, server, port, user, password, basic);
    QTextStream out(stdout);
    out << use << '\n' << server << '\n' << port << '\n' << user << '\n' << password << '\n' << basic << '\n';
    return 0;
}
