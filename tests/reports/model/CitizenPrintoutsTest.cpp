// The four letters of the resident desk filled over a row the project's server computes: the PESEL
// boxes, the consents, the line-break marks, the address choice, the tables built at run time
// from JSON columns with their band heights, and the refusal's background switches and date.
#include "core/app/ProgramSeams.h"
#include "core/lpc/LPCPrintCitizensParameters.h"
#include "core/print/BasePrintManager.h"
#include "core/util/FormatSettings.h"
#include "core/util/ProductVersionUtil.h"
#include "platform/report/FrxExport.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/seam/Seam.h"
#include "reports/model/CitizensCardApplicationPrintHelper.h"
#include "reports/model/CitizensCardInfoPrintHelper.h"
#include "reports/model/CitizensCardRejectionPrintHelper.h"
#include "reports/model/CitizensActiveDiscountsPrintHelper.h"
#include "reports/model/ReportDefClasses.h"
#include "reports/model/ReportHelpers.h"
#include "server/demo/DemoLpcParameterSets.h"
#include "server/demo/DemoReportDefs.h"
#include "server/methods/Privileges.h"
#include "server/methods/Procedures.h"
#include "server/store/ResultTable.h"
#include "tests/core/ServerGlobalsFixture.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// One row the test's procedure answers: column name, kind and value.
struct TCitizenCell
{
    QString Name;
    // The declared column type, not checked here against Value: the date goes out as String in
    // ResidentRow and as DateTime in the refusal test.
    server::FieldKind Kind;
    server::SqlValue Value;
};

// Gives a fresh copy each time, so a test can restore a row it has spoiled. Both addresses are
// filled, which lets the choice between them show, and Email has to stay last because the
// missing-column case removes the last cell and expects that name in the message.
QList<TCitizenCell> ResidentRow()
{
    using K = server::FieldKind;
    return {{QStringLiteral("Company"), K::String, QStringLiteral("Urząd Gminy")},
            {QStringLiteral("CompanyAddress"), K::String, QStringLiteral("ul. Rynek 1, 00-950 Wola")},
            {QStringLiteral("Place"), K::String, QStringLiteral("Gdańsk")},
            {QStringLiteral("Date"), K::String, QStringLiteral("2024-03-05")},
            {QStringLiteral("Person"), K::String, QStringLiteral("Anna Nowak")},
            {QStringLiteral("PESEL"), K::String, QStringLiteral("85010112345")},
            {QStringLiteral("SetAdresZamieszkania"), K::Integer, qint64(0)},
            {QStringLiteral("MailAddress"), K::String, QStringLiteral("ul. Polna 2")},
            {QStringLiteral("Address"), K::String, QStringLiteral("ul. Leśna 7")},
            {QStringLiteral("Phone"), K::String, QStringLiteral("22 111 22 33")},
            {QStringLiteral("MobilePhone"), K::String, QStringLiteral("600 100 200")},
            {QStringLiteral("Email"), K::String, QStringLiteral("anna@example.pl")}};
}

// Overwrites the value of the first column with this name and keeps its kind; aKind counts only
// when the column is new. The JSON columns are not in ResidentRow, so the first call appends them
// as Memo and later calls replace their value.
void SetCell(QList<TCitizenCell> &aRow, const QString &aName, const server::SqlValue &aValue,
             server::FieldKind aKind = server::FieldKind::Memo)
{
    for (TCitizenCell &cell : aRow)
        if (cell.Name == aName) {
            cell.Value = aValue;
            return;
        }
    aRow.append({aName, aKind, aValue});
}

// Stands a procedure of its own in for the real ones: Definition names "X_Name", the helper asks
// for it during FillPrintLayout, and the procedure answers with whatever Row holds at that moment.
// Tests therefore shape the data through Row and the layout through Manager, then compare the
// filled objects by name.
class CitizenPrintouts : public TServerGlobalsFixture
{
protected:
    CitizenPrintouts()
    {
        RegisterReportDefClasses();
        InstallServerSeams(FSeams, [] {});
        server::seedLpcParameterSetsDemo(Harness.Server());
        server::grantPrivileges(Harness.Server().database(), Harness.UserId(),
                                {server::ResidentsTag, server::ParametersTag});
        // Decides how dates appear in the letters: with this format "2024-03-05" is printed as
        // "05.03.2024".
        SetDateDisplayFormat(QStringLiteral("dd.mm.yyyy"));
        // Copies the shared pointer, not the list. The procedure sees later changes to *Row, even
        // those made after Open, and keeps the list alive for as long as it is registered.
        auto row = Row;
        Harness.Server().procedures().add(QStringLiteral("X_Name"), [row](const server::ProcCall &) {
            server::ResultTable table;
            SqlRowOf(*row, table);
            return server::ProcResult(table);
        });
        Definition = Create<TReportDef>();
        Definition->SetSQLProcName(QStringLiteral("X_Name"));
    }

