/*
 * Opens the PC/SC library with dlopen and keeps its handle, a tried flag and the function table in
 * one static object. WinSCard triggers the load when needed and hands out a reference to that
 * table, so callers work with pointers that may be null and must check them, for which CanRead
 * serves. UnloadWinSCard closes the handle and empties the same table. IsReaderGoneCode stands
 * apart from this state and only sorts result codes.
 */
#include "cards/readers/WinSCard.h"

#include "cards/readers/ReadersLog.h"
#include "platform/libraries/SharedLibrary.h"

#include <dlfcn.h>

namespace {

struct TWinSCardLibrary
{
    void *Handle = nullptr;
    // Set before the first dlopen and left set by UnloadWinSCard, so neither a failed load nor an
    // unloaded library is tried again.
    bool Tried = false;
    TWinSCardFunctions Functions;
};

TWinSCardLibrary &WinSCardLibrary()
{
    static TWinSCardLibrary library;
    return library;
}

} // namespace

bool TWinSCardFunctions::CanRead() const
{
    // LoadWinSCard answers true even when some names were not found, so this check, not
    // WinSCardLoaded, tells whether cards can be read. The other eleven pointers may be null
    // without changing the answer.
    return SCardEstablishContext && SCardReleaseContext && SCardListReaders && SCardConnect && SCardTransmit &&
           SCardStatus && SCardDisconnect;
}

bool LoadWinSCard()
{
    TWinSCardLibrary &library = WinSCardLibrary();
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
    BindSymbol(h, f.SCardEstablishContext, "SCardEstablishContext");
    BindSymbol(h, f.SCardReleaseContext, "SCardReleaseContext");
    BindSymbol(h, f.SCardIsValidContext, "SCardIsValidContext");
    BindSymbol(h, f.SCardConnect, "SCardConnect");
    BindSymbol(h, f.SCardReconnect, "SCardReconnect");
    BindSymbol(h, f.SCardDisconnect, "SCardDisconnect");
    BindSymbol(h, f.SCardBeginTransaction, "SCardBeginTransaction");
    BindSymbol(h, f.SCardEndTransaction, "SCardEndTransaction");
    BindSymbol(h, f.SCardStatus, "SCardStatus");
    BindSymbol(h, f.SCardGetStatusChange, "SCardGetStatusChange");
    BindSymbol(h, f.SCardControl, "SCardControl");
    BindSymbol(h, f.SCardTransmit, "SCardTransmit");
    BindSymbol(h, f.SCardListReaderGroups, "SCardListReaderGroups");
    BindSymbol(h, f.SCardListReaders, "SCardListReaders");
    BindSymbol(h, f.SCardFreeMemory, "SCardFreeMemory");
    BindSymbol(h, f.SCardCancel, "SCardCancel");
    BindSymbol(h, f.SCardGetAttrib, "SCardGetAttrib");
    BindSymbol(h, f.SCardSetAttrib, "SCardSetAttrib");
    return true;
}

void UnloadWinSCard()
{
    TWinSCardLibrary &library = WinSCardLibrary();
    if (library.Handle)
        dlclose(library.Handle);
    library.Handle = nullptr;
    // Assigned in place: references handed out by WinSCard stay valid but now show null pointers,
    // and CanRead turns false.
    library.Functions = TWinSCardFunctions();
}

bool WinSCardLoaded()
{
    return WinSCardLibrary().Handle != nullptr;
}

const TWinSCardFunctions &WinSCard()
{
    LoadWinSCard();
    return WinSCardLibrary().Functions;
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
    // Success and the codes for an absent card end here, so lifting a card does not count as
    // losing the reader.
    default:
        return false;
    }
}
