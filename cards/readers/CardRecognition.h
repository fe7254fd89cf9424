#pragma once

#include <QtGlobal>

#include <cstddef>
#include <cstdint>

// How a card's identifier and type come out of what a PC/SC reader answers: the answer to the
// Get Data command for the UID (FF CA 00 00 00) and the card's answer-to-reset.

// The Get Data command that asks the card on the reader for its whole UID.
inline constexpr std::uint8_t GetUidCommand[] = {0xFF, 0xCA, 0x00, 0x00, 0x00};

enum class TUidAnswerKind
{
    uakRefused,     // no answer, or a status word other than 90 00: no card
    uakNumber,      // the card number
    uakUnsupported, // a UID that gives no valid card number (<= 0 or from 2^56, the mobile cards' range)
};

struct TUidAnswer
{
    TUidAnswerKind Kind = TUidAnswerKind::uakRefused;
    qint64 Number = 0;
    // More than a 4-byte UID: decides the card type between the 4- and 7-byte variants.
    bool LongUid = false;
};

// The first card number of the mobile application's virtual cards (2^56); no UID may reach it.
inline constexpr qint64 FirstVirtualCardNumber = qint64(1) << 56;

// The card number of an answer to GetUidCommand (UID bytes, then the status word). A 4-byte UID is
// read as an unsigned little-endian 32-bit number; any other answer has its 90 set to 0 and its
// first eight bytes read little-endian, so that a 7-byte UID gives its seven bytes with the first
// one least significant. A number that falls outside 1 .. 2^56-1 is unsupported, never registered.
TUidAnswer DecodeUidAnswer(const std::uint8_t *aAnswer, std::size_t aLength);

// The card type code of an answer-to-reset; -1 when it matches no known card. The MIFARE Classic
// types depend on the UID length; the two MIFARE Plus types do not.
int CardTypeFromAtr(const std::uint8_t *aAtr, std::size_t aLength, bool aLongUid);
