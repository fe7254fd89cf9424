// The machine's proxy to the application server, for the administrator: set it (run as root, so
// that every local user gets it), show it as this user reads it, or switch it off. The proxy's
// password is read from standard input, never from the command line.
#include "core/config/HTTPProxyReg.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

int Usage()
{
    QTextStream(stderr)
        << "proxy-settings show\n"
           "proxy-settings set HOST PORT [USER] [--basic]   (the password is read from standard input)\n"
           "proxy-settings off\n";
    return 2;
}

// The password itself is never printed, only a note that one is set; without one the value stays
// empty.
int Show()
{
    bool use = false;
    bool basic = false;
    int port = 0;
    QString server;
    QString user;
    QString password;
    THTTPProxyReg(QString()).GetParams(use, server, port, user, password, basic);
    QTextStream(stdout) << "UseProxy=" << (use ? 1 : 0) << "\nProxyServer=" << server << "\nProxyPort=" << port
                        << "\nProxyUserName=" << user << "\nProxyPassword=" << (password.isEmpty() ? "" : "(ustawione)")
                        << "\nBasicAuthentication=" << (basic ? 1 : 0) << '\n';
    return 0;
}

// Takes its own copy of the list because "--basic" is removed from it wherever it stands. "proxy
// 3128 jan --basic" leaves three arguments, HOST, PORT and USER, and only then is the count
// checked.
int Set(QStringList aArguments)
{
    const bool basic = aArguments.removeAll(QStringLiteral("--basic")) > 0;
    if (aArguments.size() < 2 || aArguments.size() > 3)
        return Usage();
    bool numeric = false;
    const int port = aArguments.at(1).toInt(&numeric);
    if (!numeric || port <= 0 || port > 65535) {
        QTextStream(stderr) << "Niepoprawny port: " << aArguments.at(1) << '\n';
        return 2;
    }
    // Gives an empty name when USER is missing. Standard input is then not read at all, so the
    // command does not wait for a password nobody needs.
    const QString user = aArguments.value(2);
    QString password;
    if (!user.isEmpty()) {
        std::string line;
        // Reads one line without its line end; if the input is already at its end, the password is
        // empty.
        std::getline(std::cin, line);
        password = QString::fromStdString(line);
    }
    THTTPProxyReg(QString()).SetParams(true, aArguments.at(0), port, user, password, basic);
    return 0;
}

} // namespace

// Returns 2 for wrong arguments and 1 when an Exception is caught. "show" and "off" accept nothing
// after them, while Set checks its own arguments.
int main(int argc, char *argv[])
{
    const QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.isEmpty())
        return Usage();
    const QString command = arguments.takeFirst();
    try {
        if (command == QLatin1String("show") && arguments.isEmpty())
            return Show();
        if (command == QLatin1String("set"))
            return Set(arguments);
        if (command == QLatin1String("off") && arguments.isEmpty()) {
            // Switching off passes empty values for the server, port, user and password too, not
            // just the false flag.
            THTTPProxyReg(QString()).SetParams(false, QString(), 0, QString(), QString(), false);
            return 0;
        }
    } catch (const Exception &error) {
        QTextStream(stderr) << error.Message() << '\n';
        return 1;
    }
    return Usage();
}
