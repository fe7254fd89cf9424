#include "cards/readers/CardRecognition.h"

#include <cstring>

TUidAnswer DecodeUidAnswer(const std::uint8_t *aAnswer, std::size_t aLength)
{
    TUidAnswer result;
    if (aLength < 2 || aAnswer[aLength - 2] != 0x90 || aAnswer[aLength - 1] != 0x00)
        return result;
    std::uint64_t number = 0;
    if (aLength == 6) {
        for (int i = 3; i >= 0; --i)
            number = number << 8 | aAnswer[i];
    } else {
        result.LongUid = true;
        std::uint8_t bytes[8] = {};
        std::memcpy(bytes, aAnswer, aLength < 8 ? aLength : 8);
        if (aLength - 2 < 8)
            bytes[aLength - 2] = 0;
        for (int i = 7; i >= 0; --i)
            number = number << 8 | bytes[i];
    }
    // Zero reads as "no card" and the virtual cards' range belongs to the server: a UID landing
    // there is shown as an error and never reaches a host.
    if (number > 0 && number < std::uint64_t(FirstVirtualCardNumber)) {
        result.Kind = TUidAnswerKind::uakNumber;
        result.Number = qint64(number);
    } else {
        result.Kind = TUidAnswerKind::uakUnsupported;
    }
    return result;
}

int CardTypeFromAtr(const std::uint8_t *aAtr, std::size_t aLength, bool aLongUid)
{
    // The registered identifier of the PC/SC card-name scheme, then the card name at bytes 13-14.
    static constexpr std::uint8_t PcscRid[] = {0xA0, 0x00, 0x00, 0x03, 0x06};
    if (aLength == 20 && std::memcmp(aAtr + 7, PcscRid, sizeof PcscRid) == 0 && aAtr[13] == 0x00) {
        if (aAtr[14] == 0x01)
            return aLongUid ? 8 : 2;
        if (aAtr[14] == 0x02)
            return aLongUid ? 9 : 3;
    }
    if (aLength == 12 && aAtr[6] == 0x2F && aAtr[7] == 0x2F) {
        if (aAtr[8] == 0x00 && aAtr[9] == 0x35)
            return 7;
        if (aAtr[8] == 0x01 && aAtr[9] == 0xBC)
            return 4;
    }
    return -1;
}
