/*
 * Wraps the C functions of the device library in calls that take and give Qt types. Each wrapper
 * fetches the shared table anew and tests its entry, so it can be called before the library is
 * loaded or after it is freed. No state is kept here: a device is named in each call by its GUID
 * together with that of the client.
 */
#include "cards/readers/EmarFuncs.h"

#include "cards/readers/EmarDll.h"

#include <QByteArray>

namespace {

// A text the library wrote into one of our buffers: up to its first zero, never past the end.
QString BufferText(const QByteArray &aBuffer)
{
    // Without a zero indexOf gives -1, and the whole buffer is the text.
    const qsizetype end = aBuffer.indexOf('\0');
    return QString::fromLocal8Bit(aBuffer.constData(), end < 0 ? aBuffer.size() : end);
}

// A fresh, zero-filled buffer for each call, so nothing of an earlier answer can follow a shorter
// text.
QByteArray TextBuffer()
{
    return QByteArray(EmarTextBufferSize, '\0');
}

} // namespace

bool EmarGetDeviceCount(int &aCount)
{
    const TEmarDevSrvExports &e = EmarDevSrv();
    if (!e.device_count)
        return false;
    const std::int32_t count = e.device_count();
    // A negative count is a failure and leaves aCount as it was; 0 is a success with no devices.
    if (count < 0)
        return false;
    aCount = count;
    return true;
}

bool EmarGetDeviceByIndex(int aIndex, quint8 &aKind, QString &aGuid, QString &aName)
{
    const TEmarDevSrvExports &e = EmarDevSrv();
    if (!e.device_getbyindex)
        return false;
    std::uint8_t kind = 0;
    // The library writes into locals, and the caller's variables are set only after it reports
    // success.
    QByteArray guid = TextBuffer();
    QByteArray name = TextBuffer();
    if (e.device_getbyindex(aIndex, &kind, guid.data(), name.data()) != 0)
        return false;
    aKind = kind;
    aGuid = BufferText(guid);
    aName = BufferText(name);
    return true;
}

bool EmarUseDevice(const QString &aDeviceGuid, const QString &aClientGuid)
{
    const TEmarDevSrvExports &e = EmarDevSrv();
    // The converted strings are temporaries that live until the end of this expression: long
    // enough for the call, but the pointers are no good after it.
    return e.device_use &&
           e.device_use(aDeviceGuid.toLocal8Bit().constData(), aClientGuid.toLocal8Bit().constData()) == 0;
}

bool EmarUnuseDevice(const QString &aDeviceGuid, const QString &aClientGuid)
{
    const TEmarDevSrvExports &e = EmarDevSrv();
    return e.device_unuse &&
           e.device_unuse(aDeviceGuid.toLocal8Bit().constData(), aClientGuid.toLocal8Bit().constData()) == 0;
}

bool EmarGetDeviceState(const QString &aDeviceGuid, const QString &aClientGuid, quint16 &aState, QString &aText)
{
    const TEmarDevSrvExports &e = EmarDevSrv();
    if (aDeviceGuid.isEmpty() || !e.device_ram_get_identifier)
        return false;
    std::uint16_t state = 0;
    // The call needs a place for this second value, which is not used.
    std::uint16_t second = 0;
    if (e.device_ram_get_identifier(aDeviceGuid.toLocal8Bit().constData(), aClientGuid.toLocal8Bit().constData(), 0,
                                    &state, &second) != 0)
        return false;
    aState = state;
    // aText keeps what the caller put in it, because the function for state texts writes nothing.
    EmarDeviceStateText(state, aText);
    return true;
}

bool EmarAuthenticate(const QString &aDeviceGuid, const QString &aClientGuid, const QString &aPassword, bool &aOk)
{
    const TEmarDevSrvExports &e = EmarDevSrv();
    // aOk is assigned on each path, so a missing export also reads as a refused password.
    aOk = e.device_mifare_authenticate &&
          e.device_mifare_authenticate(aDeviceGuid.toLocal8Bit().constData(), aClientGuid.toLocal8Bit().constData(),
                                       aPassword.toLocal8Bit().constData()) == 0;
    return aOk;
}

bool EmarGetCardNumber(const QString &aDeviceGuid, const QString &aClientGuid, QString &aCardNumber)
{
    // Cleared before the export is tested, so that no failure can leave the number of an earlier
    // card.
    aCardNumber.clear();
    const TEmarDevSrvExports &e = EmarDevSrv();
    if (!e.device_getcardnumber)
        return false;
    QByteArray number = TextBuffer();
    if (e.device_getcardnumber(aDeviceGuid.toLocal8Bit().constData(), aClientGuid.toLocal8Bit().constData(),
                               number.data()) != 0)
        return false;
    aCardNumber = BufferText(number);
    return true;
}

// Deliberately empty parameters and body: the caller's text is left untouched.
void EmarDeviceStateText(quint16, QString &) {}
