/*
 * Decides whether a new password or PIN is acceptable and words the refusal. A TPasswordRule
 * carries the pattern and its description; it comes from the server's parameters, from the fixed
 * PIN pattern, or has no pattern at all. CheckNewPassword tests a text against such a rule and
 * returns the first fault, which PasswordFaultMark turns into the error mark for the edit.
 * GeneratePassword goes through the same check, so a drawn password meets the rule that a typed
 * one must meet.
 */
#include "shell/users/PasswordPolicy.h"

#include "core/lpc/LPCPasswordParamsParameters.h"
#include "core/lpc/ReloadLPCParametersProc.h"
#include "core/util/UserMessages.h"
#include "core/util/VQUtils.h"

#include <QLocale>
#include <QRegularExpression>

#include <exception>

namespace {

const QString PolishLettersWords = QStringLiteral("\"polskich znaków\"");

// The PIN is exactly four ASCII digits; the pattern then decides which four.
bool IsFourDigits(const QString &aText)
{
    static const QRegularExpression fourDigits(QStringLiteral("\\A[0-9]{4}\\z"));
    return fourDigits.match(aText).hasMatch();
}

// Texts the server's procedure call cannot carry intact: a line break ends the parameter text and
// ", @" starts a new parameter.
bool CarriesParameterSeparators(const QString &aText)
{
    return aText.contains(QLatin1Char('\r')) || aText.contains(QLatin1Char('\n')) ||
           aText.contains(QStringLiteral(", @"));
}

bool MatchesPattern(const TPasswordRule &aRule, const QString &aNew)
{
    const QRegularExpression pattern(aRule.Pattern);
    if (!pattern.isValid()) {
        UserMessages().ShowError(aRule.PIN
                                     ? QStringLiteral("Parametry ustawiania siły PIN są nieprawidłowo "
                                                      "skonfigurowane. Skontaktuj się z administratorem systemu.")
                                     : QStringLiteral("Parametry ustawiania siły haseł są nieprawidłowo "
                                                      "skonfigurowane. Skontaktuj się z administratorem systemu."));
        return false;
    }
    // An unanchored search: a pattern that must cover the whole text has to carry its own anchors.
    return pattern.match(aNew).hasMatch();
}

} // namespace

bool HasNoPolishLetters(const QString &AText)
{
    // Lower-casing first lets the small letters below stand for the capitals too: "Łódź" becomes
    // "łódź" and is refused at "ł".
    const QString text = QLocale(QLocale::Polish).toLower(AText).trimmed();
    static const QString letters = QStringLiteral("ąćęłńóśźż");
    for (const QChar letter : letters)
        if (text.contains(letter))
            return false;
    return true;
}

std::unique_ptr<TLPCPasswordParamsParameters> LoadPasswordParams()
{
    auto parameters = std::make_unique<TLPCPasswordParamsParameters>();
    try {
        LoadLPCParameters(*parameters);
    } catch (const std::exception &) {
        // A set that cannot be read stays empty: reading its items then raises.
    }
    return parameters;
}

TPasswordRule TPasswordRule::ForPIN()
{
    // Both lookaheads test the spot where the four digits start: "1111" falls to the first, "1987"
    // and "2012" to the second, "1234" passes. The pattern has no start anchor and would find
    // "2345" in "12345"; CheckNewPassword therefore calls IsFourDigits before it.
    return {true, QStringLiteral("(?!(.)\\1{3})(?!19|20)\\d{4}$"),
            QStringLiteral("Pin musi zawierać 4 cyfry. Co najmniej jedna cyfra musi być inna.")};
}

namespace {

QString WithLetterBan(const QString &aDescription)
{
    return QStringLiteral("Hasło nie może zawierać ") + PolishLettersWords + QStringLiteral(".\r\n") +
           aDescription.trimmed();
}

} // namespace

