// The password and PIN rule without the dialog: the PIN pattern on whole texts, the Polish-letter
// ban, texts the server call cannot carry, the order of the checks and a broken pattern.
#include "shell/users/PasswordPolicy.h"
#include "tests/support/RecordingUserMessages.h"

#include <gtest/gtest.h>

namespace {

// Two lookaheads each scan from the start, one for a digit and one for a capital, and then at
// least eight characters have to follow. "Nowe1Haslo" passes with its 1, its N and ten characters;
// "krotkie" fails on all three counts.
TPasswordRule DemoRule()
{
    TPasswordRule rule = TPasswordRule::WithoutParameters();
    rule.Pattern = QStringLiteral("^(?=.*\\d)(?=.*[A-Z]).{8,}$");
    return rule;
}

TEST(PasswordPolicy, PinMustBeExactlyFourDigitsOfThePattern)
{
    // "1111" is four digits and still refused, as are "1990" and "2001", so the pattern bars more
    // than a wrong length. The row with a line break is there because `$` in a regular expression
    // also matches just before a final line break: a bare `^...$` would let "1234\n" through.
    const std::pair<const char *, bool> cases[] = {
        {"1111", false},  {"1990", false},  {"2001", false}, {"1234", true}, {"9876", true},    {"12a4", false},
        {"a1234", false}, {"12345", false}, {"123", false},  {"", false},    {"1234\n", false},
    };
    for (const auto &[pin, accepted] : cases) {
        const QString text = QString::fromLatin1(pin);
        // The same text goes in twice so that a mismatch cannot decide, and the reset flag keeps
        // the old password out of the comparison. Comparing with None turns the result into a yes
        // or no, so a refused row does not say which fault it got.
        EXPECT_EQ(CheckNewPassword(TPasswordRule::ForPIN(), true, QString(), text, text) == TPasswordFault::None,
                  accepted)
            << pin;
    }
    // Arabic-Indic digits are digits to the pattern, not to the device.
    const QString arabic = QStringLiteral("١٢٣٤");
    EXPECT_EQ(CheckNewPassword(TPasswordRule::ForPIN(), true, QString(), arabic, arabic), TPasswordFault::TooWeak);
}

TEST(PasswordPolicy, PolishLettersAreRefusedInEitherCase)
{
    // Splitting by an empty separator yields one string per character plus an empty one at each
    // end. Skipping the empty parts leaves the 18 letters, nine in each case.
    for (const QString &letter : QStringLiteral("ąćęłńóśźżĄĆĘŁŃÓŚŹŻ").split(QString(), Qt::SkipEmptyParts)) {
        EXPECT_FALSE(HasNoPolishLetters(QStringLiteral("Haslo1") + letter)) << letter.toStdString();
        // Seven characters plus the letter make eight, with a capital and a digit, so the text
        // meets the pattern of DemoRule and the letter alone can cause the refusal.
        const QString password = QStringLiteral("Haslo12") + letter;
        EXPECT_EQ(CheckNewPassword(DemoRule(), true, QString(), password, password), TPasswordFault::PolishLetters);
    }
    // Empty and blank texts pass here because this function looks at letters alone; refusing a
    // blank password is left to CheckNewPassword.
    EXPECT_TRUE(HasNoPolishLetters(QString()));
    EXPECT_TRUE(HasNoPolishLetters(QStringLiteral("  ")));
    EXPECT_TRUE(HasNoPolishLetters(QStringLiteral("Zazolc gesla jazn")));
    EXPECT_EQ(PasswordFaultMark(TPasswordFault::PolishLetters, false),
              QStringLiteral("Hasło|Nowe hasło nie może zawierać \"polskich znaków\".|0"));
}

TEST(PasswordPolicy, ChecksComeInOrderAndTheFirstDecides)
{
    const TPasswordRule rule = DemoRule();
    struct Case
    {
        // With the flag set the old text is not compared: the second and third rows hold the same
        // three texts and differ in this flag, giving SameAsOld and None.
        bool reset;
        QString oldText, newText, confirmation;
        TPasswordFault fault;
    };
    // The mismatch row differs in letter case alone, so the confirmation is compared exactly.
    // "Żółw1Haslo" satisfies the pattern and is still refused for its letters. "Nowe1Haslo,
    // @oldpassword=x" also satisfies the pattern, so its TooWeak comes from a separate check,
    // while "Nowe1Haslo,@a" shows that a comma and an at sign are not refused by themselves.
    const Case cases[] = {
        {false, "Stare1Haslo", "Nowe1Haslo", "nowe1haslo", TPasswordFault::Mismatch},
        {false, "Nowe1Haslo", "Nowe1Haslo", "Nowe1Haslo", TPasswordFault::SameAsOld},
        {true, "Nowe1Haslo", "Nowe1Haslo", "Nowe1Haslo", TPasswordFault::None},
        {false, "x", "Żółw1Haslo", "Żółw1Haslo", TPasswordFault::PolishLetters},
        {false, "x", "krotkie", "krotkie", TPasswordFault::TooWeak},
        {false, "x", "Nowe1Haslo\r\n", "Nowe1Haslo\r\n", TPasswordFault::TooWeak},
        {false, "x", "Nowe1\nHaslo", "Nowe1\nHaslo", TPasswordFault::TooWeak},
        {false, "x", "Nowe1Haslo, @oldpassword=x", "Nowe1Haslo, @oldpassword=x", TPasswordFault::TooWeak},
        {false, "x", "Nowe1Haslo,@a", "Nowe1Haslo,@a", TPasswordFault::None},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CheckNewPassword(rule, c.reset, c.oldText, c.newText, c.confirmation), c.fault)
            << c.newText.toStdString();
    EXPECT_EQ(PasswordFaultMark(TPasswordFault::TooWeak, false),
              QStringLiteral("Hasło|Nowe hasło nie spełnia wymogów bezpieczeństwa!|0"));

    // Without a pattern only a blank password is too weak.
    const TPasswordRule plain = TPasswordRule::WithoutParameters();
    EXPECT_EQ(CheckNewPassword(plain, true, QString(), QStringLiteral("  "), QStringLiteral("  ")),
              TPasswordFault::TooWeak);
    // A single letter is enough here: without a pattern there is no minimum length.
    EXPECT_EQ(CheckNewPassword(plain, true, QString(), QStringLiteral("a"), QStringLiteral("a")), TPasswordFault::None);
    EXPECT_EQ(plain.Description, QStringLiteral("Hasło nie może zawierać \"polskich znaków\".\r\n"));
}

TEST(PasswordPolicy, ABrokenPatternIsReportedAndRefusesEveryPassword)
{
    // The recorder has to exist before the check runs, as the check reports the broken pattern
    // through it and not through its result, which is plain TooWeak.
    TRecordingUserMessages messages;
    TPasswordRule rule = TPasswordRule::WithoutParameters();
    rule.Pattern = QStringLiteral("(unclosed");
    EXPECT_EQ(CheckNewPassword(rule, true, QString(), QStringLiteral("Nowe1Haslo"), QStringLiteral("Nowe1Haslo")),
              TPasswordFault::TooWeak);
    // The whole list is compared, so a second message for the same check would fail the test too.
    EXPECT_EQ(messages.Errors,
              QStringList{QStringLiteral("Parametry ustawiania siły haseł są nieprawidłowo "
                                         "skonfigurowane. Skontaktuj się z administratorem systemu.")});
}

} // namespace

