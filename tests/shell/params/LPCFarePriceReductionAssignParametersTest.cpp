// Set 559: the fare-reduction assignment rules packed into one text.
#include "core/util/FormatSettings.h"
#include "core/lpc/LPCFarePriceReductionAssignParameters.h"
#include "tests/shell/params/ParameterSetFixture.h"

namespace {

// Checks how the assignment rules are unpacked from one text, where ; parts the entries and # the
// fields of an entry. Load stores the text in a document and reads it back, and the tests then
// look rules up by reduction id. Birth dates are text in the list, so reading them involves the
// global format settings, which the tests change and the fixture resets.
class FarePriceReductionAssign : public TParameterSetFixture
{
protected:
    // The format settings are shared by the whole process: they are reset before a test so that it
    // starts from a known state, and after it so that its format does not reach other tests.
    FarePriceReductionAssign() { ResetFormatSettings(); }
    ~FarePriceReductionAssign() override { ResetFormatSettings(); }

    void Load(const QString &aRules)
    {
        PutAndLoad(Set, {{"boolean", 100, "StatutoryRelief", QStringLiteral("true")},
                         {"boolean", 101, "CommercialRelief", QStringLiteral("false")},
                         {"string", 102, "ReductionsList", aRules}});
    }

    static void UseShortDateFormat(const QString &aFormat, QChar aSeparator)
    {
        FormatSettings().ShortDateFormat = aFormat;
        FormatSettings().DateSeparator = aSeparator;
    }

    TLPCFarePriceReductionAssignParameters Set;
};

TEST_F(FarePriceReductionAssign, CountsDistinctEntriesAndFindsRules)
{
    UseShortDateFormat(QStringLiteral("yyyy-mm-dd"), QLatin1Char('-'));
    // The fields run id, group, birth condition, birth date, age condition and age value, so the
    // first entry is reduction 5 in group 2 with age condition 1 and age 18. The third entry
    // repeats the first and is not counted again: 2, not 3.
    Load(QStringLiteral("5#2#0#2001-01-01#1#18#;3#0#0##0#0#;5#2#0#2001-01-01#1#18#"));
    EXPECT_EQ(Set.ReductionsListCount(), 2);
    const auto rule5 = Set.GetValueFromReductionsList4ID(5);
    ASSERT_TRUE(rule5);
    EXPECT_EQ(rule5->Group_ID, 2);
    EXPECT_EQ(rule5->AgeCond, 1);
    EXPECT_EQ(rule5->AgeValue, 18);
    EXPECT_EQ(rule5->BirthDate, TDateTime::EncodeDate(2001, 1, 1));
    EXPECT_TRUE(rule5->AddParam);
    const auto rule3 = Set.GetValueFromReductionsList4ID(3);
    ASSERT_TRUE(rule3);
    EXPECT_TRUE(rule3->BirthDate.IsZero());
    EXPECT_FALSE(Set.GetValueFromReductionsList4ID(4));
}

TEST_F(FarePriceReductionAssign, EmptyAndShortEntries)
{
    UseShortDateFormat(QStringLiteral("yyyy-mm-dd"), QLatin1Char('-'));
    Load(QString());
    EXPECT_EQ(Set.ReductionsListCount(), 0);
    // A static method that takes a single entry; the fields missing after the id read as 0 or as a
    // zero date.
    const auto rule = TLPCFarePriceReductionAssignParameters::GetValueFromReductionsList(QStringLiteral("7"));
    EXPECT_EQ(rule->ID, 7);
    EXPECT_EQ(rule->Group_ID, 0);
    EXPECT_EQ(rule->BirthCond, 0);
    EXPECT_TRUE(rule->BirthDate.IsZero());
    EXPECT_EQ(rule->AgeValue, 0);
    const auto junk =
        TLPCFarePriceReductionAssignParameters::GetValueFromReductionsList(QStringLiteral("x#y#z#kiedyś#"));
    EXPECT_EQ(junk->ID, 0);
    EXPECT_TRUE(junk->BirthDate.IsZero());
}

// Rules written under any format the date-format set offers read back after a change of format.
TEST_F(FarePriceReductionAssign, BirthDatesInEveryOfferedFormat)
{
    const TDateTime expected = TDateTime::EncodeDate(2001, 2, 3);
    // The same day, 3 February 2001, with the year first in four and two digits, then with the day
    // first.
    const QString written[] = {QStringLiteral("2001-02-03"), QStringLiteral("01-02-03"), QStringLiteral("03-02-2001"),
                               QStringLiteral("03/02/2001")};
    struct Format
    {
        QString Format;
        QChar Separator;
    };
    const Format inForce[] = {{QStringLiteral("dd.mm.yyyy"), QLatin1Char('.')},
                              {QStringLiteral("yyyy-mm-dd"), QLatin1Char('-')},
                              {QStringLiteral("dd/mm/yyyy"), QLatin1Char('/')}};
    for (const Format &format : inForce) {
        UseShortDateFormat(format.Format, format.Separator);
        for (const QString &date : written) {
            Load(QStringLiteral("5#2#0#%1#1#18#;").arg(date));
            const auto rule = Set.GetValueFromReductionsList4ID(5);
            ASSERT_TRUE(rule);
            EXPECT_EQ(rule->BirthDate, expected) << date.toStdString() << " under " << format.Format.toStdString();
            EXPECT_EQ(FormatSettings().ShortDateFormat, format.Format) << "the format in force is restored";
        }
    }
    // dd-mm-yy comes after yy-mm-dd: it reads a text that is no date as yy-mm-dd.
    UseShortDateFormat(QStringLiteral("dd.mm.yyyy"), QLatin1Char('.'));
    // As yy-mm-dd this would be 30 February 2015, which does not exist, so dd-mm-yy gives 15
    // February 2030.
    Load(QStringLiteral("5#2#0#15-02-30#1#18#;"));
    EXPECT_EQ(Set.GetValueFromReductionsList4ID(5)->BirthDate, TDateTime::EncodeDate(2030, 2, 15));
}

} // namespace
