/*
 * Checks the basic behaviour of TClientDataSet, its fields and its parameters: lookup, null reads,
 * conversions, movement, edit states, error texts and sharing through clones. The tests make their
 * data in memory by filling FieldDefs, calling CreateDataSet and writing values between Append,
 * Insert or Edit and the Post that stores them. Names reads the outcome back through the cursor,
 * and MessageOf runs a failing call and gives the exception's text for comparison. The exact
 * wording is therefore part of what is checked.
 */
#include "platform/dataset/DataSet.h"
#include "platform/exceptions/Exceptions.h"
#include "tests/support/ExceptionMessage.h"

#include <gtest/gtest.h>

namespace {

// A data set the program fills itself: ID, NAME, BORN, ACTIVE.
void CreatePeopleNamed(TClientDataSet &aDataSet, const QStringList &aNames)
{
    // ID and NAME are filled in and the other two fields stay null. IDs count from 1 in the order
    // of the names, and an empty list gives an open data set without records.
    aDataSet.FieldDefs().Add(QStringLiteral("ID"), TFieldType::ftInteger);
    aDataSet.FieldDefs().Add(QStringLiteral("NAME"), TFieldType::ftString, 40);
    aDataSet.FieldDefs().Add(QStringLiteral("BORN"), TFieldType::ftDate);
    aDataSet.FieldDefs().Add(QStringLiteral("ACTIVE"), TFieldType::ftBoolean);
    aDataSet.CreateDataSet();
    int id = 0;
    for (const QString &name : aNames) {
        aDataSet.Append();
        aDataSet.FieldByName(QStringLiteral("ID")).SetAsInteger(++id);
        aDataSet.FieldByName(QStringLiteral("NAME")).SetAsString(name);
        aDataSet.Post();
    }
}

// Walks from First to Eof, so the cursor ends on the last record and callers reposition before
// further edits. Moving also posts a pending edit, so calling this in the middle of one would
// store it.
QStringList Names(TClientDataSet &aDataSet)
{
    QStringList names;
    for (aDataSet.First(); !aDataSet.Eof(); aDataSet.Next())
        names << aDataSet.FieldByName(QStringLiteral("NAME")).AsString();
    return names;
}

} // namespace

TEST(ClientDataSet, FieldsAreFoundIgnoringCaseAndMissingOnesAreReportedWithThePlatformText)
{
    TClientDataSet ds;
    CreatePeopleNamed(ds, {QStringLiteral("Anna")});
    ASSERT_NE(ds.FindField(QStringLiteral("name")), nullptr);
    // Both lookups give the same TField object, whatever the case of the name.
    EXPECT_EQ(ds.FindField(QStringLiteral("NaMe")), &ds.FieldByName(QStringLiteral("NAME")));
    // A missing field is a nullptr from FindField but an exception from FieldByName, so the first
    // suits optional fields.
    EXPECT_EQ(ds.FindField(QStringLiteral("SURNAME")), nullptr);
    EXPECT_EQ(MessageOf<EDatabaseError>([&] { ds.FieldByName(QStringLiteral("SURNAME")); }),
              QStringLiteral("Field 'SURNAME' not found"));

    // A data set with a name puts it in front of the message; one without a name adds nothing.
    TClientDataSet named(QStringLiteral("cdsStoredProcPersons"));
    CreatePeopleNamed(named, {});
    EXPECT_EQ(MessageOf<EDatabaseError>([&] { named.FieldByName(QStringLiteral("X")); }),
              QStringLiteral("cdsStoredProcPersons: Field 'X' not found"));
    EXPECT_EQ(ds.FieldCount(), 4);
    EXPECT_EQ(ds.Fields(2).FieldName(), QStringLiteral("BORN"));
    // Positions run from 0 to 3, so 4 is one past the end. It is reported as EListError, which the
    // EDatabaseError checks elsewhere do not cover.
    EXPECT_THROW(ds.Fields(4), EListError);
}