    // Builds a table of one row. It is static so that the procedure's lambda can call it without
    // holding the fixture.
    static void SqlRowOf(const QList<TCitizenCell> &aCells, server::ResultTable &aTable)
    {
        server::SqlRow values;
        for (const TCitizenCell &cell : aCells) {
            // Column and value are appended in the same pass, which keeps the value at the index
            // of its column.
            aTable.columns.append({cell.Name, cell.Kind, 1000});
            values.append(cell.Value);
        }
        aTable.rows.append(values);
    }

    // Loads the layout first, then makes the helper for the id and gives it the definition. The
    // helper belongs to the fixture, so the next Open destroys it and a reference from an earlier
    // call must not be used any more. If the id yields a helper of another class, the cast throws
    // std::bad_cast.
    template <class THelper> THelper &Open(int aReportId, const QByteArray &aLayout)
    {
        Manager.LoadPrintLayout(aLayout);
        Helper = CreateReportPrintHelper(Manager, aReportId);
        Helper->SetDataBaseItem(Definition.get());
        return dynamic_cast<THelper &>(*Helper);
    }

    TfrxComponent *Object(const QString &aName) const { return Manager.Report().FindObject(aName); }
    // Like Checked and Height, this uses the object without a check: the name must exist in the
    // layout and be of the class cast to.
    QString Text(const QString &aName) const { return static_cast<TfrxMemoView *>(Object(aName))->Text(); }
    bool Checked(const QString &aName) const { return static_cast<TfrxCheckBoxView *>(Object(aName))->Checked(); }
    double Height(const QString &aName) const { return Object(aName)->Height(); }
    // The memos created below a header cell, in their order from the top.
    QList<TfrxMemoView *> CellsUnder(const QString &aHeaderName) const
    {
        const TfrxComponent *header = Object(aHeaderName);
        QList<TfrxMemoView *> cells;
        // Created cells are siblings of the header in the same band. They are told apart by the
        // "mmoRow" name prefix and by a Left exactly equal to the header's, so a cell moved
        // sideways even slightly would not be counted.
        for (const auto &child : header->Parent()->Children())
            if (auto *memo = dynamic_cast<TfrxMemoView *>(child.get());
                memo && memo != header && memo->Name().startsWith(QLatin1String("mmoRow")) &&
                memo->Left() == header->Left())
                cells.append(memo);
        return cells;
    }

    std::shared_ptr<QList<TCitizenCell>> Row = std::make_shared<QList<TCitizenCell>>(ResidentRow());
    TSeamGuards FSeams;
    TReportPrintManager Manager;
    std::unique_ptr<TReportDef> Definition;
    // Declared last so that it is destroyed first, while the report and the definition it works on
    // still exist.
    std::unique_ptr<TReportPrintHelper> Helper;
};

// The ids are 71 for the active reductions, 72 for the card information, 73 for the refusal and 74
// for the application.
TEST_F(CitizenPrintouts, OnlyTheFourLettersHaveAHelper)
{
    for (int id : {71, 72, 73, 74})
        EXPECT_NE(CreateReportPrintHelper(Manager, id), nullptr) << id;
    try {
        // An unknown id is answered with an exception, not with a null helper, so reaching the
        // next line is the failure.
        static_cast<void>(CreateReportPrintHelper(Manager, 70));
        ADD_FAILURE() << "id 70";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Nieznany AReportID (CreateReportPrintHelper)!"));
    }
}

