/*
 * Keeps the date settings of the program and uses them to write and read date-times.
 * FormatSettings loads them from the user's locale on first use, and RegionalSettingsChanged
 * refreshes them in place while updating is allowed. For output, WalkFormat splits a format into
 * literal text and letter runs, from which FormatDateTime builds a text and QtDateTimeFormat an
 * equivalent Qt pattern. For input, TryStrToDateTime moves one TScanner through ScanDate and
 * ScanTime, which take order and separators from the same settings.
 */
#include "core/util/FormatSettings.h"

#include "platform/exceptions/Exceptions.h"
#include "platform/seam/Seam.h"

#include <QLocale>

#include <functional>
#include <optional>

namespace {

struct TFormatState
{
    // Empty until the first FormatSettings call, and again after ResetFormatSettings.
    std::optional<TFormatSettings> Settings;
    // While False, RegionalSettingsChanged leaves the settings alone.
    bool UpdateFormatSettings = true;
    QString DateDisplayFormat;
};

// A local static is built on the first call, so the state is ready even for code that runs during
// static initialisation.
TFormatState &State()
{
    static TFormatState state;
    return state;
}

TSeam<TLocaleDateFormatProviders> &LocaleSeam()
{
    static TSeam<TLocaleDateFormatProviders> seam;
    return seam;
}

TLocaleDateFormat ProcessLocaleDateFormat()
{
    return LocaleDateFormatFromPattern(QLocale::system().dateFormat(QLocale::ShortFormat));
}

// Letters that WalkFormat collects into runs. Those without a field of their own, such as "a" or
// "t", reach the default branch of the callers and are copied as written.
bool IsFormatLetter(QChar aChar)
{
    switch (aChar.toLower().unicode()) {
    case 'd':
    case 'm':
    case 'y':
    case 'h':
    case 'n':
    case 's':
    case 'z':
    case 'a':
    case 'p':
    case 'e':
    case 'g':
    case 't':
        return true;
    default:
        return false;
    }
}

// Pads but does not cut: 7 in width 3 gives "007", 1234 in width 2 stays "1234".
QString Padded(int aValue, int aWidth)
{
    return QStringLiteral("%1").arg(aValue, aWidth, 10, QLatin1Char('0'));
}

// --- the text-to-date-time scanner ---

enum class TDateOrder
{
    MDY,
    DMY,
    YMD,
};

// The first d, m or y in the format decides: "dd.MM.yyyy" is DMY, "yyyy-MM-dd" is YMD. A format
// with none of them counts as MDY.
TDateOrder DateOrder(const QString &aFormat)
{
    for (const QChar c : aFormat) {
        switch (c.toLower().unicode()) {
        case 'd':
            return TDateOrder::DMY;
        case 'm':
            return TDateOrder::MDY;
        case 'y':
            return TDateOrder::YMD;
        default:
            break;
        }
    }
    return TDateOrder::MDY;
}

// A cursor over the text. Number, Char and Word skip blanks, then either consume their token and
// return True, or return False with the position at the token that did not match, so a caller can
// try something else there.
class TScanner
{
public:
    explicit TScanner(const QString &aText) : FText(aText) {}