TEST(ClientDataSet, NullCellsReadAsThePlatformsEmptyValues)
{
    TClientDataSet ds;
    ds.FieldDefs().Add(QStringLiteral("I"), TFieldType::ftInteger);
    ds.FieldDefs().Add(QStringLiteral("L"), TFieldType::ftLargeint);
    ds.FieldDefs().Add(QStringLiteral("S"), TFieldType::ftString, 10);
    ds.FieldDefs().Add(QStringLiteral("B"), TFieldType::ftBoolean);
    ds.FieldDefs().Add(QStringLiteral("F"), TFieldType::ftFloat);
    ds.FieldDefs().Add(QStringLiteral("C"), TFieldType::ftCurrency);
    ds.FieldDefs().Add(QStringLiteral("D"), TFieldType::ftDateTime);
    ds.FieldDefs().Add(QStringLiteral("M"), TFieldType::ftMemo);
    ds.FieldDefs().Add(QStringLiteral("X"), TFieldType::ftBlob);
    ds.CreateDataSet();
    // Posting without an assignment stores one record with null in all nine fields. None of them
    // is required, so Post accepts it.
    ds.Append();
    ds.Post();
    for (int i = 0; i < ds.FieldCount(); ++i) {
        // Each accessor is tried on each kind, even where they do not match, such as AsFloat on a
        // blob: a null cell gives the zero value where a filled one might fail to convert.
        const TField &f = ds.Fields(i);
        SCOPED_TRACE(f.FieldName().toStdString());
        EXPECT_TRUE(f.IsNull());
        EXPECT_EQ(f.AsInteger(), 0);
        EXPECT_EQ(f.AsLargeInt(), 0);
        // QString treats null and empty as equal, so this comparison cannot tell NULL from an
        // empty text; IsNull does that.
        EXPECT_EQ(f.AsString(), QString());
        EXPECT_FALSE(f.AsBoolean());
        EXPECT_EQ(f.AsFloat(), 0.0);
        EXPECT_EQ(f.AsCurrency(), Currency());
        EXPECT_EQ(f.AsDateTime(), TDateTime());
        EXPECT_TRUE(f.AsVariant().IsNull());
    }
    // Empty text is a value, not NULL.
    ds.Edit();
    ds.FieldByName(QStringLiteral("S")).SetAsString(QString());
    ds.Post();
    EXPECT_FALSE(ds.FieldByName(QStringLiteral("S")).IsNull());
}

TEST(ClientDataSet, ConversionsBetweenKindsAreThePlatforms)
{
    TClientDataSet ds;
    ds.FieldDefs().Add(QStringLiteral("S"), TFieldType::ftString, 20);
    ds.FieldDefs().Add(QStringLiteral("L"), TFieldType::ftLargeint);
    ds.FieldDefs().Add(QStringLiteral("D"), TFieldType::ftDate);
    ds.FieldDefs().Add(QStringLiteral("T"), TFieldType::ftTime);
    ds.CreateDataSet();
    ds.Append();
    // The references are used through Post, Edit and Cancel to the end of the test, so those calls
    // must not replace the field objects.
    TField &s = ds.FieldByName(QStringLiteral("S"));
    TField &l = ds.FieldByName(QStringLiteral("L"));
    s.SetAsInteger(42);
    // This is the largest signed 64-bit value, 2^63 - 1. A detour through double would round it to
    // 2^63 and fail the check below.
    l.SetAsString(QStringLiteral("9223372036854775807"));
    ds.FieldByName(QStringLiteral("D")).SetAsDateTime(TDateTime::EncodeDateTime(2024, 2, 29, 13, 45, 0, 0));
    ds.FieldByName(QStringLiteral("T")).SetAsDateTime(TDateTime::EncodeDateTime(2024, 2, 29, 13, 45, 0, 0));
    ds.Post();
    EXPECT_EQ(s.AsString(), QStringLiteral("42"));
    EXPECT_EQ(s.AsInteger(), 42);
    EXPECT_EQ(l.AsLargeInt(), Q_INT64_C(9223372036854775807));
    // An integer read of a 64-bit value that does not fit fails instead of truncating.
    EXPECT_THROW(l.AsInteger(), EConvertError);
    // A date field keeps the day, a time field the time of day.
    EXPECT_EQ(ds.FieldByName(QStringLiteral("D")).AsDateTime(), TDateTime::EncodeDate(2024, 2, 29));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("D")).AsString(), QStringLiteral("2024-02-29"));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("T")).AsDateTime(), TDateTime::EncodeTime(13, 45, 0, 0));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("T")).AsString(), QStringLiteral("13:45:00"));

    // The text field accepts abc and the failure comes when it is read as an integer. The integer
    // field converts on writing, so it refuses x at once.
    ds.Edit();
    s.SetAsString(QStringLiteral("abc"));
    ds.Post();
    EXPECT_THROW(s.AsInteger(), EConvertError);
    ds.Edit();
    EXPECT_THROW(l.SetAsString(QStringLiteral("x")), EConvertError);
    ds.Cancel();
    // After Cancel the field reads its posted value again, untouched by the refused write.
    EXPECT_EQ(l.AsLargeInt(), Q_INT64_C(9223372036854775807));
}