TEST_F(CitizenPrintouts, TheApplicationFillsItsBoxesConsentsAndTexts)
{
    auto &helper = Open<TCitizensCardApplicationPrintHelper>(74, server::demoCardApplicationLayout());
    TLPCPrintCitizensCardApplicationParameters &set = *helper.PrintCitizensCardApplicationParameters();
    // The procedure here ignores the value; 17 is there to be recognised in the request checked
    // further down.
    set.SetPerson_ID(17);
    // Opposite answers for the two consents show that each pair of boxes follows its own switch
    // and that the "not" box is the reverse of its partner.
    set.SetAcceptEmail(false);
    set.SetAcceptPhone(true);
    // The run "$$##@@" inside a text stands for a line break and comes out as CR LF.
    set.SetTitle(QStringLiteral("WNIOSEK$$##@@o kartę"));
    helper.FillPrintLayout();
    EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(QLatin1Char('\n')).toStdString();

    EXPECT_EQ(Text(QStringLiteral("mmoTitle")), QStringLiteral("WNIOSEK\r\no kartę"));
    EXPECT_EQ(Text(QStringLiteral("mmoPlaceAndDate1")), QStringLiteral("Gdańsk, 05.03.2024"));
    EXPECT_EQ(Text(QStringLiteral("mmoCompany")), QStringLiteral("Urząd Gminy\r\nul. Rynek 1, 00-950 Wola"));
    EXPECT_EQ(Text(QStringLiteral("mmoPerson")), QStringLiteral("Imię i nazwisko: Anna Nowak"));
    // One character goes to each box, numbered from 1: "85010112345" puts "8" in the first and "5"
    // in the eleventh.
    EXPECT_EQ(Text(QStringLiteral("mmoPESEL1")), QStringLiteral("8"));
    EXPECT_EQ(Text(QStringLiteral("mmoPESEL11")), QStringLiteral("5"));
    // "SetAdresZamieszkania" 0: the address, even with a correspondence address filled.
    EXPECT_EQ(Text(QStringLiteral("mmoAddress")), QStringLiteral("Adres: ul. Leśna 7"));
    // The second place line leaves dots for a date written by hand, although the row has a date.
    EXPECT_EQ(Text(QStringLiteral("mmoPlaceAndDate2")), QStringLiteral("Gdańsk, dnia ........................"));
    EXPECT_FALSE(Checked(QStringLiteral("chkAcceptEmail")));
    EXPECT_TRUE(Checked(QStringLiteral("chkNotAcceptEmail")));
    EXPECT_TRUE(Checked(QStringLiteral("chkAcceptPhone")));
    EXPECT_FALSE(Checked(QStringLiteral("chkNotAcceptPhone")));
    EXPECT_TRUE(Text(QStringLiteral("mmoFooter")).startsWith(QStringLiteral("Tessaria ")));
    EXPECT_TRUE(Text(QStringLiteral("mmoFooter")).endsWith(TCitizensPrintHelper::ApplicationDate(Date())));
    // The procedure got the set's office and resident.
    const auto calls = Requests(QStringLiteral("GetDataSet"));
    // Stops the test here when no request was made, since last() needs a list that is not empty.
    ASSERT_FALSE(calls.isEmpty());
    EXPECT_TRUE(calls.last().body.contains("@Person_ID=17")) << calls.last().body.toStdString();

    const struct
    {
        bool save;
        bool print;
        bool withoutPrint;
    } switches[] = {{true, false, true}, {true, true, false}, {false, false, false}};
    // Saving without printing needs saving on and printing off; with both off it is false as well.
    // The helper follows the set at once, with no new fill in between.
    for (const auto &s : switches) {
        set.SetSavePrint(s.save);
        set.SetPrint(s.print);
        EXPECT_EQ(helper.SaveWithoutPrint(), s.withoutPrint) << s.save << s.print;
        EXPECT_EQ(helper.SavePrint(), s.save);
    }
}

// Nine characters leave boxes 10 and 11 empty. Of the twelve in "123456789012" the tenth, "0", and
// the eleventh, "1", are printed and the final "2" is dropped. An empty number empties the boxes
// without an error.
TEST_F(CitizenPrintouts, PESELBoxesTakeWhatThereIsUpToEleven)
{
    const struct
    {
        const char *pesel;
        const char *box9;
        const char *box10;
        const char *box11;
    } cases[] = {{"123456789", "9", "", ""}, {"123456789012", "9", "0", "1"}, {"", "", "", ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pesel);
        SetCell(*Row, QStringLiteral("PESEL"), QString::fromLatin1(c.pesel));
        // The other side of the address choice: 1 takes MailAddress, where the application test
        // with 0 got Address.
        SetCell(*Row, QStringLiteral("SetAdresZamieszkania"), qint64(1));
        auto &helper = Open<TCitizensCardApplicationPrintHelper>(74, server::demoCardApplicationLayout());
        helper.FillPrintLayout();
        EXPECT_EQ(Text(QStringLiteral("mmoPESEL9")), QLatin1String(c.box9));
        EXPECT_EQ(Text(QStringLiteral("mmoPESEL10")), QLatin1String(c.box10));
        EXPECT_EQ(Text(QStringLiteral("mmoPESEL11")), QLatin1String(c.box11));
        EXPECT_EQ(Text(QStringLiteral("mmoAddress")), QStringLiteral("Adres: ul. Polna 2"));
    }
}

