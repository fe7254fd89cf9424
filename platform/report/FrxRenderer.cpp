/*
 * Draws prepared pages with whatever painter it is given, in 96ths of an inch that callers scale
 * to their device. A prepared object carries little beyond what differs from its template source,
 * so RenderPage walks the page's elements and DrawObject looks up each one's source, fills in what
 * is missing and chooses the drawing by the source's class. Looks, places and the last frame pen
 * are cached even in const methods, so two threads must not draw through one renderer. The PDF
 * exports push pages in order through a single writer.
 */
#include "platform/report/FrxRenderer.h"

#include "platform/report/FrxBarcode.h"
#include "platform/report/FrxFileInfo.h"
#include "platform/report/FrxPreparer.h"
#include "platform/report/FrxStyle.h"
#include "platform/report/FrxUnits.h"
#include "platform/report/ReportErrors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QStringList>
#include <QTextDocument>
#include <QTextLayout>

namespace {

// FrameSides is a bit set in the order of sides[] below: 1 left, 2 right, 4 top, 8 bottom, so 5 is
// left and top and 15 all four. aMitred belongs to the caller and lives between frames; it is
// rebuilt only when the side pen changes, so a table of like cells makes one pen.
void DrawFrame(QPainter &aPainter, const QRectF &aRect, const TfrxMemoStyle &aStyle, TfrxFramePen &aMitred)
{
    if (!aStyle.FrameSides)
        return;
    // Four sides alike, solid, with square ends: one rectangle with mitred corners covers exactly
    // what the four lines cover, in a quarter of the drawing (and of a PDF page's content).
    const QPen &first = aStyle.SidePens[0];
    if (aStyle.FrameSides == 15 && !aStyle.FrameDouble && first.style() == Qt::SolidLine &&
        first.capStyle() == Qt::SquareCap && aRect.width() > first.widthF() && aRect.height() > first.widthF() &&
        aStyle.SidePens[1] == first && aStyle.SidePens[2] == first && aStyle.SidePens[3] == first) {
        if (!aMitred.Made || !(aMitred.Side == first)) {
            aMitred.Made = true;
            aMitred.Side = first;
            aMitred.Mitred = first;
            aMitred.Mitred.setJoinStyle(Qt::MiterJoin);
        }
        // Pen and brush are set only when they differ, so a run of like frames adds no state
        // changes. The pen stays on the painter afterwards, which is why DrawObject checks the
        // current pen before it writes text.
        if (!(aPainter.pen() == aMitred.Mitred))
            aPainter.setPen(aMitred.Mitred);
        if (aPainter.brush().style() != Qt::NoBrush)
            aPainter.setBrush(Qt::NoBrush);
        aPainter.drawRect(aRect);
        return;
    }
    const QLineF sides[] = {{aRect.topLeft(), aRect.bottomLeft()},
                            {aRect.topRight(), aRect.bottomRight()},
                            {aRect.topLeft(), aRect.topRight()},
                            {aRect.bottomLeft(), aRect.bottomRight()}};
    // A double line: two thin lines a line's width apart, the outer on the frame.
    const QPointF inward[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (int i = 0; i < 4; ++i) {
        if (!(aStyle.FrameSides & (1 << i)))
            continue;
        QPen pen = aStyle.SidePens[i];
        if (aStyle.FrameDouble) {
            // For a width of 3 both lines are 1.5 thick and the second lies 4 further in. The
            // lower bound of 0.5 keeps a thin double line visible.
            const double width = pen.widthF();
            pen.setWidthF(std::max(0.5, width / 2));
            aPainter.setPen(pen);
            aPainter.drawLine(sides[i]);
            aPainter.drawLine(sides[i].translated(inward[i] * (width + 1)));
            continue;
        }
        aPainter.setPen(pen);
        aPainter.drawLine(sides[i]);
    }
}

// The program's own folders, the only places a picture's file link is read from: a template that
// names "C:\\...\\logo.bmp" or "/etc/passwd" gets the file of that name from there, or nothing.
QByteArray LinkedPicture(const QString &aLink)
{
    QString name = aLink;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = name.section(QLatin1Char('/'), -1);
    if (name.isEmpty() || name == u"." || name == u"..")
        return {};
    const QString appDir = QCoreApplication::applicationDirPath();
    for (const QString &folder : {appDir, appDir + QStringLiteral("/images"), appDir + QStringLiteral("/reports")}) {
        const QFileInfo info(QDir(folder), name);
        const QString canonical = info.canonicalFilePath();
        const QString root = QDir(folder).canonicalPath();
        // The canonical path has symbolic links resolved and is empty for a missing file, so a
        // link leading out of the folder fails the prefix test. The added slash keeps a neighbour
        // such as "images2" from passing as "images". Files over 64 MB are passed over, and the
        // search goes on in the next folder.
        if (canonical.isEmpty() || root.isEmpty() || !canonical.startsWith(root + QLatin1Char('/')) || !info.isFile() ||
            info.size() > 64 * 1024 * 1024)
            continue;
        QFile file(canonical);
        if (file.open(QIODevice::ReadOnly))
            return file.readAll();
    }
    return {};
}

QString HtmlOfMemo(const QString &aText)
{
    QString html = aText;
    // The pair goes first, so that it makes one break and leaves no stray carriage return. The
    // rest of the text is untouched, so tags in it act as formatting.
    html.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    html.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return html;
}

// Text through a text layout, line by line: extra spacing between lines and a rule under each.
void DrawLaidText(QPainter &aPainter, const QRectF &aBox, const TfrxMemoStyle &aStyle, const QString &aText)
{
    QString text = aText;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // A text layout breaks lines at the line separator character, not at a newline.
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(text, aStyle.Font, aPainter.device());
    QTextOption option(static_cast<Qt::Alignment>(aStyle.Flags & Qt::AlignHorizontal_Mask));
    option.setWrapMode((aStyle.Flags & Qt::TextWrapAnywhere) ? QTextOption::WrapAtWordBoundaryOrAnywhere
                       : (aStyle.Flags & Qt::TextWordWrap)   ? QTextOption::WordWrap
                                                             : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The gaps can leave a narrow memo no width at all; a line still needs a positive one.
        line.setLineWidth(std::max(1.0, aBox.width()));
        line.setPosition(QPointF(0, y));
        y += line.height() + aStyle.LineSpacing;
    }
    layout.endLayout();
    // Spacing was added after every line, so the last one is taken off: three lines of 15 with
    // spacing 5 reach y = 60 but are 55 high. In a box of 100, centred text then starts 22.5 below
    // the top.
    const double height = std::max(0.0, y - aStyle.LineSpacing);
    double top = aBox.top();
    if (aStyle.Flags & Qt::AlignBottom)
        top = aBox.bottom() - height;
    else if (aStyle.Flags & Qt::AlignVCenter)
        top = aBox.top() + (aBox.height() - height) / 2;
    layout.draw(&aPainter, QPointF(aBox.left(), top));
    if (aStyle.Underlines) {
        const double step = QFontMetricsF(aStyle.Font).height() + aStyle.LineSpacing;
        aPainter.setPen(QPen(aStyle.FrameColor, 0.5));
        // Rules are counted from the top of the box down to its bottom, whether or not text
        // reaches them: a step of 20 in a box of 100 gives five. The extra 0.5 keeps the last rule
        // when rounding puts it just past the edge, and the test on step stops a negative spacing
        // from looping for ever.
        for (double rule = aBox.top() + step; rule <= aBox.bottom() + 0.5 && step > 0.5; rule += step)
            aPainter.drawLine(QPointF(aBox.left(), rule), QPointF(aBox.right(), rule));
    }
}

// "True" is the customary four modules; a number gives its own.
int QuietZone(const QString &aValue, int aDefault)
{
    if (aValue == u"True")
        return 4;
    if (aValue == u"False")
        return 0;
    return static_cast<int>(FrxFloatOr(aValue, aDefault));
}

} // namespace

TfrxRenderer::TfrxRenderer(const TfrxPreparedReport &aPrepared) : FPrepared(aPrepared) {}

// The prepared page's own value wins, and the template page fills in the rest. An empty answer
// means neither has the property, and callers then apply their default.
QString TfrxRenderer::PageProp(const TfrxComponent &aPage, QStringView aName) const
{
    if (aPage.HasProp(aName))
        return aPage.Prop(aName);
    if (const TfrxReportPage *source = FPrepared.SourcePageOf(aPage))
        return source->Prop(aName);
    return {};
}

// The size is returned as written, not turned. PrintFrxReport and the background drawing also ask
// Landscape and transpose a size that is still upright.
QSizeF TfrxRenderer::PaperSize(const TfrxComponent &aPage) const
{
    return {FrxFloatOr(PageProp(aPage, u"PaperWidth"), 210), FrxFloatOr(PageProp(aPage, u"PaperHeight"), 297)};
}

bool TfrxRenderer::Landscape(const TfrxComponent &aPage) const
{
    return PageProp(aPage, u"Orientation") == u"poLandscape";
}

QSizeF TfrxRenderer::PaperSize(int aPage) const
{
    const TfrxComponent *page = FPrepared.PageElement(aPage);
    // A page without an element counts as upright A4.
    return page ? PaperSize(*page) : QSizeF(210, 297);
}

bool TfrxRenderer::Landscape(int aPage) const
{
    const TfrxComponent *page = FPrepared.PageElement(aPage);
    return page && Landscape(*page);
}

void TfrxRenderer::RenderPage(int aPage, QPainter &aPainter, bool aPrinting) const
{
    if (const std::shared_ptr<const TfrxComponent> page = FPrepared.ReadPage(aPage))
        RenderPage(*page, aPainter, aPrinting);
}

// The returned reference holds only until the next call: an own look overwrites FOwnStyle, and a
// cached one may be moved or cleared by an insertion. Cached looks are keyed by the source's
// address, so a later change to that source is not seen while its entry is kept.
const TfrxMemoStyle &TfrxRenderer::StyleOf(const TfrxComponent &aObject, const TfrxComponent &aSource,
                                           bool aOwnLook) const
{
    if (aOwnLook) {
        FOwnStyle = MemoStyle([this, &aObject](QStringView aName) { return FPrepared.ObjectProp(aObject, aName); });
        return FOwnStyle;
    }
    auto it = FStyles.find(&aSource);
    if (it == FStyles.end()) {
        // Rows added at run time give every cell a source of its own: the looks kept are bounded,
        // not one per memo of a long report.
        if (FStyles.size() >= 1024)
            FStyles.clear();
        it = FStyles.insert(&aSource, MemoStyle(aSource));
    }
    return *it;
}

const TfrxRenderer::TSourcePlace &TfrxRenderer::PlaceOf(const TfrxComponent &aSource) const
{
    auto it = FPlaces.find(&aSource);
    if (it == FPlaces.end()) {
        // Bounded as the looks are.
        if (FPlaces.size() >= 1024)
            FPlaces.clear();
        TSourcePlace place;
        // Only the exact word "False" hides an object; a missing property leaves it visible and
        // printable.
        place.Hidden = aSource.Prop(u"Visible") == u"False";
        place.NotPrintable = aSource.Prop(u"Printable") == u"False";
        place.Box = QRectF(FrxFloatOr(aSource.Prop(u"Left"), 0), FrxFloatOr(aSource.Prop(u"Top"), 0),
                           FrxFloatOr(aSource.Prop(u"Width"), 0), FrxFloatOr(aSource.Prop(u"Height"), 0));
        const auto *memo = dynamic_cast<const TfrxMemoView *>(&aSource);
        place.Text = memo ? memo->Text() : aSource.Prop(u"Text");
        it = FPlaces.insert(&aSource, place);
    }
    return *it;
}

void TfrxRenderer::RenderPage(const TfrxComponent &aPage, QPainter &aPainter, bool aPrinting) const
{
    const TfrxComponent *page = &aPage;
    // Margins are given in millimetres, 10 when neither page names one, and turned into drawing
    // units here.
    const QPointF margins(FrxFloatOr(PageProp(aPage, u"LeftMargin"), 10) * FrxPixelsPerMm,
                          FrxFloatOr(PageProp(aPage, u"TopMargin"), 10) * FrxPixelsPerMm);
    aPainter.save();
    aPainter.setRenderHint(QPainter::Antialiasing);
    aPainter.setRenderHint(QPainter::TextAntialiasing);
    if (const TfrxReportPage *source = FPrepared.SourcePageOf(aPage)) {
        // The page's background picture covers the whole paper, under everything.
        const QByteArray bytes = source->BackPicture();
        QImage image;
        if (!bytes.isEmpty() && image.loadFromData(bytes) && !image.isNull()) {
            const QSizeF paper = PaperSize(aPage) * FrxPixelsPerMm;
            // Drawn before the shift by the margins, so the picture starts at the paper's corner.
            // It is stretched to the paper, which is turned first when a landscape page's size is
            // written upright.
            aPainter.drawImage(
                QRectF(QPointF(0, 0), Landscape(aPage) && paper.width() < paper.height() ? paper.transposed() : paper),
                image);
        }
    }
    // Everything else is placed from where the margins begin (coordinates near the page's
    // origin also keep a PDF page's content shorter).
    aPainter.translate(margins);
    for (const auto &band : page->Children()) {
        if (band->Kind() != TfrxComponent::TNodeKind::Element)
            continue;
        // An element whose source is not a band lies directly on the page and is drawn from the
        // margins' corner. One with no source is treated as a band, so its children still get
        // their chance to draw.
        if (const TfrxComponent *source = FPrepared.SourceObject(*band);
            source && !dynamic_cast<const TfrxBand *>(source)) {
            DrawObject(aPainter, *band, QPointF(), aPrinting);
            continue;
        }
        // Objects are placed relative to their band, so its position is handed down as their
        // origin.
        const QPointF origin(FrxFloatOr(FPrepared.ObjectProp(*band, u"l"), 0),
                             FrxFloatOr(FPrepared.ObjectProp(*band, u"t"), 0));
        for (const auto &object : band->Children())
            if (object->Kind() == TfrxComponent::TNodeKind::Element)
                DrawObject(aPainter, *object, origin, aPrinting);
    }
    aPainter.restore();
}

// Draws one object in four steps: sort its attributes, find its rectangle, get its style, then
// branch on the source's class. An object without a source draws nothing, since only the source
// tells what it is.
void TfrxRenderer::DrawObject(QPainter &aPainter, const TfrxComponent &aObject, QPointF aOrigin, bool aPrinting) const
{
    const TfrxComponent *source = FPrepared.SourceObject(aObject);
    if (!source)
        return;
    const TfrxPropGetter prop = [this, &aObject](QStringView aName) { return FPrepared.ObjectProp(aObject, aName); };
    // Most objects of a prepared page give no more than their place and text: the rest is their
    // source's, read once per source.
    bool ownLook = false;
    bool placeOnly = true;
    bool own[5] = {false, false, false, false, false}; // u, l, t, w, h
    // The attributes decide how much can come from the caches. With only u, l, t, w and h, both
    // place and look are cached. ImageIndex, Checked or Visible sends the place through ObjectProp
    // but keeps the cached look. Anything else, such as a highlight's colour, makes a style for
    // this object alone.
    for (const TfrxAttributeView attribute : aObject.AttributeViews()) {
        const QByteArrayView name = attribute.Name;
        const int shortName = name == "u"   ? 0
                              : name == "l" ? 1
                              : name == "t" ? 2
                              : name == "w" ? 3
                              : name == "h" ? 4
                                            : -1;
        if (shortName >= 0) {
            own[shortName] = true;
            continue;
        }
        placeOnly = false;
        if (name != "ImageIndex" && name != "Checked" && name != "Visible")
            ownLook = true;
    }
    QRectF rect;
    QString placedText;
    if (placeOnly) {
        const TSourcePlace &place = PlaceOf(*source);
        // An object that is not printable is left out only when printing; a preview still shows
        // it.
        if (place.Hidden || (aPrinting && place.NotPrintable))
            return;
        // Each value the object lacks comes from the source: in a band at y = 120, an object with
        // only t = 4 and a source Left of 20 is drawn at (20, 124).
        auto number = [&aObject](const bool aOwn, QStringView aName, double aSource) {
            return aOwn ? FrxFloatOr(aObject.Prop(aName), 0) : aSource;
        };
        rect =
            QRectF(aOrigin.x() + number(own[1], u"l", place.Box.x()), aOrigin.y() + number(own[2], u"t", place.Box.y()),
                   number(own[3], u"w", place.Box.width()), number(own[4], u"h", place.Box.height()));
        placedText = own[0] ? aObject.Prop(u"u") : place.Text;
    } else {
        if (prop(u"Visible") == u"False" || (aPrinting && prop(u"Printable") == u"False"))
            return;
        rect = QRectF(aOrigin.x() + FrxFloatOr(prop(u"Left"), 0), aOrigin.y() + FrxFloatOr(prop(u"Top"), 0),
                      FrxFloatOr(prop(u"Width"), 0), FrxFloatOr(prop(u"Height"), 0));
    }
    const TfrxMemoStyle &style = StyleOf(aObject, *source, ownLook);

    if (dynamic_cast<const TfrxMemoView *>(source) || dynamic_cast<const TfrxRichView *>(source)) {
        // Fill, then text, then frame: the frame comes last so that the fill cannot cover its
        // inner half.
        if (style.Fill.isValid())
            aPainter.fillRect(rect, style.Fill);
        const QString text = placeOnly ? placedText : prop(u"Text");
        if (style.Rotation == 0 && !style.Html && style.LineSpacing <= 0 && !style.Underlines) {
            // drawText clips to its rectangle; every drawing below sets its own font, pen and brush
            // where it needs another. Text takes only the pen's colour: a frame's pen of the same
            // colour stays.
            aPainter.setFont(style.Font);
            if (const QPen &pen = aPainter.pen();
                pen.style() == Qt::NoPen || pen.brush().style() != Qt::SolidPattern || pen.color() != style.TextColor)
                aPainter.setPen(style.TextColor);
            aPainter.drawText(rect.adjusted(style.GapX, style.GapY, -style.GapX, -style.GapY), style.Flags, text);
        } else {
            // Turned text runs along the turned box (90: upwards) and is clipped to the memo.
            aPainter.save();
            aPainter.setClipRect(rect, Qt::IntersectClip);
            aPainter.translate(rect.center());
            // QPainter turns clockwise for positive angles while the memo's rotation runs the
            // other way, hence the minus.
            aPainter.rotate(-style.Rotation);
            const bool sideways = style.Rotation == 90 || style.Rotation == 270;
            const QSizeF size = sideways ? rect.size().transposed() : rect.size();
            // The box is centred on the turned origin. A memo 30 wide and 100 high at 90 degrees
            // gives a box 100 wide and 30 high, so lines wrap at 100 less the gaps, and GapX runs
            // along the text.
            const QRectF box = QRectF(QPointF(-size.width() / 2, -size.height() / 2), size)
                                   .adjusted(style.GapX, style.GapY, -style.GapX, -style.GapY);
            aPainter.setFont(style.Font);
            aPainter.setPen(style.TextColor);
            if (style.Html) {
                QTextDocument document;
                document.setDefaultFont(style.Font);
                document.setDocumentMargin(0);
                document.setTextWidth(box.width());
                // A text document does not take its colour from the painter's pen, so the colour
                // goes in as a style sheet. It must be set before setHtml, as it does not affect
                // content already loaded.
                document.setDefaultStyleSheet(QStringLiteral("body{color:%1}").arg(style.TextColor.name()));
                document.setHtml(QStringLiteral("<body>") + HtmlOfMemo(text) + QStringLiteral("</body>"));
                QTextOption option = document.defaultTextOption();
                option.setAlignment(static_cast<Qt::Alignment>(style.Flags & Qt::AlignHorizontal_Mask));
                document.setDefaultTextOption(option);
                double top = box.top();
                const double height = document.size().height();
                if (style.Flags & Qt::AlignBottom)
                    top = box.bottom() - height;
                else if (style.Flags & Qt::AlignVCenter)
                    top = box.top() + (box.height() - height) / 2;
                aPainter.translate(box.left(), top);
                // The clip is in the document's own coordinates, so it ends where the box does: in
                // a box 100 high, a centred document of 40 starts 30 down and has 70 left.
                document.drawContents(&aPainter, QRectF(0, 0, box.width(), box.bottom() - top));
            } else if (style.LineSpacing > 0 || style.Underlines) {
                DrawLaidText(aPainter, box, style, text);
            } else {
                aPainter.drawText(box, style.Flags, text);
            }
            aPainter.restore();
        }
        // The frame is drawn after the restore, in page coordinates and without the memo's clip,
        // which would cut off the outer half of its lines.
        DrawFrame(aPainter, rect, style, FFramePen);
    } else if (source->ElementName() == u"TfrxDBCrossView") {
        // A cross-tab's cell: its text in a thin frame.
        aPainter.setFont(style.Font);
        aPainter.setPen(style.TextColor);
        aPainter.drawText(rect.adjusted(2, 1, -2, -1), Qt::AlignLeft | Qt::AlignVCenter,
                          placeOnly ? placedText : prop(u"Text"));
        aPainter.setPen(QPen(Qt::black, 0.5));
        aPainter.setBrush(Qt::NoBrush);
        aPainter.drawRect(rect);
    } else if (dynamic_cast<const TfrxLineView *>(source)) {
        aPainter.save();
        aPainter.setPen(QPen(style.FrameColor, std::max(0.5, style.FrameWidth)));
        // The object's box is the line itself: no height gives a level line, no width an upright
        // one, and both a slope down to the right.
        aPainter.drawLine(rect.topLeft(), rect.bottomRight());
        aPainter.restore();
    } else if (auto *shape = dynamic_cast<const TfrxShapeView *>(source)) {
        aPainter.save();
        aPainter.setPen(QPen(style.FrameColor, std::max(0.5, style.FrameWidth)));
        aPainter.setBrush(style.Fill.isValid() ? QBrush(style.Fill) : QBrush());
        const QString kind = shape->Shape();
        // A kind not named in this chain is drawn as a rectangle.
        if (kind == u"skEllipse")
            aPainter.drawEllipse(rect);
        else if (kind == u"skRoundRectangle")
            aPainter.drawRoundedRect(rect, 8, 8);
        else if (kind == u"skDiagonal1")
            aPainter.drawLine(rect.bottomLeft(), rect.topRight());
        else if (kind == u"skDiagonal2")
            aPainter.drawLine(rect.topLeft(), rect.bottomRight());
        else if (kind == u"skTriangle")
            aPainter.drawPolygon(
                QPolygonF({QPointF(rect.center().x(), rect.top()), rect.bottomRight(), rect.bottomLeft()}));
        else
            aPainter.drawRect(rect);
        aPainter.restore();
    } else if (auto *picture = dynamic_cast<const TfrxPictureView *>(source)) {
        // The sources are tried in order: the picture stored with the prepared pages, the data in
        // the template, then the linked file. If none can be decoded, only the frame is drawn.
        QByteArray bytes;
        if (aObject.HasProp(u"ImageIndex"))
            bytes = FPrepared.CachedPicture(aObject.IntProp(u"ImageIndex", -1));
        if (bytes.isEmpty())
            bytes = picture->PictureData();
        if (bytes.isEmpty() && !picture->FileLink().isEmpty())
            bytes = LinkedPicture(picture->FileLink());
        QImage image;
        if (!bytes.isEmpty() && image.loadFromData(bytes) && !image.isNull()) {
            QRectF target = rect;
            // Missing properties count as stretched with the proportions kept: a 400 x 200 image
            // in a 100 x 100 box becomes 100 x 50, at the top unless Center moves it down by 25.
            // Without stretching, one pixel takes one unit; stretched with KeepAspectRatio
            // "False", the image fills the box.
            if (prop(u"KeepAspectRatio") != u"False" && prop(u"Stretched") != u"False") {
                const QSizeF size = QSizeF(image.size()).scaled(rect.size(), Qt::KeepAspectRatio);
                target = QRectF(rect.topLeft(), size);
                if (prop(u"Center") == u"True")
                    target.moveCenter(rect.center());
            } else if (prop(u"Stretched") == u"False") {
                target.setSize(image.size());
            }
            aPainter.drawImage(target, image);
        }
        DrawFrame(aPainter, rect, style, FFramePen);
    } else if (auto *check = dynamic_cast<const TfrxCheckBoxView *>(source)) {
        // A value in the prepared object overrides the template's state.
        const bool checked = aObject.HasProp(u"Checked") ? aObject.BoolProp(u"Checked", true) : check->Checked();
        // The box is a square on the shorter side, at the top left. An object of 80 x 16 gets a
        // box of 16, a mark 2 thick and an inset of 3.2.
        const QRectF box = QRectF(rect.topLeft(),
                                  QSizeF(std::min(rect.width(), rect.height()), std::min(rect.width(), rect.height())));
        aPainter.save();
        aPainter.setPen(QPen(Qt::black, 1));
        aPainter.drawRect(box);
        if (checked) {
            QColor color = FrxColor(prop(u"CheckColor"), Qt::black);
            aPainter.setPen(QPen(color.isValid() ? color : QColor(Qt::black), std::max(1.0, box.width() / 8)));
            const QRectF in = box.adjusted(box.width() / 5, box.height() / 5, -box.width() / 5, -box.height() / 5);
            if (check->CheckStyle() == u"csCheck") {
                aPainter.drawPolyline(
                    QPolygonF({QPointF(in.left(), in.center().y()),
                               QPointF(in.center().x() - in.width() / 10, in.bottom()), in.topRight()}));
            } else {
                aPainter.drawLine(in.topLeft(), in.bottomRight());
                aPainter.drawLine(in.bottomLeft(), in.topRight());
            }
        }
        aPainter.restore();
    } else if (auto *barcode = dynamic_cast<const TfrxBarCodeView *>(source)) {
        TfrxBarcodeOptions options;
        options.ShowText = barcode->BoolProp(u"ShowText", true);
        options.Rotation = FrxRightAngle(FrxFloatOr(prop(u"Rotation"), 0));
        options.Zoom = FrxFloatOr(prop(u"Zoom"), 0);
        options.QuietZone = QuietZone(prop(u"QuietZone"), 0);
        // An own u wins even when it is empty, so a value that came out blank is not replaced by
        // the template's sample text.
        DrawFrxBarcode(aPainter, rect, barcode->BarType(), aObject.HasProp(u"u") ? aObject.Prop(u"u") : barcode->Text(),
                       options);
    } else if (auto *qr = dynamic_cast<const TfrxBarcode2DView *>(source)) {
        TfrxBarcodeOptions options;
        options.ShowText = false;
        options.Rotation = FrxRightAngle(FrxFloatOr(prop(u"Rotation"), 0));
        options.QuietZone = QuietZone(prop(u"BarProperties.QuietZone"), 0);
        const QString level = prop(u"BarProperties.ErrorLevels");
        // Levels run from 1 for ecL to 4 for ecH; any other value gives 0.
        options.QrLevel = level == u"ecL" ? 1 : level == u"ecM" ? 2 : level == u"ecQ" ? 3 : level == u"ecH" ? 4 : 0;
        DrawFrxBarcode(aPainter, rect, qr->BarType(), aObject.HasProp(u"u") ? aObject.Prop(u"u") : qr->Text(), options);
    }
}

namespace {

// One PDF, page after page.
class TPdfOutput
{
public:
    explicit TPdfOutput(const QString &aFileName) : FFileName(aFileName), FWriter(aFileName)
    {
        FWriter.setCreator(QStringLiteral("Tessaria"));
        FWriter.setResolution(300);
    }

