#pragma once

#include <QString>

#include <functional>

// One reader of the EMAR kind as the reader frame polls it: finds and reserves a device of the
// maker for this program, logs in to it when it asks, and fetches the number of the card on it.
// Each Poll is one step of the device's state machine; the status text and whether the last
// library call succeeded are what the frame shows.
class TEmarReaderPoll
{
public:
    // The host's answer to a card (0 taken, 1 error, 2 already read).
    using TCardHandler = std::function<int(qint64 aCardID)>;

    TEmarReaderPoll(const QString &aClientGuid, const QString &aAdminPassword, const QString &aProgrammerPassword);
    ~TEmarReaderPoll();
    TEmarReaderPoll(const TEmarReaderPoll &) = delete;
    TEmarReaderPoll &operator=(const TEmarReaderPoll &) = delete;

    void Poll(const TCardHandler &aOnCard);
    // Releases the device in use, if any.
    void Release();

    const QString &Status() const { return fStatus; }
    bool DeviceReadStatus() const { return fDeviceReadStatus; }
    const QString &DeviceGuid() const { return fDeviceGuid; }
    int DeviceCount() const { return fDeviceCount; }

private:
    void PollHeldDevice(const TCardHandler &aOnCard);

    // The device kind of the maker's card readers, and the name such a reader reports.
    static constexpr quint8 CardReaderKind = 7;

    QString fAdminPassword;
    QString fClientGuid;
    int fDeviceCount = 0;
    QString fDeviceGuid;
    bool fDeviceReadStatus = false;
    QString fProgrammerPassword;
    QString fStatus;
};