TEST_F(CitizenPrintouts, WhatCannotBePrintedStopsWithItsMessage)
{
    const struct
    {
        const char *name;
        // Run after Open, because one of the cases renames an object in the loaded layout and a
        // new load would bring it back. The changes to the row still count, as the data is fetched
        // during the fill.
        std::function<void()> spoil;
        QString message;
    } cases[] = {
        {"missing column", [this] { Row->removeLast(); },
         QStringLiteral("GetReportDataField: niepoprawna nazwa AFieldName: Email")},
        {"no date", [this] { SetCell(*Row, QStringLiteral("Date"), QStringLiteral("jutro")); },
         QStringLiteral("'jutro' nie jest poprawną datą")},
        {"missing object",
         [this] { Manager.Report().FindObject(QStringLiteral("mmoPESEL3"))->SetName(QStringLiteral("mmoX")); },
         QStringLiteral("TBasePrintHelper.GetMemo - nie znaleziono obiektu: mmoPESEL3")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        *Row = ResidentRow();
        auto &helper = Open<TCitizensCardApplicationPrintHelper>(74, server::demoCardApplicationLayout());
        c.spoil();
        try {
            helper.FillPrintLayout();
            ADD_FAILURE() << "filled";
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }

    // A template that is no "%s" template.
    *Row = ResidentRow();
    auto &helper = Open<TCitizensCardApplicationPrintHelper>(74, server::demoCardApplicationLayout());
    // The memo's own text in the layout is the template for its value, so a placeholder for a
    // number cannot take the phone, which is text.
    static_cast<TfrxMemoView *>(Object(QStringLiteral("mmoPhone")))->SetText(QStringLiteral("Telefon: %d"));
    EXPECT_THROW(helper.FillPrintLayout(), EConvertError);
}

TEST_F(CitizenPrintouts, TablesWithoutRowsSayNoneAndHideTheirHeaders)
{
    // Broken JSON and stray bytes are handled like an empty list: the letter says there is nothing
    // and no exception leaves the fill.
    const char *const empties[] = {"", "[]", "[", "[{}]", "\x01\x02junk"};
    for (const char *empty : empties) {
        SCOPED_TRACE(empty);
        SetCell(*Row, QStringLiteral("GroupsJSON"), QString::fromLatin1(empty));
        // A NULL column for the cards and an empty list for the reductions have to give the same
        // "brak" result as the group texts tried by the loop.
        SetCell(*Row, QStringLiteral("CardsJSON"), server::SqlValue());
        SetCell(*Row, QStringLiteral("DiscountsJSON"), QStringLiteral("[]"));
        auto &helper = Open<TCitizensCardInfoPrintHelper>(72, server::demoCardInfoLayout());
        // Read before the fill, which changes the band: without rows GroupsChild ends up exactly
        // as high as this header.
        const double headerHeight = Height(QStringLiteral("mmoGroupsHeader"));
        helper.FillPrintLayout();
        // The conversion to QByteArray compares the characters; two plain const char pointers
        // would be compared by address.
        if (QByteArray(empty) == "[{}]") {
            // One object without the keys: one row of empty cells.
            EXPECT_EQ(CellsUnder(QStringLiteral("mmoGroupsRowNumberHeader")).size(), 1);
            continue;
        }
        EXPECT_EQ(Text(QStringLiteral("mmoGroupsHeader")), QStringLiteral("Grupy - brak"));
        EXPECT_EQ(Height(QStringLiteral("GroupsChild")), headerHeight);
        EXPECT_FALSE(Object(QStringLiteral("mmoGroupsGroupNameHeader"))->Visible());
        EXPECT_EQ(Text(QStringLiteral("mmoCardsHeader")), QStringLiteral("Karty - brak"));
        EXPECT_FALSE(Object(QStringLiteral("mmoCardsDReturnHeader"))->Visible());
        EXPECT_EQ(Text(QStringLiteral("mmoDiscountsHeader")), QStringLiteral("Ulgi - brak"));
        EXPECT_FALSE(Object(QStringLiteral("mmoDiscountsDiscountTypeHeader"))->Visible());
    }
}

TEST_F(CitizenPrintouts, CardBlocksAndReductionRowsGrowTheirBands)
{
    SetCell(*Row, QStringLiteral("GroupsJSON"),
            QStringLiteral(R"([{"Num":"1","GroupType":"Wiek","GroupName":"Seniorzy \"70+\""}])"));
    // The second description contains a quote, a comma and a quote, the very sequence that
    // separates two JSON values. Cutting the text at such marks would split it. The first card has
    // no ReturnDate and the second no CREATED.
    SetCell(*Row, QStringLiteral("CardsJSON"),
            QStringLiteral(
                R"([{"Num":"1","CardNumber":"0001","PrintDesc":"A","BarCode":"B1","CREATED":"2024-01-01"},)"
                R"({"Num":"2","CardNumber":"0002","PrintDesc":"x\",\"y","BarCode":"B2","ReturnDate":"2024-02-02"}])"));
    SetCell(
        *Row, QStringLiteral("DiscountsJSON"),
        QStringLiteral(R"([{"Num":"1","DiscountName":"Ulga \u0105","ValidFrom":"2024-01-01","ValidTo":"",)"
                       R"("DiscountType":"ustawowa"},{"Num":"2","DiscountName":"B"},{"Num":"3","DiscountName":"C"}])"));
    auto &helper = Open<TCitizensCardInfoPrintHelper>(72, server::demoCardInfoLayout());
    // The sizes are taken before the fill, because the fill makes the bands taller and the
    // expected values are built from the layout's own measures.
    const double discountsBand = Height(QStringLiteral("DiscountsChild"));
    const double discountRow = Height(QStringLiteral("mmoDiscountsRowNumberHeader"));
    const TfrxComponent *number = Object(QStringLiteral("mmoCardsNumberHeader"));
    // Distance from the top of the number line to the bottom of the code line, taking both lines
    // as equally high. With tops at 10 and 50 and a height of 20, a block would be 50 - 10 + 20 =
    // 60.
    const double blockHeight = Object(QStringLiteral("mmoCardsCodeHeader"))->Top() - number->Top() + number->Height();
    const double rowNumberTop = Object(QStringLiteral("mmoCardsRowNumberHeader"))->Top();
    helper.FillPrintLayout();
    EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(QLatin1Char('\n')).toStdString();

    // Valid JSON keeps escapes and a value holding the splitting's marks whole.
    EXPECT_EQ(CellsUnder(QStringLiteral("mmoGroupsGroupNameHeader")).value(0)->Text(),
              QStringLiteral("Seniorzy \"70+\""));
    // Three reductions: three rows, the band three rows taller; a reduction without a type has an empty cell.
    const QList<TfrxMemoView *> types = CellsUnder(QStringLiteral("mmoDiscountsDiscountTypeHeader"));
    // The at() calls below need the three cells to exist, so a wrong count ends the test here.
    ASSERT_EQ(types.size(), 3);
    EXPECT_EQ(types.at(0)->Text(), QStringLiteral("ustawowa"));
    EXPECT_EQ(types.at(1)->Text(), QString());
    EXPECT_EQ(CellsUnder(QStringLiteral("mmoDiscountsDiscountNameHeader")).value(0)->Text(), QStringLiteral("Ulga ą"));
    EXPECT_DOUBLE_EQ(Height(QStringLiteral("DiscountsChild")), discountsBand + 3 * discountRow);
    // The frame's sides are bits, and 1 + 2 + 4 + 8 = 15 sets all four.
    EXPECT_EQ(types.at(2)->IntProp(u"Frame.Typ"), 15);

    // Two cards: two blocks, the second exactly one block lower, each row number spanning its block.
    QList<TfrxComponent *> rowNumbers;
    QStringList values;
    // CellsUnder does not fit the card blocks, where several values stand one below another. The
    // created objects are sorted by name prefix instead: "mmoRow" for the number beside a block,
    // "mmoValue" for its contents.
    for (const auto &child : Object(QStringLiteral("CardsChild"))->Children()) {
        if (child->Name().startsWith(QLatin1String("mmoRow")))
            rowNumbers.append(child.get());
        if (child->Name().startsWith(QLatin1String("mmoValue")))
            values.append(static_cast<TfrxMemoView *>(child.get())->Text());
    }
    ASSERT_EQ(rowNumbers.size(), 2);
    EXPECT_DOUBLE_EQ(rowNumbers.at(0)->Top(), rowNumberTop);
    EXPECT_DOUBLE_EQ(rowNumbers.at(1)->Top(), rowNumberTop + blockHeight);
    EXPECT_DOUBLE_EQ(rowNumbers.at(0)->Height(), blockHeight);
    EXPECT_EQ(rowNumbers.at(0)->IntProp(u"Font.Style"), 1);
    // Two cards with nine values each. Neither card has all the keys, so a value missing from the
    // JSON still gets its memo.
    EXPECT_EQ(values.size(), 18);
    // Values in a block are printed with a space in front, which the expected texts have to
    // include.
    EXPECT_TRUE(values.contains(QStringLiteral(" x\",\"y")));
    EXPECT_TRUE(values.contains(QStringLiteral(" 2024-02-02")));
    // The band ends right below the last block: the top of the first block plus two block heights.
    EXPECT_DOUBLE_EQ(Height(QStringLiteral("CardsChild")), rowNumberTop + 2 * blockHeight);
    EXPECT_FALSE(Object(QStringLiteral("mmoCardsNumberHeader"))->Visible());
}