    int Position() const { return FPos; }
    void SetPosition(int aPos) { FPos = aPos; }
    void SkipBlanks()
    {
        // Blanks are the space and every character below it, tabs and line ends included.
        while (FPos < FText.size() && FText.at(FPos) <= QLatin1Char(' '))
            ++FPos;
    }
    bool AtEnd()
    {
        SkipBlanks();
        return FPos >= FText.size();
    }
    // Up to nine digits after blanks; aDigits tells how many were read.
    bool Number(int &aValue, int &aDigits)
    {
        SkipBlanks();
        int value = 0;
        int digits = 0;
        // Nine digits at most keep the value at 999999999, within an int; a tenth is left for the
        // next read. The test against 128 is needed because isDigit also accepts digits of other
        // scripts, for which subtracting '0' gives a wrong value.
        while (FPos < FText.size() && FText.at(FPos).isDigit() && FText.at(FPos).unicode() < 128 && digits < 9) {
            value = value * 10 + (FText.at(FPos).unicode() - '0');
            ++FPos;
            ++digits;
        }
        // Both outputs stay untouched when there is no digit.
        if (digits == 0)
            return false;
        aValue = value;
        aDigits = digits;
        return true;
    }
    bool Char(QChar aChar)
    {
        SkipBlanks();
        if (FPos < FText.size() && FText.at(FPos) == aChar) {
            ++FPos;
            return true;
        }
        return false;
    }
    bool Word(const QString &aWord)
    {
        SkipBlanks();
        // Compares a prefix without asking for a word end, so "PMx" matches "PM" and the AtEnd
        // test of the caller must refuse the rest.
        if (FText.mid(FPos, aWord.size()).compare(aWord, Qt::CaseInsensitive) != 0)
            return false;
        FPos += static_cast<int>(aWord.size());
        return true;
    }

private:
    // A reference, not a copy: the text must outlive the scanner.
    const QString &FText;
    int FPos = 0;
};

// Places a two-digit year in the hundred years that begin 50 years before the current one. In 2024
// the window starts at 1974 and the base is 1900: 74 gives 1974, while 73 gives 1973, which lies
// before the window and becomes 2073.
int WindowedYear(int aYear)
{
    constexpr int TwoDigitYearCenturyWindow = 50;
    int currentYear = 0;
    int month = 0;
    int day = 0;
    Now().DecodeDate(currentYear, month, day);
    const int century = currentYear - TwoDigitYearCenturyWindow;
    int year = aYear + century / 100 * 100;
    if (year < century)
        year += 100;
    return year;
}

// Reads two or three numbers joined by the date separator and leaves the scanner behind them,
// where a time may follow. A separator after the second number makes the third one mandatory, so
// "1/2/" fails.
bool ScanDate(TScanner &aScanner, TDateTime &aDate)
{
    const TFormatSettings &settings = FormatSettings();
    int n1 = 0, n2 = 0, n3 = 0, l1 = 0, l2 = 0, l3 = 0;
    if (!aScanner.Number(n1, l1) || !aScanner.Char(settings.DateSeparator) || !aScanner.Number(n2, l2))
        return false;
    int year = 0, month = 0, day = 0;
    int yearDigits = 4;
    const TDateOrder order = DateOrder(settings.ShortDateFormat);
    if (aScanner.Char(settings.DateSeparator)) {
        if (!aScanner.Number(n3, l3))
            return false;
        switch (order) {
        case TDateOrder::MDY:
            month = n1, day = n2, year = n3, yearDigits = l3;
            break;
        case TDateOrder::DMY:
            day = n1, month = n2, year = n3, yearDigits = l3;
            break;
        case TDateOrder::YMD:
            year = n1, month = n2, day = n3, yearDigits = l1;
            break;
        }
        // The digit count matters as well as the value: "24" is windowed, but "0024" stays the
        // year 24.
        if (year <= 99 && yearDigits <= 2)
            year = WindowedYear(year);
    } else {
        // Without a third number the current year is taken. YMD then reads month first, like MDY:
        // "3/4" is 4 March, and 3 April under DMY only.
        int unused = 0;
        Now().DecodeDate(year, unused, unused);
        if (order == TDateOrder::DMY)
            day = n1, month = n2;
        else
            month = n1, day = n2;
    }
    return TDateTime::TryEncodeDate(year, month, day, aDate);
}

// Reads an hour, optional minutes, seconds and milliseconds, then an optional AM or PM. Each
// separator that is consumed must be followed by a number.
bool ScanTime(TScanner &aScanner, TDateTime &aTime)
{
    const TFormatSettings &settings = FormatSettings();
    int hour = 0, minute = 0, second = 0, msec = 0, digits = 0;
    if (!aScanner.Number(hour, digits))
        return false;
    bool hasMinutes = false;
    if (aScanner.Char(settings.TimeSeparator)) {
        if (!aScanner.Number(minute, digits))
            return false;
        hasMinutes = true;
        if (aScanner.Char(settings.TimeSeparator)) {
            if (!aScanner.Number(second, digits))
                return false;
            // The digits after the dot are a count of milliseconds, not a decimal fraction: ".5"
            // is 5 ms.
            if (aScanner.Char(QLatin1Char('.')) && !aScanner.Number(msec, digits))
                return false;
        }
    }
    int baseHour = -1;
    if (aScanner.Word(QStringLiteral("AM")))
        baseHour = 0;
    else if (aScanner.Word(QStringLiteral("PM")))
        baseHour = 12;
    if (baseHour >= 0) {
        if (hour == 0 || hour > 12)
            return false;
        // The remainder turns 12 into 0 before the half-day is added: 12 AM is 0, 12 PM is 12 and
        // 1 PM is 13.
        hour = hour % 12 + baseHour;
    } else if (!hasMinutes) {
        // A bare number is no time: "7" is refused, while "7 PM" and "7:00" are accepted.
        return false;
    }
    return TDateTime::TryEncodeTime(hour, minute, second, msec, aTime);
}

} // namespace