namespace {

TEST(PasswordPolicy, AGeneratedPasswordMeetsTheRuleOrIsNotMadeAtAll)
{
    TRecordingUserMessages messages;
    TPasswordRule threeDigits = TPasswordRule::WithoutParameters();
    threeDigits.Pattern = QStringLiteral("(\\d.*){3}");
    // Draws are random and one could meet the rule by luck; a hundred in a row make a generator
    // that ignores the pattern show itself. The asserts stop at the first bad draw and print it.
    for (int draw = 0; draw < 100; ++draw) {
        const QString password = GeneratePassword(threeDigits, 10);
        ASSERT_EQ(password.size(), 10);
        ASSERT_EQ(CheckNewPassword(threeDigits, true, QString(), password, password), TPasswordFault::None)
            << password.toStdString();
    }
    EXPECT_EQ(GeneratePassword(TPasswordRule::WithoutParameters(), 8).size(), 8) << "no pattern: any draw";
    // A rule no readable password meets (it asks for a zero), a broken pattern, a PIN: nothing is
    // drawn, and no message is shown for it.
    TPasswordRule zero = TPasswordRule::WithoutParameters();
    zero.Pattern = QStringLiteral("0");
    TPasswordRule broken = TPasswordRule::WithoutParameters();
    broken.Pattern = QStringLiteral("(?=");
    // The empty result is the sign of refusal, so a caller has to test for it before using the
    // password. QString compares a null and an empty text as equal, so either would pass here.
    for (const TPasswordRule &rule : {zero, broken, TPasswordRule::ForPIN()})
        EXPECT_EQ(GeneratePassword(rule, 8), QString()) << rule.Pattern.toStdString();
    EXPECT_EQ(GeneratePassword(TPasswordRule::WithoutParameters(), 0), QString());
    // This covers the broken pattern as well: CheckNewPassword reports such a pattern to the user,
    // but generating with it stays silent.
    EXPECT_TRUE(messages.Errors.isEmpty());
}

} // namespace