TEST_F(CitizenPrintouts, ActiveReductionsPrintFramedRows)
{
    SetCell(*Row, QStringLiteral("DiscountsJSON"),
            QStringLiteral(R"([{"Num":"1","DiscountName":"A"},{"Num":"2","DiscountName":"B"}])"));
    auto &helper = Open<TCitizensActiveDiscountsPrintHelper>(71, server::demoActiveDiscountsLayout());
    // Taken before the fill; the band has to grow by one row height for each of the two
    // reductions.
    const double band = Height(QStringLiteral("DiscountsChild"));
    helper.FillPrintLayout();
    const QList<TfrxMemoView *> numbers = CellsUnder(QStringLiteral("mmoDiscountsRowNumberHeader"));
    ASSERT_EQ(numbers.size(), 2);
    EXPECT_EQ(numbers.at(1)->Text(), QStringLiteral("2"));
    EXPECT_EQ(numbers.at(1)->Prop(u"HAlign"), QStringLiteral("haCenter"));
    EXPECT_EQ(numbers.at(1)->IntProp(u"Frame.Typ"), 15);
    EXPECT_DOUBLE_EQ(Height(QStringLiteral("DiscountsChild")), band + 2 * numbers.at(0)->Height());
    EXPECT_EQ(Text(QStringLiteral("mmoPlaceAndDate")), QStringLiteral("Gdańsk, 05.03.2024"));
}

