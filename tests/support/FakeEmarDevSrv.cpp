// A stand-in for the EMAR device library with the same ten exports, built as a loadable module
// for the tests. Its devices and their state are set through the fake_* exports, and it records
// the calls it gets (never the passwords, only whether they were right). Built once more with
// FAKE_EMAR_WITHOUT_GET_DATA, it lacks one export.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct TDevice
{
    std::uint8_t Kind = 7;
    std::string Guid;
    std::string Name;
    std::string User;
};

std::vector<TDevice> gDevices;
bool gCountFails = false;
std::uint16_t gState = 4;
std::string gAdminPassword;
std::string gProgrammerPassword;
std::string gCardNumber;
std::string gCalls;

void Record(const std::string &aCall)
{
    gCalls += aCall + "\n";
}

TDevice *Find(const char *aGuid)
{
    for (TDevice &device : gDevices)
        if (device.Guid == aGuid)
            return &device;
    return nullptr;
}

// A device answers only the client that reserved it.
TDevice *Reserved(const char *aGuid, const char *aClient)
{
    TDevice *device = Find(aGuid);
    return device && device->User == aClient ? device : nullptr;
}

void Copy(char *aBuffer, const std::string &aText)
{
    std::memcpy(aBuffer, aText.c_str(), aText.size() + 1);
}

} // namespace

extern "C" {

// --- the library's exports ---

std::int32_t device_count()
{
    Record("device_count");
    return gCountFails ? -1 : std::int32_t(gDevices.size());
}

std::uint8_t device_getbyindex(std::int32_t aIndex, std::uint8_t *aKind, char *aGuid, char *aName)
{
    Record("device_getbyindex(" + std::to_string(aIndex) + ")");
    if (aIndex < 0 || std::size_t(aIndex) >= gDevices.size())
        return 1;
    *aKind = gDevices[std::size_t(aIndex)].Kind;
    Copy(aGuid, gDevices[std::size_t(aIndex)].Guid);
    Copy(aName, gDevices[std::size_t(aIndex)].Name);
    return 0;
}

void device_unuseall() {}

std::uint8_t device_use(const char *aDevice, const char *aClient)
{
    Record(std::string("device_use(") + aDevice + "," + aClient + ")");
    TDevice *device = Find(aDevice);
    if (!device || (!device->User.empty() && device->User != aClient))
        return 1;
    device->User = aClient;
    return 0;
}

void device_getused() {}

std::uint8_t device_unuse(const char *aDevice, const char *aClient)
{
    Record(std::string("device_unuse(") + aDevice + "," + aClient + ")");
    TDevice *device = Reserved(aDevice, aClient);
    if (!device)
        return 1;
    device->User.clear();
    return 0;
}

std::uint8_t device_ram_get_identifier(const char *aDevice, const char *aClient, std::int32_t aAddress,
                                       std::uint16_t *aState, std::uint16_t *aSecond)
{
    Record(std::string("device_ram_get_identifier(") + aDevice + "," + aClient + "," + std::to_string(aAddress) + ")");
    if (!Reserved(aDevice, aClient))
        return 1;
    *aState = gState;
    *aSecond = 0xFFFF;
    return 0;
}

std::int32_t device_mifare_authenticate(const char *aDevice, const char *aClient, const char *aPassword)
{
    const bool admin = gState == 4 && aPassword == gAdminPassword;
    const bool programmer = gState == 8 && aPassword == gProgrammerPassword;
    Record(std::string("device_mifare_authenticate(") + aDevice + "," + aClient + "," +
           (admin || programmer ? "right" : "wrong") + ")");
    if (!Reserved(aDevice, aClient) || !(admin || programmer))
        return 5;
    gState = admin ? 8 : 9;
    return 0;
}

#ifndef FAKE_EMAR_WITHOUT_GET_DATA
void device_mifare_get_data() {}
#endif

std::int32_t device_getcardnumber(const char *aDevice, const char *aClient, char *aNumber)
{
    Record(std::string("device_getcardnumber(") + aDevice + "," + aClient + ")");
    if (!Reserved(aDevice, aClient) || gState != 10)
        return 3;
    Copy(aNumber, gCardNumber);
    return 0;
}

// --- the tests' controls ---

void fake_emar_reset(const char *aAdminPassword, const char *aProgrammerPassword)
{
    gDevices.clear();
    gCountFails = false;
    gState = 4;
    gAdminPassword = aAdminPassword;
    gProgrammerPassword = aProgrammerPassword;
    gCardNumber.clear();
    gCalls.clear();
}

void fake_emar_add_device(std::uint8_t aKind, const char *aGuid, const char *aName)
{
    gDevices.push_back({aKind, aGuid, aName, {}});
}

void fake_emar_remove_devices()
{
    gDevices.clear();
}

void fake_emar_count_fails(int aFails)
{
    gCountFails = aFails != 0;
}

void fake_emar_set_state(std::uint16_t aState)
{
    gState = aState;
}

// The passwords the device takes from now on.
void fake_emar_set_passwords(const char *aAdminPassword, const char *aProgrammerPassword)
{
    gAdminPassword = aAdminPassword;
    gProgrammerPassword = aProgrammerPassword;
}

// A card on the device: state 10 with its number text.
void fake_emar_place_card(const char *aNumber)
{
    gCardNumber = aNumber;
    gState = 10;
}

// The calls since the last look, one per line; the record starts afresh.
const char *fake_emar_take_calls()
{
    static std::string taken;
    taken = gCalls;
    gCalls.clear();
    return taken.c_str();
}
}
