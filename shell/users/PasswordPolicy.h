#pragma once

// What a new password or PIN must be, without any widget: the Polish-letter ban, the rule of
// parameter set 224 (or the fixed PIN rule) and the checks the password dialog makes on "Zapisz".
#include <QString>

#include <memory>

class TLPCPasswordParamsParameters;

// The text, lower-cased and trimmed, contains none of "ą", "ć", "ę", "ł", "ń", "ó", "ś", "ź",
// "ż"; an empty text passes.
bool HasNoPolishLetters(const QString &AText);

// A new set 224 read from the server; a failed read leaves it empty (reading an item then raises).
std::unique_ptr<TLPCPasswordParamsParameters> LoadPasswordParams();

// The pattern a new password or PIN must contain a match of, and the rule in words.
struct TPasswordRule
{
    bool PIN = false;
    QString Pattern;
    QString Description;

    static TPasswordRule ForPIN();
    // The rule of set 224 (raises when the set lacks an item); the ban on Polish letters heads
    // the description.
    static TPasswordRule FromParameters(const TLPCPasswordParamsParameters &AParameters);
    // No pattern: any text that is not blank; the description is the ban alone.
    static TPasswordRule WithoutParameters();
};

// A new password of aLength characters that a clerk copies by hand without doubt (no l, I, 1, O,
// 0) and that passes aRule as a reset to it would (the pattern, the Polish-letter ban). Empty when
// no draw passes or the pattern cannot be used: the caller then keeps what it has.
QString GeneratePassword(const TPasswordRule &aRule, int aLength);

// The first check a new password fails, in the order they are made.
enum class TPasswordFault
{
    None,
    Mismatch,      // new and confirmation differ: both edits are marked
    SameAsOld,     // a change to the same password
    PolishLetters, // a password with a Polish letter
    TooWeak,       // the pattern is not matched (or cannot be used), or the text is refused
};

// Checks a new password (or PIN) against aRule; aOld is consulted only when not aReset. A pattern
// that does not compile shows the configuration error and counts as TooWeak.
TPasswordFault CheckNewPassword(const TPasswordRule &aRule, bool aReset, const QString &aOld, const QString &aNew,
                                const QString &aConfirmation);

// The error mark ("Caption|Message|ImageIndex") of a fault.
QString PasswordFaultMark(TPasswordFault aFault, bool aPIN);
// The mark of a refused old password.
QString WrongPasswordMark();
