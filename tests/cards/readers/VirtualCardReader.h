#pragma once

// A real PC/SC stack for the tests and the benchmark: pcscd of the system, started in the
// foreground with a virtual reader of vpcd (vsmartcard), and a card played by us over the TCP port
// on which vpcd waits for it. pcscd 1.9 listens only on /run/pcscd/pcscd.comm; it runs in a mount
// namespace of its own whose /run is a folder of ours, so a pcscd of the system is never touched,
// and the client library finds it through PCSCLITE_CSOCK_NAME.
#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

class QProcess;
class QTemporaryDir;

// The card on the virtual reader: while placed it answers vpcd's power and ATR requests and the
// UID command FF CA 00 00 00 with the answer it was given; anything else it refuses with 6D 00.
class TVirtualCard
{
public:
    TVirtualCard() = default;
    ~TVirtualCard();
    TVirtualCard(const TVirtualCard &) = delete;
    TVirtualCard &operator=(const TVirtualCard &) = delete;

    // Connects to vpcd's port (placing the card); false when the port does not answer.
    bool Place(quint16 aPort, const QByteArray &aAtr, const QByteArray &aUidAnswer);
    // Closes the connection: vpcd sees the card gone.
    void Remove();
    bool Placed() const { return FSocket >= 0; }
    // How often the reader powered the card on, asked for its ATR and sent the UID command.
    int PowerOns() const { return FPowerOns; }
    int AtrRequests() const { return FAtrRequests; }
    int UidCommands() const { return FUidCommands; }

private:
    void Serve();
    bool Answer(const QByteArray &aPayload);

    int FSocket = -1;
    int FWakeUp[2] = {-1, -1};
    std::thread FThread;
    QByteArray FAtr;
    QByteArray FUidAnswer;
    std::atomic<int> FPowerOns{0};
    std::atomic<int> FAtrRequests{0};
    std::atomic<int> FUidCommands{0};
};

class TVirtualReaderService
{
public:
    TVirtualReaderService();
    ~TVirtualReaderService();
    TVirtualReaderService(const TVirtualReaderService &) = delete;
    TVirtualReaderService &operator=(const TVirtualReaderService &) = delete;

    // Starts pcscd with one vpcd reader on free ports, and answers once a client of this process
    // lists the reader (or after 10 s); false with the reason when this machine cannot run it (no
    // pcscd or vpcd, no mount namespace).
    bool Start(QString *aWhyNot);
    // Stops pcscd (SIGTERM, then SIGKILL) and waits for it.
    void Stop();
    bool Running() const;

    // The name pcscd gives the reader of the first slot.
    static QString ReaderName() { return QStringLiteral("Virtual PCD 00 00"); }
    // The port on which vpcd waits for the card of that reader.
    quint16 CardPort() const { return FPort; }
    QString Log() const;

    // The socket every client of this process reaches pcscd through; set before the first PC/SC
    // call of the process, as the client library reads it once.
    static QString SocketName();

private:
    bool StartOnce(quint16 aPort, QString *aWhyNot);
    // pcscd says it is ready once it has made its readers, yet on a busy machine a client may list
    // none for a moment after that: waits (reading pcscd's log meanwhile) until one lists ours, at
    // most until aDeadline.
    void WaitForReaderListed(const QDeadlineTimer &aDeadline);

    std::unique_ptr<QProcess> FProcess;
    std::unique_ptr<QTemporaryDir> FConfig;
    quint16 FPort = 0;
    QByteArray FLog;
};
