#pragma once

// The card-reader maker EMAR's device-service library, loaded at run time. It is outside the
// system and shipped inert: it is loaded only from the directory the configuration names, never
// along a search path, and the library's exports are bound all or none.
#include <QString>

#include <cstdint>

struct TEmarDevSrvExports
{
    // The number of devices, negative on failure.
    using TDeviceCount = std::int32_t (*)();
    using TDeviceGetByIndex = std::uint8_t (*)(std::int32_t aIndex, std::uint8_t *aKind, char *aGuid, char *aName);
    using TDeviceUse = std::uint8_t (*)(const char *aDeviceGuid, const char *aClientGuid);
    using TDeviceUnuse = std::uint8_t (*)(const char *aDeviceGuid, const char *aClientGuid);
    using TDeviceRamGetIdentifier = std::uint8_t (*)(const char *aDeviceGuid, const char *aClientGuid,
                                                     std::int32_t aAddress, std::uint16_t *aState,
                                                     std::uint16_t *aSecond);
    using TDeviceMifareAuthenticate = std::int32_t (*)(const char *aDeviceGuid, const char *aClientGuid,
                                                       const char *aPassword);
    using TDeviceGetCardNumber = std::int32_t (*)(const char *aDeviceGuid, const char *aClientGuid, char *aNumber);
    // Bound with the others, never called.
    using TUnused = void (*)();

    TDeviceCount device_count = nullptr;
    TDeviceGetByIndex device_getbyindex = nullptr;
    TUnused device_unuseall = nullptr;
    TDeviceUse device_use = nullptr;
    TUnused device_getused = nullptr;
    TDeviceUnuse device_unuse = nullptr;
    TDeviceRamGetIdentifier device_ram_get_identifier = nullptr;
    TDeviceMifareAuthenticate device_mifare_authenticate = nullptr;
    TUnused device_mifare_get_data = nullptr;
    TDeviceGetCardNumber device_getcardnumber = nullptr;
};

// The library's file name in its directory.
inline constexpr const char *EmarDevSrvFileName = "libemar_devsrv.so";
// Every text result comes into a buffer of this size, read up to its first zero.
inline constexpr int EmarTextBufferSize = 10241;

// Loads the library from aDir and binds its ten exports; true at once when it is loaded already.
// An empty directory, a missing file, a load failure or a missing export give false, and a partly
// bound library is never kept.
bool LoadEmarDevSrv(const QString &aDir);
// Frees the library and clears every export.
void UnloadEmarDevSrv();
bool EmarDevSrvLoaded();
const TEmarDevSrvExports &EmarDevSrv();

// The directory of the library as "default.ini" names it ([EMAR] LibraryDir); empty when it does
// not, which keeps the library unloaded.
QString EmarDevSrvDir();
// LoadEmarDevSrv from the configured directory.
bool EmarInitialize();
