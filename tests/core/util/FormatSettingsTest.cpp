// The program's date format settings: writing and reading dates with the format in force.
#include "core/util/FormatSettings.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/seam/Seam.h"
#include "tests/support/TestDates.h"

#include <gtest/gtest.h>

namespace {

// Gives each test a made-up user locale and a fixed clock. The member order matters: the locale
// and the clock are declared before the guards that use them, so they are built first and
// destroyed last. The constructor's body runs once the guards exist, so the settings are reset
// with the made-up locale in place; the destructor's body likewise runs before the guards go.
class FormatSettingsTest : public ::testing::Test
{
protected:
    FormatSettingsTest() { ResetFormatSettings(); }
    ~FormatSettingsTest() override { ResetFormatSettings(); }
    // Sets the format and the separator directly, without touching the user's locale.
    static void Use(const char *aFormat, char aSeparator)
    {
        FormatSettings().ShortDateFormat = QString::fromUtf8(aFormat);
        FormatSettings().DateSeparator = QLatin1Char(aSeparator);
    }

    TLocaleDateFormat UserLocale{QStringLiteral("dd.MM.yyyy"), QLatin1Char('.')};
    // The year 2025 supplies the missing year in short dates and the centre for reading two-digit
    // years.
    TFixedClock Clock{TDateTime::EncodeDateTime(2025, 6, 15, 12, 0, 0, 0)};
    // The providers capture the fixture and return the member's value when called, so a test can
    // change UserLocale and have the next notification pick it up.
    const TSeamGuard<TLocaleDateFormatProviders> FLocale{
        &SetLocaleDateFormatProviders, {[this]() { return UserLocale; }, [this]() { return UserLocale; }}};
    const TSeamGuard<const TClock *> FClock{&SetClock, &Clock};
};

} // namespace

TEST_F(FormatSettingsTest, StartsFromTheUsersLocaleAndFollowsItWhileUpdatingIsOn)
{
    EXPECT_EQ(FormatSettings().ShortDateFormat, "dd.MM.yyyy");
    EXPECT_EQ(FormatSettings().DateSeparator, QLatin1Char('.'));
    UserLocale = {QStringLiteral("yyyy-MM-dd"), QLatin1Char('-')};
    RegionalSettingsChanged();
    EXPECT_EQ(FormatSettings().ShortDateFormat, "yyyy-MM-dd");
    // With updating off, a change of the regional settings is ignored and both the format and the
    // separator keep their last values.
    SetUpdateFormatSettings(false);
    UserLocale = {QStringLiteral("M/d/yy"), QLatin1Char('/')};
    RegionalSettingsChanged();
    EXPECT_EQ(FormatSettings().ShortDateFormat, "yyyy-MM-dd");
    EXPECT_EQ(FormatSettings().DateSeparator, QLatin1Char('-'));
}

TEST_F(FormatSettingsTest, SeparatorOfALocalePattern)
{
    struct Case
    {
        const char *Pattern;
        QChar Separator;
    };
    // The separator comes from the pattern's unquoted text. The fourth pattern has none, and in
    // the last one the dot stands inside quotes while the rest are spaces, so both fall back to
    // "/".
    const Case cases[] = {{"dd.MM.yyyy", QLatin1Char('.')},
                          {"M/d/yy", QLatin1Char('/')},
                          {"yyyy-MM-dd", QLatin1Char('-')},
                          {"yyyyMMdd", QLatin1Char('/')},
                          {"d 'r.' MMMM yyyy", QLatin1Char('/')}};
    for (const Case &c : cases) {
        const TLocaleDateFormat locale = LocaleDateFormatFromPattern(QString::fromUtf8(c.Pattern));
        EXPECT_EQ(locale.ShortDateFormat, c.Pattern);
        EXPECT_EQ(locale.DateSeparator, c.Separator) << c.Pattern;
    }
}

TEST_F(FormatSettingsTest, WritingDates)
{
    // The separator differs from the "/" in the format on purpose: "/" is a placeholder for the
    // separator in force, so the date comes out as 09.02.2024. A "-" or "." in a format is plain
    // text and is written as it stands.
    Use("dd/mm/yyyy", '.');
    const TDateTime moment = TDateTime::EncodeDateTime(2024, 2, 9, 7, 5, 3, 45);
    struct Case
    {
        const char *Format;
        const char *Expected;
    };
    const Case cases[] = {
        {"dd/mm/yyyy", "09.02.2024"},
        {"d/m/yy", "9.2.24"},
        {"yyyy-mm-dd hh:nn:ss.zzz", "2024-02-09 07:05:03.045"},
        {"hh:mm", "07:05"}, // m after an hour means minutes
        {"h:n:s z", "7:5:3 45"},
        {"DD.MM.YYYY", "09.02.2024"},
        {"'rok' yyyy", "rok 2024"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.Format), moment), c.Expected) << c.Format;
    EXPECT_EQ(DateToStr(moment), "09.02.2024");
    EXPECT_EQ(DateTimeToStr(moment), "09.02.2024 07:05:03");
    // A value at midnight is written without its time, unlike 07:05:03 above. DateDisplayText
    // treats midnights differently.
    EXPECT_EQ(DateTimeToStr(TDateTime::EncodeDate(2024, 2, 9)), "09.02.2024");
}

