// The report data printout against the project's server: the parameter text, the procedure's rows
// taken, sorted and bound to the layout's master band, the layout's columns in their left-to-right
// order, and the messages of a failed procedure and a missing column.
#include "core/app/ProgramSeams.h"
#include "core/print/BasePrintManager.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/report/FrxXml.h"
#include "platform/report/PreparedReport.h"
#include "platform/seam/Seam.h"
#include "reports/model/ReportDefClasses.h"
#include "reports/model/ReportPrintHelper.h"
#include "server/base/ServerError.h"
#include "server/methods/Privileges.h"
#include "server/methods/Procedures.h"
#include "server/store/ResultTable.h"
#include "tests/core/ServerGlobalsFixture.h"

#include <gtest/gtest.h>

namespace {

// A report of its own: what a subclass adds is its parameters and its sort order.
class TTestReportHelper : public TReportPrintHelper
{
public:
    using TReportPrintHelper::TReportPrintHelper;
    // Lines of the form Name=Value for FillSQLProcParameters to add; left empty, the test sends
    // nothing of its own.
    QStringList OwnParameters;
    // Field names in order of priority: rows equal in the first field are ordered by the second.
    QStringList Sorting;

    bool SavePrint() override { return false; }
    bool SaveWithoutPrint() override { return false; }
    // This override hides the base's overload that takes a QStringList, so the class ends with a
    // using declaration for the name. Without it the tests' calls with a list would not compile.
    void FillSQLProcParameters() override
    {
        // The base runs first, so the lines of OwnParameters are added after whatever it sets up.
        TReportPrintHelper::FillSQLProcParameters();
        // The text is cut at the first "=" and the rest is kept whole: "a=b=c" would give the name
        // "a" and the value "b=c". The base's list overload differs, as the parameter test below
        // shows.
        for (const QString &line : OwnParameters)
            AddSQLProcParamater(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
    }
    void PrepareSorting() override
    {
        TReportPrintHelper::PrepareSorting();
        // The assignment replaces the whole list, so nothing the base prepared is left and an
        // empty Sorting means no sort fields.
        SortingFields() = Sorting;
    }
    using TReportPrintHelper::FillSQLProcParameters;
};

// A layout with a master band of two data memos, the one at left 120 written first, and their
// header cells.
QByteArray ColumnsLayout()
{
    // The layout is built as objects and handed out as XML, so the fixture loads it through
    // LoadPrintLayout as bytes.
    TfrxReport report(QStringLiteral("TfrxReport"));
    // AddChild takes over the object and answers a pointer of the base type; the cast holds
    // because the child was made as a TfrxReportPage in the same statement.
    auto *page = static_cast<TfrxReportPage *>(
        report.AddChild(std::make_unique<TfrxReportPage>(QStringLiteral("TfrxReportPage"))));
    page->SetName(QStringLiteral("Page1"));
    auto header = std::make_unique<TfrxBand>(QStringLiteral("TfrxPageHeader"));
    header->SetName(QStringLiteral("PageHeader1"));
    header->SetHeight(20);
    TfrxComponent *headerBand = page->AddChild(std::move(header));
    auto master = std::make_unique<TfrxBand>(QStringLiteral("TfrxMasterData"));
    master->SetName(QStringLiteral("MasterData"));
    // The header takes 0 to 20, so a top of 40 keeps the master band clear of it.
    master->SetTop(40);
    master->SetHeight(20);
    TfrxComponent *masterBand = page->AddChild(std::move(master));
    // The written order (Name, Num) is the reverse of the order by left (20 for Num, 120 for
    // Name). If the two agreed, the column test could not tell which of them the helper follows.
    const struct
    {
        const char *pure;
        const char *caption;
        double left;
    } columns[] = {{"Name", "Nazwisko", 120}, {"Num", "Numer", 20}};
    for (const auto &c : columns) {
        auto headerMemo = std::make_unique<TfrxMemoView>(QStringLiteral("TfrxMemoView"));
        // Gives mmoNameHeader and mmoNumHeader, next to dbmmoName and dbmmoNum in the master band.
        // The tests find the objects by these names, so a change here has to be made there too.
        headerMemo->SetName(QStringLiteral("mmo%1Header").arg(QLatin1String(c.pure)));
        headerMemo->SetLeft(c.left);
        headerMemo->SetWidth(100);
        headerMemo->SetHeight(20);
        headerMemo->SetText(QLatin1String(c.caption));
        headerBand->AddChild(std::move(headerMemo));
        auto data = std::make_unique<TfrxMemoView>(QStringLiteral("TfrxMemoView"));
        data->SetName(QStringLiteral("dbmmo%1").arg(QLatin1String(c.pure)));
        data->SetLeft(c.left);
        data->SetWidth(100);
        data->SetHeight(20);
        // For "Name" the text is [MasterDataSet."Name"]. The quoted part has to match a column of
        // the procedure's answer, or the memo has no field to print.
        data->SetText(QStringLiteral("[MasterDataSet.\"%1\"]").arg(QLatin1String(c.pure)));
        masterBand->AddChild(std::move(data));
    }
    return WriteFrxXml(report);
}

// Joins a stored procedure on the test server, a definition that names it, a print manager holding
// the layout and the helper between them. A test changes the definition, the parameters or the
// sorting, calls FillPrintLayout and then looks at the data set, the collected messages or the
// prepared pages.
class ReportPrintHelper : public TServerGlobalsFixture
{
protected:
    ReportPrintHelper()
    {
        RegisterReportDefClasses();
        InstallServerSeams(FSeams, [] {});
        // The procedure answers its parameter text and three rows out of order.
        Harness.Server().procedures().add(QStringLiteral("X_List"), [](const server::ProcCall &call) {
            server::ResultTable table;
            // Params is no real report column: it carries the received parameters back, so a test
            // can read from the rows what the procedure was called with.
            table.columns = {{QStringLiteral("Num"), server::FieldKind::Integer},
                             {QStringLiteral("Name"), server::FieldKind::String, 50},
                             {QStringLiteral("Params"), server::FieldKind::String, 500}};
            QString echoed;
            // Each parameter becomes "name=value;", with NULL for one without a value. A call with
            // @Aktywny=1 is echoed as "Aktywny=1;".
            for (const server::ProcParam &param : call.params.items())
                echoed += QStringLiteral("%1=%2;").arg(param.name, param.value.value_or(QStringLiteral("NULL")));
            // Two rows share Num 1 and stand in the wrong order by name, so a sort by Num alone
            // does not settle the result; the second sort field has to work as well.
            table.rows = {{qint64(2), QStringLiteral("Nowak"), echoed},
                          {qint64(1), QStringLiteral("Zając"), echoed},
                          {qint64(1), QStringLiteral("Adamski"), echoed}};
            return server::ProcResult(table);
        });
        Definition = Create<TReportDef>();
        Definition->SetSQLProcName(QStringLiteral("X_List"));
        Manager.LoadPrintLayout(ColumnsLayout());
        // The helper works on the manager's own report object, so what it binds, moves or hides
        // there is what Manager.PrepareReport() prints and what FindObject shows.
        Helper = std::make_unique<TTestReportHelper>(&Manager.Report());
        // The helper gets plain pointers to the definition and the manager; the fixture stays the
        // owner of both.
        Helper->SetDataBaseItem(Definition.get());
        Helper->SetPrintManager(&Manager);
    }

