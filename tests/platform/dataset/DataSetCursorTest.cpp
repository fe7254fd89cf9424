/*
 * Pins down how a TClientDataSet cursor orders, filters, searches and bookmarks its records, by
 * comparing whole sequences of IDs with the expected ones. Except for the collation test, which
 * builds random rows, the cases start from the same six people, whose IDs 1 to 6 follow the order
 * they were appended in. A test then sets an index, a filter or a callback, and Ids walks from
 * First to Eof to show the resulting view. That walk moves the cursor, so a test that needs a
 * certain current record has to position again afterwards. Clones over the same data show that
 * order and filter belong to one cursor while the records are shared.
 */
#include "platform/dataset/DataSet.h"
#include "platform/exceptions/Exceptions.h"

#include <gtest/gtest.h>

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <random>

namespace {

// ID, NAME (single-byte text), CITY (UTF-16 text), AGE; rows in the order given.
void CreatePeopleWithCities(TClientDataSet &aDataSet)
{
    // The definitions must come before CreateDataSet, which makes the fields from them. Their
    // order gives the positions 0 to 3 used below and in Ids and CurrentId.
    aDataSet.FieldDefs().Add(QStringLiteral("ID"), TFieldType::ftInteger);
    aDataSet.FieldDefs().Add(QStringLiteral("NAME"), TFieldType::ftString, 40);
    aDataSet.FieldDefs().Add(QStringLiteral("CITY"), TFieldType::ftWideString, 40);
    aDataSet.FieldDefs().Add(QStringLiteral("AGE"), TFieldType::ftInteger);
    aDataSet.CreateDataSet();
    // The rows hold near duplicates that the tests lean on: lis and Lis differ in case, as do
    // Kraków and kraków, records 3 and 4 share the age 31, and records 2 and 6 share Łódź.
    const struct
    {
        const char *Name;
        const char *City;
        int Age;
    } people[] = {
        {"Marek", "Kraków", 40}, {"Łukasz", "Łódź", 25}, {"lis", "Kraków", 31},
        {"Lis", "Gdańsk", 31},   {"Adam", "kraków", 52}, {"Żaneta", "Łódź", 19},
    };
    int id = 0;
    for (const auto &person : people) {
        aDataSet.Append();
        aDataSet.Fields(0).SetAsInteger(++id);
        aDataSet.Fields(1).SetAsString(QString::fromUtf8(person.Name));
        aDataSet.Fields(2).SetAsString(QString::fromUtf8(person.City));
        aDataSet.Fields(3).SetAsInteger(person.Age);
        aDataSet.Post();
    }
}

// Gives the IDs in the cursor's present order and view. The walk ends at Eof on the last record,
// and an empty view gives an empty list because Eof holds at once.
QList<int> Ids(TClientDataSet &aDataSet)
{
    QList<int> ids;
    for (aDataSet.First(); !aDataSet.Eof(); aDataSet.Next())
        ids << aDataSet.Fields(0).AsInteger();
    return ids;
}

// Reads the ID without moving, so the position has to be checked with this before a call of Ids
// changes it.
int CurrentId(const TClientDataSet &aDataSet)
{
    return aDataSet.Fields(0).AsInteger();
}

TEST(DataSetCursorTest, IndexesOrderTheCursorNotTheRecords)
{
    TClientDataSet dataSet;
    CreatePeopleWithCities(dataSet);
    TClientDataSet clone;
    // The clone is taken before an index is set, so it acts as the control: its order must not
    // follow what is set on dataSet.
    clone.CloneCursor(dataSet, true);

    dataSet.SetRecNo(3); // "lis"
    dataSet.SetIndexFieldNames(QStringLiteral("NAME"));
    // Polish order: L before Ł, Ł before M, Ż last; lower case before upper for the same word.
    EXPECT_EQ(Ids(dataSet), (QList<int>{5, 3, 4, 2, 1, 6}));
    EXPECT_EQ(clone.IndexFieldNames(), QString());
    EXPECT_EQ(Ids(clone), (QList<int>{1, 2, 3, 4, 5, 6}));

    // Two fields, the second downwards; the cursor stays on its record through the change.
    dataSet.SetRecNo(2);
    // Record numbers count in the index's order 5, 3, 4, 2, 1, 6, so number 2 is record 3 here and
    // not record 2.
    ASSERT_EQ(CurrentId(dataSet), 3);
    // The last argument names the fields that run downwards. Ages rise as 19, 25, 31, 31, 40, 52;
    // at the tie on 31 the descending NAME puts Lis (4) before lis (3), which makes record 3 the
    // fourth.
    dataSet.AddIndex(QStringLiteral("ByAgeName"), QStringLiteral("AGE;NAME"), {}, QStringLiteral("NAME"));
    dataSet.SetIndexName(QStringLiteral("ByAgeName"));
    EXPECT_EQ(CurrentId(dataSet), 3);
    EXPECT_EQ(dataSet.RecNo(), 4);
    EXPECT_EQ(Ids(dataSet), (QList<int>{6, 2, 4, 3, 1, 5}));
    // Choosing an index by name clears the list of field names, so one cursor has one source of
    // order at a time.
    EXPECT_TRUE(dataSet.IndexFieldNames().isEmpty());

    // ixDescending turns both fields round, ID too. With case ignored Kraków and kraków tie, so 5,
    // 3, 1 come by falling ID between Łódź (6, 2) and Gdańsk (4).
    dataSet.AddIndex(QStringLiteral("CityDown"), QStringLiteral("CITY;ID"),
                     {TIndexOption::ixDescending, TIndexOption::ixCaseInsensitive});
    dataSet.SetIndexName(QStringLiteral("CityDown"));
    EXPECT_EQ(Ids(dataSet), (QList<int>{6, 2, 5, 3, 1, 4}));

    EXPECT_THROW(dataSet.SetIndexFieldNames(QStringLiteral("NOPE")), EDatabaseError);
    // A refused index leaves the one in force. Empty field names, set next, drop the named index
    // as well and bring back the store's order.
    EXPECT_EQ(dataSet.IndexName(), QStringLiteral("CityDown"));
    dataSet.SetIndexFieldNames(QString());
    EXPECT_EQ(Ids(dataSet), (QList<int>{1, 2, 3, 4, 5, 6}));
}

// A text index orders as Qt's Polish collator does, case and accents included, on single-byte and
// UTF-16 columns: texts of Polish and other Latin letters, blanks, signs and digits, then the same
// with characters among them that weigh otherwise (a Greek letter, a combining ogonek, a soft
// hyphen, a ligature, a digraph letter), with empty texts and NULLs; equal texts keep their order.
TEST(DataSetCursorTest, TextIndexesFollowPolishCollation)
{
    const auto texts = [](std::initializer_list<const char *> aTexts) {
        QStringList list;
        for (const char *text : aTexts)
            list << QString::fromUtf8(text);
        return list;
    };
    const QStringList latin = texts({"a", "A", "ą", "Ą", "b", "c", "ć", "Ć", "e", "ę", "l", "ł", "Ł", "n",  "ń", "o",
                                     "ó", "Ó", "s", "ś", "z", "ź", "ż", "Ż", " ", "-", "'", "0", "9", "ch", "cz"});
    const QStringList others = texts({"é", "ü", "ß", "Ω", "a\xCC\xA8", "\xC2\xAD", "ﬁ", "ǆ"});
    for (const bool withOthers : {false, true}) {
        for (const TFieldType type : {TFieldType::ftString, TFieldType::ftWideString}) {
            SCOPED_TRACE(std::string(type == TFieldType::ftString ? "single-byte" : "UTF-16") + " column, " +
                         (withOthers ? "other characters" : "Latin only"));
            // std::mt19937 gives the same sequence for the same seed on each platform, so a
            // failure repeats. The seed depends on the alphabet alone, so both column types are
            // tested with the same rows.
            std::mt19937 random(withOthers ? 7 : 3);
            const QStringList &pieces = withOthers ? latin + others : latin;
            TClientDataSet dataSet;
            dataSet.FieldDefs().Add(QStringLiteral("ID"), TFieldType::ftInteger);
            dataSet.FieldDefs().Add(QStringLiteral("NAME"), type, 40);
            dataSet.CreateDataSet();
            std::vector<std::pair<int, QString>> rows; // NULL as a null string
            for (int id = 1; id <= 600; ++id) {
                QString text;
                // Zero to six pieces of at most two characters each make 12 characters at most,
                // well within the column's 40. About one text in seven is empty, which yields ties
                // for the stable order.
                const int length = static_cast<int>(random() % 7);
                for (int i = 0; i < length; ++i)
                    text += pieces[static_cast<qsizetype>(random() % pieces.size())];
                dataSet.Append();
                dataSet.Fields(0).SetAsInteger(id);
                // Every 97th ID, from 97 to 582, leaves NAME unset and so NULL, six rows in all. A
                // text of no pieces is still a null QString, so it is turned into a non-null empty
                // one, here and in rows, where a null QString stands for NULL.
                if (id % 97 != 0)
                    dataSet.Fields(1).SetAsString(text.isNull() ? QString(QLatin1String("")) : text);
                dataSet.Post();
                rows.emplace_back(id, id % 97 != 0 ? (text.isNull() ? QString(QLatin1String("")) : text) : QString());
            }
            for (const bool caseInsensitive : {false, true}) {
                QCollator collator(QLocale(QLocale::Polish, QLocale::Poland));
                collator.setCaseSensitivity(caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
                std::vector<std::pair<int, QString>> expected = rows;
                // The stable sort keeps rows of equal text in ID order, as the index must. NULLs
                // are equal to one another and precede texts, the empty one included; testing both
                // sides keeps this a strict weak ordering, which std::stable_sort requires.
                std::stable_sort(expected.begin(), expected.end(), [&collator](const auto &a, const auto &b) {
                    if (a.second.isNull() || b.second.isNull())
                        return a.second.isNull() && !b.second.isNull();
                    return collator.compare(a.second, b.second) < 0;
                });
                QList<int> expectedIds;
                for (const auto &row : expected)
                    expectedIds << row.first;
                // The second pass adds ByName again with other options, so the comparison also
                // depends on the later definition taking effect.
                dataSet.AddIndex(QStringLiteral("ByName"), QStringLiteral("NAME"),
                                 caseInsensitive ? TIndexOptions{TIndexOption::ixCaseInsensitive} : TIndexOptions{});
                dataSet.SetIndexName(QStringLiteral("ByName"));
                EXPECT_EQ(Ids(dataSet), expectedIds) << (caseInsensitive ? "case ignored" : "case counts");
                dataSet.SetIndexName(QString());
            }
        }
    }
}

TEST(DataSetCursorTest, FiltersKeepTheMatchingRecordsAndRefuseBadText)
{
    TClientDataSet dataSet;
    CreatePeopleWithCities(dataSet);
    // Record 5 is 52 years old but its city is kraków; the comparison respects case, so 1 and 3
    // remain.
    dataSet.SetFilter(QStringLiteral("(CITY = 'Kraków') and (AGE > 30)"));
    EXPECT_EQ(dataSet.RecordCount(), 6); // not applied until Filtered
    dataSet.SetFiltered(true);
    EXPECT_EQ(Ids(dataSet), (QList<int>{1, 3}));

    // A text that does not parse leaves the working filter in force.
    try {
        dataSet.SetFilter(QStringLiteral("CITY = 'Kraków"));
        FAIL() << "no error";
    } catch (const EDatabaseError &e) {
        // The position counts from 1 and points at the opening quote: CITY, a blank, the equals
        // sign and another blank take 1 to 7.
        EXPECT_EQ(e.Message(), QStringLiteral("Filter expression 'CITY = 'Kraków': unterminated string at position 8"));
    }
    EXPECT_EQ(dataSet.Filter(), QStringLiteral("(CITY = 'Kraków') and (AGE > 30)"));
    EXPECT_EQ(Ids(dataSet), (QList<int>{1, 3}));
    // So does one that fails on the data.
    EXPECT_THROW(dataSet.SetFilter(QStringLiteral("AGE = 'abc'")), EDatabaseError);
    EXPECT_EQ(Ids(dataSet), (QList<int>{1, 3}));

    // OnFilterRecord sees each record as the current one, together with the text.
    dataSet.SetOnFilterRecord([](TClientDataSet &aDataSet, bool &aAccept) {
        aAccept = aDataSet.FieldByName(QStringLiteral("NAME")).AsString() != QStringLiteral("lis");
    });
    // The text lets 1 and 3 through and the callback refuses lis, which leaves 1. Once the text is
    // cleared the callback decides alone, and 2, 4, 5 and 6 return.
    EXPECT_EQ(Ids(dataSet), (QList<int>{1}));
    dataSet.SetFilter(QString());
    EXPECT_EQ(Ids(dataSet), (QList<int>{1, 2, 4, 5, 6}));
    dataSet.SetFiltered(false);
    EXPECT_EQ(dataSet.RecordCount(), 6);

    // Data opened under a filter it cannot take open unfiltered, with the error.
    TClientDataSet other;
    other.SetFilter(QStringLiteral("PRICE > 1"));
    other.SetFiltered(true);
    // The error for the absent PRICE field arrives with the data already open and the filter
    // switched off, so a caller that catches it holds a working cursor over all six records.
    EXPECT_THROW(other.CloneCursor(dataSet, false, true), EDatabaseError);
    EXPECT_TRUE(other.Active());
    EXPECT_FALSE(other.Filtered());
    EXPECT_EQ(other.RecordCount(), 6);
}

TEST(DataSetCursorTest, EditsUnderAFilterAndAnIndexKeepTheViewRight)
{
    TClientDataSet dataSet;
    CreatePeopleWithCities(dataSet);
    TClientDataSet clone;
    clone.CloneCursor(dataSet, true);
    dataSet.SetIndexFieldNames(QStringLiteral("AGE"));
    dataSet.SetFilter(QStringLiteral("AGE >= 30"));
    dataSet.SetFiltered(true);
    // Records 3 and 4 tie on 31 and keep the store's order; 2 (aged 25) and 6 (aged 19) are below
    // the limit.
    EXPECT_EQ(Ids(dataSet), (QList<int>{3, 4, 1, 5}));

    // An appended record takes its place in the index; the cursor is on it.
    dataSet.Append();
    dataSet.Fields(0).SetAsInteger(7);
    // 35 falls between 31 and 40, hence place 3. NAME and CITY stay null.
    dataSet.Fields(3).SetAsInteger(35);
    dataSet.Post();
    EXPECT_EQ(CurrentId(dataSet), 7);
    EXPECT_EQ(dataSet.RecNo(), 3);
    EXPECT_EQ(Ids(dataSet), (QList<int>{3, 4, 7, 1, 5}));
    EXPECT_EQ(clone.RecordCount(), 7);

    // An edit that leaves the filter drops the record from the view.
    ASSERT_TRUE(dataSet.Locate(QStringLiteral("ID"), 1));
    // Ids left the cursor on the last record, so Locate above is what selects the record to
    // change.
    dataSet.Edit();
    // 20 is below the filter's 30. The record is hidden, not deleted, and still appears in the
    // clone's list further down.
    dataSet.Fields(3).SetAsInteger(20);
    dataSet.Post();
    EXPECT_EQ(Ids(dataSet), (QList<int>{3, 4, 7, 5}));

    // Delete moves to the next record in the cursor's order.
    ASSERT_TRUE(dataSet.Locate(QStringLiteral("ID"), 4));
    dataSet.Delete();
    // By ID the next record would be 5, by age it is 7, and the cursor goes by age.
    EXPECT_EQ(CurrentId(dataSet), 7);
    EXPECT_EQ(Ids(dataSet), (QList<int>{3, 7, 5}));
    EXPECT_EQ(Ids(clone), (QList<int>{1, 2, 3, 5, 6, 7}));
    dataSet.Last();
    dataSet.Delete();
    // Record 5 was the last in the view, so nothing follows it; the cursor falls back on 7 and Eof
    // is set.
    EXPECT_EQ(CurrentId(dataSet), 7);
    EXPECT_TRUE(dataSet.Eof());

    // A record the clone appends shows in the filtered, sorted cursor.
    clone.Append();
    clone.Fields(0).SetAsInteger(8);
    clone.Fields(3).SetAsInteger(99);
    clone.Post();
    // 99 passes the filter and sorts last. Record 1 stays out with its age of 20.
    EXPECT_EQ(Ids(dataSet), (QList<int>{3, 7, 8}));
}

TEST(DataSetCursorTest, LocateFindsTheFirstMatchInTheCursorsOrder)
{
    TClientDataSet dataSet;
    CreatePeopleWithCities(dataSet);
    const struct
    {
        // Names are separated by semicolons. With two of them, Values holds an array in the same
        // order, and both must match in one record.
        const char *Fields;
        Variant Values;
        TLocateOptions Options;
        int Id; // 0: not found
    } cases[] = {
        {"NAME", Variant(QStringLiteral("Lis")), {}, 4},
        {"NAME", Variant(QStringLiteral("LIS")), {TLocateOption::loCaseInsensitive}, 3},
        // A text Windows-1250 cannot hold is in no cell of a column stored in it.
        {"NAME", Variant(QStringLiteral("Ωmega")), {}, 0},
        {"name", Variant(QStringLiteral("ŁU")), {TLocateOption::loPartialKey, TLocateOption::loCaseInsensitive}, 2},
        {"CITY", Variant(QStringLiteral("Łódź")), {}, 2},
        {"CITY", Variant(QStringLiteral("KRAKÓW")), {TLocateOption::loCaseInsensitive}, 1},
        {"CITY", Variant(QStringLiteral("Gd")), {TLocateOption::loPartialKey}, 4},
        {"CITY", Variant(QStringLiteral("Gd")), {}, 0},
        {"AGE", Variant(31), {}, 3},
        {"AGE", Variant(QStringLiteral("52")), {}, 5},
        {"NAME;AGE", Variant(TVariantArray{Variant(QStringLiteral("Lis")), Variant(31)}), {}, 4},
        {"CITY;AGE", Variant(TVariantArray{Variant(QStringLiteral("Kraków")), Variant(52)}), {}, 0},
        {"AGE", Variant::Null(), {}, 0},
    };
    // Lis with case respected is 4, but LIS with case ignored stops at 3, the earlier record. The
    // text 52 finds the integer 52. Kraków with 52 fails because record 5 has kraków, and null
    // fails because no AGE is null.
    for (const auto &c : cases) {
        // No case expects record 6, so starting there tells the outcomes apart: a hit has to move
        // the cursor and a miss has to leave it.
        dataSet.SetRecNo(6);
        EXPECT_EQ(dataSet.Locate(QString::fromUtf8(c.Fields), c.Values, c.Options), c.Id != 0) << c.Fields;
        EXPECT_EQ(CurrentId(dataSet), c.Id != 0 ? c.Id : 6) << c.Fields;
    }
    // The first match in the index's order, not the store's.
    dataSet.SetIndexFieldNames(QStringLiteral("AGE;ID"));
    dataSet.SetIndexName(QString());
    dataSet.AddIndex(QStringLiteral("Down"), QStringLiteral("ID"), {TIndexOption::ixDescending});
    dataSet.SetIndexName(QStringLiteral("Down"));
    // Records 3 and 4 both have age 31. With ID running downwards 4 is reached first, where the
    // same search in the table above gave 3.
    ASSERT_TRUE(dataSet.Locate(QStringLiteral("AGE"), 31));
    EXPECT_EQ(CurrentId(dataSet), 4);
    // An unknown field is an error, not a search that finds nothing.
    EXPECT_THROW(dataSet.Locate(QStringLiteral("NOPE"), 1), EDatabaseError);
}

TEST(DataSetCursorTest, LocateTellsAnEmptyTextFromANullCellAndSeesOnlyTheFilteredRecords)
{
    TClientDataSet dataSet;
    CreatePeopleWithCities(dataSet);
    dataSet.Append(); // 7: NAME and CITY null
    dataSet.Fields(0).SetAsInteger(7);
    dataSet.Post();
    dataSet.Append(); // 8: both empty texts
    dataSet.Fields(0).SetAsInteger(8);
    // Passing a null QString still writes a text, which sets this record apart from 7, whose cells
    // were not assigned.
    dataSet.Fields(1).SetAsString(QString());
    dataSet.Fields(2).SetAsString(QString());
    dataSet.Post();
    // An empty text is stored as a text, not as null.
    ASSERT_FALSE(dataSet.Fields(1).IsNull());
    ASSERT_FALSE(dataSet.Fields(2).IsNull());

    const struct
    {
        const char *Field;
        Variant Value;
        const char *Filter;
        int Id; // 0: not found
    } cases[] = {
        {"NAME", Variant(QString()), "", 8},
        {"CITY", Variant(QString()), "", 8},
        {"NAME", Variant::Null(), "", 7},
        {"CITY", Variant::Null(), "", 7},
        {"NAME", Variant(QStringLiteral("Lis")), "", 4},
        {"CITY", Variant(QStringLiteral("Gdańsk")), "", 4},
        {"NAME", Variant(QStringLiteral("Lis")), "ID <> 4", 0},
        {"CITY", Variant(QStringLiteral("Gdańsk")), "ID <> 4", 0},
        {"CITY", Variant(QStringLiteral("Łódź")), "ID > 2", 6},
        {"NAME", Variant(QString()), "ID < 8", 0},
    };
    // Łódź under ID > 2 gives 6 because record 2 is hidden, and ID < 8 hides the record whose name
    // is empty. A match outside the view does not count.
    for (const auto &c : cases) {
        dataSet.SetFilter(QString::fromUtf8(c.Filter));
        // A case without filter text switches filtering off, which also undoes what the case
        // before it switched on.
        dataSet.SetFiltered(c.Filter[0] != '\0');
        dataSet.First();
        // The first record depends on the filter (3 under ID > 2), so it is read here; a miss must
        // leave the cursor on it.
        const int before = CurrentId(dataSet);
        EXPECT_EQ(dataSet.Locate(QString::fromUtf8(c.Field), c.Value), c.Id != 0) << c.Field << " " << c.Filter;
        EXPECT_EQ(CurrentId(dataSet), c.Id != 0 ? c.Id : before) << c.Field << " " << c.Filter;
    }
}

TEST(DataSetCursorTest, BookmarksFollowTheRecordThroughSortingAndFiltering)
{
    TClientDataSet dataSet;
    CreatePeopleWithCities(dataSet);
    dataSet.SetRecNo(4);
    // Taken in the store's order at place 4, the bookmark later leads to the same record at place
    // 3 of the NAME order, so it stands for a record and not for a position.
    const TBookmark lis = dataSet.GetBookmark();
    dataSet.SetIndexFieldNames(QStringLiteral("NAME"));
    dataSet.First();
    dataSet.GotoBookmark(lis);
    EXPECT_EQ(CurrentId(dataSet), 4);
    EXPECT_EQ(dataSet.RecNo(), 3);

    dataSet.SetFilter(QStringLiteral("CITY <> 'Gdańsk'"));
    dataSet.SetFiltered(true);
    // A bookmark is invalid while the filter hides its record and valid again once the filter is
    // lifted. GotoBookmark throws in between, so test BookmarkValid first.
    EXPECT_FALSE(dataSet.BookmarkValid(lis));
    EXPECT_THROW(dataSet.GotoBookmark(lis), EDatabaseError);
    EXPECT_FALSE(dataSet.BookmarkValid(TBookmark{}));
    dataSet.SetFiltered(false);
    EXPECT_TRUE(dataSet.BookmarkValid(lis));
    dataSet.Close();
    // A closed data set hands out an invalid bookmark and does not throw.
    EXPECT_FALSE(dataSet.GetBookmark().IsValid());
}

TEST(DataSetCursorTest, AfterOpenAndAfterScrollAreCalled)
{
    TClientDataSet source;
    CreatePeopleWithCities(source);
    TClientDataSet dataSet;
    QStringList calls;
    // Both handlers note the record number at the moment of the call, so the list shows order and
    // position together. Opening through CloneCursor calls AfterOpen first, then AfterScroll, both
    // on record 1.
    dataSet.SetAfterOpen(
        [&calls](TClientDataSet &aDataSet) { calls << QStringLiteral("open %1").arg(aDataSet.RecNo()); });
    dataSet.SetAfterScroll(
        [&calls](TClientDataSet &aDataSet) { calls << QStringLiteral("scroll %1").arg(aDataSet.RecNo()); });
    dataSet.CloneCursor(source, true);
    dataSet.Next();
    dataSet.Last();
    dataSet.Next(); // already at the end: no scroll
    dataSet.Locate(QStringLiteral("ID"), 2);
    dataSet.Locate(QStringLiteral("ID"), 99);
    // Two of the five moves leave no entry: Next at the end, and the search for 99, which finds
    // nothing.
    EXPECT_EQ(calls, (QStringList{"open 1", "scroll 1", "scroll 2", "scroll 6", "scroll 2"}));
}

TEST(DataSetCursorTest, FieldsCarryWhatAGridShows)
{
    TClientDataSet dataSet;
    CreatePeopleWithCities(dataSet);
    TField &age = dataSet.FieldByName(QStringLiteral("AGE"));
    // Until a label is set, the field's name serves as the label.
    EXPECT_EQ(age.DisplayLabel(), QStringLiteral("AGE"));
    EXPECT_TRUE(age.Visible());
    EXPECT_TRUE(age.DisplayFormat().isEmpty());
    // These settings belong to the field and not to a record, so they are changed here without
    // Edit.
    age.SetDisplayLabel(QStringLiteral("Wiek"));
    age.SetDisplayFormat(QStringLiteral("%2.2"));
    age.SetVisible(false);
    age.SetTag(2);
    EXPECT_EQ(age.DisplayLabel(), QStringLiteral("Wiek"));
    EXPECT_EQ(age.DisplayFormat(), QStringLiteral("%2.2"));
    EXPECT_FALSE(age.Visible());
    EXPECT_EQ(age.Tag(), 2);
}

} // namespace