TEST_F(FormatSettingsTest, TheProgramsFormatInQtsLetters)
{
    Use("dd/mm/yyyy", '.');
    const TDateTime moment = TDateTime::EncodeDateTime(2029, 11, 16, 7, 5, 3, 45);
    struct Case
    {
        const char *Format;
        const char *Qt;
    };
    // Every letter the program's formats use, alone and doubled, and what is text.
    const Case cases[] = {
        {"d", "d"},
        {"dd", "dd"},
        {"m", "M"},
        {"mm", "MM"},
        {"yy", "yy"},
        {"yyyy", "yyyy"},
        {"h", "H"},
        {"hh", "HH"},
        {"n", "m"},
        {"nn", "mm"},
        {"s", "s"},
        {"ss", "ss"},
        {"z", "z"},
        {"zzz", "zzz"},
        {"yyyy-mm-dd", "yyyy'-'MM'-'dd"},
        {"dd/mm/yyyy", "dd'.'MM'.'yyyy"}, // "/" is the separator in force
        {"DD.MM.YYYY", "dd'.'MM'.'yyyy"},
        {"hh:mm", "HH':'mm"}, // m after an hour means minutes
        {"hh:nn:ss", "HH':'mm':'ss"},
        {"'rok' yyyy", "'rok 'yyyy"},
        {"\"o'clock\" h", "'o''clock 'H"},
        {"yyyy-mm-dd ddd", "yyyy'-'MM'-'dd' 'dd"},
    };
    // Literal text is wrapped in quotes so that Qt does not take its letters for fields, and an
    // apostrophe inside it is doubled. Month and minute swap case: "m" becomes "M", or "m" when it
    // follows an hour. Three d's give the day number "dd", since Qt would write "ddd" as a day
    // name.
    for (const Case &c : cases) {
        const QString format = QString::fromUtf8(c.Format);
        EXPECT_EQ(QtDateTimeFormat(format), c.Qt) << c.Format;
        // Qt writes with it what the program's own formatter writes.
        // Qt has no milliseconds without their leading zeros: "z" is the nearest it has.
        if (format != QLatin1String("z")) {
            EXPECT_EQ(moment.ToQDateTime().toString(QtDateTimeFormat(format)), FormatDateTime(format, moment))
                << c.Format;
        }
    }
    // QtShortDateFormat translates the short format in force, so it follows this change.
    Use("yyyy-mm-dd", '-');
    EXPECT_EQ(QtShortDateFormat(), "yyyy'-'MM'-'dd");
    EXPECT_EQ(moment.ToQDate().toString(QtShortDateFormat()), "2029-11-16");
}