// The row holds just the three columns this letter uses, since a column that is asked for and
// missing stops the fill with an exception. The date comes with a time of midnight here, and the
// letter prints the day alone.
TEST_F(CitizenPrintouts, TheRefusalIsALetterOfTheSetsTexts)
{
    using K = server::FieldKind;
    *Row = {{QStringLiteral("Place"), K::String, QStringLiteral("Gdańsk")},
            {QStringLiteral("Date"), K::DateTime, QStringLiteral("2024-03-05 00:00:00")},
            {QStringLiteral("PersonInfo"), K::Memo, QStringLiteral("Anna Nowak")}};
    // Showing and printing the background are separate: {true, false} keeps the picture visible in
    // the report but out of the printout.
    const struct
    {
        bool show;
        bool print;
    } switches[] = {{false, false}, {true, false}, {true, true}};
    for (const auto &s : switches) {
        auto &helper = Open<TCitizensCardRejectionPrintHelper>(73, server::demoCardRejectionLayout());
        TLPCPrintCitizensCardRejectionParameters &set = *helper.PrintCitizensCardRejectionParameters();
        set.SetShowBackPicture(s.show);
        set.SetPrintBackPicture(s.print);
        // With an empty header text the header memo still gets the person's data, followed by the
        // line break that would lead to the text.
        set.SetTextHeader(QString());
        set.SetText(QStringLiteral("Pierwsza$$##@@Druga"));
        helper.FillPrintLayout();
        const auto *background = static_cast<TfrxPictureView *>(Object(QStringLiteral("fpvPrintPicture")));
        EXPECT_EQ(background->Visible(), s.show);
        EXPECT_EQ(background->Printable(), s.print);
        EXPECT_EQ(Text(QStringLiteral("mmoDateAndPlace")), QStringLiteral("Gdańsk, 05.03.2024"));
        EXPECT_EQ(Text(QStringLiteral("mmoTextHeader")), QStringLiteral("Anna Nowak\r\n"));
        EXPECT_EQ(Text(QStringLiteral("mmoText")), QStringLiteral("Pierwsza\r\nDruga"));
        EXPECT_EQ(Text(QStringLiteral("mmoPersonInfo")), QStringLiteral("Anna Nowak"));
    }
}

// What the prepared pages print, cell by cell in page order, and on how many pages.
QStringList PrintedCells(const TfrxPreparedReport &aPrepared, int &aPages)
{
    const TfrxExportGrid grid = FrxExportGrid(aPrepared, false);
    QStringList cells;
    // Overwrites whatever the caller had in aPages, so one variable can serve two reports in turn.
    aPages = aPrepared.PageCount();
    for (const TfrxExportRow &row : grid.Rows)
        for (const TfrxExportCell &cell : row.Cells)
            if (!cell.Text.isEmpty())
                cells.append(cell.Text);
    return cells;
}

