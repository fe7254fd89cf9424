#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// Debian's tinyproxy started for one test on a free 127.0.0.1 port, with a configuration file of
// its own in a temporary folder and its log on its standard output: a real forwarding proxy
// between the client and the server stand-in. Stopped when the harness goes.
class TProxyHarness
{
public:
    // With a user, the proxy serves only requests that carry that user's Basic credentials
    // (letters and digits only, as its configuration file takes them).
    explicit TProxyHarness(const QString &aUser = QString(), const QString &aPassword = QString());
    ~TProxyHarness();
    TProxyHarness(const TProxyHarness &) = delete;
    TProxyHarness &operator=(const TProxyHarness &) = delete;

    // False (with the reason in Error()) when tinyproxy is missing or did not start listening.
    bool Started() const { return FPort != 0; }
    QString Error() const { return FError; }
    quint16 Port() const { return FPort; }
    // The request lines the proxy forwarded, as it logged them ("GET http://... HTTP/1.1").
    QStringList ForwardedRequests();

private:
    bool StartOn(quint16 aPort, const QString &aUser, const QString &aPassword);
    // Takes in what the proxy has logged so far.
    void ReadLog();

    QTemporaryDir FDir;
    std::unique_ptr<QProcess> FProcess;
    QByteArray FLog;
    QString FError;
    quint16 FPort = 0;
};
