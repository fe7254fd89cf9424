// The print layout designer offscreen: what a layout's objects become on the surface, pages and
// their background strips, the formatting tools and what they write, the tools by the selection,
// the status bar, and the test print.
#include "tests/reports/widgets/designer/PrintEditorFrameFixture.h"
#include "platform/report/FrxObjects.h"
#include "platform/report/FrxPreparer.h"
#include "platform/report/FrxXml.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

TEST_F(PrintEditorFrameTest, ObjectsBecomeElementsByTheirKind)
{
    LoadLayout(DesignerFixtureLayout());
    ASSERT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(u'|').toStdString();
    EXPECT_EQ(Frame->findChild<QLabel *>(QStringLiteral("lblPage"))->text(), QStringLiteral("Strona 1/2"));

    // Labels: the description, else the text, else the name, codes decoded.
    const struct
    {
        const char *Element;
        QString Label;
    } labels[] = {{"mmoName", QStringLiteral("Jan")},
                  {"mmoEmpty", QStringLiteral("mmoEmpty")},
                  {"mmoCoded", QStringLiteral("Nr. A ")}};
    for (const auto &c : labels) {
        TExtPanel *panel = Frame->FindReportObject(QLatin1String(c.Element));
        ASSERT_TRUE(panel) << c.Element;
        EXPECT_EQ(panel->Kind(), TExtPanel::TKind::Memo);
        EXPECT_EQ(panel->LabelText(), c.Label) << c.Element;
    }
    // Justified text shows left with tag 1; positions are the object's rounded at 100 %.
    TExtPanel *name = Frame->FindReportObject(QStringLiteral("mmoName"));
    EXPECT_EQ(name->Alignment(), Qt::AlignLeft);
    EXPECT_EQ(name->Tag(), 1);
    EXPECT_EQ(name->Geometry(), QRect(19, 38, 121, 19));
    EXPECT_EQ(name->Font().pixelSize(), 11);
    // The label's text is dark on the page (the scroll area's dark background does not turn it light).
    const QImage shown = Drawn(name);
    int dark = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            dark += qGray(shown.pixel(x, y)) < 80 ? 1 : 0;
    EXPECT_GT(dark, 20);

    TExtPanel *photo = Frame->FindReportObject(QStringLiteral("fpvPhoto"));
    ASSERT_TRUE(photo && photo->Image());
    EXPECT_EQ(photo->Kind(), TExtPanel::TKind::Picture);
    EXPECT_TRUE(photo->ShowCaption());
    EXPECT_EQ(photo->Caption(), QStringLiteral("Zdjęcie"));
    EXPECT_EQ(Frame->FindReportObject(QStringLiteral("fpvLogo"))->Image()->Tag, 1);
    EXPECT_EQ(Frame->FindReportObject(QStringLiteral("bcCard"))->Caption(), QStringLiteral("Kod"));
    TExtPanel *check = Frame->FindReportObject(QStringLiteral("chkAgree"));
    ASSERT_TRUE(check);
    EXPECT_EQ(check->Kind(), TExtPanel::TKind::CheckBox);
    EXPECT_FALSE(check->Checked());
    EXPECT_EQ(Frame->FindReportObject(QStringLiteral("shpBox"))->Kind(), TExtPanel::TKind::Shape);
    EXPECT_FALSE(Frame->FindReportObject(QStringLiteral("shpBox"))->Image());

    // The subreport is a locked element; its page's objects, page-level objects, lines, unknown
    // objects and the background's own picture are not mirrored.
    TExtPanel *subreport = Frame->FindReportObject(QStringLiteral("subTerms"));
    ASSERT_TRUE(subreport);
    EXPECT_TRUE(subreport->Locked());
    for (const char *absent : {"mmoTerms", "mmoOnPage", "lnOther", "uvSomething", "fpvPrintPicture"})
        EXPECT_FALSE(Frame->FindReportObject(QLatin1String(absent))) << absent;
    // Bands sit inside the page's margins.
    TDesignElement *band = Frame->DesignPanel()->FindElement(QStringLiteral("ReportTitle1"));
    ASSERT_TRUE(band);
    EXPECT_TRUE(band->Locked());
    EXPECT_FALSE(band->Parent());
    EXPECT_EQ(band->Geometry().topLeft(),
              QPoint(TframePrintEditor::MilimeterToPixel(5), TframePrintEditor::MilimeterToPixel(4)));
}