// A table of 500 rows and a text of 10,000 characters go on over as many pages as they need, every
// row and every word printed once, in order.
TEST_F(CitizenPrintouts, LongTablesAndTextsAreWrappedAndPagedWithNothingCut)
{
    QStringList rows;
    // arg() replaces all occurrences of %1, so the number and the name of a row carry the same i.
    for (int i = 1; i <= 500; ++i)
        rows.append(QStringLiteral(R"({"Num":"%1","DiscountName":"Ulga numer %1","DiscountType":"ustawowa"})").arg(i));
    SetCell(*Row, QStringLiteral("DiscountsJSON"), QLatin1Char('[') + rows.join(QLatin1Char(',')) + QLatin1Char(']'));
    auto &discounts = Open<TCitizensActiveDiscountsPrintHelper>(71, server::demoActiveDiscountsLayout());
    discounts.FillPrintLayout();
    ASSERT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(QLatin1Char('\n')).toStdString();
    Manager.PrepareReport();
    ASSERT_NE(Manager.PreparedPages(), nullptr);
    int pages = 0;
    QStringList printed = PrintedCells(*Manager.PreparedPages(), pages);
    // Ten pages for 500 rows means no more than 50 rows on an average page; far fewer pages would
    // suggest rows lost or laid over each other.
    EXPECT_GE(pages, 10);
    // Starting at -1 makes the first search begin at index 0. Later searches begin just after the
    // previous hit, so a row printed out of order is not found.
    qsizetype at = -1;
    for (int i = 1; i <= 500; ++i) {
        const qsizetype found = printed.indexOf(QStringLiteral("Ulga numer %1").arg(i), at + 1);
        // A missing row gives -1, which is not greater than at. The list search compares whole
        // cells, so "Ulga numer 1" does not match "Ulga numer 10".
        ASSERT_GT(found, at) << "row " << i;
        at = found;
    }
    // Exactly 500 rules out rows printed twice, for instance around a page break, which the search
    // in order would not notice.
    EXPECT_EQ(printed.count(QStringLiteral("ustawowa")), 500);

    using K = server::FieldKind;
    *Row = {{QStringLiteral("Place"), K::String, QStringLiteral("Gdańsk")},
            {QStringLiteral("Date"), K::String, QStringLiteral("2024-03-05")},
            {QStringLiteral("PersonInfo"), K::Memo, QStringLiteral("Anna Nowak")}};
    QStringList words;
    // Numbered words make each one unique, so a lost or repeated word breaks the comparison with
    // the whole text.
    for (int i = 1; words.join(QLatin1Char(' ')).size() < 10000; ++i)
        words.append(QStringLiteral("słowo%1").arg(i));
    // Cutting at 10000 characters can split the last word, so the last piece is dropped. The text
    // then ends with the last but one entry of words, which is the word the footer is compared
    // with at the end.
    const QString text = words.join(QLatin1Char(' ')).left(10000).section(QLatin1Char(' '), 0, -2);
    auto &refusal = Open<TCitizensCardRejectionPrintHelper>(73, server::demoCardRejectionLayout());
    refusal.PrintCitizensCardRejectionParameters()->SetText(text);
    refusal.PrintCitizensCardRejectionParameters()->SetFooter(QStringLiteral("Pouczenie na końcu"));
    refusal.FillPrintLayout();
    ASSERT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(QLatin1Char('\n')).toStdString();
    Manager.PrepareReport();
    ASSERT_NE(Manager.PreparedPages(), nullptr);
    printed = PrintedCells(*Manager.PreparedPages(), pages);
    EXPECT_GE(pages, 2);
    // Line wraps and page breaks become single spaces, so the text can be compared whole wherever
    // the lines were broken.
    const QString all = printed.join(QLatin1Char(' ')).simplified();
    EXPECT_TRUE(all.contains(text)) << "the text is cut or broken";
    // What stands below the text follows it.
    EXPECT_GT(all.indexOf(QStringLiteral("Pouczenie na końcu")), all.indexOf(words.at(words.size() - 2)));
}

} // namespace

namespace {

// The final "-" sends the text to standard output, and -layout keeps it placed as on the page.
// When the program does not start or finish in time, the expectation fails and the result holds
// what was read until then.
QString PdfText(const QString &aPdf)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), aPdf, QStringLiteral("-")});
    EXPECT_TRUE(pdftotext.waitForFinished(60000));
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

// Draws the first page as a small picture and looks for one pixel darker than mid-grey. The prefix
// must be different for each document, because the pictures are found by how their names begin.
bool PageHasInk(const QString &aPdf, const QString &aPrefix)
{
    QProcess pdftoppm;
    pdftoppm.start(QStringLiteral("pdftoppm"),
                   {QStringLiteral("-r"), QStringLiteral("30"), QStringLiteral("-png"), QStringLiteral("-f"),
                    QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), aPdf, aPrefix});
    EXPECT_TRUE(pdftoppm.waitForFinished(60000));
    // pdftoppm adds the page number to the prefix, with as many digits as the page count needs, so
    // the name is searched for and not built.
    const QFileInfoList pages =
        QFileInfo(aPrefix).dir().entryInfoList({QFileInfo(aPrefix).fileName() + QStringLiteral("*.png")}, QDir::Files);
    if (pages.isEmpty())
        return false;
    const QImage image(pages.first().filePath());
    // A picture that could not be read has no height, so the loop is skipped and the page counts
    // as blank.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                return true;
    return false;
}