TEST(ClientDataSet, NavigationFollowsThePlatformsBofEofRules)
{
    TClientDataSet ds;
    CreatePeopleNamed(ds, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    EXPECT_EQ(ds.RecordCount(), 3);
    ds.First();
    EXPECT_TRUE(ds.Bof());
    EXPECT_FALSE(ds.Eof());
    EXPECT_EQ(ds.RecNo(), 1);
    // Prior on the first record is not an error: the cursor stays and Bof holds.
    ds.Prior();
    EXPECT_TRUE(ds.Bof());
    EXPECT_EQ(ds.RecNo(), 1);
    // Two steps from A reach C, the last record, and Eof is still false. It takes one more Next,
    // which cannot move, to set it; a loop that tests Eof depends on this to handle the last
    // record.
    ds.Next();
    ds.Next();
    EXPECT_FALSE(ds.Eof());
    EXPECT_EQ(ds.FieldByName(QStringLiteral("name")).AsString(), QStringLiteral("C"));
    ds.Next();
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(ds.RecNo(), 3);
    // Last sets Eof at once, unlike reaching the same record with Next.
    ds.Last();
    EXPECT_TRUE(ds.Eof());
    EXPECT_FALSE(ds.Bof());
    ds.SetRecNo(2);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("ID")).AsInteger(), 2);
    // Record numbers run from 1 to RecordCount, so 4 is out of range for three records.
    EXPECT_THROW(ds.SetRecNo(4), EDatabaseError);
    EXPECT_EQ(Names(ds), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));

    TClientDataSet empty;
    CreatePeopleNamed(empty, {});
    EXPECT_TRUE(empty.IsEmpty());
    // Without records Bof and Eof hold together and RecNo is 0, below the first valid number. A
    // field then reads as null and does not throw.
    EXPECT_TRUE(empty.Bof());
    EXPECT_TRUE(empty.Eof());
    EXPECT_EQ(empty.RecNo(), 0);
    EXPECT_TRUE(empty.FieldByName(QStringLiteral("ID")).IsNull());
    empty.Next();
    EXPECT_TRUE(empty.Eof());
}