    // Reads one column over all rows in the data set's present order. The walk leaves the cursor
    // behind the last row, so a caller that reads the current row afterwards has to call First()
    // again.
    QStringList Column(const QString &aField)
    {
        QStringList values;
        TClientDataSet *rows = Helper->ReportDataSet();
        for (rows->First(); !rows->Eof(); rows->Next())
            values.append(rows->FieldByName(aField).AsString());
        return values;
    }

    // Members are destroyed from the last to the first: the helper goes before the definition and
    // the manager it points to, and the seams go last. Keep this order when adding members.
    TSeamGuards FSeams;
    TReportPrintManager Manager;
    std::unique_ptr<TReportDef> Definition;
    std::unique_ptr<TTestReportHelper> Helper;
};

TEST_F(ReportPrintHelper, ParametersMakeTheProcedureText)
{
    // The expected texts show the form: "@name=value" closed by a carriage return for each
    // parameter. The single JSON parameter is the exception and has no closing return.
    const struct
    {
        const char *name;
        std::function<void(TTestReportHelper &)> add;
        QString expected;
    } cases[] = {
        {"no date and a Boolean",
         [](TTestReportHelper &h) {
             // An empty date is sent as 1900-01-01 and not as an empty value; a Boolean is sent as
             // 1 or 0.
             h.AddSQLProcParamater(QStringLiteral("Od"), TDateTime());
             h.AddSQLProcParamater(QStringLiteral("Aktywny"), true);
         },
         QStringLiteral("@Od=1900-01-01\r@Aktywny=1\r")},
        {"a date and a number",
         [](TTestReportHelper &h) {
             // The time of day is dropped: 5 March 2024, 13:00 becomes 2024-03-05.
             h.AddSQLProcParamater(QStringLiteral("Do"),
                                   TDateTime::FromQDateTime(QDateTime(QDate(2024, 3, 5), QTime(13, 0))));
             h.AddSQLProcParamater(QStringLiteral("Id"), 42);
             h.AddSQLProcParamater(QStringLiteral("Aktywny"), false);
         },
         QStringLiteral("@Do=2024-03-05\r@Id=42\r@Aktywny=0\r")},
        {"one JSON parameter",
         [](TTestReportHelper &h) { h.AddSQLProcParamater(QStringLiteral("json"), QStringLiteral(R"({"a":1})")); },
         QStringLiteral(R"(@json={"a":1})")},
        {"a value with line breaks stays one line",
         [](TTestReportHelper &h) {
             // A carriage return separates parameters, so one inside a value would start a new
             // parameter. The break is taken out and "@Admin=1" stays part of the value of Opis.
             h.AddSQLProcParamater(QStringLiteral("Opis"), QStringLiteral("a\r\n@Admin=1"));
             // A break that has to survive is replaced by the mark "$$##@@" beforehand;
             // ReplacePseudoNextLineToNextLine, checked at the end of this test, turns it back
             // into "\r\n".
             h.AddSQLProcParamater(QStringLiteral("Tekst"),
                                   TReportPrintHelper::ReplaceNextLineToPseudoNextLine(QStringLiteral("x\r\ny")));
         },
         QStringLiteral("@Opis=a@Admin=1\r@Tekst=x$$##@@y\r")},
        {"nothing", [](TTestReportHelper &) {}, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one helper, so without clearing, each would also carry the parameters of
        // the case before.
        Helper->ClearSQLProcParameters();
        c.add(*Helper);
        EXPECT_EQ(Helper->GetSQLProcParameters(), c.expected);
    }

    // In a list line only the piece between the first and second "=" is the value, so "a=b=c"
    // gives "@a=b". A line without "=" is still sent, with an empty value.
    Helper->FillSQLProcParameters(QStringList{QStringLiteral("Od=2024-01-01"), QStringLiteral("Puste="),
                                              QStringLiteral("a=b=c"), QStringLiteral("Bez")});
    EXPECT_EQ(Helper->GetSQLProcParameters(), QStringLiteral("@Od=2024-01-01\r@Puste=\r@a=b\r@Bez=\r"));
    Helper->OwnParameters = {QStringLiteral("X=1"), QStringLiteral("Y=2")};
    // The scheduler's text ends each parameter with "~~" in place of the carriage return. It holds
    // just the helper's own parameters; the four lines given above are gone.
    EXPECT_EQ(Helper->GetSQLProcParametersForScheduler(), QStringLiteral("@X=1~~@Y=2~~"));
    EXPECT_EQ(TReportPrintHelper::ReplacePseudoNextLineToNextLine(QStringLiteral("a$$##@@b")),
              QStringLiteral("a\r\nb"));
}

TEST_F(ReportPrintHelper, TheProcedureRowsAreSortedBoundAndPrinted)
{
    Helper->OwnParameters = {QStringLiteral("Aktywny=1")};
    Helper->Sorting = {QStringLiteral("Num"), QStringLiteral("Name")};
    // One call does the whole path: the parameters are filled, the procedure is run, its rows are
    // sorted and bound to the master band.
    Helper->FillPrintLayout();
    // Failures are collected as messages and not thrown, so the list has to be checked and is
    // printed if it is not empty.
    EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Column(QStringLiteral("Name")),
              (QStringList{QStringLiteral("Adamski"), QStringLiteral("Zając"), QStringLiteral("Nowak")}));
    EXPECT_EQ(Column(QStringLiteral("Params")).value(0), QStringLiteral("Aktywny=1;"));
    // The search ignores case: "num" finds the field, which answers its own spelling "Num".
    EXPECT_EQ(Helper->GetReportDataSetField(QStringLiteral("num")).FieldName(), QStringLiteral("Num"));
    try {
        static_cast<void>(Helper->GetReportDataSetField(QStringLiteral("Email")));
        // Reached just when no exception came, so a silent answer for a missing column fails the
        // test too.
        ADD_FAILURE() << "a missing column";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("GetReportDataField: niepoprawna nazwa AFieldName: Email"));
    }

