// The print helper base over a report-data layout: column captions, showing and hiding columns,
// paper narrowing and fitting, the lookups' failure text and memo texts used as formats.
#include "core/print/BasePrintHelper.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/report/FrxXml.h"

#include <gtest/gtest.h>

namespace {

// Runs TBasePrintHelper over a small report that ListLayout writes as XML and ReadFrxReport
// parses, then checks both the answers and the changed report objects. The helper finds the parts
// of a column by name: for Name these are dbmmoName, mmoNameHeader and mmoNameSum. It works on the
// report through a plain pointer and changes it in place, so the report must outlive the helper,
// and each paper case starts from a fresh layout. TTestHelper makes the base members the tests
// need callable. The parameter wizard is set on the class, not on one helper, so the test that
// installs it also removes it.
class TTestHelper : public TBasePrintHelper
{
public:
    using TBasePrintHelper::FitPageToPaperWidth;
    using TBasePrintHelper::GetCheckBox;
    using TBasePrintHelper::GetMemo;
    using TBasePrintHelper::SetReportColumnVisible;
    using TBasePrintHelper::TBasePrintHelper;
};

// The sizes differ on purpose so that a test can tell which one was used: the row number is 10
// wide in the header and 40 in the data band, and Name is 120 and 100. City has a hint as well as
// a header text, and Bare has neither.
QByteArray ListLayout(double aPaperWidth = 210, bool aRowNumber = true)
{
    QByteArray rows =
        aRowNumber ? "      <TfrxMemoView Name=\"mmoRowNumberHeader\" Left=\"5\" Width=\"10\" Height=\"20\"/>\r\n" : "";
    QByteArray data =
        aRowNumber ? "      <TfrxMemoView Name=\"mmoRowNumber\" Left=\"7\" Width=\"40\" Height=\"20\"/>\r\n" : "";
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<TfrxReport Version=\"6.9.3\">\r\n"
           "  <TfrxReportPage Name=\"Page1\" PaperWidth=\"" +
           QByteArray::number(aPaperWidth) +
           "\" PaperHeight=\"297\">\r\n"
           "    <TfrxPageHeader Name=\"PageHeader1\" Height=\"20\" Top=\"0\" Width=\"718\">\r\n" +
           rows +
           "      <TfrxMemoView Name=\"mmoNameHeader\" Left=\"50\" Width=\"120\" Height=\"20\" Text=\"Nazwisko "
           "i&#13;&#10;imię,\"/>\r\n"
           "      <TfrxMemoView Name=\"mmoCityHeader\" Left=\"170\" Width=\"80\" Height=\"20\" Text=\"Miasto\"/>\r\n"
           "    </TfrxPageHeader>\r\n"
           "    <TfrxMasterData Name=\"MasterData\" Height=\"20\" Top=\"40\" Width=\"718\" "
           "DataSetName=\"MasterDataSet\">\r\n" +
           data +
           "      <TfrxMemoView Name=\"dbmmoName\" Left=\"50\" Width=\"100\" Height=\"20\" "
           "DisplayFormat.FormatStr=\"%2.2n\"/>\r\n"
           "      <TfrxMemoView Name=\"dbmmoCity\" Left=\"170\" Width=\"80\" Height=\"20\" Hint=\"Miejscowość\"/>\r\n"
           "      <TfrxMemoView Name=\"dbmmoBare\" Left=\"250\" Width=\"30\" Height=\"20\"/>\r\n"
           "    </TfrxMasterData>\r\n"
           "    <TfrxReportSummary Name=\"Summary\" Height=\"20\" Top=\"80\" Width=\"718\">\r\n"
           "      <TfrxMemoView Name=\"mmoNameSum\" Left=\"50\" Width=\"100\" Height=\"20\"/>\r\n"
           "    </TfrxReportSummary>\r\n"
           "  </TfrxReportPage>\r\n</TfrxReport>\r\n";
}

TEST(BasePrintHelper, ColumnCaptions)
{
    const std::unique_ptr<TfrxReport> report = ReadFrxReport(ListLayout());
    TTestHelper helper(report.get());
    // A hint wins over the header text, so City gives "Miejscowość" and not "Miasto". Without a
    // hint the header text is used, with its line break and its comma each turned into a space.
    // Bare falls back to its own name between # signs, and an unknown column gives an empty text.
    const struct
    {
        const char *Column;
        const char *Caption;
    } cases[] = {
        {"City", "Miejscowość"}, {"Name", "Nazwisko i imię "}, {"Bare", "#Bare#"}, {"RowNumber", "Lp."},
        {"Nothing", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(helper.GetReportMemoText(QString::fromLatin1(c.Column)), QString::fromUtf8(c.Caption)) << c.Column;
    EXPECT_EQ(helper.GetReportMemoDisplayFormat(QStringLiteral("Name")), QStringLiteral("%2.2n"));
    EXPECT_TRUE(helper.GetReportMemoVisible(QStringLiteral("Name")));
    EXPECT_FALSE(helper.GetReportMemoVisible(QStringLiteral("Nothing")));
}

TEST(BasePrintHelper, PaperNarrowedAndFitted)
{
    const struct
    {
        // In millimetres, while Dec is in pixels at 96 per inch: 100 pixels are 26.46 mm. 400
        // becomes 373.54, wider than A4 landscape, so it is kept and the height follows the A4
        // ratio. 320 becomes 293.54, between 210 and 297, and is raised to 297 by 210.
        double Width;
        double Dec; // screen pixels
        double NewWidth;
        double NewHeight;
        bool Landscape;
    } narrowing[] = {
        {210, 100, 210, 297, false}, // 210 - 26.46 mm stays A4 portrait
        {400, 100, 373.54, 373.54 * 210 / 297, true},
        {320, 100, 297, 210, true},
    };
    for (const auto &c : narrowing) {
        const std::unique_ptr<TfrxReport> report = ReadFrxReport(ListLayout(c.Width));
        TTestHelper helper(report.get());
        // The page is found although its name is written "page1" here and "Page1" in the layout.
        helper.DecPagePaperWidth(QStringLiteral("page1"), c.Dec);
        const TfrxReportPage *page = report->FindPage(u"Page1");
        EXPECT_NEAR(page->PaperWidth(), c.NewWidth, 0.01) << c.Width;
        EXPECT_NEAR(page->PaperHeight(), c.NewHeight, 0.01) << c.Width;
        EXPECT_EQ(page->Landscape(), c.Landscape) << c.Width;
        // An unknown page is passed over without raising.
        helper.DecPagePaperWidth(QStringLiteral("NoSuchPage"), 100);
    }
    const struct
    {
        // 350 keeps its width and gets the height 350 * 210 / 297 = 247.47; 250 is raised to 297.
        // Unlike the narrowing above, a page of 180 keeps its width and is not raised to 210.
        double Width;
        double NewWidth;
        double NewHeight;
        bool Landscape;
    } fitting[] = {{350, 350, 247.47, true}, {250, 297, 210, true}, {180, 180, 297, false}};
    for (const auto &c : fitting) {
        const std::unique_ptr<TfrxReport> report = ReadFrxReport(ListLayout(c.Width));
        TTestHelper helper(report.get());
        helper.FitPageToPaperWidth();
        const TfrxReportPage *page = report->FindPage(u"Page1");
        EXPECT_NEAR(page->PaperWidth(), c.NewWidth, 0.01) << c.Width;
        EXPECT_NEAR(page->PaperHeight(), c.NewHeight, 0.01) << c.Width;
        EXPECT_EQ(page->Landscape(), c.Landscape) << c.Width;
    }
    // 10 mm at 96 pixels per inch are 37.8, rounded to 38.
    EXPECT_EQ(TBasePrintHelper::MilimeterToPixel(10), 38);
}

TEST(BasePrintHelper, ColumnsShownAfterTheRowNumberAndHidden)
{
    const std::unique_ptr<TfrxReport> report = ReadFrxReport(ListLayout());
    TTestHelper helper(report.get());
    // A left of 0 asks for the first place after the row number. The answer is the right edge of
    // the column, to be passed as the left of the next one.
    double left = helper.SetReportColumnVisible(QStringLiteral("Name"), true, 0, TfrxAlign::baWidth);
    EXPECT_DOUBLE_EQ(left, 40 + 120) << "right after the 40-pixel row number, the header's width";
    EXPECT_DOUBLE_EQ(report->FindObject(u"dbmmoName")->Left(), 40);
    // The data memo takes the header's width and grows from 100 to 120.
    EXPECT_DOUBLE_EQ(report->FindObject(u"dbmmoName")->Width(), 120);
    EXPECT_DOUBLE_EQ(report->FindObject(u"mmoNameSum")->Left(), 40);
    // The row number's header is widened from 10 to match its data memo.
    EXPECT_DOUBLE_EQ(report->FindObject(u"mmoRowNumberHeader")->Width(), 40);
    EXPECT_EQ(report->FindObject(u"dbmmoName")->Prop(u"Align"), QStringLiteral("baWidth"));
    left = helper.SetReportColumnVisible(QStringLiteral("City"), true, left, TfrxAlign::baWidth);
    EXPECT_DOUBLE_EQ(left, 160 + 80);

    // Hiding also sets the width to 0, and the paper remains at 210.
    EXPECT_DOUBLE_EQ(helper.SetReportColumnVisible(QStringLiteral("City"), false, 0, TfrxAlign::baNone), 0);
    const TfrxComponent *city = report->FindObject(u"dbmmoCity");
    EXPECT_FALSE(city->Visible());
    EXPECT_DOUBLE_EQ(city->Width(), 0);
    EXPECT_DOUBLE_EQ(report->FindPage(u"Page1")->PaperWidth(), 210);
    // A missing column answers 0 and not the 10 passed in; a next column given that 0 would be
    // placed right after the row number.
    EXPECT_DOUBLE_EQ(helper.SetReportColumnVisible(QStringLiteral("Missing"), true, 10, TfrxAlign::baWidth), 0);
}

TEST(BasePrintHelper, MissingObjectsStopWithTheirName)
{
    const std::unique_ptr<TfrxReport> report = ReadFrxReport(ListLayout());
    TTestHelper helper(report.get());
    // Object names are found regardless of case.
    EXPECT_NE(helper.GetMemo(QStringLiteral("DBMMONAME")), nullptr);
    // A plain EXPECT_THROW would not show the message, which has to name both the method and the
    // missing object.
    try {
        helper.GetCheckBox(QStringLiteral("chkOriginal"));
        ADD_FAILURE() << "no error";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TBasePrintHelper.GetCheckBox - nie znaleziono obiektu: chkOriginal"));
    }
    EXPECT_TRUE(helper.ExecuteParameters(false)) << "no parameter sets: nothing to edit";
}

TEST(BasePrintHelper, TheParameterWizardGetsTheEditorTheHelperAndEverySet)
{
    const std::unique_ptr<TfrxReport> report = ReadFrxReport(ListLayout());
    // Builds one parameter set; an empty editor name leaves the editorClassName attribute out
    // altogether.
    const auto set = [](const QString &aEditor) {
        auto parameters = std::make_unique<TBaseLPCParameters>();
        const QString attribute =
            aEditor.isEmpty() ? QString() : QStringLiteral(" editorClassName=\"%1\"").arg(aEditor);
        parameters->Load(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><lpc_config><config_branch%1>"
                                        "<id>1</id><name>Wydruk</name></config_branch></lpc_config>")
                             .arg(attribute));
        return parameters;
    };
    std::vector<std::unique_ptr<TBaseLPCParameters>> sets;
    sets.push_back(set(QStringLiteral("TframeCardPrintLPCParameterEditor")));
    sets.push_back(set(QString()));
    // Taken before the vector is moved into the helper. The sets keep their addresses when
    // ownership passes on, so the pointers can still be compared below.
    const TBaseLPCParameters *first = sets[0].get();
    const TBaseLPCParameters *second = sets[1].get();
    TTestHelper helper(report.get(), std::move(sets));

    TVariantArray given;
    bool readOnly = false;
    // The lambda holds references to locals while the wizard setting is static, so it is removed
    // again right after the call.
    TBasePrintHelper::SetParametersWizard([&](const TVariantArray &aList, bool aReadOnly) {
        given = aList;
        readOnly = aReadOnly;
        return true;
    });
    EXPECT_TRUE(helper.ExecuteParameters(true));
    TBasePrintHelper::SetParametersWizard({});
    // The list is the editor name, the helper and then the sets, here 2 + 2 = 4. The editor comes
    // from the first set; the second names none.
    ASSERT_EQ(given.size(), 4U);
    EXPECT_EQ(VarToStr(given[0]), QStringLiteral("TframeCardPrintLPCParameterEditor"));
    EXPECT_EQ(given[1].AsObject(), &helper);
    EXPECT_EQ(given[2].AsObject(), first);
    EXPECT_EQ(given[3].AsObject(), second);
    EXPECT_TRUE(readOnly);
    EXPECT_FALSE(helper.ExecuteParameters(false)) << "no wizard installed: nothing was edited";

    // A first set whose branch names no editor has nothing to edit.
    std::vector<std::unique_ptr<TBaseLPCParameters>> plain;
    plain.push_back(set(QString()));
    TTestHelper bare(report.get(), std::move(plain));
    // True although no wizard is installed, whereas the helper above, whose first set names an
    // editor, answers false.
    EXPECT_TRUE(bare.ExecuteParameters(false));
}

TEST(BasePrintHelper, VariablesAndMemoFormats)
{
    const std::unique_ptr<TfrxReport> report = ReadFrxReport(ListLayout());
    TTestHelper helper(report.get(), TVariantArray{Variant(QStringLiteral("a")), Variant(5)});
    EXPECT_EQ(helper.ParamsLength(), 2);
    EXPECT_EQ(VarToStr(helper.GetParams(1)), QStringLiteral("5"));
    // Two parameters allow the indexes 0 and 1; the next one raises.
    EXPECT_THROW(helper.GetParams(2), EListError);
    helper.SetVariable(QStringLiteral("Tytul"), Variant(QStringLiteral("O'Brien")));
    helper.SetVariable(QStringLiteral("Ile"), Variant(2.5));
    // A text is stored as a quoted expression with inner quotes doubled, and a number as plain
    // digits with a decimal point.
    EXPECT_EQ(report->Variable(u"Tytul"), QStringLiteral("'O''Brien'"));
    EXPECT_EQ(report->Variable(u"Ile"), QStringLiteral("2.5"));

    // Values are put in for %s in order and are not scanned again, so the "%d" given as a value
    // stays as it is, while %% becomes a single %.
    EXPECT_EQ(TBasePrintHelper::FormatMemoTemplate(QStringLiteral("Nr %s z %s (100%%)"),
                                                   {QStringLiteral("1"), QStringLiteral("%d")}),
              QStringLiteral("Nr 1 z %d (100%)"));
    // Refused are other letters, a width, a lone % and a template that has more %s than there are
    // values.
    for (const char *bad : {"%d", "%s %s", "%", "%5s", "%x"})
        EXPECT_THROW(TBasePrintHelper::FormatMemoTemplate(QString::fromLatin1(bad), {QStringLiteral("1")}),
                     EConvertError)
            << bad;
}

} // namespace