TEST(ClientDataSet, EditingAppendsInsertsChangesCancelsAndDeletes)
{
    TClientDataSet ds;
    CreatePeopleNamed(ds, {QStringLiteral("A"), QStringLiteral("C")});
    ds.First();
    ds.Next();
    ds.Insert(); // before the current record
    EXPECT_EQ(ds.State(), TDataSetState::dsInsert);
    ds.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("B"));
    ds.Post();
    // After Post the cursor is on the new record: B takes place 2 and C moves to 3.
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("B"));
    EXPECT_EQ(ds.RecNo(), 2);
    EXPECT_EQ(Names(ds), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));

    // Names left the cursor on the last record, so the edit of A needs this step first.
    ds.First();
    ds.Edit();
    ds.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("X"));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("X")); // the edit buffer
    ds.Cancel();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("A"));

    // Moving posts a pending edit.
    ds.Edit();
    ds.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("Z"));
    ds.Next();
    EXPECT_EQ(ds.State(), TDataSetState::dsBrowse);
    // Had Next dropped the edit, the first name would still be A.
    EXPECT_EQ(Names(ds).first(), QStringLiteral("Z"));

    // Deleting the last record leaves the cursor on the new last one at Eof, so that
    // "while not Eof: delete or next" loops end.
    ds.Last();
    ds.Delete();
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("B"));
    // The list is now Z, B. Deleting Z moves on to B, and deleting B empties the data set.
    ds.First();
    ds.Delete();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("B"));
    ds.Delete();
    EXPECT_TRUE(ds.IsEmpty());
    EXPECT_EQ(MessageOf<EDatabaseError>([&] { ds.Delete(); }),
              QStringLiteral("Cannot perform this operation on an empty dataset"));

    // Edit on an empty data set inserts.
    ds.Edit();
    EXPECT_EQ(ds.State(), TDataSetState::dsInsert);
    // Cancel discards the record that Edit began, so the count stays 0.
    ds.Cancel();
    EXPECT_EQ(ds.RecordCount(), 0);
}

TEST(ClientDataSet, RefusesWritesOutsideEditModeMissingRequiredValuesAndWorkWhenClosed)
{
    TClientDataSet ds(QStringLiteral("cds"));
    // The last argument makes ID required. Post is what checks it, so the value may be missing
    // while the record is being filled.
    ds.FieldDefs().Add(QStringLiteral("ID"), TFieldType::ftInteger, 0, true);
    ds.FieldDefs().Add(QStringLiteral("NAME"), TFieldType::ftString, 10);
    ds.CreateDataSet();
    // The data set is open but in browse state, which is enough for a write to be refused.
    EXPECT_EQ(
        MessageOf<EDatabaseError>([&] { ds.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("x")); }),
        QStringLiteral("cds: Dataset not in edit or insert mode"));
    ds.Append();
    // This message has no name in front, although the data set is called cds.
    EXPECT_EQ(MessageOf<EDatabaseError>([&] { ds.Post(); }), QStringLiteral("Field 'ID' must have a value"));
    // A refused Post does not end the insert, so the missing value can be supplied and Post called
    // again.
    EXPECT_EQ(ds.State(), TDataSetState::dsInsert);
    ds.FieldByName(QStringLiteral("ID")).SetAsInteger(1);
    ds.Post();

    ds.Close();
    EXPECT_FALSE(ds.Active());
    // Close removes the fields, so a TField reference taken earlier has to be fetched again after
    // the data set is reopened.
    EXPECT_EQ(ds.FieldCount(), 0);
    EXPECT_EQ(ds.FindField(QStringLiteral("ID")), nullptr);
    EXPECT_EQ(MessageOf<EDatabaseError>([&] { ds.Next(); }),
              QStringLiteral("cds: Cannot perform this operation on a closed dataset"));
    EXPECT_EQ(MessageOf<EDatabaseError>([&] { ds.RecordCount(); }),
              QStringLiteral("cds: Cannot perform this operation on a closed dataset"));
    // Open needs a source of data, and the definitions alone are not one; CreateDataSet below is
    // what works without it.
    EXPECT_EQ(MessageOf<EDatabaseError>([&] { ds.Open(); }),
              QStringLiteral("cds: Missing data provider or data packet"));
    // IsEmpty and FindField still answer on a closed data set, while RecordCount and Next throw.
    EXPECT_TRUE(ds.IsEmpty());
    // The definitions stay and make the data set again.
    EXPECT_EQ(ds.FieldDefs().Count(), 2);
    // The new data set starts empty: the record posted before Close does not come back.
    ds.CreateDataSet();
    EXPECT_EQ(ds.RecordCount(), 0);
}

