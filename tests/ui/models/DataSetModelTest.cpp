// The item model over a client data set under Qt's model checker: opening, sorting, filtering,
// editing and closing the data set; display texts with display formats; sort marks; row colours.
#include "ui/models/DataSetModel.h"

#include "core/util/FormatSettings.h"
#include "ui/models/FloatFormat.h"
#include "ui/models/TreeModelDataSet.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Appends and posts one record. aAmountRaw counts ten-thousandths: 125000 is 12.5 and -5000 is
// -0.5.
void AddRow(TClientDataSet &aDataSet, int aId, const QString &aName, double aPrice, const QString &aNote,
            qint64 aAmountRaw)
{
    aDataSet.Append();
    aDataSet.FieldByName(QStringLiteral("ID")).SetAsInteger(aId);
    aDataSet.FieldByName(QStringLiteral("NAME")).SetAsString(aName);
    aDataSet.FieldByName(QStringLiteral("PRICE")).SetAsFloat(aPrice);
    // Tests for null, not for empty: QString() leaves the field NULL, while an empty but non-null
    // text would be written as a value.
    if (!aNote.isNull())
        aDataSet.FieldByName(QStringLiteral("NOTE")).SetAsString(aNote);
    aDataSet.FieldByName(QStringLiteral("AMOUNT")).SetAsCurrency(Currency::FromRaw(aAmountRaw));
    aDataSet.Post();
}

// The order of the definitions gives the column numbers the tests use, from 0 for ID to 4 for
// AMOUNT. The second row has no note, which supplies the NULL case, and its negative numbers check
// the sign.
void MakeDataSet(TClientDataSet &aDataSet)
{
    aDataSet.FieldDefs().Add(QStringLiteral("ID"), TFieldType::ftInteger);
    aDataSet.FieldDefs().Add(QStringLiteral("NAME"), TFieldType::ftString, 40);
    aDataSet.FieldDefs().Add(QStringLiteral("PRICE"), TFieldType::ftFloat);
    aDataSet.FieldDefs().Add(QStringLiteral("NOTE"), TFieldType::ftMemo);
    aDataSet.FieldDefs().Add(QStringLiteral("AMOUNT"), TFieldType::ftCurrency);
    aDataSet.CreateDataSet();
    AddRow(aDataSet, 1, QStringLiteral("Żaneta"), 1234.5, QStringLiteral("pierwsza\r\nlinia"), 125000);
    AddRow(aDataSet, 2, QStringLiteral("Adam"), -2, QString(), -5000);
    AddRow(aDataSet, 3, QStringLiteral("Łucja"), 0, QStringLiteral("x"), 0);
}

// Reads the display texts from top to bottom. An invalid value becomes "", so NULL and empty text
// look alike here, and tests that care check isValid() themselves.
QStringList Column(const TDataSetModel &aModel, int aColumn)
{
    QStringList texts;
    for (int row = 0; row < aModel.rowCount(); ++row)
        texts << aModel.index(row, aColumn).data().toString();
    return texts;
}

