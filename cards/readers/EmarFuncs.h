#pragma once

// One wrapper per export of the EMAR device library that the program calls. Texts go to the
// library as zero-terminated 8-bit strings of the local code page; every wrapper answers the
// library's 0 as true and false when the library is not loaded. Passwords are passed through and
// never written anywhere else.
#include <QString>

// The number of devices the library sees.
bool EmarGetDeviceCount(int &aCount);
// On success the device's kind, GUID and name; on failure the outputs stay as they were.
bool EmarGetDeviceByIndex(int aIndex, quint8 &aKind, QString &aGuid, QString &aName);
bool EmarUseDevice(const QString &aDeviceGuid, const QString &aClientGuid);
bool EmarUnuseDevice(const QString &aDeviceGuid, const QString &aClientGuid);
// The device's state word and its text; an empty device GUID gives false without a call.
bool EmarGetDeviceState(const QString &aDeviceGuid, const QString &aClientGuid, quint16 &aState, QString &aText);
// aOk and the result both mean that the device took the password.
bool EmarAuthenticate(const QString &aDeviceGuid, const QString &aClientGuid, const QString &aPassword, bool &aOk);
// On success the card number as decimal text; on failure an empty text.
bool EmarGetCardNumber(const QString &aDeviceGuid, const QString &aClientGuid, QString &aCardNumber);

// The text of a device state: none is known, so a state shows as its number alone.
void EmarDeviceStateText(quint16 aState, QString &aText);

// The states of a device the reader poll acts on.
enum TEmarDeviceState : quint16
{
    edsNeedsAdminLogin = 4,
    edsNeedsProgrammerLogin = 8,
    edsWaitingForCard = 9,
    edsCardNumberReady = 10,
};
