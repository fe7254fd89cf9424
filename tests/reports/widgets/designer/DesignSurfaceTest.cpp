// The designer's page paints its elements itself: a memo's text as a word-wrapping label shows
// it, every element in its place at any zoom, rich text, a check box and a shape as the page's own
// controls draw them.
#include "tests/reports/widgets/designer/PrintEditorFrameFixture.h"

#include <QCheckBox>

namespace {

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

// The page draws an element without a clip of its own only where that changes no pixel: every
// memo said to draw inside its place draws there exactly as clipped to it, and nothing around it.
TEST(DesignSurface, AMemoDrawnWithoutAClipStaysInItsPlace)
{
    struct TCase
    {
        const char *Text;
        const char *Family;
        int Pixels;
        bool Italic;
        Qt::Alignment Align;
        QSize Size;
        // -1: either; 1 inside; 0 not.
        int Within;
    };
    const Qt::Alignment topLeft = Qt::AlignLeft | Qt::AlignTop;
    const Qt::Alignment middle = Qt::AlignHCenter | Qt::AlignVCenter;
    const Qt::Alignment bottomRight = Qt::AlignRight | Qt::AlignBottom;
    const TCase cases[] = {
        {"Pole 12", "DejaVu Sans", 9, false, topLeft, {68, 19}, 1},
        {"jęzgyq", "DejaVu Sans", 12, false, topLeft, {68, 15}, -1},
        {"ŻÓŁĆ Ą", "DejaVu Sans", 12, false, topLeft, {68, 14}, -1},
        {"fj", "DejaVu Serif", 13, true, topLeft, {30, 16}, -1},
        {"Świętokrzyska", "DejaVu Serif", 13, true, bottomRight, {110, 17}, -1},
        {"Środek", "DejaVu Sans", 11, false, middle, {60, 14}, -1},
        {"Środek", "DejaVu Sans", 11, false, middle, {90, 40}, 1},
        {"W", "DejaVu Sans", 40, false, topLeft, {30, 47}, -1},
        {"Zbyt długi tekst w polu", "DejaVu Sans", 9, false, topLeft, {40, 19}, 0},
        {"Dwie\nlinie", "DejaVu Sans", 9, false, topLeft, {68, 40}, 0},
        {"Wysoki", "DejaVu Sans", 20, false, topLeft, {90, 10}, 0},
    };
    TDesignSurfacePanel surface(nullptr);
    TDesignElement *band = surface.AddBand();
    int within = 0;
    for (const TCase &c : cases) {
        TExtPanel *panel = band->AddView();
        panel->SetLoadedRect(QRectF(QPointF(), QSizeF(c.Size)));
        panel->ApplyZoom(1);
        QFont font(QString::fromUtf8(c.Family));
        font.setPixelSize(c.Pixels);
        font.setItalic(c.Italic);
        panel->SetFont(font);
        panel->SetLabel(QString::fromUtf8(c.Text), QColor(), c.Align);
        // Shown first clipped, the text is measured when drawn again.
        EXPECT_FALSE(panel->PaintsWithin(QRect(QPoint(), c.Size))) << c.Text;
        const bool inside = panel->PaintsWithin(QRect(QPoint(), c.Size));
        if (c.Within >= 0) {
            EXPECT_EQ(inside, c.Within == 1) << c.Text;
        }
        within += inside ? 1 : 0;
        if (!inside)
            continue;
        // On a canvas with room around the element: clipped to its place, and not clipped.
        const QPoint at(20, 20);
        const QSize canvas = c.Size + QSize(40, 40);
        QImage clipped(canvas, QImage::Format_RGB32);
        clipped.fill(QColor(210, 220, 230));
        QImage free = clipped;
        {
            QPainter painter(&clipped);
            painter.setClipRect(QRect(at, c.Size));
            painter.translate(at);
            panel->PaintOnSurface(painter);
        }
        {
            QPainter painter(&free);
            painter.translate(at);
            panel->PaintOnSurface(painter);
        }
        EXPECT_EQ(free, clipped) << c.Text << " in " << c.Size.width() << " x " << c.Size.height();
    }
    EXPECT_GE(within, 2);
}

// An element's outline is one grey pixel around its light fill, exactly as a one-pixel pen draws it
// over that fill: at every size (the smallest without an inside too), over a plain and a patterned
// page, in a transparent and an opaque fill, at any whole-pixel place.
TEST(DesignSurface, AnOutlineCoversTheElementsEdgeAsAPenDoes)
{
    struct TCase
    {
        QSize Size;
        QColor Fill;
        QPoint At;
    };
    const TCase cases[] = {
        {{68, 19}, QColor(), {20, 20}},
        {{3, 3}, QColor(), {5, 7}},
        {{2, 9}, QColor(), {4, 4}},
        {{9, 1}, QColor(), {3, 6}},
        {{1, 1}, QColor(), {2, 2}},
        {{40, 12}, QColor(200, 10, 10), {11, 3}},
        {{40, 12}, QColor(0, 90, 0, 120), {0, 0}},
        {{272, 76}, QColor(), {1, 1}},
    };
    TDesignSurfacePanel surface(nullptr);
    TDesignElement *band = surface.AddBand();
    for (const TCase &c : cases) {
        TExtPanel *panel = band->AddView();
        panel->SetLoadedRect(QRectF(QPointF(), QSizeF(c.Size)));
        panel->ApplyZoom(1);
        panel->SetCaptionBackgroundColor(c.Fill);
        for (const bool patterned : {false, true}) {
            QImage page(c.Size + QSize(30, 30), QImage::Format_RGB32);
            page.fill(Qt::white);
            if (patterned)
                for (int y = 0; y < page.height(); ++y)
                    for (int x = 0; x < page.width(); ++x)
                        page.setPixel(x, y, qRgb(x * 7 & 0xFF, y * 13 & 0xFF, (x + y) * 5 & 0xFF));
            QImage expected = page;
            {
                QPainter painter(&expected);
                painter.translate(c.At);
                const QRect rect(QPoint(), c.Size);
                painter.fillRect(rect, c.Fill.isValid() ? c.Fill : QColor(255, 255, 255, 70));
                painter.setPen(QColor(160, 160, 160));
                painter.drawRect(rect.adjusted(0, 0, -1, -1));
            }
            {
                QPainter painter(&page);
                painter.translate(c.At);
                panel->PaintOnSurface(painter);
            }
            EXPECT_EQ(page, expected) << c.Size.width() << " x " << c.Size.height() << (patterned ? " patterned" : "");
        }
    }
}

} // namespace