TEST(DataSetModel, FollowsEveryChangeOfTheDataSetUnderTheChecker)
{
    TClientDataSet dataSet;
    TDataSetModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Attached while the data set is still closed and without fields: the model has to pick up the
    // later opening by itself, as SetDataSet isn't called again.
    model.SetDataSet(&dataSet);
    EXPECT_EQ(model.rowCount(), 0);
    MakeDataSet(dataSet);
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.columnCount(), 5) << "one column per visible field";

    // Columns are bound by field name and keep the order given. An unknown field still takes up
    // column 1, and an empty caption falls back to the field's name.
    model.SetColumns({{QStringLiteral("NAME"), QStringLiteral("Nazwisko")},
                      {QStringLiteral("MISSING"), QStringLiteral("Brak")},
                      {QStringLiteral("ID"), QString()}});
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Nazwisko");
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), "ID");
    EXPECT_FALSE(model.index(0, 1).data().isValid()) << "a field the data set lacks shows nothing";

    dataSet.SetIndexFieldNames(QStringLiteral("NAME"));
    EXPECT_EQ(Column(model, 0), QStringList({"Adam", "Łucja", "Żaneta"}));
    // The filter drops Łucja (ID 3) while the sorting by name stays in force.
    dataSet.SetFilter(QStringLiteral("ID <> 3"));
    dataSet.SetFiltered(true);
    EXPECT_EQ(Column(model, 0), QStringList({"Adam", "Żaneta"}));
    // First goes by the sorted and filtered view, so the record deleted is Adam (ID 2), not the
    // first one appended.
    dataSet.First();
    dataSet.Delete();
    EXPECT_EQ(Column(model, 0), QStringList({"Żaneta"}));
    dataSet.SetFiltered(false);
    // With the filter off Łucja is back, and the appended Bożena takes her place by name instead
    // of standing last.
    AddRow(dataSet, 4, QStringLiteral("Bożena"), 1, QStringLiteral("y"), 1);
    EXPECT_EQ(Column(model, 0), QStringList({"Bożena", "Łucja", "Żaneta"}));

    // Controls disabled: the model hears of it once, when they are enabled again.
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    dataSet.DisableControls();
    // The new order gives the IDs 1, 3, 4. The filter text hides nothing, as filtering is switched
    // off and all the IDs are above 0 anyway.
    dataSet.SetIndexFieldNames(QStringLiteral("ID"));
    dataSet.SetFilter(QStringLiteral("ID > 0"));
    EXPECT_EQ(changes.count(), 0);
    dataSet.EnableControls();
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(Column(model, 0), QStringList({"Żaneta", "Łucja", "Bożena"}));

    // The packet must be taken before Close, while there are records to save. Loading it opens the
    // data set again, and the count of 3 columns, not 5, shows that the layout from SetColumns
    // outlives the closing.
    const QByteArray packet = dataSet.SaveToBytes();
    dataSet.Close();
    EXPECT_EQ(model.rowCount(), 0);
    dataSet.LoadFromBytes(packet);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.columnCount(), 3);
}