TFormatSettings &FormatSettings()
{
    TFormatState &state = State();
    if (!state.Settings) {
        // Only the date pattern and its separator come from the locale; the time formats keep the
        // defaults of TFormatSettings.
        const TLocaleDateFormat locale = UserLocaleDateFormat();
        TFormatSettings settings;
        settings.ShortDateFormat = locale.ShortDateFormat;
        settings.DateSeparator = locale.DateSeparator;
        state.Settings = settings;
    }
    return *state.Settings;
}

// The next FormatSettings call reads the locale anew. References obtained from it earlier must not
// be used after this. DateDisplayFormat and the providers are kept.
void ResetFormatSettings()
{
    State().Settings.reset();
    State().UpdateFormatSettings = true;
}

// Settings that are already loaded do not change with the providers; that takes
// ResetFormatSettings or RegionalSettingsChanged.
TLocaleDateFormatProviders SetLocaleDateFormatProviders(TLocaleDateFormatProviders aProviders)
{
    return LocaleSeam().Set(std::move(aProviders));
}

TLocaleDateFormat UserLocaleDateFormat()
{
    const TLocaleDateFormatProviders providers = LocaleSeam().Get();
    // A provider that is not set falls back to the locale Qt reports for the system.
    return providers.UserLocale ? providers.UserLocale() : ProcessLocaleDateFormat();
}

TLocaleDateFormat SystemDefaultLocaleDateFormat()
{
    const TLocaleDateFormatProviders providers = LocaleSeam().Get();
    return providers.SystemDefaultLocale ? providers.SystemDefaultLocale() : ProcessLocaleDateFormat();
}

// The separator is the first character outside quotes that is neither letter nor space:
// "dd.MM.yyyy" gives ".", and "d 'de' MMMM" has none and keeps "/". The pattern stays in Qt's
// letters, which works because DateOrder and WalkFormat ignore case.
TLocaleDateFormat LocaleDateFormatFromPattern(const QString &aPattern)
{
    TLocaleDateFormat result{aPattern, QLatin1Char('/')};
    bool quoted = false;
    for (const QChar c : aPattern) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        else if (!quoted && !c.isLetter() && !c.isSpace()) {
            result.DateSeparator = c;
            break;
        }
    }
    return result;
}

bool UpdateFormatSettings()
{
    return State().UpdateFormatSettings;
}

void SetUpdateFormatSettings(bool aValue)
{
    State().UpdateFormatSettings = aValue;
}

QString DateDisplayFormat()
{
    return State().DateDisplayFormat;
}

void SetDateDisplayFormat(const QString &aValue)
{
    State().DateDisplayFormat = aValue;
}

void RegionalSettingsChanged()
{
    if (!UpdateFormatSettings())
        return;
    const TLocaleDateFormat locale = UserLocaleDateFormat();
    // Changed in place, so references from FormatSettings see the new values and the time settings
    // survive.
    TFormatSettings &settings = FormatSettings();
    settings.ShortDateFormat = locale.ShortDateFormat;
    settings.DateSeparator = locale.DateSeparator;
}

