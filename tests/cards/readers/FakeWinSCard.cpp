/*
 * Stands in for the PC/SC service with plain functions that share one file-wide state: they read
 * their results from it and write counters and last arguments back into it. A test takes the table
 * first, which clears the state, then scripts the state and runs the code under test. Since the
 * functions look at the state at each call, a test can change an answer between two reads.
 */
#include "tests/cards/readers/FakeWinSCard.h"

#include <cstring>

namespace {

TFakeWinSCardState gState;

LONG EstablishContext(DWORD, LPCVOID, LPCVOID, LPSCARDCONTEXT aContext)
{
    ++gState.Establishes;
    *aContext = 0x1234;
    return gState.EstablishResult;
}

LONG ReleaseContext(SCARDCONTEXT)
{
    ++gState.Releases;
    return SCARD_S_SUCCESS;
}

LONG ListReaders(SCARDCONTEXT, LPCSTR, LPSTR aReaders, LPDWORD aLength)
{
    // An empty script is reported as an error, not as an empty list, and the length stays
    // untouched.
    if (gState.Readers.isEmpty())
        return SCARD_E_NO_READERS_AVAILABLE;
    QByteArray multi;
    for (const QString &name : std::as_const(gState.Readers))
        multi += name.toUtf8() + '\0';
    // Readers "A" and "B" give the five bytes A, 0, B, 0, 0.
    multi += '\0';
    // A null buffer asks only for the size; the caller then calls again with a buffer of that many
    // bytes.
    if (!aReaders) {
        *aLength = DWORD(multi.size());
        return SCARD_S_SUCCESS;
    }
    if (*aLength < DWORD(multi.size()))
        return SCARD_E_INSUFFICIENT_BUFFER;
    std::memcpy(aReaders, multi.constData(), std::size_t(multi.size()));
    *aLength = DWORD(multi.size());
    return SCARD_S_SUCCESS;
}

LONG Connect(SCARDCONTEXT, LPCSTR aReader, DWORD, DWORD, LPSCARDHANDLE aCard, LPDWORD aProtocol)
{
    ++gState.Connects;
    gState.LastReaderName = aReader;
    *aCard = 77;
    *aProtocol = SCARD_PROTOCOL_T1;
    return gState.ConnectResult;
}

LONG Transmit(SCARDHANDLE, const SCARD_IO_REQUEST *aSendPci, LPCBYTE aSend, DWORD aSendLength, SCARD_IO_REQUEST *,
              LPBYTE aReceive, LPDWORD aReceiveLength)
{
    // The call is recorded before the scripted failure is returned, so a test can also check a
    // command that failed.
    ++gState.Transmits;
    gState.LastCommand = QByteArray(reinterpret_cast<const char *>(aSend), qsizetype(aSendLength));
    gState.LastPciLength = aSendPci->cbPciLength;
    if (gState.TransmitResult != SCARD_S_SUCCESS)
        return gState.TransmitResult;
    if (*aReceiveLength < DWORD(gState.Answer.size()))
        return SCARD_E_INSUFFICIENT_BUFFER;
    std::memcpy(aReceive, gState.Answer.constData(), std::size_t(gState.Answer.size()));
    *aReceiveLength = DWORD(gState.Answer.size());
    return SCARD_S_SUCCESS;
}

LONG Status(SCARDHANDLE, LPSTR, LPDWORD, LPDWORD aState, LPDWORD aProtocol, LPBYTE aAtr, LPDWORD aAtrLength)
{
    ++gState.StatusQueries;
    if (gState.StatusResult != SCARD_S_SUCCESS)
        return gState.StatusResult;
    *aState = SCARD_SPECIFIC;
    *aProtocol = SCARD_PROTOCOL_T1;
    std::memcpy(aAtr, gState.Atr.constData(), std::size_t(gState.Atr.size()));
    *aAtrLength = DWORD(gState.Atr.size());
    return SCARD_S_SUCCESS;
}

LONG Disconnect(SCARDHANDLE, DWORD aDisposition)
{
    ++gState.Disconnects;
    gState.LastDisposition = aDisposition;
    return SCARD_S_SUCCESS;
}

} // namespace

TFakeWinSCardState &FakeWinSCardState()
{
    return gState;
}

const TWinSCardFunctions &FakeWinSCard()
{
    static const TWinSCardFunctions table = [] {
        TWinSCardFunctions f;
        f.SCardEstablishContext = &EstablishContext;
        f.SCardReleaseContext = &ReleaseContext;
        f.SCardListReaders = &ListReaders;
        f.SCardConnect = &Connect;
        f.SCardTransmit = &Transmit;
        f.SCardStatus = &Status;
        f.SCardDisconnect = &Disconnect;
        return f;
    }();
    // Runs at each call, unlike the table's initializer. The state is assigned in place:
    // references taken earlier stay valid but see the cleared values, so anything scripted before
    // this call is lost.
    gState = TFakeWinSCardState();
    return table;
}
