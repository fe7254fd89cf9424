#pragma once

// The controls of the fake EMAR library (tests/support/FakeEmarDevSrv.cpp), reached in the very
// library the vendor layer loaded: its devices, their state, the passwords it takes, a card, and
// the calls it got.
#include "tests/support/TestBuildPaths.h"

#include <QString>
#include <QStringList>

#include <cstdint>

// The folder of the fake library with all ten exports.
inline const QString FakeEmarDir = QString::fromUtf8(TestBuildPaths::FakeEmarDir);

struct TFakeEmarControls
{
    void (*Reset)(const char *aAdminPassword, const char *aProgrammerPassword) = nullptr;
    void (*AddDevice)(std::uint8_t aKind, const char *aGuid, const char *aName) = nullptr;
    void (*RemoveDevices)() = nullptr;
    void (*CountFails)(int aFails) = nullptr;
    void (*SetState)(std::uint16_t aState) = nullptr;
    void (*SetPasswords)(const char *aAdminPassword, const char *aProgrammerPassword) = nullptr;
    void (*PlaceCard)(const char *aNumber) = nullptr;
    const char *(*TakeCalls)() = nullptr;

    // The calls since the last look, one per entry.
    QStringList Calls() const { return QString::fromUtf8(TakeCalls()).split('\n', Qt::SkipEmptyParts); }
};

// The controls of the loaded fake; every pointer empty (and a test failure) while it is not loaded.
TFakeEmarControls FakeEmarControls();