namespace {

// Walks a format of the program's letters: aText gets the text to copy (quoted text, and the date
// and time separators in force for "/" and ":"), aLetter each run of one format letter, lower
// case, with its length ("n" for an "m" after an hour: minutes) and the run as written.
void WalkFormat(const QString &aFormat, const std::function<void(const QString &)> &aText,
                const std::function<void(QChar, qsizetype, const QString &)> &aLetter)
{
    const TFormatSettings &settings = FormatSettings();
    QChar lastLetter;
    const qsizetype length = aFormat.size();
    qsizetype i = 0;
    while (i < length) {
        const QChar c = aFormat.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype end = aFormat.indexOf(c, i + 1);
            // A quote without its partner takes the rest of the format as text.
            const qsizetype stop = end < 0 ? length : end;
            aText(aFormat.mid(i + 1, stop - i - 1));
            i = stop + 1;
            continue;
        }
        if (!IsFormatLetter(c)) {
            if (c == QLatin1Char('/'))
                aText(QString(settings.DateSeparator));
            else if (c == QLatin1Char(':'))
                aText(QString(settings.TimeSeparator));
            else
                aText(QString(c));
            ++i;
            continue;
        }
        QChar letter = c.toLower();
        qsizetype run = 1;
        // Case is ignored within a run, so "Mm" is one run of two.
        while (i + run < length && aFormat.at(i + run).toLower() == letter)
            ++run;
        i += run;
        // Separators and quoted text do not touch lastLetter, so the "mm" of "hh:mm" means
        // minutes. After any other letter, or at the start, "m" is the month; minutes in "nn:ss"
        // therefore need "n".
        if (letter == QLatin1Char('m') && lastLetter == QLatin1Char('h'))
            letter = QLatin1Char('n');
        lastLetter = letter;
        aLetter(letter, run, aFormat.mid(i - run, run));
    }
}

} // namespace

// Writes digits only. Longer runs add no names: "mmmm" gives "03" for March, as "mm" does. Hours
// run from 0 to 23.
QString FormatDateTime(const QString &aFormat, TDateTime aValue)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
    aValue.DecodeDate(year, month, day);
    aValue.DecodeTime(hour, minute, second, msec);

    QString result;
    WalkFormat(
        aFormat, [&result](const QString &aText) { result += aText; },
        [&](QChar aLetter, qsizetype aRun, const QString &aWritten) {
            switch (aLetter.unicode()) {
            case 'd':
                result += aRun >= 2 ? Padded(day, 2) : QString::number(day);
                break;
            case 'm':
                result += aRun >= 2 ? Padded(month, 2) : QString::number(month);
                break;
            case 'y':
                // One or two letters give two digits, three or more give four: 2024 is "24" or
                // "2024".
                result += aRun <= 2 ? Padded(year % 100, 2) : Padded(year, 4);
                break;
            case 'h':
                result += aRun >= 2 ? Padded(hour, 2) : QString::number(hour);
                break;
            case 'n':
                result += aRun >= 2 ? Padded(minute, 2) : QString::number(minute);
                break;
            case 's':
                result += aRun >= 2 ? Padded(second, 2) : QString::number(second);
                break;
            case 'z':
                result += aRun >= 3 ? Padded(msec, 3) : QString::number(msec);
                break;
            default:
                // A letter the formats do not use is written as it stands.
                result += aWritten;
                break;
            }
        });
    return result;
}

