#pragma once

// The PC/SC interface as pcsc-lite defines it: DWORD, LONG, SCARDCONTEXT and SCARD_IO_REQUEST
// have the sizes of the library the program loads, so the types come from its own header. The
// program never links the library: it binds the functions at run time (LoadWinSCard).
#include <PCSC/winscard.h>

#include <QString>

// The functions of the loaded PC/SC library, each bound by name; a name the library lacks leaves
// its pointer empty. A table filled by a test stands in for the library.
struct TWinSCardFunctions
{
    decltype(&::SCardEstablishContext) SCardEstablishContext = nullptr;
    decltype(&::SCardReleaseContext) SCardReleaseContext = nullptr;
    decltype(&::SCardIsValidContext) SCardIsValidContext = nullptr;
    decltype(&::SCardConnect) SCardConnect = nullptr;
    decltype(&::SCardReconnect) SCardReconnect = nullptr;
    decltype(&::SCardDisconnect) SCardDisconnect = nullptr;
    decltype(&::SCardBeginTransaction) SCardBeginTransaction = nullptr;
    decltype(&::SCardEndTransaction) SCardEndTransaction = nullptr;
    decltype(&::SCardStatus) SCardStatus = nullptr;
    decltype(&::SCardGetStatusChange) SCardGetStatusChange = nullptr;
    decltype(&::SCardControl) SCardControl = nullptr;
    decltype(&::SCardTransmit) SCardTransmit = nullptr;
    decltype(&::SCardListReaderGroups) SCardListReaderGroups = nullptr;
    decltype(&::SCardListReaders) SCardListReaders = nullptr;
    decltype(&::SCardFreeMemory) SCardFreeMemory = nullptr;
    decltype(&::SCardCancel) SCardCancel = nullptr;
    decltype(&::SCardGetAttrib) SCardGetAttrib = nullptr;
    decltype(&::SCardSetAttrib) SCardSetAttrib = nullptr;

    // The seven functions the readers call are all bound.
    bool CanRead() const;
};

// The library's file name: the soname, so that only the runtime package is needed.
inline constexpr const char *WinSCardLibraryName = "libpcsclite.so.1";

// Loads the PC/SC library once and binds its functions; false when it cannot be loaded, with
// nothing bound. Further calls answer the first result.
bool LoadWinSCard();
// Frees the library and empties the table (at program end).
void UnloadWinSCard();
bool WinSCardLoaded();
// The table of the loaded library (loading it on first need); empty when it did not load.
const TWinSCardFunctions &WinSCard();

// Whether a PC/SC result says that the reader is gone: removed from the service, or the service
// itself stopped, so that the context the reader list holds is of no use any more.
bool IsReaderGoneCode(LONG aCode);
