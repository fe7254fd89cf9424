// What a PC/SC reader answers for a card: the answer to the UID command and the answer-to-reset,
// of any length, with any length claimed, through the reader's whole read. The number is never
// negative and never reaches the mobile cards' range; the type is a known code, -1, or untouched.
#include "cards/readers/CardRecognition.h"
#include "cards/readers/SmartCardReaders.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

const std::uint8_t *gAnswer = nullptr;
std::size_t gAnswerLength = 0;
const std::uint8_t *gAtr = nullptr;
std::size_t gAtrLength = 0;
DWORD gClaimedExtra = 0;

LONG Connect(SCARDCONTEXT, LPCSTR, DWORD, DWORD, LPSCARDHANDLE aCard, LPDWORD aProtocol)
{
    *aCard = 1;
    *aProtocol = SCARD_PROTOCOL_T1;
    return SCARD_S_SUCCESS;
}

// A library writes at most the room it is given, but the length it reports is taken as it comes.
LONG Transmit(SCARDHANDLE, const SCARD_IO_REQUEST *, LPCBYTE, DWORD, SCARD_IO_REQUEST *, LPBYTE aReceive,
              LPDWORD aLength)
{
    const std::size_t written = std::min<std::size_t>(gAnswerLength, *aLength);
    std::memcpy(aReceive, gAnswer, written);
    *aLength = DWORD(written) + gClaimedExtra;
    return SCARD_S_SUCCESS;
}

LONG Status(SCARDHANDLE, LPSTR, LPDWORD, LPDWORD, LPDWORD, LPBYTE aAtr, LPDWORD aAtrLength)
{
    const std::size_t written = std::min<std::size_t>(gAtrLength, *aAtrLength);
    std::memcpy(aAtr, gAtr, written);
    *aAtrLength = DWORD(written) + gClaimedExtra;
    return SCARD_S_SUCCESS;
}

LONG Disconnect(SCARDHANDLE, DWORD)
{
    return SCARD_S_SUCCESS;
}

bool KnownType(int aType)
{
    return aType == -1 || aType == 2 || aType == 3 || aType == 4 || aType == 7 || aType == 8 || aType == 9;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *aData, std::size_t aSize)
{
    if (aSize < 2)
        return 0;
    // Byte 0: where the UID answer ends; byte 1: how much more the library claims to have written.
    const std::size_t split = std::min<std::size_t>(aData[0], aSize - 2);
    gClaimedExtra = aData[1] & 0x80 ? aData[1] : 0;
    gAnswer = aData + 2;
    gAnswerLength = split;
    gAtr = aData + 2 + split;
    gAtrLength = aSize - 2 - split;

    const TUidAnswer answer = DecodeUidAnswer(gAnswer, gAnswerLength);
    if (answer.Number < 0 || answer.Number >= FirstVirtualCardNumber ||
        (answer.Kind == TUidAnswerKind::uakNumber) != (answer.Number > 0))
        std::abort();
    if (!KnownType(CardTypeFromAtr(gAtr, gAtrLength, answer.LongUid)))
        std::abort();

    TWinSCardFunctions table;
    table.SCardConnect = &Connect;
    table.SCardTransmit = &Transmit;
    table.SCardStatus = &Status;
    table.SCardDisconnect = &Disconnect;
    // The list is not used: the reader gets the table and a context of its own.
    table.SCardEstablishContext = [](DWORD, LPCVOID, LPCVOID, LPSCARDCONTEXT) -> LONG { return SCARD_S_SUCCESS; };
    table.SCardReleaseContext = [](SCARDCONTEXT) -> LONG { return SCARD_S_SUCCESS; };
    table.SCardListReaders = [](SCARDCONTEXT, LPCSTR, LPSTR, LPDWORD) -> LONG { return SCARD_E_NO_READERS_AVAILABLE; };
    TSmartCardReader reader(table, 1, QStringLiteral("Fuzz 0"));
    int type = 42;
    const qint64 number = reader.GetCardNumber(type);
    if (number < 0 || number >= FirstVirtualCardNumber)
        std::abort();
    if (number == 0 ? type != 42 : !KnownType(type))
        std::abort();
    return 0;
}
