/*
 * Checks the text helpers: cutting at delimiters, prefix and word searches, splitting and
 * capitalising. Most cases sit at the edges, such as empty texts, adjacent delimiters, positions
 * outside the text and Polish letters. CutToken is the one helper here that changes its input, so
 * the order of calls in its test matters: each call continues with the text the previous one left.
 */
#include "core/util/VQStrUtils.h"

#include <gtest/gtest.h>

namespace {

struct CopyCase
{
    const char *Text;
    // Counts characters from 1; a negative value counts back from the end, so in the seven
    // characters of abc;def -5 means position 3.
    int Start;
    bool Forward;
    const char *Expected;
};

// Walking backwards still returns the text in reading order: from position 6 of abc;def the walk
// passes e and d, stops at the delimiter and yields de. Positions 0, 8 and -8 lie outside the
// seven characters and yield an empty text.
TEST(VQStrUtilsTest, CopyToDelimiterWalksFromTheStartUpToTheDelimiterOrEnd)
{
    const CopyCase cases[] = {
        {"abc;def", 1, true, "abc"},   {"abc;def", 5, true, "def"}, {"abc;def", 4, true, ""}, // starts on the delimiter
        {"abc;def", -1, false, "def"},                              // -1 is the last character
        {"abc;def", -5, false, "abc"},                              // position 3, backwards
        {"abc;def", 6, false, "de"},   {"abcdef", 3, false, "abc"}, // no delimiter: up to the start
        {"abc;def", 0, true, ""},      {"abc;def", 8, true, ""},    {"abc;def", -8, false, ""}, {"", 1, true, ""},
    };
    for (const CopyCase &c : cases)
        EXPECT_EQ(CopyToDelimiter(QString::fromUtf8(c.Text), u';', c.Start, c.Forward), QString::fromUtf8(c.Expected))
            << c.Text << " from " << c.Start << (c.Forward ? " forwards" : " backwards");
}

TEST(VQStrUtilsTest, CutTokenRemovesTheTokenAndItsDelimiter)
{
    QString text = QStringLiteral("one|two||three");
    QString token;
    CutToken(text, u'|', token);
    EXPECT_EQ(token, "one");
    EXPECT_EQ(text, "two||three");
    CutToken(text, u'|', token);
    // The first of these two calls takes two. This one meets the second bar at once, so the token
    // is empty and only three remains.
    CutToken(text, u'|', token);
    EXPECT_EQ(token, "");
    EXPECT_EQ(text, "three");
    CutToken(text, u'|', token);
    EXPECT_EQ(token, "three");
    EXPECT_EQ(text, "");
    // On an empty text the token is cleared, so three from the previous call does not linger. A
    // loop must therefore test the text, not the token, to know when it is done.
    CutToken(text, u'|', token);
    EXPECT_EQ(token, "");
    EXPECT_EQ(text, "");
}

TEST(VQStrUtilsTest, StartsWithTextHonoursCaseOnlyWhenAsked)
{
    EXPECT_TRUE(StartsWithText(QStringLiteral("Łódź Kaliska"), QStringLiteral("łÓDŹ"), true));
    EXPECT_FALSE(StartsWithText(QStringLiteral("Łódź Kaliska"), QStringLiteral("łÓDŹ"), false));
    EXPECT_TRUE(StartsWithText(QStringLiteral("Łódź Kaliska"), QStringLiteral("Łódź"), false));
    EXPECT_FALSE(StartsWithText(QStringLiteral("a Łódź"), QStringLiteral("Łódź"), true));
    // An empty prefix does not match, unlike with QString::startsWith, which accepts it.
    EXPECT_FALSE(StartsWithText(QStringLiteral("abc"), QString(), true));
}

TEST(VQStrUtilsTest, ContainsAllTextNeedsEveryWordIgnoringCase)
{
    const QString text = QStringLiteral("Violation of PRIMARY KEY constraint 'PK_Osoba'");
    EXPECT_TRUE(ContainsAllText(text, {QStringLiteral("primary key"), QStringLiteral("pk_osoba")}));
    EXPECT_FALSE(ContainsAllText(text, {QStringLiteral("primary key"), QStringLiteral("foreign")}));
    // With no words to look for the answer is false, not true by default.
    EXPECT_FALSE(ContainsAllText(text, {}));
    EXPECT_TRUE(ContainsAllText(QStringLiteral("ŻÓŁW"), {QStringLiteral("żółw")}));
}

TEST(VQStrUtilsTest, SplitToArrayKeepsInnerEmptiesAndDropsATrailingOne)
{
    struct Case
    {
        const char *Text;
        const char *Separator;
        QStringList Expected;
    };
    // A delimiter ends an item, so nothing is added after a trailing one: a lone delimiter gives
    // one empty item and an empty text gives none. An empty separator leaves the text whole.
    const Case cases[] = {
        {"a;;b", ";", {"a", "", "b"}},
        {"a;b;", ";", {"a", "b"}},
        {";a", ";", {"", "a"}},
        {";", ";", {""}},
        {"", ";", {}},
        {"a<>b<>c", "<>", {"a", "b", "c"}},
        {"abc", ";", {"abc"}},
        {"a;b", "", {"a;b"}},
        {"", "", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SplitToArray(QString::fromUtf8(c.Text), QString::fromUtf8(c.Separator)), c.Expected)
            << "'" << c.Text << "' by '" << c.Separator << "'";
}

TEST(VQStrUtilsTest, CapitalizeWordsTreatsPolishLettersAsLetters)
{
    // A letter is raised when it follows a non-letter and lowered when it follows a letter, so
    // hyphens, apostrophes, brackets, dots and digits all start a new word.
    EXPECT_EQ(CapitalizeWords(QStringLiteral("jAN kOWALSKI-nowak")), "Jan Kowalski-Nowak");
    EXPECT_EQ(CapitalizeWords(QStringLiteral("ŁUKASZ ŻÓŁKIEWSKI")), "Łukasz Żółkiewski");
    EXPECT_EQ(CapitalizeWords(QStringLiteral("o'neil (mc)donald")), "O'Neil (Mc)Donald");
    EXPECT_EQ(CapitalizeWords(QStringLiteral("3maja ul.kwiatowa")), "3Maja Ul.Kwiatowa");
    // The no-break space separates words like a space.
    EXPECT_EQ(CapitalizeWords(QStringLiteral("ala\u00A0ma")), QStringLiteral("Ala\u00A0Ma"));
    EXPECT_EQ(CapitalizeWords(QString()), "");
}

} // namespace