TPasswordRule TPasswordRule::FromParameters(const TLPCPasswordParamsParameters &AParameters)
{
    TPasswordRule rule;
    rule.Pattern = AParameters.RegularExpression();
    // Without a pattern the set's description is not read, so the text shown is the letter ban
    // alone.
    if (!rule.Pattern.isEmpty())
        rule.Description = AParameters.Description();
    rule.Description = WithLetterBan(rule.Description);
    return rule;
}

TPasswordRule TPasswordRule::WithoutParameters()
{
    TPasswordRule rule;
    rule.Description = WithLetterBan(QString());
    return rule;
}

TPasswordFault CheckNewPassword(const TPasswordRule &aRule, bool aReset, const QString &aOld, const QString &aNew,
                                const QString &aConfirmation)
{
    // The order matters, as only the first fault is reported: a mistyped confirmation comes before
    // any judgement of the text itself.
    if (aNew != aConfirmation)
        return TPasswordFault::Mismatch;
    if (!aReset && aNew == aOld)
        return TPasswordFault::SameAsOld;
    if (!aRule.PIN && !HasNoPolishLetters(aNew))
        return TPasswordFault::PolishLetters;
    if (CarriesParameterSeparators(aNew))
        return TPasswordFault::TooWeak;
    if (aRule.PIN && !IsFourDigits(aNew))
        return TPasswordFault::TooWeak;
    // A pattern, when there is one, has the last word; the blank test below serves only rules
    // without one.
    if (!aRule.Pattern.isEmpty())
        return MatchesPattern(aRule, aNew) ? TPasswordFault::None : TPasswordFault::TooWeak;
    return aNew.trimmed().isEmpty() ? TPasswordFault::TooWeak : TPasswordFault::None;
}

QString GeneratePassword(const TPasswordRule &aRule, int aLength)
{
    // The pattern is compiled once up front because MatchesPattern would otherwise show its error
    // message again for the draws, up to 1000 times.
    if (aRule.PIN || aLength <= 0 || (!aRule.Pattern.isEmpty() && !QRegularExpression(aRule.Pattern).isValid()))
        return {};
    // Drawn again until the rule is met: a rule asking for a digit or a capital letter among eight
    // characters is met by most draws, one no readable password can meet by none of these.
    constexpr int Draws = 1000;
    for (int draw = 0; draw < Draws; ++draw) {
        const QString password = ReadableRandomPassword(aLength);
        // The draw is its own confirmation and counts as a reset, so neither Mismatch nor
        // SameAsOld can arise; only the text is judged.
        if (CheckNewPassword(aRule, true, {}, password, password) == TPasswordFault::None)
            return password;
    }
    return {};
}

QString PasswordFaultMark(TPasswordFault aFault, bool aPIN)
{
    switch (aFault) {
    case TPasswordFault::None:
        return {};
    case TPasswordFault::Mismatch:
        return aPIN ? QStringLiteral("PIN|Podany PIN nie pasuje do potwierdzenia!|0")
                    : QStringLiteral("Hasło|Podane hasło nie pasuje do potwierdzenia!|0");
    case TPasswordFault::SameAsOld:
        return aPIN ? QStringLiteral("PIN|Nowy PIN musi być inny od dotychczasowego!|0")
                    : QStringLiteral("Hasło|Nowe hasło musi być inne od dotychczasowego!|0");
    // There is no PIN wording because CheckNewPassword skips the letter test for a PIN rule.
    case TPasswordFault::PolishLetters:
        return QStringLiteral("Hasło|Nowe hasło nie może zawierać ") + PolishLettersWords + QStringLiteral(".|0");
    case TPasswordFault::TooWeak:
        break;
    }
    return aPIN ? QStringLiteral("PIN|Nowy PIN nie spełnia wymogów bezpieczeństwa!|0")
                : QStringLiteral("Hasło|Nowe hasło nie spełnia wymogów bezpieczeństwa!|0");
}

QString WrongPasswordMark()
{
    return QStringLiteral("Hasło|Nieprawidłowe hasło!|0");
}
