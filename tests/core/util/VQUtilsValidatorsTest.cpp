/*
 * Checks the validators for e-mail addresses, PESEL, REGON and NIP numbers, and the postal code
 * format. Test numbers are either fixed texts or built from a stem by helpers that compute the
 * check digit on their own, so a fault in the code under test cannot hide itself. PESEL and
 * WrongCheck append a right and a wrong digit to the same ten. WeightedMod11 serves to build a
 * short REGON and to search for stems whose remainder is 10, the case where REGON and NIP differ.
 */
#include "core/util/VQUtils.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Check digits computed from the published rules, so the cases below do not rely on the code
// under test.
int PESELCheck(const QString &ATen)
{
    // Takes at least ten digits. For 0207081234 the weighted sum is 6 + 63 + 24 + 7 + 18 + 3 + 12
    // = 133, which leaves 3, so the check digit is 10 - 3 = 7. The outer remainder turns 10 into 0
    // when the sum is a multiple of ten.
    const int weights[] = {1, 3, 7, 9, 1, 3, 7, 9, 1, 3};
    int sum = 0;
    for (int i = 0; i < 10; ++i)
        sum += ATen.at(i).digitValue() * weights[i];
    return (10 - sum % 10) % 10;
}

QString PESEL(const QString &ATen)
{
    return ATen + QString::number(PESELCheck(ATen));
}

// Adds one to the right digit and wraps 9 to 0, so the result is still a single digit and differs
// from the right one.
QString WrongCheck(const QString &ATen)
{
    return ATen + QString::number((PESELCheck(ATen) + 1) % 10);
}

// There must be at least as many digits as weights; further digits are ignored. The result runs
// from 0 to 10, and the caller decides what 10 means.
int WeightedMod11(const QString &ADigits, const std::vector<int> &AWeights)
{
    int sum = 0;
    for (size_t i = 0; i < AWeights.size(); ++i)
        sum += ADigits.at(static_cast<qsizetype>(i)).digitValue() * AWeights[i];
    return sum % 11;
}

TDateTime ValidatorsDate(int AYear, int AMonth, int ADay)
{
    return TDateTime::EncodeDate(AYear, AMonth, ADay);
}

TEST(VQUtilsValidatorsTest, IsValidEmail)
{
    // An empty address counts as valid, so a required field needs a check of its own. The two long
    // cases differ by one x, which moves the final digit just out of the part that is examined.
    const std::pair<const char *, bool> cases[] = {
        {"", true},
        {"jan.kowalski@urzad.gda.pl", true},
        {"j_k-1@a.b", true},     // a one-letter top level is accepted
        {"jan@urzad.p1", false}, // digit in the top level
        {"jan.@urzad.pl", false},
        {"jan@.urzad.pl", false},
        {"jan..k@urzad.pl", false},
        {"jan k@urzad.pl", false},
        {"jan,k@urzad.pl", false},
        {"jan\"k@urzad.pl", false},
        {"jan'k@urzad.pl", false},
        {"jan`k@urzad.pl", false},
        {"jan\\k@urzad.pl", false},
        {"jan#k@urzad.pl", false},
        {"jankurzad.pl", false},   // no at sign
        {"jan@k@urzad.pl", false}, // two at signs
        {"@urzad.pl", false},
        {"@jan@urzad.pl", false}, // a leading at sign is no local part either
        {"jan@urzad", false},     // no dot after the at sign
        {"jan.k@urzad", false},
        {"jan@urzad.", false},                               // ends with the dot
        {"jan@urzad.plxxxxxxxxxxxxxxxxxxxxxxxxxxxx9", true}, // only 30 characters are looked at
        {"jan@urzad.plxxxxxxxxxxxxxxxxxxxxxxxxxxx9", false},
    };
    for (const auto &[text, valid] : cases)
        EXPECT_EQ(IsValidEmail(QString::fromUtf8(text)), valid) << text;
}

TEST(VQUtilsValidatorsTest, IsValidEmailRejectsEveryForbiddenCharacter)
{
    const QString forbidden = QStringLiteral(" !#$^&*()+|{}[]?<>~%:;/\\,=`\"'");
    // Guards the literal above, where a slip in the escaping would silently drop a character from
    // the test.
    ASSERT_EQ(forbidden.size(), 29);
    // Each character is put inside the local part of an otherwise valid address, so it alone can
    // cause the refusal.
    for (const QChar c : forbidden)
        EXPECT_FALSE(IsValidEmail(QStringLiteral("ja") + c + QStringLiteral("n@urzad.pl"))) << char(c.unicode());
}