    Manager.PrepareReport();
    ASSERT_NE(Manager.PreparedPages(), nullptr);
    const QString printed = QString::fromUtf8(Manager.PreparedPages()->SaveToBytes());
    // A missing "Adamski" would give -1 and pass this comparison; the check for a position above 0
    // rules that out.
    EXPECT_LT(printed.indexOf(QStringLiteral("Adamski")), printed.indexOf(QStringLiteral("Nowak")));
    EXPECT_GT(printed.indexOf(QStringLiteral("Adamski")), 0);

    // Parameters given from outside are kept when the layout is filled again.
    Helper->FillSQLProcParameters(QStringList{QStringLiteral("Od=2024-01-01")});
    Helper->FillPrintLayout();
    // OwnParameters still holds "Aktywny=1", yet the echo has Od alone: a list given from outside
    // takes the place of the helper's own parameters.
    EXPECT_EQ(Column(QStringLiteral("Params")).value(0), QStringLiteral("Od=2024-01-01;"));
}

TEST_F(ReportPrintHelper, AFailedProcedureIsShownAndLeavesNoRowsOfAnEarlierRun)
{
    // A good run first: its rows are there.
    Helper->FillPrintLayout();
    ASSERT_FALSE(Helper->ReportDataFailed());
    ASSERT_FALSE(Column(QStringLiteral("Name")).isEmpty());
    // X_Do throws on the server side, so the helper meets an error answer to its call and not a
    // fault of its own.
    Harness.Server().procedures().add(QStringLiteral("X_Do"), [](const server::ProcCall &) -> server::ProcResult {
        throw server::ServerError(500, "Internal Server Error", QStringLiteral("Brak tabeli raportu"));
    });
    Definition->SetSQLProcName(QStringLiteral("X_Do"));
    EXPECT_NO_THROW(Helper->FillPrintLayout());
    ASSERT_FALSE(Messages.Errors.isEmpty());
    // Two forms of message are accepted: one headed by the method's name, or one that speaks of
    // the server.
    EXPECT_TRUE(Messages.Errors.last().startsWith(QStringLiteral("TReportPrintHelper.SetReportData:\r\n")) ||
                Messages.Errors.last().contains(QStringLiteral("serwera")))
        << Messages.Errors.last().toStdString();
    // The failed run has no rows, not the earlier run's: nothing of them prints.
    EXPECT_TRUE(Helper->ReportDataFailed());
    EXPECT_FALSE(Helper->ReportDataSet()->Active());
    // Printing after a failed run has to work with the closed data set; pages are still prepared,
    // just without the rows.
    EXPECT_NO_THROW(Manager.PrepareReport());
    ASSERT_NE(Manager.PreparedPages(), nullptr);
    EXPECT_FALSE(QString::fromUtf8(Manager.PreparedPages()->SaveToBytes()).contains(QStringLiteral("Adamski")));
}

TEST_F(ReportPrintHelper, ColumnsFollowTheirLeftPositionWhateverTheLayoutOrder)
{
    // Num stands at 20 and Name at 120, so Num comes first here although Name is first in the
    // layout. The captions in the next check follow the same order.
    EXPECT_EQ(Helper->GetReportColumnsPure(), (QStringList{QStringLiteral("Num"), QStringLiteral("Name")}));
    EXPECT_EQ(Helper->GetReportColumns(), (QStringList{QStringLiteral("Numer"), QStringLiteral("Nazwisko")}));
    EXPECT_EQ(Helper->GetColumnNameByPureName(QStringLiteral("Name")), QStringLiteral("Nazwisko"));
    EXPECT_EQ(Helper->GetFieldNameByColumnName(QStringLiteral("Numer")), QStringLiteral("Num"));
    // The two lookups treat an unknown name differently: an unknown caption gives an empty string,
    // while an unknown pure name throws. The pure name is also case-sensitive, so "name" does not
    // find "Name".
    EXPECT_EQ(Helper->GetFieldNameByColumnName(QStringLiteral("Brak")), QString());
    EXPECT_THROW(static_cast<void>(Helper->GetColumnNameByPureName(QStringLiteral("name"))), Exception);

    // Only "Name" shown: it moves to the left edge and "Num" is hidden.
    Helper->SetVisibleColumns({QStringLiteral("Name")});
    EXPECT_FALSE(Manager.Report().FindObject(QStringLiteral("dbmmoNum"))->Visible());
    EXPECT_EQ(Manager.Report().FindObject(QStringLiteral("dbmmoName"))->Left(), 0);

    Helper->GroupStartNewPage(QStringLiteral("MasterData"), true);
    EXPECT_TRUE(static_cast<TfrxBand *>(Manager.Report().FindObject(QStringLiteral("MasterData")))->StartNewPage());
    Helper->SetPageColumnsCount(QStringLiteral("Page1"), 2);
    EXPECT_EQ(Manager.Report().FindPage(u"Page1")->Columns(), 2);
    EXPECT_EQ(Helper->GetCompanyPlaceName(), QString());
}

// The chooser's columns put the report data set's fields in their order; a name that is no field
// keeps its line, and the moved fields still print their own values.
TEST_F(ReportPrintHelper, OrderColumnsMoveTheDataSetsFields)
{
    Helper->Sorting = {QStringLiteral("Num"), QStringLiteral("Name")};
    Helper->SetOrderColumns({QStringLiteral("Params")}); // no data yet: nothing to move
    Helper->FillPrintLayout();
    TClientDataSet *rows = Helper->ReportDataSet();
    // Reads the names by index at each call, so the same lambda shows the order before and after
    // the move.
    const auto fields = [rows] {
        QStringList names;
        for (int i = 0; i < rows->FieldCount(); ++i)
            names << rows->Fields(i).FieldName();
        return names;
    };
    ASSERT_EQ(fields(), (QStringList{"Num", "Name", "Params"}));
    // A name's place in the list is the index its field moves to. Params goes to 0, which gives
    // Params, Num, Name; SHOW_ALL is no field and uses up index 1; num, matched without regard to
    // case, goes to 2. The result is Params, Name, Num.
    Helper->SetOrderColumns({QStringLiteral("Params"), QStringLiteral("SHOW_ALL"), QStringLiteral("num")});
    EXPECT_EQ(fields(), (QStringList{"Params", "Name", "Num"}));
    rows->First();
    // Index 1 is now Name. Reading the values by index shows that each field took its own data
    // along when it moved.
    EXPECT_EQ(rows->Fields(1).AsString(), QStringLiteral("Adamski"));
    EXPECT_EQ(rows->Fields(2).AsInteger(), 1);

    Manager.PrepareReport();
    ASSERT_NE(Manager.PreparedPages(), nullptr);
    const QString printed = QString::fromUtf8(Manager.PreparedPages()->SaveToBytes());
    EXPECT_LT(printed.indexOf(QStringLiteral("Adamski")), printed.indexOf(QStringLiteral("Nowak")));
    EXPECT_GT(printed.indexOf(QStringLiteral("Adamski")), 0);
}

// 500 rows of the procedure go on over the pages the band needs, each once and in the sort order.
TEST_F(ReportPrintHelper, FiveHundredRowsArePagedInOrder)
{
    // Registers the name X_List a second time; the count of 500 below shows that this handler
    // answers in place of the fixture's.
    Harness.Server().procedures().add(QStringLiteral("X_List"), [](const server::ProcCall &) {
        server::ResultTable table;
        table.columns = {{QStringLiteral("Num"), server::FieldKind::Integer},
                         {QStringLiteral("Name"), server::FieldKind::String, 50}};
        // The rows are made from 500 down to 1, so ascending pages can come just from the sort.
        // The number is padded to three digits: unpadded, "Osoba 1" would also be found inside
        // "Osoba 10" and the search for repeats would fail.
        for (int i = 500; i >= 1; --i)
            table.rows.append({qint64(i), QStringLiteral("Osoba %1").arg(i, 3, 10, QLatin1Char('0'))});
        return server::ProcResult(table);
    });
    Definition->SetSQLProcName(QStringLiteral("X_List"));
    Helper->Sorting = {QStringLiteral("Num")};
    Helper->FillPrintLayout();
    EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Helper->ReportDataSet()->RecordCount(), 500);
    Manager.PrepareReport();
    ASSERT_NE(Manager.PreparedPages(), nullptr);
    // 20-pixel rows under a 20-pixel header: about 50 to an A4 page.
    EXPECT_GE(Manager.PreparedPages()->PageCount(), 10);
    const QString printed = QString::fromUtf8(Manager.PreparedPages()->SaveToBytes());
    // Starting at -1 makes the first search begin at position 0.
    qsizetype at = -1;
    for (int i = 1; i <= 500; ++i) {
        const QString name = QStringLiteral("Osoba %1").arg(i, 3, 10, QLatin1Char('0'));
        // Each search starts behind the previous hit, so a name printed too early is not found and
        // gives -1, which fails the next check.
        const qsizetype found = printed.indexOf(name, at + 1);
        ASSERT_GT(found, at) << name.toStdString();
        // A second hit further on would mean a row printed twice, for example at a page break.
        EXPECT_EQ(printed.indexOf(name, found + 1), -1) << name.toStdString();
        at = found;
    }
}

} // namespace