TEST(ClientDataSet, TextOutsideWindows1250IsKeptWhole)
{
    TClientDataSet ds;
    CreatePeopleNamed(ds, {QStringLiteral("Zażółć gęślą jaźń")});
    ds.Append();
    // Greek letters and the check mark have no code in Windows-1250, while the Polish text above
    // fits it. Both go in one ftString column, so storing this one must leave the earlier cell
    // readable.
    ds.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("Ωμέγα ✓"));
    ds.Post();
    EXPECT_EQ(Names(ds), (QStringList{QStringLiteral("Zażółć gęślą jaźń"), QStringLiteral("Ωμέγα ✓")}));
}

TEST(ClientDataSet, CloneCursorSharesTheDataAndOutlivesItsSource)
{
    // Held by pointer so that the source can be destroyed while the clone is still in use.
    auto source = std::make_unique<TClientDataSet>();
    CreatePeopleNamed(*source, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    TClientDataSet clone;
    clone.CloneCursor(*source, true);
    EXPECT_EQ(clone.RecordCount(), 3);
    EXPECT_EQ(clone.RecNo(), 1);

    // Each cursor moves on its own; changes made through one are seen by the other, and a
    // cursor keeps its record when another inserts or deletes before it.
    clone.Last();
    // Inserting 0 in front of A moves C from place 3 to 4. The clone's record number changes with
    // it, its record does not.
    source->First();
    source->Insert();
    source->FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("0"));
    source->Post();
    EXPECT_EQ(clone.FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("C"));
    EXPECT_EQ(clone.RecNo(), 4);
    // Post left the source on the new record, so this removes 0 and puts the cursor on A, which
    // the next edit turns into a.
    source->Delete();
    EXPECT_EQ(clone.FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("C"));
    source->Edit();
    source->FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("a"));
    source->Post();

    // The records have to live as long as a cursor still uses them, so neither closing nor
    // destroying the source may free them under the clone.
    source->Close();
    source.reset();
    EXPECT_EQ(Names(clone), (QStringList{QStringLiteral("a"), QStringLiteral("B"), QStringLiteral("C")}));

    TClientDataSet closed;
    // A closed data set has no data to share, so cloning it is an error and does not give an empty
    // cursor.
    EXPECT_THROW(clone.CloneCursor(closed, true), EDatabaseError);
}

TEST(ClientDataSet, ParametersAreFoundIgnoringCaseAndSurviveClosing)
{
    TClientDataSet ds(QStringLiteral("cdsStoredProcPlaces"));
    EXPECT_EQ(ds.Params().FindParam(QStringLiteral("@Search")), nullptr);
    // CreateParam adds the parameter to the list and returns it by reference, so the value can be
    // set in the same statement.
    ds.Params()
        .CreateParam(TFieldType::ftString, QStringLiteral("@Search"), TParamType::ptInput)
        .SetAsString(QStringLiteral("Kow"));
    TParam &init = ds.Params().CreateParam(TFieldType::ftString, QStringLiteral("@Init"), TParamType::ptInput);
    // A new parameter is null until it is given a value, yet reads as an empty text, just as a
    // null field does.
    EXPECT_TRUE(init.IsNull());
    EXPECT_EQ(init.AsString(), QString());
    init.SetAsString(QStringLiteral("rowfrom=0,rowto=20"));
    // Creating and closing the data set replaces its fields but leaves the parameters alone: the
    // search by name below still gives the same object as init.
    CreatePeopleNamed(ds, {QStringLiteral("A")});
    ds.Close();
    EXPECT_EQ(ds.Params().ParamByName(QStringLiteral("@search")).AsString(), QStringLiteral("Kow"));
    EXPECT_EQ(ds.Params().FindParam(QStringLiteral("@INIT")), &init);
    // As with a required field, this text does not carry the data set's name.
    EXPECT_EQ(MessageOf<EDatabaseError>([&] { ds.Params().ParamByName(QStringLiteral("@x")); }),
              QStringLiteral("Parameter '@x' not found"));
}