TEST(VQUtilsValidatorsTest, PESELChecksum)
{
    EXPECT_TRUE(PESELChecksumOK(QStringLiteral("44051401359"))); // the published example
    EXPECT_FALSE(PESELChecksumOK(QStringLiteral("44051401358")));
    EXPECT_TRUE(PESELChecksumOK(PESEL(QStringLiteral("0207081234"))));
    EXPECT_FALSE(PESELChecksumOK(WrongCheck(QStringLiteral("0207081234"))));
    EXPECT_FALSE(PESELChecksumOK(QStringLiteral("4405140135")));   // ten digits
    EXPECT_FALSE(PESELChecksumOK(QStringLiteral("440514013590"))); // twelve
    EXPECT_FALSE(PESELChecksumOK(QStringLiteral("4405140135a")));
    EXPECT_FALSE(PESELChecksumOK(QStringLiteral(" 4405140135")));
    // The right check digit for these ten is 9, and QChar::digitValue would read this character as
    // 9. It must be refused because only the digits 0 to 9 of ASCII are accepted.
    EXPECT_FALSE(PESELChecksumOK(QStringLiteral("4405140135\u0669"))); // an Arabic-Indic nine
    EXPECT_FALSE(PESELChecksumOK(QString()));
}

TEST(VQUtilsValidatorsTest, PESELToBirthDateUsesTheCenturyTable)
{
    struct Case
    {
        QString Ten;
        bool Ok;
        TDateTime Date;
    };
    // The century is added to the month: 80 for the 1800s, 0 for the 1900s, 20 for the 2000s, 40
    // for the 2100s and 60 for the 2200s. So 27 is July 2002 and 85 is May 1899. Months such as
    // 13, 20, 33 or 93 fall between these ranges and are refused even though the check digit is
    // right.
    const Case cases[] = {
        {QStringLiteral("0207081234"), true, ValidatorsDate(1902, 7, 8)},
        {QStringLiteral("0227081234"), true, ValidatorsDate(2002, 7, 8)},
        {QStringLiteral("9985121234"), true, ValidatorsDate(1899, 5, 12)},
        {QStringLiteral("0092290000"), true, ValidatorsDate(1800, 12, 29)},
        {QStringLiteral("2441010000"), true, ValidatorsDate(2124, 1, 1)},
        {QStringLiteral("9972311111"), true, ValidatorsDate(2299, 12, 31)},
        {QStringLiteral("0013010000"), false, TDateTime()},
        {QStringLiteral("0020010000"), false, TDateTime()},
        {QStringLiteral("0033010000"), false, TDateTime()},
        {QStringLiteral("0000010000"), false, TDateTime()},
        {QStringLiteral("0093010000"), false, TDateTime()},
        {QStringLiteral("2302310000"), false, TDateTime()}, // 31 February
        {QStringLiteral("2302000000"), false, TDateTime()},
    };
    for (const Case &c : cases) {
        // A date that occurs in none of the cases shows that the output is left untouched on
        // failure.
        TDateTime date = ValidatorsDate(1999, 9, 9);
        EXPECT_EQ(PESELToBirthDate(PESEL(c.Ten), date), c.Ok) << c.Ten.toStdString();
        EXPECT_EQ(date, c.Ok ? c.Date : ValidatorsDate(1999, 9, 9)) << c.Ten.toStdString();
    }
    TDateTime date;
    // 1900 was no leap year but 2000 was, so the same day and month are refused in one century and
    // accepted in the other.
    EXPECT_FALSE(PESELToBirthDate(PESEL(QStringLiteral("0002290000")), date)); // 29 February 1900
    EXPECT_TRUE(PESELToBirthDate(PESEL(QStringLiteral("0022290000")), date));  // 29 February 2000
    EXPECT_EQ(date, ValidatorsDate(2000, 2, 29));
    // The date digits are fine here; the wrong check digit alone is enough to refuse the number.
    EXPECT_FALSE(PESELToBirthDate(WrongCheck(QStringLiteral("0207081234")), date));
}

TEST(VQUtilsValidatorsTest, PESELMatchesTheBirthDate)
{
    const QString pesel = PESEL(QStringLiteral("0227081234"));
    EXPECT_TRUE(PESELMatchesDate(pesel, ValidatorsDate(2002, 7, 8)));
    // The same day a century earlier would need month 07, not 27, so the century is compared as
    // well.
    EXPECT_FALSE(PESELMatchesDate(pesel, ValidatorsDate(1902, 7, 8)));
    EXPECT_FALSE(PESELMatchesDate(pesel, ValidatorsDate(2002, 7, 9)));
    EXPECT_TRUE(PESELMatchesDate(PESEL(QStringLiteral("9985121234")), ValidatorsDate(1899, 5, 12)));
    EXPECT_TRUE(PESELMatchesDate(PESEL(QStringLiteral("4472011234")), ValidatorsDate(2244, 12, 1)));
    // Outside the table the month is written as it is.
    EXPECT_TRUE(PESELMatchesDate(PESEL(QStringLiteral("0005121234")), ValidatorsDate(1700, 5, 12)));
    EXPECT_FALSE(PESELMatchesDate(pesel, TDateTime(1.0e9))); // no calendar date: false, no exception

    EXPECT_TRUE(IsValidPESEL(pesel, ValidatorsDate(2002, 7, 8)));
    EXPECT_TRUE(IsValidPESEL(pesel, TDateTime())); // 0: the number alone
    EXPECT_FALSE(IsValidPESEL(pesel, ValidatorsDate(2002, 7, 9)));
    EXPECT_FALSE(IsValidPESEL(WrongCheck(QStringLiteral("0227081234")), TDateTime()));
    // Only a date after 0 is compared, so a birth date before 30 December 1899 passes unchecked
    // here. PESELMatchesDate does compare such dates, as the 1899 case above shows.
    EXPECT_TRUE(IsValidPESEL(pesel, TDateTime(-5.0))); // not after 0: the date is not compared
}

