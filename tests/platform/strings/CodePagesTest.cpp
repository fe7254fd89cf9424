/*
 * Checks the conversions between QString and the single-byte code pages Windows-1250 and
 * ISO-8859-2, in both directions. Encoding reports through a flag whether the whole text could be
 * written, and puts one question mark in place of each character that could not. The tests go from
 * known letters and bytes to a sweep of 16-bit code units, and end with several threads converting
 * at once. One test asks Qt for the converters directly, so that a Qt lacking them can be told
 * from a fault in the conversion.
 */
#include "platform/strings/CodePages.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

TEST(Cp1250, PolishLettersBothWays)
{
    const QString polish = QStringLiteral("Zażółć gęślą jaźń ĄĆĘŁŃÓŚŹŻ");
    bool ok = false;
    const QByteArray bytes = EncodeCp1250(polish, &ok);
    EXPECT_TRUE(ok);
    // One byte for each UTF-16 unit: the text holds no surrogate pairs, and a UTF-8 result would
    // be longer.
    EXPECT_EQ(bytes.size(), polish.size());
    EXPECT_EQ(DecodeCp1250(bytes), polish);
    // Bytes that differ from ISO-8859-2, where a wrong table would show first.
    EXPECT_EQ(DecodeCp1250("\xA5\xB9\x8C\x9C\x8F\x9F\x80"), QStringLiteral("ĄąŚśŹź€"));
}

TEST(Cp1250, EveryByteRoundTrips)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    bool ok = false;
    // Starting from bytes also covers those to which Windows-1250 assigns no printable character:
    // each must decode to something that encodes back to the same byte.
    EXPECT_EQ(EncodeCp1250(DecodeCp1250(all), &ok), all);
    EXPECT_TRUE(ok);
}

TEST(Cp1250, UnrepresentableCharactersBecomeOneQuestionMarkEach)
{
    // Starts as true so that the check below proves the call wrote false.
    bool ok = true;
    // The last symbol lies beyond U+FFFF and takes two UTF-16 units, yet it must give one question
    // mark, not two.
    EXPECT_EQ(EncodeCp1250(QStringLiteral("a\u4E2Db\U0001F600c"), &ok), QByteArray("a?b?c"));
    EXPECT_FALSE(ok);
    // The flag is still false from the call above, so this also shows that empty input sets it to
    // true.
    EXPECT_EQ(EncodeCp1250(QString(), &ok), QByteArray());
    EXPECT_TRUE(ok);
}

TEST(Iso8859_2, PolishLettersSitWhereTheyDifferFromWindows1250)
{
    bool ok = false;
    // Ą is A1 here but A5 in Windows-1250, so using the wrong page shows at the first byte.
    EXPECT_EQ(EncodeIso8859_2(QStringLiteral("ĄąŚśŹźŁł"), &ok), QByteArray("\xA1\xB1\xA6\xB6\xAC\xBC\xA3\xB3"));
    EXPECT_TRUE(ok);
    // ISO-8859-2 has no euro sign, while Windows-1250 has it at 80.
    EXPECT_EQ(EncodeIso8859_2(QStringLiteral("€"), &ok), QByteArray("?"));
    EXPECT_FALSE(ok);
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    EXPECT_EQ(EncodeIso8859_2(DecodeIso8859_2(all), &ok), all);
    EXPECT_TRUE(ok);
}

TEST(CodePages, QtHasBothConvertersAtRunTime)
{
    // Neither is one of Qt's built-in encodings: they come from ICU, which a Qt built without it
    // lacks. Every conversion would then raise, so this says why first.
    for (const char *name : {"windows-1250", "ISO-8859-2"}) {
        EXPECT_TRUE(QStringDecoder(name).isValid()) << name;
        EXPECT_TRUE(QStringEncoder(name).isValid()) << name;
    }
}