TEST_F(CitizenPrintouts, TheDemoLettersPrintTheDemoResidentIntoPdf)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "poppler-utils missing";
    SeedDemo({server::ResidentsTag, server::ParametersTag});
    server::Database &db = Harness.Server().database();
    // Picks the resident with the lowest id who has both a card and a reduction. Without them the
    // card number could not be looked for, and "Ulgi - brak" would be a correct printout.
    const qint64 person = server::toInt64(
        db.scalar(QStringLiteral("SELECT x.Driver_ID FROM em_card_x_passanger x WHERE x.EmCard_ID > 0 AND EXISTS"
                                 " (SELECT 1 FROM driver_fare_price_reductions r WHERE r.Driver_ID = x.Driver_ID)"
                                 " ORDER BY x.Driver_ID LIMIT 1")));
    ASSERT_GT(person, 0);
    const server::SqlResult resident =
        db.query(QStringLiteral("SELECT last_name, pesel FROM persons WHERE id = ?1"), {person});
    const QString lastName = server::toText(resident.Rows.first().value(0));
    const QString pesel = server::toText(resident.Rows.first().value(1));
    // The join leaves out assignments without a card, and the lowest assignment id makes the
    // choice the same on each run.
    const QString cardNumber = server::toText(
        db.scalar(QStringLiteral("SELECT c.CardNumber FROM em_card_x_passanger x JOIN em_cards c ON c.ID = x.EmCard_ID"
                                 " WHERE x.Driver_ID = ?1 ORDER BY x.ID LIMIT 1"),
                  {person}));
    QTemporaryDir folder;
    for (const int id : {71, 72, 73, 74}) {
        SCOPED_TRACE(id);
        // Errors of an earlier letter would otherwise be reported again for the following ones.
        Messages.Errors.clear();
        std::unique_ptr<TReportDef> definition = Create<TReportDef>();
        // Here the definition and the layout come from the seeded server under the letter's own
        // id, not from the fixture's Definition and Row, so the procedures it names supply the
        // data.
        ASSERT_TRUE(definition->ReadFromDatabase(id));
        const std::unique_ptr<QBuffer> layout = TDBReportDefActions::GetReportDefPrintLayout(id, nullptr);
        ASSERT_NE(layout, nullptr);
        TReportPrintManager manager;
        manager.LoadPrintLayout(layout->data());
        // Comes back as the base class. The casts below find the letter's actual class, through
        // which its own parameter set is reached.
        std::unique_ptr<TReportPrintHelper> helper = CreateReportPrintHelper(manager, id);
        helper->SetDataBaseItem(definition.get());
        // Every set has the resident as item 101.
        if (auto *h = dynamic_cast<TCitizensCardApplicationPrintHelper *>(helper.get()))
            h->Params()->SetPerson_ID(static_cast<int>(person));
        if (auto *h = dynamic_cast<TCitizensCardInfoPrintHelper *>(helper.get()))
            h->Params()->SetPerson_ID(static_cast<int>(person));
        if (auto *h = dynamic_cast<TCitizensActiveDiscountsPrintHelper *>(helper.get()))
            h->Params()->SetPerson_ID(static_cast<int>(person));
        if (auto *h = dynamic_cast<TCitizensCardRejectionPrintHelper *>(helper.get()))
            h->Params()->SetPerson_ID(static_cast<int>(person));
        helper->FillPrintLayout();
        EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(QLatin1Char('\n')).toStdString();
        manager.PrepareReport();
        ASSERT_NE(manager.PreparedPages(), nullptr);
        const QString pdf = folder.filePath(QStringLiteral("wydruk%1.pdf").arg(id));
        ExportFrxPdf(*manager.PreparedPages(), pdf, {});
        const QString text = PdfText(pdf);
        QString closed = text;
        // The PESEL is printed one digit to a box, and the extracted text may have gaps between
        // the digits. Without spaces the number can be found whole.
        closed.remove(QLatin1Char(' '));
        EXPECT_TRUE(text.contains(lastName)) << text.toStdString();
        // The refusal is left out, as it has no PESEL boxes; its text is checked for the
        // resident's name alone.
        if (id != 73) {
            EXPECT_TRUE(closed.contains(pesel)) << text.toStdString();
            EXPECT_TRUE(text.contains(GetProductVersion())) << text.toStdString();
            EXPECT_TRUE(text.contains(TCitizensPrintHelper::ApplicationDate(Date()))) << text.toStdString();
        }
        if (id == 72) {
            EXPECT_TRUE(text.contains(cardNumber)) << text.toStdString();
        }
        // These two letters list reductions, and the resident was chosen for having one, so the
        // text for an empty table would mean that the data was lost on the way.
        if (id == 71 || id == 72) {
            EXPECT_FALSE(text.contains(QStringLiteral("Ulgi - brak"))) << text.toStdString();
        }
        // Text can be extracted from a PDF even when nothing of it is visible, so the page is also
        // drawn and checked for dark pixels.
        EXPECT_TRUE(PageHasInk(pdf, folder.filePath(QStringLiteral("strona%1").arg(id))));
    }
}

} // namespace