TEST(VQUtilsValidatorsTest, IsValidREGON)
{
    // For 12345678 the weighted sum is 192, which leaves 5 when divided by 11, hence the valid
    // 123456785.
    const std::vector<int> weights9{8, 9, 2, 3, 4, 5, 6, 7};
    const std::vector<int> weights7{2, 3, 4, 5, 6, 7};
    EXPECT_TRUE(IsValidREGON(QStringLiteral("123456785")));
    EXPECT_FALSE(IsValidREGON(QStringLiteral("123456784")));
    // The first nine digits of the long form are themselves the valid number above.
    EXPECT_TRUE(IsValidREGON(QStringLiteral("12345678512347")));
    EXPECT_FALSE(IsValidREGON(QStringLiteral("12345678512346")));
    EXPECT_TRUE(IsValidREGON(QStringLiteral("REGON: 123-456-785"))); // only the digits count

    const QString six = QStringLiteral("123456");
    // For 123456 the sum is 112, which leaves 2, so 1234562 is valid. The remainder by ten turns a
    // 10 into 0.
    const int check7 = WeightedMod11(six, weights7) % 10;
    EXPECT_TRUE(IsValidREGON(six + QString::number(check7)));
    EXPECT_FALSE(IsValidREGON(six + QString::number((check7 + 1) % 10)));

    // A remainder of 10 counts as check digit 0, and only 0 is accepted.
    QString eight;
    // Stops at the first stem that fits: 10000005 gives 8 + 5 * 7 = 43, which leaves 10. The
    // assertion below makes sure the loop after it does not run on an empty stem.
    for (int n = 10000000; n < 10001000 && eight.isEmpty(); ++n)
        if (WeightedMod11(QString::number(n), weights9) == 10)
            eight = QString::number(n);
    ASSERT_FALSE(eight.isEmpty());
    for (int digit = 0; digit <= 9; ++digit)
        EXPECT_EQ(IsValidREGON(eight + QString::number(digit)), digit == 0) << eight.toStdString() << digit;

    // Lengths of 0, 8, 10 and 13 digits are refused; the accepted ones are 7, 9 and 14.
    for (const char *wrongLength : {"", "12345678", "1234567851", "1234567851234"})
        EXPECT_FALSE(IsValidREGON(QString::fromUtf8(wrongLength))) << wrongLength;
}

TEST(VQUtilsValidatorsTest, IsValidNIP)
{
    const std::vector<int> weights{6, 5, 7, 2, 3, 4, 5, 6, 7};
    // With false as the second argument nothing is checked and even an empty text passes.
    EXPECT_TRUE(IsValidNIP(QStringLiteral("anything"), false));
    EXPECT_TRUE(IsValidNIP(QString(), false));
    // Only the digits count, so hyphens and the PL prefix are ignored. The sum for 123456321 is
    // 118, which leaves 8, the last digit.
    EXPECT_TRUE(IsValidNIP(QStringLiteral("123-456-32-18"), true));
    EXPECT_TRUE(IsValidNIP(QStringLiteral("PL 1234563218"), true));
    EXPECT_FALSE(IsValidNIP(QStringLiteral("123-456-32-17"), true));
    EXPECT_FALSE(IsValidNIP(QStringLiteral("123-456-32-1"), true));
    EXPECT_FALSE(IsValidNIP(QStringLiteral("123-456-32-188"), true));
    EXPECT_FALSE(IsValidNIP(QString(), true));

    // A remainder of 10 makes the number invalid whatever the last digit.
    QString nine;
    // The first stem that fits is 100000016, with 6 + 6 + 42 = 54, which leaves 10. No single
    // digit can equal 10, and unlike in a REGON it is not replaced by 0.
    for (int n = 100000000; n < 100001000 && nine.isEmpty(); ++n)
        if (WeightedMod11(QString::number(n), weights) == 10)
            nine = QString::number(n);
    ASSERT_FALSE(nine.isEmpty());
    for (int digit = 0; digit <= 9; ++digit)
        EXPECT_FALSE(IsValidNIP(nine + QString::number(digit), true)) << nine.toStdString() << digit;
}

TEST(VQUtilsValidatorsTest, FormatPostalCode)
{
    // The hyphen is inserted only into a text of exactly five digits. Everything else comes back
    // unchanged, so the result is not proof of a valid code.
    const std::pair<const char *, const char *> cases[] = {
        {"00950", "00-950"}, {"00-950", "00-950"}, {"0095", "0095"}, {"009500", "009500"}, {"0095a", "0095a"}, {"", ""},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(FormatPostalCode(QString::fromUtf8(text)), QString::fromUtf8(expected)) << text;
    // As with PESEL, a digit from another script does not count, so the text is not taken for five
    // digits.
    EXPECT_EQ(FormatPostalCode(QStringLiteral("0095\u0669")), QStringLiteral("0095\u0669"));
}

} // namespace
