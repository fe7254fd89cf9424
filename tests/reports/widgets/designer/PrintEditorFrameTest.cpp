// The print layout designer offscreen: what a layout's objects become on the surface, pages and
// their background strips, zoom, writing back only what changed, the tools by the selection, the
// keys and clicks of the surface, the status bar, pictures and templates that cannot be read.
#include "platform/report/FrxObjects.h"
#include "platform/report/FrxPreparer.h"
#include "platform/report/FrxXml.h"
#include "reports/widgets/designer/PrintEditorFrame.h"
#include "server/demo/DemoPrintOutTypes.h"
#include "tests/support/RecordingUserMessages.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// A card-sized page with one band and one object of each kind the designer shows, and the same
// again on a second page behind a subreport.
QByteArray DesignerFixtureLayout(int aPages = 1)
{
    QByteArray xml = R"(<?xml version="1.0" encoding="utf-8" standalone="no"?>
<TfrxReport Version="6.9.3" ScriptLanguage="PascalScript">
  <TfrxDataPage Name="Data" Height="1000" Width="1000"/>
  <TfrxReportPage Name="Page1" PaperWidth="85.6" PaperHeight="54" PaperSize="256" LeftMargin="5" RightMargin="5" TopMargin="4" BottomMargin="4">
    <TfrxMemoView Name="mmoOnPage" Left="1" Top="1" Width="10" Height="10" Text="outside bands"/>
    <TfrxReportTitle Name="ReportTitle1" Top="0" Width="285.7" Height="173.9">
      <TfrxPictureView Name="fpvPrintPicture" Left="0" Top="0" Width="285" Height="173" Center="True"/>
      <TfrxMemoView Name="mmoName" Left="18.89765" Top="37.7953" Width="120.5" Height="18.89765" Font.Name="Arial" Font.Height="-11" HAlign="haBlock" Text="Jan"/>
      <TfrxMemoView Name="mmoEmpty" Left="18.89765" Top="60" Width="50" Height="15"/>
      <TfrxMemoView Name="mmoCoded" Left="18.89765" Top="80" Width="50" Height="15" Description="Nr@#46; @#x41;@#zz;" Text="ignored"/>
      <TfrxPictureView Name="fpvPhoto" Left="200" Top="10" Width="60" Height="80" Description="Zdjęcie"/>
      <TfrxPictureView Name="fpvLogo" Left="200" Top="100" Width="30" Height="30" Restrictions="[rfDontModify]"/>
      <TfrxBarCodeView Name="bcCard" Left="20" Top="122" Width="100" Height="30" BarType="bcCode128" Description="Kod"/>
      <TfrxCheckBoxView Name="chkAgree" Left="130" Top="120" Width="15" Height="15" Checked="False"/>
      <TfrxShapeView Name="shpBox" Left="150" Top="120" Width="20" Height="20"/>
      <TfrxLineView Name="lnOther" Left="0" Top="160" Width="100" Height="0"/>
      <TfrxSubreport Name="subTerms" Left="130" Top="140" Width="60" Height="20" Page="Page2" Description="Warunki"/>
      <TfrxUnknownView Name="uvSomething" Left="1" Top="1" Width="5" Height="5" Odd="1"/>
    </TfrxReportTitle>
  </TfrxReportPage>
  <TfrxReportPage Name="Page2" PaperWidth="85.6" PaperHeight="54" PaperSize="256">
    <TfrxMasterData Name="MasterData1" Top="10" Width="300" Height="40">
      <TfrxMemoView Name="mmoTerms" Left="0" Top="0" Width="100" Height="20" Text="Warunki"/>
    </TfrxMasterData>
  </TfrxReportPage>
)";
    for (int page = 3; page <= aPages + 1; ++page)
        xml += QStringLiteral("  <TfrxReportPage Name=\"Page%1\"><TfrxMasterData Name=\"MasterData%1\" Top=\"0\" "
                              "Width=\"100\" Height=\"20\"><TfrxMemoView Name=\"mmoP%1\" Left=\"1\" Top=\"1\" "
                              "Width=\"10\" Height=\"10\"/></TfrxMasterData></TfrxReportPage>\n")
                   .arg(page)
                   .toUtf8();
    xml += "</TfrxReport>\n";
    return xml;
}

