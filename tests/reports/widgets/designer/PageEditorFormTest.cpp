// Page setup of a layout page: centimetres shown and typed, the paper list, the dialog without the
// size, subreport pages following, and fields that are no number.
#include "platform/report/FrxObjects.h"
#include "platform/report/FrxXml.h"
#include "reports/widgets/designer/PageEditorForm.h"
#include "tests/support/RecordingUserMessages.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Reads a report from XML text, opens the page setup form on one of its pages, fills the form's
// fields by object name and checks what Apply() writes back to the page in memory. The page holds
// millimetres and the fields centimetres, so a value changes by a factor of ten each way. In this
// layout Sub1 on Page1 names Page2, and that link is what lets a change to Page1 reach Page2,
// which has no margins of its own.
const QByteArray PageSetupLayout = R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport Version="6.9.3">
  <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" PaperSize="9" LeftMargin="10" RightMargin="10" TopMargin="12.5" BottomMargin="10">
    <TfrxMasterData Name="MasterData1" Top="0" Width="700" Height="100">
      <TfrxSubreport Name="Sub1" Left="0" Top="0" Width="100" Height="20" Page="Page2"/>
    </TfrxMasterData>
  </TfrxReportPage>
  <TfrxReportPage Name="Page2" PaperWidth="210" PaperHeight="297" PaperSize="9"/>
</TfrxReport>
)";

// Holds one freshly read report per test, with Page as a plain reference into it. Report must
// therefore stay in place as long as Page or a form opened on it is in use.
class PageEditorFormTest : public ::testing::Test
{
protected:
    // Members are initialised in the order they are declared, so Report has to stay above Page,
    // which is bound by looking into it. Page1 must exist in the layout, as the result of FindPage
    // is dereferenced at once.
    PageEditorFormTest() : Report(ReadFrxReport(PageSetupLayout)), Page(*Report->FindPage(u"Page1")) {}

    // Finds a field by its object name. An unknown name gives null, which the callers would
    // dereference.
    QLineEdit *Edit(TPageEditorForm &aForm, const char *aName)
    {
        return aForm.findChild<QLineEdit *>(QLatin1String(aName));
    }

    TRecordingUserMessages Messages;
    std::unique_ptr<TfrxReport> Report;
    TfrxReportPage &Page;
};

TEST_F(PageEditorFormTest, CentimetresShownAndTyped)
{
    // A whole number of centimetres is shown without decimals, any other with two and a decimal
    // comma: 210 mm gives 21, 12.5 mm gives 1,25.
    EXPECT_EQ(TPageEditorForm::FormatCentimetres(210), QStringLiteral("21"));
    EXPECT_EQ(TPageEditorForm::FormatCentimetres(297), QStringLiteral("29,70"));
    EXPECT_EQ(TPageEditorForm::FormatCentimetres(12.5), QStringLiteral("1,25"));
    // Point and comma both work as the decimal sign, and spaces are dropped even between digits:
    // "1 0,5" is 10.5 cm, so 105 mm. Empty text and a second separator give no value at all, which
    // keeps them apart from a typed zero.
    const struct
    {
        QString Text;
        std::optional<double> Millimetres;
    } cases[] = {{QStringLiteral("1.5"), 15.0},          {QStringLiteral("1,5"), 15.0},
                 {QStringLiteral(" 2 "), 20.0},          {QStringLiteral("1 0,5"), 105.0},
                 {QStringLiteral("abc"), std::nullopt},  {QString(), std::nullopt},
                 {QStringLiteral("1,5,1"), std::nullopt}};
    for (const auto &c : cases)
        EXPECT_EQ(TPageEditorForm::ParseCentimetres(c.Text), c.Millimetres) << c.Text.toStdString();

    TPageEditorForm form(Page, nullptr);
    EXPECT_EQ(Edit(form, "WidthE")->text(), QStringLiteral("21"));
    EXPECT_EQ(Edit(form, "HeightE")->text(), QStringLiteral("29,70"));
    EXPECT_EQ(Edit(form, "MarginTopE")->text(), QStringLiteral("1,25"));
    // The paper's code is kept as the item's data, so the check does not depend on its place in
    // the list.
    EXPECT_EQ(form.findChild<QComboBox *>(QStringLiteral("SizeCB"))->currentData().toInt(), 9);

    // Margins typed either way; typing a width selects the first paper.
    Edit(form, "MarginLeftE")->setText(QStringLiteral("1.5"));
    Edit(form, "MarginRightE")->setText(QStringLiteral("1,5"));
    // Sends key presses, for which QLineEdit emits textEdited; setText does not. The 0 lands after
    // the 21 already there, making 210 cm, the 2100 mm checked below.
    QTest::keyClicks(Edit(form, "WidthE"), QStringLiteral("0"));
    EXPECT_EQ(form.findChild<QComboBox *>(QStringLiteral("SizeCB"))->currentIndex(), 0);
    ASSERT_TRUE(form.Apply());
    EXPECT_DOUBLE_EQ(Page.LeftMargin(), 15);
    EXPECT_DOUBLE_EQ(Page.RightMargin(), 15);
    EXPECT_DOUBLE_EQ(Page.PaperWidth(), 2100);
}