// Gives Qt the pattern that matches FormatDateTime. With "." as date and ":" as time separator,
// "dd/mm/yyyy hh:nn" becomes dd'.'MM'.'yyyy' 'HH':'mm. The separators are fixed in the result, so
// it must be built again after the settings change.
QString QtDateTimeFormat(const QString &aFormat)
{
    QString result;
    QString literal;
    // Neighbouring pieces of text are gathered and quoted once. Quoted one by one they would meet
    // as two quotes, which Qt reads as a quote character.
    const auto flushLiteral = [&] {
        if (literal.isEmpty())
            return;
        // Qt writes a quote inside quoted text as two.
        result +=
            QLatin1Char('\'') + QString(literal).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
        literal.clear();
    };
    WalkFormat(
        aFormat, [&literal](const QString &aText) { literal += aText; },
        [&](QChar aLetter, qsizetype aRun, const QString &aWritten) {
            QString qt;
            switch (aLetter.unicode()) {
            case 'd':
                // Held at two letters because Qt writes a day name for "ddd"; "MM" below is held
                // for the same reason.
                qt = aRun >= 2 ? QStringLiteral("dd") : QStringLiteral("d");
                break;
            case 'm':
                qt = aRun >= 2 ? QStringLiteral("MM") : QStringLiteral("M");
                break;
            case 'y':
                qt = aRun <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
                break;
            case 'h':
                // Capital H, since Qt reads "hh" as a 12-hour value when the pattern has an AM/PM
                // marker.
                qt = aRun >= 2 ? QStringLiteral("HH") : QStringLiteral("H");
                break;
            case 'n':
                qt = aRun >= 2 ? QStringLiteral("mm") : QStringLiteral("m");
                break;
            case 's':
                qt = aRun >= 2 ? QStringLiteral("ss") : QStringLiteral("s");
                break;
            case 'z':
                qt = aRun >= 3 ? QStringLiteral("zzz") : QStringLiteral("z");
                break;
            default:
                // A letter the program's formats do not use is text, as the formatter writes it.
                literal += aWritten;
                // Leaves before the flush, so the letter joins the text around it.
                return;
            }
            flushLiteral();
            result += qt;
        });
    // Text after the last field is still waiting here.
    flushLiteral();
    return result;
}

QString QtShortDateFormat()
{
    return QtDateTimeFormat(FormatSettings().ShortDateFormat);
}

QString DateToStr(TDateTime aValue)
{
    return FormatDateTime(FormatSettings().ShortDateFormat, aValue);
}

QString DateTimeToStr(TDateTime aValue)
{
    const TFormatSettings &settings = FormatSettings();
    QString text = FormatDateTime(settings.ShortDateFormat, aValue);
    // Midnight is left out: the text is then the date alone, unlike in DateDisplayText.
    if (aValue.TimePart() != 0.0)
        text += QLatin1Char(' ') + FormatDateTime(settings.LongTimeFormat, aValue);
    return text;
}

QString DateDisplayText(TDateTime aValue, bool aDateOnly)
{
    // Zero stands for no date and shows as an empty text.
    if (aValue.Value() == 0.0)
        return QString();
    if (aDateOnly)
        return DateToStr(aValue);
    // Always with its time, midnight too: one column never shows two shapes.
    const TFormatSettings &settings = FormatSettings();
    return FormatDateTime(settings.ShortDateFormat, aValue) + QLatin1Char(' ') +
           FormatDateTime(settings.LongTimeFormat, aValue);
}

// Tries a date with an optional time, then a time alone; either must use up the whole text. On
// failure aValue is left as it was.
bool TryStrToDateTime(const QString &aText, TDateTime &aValue)
{
    TScanner scanner(aText);
    TDateTime date;
    TDateTime time;
    // The time is added away from zero: date 2 with time 0.25 gives 2.25, date -2 gives -2.25. For
    // a date alone, time is still its initial value.
    if (ScanDate(scanner, date) && (scanner.AtEnd() || (ScanTime(scanner, time) && scanner.AtEnd()))) {
        // Dates before the base count the time backwards from their midnight.
        aValue = TDateTime(date.Value() >= 0 ? date.Value() + time.Value() : date.Value() - time.Value());
        return true;
    }
    // The date attempt may have consumed numbers, so the second attempt starts over.
    scanner.SetPosition(0);
    if (ScanTime(scanner, time) && scanner.AtEnd()) {
        aValue = time;
        return true;
    }
    return false;
}

// For callers that treat bad text as an error; TryStrToDateTime answers False instead.
TDateTime StrToDateTime(const QString &aText)
{
    TDateTime value;
    if (!TryStrToDateTime(aText, value))
        throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(aText));
    return value;
}