    void Page(const TfrxRenderer &aRenderer, const TfrxComponent &aPage)
    {
        // The size applies to the next page started, so it is set before begin() or newPage().
        FWriter.setPageSize(QPageSize(aRenderer.PaperSize(aPage), QPageSize::Millimeter));
        FWriter.setPageMargins(QMarginsF(0, 0, 0, 0));
        // Beginning the painter already opens the first page; a newPage() as well would leave a
        // blank sheet in front.
        if (!FPainter.isActive())
            Begin();
        else
            FWriter.newPage();
        // The transform survives newPage(), so without the reset each page would be scaled on top
        // of the last. At 300 dpi the scale is 3.125, which makes A4's width of 793.7 units 2480
        // dots.
        FPainter.resetTransform();
        const double scale = FWriter.resolution() / 96.0;
        FPainter.scale(scale, scale);
        aRenderer.RenderPage(aPage, FPainter, true);
    }

    void Finish()
    {
        // A report without pages still gives a file, with one blank page, and a path that cannot
        // be written still raises the error.
        if (!FPainter.isActive())
            Begin();
        FPainter.end();
    }

private:
    void Begin()
    {
        if (!FPainter.begin(&FWriter))
            throw EReportError(QStringLiteral("Nie można zapisać pliku PDF: %1").arg(FFileName));
    }

