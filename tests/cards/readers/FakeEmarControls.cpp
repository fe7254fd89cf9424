/*
 * Looks up the fake EMAR library by its path among the libraries already in the process and fills
 * a table of function pointers from its exports by name. A missing export is a test failure but
 * not a stop, so the rest are still looked up.
 */
#include "tests/cards/readers/FakeEmarControls.h"

#include "cards/readers/EmarDll.h"

#include <QFile>

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

template <typename TFunction> void Bind(void *aHandle, TFunction &aPointer, const char *aName)
{
    aPointer = reinterpret_cast<TFunction>(dlsym(aHandle, aName));
    EXPECT_NE(aPointer, nullptr) << aName;
}

} // namespace

TFakeEmarControls FakeEmarControls()
{
    TFakeEmarControls c;
    // RTLD_NOLOAD: the handle of the library already loaded, never a second copy.
    void *handle =
        dlopen(QFile::encodeName(FakeEmarDir + "/" + EmarDevSrvFileName).constData(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(handle, nullptr) << "the fake EMAR library is not loaded";
    if (!handle)
        return c;
    Bind(handle, c.Reset, "fake_emar_reset");
    Bind(handle, c.AddDevice, "fake_emar_add_device");
    Bind(handle, c.RemoveDevices, "fake_emar_remove_devices");
    Bind(handle, c.CountFails, "fake_emar_count_fails");
    Bind(handle, c.SetState, "fake_emar_set_state");
    Bind(handle, c.SetPasswords, "fake_emar_set_passwords");
    Bind(handle, c.PlaceCard, "fake_emar_place_card");
    Bind(handle, c.TakeCalls, "fake_emar_take_calls");
    // Gives back only the reference that dlopen added; the pointers stay valid as long as whoever
    // loaded the library keeps it loaded.
    dlclose(handle);
    return c;
}