TEST_F(PageEditorFormTest, AFieldThatIsNoNumberAppliesNothing)
{
    // The whole report is compared as XML, so a change to any written property shows, not just one
    // to the field under test.
    const QByteArray before = WriteFrxXml(*Report);
    // A margin may not be negative, though zero is accepted, as the card test below shows. A paper
    // side must be above zero, and an empty field counts as no number.
    const struct
    {
        const char *Edit;
        QString Text;
        QString Field;
    } cases[] = {{"MarginBottomE", QStringLiteral("x"), QStringLiteral("Dolny")},
                 {"MarginLeftE", QStringLiteral("-1"), QStringLiteral("Lewy")},
                 {"WidthE", QStringLiteral("0"), QStringLiteral("Szerokość")},
                 {"HeightE", QString(), QStringLiteral("Wysokość")}};
    for (const auto &c : cases) {
        // Emptied for each case, so that the comparison below demands exactly one message, naming
        // the field by its Polish label.
        Messages.Errors.clear();
        TPageEditorForm form(Page, nullptr);
        // Orientation and top margin get good values next to the bad one. If Apply() wrote fields
        // as it checked them, these could reach the page before the error.
        form.findChild<QRadioButton *>(QStringLiteral("LandscapeRB"))->setChecked(true);
        Edit(form, "MarginTopE")->setText(QStringLiteral("3"));
        Edit(form, c.Edit)->setText(c.Text);
        EXPECT_FALSE(form.Apply()) << c.Edit;
        EXPECT_EQ(Messages.Errors, QStringList{QStringLiteral("Nieprawidłowa wartość: %1.").arg(c.Field)});
        EXPECT_EQ(WriteFrxXml(*Report), before) << c.Edit;
    }
}

TEST_F(PageEditorFormTest, WithoutThePageSizeOnlyOrientationAndMarginsAndSubreportsFollow)
{
    // Stays unchanged as the measure for the height: hiding the size group makes the other form
    // 101 pixels lower.
    TPageEditorForm full(Page, nullptr);
    TPageEditorForm form(Page, nullptr);
    form.SetCanChangePageSize(false);
    // The form is never shown, so isVisible() would be false whatever the setting; isHidden()
    // tells whether the group itself was hidden.
    EXPECT_TRUE(form.findChild<QGroupBox *>(QStringLiteral("grpPageSize"))->isHidden());
    EXPECT_EQ(form.height(), full.height() - 101);

    form.findChild<QRadioButton *>(QStringLiteral("LandscapeRB"))->setChecked(true);
    Edit(form, "MarginLeftE")->setText(QStringLiteral("2"));
    ASSERT_TRUE(form.Apply());
    EXPECT_TRUE(Page.Landscape());
    // Turning swaps the sides, 210 x 297 to 297 x 210, while the paper code stays 9.
    EXPECT_DOUBLE_EQ(Page.PaperWidth(), 297);
    EXPECT_DOUBLE_EQ(Page.PaperHeight(), 210);
    EXPECT_EQ(Page.PaperSize(), 9);
    EXPECT_DOUBLE_EQ(Page.LeftMargin(), 20);
    // The subreport's page turns with it and takes the margins.
    TfrxReportPage *sub = Report->FindPage(u"Page2");
    EXPECT_TRUE(sub->Landscape());
    EXPECT_DOUBLE_EQ(sub->PaperWidth(), 297);
    EXPECT_DOUBLE_EQ(sub->LeftMargin(), 20);
}

TEST(PageEditorFormCard, ALandscapeCardOpensLyingAndStaysSoWhenOnlyAMarginChanges)
{
    // The card as the engine writes it, and as a layout that names no orientation but lies.
    for (const QByteArray &orientation : {QByteArray(" Orientation=\"poLandscape\""), QByteArray()}) {
        for (const bool canChangeSize : {false, true}) {
            SCOPED_TRACE(orientation.toStdString() + (canChangeSize ? " with size" : " without size"));
            // Read anew for each combination, because the last step turns the card and would spoil
            // the next start.
            const std::unique_ptr<TfrxReport> report = ReadFrxReport(
                "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TfrxReport Version=\"6.9.3\">\n"
                "  <TfrxReportPage Name=\"Page1\" PaperWidth=\"85.6\" PaperHeight=\"54\" PaperSize=\"256\"" +
                orientation +
                " LeftMargin=\"0\" RightMargin=\"0\" TopMargin=\"0\" BottomMargin=\"0\"/>\n"
                "</TfrxReport>\n");
            TfrxReportPage &page = *report->FindPage(u"Page1");
            TPageEditorForm form(page, nullptr);
            form.SetCanChangePageSize(canChangeSize);
            // At 85.6 x 54 the card is wider than high, which is enough to open as landscape when
            // no orientation is named.
            EXPECT_TRUE(form.findChild<QRadioButton *>(QStringLiteral("LandscapeRB"))->isChecked());
            EXPECT_FALSE(form.findChild<QRadioButton *>(QStringLiteral("PortraitRB"))->isChecked());
            form.findChild<QLineEdit *>(QStringLiteral("MarginLeftE"))->setText(QStringLiteral("0,5"));
            ASSERT_TRUE(form.Apply());
            // The sides must not be swapped again: the page already lies, and only a margin was
            // typed.
            EXPECT_DOUBLE_EQ(page.PaperWidth(), 85.6);
            EXPECT_DOUBLE_EQ(page.PaperHeight(), 54);
            EXPECT_DOUBLE_EQ(page.LeftMargin(), 5);
            // A page that named no orientation still names none after Apply().
            EXPECT_EQ(page.HasProp(u"Orientation"), !orientation.isEmpty());

            // Turned to portrait on purpose, the card stands up.
            TPageEditorForm again(page, nullptr);
            again.SetCanChangePageSize(canChangeSize);
            // Here the orientation does change, so the sides swap to 54 x 85.6, even when the page
            // size cannot be edited.
            again.findChild<QRadioButton *>(QStringLiteral("PortraitRB"))->setChecked(true);
            ASSERT_TRUE(again.Apply());
            EXPECT_FALSE(page.Landscape());
            EXPECT_DOUBLE_EQ(page.PaperWidth(), 54);
            EXPECT_DOUBLE_EQ(page.PaperHeight(), 85.6);
        }
    }
}

} // namespace