// A picture whose every row has a colour of its own (red = row / 4, green = row % 4 * 60).
QByteArray RowCodedPicture(int aWidth, int aHeight)
{
    QImage image(aWidth, aHeight, QImage::Format_RGB32);
    for (int y = 0; y < aHeight; ++y)
        for (int x = 0; x < aWidth; ++x)
            image.setPixel(x, y, qRgb(y / 4, (y % 4) * 60, 0));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

int RowOf(QRgb aPixel)
{
    return qRed(aPixel) * 4 + qGreen(aPixel) / 60;
}

// Every attribute of every element that differs between two layouts, as "object.attribute".
QStringList LayoutDifferences(const QByteArray &aBefore, const QByteArray &aAfter)
{
    std::unique_ptr<TfrxComponent> before = ReadFrxXml(aBefore);
    std::unique_ptr<TfrxComponent> after = ReadFrxXml(aAfter);
    QStringList differences;
    std::vector<TfrxComponent *> left;
    std::vector<TfrxComponent *> right;
    before->ForEach([&left](TfrxComponent &c) {
        left.push_back(&c);
        return true;
    });
    after->ForEach([&right](TfrxComponent &c) {
        right.push_back(&c);
        return true;
    });
    if (left.size() != right.size())
        return {QStringLiteral("element count")};
    for (size_t i = 0; i < left.size(); ++i) {
        QStringList names;
        for (const TfrxAttribute &a : left[i]->Attributes())
            names << a.Name;
        for (const TfrxAttribute &a : right[i]->Attributes())
            if (!names.contains(a.Name))
                names << a.Name;
        for (const QString &name : names) {
            const std::optional<QByteArray> l = left[i]->RawProp(name);
            const std::optional<QByteArray> r = right[i]->RawProp(name);
            if (!l || !r || *l != *r)
                differences << left[i]->Name() + u'.' + name;
        }
    }
    return differences;
}

class PrintEditorFrameTest : public ::testing::Test
{
protected:
    PrintEditorFrameTest()
    {
        Window.resize(1100, 700);
        Frame = new TframePrintEditor(&Window, PrintEditorFrame::TFrameEditorMode::femFull);
        Frame->resize(1100, 700);
        Window.show();
    }

    void LoadLayout(const QByteArray &aLayout, const QByteArray &aPicture = QByteArray())
    {
        Layout = aLayout;
        Picture = aPicture;
        Pattern = aLayout;
        Frame->LoadFromStream(&Layout, &Picture, &Pattern, false);
    }

    bool Save() { return Frame->Save(); }

    QToolButton *Button(const char *aName) const { return Frame->findChild<QToolButton *>(QLatin1String(aName)); }

    void Click(QWidget *aWidget, Qt::KeyboardModifiers aModifiers = Qt::NoModifier, QPoint aAt = QPoint(3, 3))
    {
        QTest::mouseClick(aWidget, Qt::LeftButton, aModifiers, aAt);
    }
    // A click on the page at aAt inside the element.
    void Click(TDesignElement *aElement, Qt::KeyboardModifiers aModifiers = Qt::NoModifier, QPoint aAt = QPoint(3, 3))
    {
        Click(Frame->DesignPanel(), aModifiers, aElement->SurfaceRect().topLeft() + aAt);
    }

    // A press, a move by aBy and a release, as the mouse gives them.
    void Drag(QWidget *aWidget, QPoint aFrom, QPoint aBy)
    {
        const QPoint global = aWidget->mapToGlobal(aFrom);
        QMouseEvent press(QEvent::MouseButtonPress, aFrom, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(aWidget, &press);
        QMouseEvent move(QEvent::MouseMove, aFrom + aBy, global + aBy, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(aWidget, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, aFrom + aBy, global + aBy, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(aWidget, &release);
    }
    void Drag(TDesignElement *aElement, QPoint aFrom, QPoint aBy)
    {
        Drag(Frame->DesignPanel(), aElement->SurfaceRect().topLeft() + aFrom, aBy);
    }

    // The element drawn alone on white, as the page draws it.
    static QImage Drawn(TDesignElement *aElement)
    {
        QImage image(aElement->Geometry().size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        aElement->PaintOnSurface(painter);
        return image;
    }

    void Key(int aKey, Qt::KeyboardModifiers aModifiers = Qt::NoModifier)
    {
        QTest::keyClick(Frame->ScrollBox(), static_cast<Qt::Key>(aKey), aModifiers);
    }

    QString Status(int aPanel) const
    {
        return Frame->findChild<QLabel *>(QStringLiteral("sbEditorPanel%1").arg(aPanel))->text();
    }

    TRecordingUserMessages Messages;
    QWidget Window;
    TframePrintEditor *Frame = nullptr;
    QByteArray Layout;
    QByteArray Picture;
    QByteArray Pattern;
};

// A memo's text looks exactly as a word-wrapping label of the page shows it over the element.
TEST_F(PrintEditorFrameTest, MemoTextLooksAsALabelShowsIt)
{
    QByteArray layout = DesignerFixtureLayout();
    // A coloured, centred text in a font of its own, wrapped over two lines.
    layout.replace("<TfrxMemoView Name=\"mmoCoded\"",
                   "<TfrxMemoView Name=\"mmoLook\" Left=\"80\" Top=\"60\" Width=\"90\" Height=\"30\" "
                   "Font.Color=\"255\" Font.Name=\"DejaVu Serif\" Font.Height=\"-13\" Font.Style=\"3\" "
                   "HAlign=\"haCenter\" VAlign=\"vaCenter\" Text=\"Dwie linie tekstu zawinięte\"/>\n"
                   "      <TfrxMemoView Name=\"mmoCoded\"");
    LoadLayout(layout);
    ASSERT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(u'|').toStdString();
    for (const int zoom : {100, 200}) {
        Frame->SetZoom(zoom);
        for (const char *name : {"mmoName", "mmoEmpty", "mmoCoded", "mmoLook"}) {
            TExtPanel *panel = Frame->FindReportObject(QLatin1String(name));
            ASSERT_TRUE(panel) << name;
            const QImage drawn = Drawn(panel);
            const QString text = panel->LabelText();
            panel->SetLabelText(QString());
            QImage expected = Drawn(panel);
            panel->SetLabelText(text);
            EXPECT_NE(drawn, expected) << name;
            QLabel label(text, Frame->DesignPanel());
            label.hide();
            label.setForegroundRole(QPalette::WindowText);
            label.setWordWrap(true);
            label.setAlignment(panel->Alignment() | panel->VerticalAlignment());
            label.setFont(panel->Font());
            if (std::string_view(name) == "mmoLook") {
                QPalette red = label.palette();
                red.setColor(QPalette::WindowText, Qt::red);
                label.setPalette(red);
            }
            label.resize(panel->Geometry().size());
            {
                QPainter painter(&expected);
                label.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
            }
            EXPECT_EQ(drawn, expected) << name << " at " << zoom << " %";
        }
    }
    Frame->SetZoom(100);
}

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

TEST_F(PrintEditorFrameTest, AnUntouchedLayoutSavesByteForByteAtAnyZoom)
{
    for (const QByteArray &layout : {DesignerFixtureLayout(), server::demoCardFaceLayout(QStringLiteral("Karta"))}) {
        LoadLayout(layout);
        QByteArray saved;
        Frame->SaveToStream(saved);
        EXPECT_EQ(saved, layout);
        Frame->SetZoom(200);
        Frame->SetZoom(350);
        Frame->SetZoom(100);
        Frame->SetZoom(150);
        Frame->SaveToStream(saved);
        EXPECT_EQ(saved, layout);
        Frame->SetZoom(100);
    }
}

TEST_F(PrintEditorFrameTest, OnlyWhatTheUserChangedIsWrittenBackUnzoomed)
{
    LoadLayout(DesignerFixtureLayout());
    Frame->SetZoom(200);
    TExtPanel *name = Frame->FindReportObject(QStringLiteral("mmoName"));
    EXPECT_EQ(name->Geometry(), QRect(38, 76, 241, 38));

    // Dragged 20 screen pixels right at 200 %: 10 layout pixels.
    Drag(name, QPoint(40, 10), QPoint(20, 0));
    EXPECT_EQ(name->Geometry().left(), 58);
    // The bar code top aligned: rotated upright.
    Click(Frame->FindReportObject(QStringLiteral("bcCard")));
    Frame->SetVerticalAlignment(0);
    ASSERT_TRUE(Save());
    const QStringList differences = LayoutDifferences(DesignerFixtureLayout(), Layout);
    EXPECT_EQ(differences, (QStringList{QStringLiteral("mmoName.Left"), QStringLiteral("bcCard.Rotation")}));
    std::unique_ptr<TfrxReport> saved = ReadFrxReport(Layout);
    EXPECT_DOUBLE_EQ(saved->FindObject(u"mmoName")->Left(), 28.89765);
    EXPECT_EQ(saved->FindObject(u"bcCard")->Prop(u"Rotation"), QStringLiteral("90"));

    // Saved again unchanged: the same bytes.
    const QByteArray first = Layout;
    ASSERT_TRUE(Save());
    EXPECT_EQ(Layout, first);

    // The pattern (loaded with the very bytes of the layout) is the layout as it was opened.
    Messages.Answer = true;
    Button("btnReset")->click();
    ASSERT_TRUE(Save());
    EXPECT_EQ(Layout, DesignerFixtureLayout());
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

TEST_F(PrintEditorFrameTest, ClicksAndKeysOfTheSurface)
{
    LoadLayout(DesignerFixtureLayout());
    TExtPanel *name = Frame->FindReportObject(QStringLiteral("mmoName"));
    TExtPanel *empty = Frame->FindReportObject(QStringLiteral("mmoEmpty"));
    TDesignElement *band = Frame->DesignPanel()->FindElement(QStringLiteral("ReportTitle1"));
    const int elements = static_cast<int>(Frame->DesignPanel()->Elements().size());

    // A click gives the keyboard to the surface, wherever it was.
    Window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window));
    Frame->findChild<QWidget *>(QStringLiteral("SE_Zoom"))->setFocus();
    Click(name);
    EXPECT_EQ(QApplication::focusWidget(), Frame->ScrollBox());
    // Click and Shift-click.
    Click(name);
    Click(empty, Qt::ShiftModifier);
    EXPECT_EQ(Frame->Controller()->Selection(), (QList<TDesignElement *>{name, empty}));
    // Delete, Ctrl+X, Ctrl+V and Escape remove and add nothing, and keep the selection.
    Key(Qt::Key_Delete);
    Key(Qt::Key_X, Qt::ControlModifier);
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Frame->DesignPanel()->Elements().size(), elements);
    EXPECT_EQ(Frame->Controller()->Selection().size(), 2);

    // Ctrl + arrows move, Shift + arrows size, both selected elements together.
    const QRect before = name->Geometry();
    Key(Qt::Key_Right, Qt::ControlModifier);
    Key(Qt::Key_Down, Qt::ControlModifier);
    Key(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(name->Geometry(), QRect(before.left() + 1, before.top() + 1, before.width() - 1, before.height()));
    EXPECT_EQ(empty->Geometry().left(), 20);

    // A band click clears the selection; Ctrl+A takes every element but no band or subreport.
    Click(band, Qt::NoModifier, QPoint(band->Geometry().width() - 3, band->Geometry().height() - 3));
    EXPECT_TRUE(Frame->Controller()->Selection().isEmpty());
    Key(Qt::Key_A, Qt::ControlModifier);
    const QList<TDesignElement *> all = Frame->Controller()->Selection();
    EXPECT_EQ(all.size(), 8);
    EXPECT_FALSE(all.contains(band));
    EXPECT_FALSE(all.contains(Frame->FindReportObject(QStringLiteral("subTerms"))));

    // A drag stops at the edge of the band.
    Click(band, Qt::NoModifier, QPoint(band->Geometry().width() - 3, band->Geometry().height() - 3));
    Click(name);
    Drag(name, QPoint(5, 5), QPoint(-500, 0));
    EXPECT_EQ(name->Geometry().left(), 0);
    // Sizing from the lower right corner.
    const QRect sized = name->Geometry();
    Drag(name, QPoint(sized.width() - 2, sized.height() - 2), QPoint(10, 5));
    EXPECT_EQ(name->Geometry(), QRect(sized.topLeft(), sized.size() + QSize(10, 5)));

    // Read-only: a click selects nothing, so nothing moves.
    Frame->SetReadOnly(true);
    EXPECT_TRUE(Frame->Controller()->Selection().isEmpty());
    EXPECT_FALSE(Button("btnReset")->isEnabled());
    const QRect still = empty->Geometry();
    Click(empty);
    Drag(empty, QPoint(5, 5), QPoint(30, 0));
    Key(Qt::Key_A, Qt::ControlModifier);
    Key(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_TRUE(Frame->Controller()->Selection().isEmpty());
    EXPECT_EQ(empty->Geometry(), still);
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

// A JPEG picture put into the layout is stored so that the printout reads it whole.
TEST_F(PrintEditorFrameTest, AJpegPictureOfTheLayoutIsStoredWhole)
{
    LoadLayout(DesignerFixtureLayout());
    QImage image(48, 64, QImage::Format_RGB32);
    image.fill(QColor(30, 110, 190));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "JPG"));
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("zdjecie.jpg"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(jpeg);
    out.close();
    Click(Frame->FindReportObject(QStringLiteral("fpvPhoto")));
    ASSERT_TRUE(Frame->LoadElementImage(file));
    ASSERT_TRUE(Save());
    const std::unique_ptr<TfrxReport> stored = ReadFrxReport(Layout);
    const auto *photo = dynamic_cast<const TfrxPictureView *>(stored->FindObject(u"fpvPhoto"));
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo->PictureData(), jpeg);
    EXPECT_EQ(QImage::fromData(photo->PictureData()).size(), QSize(48, 64));
}

TEST_F(PrintEditorFrameTest, TemplatesAndPicturesThatCannotBeUsed)
{
    // An empty layout with a pattern: the pattern is loaded but not shown.
    Layout.clear();
    Pattern = DesignerFixtureLayout();
    Frame->LoadFromStream(&Layout, &Picture, &Pattern, false);
    ASSERT_EQ(Messages.Errors.size(), 1);
    EXPECT_EQ(Messages.Errors.first(), QStringLiteral("Szablon jest niepoprawny.\r\nZresetuj uprawnienia do ustawień "
                                                      "fabrycznych - przycisk z gumką w górnym menu."));
    EXPECT_EQ(Frame->PageNo(), 0);
    EXPECT_FALSE(Frame->FindReportObject(QStringLiteral("mmoName")));
    EXPECT_FALSE(Frame->Save());
    EXPECT_TRUE(Layout.isEmpty());
    // The reset brings the pattern after the question.
    Messages.Answer = true;
    Button("btnReset")->click();
    EXPECT_EQ(Messages.Questions.last(), QStringLiteral("Czy na pewno przywrócić ustawienia domyślne?"));
    EXPECT_TRUE(Frame->FindReportObject(QStringLiteral("mmoName")));

    // A layout that is no template: the same message, nothing shown and nothing saved over it.
    Messages.Errors.clear();
    LoadLayout("this is no layout");
    ASSERT_EQ(Messages.Errors.size(), 1);
    EXPECT_TRUE(Messages.Errors.first().startsWith(QStringLiteral("Szablon jest niepoprawny.")));
    EXPECT_FALSE(Frame->Save());
    EXPECT_EQ(Layout, QByteArray("this is no layout"));
    // Its pattern, the same bytes, has nothing to go back to.
    Button("btnReset")->click();
    EXPECT_EQ(Frame->PageNo(), 0);
    EXPECT_FALSE(Frame->Save());

    // Pictures: no image, a metafile, one claiming more pixels than is sensible.
    LoadLayout(DesignerFixtureLayout());
    QTemporaryDir folder;
    // A bitmap whose header claims 20000 x 20000 pixels, with a few bytes behind it.
    QByteArray huge("BM");
    auto le = [&huge](quint32 aValue, int aBytes) {
        for (int i = 0; i < aBytes; ++i)
            huge.append(static_cast<char>((aValue >> (8 * i)) & 0xFF));
    };
    le(54 + 64, 4);
    le(0, 4);
    le(54, 4);
    le(40, 4);
    le(20000, 4);
    le(20000, 4);
    le(1, 2);
    le(24, 2);
    le(0, 4);
    le(0, 4);
    le(2835, 4);
    le(2835, 4);
    le(0, 4);
    le(0, 4);
    huge.append(64, '\x7f');
    QByteArray metafile(64, '\0');
    metafile[0] = 1; // an enhanced metafile's header record
    metafile[40] = ' ';
    metafile[41] = 'E';
    metafile[42] = 'M';
    metafile[43] = 'F';
    const QByteArray pictures[] = {QByteArray("not a picture at all, just some text of some length"), metafile, huge};
    Click(Frame->FindReportObject(QStringLiteral("fpvPhoto")));
    for (const QByteArray &bytes : pictures) {
        Messages.Errors.clear();
        const QString file = folder.filePath(QStringLiteral("obraz.png"));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
        out.close();
        EXPECT_FALSE(Frame->ChangePrintPicture(file));
        EXPECT_FALSE(Frame->LoadElementImage(file));
        EXPECT_EQ(Messages.Errors,
                  (QStringList{QStringLiteral("Nieprawidłowy obraz"), QStringLiteral("Nieprawidłowy obraz")}));
    }
    EXPECT_TRUE(Frame->PrintPictureBytes().isEmpty());
    ASSERT_TRUE(Save());
    EXPECT_EQ(Layout, DesignerFixtureLayout());

    // A stored background that cannot be read: said so, the layout shown without it, and its
    // bytes stored back as they came.
    Messages.Errors.clear();
    LoadLayout(DesignerFixtureLayout(), metafile);
    EXPECT_EQ(Messages.Errors, QStringList{QStringLiteral("Nieprawidłowy obraz")});
    EXPECT_EQ(Frame->PageNo(), 1);
    EXPECT_TRUE(Frame->PrintPicturePage().isNull());
    Click(Frame->FindReportObject(QStringLiteral("mmoName")));
    Key(Qt::Key_Right, Qt::ControlModifier);
    ASSERT_TRUE(Save());
    EXPECT_EQ(Picture, metafile);
    EXPECT_EQ(LayoutDifferences(DesignerFixtureLayout(), Layout), QStringList{QStringLiteral("mmoName.Left")});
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

// The page paints every element itself, each exactly as it draws alone over the same page,
// whatever its kind, selected or not, at any zoom; rich text, a check box and a shape exactly as
// the page's own controls draw them.
TEST_F(PrintEditorFrameTest, ThePagePaintsEachElementInItsPlace)
{
    QByteArray layout = DesignerFixtureLayout();
    layout.replace("<TfrxMemoView Name=\"mmoCoded\"",
                   "<TfrxMemoView Name=\"mmoRich\" Left=\"60\" Top=\"100\" Width=\"80\" Height=\"20\" "
                   "Text=\"&lt;b&gt;Gruby&lt;/b&gt; tekst\"/>\n"
                   "      <TfrxCheckBoxView Name=\"chkYes\" Left=\"170\" Top=\"120\" Width=\"15\" Height=\"15\" "
                   "Checked=\"True\"/>\n      <TfrxMemoView Name=\"mmoCoded\"");
    LoadLayout(layout, RowCodedPicture(40, 1000));
    ASSERT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(u'|').toStdString();
    // A bar code and a picture selected.
    Frame->Controller()->Select(Frame->FindReportObject(QStringLiteral("bcCard")), false);
    Frame->Controller()->Select(Frame->FindReportObject(QStringLiteral("fpvPhoto")), true);
    for (const int zoom : {100, 200}) {
        Frame->SetZoom(zoom);
        TDesignSurfacePanel *surface = Frame->DesignPanel();
        const QImage page = surface->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The bare page: the same background and printable area with no element on it.
        TDesignSurfacePanel bare(nullptr);
        bare.resize(surface->size());
        bare.SetBackground(&Frame->PrintPicturePage(), true);
        bare.SetPrintableArea(surface->PrintableArea());
        const QImage background = bare.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QList<TExtPanel *> panels;
        for (TDesignElement *element : surface->Elements())
            if (auto *panel = dynamic_cast<TExtPanel *>(element))
                panels.append(panel);
        ASSERT_EQ(panels.size(), 11);
        for (TExtPanel *panel : panels) {
            const QRect at = panel->SurfaceRect();
            ASSERT_TRUE(surface->rect().contains(at)) << panel->Name().toStdString();
            QImage expected = background.copy(at);
            {
                QPainter painter(&expected);
                panel->PaintOnSurface(painter);
            }
            EXPECT_NE(expected, background.copy(at)) << panel->Name().toStdString();
            EXPECT_EQ(page.copy(at), expected) << panel->Name().toStdString() << " at " << zoom << " %";
        }
        // The controls' own drawing over the panel's.
        const auto control = [&](const char *aName, QWidget &aControl) {
            TExtPanel *panel = Frame->FindReportObject(QLatin1String(aName));
            const QRect at = panel->SurfaceRect();
            QImage expected = background.copy(at);
            QPainter painter(&expected);
            const bool checked = panel->Checked();
            // The panel alone: an empty memo, a check box drawn by hand below.
            const QString text = panel->LabelText();
            panel->SetLabelText(QString());
            panel->SetKind(TExtPanel::TKind::Subreport);
            panel->PaintOnSurface(painter);
            panel->SetKind(std::string_view(aName) == "mmoRich" ? TExtPanel::TKind::Memo : TExtPanel::TKind::CheckBox);
            panel->SetLabelText(text);
            panel->SetChecked(checked);
            aControl.hide();
            aControl.setFont(panel->Font());
            aControl.resize(at.size());
            aControl.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
            painter.end();
            EXPECT_EQ(page.copy(at), expected) << aName << " at " << zoom << " %";
        };
        QLabel rich(QStringLiteral("<b>Gruby</b> tekst"), surface);
        rich.setWordWrap(true);
        rich.setAlignment(Qt::AlignLeft | Qt::AlignTop);
        control("mmoRich", rich);
        QCheckBox check(surface);
        check.setChecked(true);
        control("chkYes", check);
        // Beside the elements the page is the bare page.
        EXPECT_EQ(page.pixel(1, 1), background.pixel(1, 1));
    }
    Frame->SetZoom(100);
}

// A click and a drag on the page reach the element drawn under the mouse: the topmost one, never
// a band; the bare page and a band select nothing.
TEST_F(PrintEditorFrameTest, ClicksAndDragsOnThePageFindTheElementUnderTheMouse)
{
    QByteArray layout = DesignerFixtureLayout();
    // A memo laid half over another: the later one is on top.
    layout.replace("<TfrxMemoView Name=\"mmoCoded\"", "<TfrxMemoView Name=\"mmoOver\" Left=\"40\" Top=\"65\" "
                                                      "Width=\"30\" Height=\"20\"/>\n      <TfrxMemoView "
                                                      "Name=\"mmoCoded\"");
    LoadLayout(layout);
    TDesignSurfacePanel *surface = Frame->DesignPanel();
    TExtPanel *name = Frame->FindReportObject(QStringLiteral("mmoName"));
    TExtPanel *empty = Frame->FindReportObject(QStringLiteral("mmoEmpty"));
    TExtPanel *over = Frame->FindReportObject(QStringLiteral("mmoOver"));
    ASSERT_TRUE(name && empty && over);
    const auto inside = [](TDesignElement *aElement, QPoint aAt = QPoint(3, 3)) {
        return aElement->SurfaceRect().topLeft() + aAt;
    };
    const QList<TDesignElement *> none;
    const struct
    {
        QPoint At;
        Qt::KeyboardModifiers Modifiers;
        QList<TDesignElement *> Selection;
    } clicks[] = {
        {inside(name), Qt::NoModifier, {name}},
        {inside(empty), Qt::ShiftModifier, {name, empty}},
        {inside(name), Qt::ShiftModifier, {empty}},
        // Where both memos are, the later one.
        {over->SurfaceRect().topLeft() + QPoint(2, 2), Qt::NoModifier, {over}},
        {inside(empty, QPoint(2, 2)), Qt::NoModifier, {empty}},
        // A subreport, then the page outside the bands.
        {inside(Frame->FindReportObject(QStringLiteral("subTerms"))), Qt::NoModifier, none},
        {inside(name), Qt::NoModifier, {name}},
        {QPoint(2, surface->height() - 2), Qt::NoModifier, none},
    };
    for (const auto &c : clicks) {
        Click(surface, c.Modifiers, c.At);
        EXPECT_EQ(Frame->Controller()->Selection(), c.Selection) << c.At.x() << "," << c.At.y();
    }
    // A press on a band outside its views selects nothing, and the drag moves nothing.
    TDesignElement *band = surface->FindElement(QStringLiteral("ReportTitle1"));
    const QRect before = name->Geometry();
    Drag(surface, band->SurfaceRect().bottomRight() - QPoint(3, 3), QPoint(-30, -30));
    EXPECT_TRUE(Frame->Controller()->Selection().isEmpty());
    EXPECT_EQ(name->Geometry(), before);

    // At 200 %: a drag of 20 screen pixels moves the memo 10 layout pixels, and the page shows it
    // at its new place.
    Frame->SetZoom(200);
    const QRect zoomed = name->SurfaceRect();
    Drag(surface, zoomed.topLeft() + QPoint(40, 10), QPoint(20, 6));
    EXPECT_EQ(Frame->Controller()->Selection(), QList<TDesignElement *>{name});
    EXPECT_EQ(name->SurfaceRect(), zoomed.translated(20, 6));
    EXPECT_EQ(surface->ElementAt(zoomed.translated(20, 6).topLeft() + QPoint(1, 1)), name);
    // From the lower right corner it sizes.
    Drag(surface, name->SurfaceRect().bottomRight() - QPoint(1, 1), QPoint(10, 4));
    EXPECT_EQ(name->SurfaceRect(), QRect(zoomed.topLeft() + QPoint(20, 6), zoomed.size() + QSize(10, 4)));
    ASSERT_TRUE(Save());
    std::unique_ptr<TfrxReport> saved = ReadFrxReport(Layout);
    EXPECT_DOUBLE_EQ(saved->FindObject(u"mmoName")->Left(), 28.89765);
    EXPECT_DOUBLE_EQ(saved->FindObject(u"mmoName")->Top(), 40.7953);
    EXPECT_DOUBLE_EQ(saved->FindObject(u"mmoName")->Width(), 125.5);
    EXPECT_DOUBLE_EQ(saved->FindObject(u"mmoName")->Height(), 20.89765);
    Frame->SetZoom(100);
}

} // namespace
