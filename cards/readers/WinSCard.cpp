#include "cards/readers/WinSCard.h"

#include "cards/readers/ReadersLog.h"

#include <dlfcn.h>

namespace {

struct TWinSCardLibrary
{
    void *Handle = nullptr;
    bool Tried = false;
    TWinSCardFunctions Functions;
};

TWinSCardLibrary &Library()
{
    static TWinSCardLibrary library;
    return library;
}

template <typename TFunction> void Bind(void *aHandle, TFunction &aPointer, const char *aName)
{
    aPointer = reinterpret_cast<TFunction>(dlsym(aHandle, aName));
}

} // namespace

bool TWinSCardFunctions::CanRead() const
{
    return SCardEstablishContext && SCardReleaseContext && SCardListReaders && SCardConnect && SCardTransmit &&
           SCardStatus && SCardDisconnect;
}

bool LoadWinSCard()
{
    TWinSCardLibrary &library = Library();
    if (library.Handle)
        return true;
    if (library.Tried)
        return false;
    library.Tried = true;
    library.Handle = dlopen(WinSCardLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!library.Handle) {
        // No PC/SC on this machine: the reader lists stay empty.
        qCInfo(lcReaders) << "PC/SC library not loaded:" << dlerror();
        return false;
    }
    TWinSCardFunctions &f = library.Functions;
    void *h = library.Handle;
    Bind(h, f.SCardEstablishContext, "SCardEstablishContext");
    Bind(h, f.SCardReleaseContext, "SCardReleaseContext");
    Bind(h, f.SCardIsValidContext, "SCardIsValidContext");
    Bind(h, f.SCardConnect, "SCardConnect");
    Bind(h, f.SCardReconnect, "SCardReconnect");
    Bind(h, f.SCardDisconnect, "SCardDisconnect");
    Bind(h, f.SCardBeginTransaction, "SCardBeginTransaction");
    Bind(h, f.SCardEndTransaction, "SCardEndTransaction");
    Bind(h, f.SCardStatus, "SCardStatus");
    Bind(h, f.SCardGetStatusChange, "SCardGetStatusChange");
    Bind(h, f.SCardControl, "SCardControl");
    Bind(h, f.SCardTransmit, "SCardTransmit");
    Bind(h, f.SCardListReaderGroups, "SCardListReaderGroups");
    Bind(h, f.SCardListReaders, "SCardListReaders");
    Bind(h, f.SCardFreeMemory, "SCardFreeMemory");
    Bind(h, f.SCardCancel, "SCardCancel");
    Bind(h, f.SCardGetAttrib, "SCardGetAttrib");
    Bind(h, f.SCardSetAttrib, "SCardSetAttrib");
    return true;
}

void UnloadWinSCard()
{
    TWinSCardLibrary &library = Library();
    if (library.Handle)
        dlclose(library.Handle);
    library.Handle = nullptr;
    library.Functions = TWinSCardFunctions();
}

bool WinSCardLoaded()
{
    return Library().Handle != nullptr;
}

const TWinSCardFunctions &WinSCard()
{
    LoadWinSCard();
    return Library().Functions;
}

bool IsReaderGoneCode(LONG aCode)
{
    // pcsc-lite answers a vanished reader with SCARD_E_UNKNOWN_READER; when the service stopped
    // or restarted, the context is dead and every call answers one of the others until the list
    // establishes a new one.
    switch (aCode) {
    case SCARD_E_UNKNOWN_READER:
    case SCARD_E_NO_SERVICE:
    case SCARD_E_SERVICE_STOPPED:
    case SCARD_E_INVALID_HANDLE:
        return true;
    default:
        return false;
    }
}