// The converter drops some characters without a substitute and substitutes others with its own
// byte 0x1A: neither may pass as written, while U+001A itself is an ordinary character.
TEST(CodePages, WhatWouldNotReadBackIsRefusedOneQuestionMarkEach)
{
    QString loneHigh = QStringLiteral("ab");
    loneHigh.append(QChar(0xD83D));
    QString loneLow = QStringLiteral("c");
    loneLow.append(QChar(0xDE00));
    loneLow.append(QLatin1Char('d'));
    // The expected bytes say it all: a '?' in them is a refusal.
    const struct
    {
        QString text;
        QByteArray cp1250;
        QByteArray iso8859_2;
    } cases[] = {
        {QStringLiteral("a\u200Bb"), "a?b", "a?b"},                         // zero-width space: dropped
        {QStringLiteral("\uFEFFżółw"), "?\xBF\xF3\xB3w", "?\xBF\xF3\xB3w"}, // byte-order mark: dropped
        {QStringLiteral("e\u0301"), "e?", "e?"},                            // combining accent: substituted
        {QStringLiteral("\uFF21"), "?", "?"},                               // no best fit to 'A'
        {loneHigh, "ab?", "ab?"},
        {loneLow, "c?d", "c?d"},
        {QStringLiteral("x\u001Ay"), "x\x1Ay", "x\x1Ay"},
        {QStringLiteral("„cytat” – 5 €"),
         "\x84"
         "cytat\x94 \x96 5 \x80",
         "?cytat? ? 5 ?"},
    };
    for (const auto &c : cases) {
        bool ok = false;
        // The bytes and the flag are checked separately, since a right-looking result with a wrong
        // flag would mislead a caller. The flag's expected value is derived from the bytes, so no
        // input in the table may contain a question mark of its own.
        EXPECT_EQ(EncodeCp1250(c.text, &ok), c.cp1250) << c.text.toStdString();
        EXPECT_EQ(ok, !c.cp1250.contains('?')) << c.text.toStdString();
        EXPECT_EQ(EncodeIso8859_2(c.text, &ok), c.iso8859_2) << c.text.toStdString();
        EXPECT_EQ(ok, !c.iso8859_2.contains('?')) << c.text.toStdString();
    }
}

// Tries the code units from U+0080 to U+FFFF one at a time. Each must either read back as itself
// or be refused with a question mark, so a silent replacement by a similar letter fails.
TEST(CodePages, EveryCharacterReadsBackOrIsRefused)
{
    using TEncode = QByteArray (*)(QStringView, bool *);
    using TDecode = QString (*)(QByteArrayView);
    const struct
    {
        const char *name;
        TEncode encode;
        TDecode decode;
        // Bytes 80 to FF are 128 values, each decoding to a different character, so exactly that
        // many code units must be accepted.
        int representable; // besides ASCII
    } pages[] = {{"windows-1250", &EncodeCp1250, &DecodeCp1250, 128},
                 {"ISO-8859-2", &EncodeIso8859_2, &DecodeIso8859_2, 128}};
    for (const auto &page : pages) {
        int count = 0;
        // The range includes the surrogates, which stand alone here and must be refused like other
        // characters the page lacks.
        for (unsigned code = 0x80; code <= 0xFFFF; ++code) {
            const QString text(QChar(static_cast<char16_t>(code)));
            bool ok = false;
            const QByteArray bytes = page.encode(text, &ok);
            // Stops the test at the first dropped or doubled character, before the byte is
            // compared.
            ASSERT_EQ(bytes.size(), 1) << page.name << " U+" << std::hex << code;
            if (ok) {
                ++count;
                EXPECT_EQ(page.decode(bytes), text) << page.name << " U+" << std::hex << code;
            } else {
                EXPECT_EQ(bytes, "?") << page.name << " U+" << std::hex << code;
            }
        }
        // Without this count, an encoder that refused everything would pass the loop above.
        EXPECT_EQ(count, page.representable) << page.name;
    }
}

// The expected bytes are made once on the main thread and then only read, so the converters are
// what the threads put under strain.
TEST(CodePages, EachThreadConvertsOnItsOwn)
{
    const QString polish = QStringLiteral("Zażółć gęślą jaźń ĄĆĘŁŃÓŚŹŻ");
    const QByteArray cp1250 = EncodeCp1250(polish);
    const QByteArray iso = EncodeIso8859_2(polish);
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                bool ok = false;
                // The refused character is encoded in every pass between good conversions. State
                // left behind by a refusal, or shared between threads, would spoil a neighbouring
                // result. A pass adds at most one to the counter, whatever the number of
                // mismatches.
                if (DecodeCp1250(cp1250) != polish || EncodeIso8859_2(DecodeIso8859_2(iso), &ok) != iso || !ok ||
                    EncodeCp1250(QStringLiteral("a\u200Bb")) != "a?b")
                    ++wrong;
            }
        });
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}