TEST(DataSetModel, ShowsDisplayFormatsMemosMarksAndColours)
{
    TClientDataSet dataSet;
    MakeDataSet(dataSet);
    TDataSetModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.SetDataSet(&dataSet);
    // Without a display format numbers appear in their shortest form: 1234.5 has no thousands
    // separator and 0 no decimals.
    EXPECT_EQ(Column(model, 2), QStringList({"1234.5", "-2", "0"}));
    EXPECT_EQ(Column(model, 3), QStringList({"pierwsza\r\nlinia", "", "x"})) << "a memo shows its text";
    EXPECT_EQ(Column(model, 4), QStringList({"12.5", "-0.5", "0"}));
    // Row 1 is Adam, whose note was never set. The Column check above sees "" there and can't tell
    // NULL from an empty text.
    EXPECT_FALSE(model.index(1, 3).data().isValid()) << "NULL shows nothing";
    EXPECT_EQ(model.index(0, 2).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));

    // Formats belong to the fields of the data set; FieldPropertiesChanged tells the model about
    // them. In the second one the quoted part is copied as it is, so -0.5 becomes "-0.50 zł".
    dataSet.FieldByName(QStringLiteral("PRICE")).SetDisplayFormat(QStringLiteral("#,##0.00"));
    dataSet.FieldByName(QStringLiteral("AMOUNT")).SetDisplayFormat(QStringLiteral("0.00 'zł'"));
    model.FieldPropertiesChanged();
    EXPECT_EQ(Column(model, 2), QStringList({"1,234.50", "-2.00", "0.00"}));
    EXPECT_EQ(Column(model, 4), QStringList({"12.50 zł", "-0.50 zł", "0.00 zł"}));

    // The sort mark of a column is its field's Tag, announced by SortMarksChanged. PRICE keeps the
    // untouched tag 0, which stands for no mark.
    dataSet.FieldByName(QStringLiteral("NAME")).SetTag(2);
    dataSet.FieldByName(QStringLiteral("ID")).SetTag(1);
    model.SortMarksChanged();
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, TDataSetModel::SortMarkRole).toInt(), 2);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, TDataSetModel::SortMarkRole).toInt(), 1);
    EXPECT_EQ(model.headerData(2, Qt::Horizontal, TDataSetModel::SortMarkRole).toInt(), 0);

    // The function receives a record number of the store, not a row of the model, and looks up
    // field 0, the ID. An invalid QColor means no colour of its own, so the role then returns
    // nothing.
    model.SetRecordColour([&](quint32 aRecord) {
        return dataSet.Store()->Value(0, aRecord).AsInteger() == 2 ? QColor(Qt::red) : QColor();
    });
    EXPECT_EQ(model.index(1, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_FALSE(model.index(0, 0).data(Qt::ForegroundRole).isValid());
}

// Each kind of date column has one shape in the program's date format: a date column the date
// alone, a date-time column the date and the time (also at midnight), a time column the time; an
// unset value nothing.
TEST(DataSetModel, EachDateColumnKindHasOneShapeAtMidnightAndAfter)
{
    // These settings are shared by the whole program, hence the reset at the end. The checks
    // between are EXPECT, as a failed ASSERT would return before it. The "/" stands for
    // DateSeparator, so the dates come out as 09.02.2024.
    FormatSettings().ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    FormatSettings().DateSeparator = QLatin1Char('.');
    TClientDataSet dataSet;
    dataSet.FieldDefs().Add(QStringLiteral("DAY"), TFieldType::ftDate);
    dataSet.FieldDefs().Add(QStringLiteral("MOMENT"), TFieldType::ftDateTime);
    dataSet.FieldDefs().Add(QStringLiteral("HOUR"), TFieldType::ftTime);
    dataSet.CreateDataSet();
    // A midnight, a time of day and a zero; each is written to all three columns, so one value can
    // be compared across the kinds.
    const TDateTime values[] = {TDateTime::EncodeDate(2024, 2, 9), TDateTime::EncodeDateTime(2024, 2, 9, 7, 5, 3, 0),
                                TDateTime(0.0)};
    for (const TDateTime value : values) {
        dataSet.Append();
        for (int field = 0; field < 3; ++field)
            dataSet.Fields(field).SetAsDateTime(value);
        dataSet.Post();
    }
    TDataSetModel model;
    model.SetDataSet(&dataSet);
    EXPECT_EQ(Column(model, 0), QStringList({"09.02.2024", "09.02.2024", ""}));
    // The value at 07:05:03 makes the column show times, so the midnight above it is written out
    // as well.
    EXPECT_EQ(Column(model, 1), QStringList({"09.02.2024 00:00:00", "09.02.2024 07:05:03", ""}));
    // Zero is a proper time of day, midnight, so the third row has a text here, while the two
    // columns with a date leave it blank.
    EXPECT_EQ(Column(model, 2), QStringList({"00:00:00", "07:05:03", "00:00:00"}));
    ResetFormatSettings();
}

// The server sends every date as a date-time: a date-time column whose values all lie at midnight
// holds dates and shows them without "00:00:00", in the grids and in the tree lists alike; one value
// with a time of day (also one edited in later) makes the whole column show times, midnights too.
TEST(DataSetModel, ADateTimeColumnOfMidnightsShowsDatesAlone)
{
    FormatSettings().ShortDateFormat = QStringLiteral("yyyy/mm/dd");
    FormatSettings().DateSeparator = QLatin1Char('-');
    TClientDataSet dataSet;
    dataSet.FieldDefs().Add(QStringLiteral("ID"), TFieldType::ftInteger);
    dataSet.FieldDefs().Add(QStringLiteral("VALIDTO"), TFieldType::ftDateTime);
    dataSet.FieldDefs().Add(QStringLiteral("CREATED"), TFieldType::ftDateTime);
    dataSet.CreateDataSet();
    // VALIDTO holds midnights and one unset value; CREATED mixes 09:30 with a midnight. The two
    // columns therefore have to come out in different shapes from the same records.
    const struct
    {
        int Id;
        TDateTime ValidTo;
        TDateTime Created;
    } rows[] = {
        {1, TDateTime::EncodeDate(2029, 12, 17), TDateTime::EncodeDateTime(2026, 12, 17, 9, 30, 0, 0)},
        {2, TDateTime(0.0), TDateTime::EncodeDate(2026, 12, 16)},
        {3, TDateTime::EncodeDate(2031, 1, 31), TDateTime(0.0)},
    };
    for (const auto &row : rows) {
        dataSet.Append();
        dataSet.Fields(0).SetAsInteger(row.Id);
        // Pairs each value with its field number. A zero is skipped, so that the field stays NULL
        // instead of holding a zero date.
        for (const auto &[field, value] : {std::pair{1, row.ValidTo}, std::pair{2, row.Created}})
            if (value.Value() != 0.0)
                dataSet.Fields(field).SetAsDateTime(value);
        dataSet.Post();
    }
    TDataSetModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.SetDataSet(&dataSet);
    EXPECT_EQ(Column(model, 1), QStringList({"2029-12-17", "", "2031-01-31"}));
    // The 09:30 in the first row decides for the whole column, so the second row shows its
    // midnight; the unset value stays blank.
    EXPECT_EQ(Column(model, 2), QStringList({"2026-12-17 09:30:00", "2026-12-16 00:00:00", ""}));

    TArrayOfColumnInfo columns(2);
    columns[0].FieldName = QStringLiteral("VALIDTO");
    columns[1].FieldName = QStringLiteral("CREATED");
    // The tree source reads the same data set without the model and has to choose the same shapes.
    // It gives the current record, so First comes before CurrentRow.
    TDataSetTreeSource source(dataSet, columns);
    dataSet.First();
    EXPECT_EQ(source.CurrentRow()->Data, QStringList({"2029-12-17", "2026-12-17 09:30:00"}));

    // A time edited in: the column shows times; the row gone again: dates.
    dataSet.Last();
    dataSet.Edit();
    // Noon in the last row changes the text of the first row too, from "2029-12-17" to "2029-12-17
    // 00:00:00".
    dataSet.Fields(1).SetAsDateTime(TDateTime::EncodeDateTime(2031, 1, 31, 12, 0, 0, 0));
    dataSet.Post();
    EXPECT_EQ(Column(model, 1), QStringList({"2029-12-17 00:00:00", "", "2031-01-31 12:00:00"}));
    // With the noon value gone midnights alone remain, and the column returns to dates: the shape
    // follows the present values and isn't kept from before.
    dataSet.Delete();
    EXPECT_EQ(Column(model, 1), QStringList({"2029-12-17", ""}));
    ResetFormatSettings();
}

// A "0" forces a digit (7 with "000" is "007"), a "#" shows one where it is needed (0 with "#" is
// empty), and a comma groups thousands.
TEST(FloatFormat, WritesValuesAsThePlatformsDisplayFormatsDo)
{
    // Semicolons part the formats for positive, negative and zero values. The negative part
    // carries its own sign: -12 with "0;(0)" gives "(12)" without a minus. Quoted text is copied,
    // and an empty format writes the number plainly.
    const struct
    {
        const char *Format;
        double Value;
        const char *Expected;
    } cases[] = {
        {"0.00", 0, "0.00"},       {"0.00", 2.345, "2.35"},
        {"0.00", -1.5, "-1.50"},   {"#,##0.00", 1234567.891, "1,234,567.89"},
        {"0.##", 2.5, "2.5"},      {"0.##", 3, "3"},
        {"000", 7, "007"},         {"#", 0, ""},
        {"0;(0)", -12, "(12)"},    {"0;(0);'zero'", 0, "zero"},
        {"0 'szt.'", 5, "5 szt."}, {"", 0.1, "0.1"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatFloat(QString::fromUtf8(c.Format), c.Value), QString::fromUtf8(c.Expected)) << c.Format;
}

} // namespace