// Moving a field changes its place in the list only: its values, its number, its lookup by name,
// editing, locating and sorting still reach its own column.
TEST(ClientDataSet, AFieldMovedInTheListKeepsItsColumn)
{
    TClientDataSet ds;
    CreatePeopleNamed(ds, {QStringLiteral("Celina"), QStringLiteral("Anna"), QStringLiteral("Beata")});
    // Returns the field names in list order and checks on the way that each Index agrees with its
    // place. EXPECT is used because the ASSERT macros need a function that returns void.
    const auto order = [&ds] {
        QStringList names;
        for (int i = 0; i < ds.FieldCount(); ++i) {
            EXPECT_EQ(ds.Fields(i).Index(), i);
            names << ds.Fields(i).FieldName();
        }
        return names;
    };
    // The moves build on one another: each row starts from the order the row before it left.
    const struct
    {
        const char *field;
        int to;
        QStringList expected;
    } moves[] = {
        {"ACTIVE", 0, {"ACTIVE", "ID", "NAME", "BORN"}}, {"ID", 3, {"ACTIVE", "NAME", "BORN", "ID"}},
        {"NAME", 99, {"ACTIVE", "BORN", "ID", "NAME"}},  {"BORN", -5, {"BORN", "ACTIVE", "ID", "NAME"}},
        {"ID", 2, {"BORN", "ACTIVE", "ID", "NAME"}},
    };
    // A place beyond either end is brought to the nearest one: 99 puts NAME last, at 3, and -5
    // puts BORN first. The final move asks for the place ID already has and changes nothing.
    for (const auto &m : moves) {
        SCOPED_TRACE(m.field);
        ds.FieldByName(QLatin1String(m.field)).SetIndex(m.to);
        EXPECT_EQ(order(), m.expected);
    }
    // FieldNo counts from 1 and StoreColumn from 0, so NAME, defined second, has 2 and 1 wherever
    // it stands in the list.
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NAME")).FieldNo(), 2);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NAME")).StoreColumn(), 1);

    ds.First();
    // The list is now BORN, ACTIVE, ID, NAME, so Fields(3) is NAME and Fields(1) is ACTIVE. In the
    // store these are columns 1 and 3; code that took the list place for the column would mix the
    // two up.
    EXPECT_EQ(ds.Fields(3).AsString(), QStringLiteral("Celina"));
    ds.Edit();
    ds.Fields(3).SetAsString(QStringLiteral("Cecylia"));
    ds.Fields(1).SetAsBoolean(true);
    ds.Post();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("Cecylia"));
    EXPECT_TRUE(ds.FieldByName(QStringLiteral("ACTIVE")).AsBoolean());
    EXPECT_EQ(ds.FieldByName(QStringLiteral("ID")).AsInteger(), 1);

    ASSERT_TRUE(ds.Locate(QStringLiteral("NAME"), Variant(QStringLiteral("Beata"))));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("ID")).AsInteger(), 3);
    ds.SetIndexFieldNames(QStringLiteral("NAME"));
    EXPECT_EQ(Names(ds), (QStringList{"Anna", "Beata", "Cecylia"}));

    // A clone starts again from the store's order.
    TClientDataSet clone;
    clone.CloneCursor(ds, true);
    // ds still lists BORN first, so the changed order belongs to its own fields and not to the
    // shared data.
    EXPECT_EQ(clone.Fields(0).FieldName(), QStringLiteral("ID"));
    EXPECT_EQ(clone.Fields(1).FieldName(), QStringLiteral("NAME"));
}