    QString FFileName;
    QPdfWriter FWriter;
    // Declared after the writer so that it is destroyed first: when an exception skips Finish, the
    // painter still ends while its device exists.
    QPainter FPainter;
};

} // namespace

// Each page is drawn as soon as it is prepared, so this function never holds the whole report. The
// renderer can be made only once the first callback brings the prepared report, and is then kept
// so that its caches serve all the pages. The result is the page count given by the preparer.
int ExportFrxPdf(TfrxPreparer &aPreparer, const QString &aFileName)
{
    TPdfOutput output(aFileName);
    std::unique_ptr<TfrxRenderer> renderer;
    const int pages = aPreparer.PrepareStreaming([&](const TfrxPreparedReport &aPrepared, const TfrxComponent &aPage) {
        if (!renderer)
            renderer = std::make_unique<TfrxRenderer>(aPrepared);
        output.Page(*renderer, aPage);
    });
    output.Finish();
    return pages;
}

void ExportFrxPdf(const TfrxPreparedReport &aPrepared, const QString &aFileName)
{
    const TfrxRenderer renderer(aPrepared);
    TPdfOutput output(aFileName);
    for (int i = 0; i < renderer.PageCount(); ++i)
        output.Page(renderer, *aPrepared.ReadPage(i));
    output.Finish();
}

// Names the pictures whose template data is present but gives no image, either because PictureData
// returns nothing or because QImage cannot read it. Pictures without data and hidden ones are not
// listed; a page's background is checked whether or not the page is visible.
QStringList UndecodedPictures(TfrxComponent &aRoot)
{
    QStringList names;
    aRoot.ForEach([&names](TfrxComponent &c) {
        if (auto *picture = dynamic_cast<TfrxPictureView *>(&c);
            picture && picture->Visible() && !picture->RawProp(u"Picture.PropData").value_or(QByteArray()).isEmpty()) {
            const QByteArray bytes = picture->PictureData();
            if (bytes.isEmpty() || QImage::fromData(bytes).isNull())
                names << picture->Name();
        } else if (auto *page = dynamic_cast<TfrxReportPage *>(&c);
                   page && !page->RawProp(u"BackPicture.PropData").value_or(QByteArray()).isEmpty()) {
            const QByteArray bytes = page->BackPicture();
            if (bytes.isEmpty() || QImage::fromData(bytes).isNull())
                names << page->Name() + QStringLiteral(" (tło strony)");
        }
        return true;
    });
    return names;
}

// Expects at least one name: an empty list would still give the sentence, with nothing after the
// colon.
QString UndecodedPicturesMessage(const QStringList &aNames)
{
    return QStringLiteral("Nie można odczytać obrazu szablonu wydruku: %1\r\nWydruk pomija ten obraz.")
        .arg(aNames.join(QStringLiteral(", ")));
}
