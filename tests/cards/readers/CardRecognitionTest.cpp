// A card's number from the answer to the UID command and its type from the answer-to-reset.
#include "cards/readers/CardRecognition.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <random>

namespace {

TUidAnswer Decode(const QByteArray &aHex)
{
    const QByteArray bytes = QByteArray::fromHex(aHex);
    return DecodeUidAnswer(reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size()));
}

int TypeOf(const QByteArray &aHexAtr, bool aLongUid)
{
    const QByteArray atr = QByteArray::fromHex(aHexAtr);
    return CardTypeFromAtr(reinterpret_cast<const std::uint8_t *>(atr.constData()), std::size_t(atr.size()), aLongUid);
}

const QByteArray Classic4kAtrHex = "3B8F8001804F0CA0000003060300020000000069";

} // namespace

TEST(CardRecognition, AnswersGiveTheNumbersStoredCardsAreKnownBy)
{
    struct Case
    {
        const char *answer;
        TUidAnswerKind kind;
        qint64 number;
        bool longUid;
    };
    const Case cases[] = {
        // A 4-byte UID: unsigned little-endian, first byte least significant, never negative.
        {"04A1B2C39000", TUidAnswerKind::uakNumber, 3283263748LL, false},
        {"FFFFFFFF9000", TUidAnswerKind::uakNumber, 0xFFFFFFFFLL, false},
        // A 7-byte UID: seven bytes, the 90 zeroed.
        {"04112233445566"
         "9000",
         TUidAnswerKind::uakNumber, 0x0066554433221104LL, true},
        {"FFFFFFFFFFFFFF"
         "9000",
         TUidAnswerKind::uakNumber, 0x00FFFFFFFFFFFFFFLL, true},
        // A 3-byte UID is still a number in range.
        {"010203"
         "9000",
         TUidAnswerKind::uakNumber, 0x030201LL, true},
        // Zero would read as "no card": shown as an error instead.
        {"00000000"
         "9000",
         TUidAnswerKind::uakUnsupported, 0, false},
        {"00000000000000"
         "9000",
         TUidAnswerKind::uakUnsupported, 0, true},
        {"9000", TUidAnswerKind::uakUnsupported, 0, true},
        // Refused commands and broken answers: no card.
        {"6A81", TUidAnswerKind::uakRefused, 0, false},
        {"04A1B2C36300", TUidAnswerKind::uakRefused, 0, false},
        {"90", TUidAnswerKind::uakRefused, 0, false},
        {"", TUidAnswerKind::uakRefused, 0, false},
    };
    for (const Case &c : cases) {
        const TUidAnswer answer = Decode(c.answer);
        EXPECT_EQ(answer.Kind, c.kind) << c.answer;
        EXPECT_EQ(answer.Number, c.number) << c.answer;
        if (c.kind != TUidAnswerKind::uakRefused) {
            EXPECT_EQ(answer.LongUid, c.longUid) << c.answer;
        }
    }
}

TEST(CardRecognition, TenByteUidsNeverGiveANegativeNumberOrOneOfTheMobileCards)
{
    // Cut to eight bytes, a 10-byte UID may land on the sign bit or above 2^56: such a UID is
    // unsupported rather than a number of another card's range.
    EXPECT_EQ(Decode("0102030405060708090A9000").Kind, TUidAnswerKind::uakUnsupported);
    EXPECT_EQ(Decode("FFFFFFFFFFFFFFFFFFFF9000").Kind, TUidAnswerKind::uakUnsupported);
    const TUidAnswer inRange = Decode("01020304050607000A0B9000");
    EXPECT_EQ(inRange.Kind, TUidAnswerKind::uakNumber);
    EXPECT_EQ(inRange.Number, 0x0007060504030201LL);

    std::mt19937 random(20261213);
    for (int i = 0; i < 2000; ++i) {
        std::uint8_t answer[12];
        for (int j = 0; j < 10; ++j)
            answer[j] = std::uint8_t(random());
        answer[10] = 0x90;
        answer[11] = 0x00;
        const TUidAnswer decoded = DecodeUidAnswer(answer, sizeof answer);
        ASSERT_GE(decoded.Number, 0);
        ASSERT_LT(decoded.Number, FirstVirtualCardNumber);
        ASSERT_EQ(decoded.Kind == TUidAnswerKind::uakNumber, decoded.Number > 0);
    }
}

TEST(CardRecognition, AnswerToResetGivesTheCardType)
{
    struct Case
    {
        const char *atr;
        bool longUid;
        int type;
    };
    const QByteArray classic1k = QByteArray(Classic4kAtrHex).replace("030002", "030001");
    const Case cases[] = {
        {Classic4kAtrHex.constData(), true, 9},
        {Classic4kAtrHex.constData(), false, 3},
        {classic1k.constData(), true, 8},
        {classic1k.constData(), false, 2},
        // Card name 00 03 (MIFARE Ultralight): not a card of the system.
        {"3B8F8001804F0CA0000003060300030000000068", true, -1},
        // Byte 13 not 00.
        {"3B8F8001804F0CA0000003060301020000000068", true, -1},
        // Another registered identifier.
        {"3B8F8001804F0CA0000003070300020000000069", true, -1},
        // One byte short.
        {"3B8F8001804F0CA00000030603000200000000", true, -1},
        // The two MIFARE Plus answers, whatever the UID's length.
        {"3B8A800100002F2F00354A5B", true, 7},
        {"3B8A800100002F2F00354A5B", false, 7},
        {"3B8A800100002F2F01BC4A5B", false, 4},
        {"3B8A800100002F2F01BC4A5B", true, 4},
        {"3B8A800100002F2F01BD4A5B", true, -1},
        {"3B8A800100002F2E00354A5B", true, -1},
        {"", false, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TypeOf(c.atr, c.longUid), c.type) << c.atr << " long " << c.longUid;
}