TEST_F(FormatSettingsTest, AnUnsetDateIsShownEmpty)
{
    Use("dd/mm/yyyy", '.');
    struct Case
    {
        const char *Name;
        TDateTime Value;
        bool DateOnly;
        const char *Shown;
    };
    // Only the exact value zero counts as unset. Day zero is 30.12.1899, so 0.5 is noon of that
    // day and is shown, and so is the day before it. For a date-only column the time is left out,
    // whatever it is.
    const Case cases[] = {
        {"the zero date", TDateTime(0.0), false, ""},
        {"the zero date, date only", TDateTime(0.0), true, ""},
        // A date-time column shows its midnights with their time, as every other value of it.
        {"a midnight", TDateTime::EncodeDate(2024, 2, 9), false, "09.02.2024 00:00:00"},
        {"a midnight, date only", TDateTime::EncodeDate(2024, 2, 9), true, "09.02.2024"},
        {"a moment", TDateTime::EncodeDateTime(2024, 2, 9, 7, 5, 3, 0), false, "09.02.2024 07:05:03"},
        {"a moment, date only", TDateTime::EncodeDateTime(2024, 2, 9, 7, 5, 3, 0), true, "09.02.2024"},
        {"a time on the zero day", TDateTime(0.5), false, "30.12.1899 12:00:00"},
        {"a date before the zero date", TDateTime::EncodeDate(1899, 12, 29), true, "29.12.1899"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DateDisplayText(c.Value, c.DateOnly), QString::fromUtf8(c.Shown)) << c.Name;
}

TEST_F(FormatSettingsTest, ReadingDatesFollowsTheFormatsOrder)
{
    struct Case
    {
        const char *Format;
        char Separator;
        const char *Text;
        TDateTime Expected; // 0: not a date
    };
    const TDateTime leapDay = TDateTime::EncodeDate(2024, 2, 29);
    // A two-digit year falls in the hundred years that start 50 before the current one: 2025 - 50
    // = 1975, so 75 gives 1975, while 74 would be 1974, below the start, and becomes 2074. With
    // two parts only, they are day and month in the format's order, so "4-3" under yyyy-mm-dd is 3
    // April. An hour alone is accepted with am or pm ("12 am" is midnight) but refused without, as
    // in "29.02.2024 13". Digits other than 0 to 9 are refused too.
    const Case cases[] = {
        {"dd.mm.yyyy", '.', "29.02.2024", leapDay},
        {"dd.mm.yyyy", '.', " 29 . 2 . 2024 ", leapDay},
        {"yyyy-mm-dd", '-', "2024-02-29", leapDay},
        {"mm/dd/yyyy", '/', "02/29/2024", leapDay},
        {"dd.mm.yyyy", '.', "29.02.24", leapDay},
        {"dd.mm.yyyy", '.', "1.1.75", TDateTime::EncodeDate(1975, 1, 1)}, // the 50-year window around 2025
        {"dd.mm.yyyy", '.', "1.1.76", TDateTime::EncodeDate(1976, 1, 1)},
        {"dd.mm.yyyy", '.', "1.1.74", TDateTime::EncodeDate(2074, 1, 1)},
        {"dd.mm.yyyy", '.', "29.02.0024", TDateTime::EncodeDate(24, 2, 29)}, // four digits are not windowed
        {"dd.mm.yyyy", '.', "3.4", TDateTime::EncodeDate(2025, 4, 3)},       // the current year
        {"yyyy-mm-dd", '-', "4-3", TDateTime::EncodeDate(2025, 4, 3)},
        {"dd.mm.yyyy", '.', "29.02.2024 13:05", TDateTime::EncodeDateTime(2024, 2, 29, 13, 5, 0, 0)},
        {"dd.mm.yyyy", '.', "29.02.2024 13:05:09.007", TDateTime::EncodeDateTime(2024, 2, 29, 13, 5, 9, 7)},
        {"dd.mm.yyyy", '.', "29.02.2024 1:05 PM", TDateTime::EncodeDateTime(2024, 2, 29, 13, 5, 0, 0)},
        {"dd.mm.yyyy", '.', "29.02.2024 12 am", leapDay},
        {"dd.mm.yyyy", '.', "30.02.2024", TDateTime()},
        {"dd.mm.yyyy", '.', "2024-02-29", TDateTime()},
        {"dd.mm.yyyy", '.', "29.02.2024 25:00", TDateTime()},
        {"dd.mm.yyyy", '.', "29.02.2024 13", TDateTime()},
        {"dd.mm.yyyy", '.', "29.02.2024 x", TDateTime()},
        {"dd.mm.yyyy", '.', "", TDateTime()},
        {"dd.mm.yyyy", '.', "٢٩.٠٢.٢٠٢٤", TDateTime()},
    };
    for (const Case &c : cases) {
        Use(c.Format, c.Separator);
        // Starts at -1, which equals none of the expected dates, so a success that forgot to store
        // its result would be caught.
        TDateTime value(-1.0);
        const bool ok = TryStrToDateTime(QString::fromUtf8(c.Text), value);
        // The zero date marks a text that must be refused, so this table cannot hold a case whose
        // valid result is the zero date.
        EXPECT_EQ(ok, !c.Expected.IsZero()) << c.Text;
        if (ok) {
            EXPECT_EQ(value, c.Expected) << c.Text;
        }
    }
    Use("dd.mm.yyyy", '.');
    // A time without a date keeps day zero; it is not joined to the clock's current day.
    EXPECT_EQ(StrToDateTime("13:45"), TDateTime::EncodeTime(13, 45, 0, 0)) << "a time alone";
    // StrToDateTime raises where TryStrToDateTime returns false, and its message quotes the
    // rejected text.
    try {
        StrToDateTime("jutro");
        ADD_FAILURE() << "no exception";
    } catch (const EConvertError &e) {
        EXPECT_EQ(e.Message(), "'jutro' is not a valid date and time");
    }
}

TEST_F(FormatSettingsTest, WrittenDatesReadBack)
{
    // Only the first element names its type; the compiler deduces the list's type from it and
    // converts the others.
    for (const auto &[format, separator] : {std::pair{"dd.mm.yyyy", '.'}, {"yyyy-mm-dd", '-'}, {"mm/dd/yyyy", '/'}}) {
        Use(format, separator);
        // Covers both ends of the range, the zero date and a leap day. Year 1 must be written as
        // 0001 to survive, since a two-digit 01 would be read as 2001. DateToStr writes the zero
        // date in full, whereas DateDisplayText shows it as blank.
        for (const TDateTime date : {TDateTime::EncodeDate(1, 1, 1), TDateTime::EncodeDate(1899, 12, 30),
                                     TDateTime::EncodeDate(2024, 2, 29), TDateTime::EncodeDate(9999, 12, 31)})
            EXPECT_EQ(StrToDateTime(DateToStr(date)), date) << format << " " << DateToStr(date).toStdString();
    }
}