TEST_F(PrintEditorFrameTest, FormattingWritesTheLookAttributes)
{
    LoadLayout(DesignerFixtureLayout());
    Click(Frame->FindReportObject(QStringLiteral("mmoEmpty")));
    Frame->SetHorizontalAlignment(2);
    Frame->SetVerticalAlignment(2);
    Frame->SetFrameLines(4, true);
    Frame->SetFrameLines(1, false); // top off again
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(15);
    font.setBold(true);
    Frame->ApplyFont(font);
    Frame->ApplyCaptionBackgroundColor(QColor(0x10, 0x20, 0x30));
    ASSERT_TRUE(Save());
    std::unique_ptr<TfrxReport> saved = ReadFrxReport(Layout);
    TfrxComponent *memo = saved->FindObject(u"mmoEmpty");
    EXPECT_EQ(memo->Prop(u"HAlign"), QStringLiteral("haRight"));
    EXPECT_EQ(memo->Prop(u"VAlign"), QStringLiteral("vaBottom"));
    EXPECT_EQ(memo->Prop(u"Frame.Typ"), QStringLiteral("11"));
    EXPECT_EQ(memo->Prop(u"Font.Name"), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(memo->Prop(u"Font.Height"), QStringLiteral("-15"));
    EXPECT_EQ(memo->Prop(u"Font.Style"), QStringLiteral("1"));
    EXPECT_EQ(memo->Prop(u"Color"), QString::number(0x302010));
    EXPECT_EQ(LayoutDifferences(DesignerFixtureLayout(), Layout).size(), 7);

    // Justified is written as block alignment and shown pressed again.
    Click(Frame->FindReportObject(QStringLiteral("mmoCoded")));
    Button("btnJustify")->click();
    EXPECT_TRUE(Button("btnJustify")->isChecked());
    EXPECT_FALSE(Button("btnLeft")->isChecked());
    ASSERT_TRUE(Save());
    EXPECT_EQ(ReadFrxReport(Layout)->FindObject(u"mmoCoded")->Prop(u"HAlign"), QStringLiteral("haBlock"));
}

TEST_F(PrintEditorFrameTest, PagesAndTheirBackgroundStrips)
{
    // One design page: page 1 of 1 and both page buttons do nothing.
    QByteArray single = DesignerFixtureLayout();
    single.replace(single.indexOf("  <TfrxReportPage Name=\"Page2\""),
                   single.indexOf("</TfrxReport>") - single.indexOf("  <TfrxReportPage Name=\"Page2\""), "");
    LoadLayout(single);
    EXPECT_EQ(Frame->findChild<QLabel *>(QStringLiteral("lblPage"))->text(), QStringLiteral("Strona 1/1"));
    Button("btnPageUp")->click();
    Button("btnPageDown")->click();
    EXPECT_EQ(Frame->PageNo(), 1);
    EXPECT_TRUE(Frame->FindReportObject(QStringLiteral("mmoName")));

    // Three pages, a picture 1000 pixels high: strips of 333 rows, page 2 rows 333 to 665.
    LoadLayout(DesignerFixtureLayout(2), RowCodedPicture(40, 1000));
    ASSERT_EQ(Frame->PageCount(), 3);
    EXPECT_EQ(Frame->PrintPicturePage().height(), 333);
    Button("btnPageUp")->click();
    EXPECT_EQ(Frame->PageNo(), 2);
    EXPECT_EQ(Frame->findChild<QLabel *>(QStringLiteral("lblPage"))->text(), QStringLiteral("Strona 2/3"));
    const QImage &strip = Frame->PrintPicturePage();
    ASSERT_EQ(strip.height(), 333);
    EXPECT_EQ(RowOf(strip.pixel(5, 0)), 333);
    EXPECT_EQ(RowOf(strip.pixel(5, 332)), 665);
    // Page 2's objects are shown; page 1's have gone.
    EXPECT_TRUE(Frame->FindReportObject(QStringLiteral("mmoTerms")));
    EXPECT_FALSE(Frame->FindReportObject(QStringLiteral("mmoName")));
    Button("btnPageUp")->click();
    Button("btnPageUp")->click();
    EXPECT_EQ(Frame->PageNo(), 3);
    Button("btnPageDown")->click();
    EXPECT_EQ(Frame->PageNo(), 2);

    // A new background is the whole layout's: each page shows its own strip of it.
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("tlo.png"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(RowCodedPicture(20, 600));
    out.close();
    ASSERT_TRUE(Frame->ChangePrintPicture(file));
    EXPECT_EQ(RowOf(Frame->PrintPicturePage().pixel(1, 0)), 200);
    EXPECT_EQ(Picture, Frame->PrintPictureBytes());
    Button("btnPageDown")->click();
    EXPECT_EQ(RowOf(Frame->PrintPicturePage().pixel(1, 0)), 0);
    EXPECT_EQ(Frame->PrintPicturePage().height(), 200);
}

TEST_F(PrintEditorFrameTest, ToolsFollowTheSelection)
{
    LoadLayout(DesignerFixtureLayout());
    const char *formatting[] = {"btnFont",       "btnCaptionBackgroundColor",
                                "btnLeft",       "btnCenter",
                                "btnRight",      "btnJustify",
                                "btnTop",        "btnMiddle",
                                "btnBottom",     "btnFrameLeft",
                                "btnFrameTop",   "btnFrameBottom",
                                "btnFrameRight", "btnFrameAll",
                                "btnFrameNo"};
    const struct
    {
        const char *Element;
        bool Image;
        bool Formatting;
    } cases[] = {
        {"fpvPhoto", true, false}, {"fpvLogo", false, false}, {"mmoName", false, true}, {"bcCard", false, true}};
    for (const auto &c : cases) {
        Click(Frame->FindReportObject(QLatin1String(c.Element)));
        ASSERT_EQ(Frame->Controller()->Selection().size(), 1) << c.Element;
        EXPECT_EQ(Button("btnImage")->isEnabled(), c.Image) << c.Element;
        for (const char *name : formatting)
            EXPECT_EQ(Button(name)->isEnabled(), c.Formatting) << c.Element << " " << name;
    }
    // Nothing selected: nothing to format.
    Click(Frame->DesignPanel(), Qt::NoModifier, QPoint(2, 2));
    EXPECT_TRUE(Frame->Controller()->Selection().isEmpty());
    EXPECT_FALSE(Button("btnImage")->isEnabled());
    EXPECT_FALSE(Button("btnFont")->isEnabled());
    // The mode: the application mode hides page setup and the element picture.
    TframePrintEditor application(&Window, PrintEditorFrame::TFrameEditorMode::femApplication);
    EXPECT_TRUE(application.findChild<QToolButton *>(QStringLiteral("btnPageEdit"))->isHidden());
    EXPECT_TRUE(application.findChild<QToolButton *>(QStringLiteral("btnImage"))->isHidden());
    EXPECT_FALSE(application.findChild<QToolButton *>(QStringLiteral("btnPrintPicture"))->isHidden());
    EXPECT_EQ(Button("btnLeft")->toolTip(), QStringLiteral("Wyrównaj do Lewej"));
    EXPECT_EQ(Button("btnLeft")->property("tag").toInt(), 0);
    EXPECT_EQ(Button("btnFrameNo")->property("tag").toInt(), 5);
}

TEST_F(PrintEditorFrameTest, TheStatusBarShowsCentimetres)
{
    LoadLayout(DesignerFixtureLayout());
    EXPECT_EQ(Status(0), QStringLiteral("Jednostka: Centymetry"));
    // Nothing selected: the mouse position over the page.
    const QPoint at(TframePrintEditor::MilimeterToPixel(5) + 96, TframePrintEditor::MilimeterToPixel(4) + 48);
    QCursor::setPos(Frame->DesignPanel()->mapToGlobal(at));
    QTest::mouseMove(Frame->DesignPanel(), at);
    EXPECT_EQ(Status(1), QStringLiteral("Położenie: 2,54; 1,27"));
    EXPECT_EQ(Status(2), QStringLiteral("Rozmiar:"));
    // The selection's place and size.
    Click(Frame->FindReportObject(QStringLiteral("bcCard")));
    EXPECT_EQ(Status(1), QStringLiteral("Położenie: 0,53; 3,23"));
    EXPECT_EQ(Status(2), QStringLiteral("Rozmiar: 2,65 x 0,79"));
    EXPECT_EQ(Status(3), QStringLiteral("Obiekt: Kod"));
}

TEST_F(PrintEditorFrameTest, TheTestPrintShowsDescriptionsAndLeavesTheLayout)
{
    LoadLayout(DesignerFixtureLayout(), RowCodedPicture(40, 1000));
    Click(Frame->FindReportObject(QStringLiteral("mmoName")));
    Key(Qt::Key_Right, Qt::ControlModifier);
    std::unique_ptr<TfrxReport> printed = Frame->TestPrintLayout();
    ASSERT_TRUE(printed);
    // The description is the sample; without one the text, without text the name, as shown.
    EXPECT_EQ(static_cast<TfrxMemoView *>(printed->FindObject(u"mmoCoded"))->Text(), QStringLiteral("Nr. A "));
    EXPECT_EQ(static_cast<TfrxMemoView *>(printed->FindObject(u"mmoName"))->Text(), QStringLiteral("Jan"));
    EXPECT_EQ(static_cast<TfrxMemoView *>(printed->FindObject(u"mmoEmpty"))->Text(), QStringLiteral("mmoEmpty"));
    // The background's strip of the first page is in its print picture.
    const QImage background =
        QImage::fromData(static_cast<TfrxPictureView *>(printed->FindObject(u"fpvPrintPicture"))->PictureData());
    ASSERT_EQ(background.size(), QSize(40, 500));
    EXPECT_EQ(RowOf(background.pixel(5, 0)), 0);
    EXPECT_EQ(RowOf(background.pixel(5, 499)), 499);
    // Prepared, the page holds the texts.
    const std::unique_ptr<TfrxPreparedReport> pages = TfrxPreparer(*printed).Prepare();
    for (const auto &[name, text] : {std::pair{u"mmoName", "Jan"}, std::pair{u"mmoCoded", "Nr. A "}}) {
        const std::vector<TfrxComponent *> found = pages->FindObjects(name);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(pages->ObjectText(*found.front()), QString::fromUtf8(text));
    }
    // The move is in the printed copy; the layout keeps its texts.
    EXPECT_DOUBLE_EQ(printed->FindObject(u"mmoName")->Left(), 19.89765);
    EXPECT_EQ(static_cast<TfrxMemoView *>(Frame->PrintLayout()->FindObject(u"mmoName"))->Text(), QStringLiteral("Jan"));
}

} // namespace
