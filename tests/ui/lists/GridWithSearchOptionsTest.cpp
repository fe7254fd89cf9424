// The grid list's option strings read into its options: what each name gives, what an absent
// name leaves, and that a name the list does not know is refused rather than silently dropped.
#include "ui/lists/FrameGridWithSearch.h"

#include "core/objects/FilterList.h"
#include "core/util/VQUtils.h"
#include "platform/dataset/DataSet.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/strings/StringList.h"

#include <gtest/gtest.h>

namespace {

// The second case puts a known option before the unknown one, so a valid first entry does not end
// the checking early.
TEST(GridWithSearchOptions, NamesTheListDoesNotKnowAreRefused)
{
    const struct
    {
        TVariantArray Params;
        // The name expected in the exception's message, character for character, so the leading
        // blank stays in it. An empty text marks a case that must be accepted.
        QString Named;
    } cases[] = {
        {{QStringLiteral("MultiSelec=T")}, QStringLiteral("MultiSelec")},
        {{QStringLiteral("Caption=Firmy"), QStringLiteral("Sorted=T")}, QStringLiteral("Sorted")},
        // Names are not trimmed when options are looked up, so a blank in front hides the option.
        {{QStringLiteral(" MultiSelect=T")}, QStringLiteral(" MultiSelect")},
        {{QStringLiteral("Unknown")}, QStringLiteral("Unknown")},
        {{QStringLiteral("=T")}, QString()},
    };
    for (const auto &c : cases) {
        // "=T" has nothing before the equals sign and counts as no option. The loop has to move on
        // here, because the block below reports every accepted case as a failure.
        if (c.Named.isEmpty()) {
            EXPECT_NO_THROW((void)GridWithSearchOptions(c.Params)) << "no name, no option";
            continue;
        }
        // The message is compared as well as the type, hence a try block. ADD_FAILURE does not
        // throw, so the remaining cases still run after an accepted one.
        try {
            (void)GridWithSearchOptions(c.Params);
            ADD_FAILURE() << "accepted: " << c.Named.toStdString();
        } catch (const Exception &e) {
            // Only the name is quoted, not the value: "MultiSelec=T" ends in a message about
            // "MultiSelec".
            EXPECT_EQ(e.Message(), QStringLiteral("Nieznana opcja listy: \"%1\".").arg(c.Named));
        }
    }
    EXPECT_THROW((void)GridWithSearchOptions({Variant(5)}), Exception) << "an option is always a text";
}

TEST(GridWithSearchOptions, EmptyEntriesAndTheNamesNoListReadsAreAccepted)
{
    // An exception here would end the test, so reaching the expectations below already proves that
    // these names are accepted.
    const TGridWithSearchOptions options = GridWithSearchOptions(
        {QString(), QStringLiteral("AlphaFilter=T"), QStringLiteral("GroupFilter=T"),
         QStringLiteral("AlphaFilterStart=A"), QStringLiteral("SearchType=100"), QStringLiteral("CompanyId=7"),
         QStringLiteral("multiselect=T"), QStringLiteral("RowSelect")});
    EXPECT_TRUE(options.MultiSelect) << "names compare ignoring case";
    EXPECT_FALSE(options.RowSelect) << "a bare name is known but is not \"T\"";
}

TEST(GridWithSearchOptions, EachNameGivesItsOptionAndAnAbsentNameItsDefault)
{
    // The options hold pointers to these three objects, so the objects have to outlive them.
    TClientDataSet dataSet;
    TStringList fields;
    TFilterList filters;
    const TGridWithSearchOptions given = GridWithSearchOptions({
        ObjectToParam(QStringLiteral("DataSet"), &dataSet),
        ObjectToParam(QStringLiteral("DisplayFields"), &fields),
        ObjectToParam(QStringLiteral("Filters"), &filters),
        QStringLiteral("Caption=Firmy"),
        QStringLiteral("ParentCaption="),
        QStringLiteral("MultiSelect=T"),
        QStringLiteral("MultiSelect=F"), // the first entry of a name wins
        QStringLiteral("RowSelect=T"),
        QStringLiteral("ComboFilter=T"),
        QStringLiteral("ReportData=T"),
        QStringLiteral("RebuildFilter=T"),
        QStringLiteral("NotFilterAfterRebuild=T"),
        QStringLiteral("OpenDataset=F"),
        QStringLiteral("Selected=4, 0,x,,17"),
        QStringLiteral("CompanyType=3"),
    });
    EXPECT_EQ(given.DataSet, &dataSet);
    EXPECT_EQ(given.DisplayFields, &fields);
    EXPECT_EQ(given.Filters, &filters);
    EXPECT_EQ(given.Caption, QStringLiteral("Firmy"));
    // This has to be an ASSERT: the next line dereferences the optional, which is undefined
    // behaviour when it is empty.
    ASSERT_TRUE(given.ParentCaption.has_value()) << "an empty caption is still given";
    EXPECT_TRUE(given.ParentCaption->isEmpty());
    // True although "MultiSelect=F" came later; if the last entry won, this would be false.
    EXPECT_TRUE(given.MultiSelect);
    EXPECT_TRUE(given.RowSelect);
    EXPECT_TRUE(given.ComboFilter);
    EXPECT_TRUE(given.ReportData);
    EXPECT_TRUE(given.RebuildFilter);
    EXPECT_TRUE(given.NotFilterAfterRebuild);
    // OpenDataset is the one switch here that defaults to true, so only "F" can show that the
    // entry was read.
    EXPECT_FALSE(given.OpenDataset);
    // The text "4, 0,x,,17" has five pieces. The zero, the letter and the empty piece are dropped
    // without an error, and 4 and 17 keep their order.
    EXPECT_EQ(given.Selected, QList<int>({4, 17}));
    // With value_or a missing number fails the comparison as 0 instead of being dereferenced.
    EXPECT_EQ(given.CompanyType.value_or(0), 3);

    const TGridWithSearchOptions absent = GridWithSearchOptions({});
    EXPECT_EQ(absent.DataSet, nullptr);
    EXPECT_EQ(absent.DisplayFields, nullptr);
    EXPECT_EQ(absent.Filters, nullptr);
    EXPECT_FALSE(absent.ParentCaption.has_value()) << "the list keeps its own caption";
    EXPECT_FALSE(absent.CompanyType.has_value());
    EXPECT_FALSE(absent.MultiSelect || absent.RowSelect || absent.ComboFilter || absent.ReportData ||
                 absent.RebuildFilter || absent.NotFilterAfterRebuild);
    EXPECT_TRUE(absent.OpenDataset) << "a closed data set is opened unless asked not to";
    EXPECT_TRUE(absent.Selected.isEmpty());

    // Anything but "T" is false; a handle that names no live object gives none.
    const TGridWithSearchOptions other = GridWithSearchOptions(
        {QStringLiteral("MultiSelect=t"), QStringLiteral("OpenDataset=T"), QStringLiteral("DataSet=nil"),
         QStringLiteral("Filters=123456789"), QStringLiteral("CompanyType=x")});
    // Values are compared with case, unlike names: "multiselect=T" switches the option on,
    // "MultiSelect=t" does not.
    EXPECT_FALSE(other.MultiSelect);
    EXPECT_TRUE(other.OpenDataset);
    EXPECT_EQ(other.DataSet, nullptr);
    EXPECT_EQ(other.Filters, nullptr);
    // Text that is not a number leaves the option absent rather than 0, so callers can tell it
    // from a given type.
    EXPECT_FALSE(other.CompanyType.has_value());
}

TEST(GridWithSearchOptions, TheListRefusesAnUnknownOptionBeforeItTouchesAnything)
{
    // Declared before the frame, so it is destroyed after it.
    TClientDataSet dataSet;
    TframeGridWithSearch frame;
    // Differs from the caption in the options below, so an overwrite would show.
    frame.ParentCaption = QStringLiteral("Towary");
    // The unknown name stands last, behind valid options. Had Initialize applied entries while
    // reading them, the data set and the caption would already have changed when it threw.
    EXPECT_THROW(
        frame.Initialize({ObjectToParam(QStringLiteral("DataSet"), &dataSet), QStringLiteral("ParentCaption=Firmy"),
                          QStringLiteral("Multiselect=T"), QStringLiteral("SortBy=NAME")}),
        Exception);
    EXPECT_EQ(frame.DataSet(), nullptr);
    EXPECT_EQ(frame.ParentCaption, QStringLiteral("Towary"));
}

} // namespace
