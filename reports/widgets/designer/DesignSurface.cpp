/*
 * Paints a report page under design and keeps the tree of what lies on it: the surface owns the
 * bands, and a band owns its views. An element stores an unscaled rectangle, from which ApplyZoom
 * derives whole-pixel geometry; changes pass their area through Refresh to RefreshRect, which
 * updates at once or gathers while a THold lives. paintEvent draws bands and views in the order
 * they were added, and ElementAt searches in reverse, so that a click finds what is on top.
 * TDesignRuler stands apart and draws a millimetre scale with a position mark.
 */
#include "reports/widgets/designer/DesignSurface.h"

#include "platform/report/FrxUnits.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetricsF>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace {

constexpr int DesignHandleSize = 5;

// Draws a dotted outline and eight squares at the corners and the middles of the sides, inside
// aRect. For a rectangle of 100 by 20 at the origin the squares start at x 0, 47 and 95 and at y
// 0, 7 and 15, so the last ones end on pixels 99 and 19.
void PaintSelectionHandles(QPainter &aPainter, const QRect &aRect)
{
    aPainter.save();
    aPainter.setPen(QPen(QColor(0, 0, 128), 1, Qt::DotLine));
    aPainter.setBrush(Qt::NoBrush);
    // A one-pixel pen covers one pixel more than the rectangle's width and height, hence the -1
    // that keeps the outline inside.
    aPainter.drawRect(aRect.adjusted(0, 0, -1, -1));
    aPainter.setPen(Qt::NoPen);
    aPainter.setBrush(QColor(0, 0, 128));
    const int right = aRect.right() - DesignHandleSize + 1;
    const int bottom = aRect.bottom() - DesignHandleSize + 1;
    const int midX = aRect.center().x() - DesignHandleSize / 2;
    const int midY = aRect.center().y() - DesignHandleSize / 2;
    for (const QPoint &corner : {QPoint(aRect.left(), aRect.top()), QPoint(midX, aRect.top()),
                                 QPoint(right, aRect.top()), QPoint(aRect.left(), midY), QPoint(right, midY),
                                 QPoint(aRect.left(), bottom), QPoint(midX, bottom), QPoint(right, bottom)})
        aPainter.drawRect(QRect(corner, QSize(DesignHandleSize, DesignHandleSize)));
    aPainter.restore();
}

// Whether a one-pixel outline of aRect is drawn as four filled lines: where a pen one pixel wide
// covers exactly the rectangle's edge pixels (no antialiasing, no scaling, nothing but a shift to
// whole pixels) and the rectangle has an inside.
bool OutlineFilled(const QPainter &aPainter, const QRect &aRect)
{
    // The device transform is used because it includes every shift down to the device; a
    // fractional one would spread a filled line over two pixels.
    const QTransform &transform = aPainter.deviceTransform();
    return aRect.width() > 2 && aRect.height() > 2 && !aPainter.testRenderHint(QPainter::Antialiasing) &&
           transform.type() <= QTransform::TxTranslate && transform.dx() == std::floor(transform.dx()) &&
           transform.dy() == std::floor(transform.dy());
}

} // namespace

// ---- TDesignElement ----

TDesignElement::TDesignElement(TDesignSurfacePanel *aSurface, TDesignElement *aParent)
    : FSurface(aSurface), FParent(aParent), FFont(aSurface->font())
{
}

TDesignElement::~TDesignElement() = default;

TExtPanel *TDesignElement::AddView()
{
    // The view is held by pointer, so the returned address stays valid when FViews grows.
    FViews.push_back(std::make_unique<TExtPanel>(FSurface, this));
    return FViews.back().get();
}

QRect TDesignElement::SurfaceRect() const
{
    // A view's geometry is relative to its band, a band's to the page: a view at (10, 5) in a band
    // at (0, 100) is at (10, 105) on the surface. One level is enough, since bands have no parent.
    return FParent ? FGeometry.translated(FParent->FGeometry.topLeft()) : FGeometry;
}

QSize TDesignElement::ParentSize() const
{
    return FParent ? FParent->FGeometry.size() : FSurface->size();
}

void TDesignElement::Refresh()
{
    FSurface->RefreshRect(SurfaceRect());
}

void TDesignElement::SetFont(const QFont &aFont)
{
    // Attributes not set in aFont are taken from the surface's font.
    FFont = aFont.resolve(FSurface->font());
    Refresh();
}

void TDesignElement::SetSelected(bool aValue)
{
    if (FSelected == aValue)
        return;
    FSelected = aValue;
    Refresh();
}

void TDesignElement::SetLoadedRect(const QRectF &aRect)
{
    // Only stores the rectangle, both as loaded and as current. The geometry on the page follows
    // with the next ApplyZoom.
    FLoadedRect = aRect;
    FDesignRect = aRect;
}

void TDesignElement::SetDesignRect(const QRectF &aRect)
{
    // Works the pixels out again with the zoom and origin last applied, so the caller deals in
    // unscaled values only.
    FDesignRect = aRect;
    ApplyZoom(FZoom, FOrigin);
}

void TDesignElement::ApplyZoom(double aZoom, QPoint aOrigin)
{
    FZoom = aZoom;
    FOrigin = aOrigin;
    // Each value is rounded on its own and the origin is added afterwards: a left of 10.4 at zoom
    // 1.5 is 15.6, rounded to 16, and with an origin of 20 it becomes 36. Width and height are
    // kept at one pixel or more, so that a very thin element can still be seen and clicked.
    const int left = static_cast<int>(std::lround(FDesignRect.left() * aZoom)) + aOrigin.x();
    const int top = static_cast<int>(std::lround(FDesignRect.top() * aZoom)) + aOrigin.y();
    const int width = std::max(1, static_cast<int>(std::lround(FDesignRect.width() * aZoom)));
    const int height = std::max(1, static_cast<int>(std::lround(FDesignRect.height() * aZoom)));
    const QRect geometry(left, top, width, height);
    if (geometry == FGeometry)
        return;
    // Where it was and where it is now; a band takes its views along.
    Refresh();
    FGeometry = geometry;
    Refresh();
}

void TDesignElement::PaintOnSurface(QPainter &aPainter)
{
    if (FSelected)
        PaintHandles(aPainter);
}

// aClip is in the element's own coordinates. True tells paintEvent that the element needs no clip
// of its own; false is the answer when in doubt, and costs only the clipping.
bool TDesignElement::PaintsWithin(const QRect &aClip) const
{
    // A band draws nothing but its handles, inside it.
    return aClip.contains(Rect());
}

void TDesignElement::PaintHandles(QPainter &aPainter) const
{
    PaintSelectionHandles(aPainter, Rect());
}

// ---- TDesignImage ----

void TDesignImage::SetPicture(const QImage &aPicture)
{
    FPicture = aPicture;
    FOwner->Refresh();
}

// Stretch fills aRect, and with Proportional the picture keeps its shape: 200 by 100 in a square
// of 100 becomes 100 by 50, at the top or, with Center, 25 pixels down. Without Stretch it is
// drawn at its own size and may reach beyond aRect.
void TDesignImage::PaintPicture(QPainter &aPainter, const QRect &aRect) const
{
    if (!FPicture.isNull()) {
        aPainter.save();
        QRectF target(aRect.topLeft(), QSizeF(FPicture.size()));
        if (Stretch) {
            target = QRectF(aRect);
            if (Proportional) {
                QSizeF size = QSizeF(FPicture.size()).scaled(QSizeF(aRect.size()), Qt::KeepAspectRatio);
                target = QRectF(aRect.topLeft(), size);
                if (Center)
                    target.moveCenter(QRectF(aRect).center());
            }
        } else if (Center) {
            target.moveCenter(QRectF(aRect).center());
        }
        aPainter.setRenderHint(QPainter::SmoothPixmapTransform);
        aPainter.drawImage(target, FPicture);
        aPainter.restore();
    }
    // The panel has painted its handles before the picture, which may cover them, so they are
    // drawn again on top.
    if (FOwner->Selected())
        PaintSelectionHandles(aPainter, aRect);
}

// ---- TExtPanel ----

TExtPanel::TExtPanel(TDesignSurfacePanel *aSurface, TDesignElement *aBand) : TDesignElement(aSurface, aBand) {}

TExtPanel::~TExtPanel() = default;

void TExtPanel::SetKind(TKind aKind)
{
    // The image is made once and stays when the kind changes. PaintOnSurface asks for the image
    // before it looks at the kind.
    FKind = aKind;
    if (aKind == TKind::Picture && !FImage)
        FImage = std::make_unique<TDesignImage>(this);
}

void TExtPanel::SetCaptionBackgroundColor(const QColor &aColor)
{
    FCaptionBackgroundColor = aColor;
    Refresh();
}

void TExtPanel::SetFrame(const TExtPanelFrame &aFrame)
{
    FFrame = aFrame;
    Refresh();
}

void TExtPanel::SetCaption(const QString &aCaption)
{
    FCaption = aCaption;
    Refresh();
}

void TExtPanel::SetShowCaption(bool aValue)
{
    FShowCaption = aValue;
    Refresh();
}

void TExtPanel::SetCaptionColor(const QColor &aColor)
{
    FCaptionColor = aColor;
    Refresh();
}

void TExtPanel::SetAlignment(Qt::Alignment aAlign)
{
    // Only the horizontal bits are kept, and SetVerticalAlignment keeps only the vertical ones, so
    // that PaintPanel can join the two without one disturbing the other.
    FAlignment = aAlign & Qt::AlignHorizontal_Mask;
    Refresh();
}

void TExtPanel::SetVerticalAlignment(Qt::Alignment aAlign)
{
    FVerticalAlignment = aAlign & Qt::AlignVertical_Mask;
    Refresh();
}

void TExtPanel::SetLabel(const QString &aText, const QColor &aColor, Qt::Alignment aAlign)
{
    FHasLabel = true;
    FLabelText = aText;
    FRichLabel = Qt::mightBeRichText(aText);
    FLabelColor = aColor;
    FLabelAlignment = aAlign;
    // Measurements and control belong to the former label; both are made anew when painting next
    // needs them.
    FLabelMetrics.reset();
    FControl.reset();
    Refresh();
}

void TExtPanel::SetLabelText(const QString &aText)
{
    if (!FHasLabel || aText == FLabelText)
        return;
    FLabelText = aText;
    FLabelMetrics.reset();
    // A change between plain and rich text changes the way of painting, so the control is dropped.
    // Otherwise an existing QLabel just takes the new text and is kept.
    if (FRichLabel != Qt::mightBeRichText(aText)) {
        FRichLabel = !FRichLabel;
        FControl.reset();
    } else if (auto *label = qobject_cast<QLabel *>(FControl.get())) {
        label->setText(aText);
    }
    Refresh();
}

void TExtPanel::SetChecked(bool aValue)
{
    // Only the value is kept here; PaintControl hands it to the check box at each painting.
    FChecked = aValue;
    Refresh();
}

QPalette TExtPanel::TextPalette(const QColor &aColor) const
{
    // An invalid colour means none was chosen, and the text keeps the page's own.
    QPalette colours = Surface()->palette();
    if (aColor.isValid())
        colours.setColor(QPalette::WindowText, aColor);
    return colours;
}

void TExtPanel::PaintOnSurface(QPainter &aPainter)
{
    // The panel comes first as the ground for what follows. Then one content at most is drawn:
    // picture, control or plain label, in that order of precedence.
    PaintPanel(aPainter);
    if (FImage)
        FImage->PaintPicture(aPainter, Rect());
    else if (FKind == TKind::CheckBox || FKind == TKind::Shape || (FHasLabel && FRichLabel))
        PaintControl(aPainter);
    else if (FHasLabel)
        PaintLabel(aPainter);
}

bool TExtPanel::PaintsWithin(const QRect &aClip) const
{
    // The panel, its one-pixel frame and its handles lie inside it; a caption's background, a
    // wider frame line, a picture at its own size and the controls may not.
    if (!aClip.contains(Rect()) || (FShowCaption && !FCaption.isEmpty()))
        return false;
    // Rounded as PaintPanel rounds it: a width of 1.4 is drawn one pixel wide and stays inside,
    // 1.5 becomes two pixels and may not.
    if ((FFrame.Typ & TExtPanelFrame::ftAll) && std::lround(FFrame.Width) > 1)
        return false;
    if (FImage)
        return FImage->Picture().isNull() || FImage->Stretch;
    if (FKind == TKind::CheckBox || FKind == TKind::Shape || (FHasLabel && FRichLabel))
        return false;
    if (!FHasLabel || FLabelText.isEmpty())
        return true;
    // A null rectangle means that the extent of the text is not known, and then the element has to
    // be clipped.
    const QRect ink = LabelInk(Rect().size());
    return !ink.isNull() && aClip.contains(ink);
}

QRect TExtPanel::LabelInk(QSize aSize) const
{
    // Measuring costs more than clipping once: the text is measured when it is drawn again (the
    // page repainted, zoomed, the element moved), not when it is first shown.
    if (!FLabelMetrics) {
        FLabelMetrics = std::make_unique<TLabelMetrics>();
        return QRect();
    }
    // A changed font shows up here by comparison; a changed text has already dropped the whole
    // record in SetLabel or SetLabelText.
    if (!FLabelMetrics->Measured || FLabelMetrics->Font != Font()) {
        FLabelMetrics->Measured = true;
        // Left null for text that is not measured, so that right-to-left text, line breaks and
        // tabs always lead to clipping.
        FLabelMetrics->Ink = QRectF();
        FLabelMetrics->Font = Font();
        const bool oneLine =
            !FLabelText.isRightToLeft() && std::none_of(FLabelText.cbegin(), FLabelText.cend(), [](QChar c) {
                return c == u'\n' || c == u'\r' || c == u'\t' || c == QChar::LineSeparator ||
                       c == QChar::ParagraphSeparator;
            });
        if (oneLine) {
            const QFontMetricsF metrics(FLabelMetrics->Font);
            FLabelMetrics->Advance = metrics.horizontalAdvance(FLabelText);
            FLabelMetrics->Height = metrics.ascent() + metrics.descent();
            FLabelMetrics->Ascent = metrics.ascent();
            // At least the pixels the text covers drawn at the origin.
            FLabelMetrics->Ink = metrics.boundingRect(FLabelText);
        }
    }
    const TLabelMetrics &text = *FLabelMetrics;
    // A line that fits, as the label lays it out, placed by the alignment.
    if (text.Ink.isNull() || text.Advance > aSize.width() - 1 || text.Height > aSize.height())
        return QRect();
    // Left and top place the text exactly; the other alignments may round either way.
    const Qt::Alignment horizontal = FLabelAlignment & Qt::AlignHorizontal_Mask;
    const Qt::Alignment vertical = FLabelAlignment & Qt::AlignVertical_Mask;
    // The free space goes before the text: 100 pixels with an advance of 40 give x 60 on the
    // right, 30 in the centre and 0 on the left. The height is treated the same way below.
    const qreal x = horizontal & Qt::AlignRight     ? aSize.width() - text.Advance
                    : horizontal & Qt::AlignHCenter ? (aSize.width() - text.Advance) / 2
                                                    : 0;
    const qreal y = vertical & Qt::AlignBottom    ? aSize.height() - text.Height
                    : vertical & Qt::AlignVCenter ? (aSize.height() - text.Height) / 2
                                                  : 0;
    const int slackX = x == 0 ? 0 : 1;
    const int slackY = y == 0 ? 0 : 1;
    // The measured ink is relative to the baseline, so the ascent is added to bring it down from
    // the top of the line.
    const QRectF ink = text.Ink.translated(x, y + text.Ascent);
    // Rounded outwards, so the answer may be too large but not too small: ink from 30.2 to 69.6
    // gives 30 to 70, and with the slack 29 to 71.
    return QRect(
        QPoint(static_cast<int>(std::floor(ink.left())) - slackX, static_cast<int>(std::floor(ink.top())) - slackY),
        QPoint(static_cast<int>(std::ceil(ink.right())) + slackX, static_cast<int>(std::ceil(ink.bottom())) + slackY));
}

void TExtPanel::PaintPanel(QPainter &aPainter)
{
    const QRect client = Rect();
    // The element's outline over the page, light enough to leave the background readable.
    const QColor fill =
        FCaptionBackgroundColor.isValid() && !FShowCaption ? FCaptionBackgroundColor : QColor(255, 255, 255, 70);
    const QColor outline(160, 160, 160);
    if (OutlineFilled(aPainter, client)) {
        // The outline is opaque: the light fill goes inside it only, and its four lines are filled,
        // the very pixels a one-pixel pen draws, without the pen's stroking.
        aPainter.fillRect(client.adjusted(1, 1, -1, -1), fill);
        aPainter.fillRect(QRect(client.left(), client.top(), client.width(), 1), outline);
        aPainter.fillRect(QRect(client.left(), client.bottom(), client.width(), 1), outline);
        // The side lines leave out the corner pixels, which the top and bottom lines have covered.
        aPainter.fillRect(QRect(client.left(), client.top() + 1, 1, client.height() - 2), outline);
        aPainter.fillRect(QRect(client.right(), client.top() + 1, 1, client.height() - 2), outline);
        aPainter.setPen(outline);
    } else {
        aPainter.fillRect(client, fill);
        aPainter.setPen(outline);
        aPainter.drawRect(client.adjusted(0, 0, -1, -1));
    }
    // With a caption shown, the background colour goes only behind the text; without one it has
    // filled the whole panel above.
    if (FShowCaption && !FCaption.isEmpty()) {
        aPainter.setFont(Font());
        QString text = FCaption;
        // The flags do not ask the painter to expand tabs, so eight spaces stand in for each.
        text.replace(QLatin1Char('\t'), QStringLiteral("        "));
        const int flags = static_cast<int>(FAlignment | FVerticalAlignment) | Qt::TextSingleLine;
        const QRect textRect = aPainter.boundingRect(client, flags, text);
        if (FCaptionBackgroundColor.isValid())
            aPainter.fillRect(textRect, FCaptionBackgroundColor);
        aPainter.setPen(FCaptionColor.isValid() ? FCaptionColor : Surface()->palette().color(QPalette::WindowText));
        aPainter.drawText(client, flags, text);
    }
    if (FFrame.Typ & TExtPanelFrame::ftAll) {
        // Widths that round to zero still give one pixel: 0.2 is drawn as 1, 2.6 as 3.
        aPainter.setPen(QPen(FFrame.Color, std::max(1L, std::lround(FFrame.Width))));
        const QRect r = client.adjusted(0, 0, -1, -1);
        if (FFrame.Typ & TExtPanelFrame::ftLeft)
            aPainter.drawLine(r.topLeft(), r.bottomLeft());
        if (FFrame.Typ & TExtPanelFrame::ftTop)
            aPainter.drawLine(r.topLeft(), r.topRight());
        if (FFrame.Typ & TExtPanelFrame::ftRight)
            aPainter.drawLine(r.topRight(), r.bottomRight());
        if (FFrame.Typ & TExtPanelFrame::ftBottom)
            aPainter.drawLine(r.bottomLeft(), r.bottomRight());
    }
    // After the frame, so that its lines do not cover the handles.
    if (Selected())
        PaintHandles(aPainter);
}

void TExtPanel::PaintLabel(QPainter &aPainter)
{
    // The memo's text over all of it, as a word-wrapping label draws it.
    if (FLabelText.isEmpty())
        return;
    aPainter.setFont(Font());
    // The page's style draws the text, with the page's enabled state, so it looks like the text of
    // a label on that page.
    Surface()->style()->drawItemText(&aPainter, Rect(), static_cast<int>(FLabelAlignment) | Qt::TextWordWrap,
                                     TextPalette(FLabelColor), Surface()->isEnabled(), FLabelText,
                                     QPalette::WindowText);
}

void TExtPanel::PaintControl(QPainter &aPainter)
{
    // A hidden control of the page, so that it looks as the page's own controls do.
    if (!FControl) {
        // Made on the first painting and kept for later ones; SetLabel, or a change between plain
        // and rich text, drops it.
        QWidget *control = nullptr;
        if (FKind == TKind::CheckBox) {
            auto *check = new QCheckBox(Surface());
            check->setChecked(FChecked);
            check->setFocusPolicy(Qt::NoFocus);
            control = check;
        } else if (FKind == TKind::Shape) {
            auto *shape = new QFrame(Surface());
            shape->setFrameShape(QFrame::Box);
            control = shape;
        } else {
            auto *label = new QLabel(FLabelText, Surface());
            label->setWordWrap(true);
            label->setAlignment(FLabelAlignment);
            if (FLabelColor.isValid()) {
                QPalette colour = label->palette();
                colour.setColor(QPalette::WindowText, FLabelColor);
                label->setPalette(colour);
            }
            control = label;
        }
        // The control must not appear on the page itself; it serves only to be rendered into the
        // painter.
        control->hide();
        // The control also has the surface as its Qt parent. Deleting it here takes it off the
        // parent's list, and the surface's bands go before its QWidget part does, so it is not
        // deleted twice.
        FControl.reset(control);
    }
    if (auto *check = qobject_cast<QCheckBox *>(FControl.get()))
        check->setChecked(FChecked);
    // Font and size are set at each painting, since zooming or moving the element does not touch
    // the control.
    FControl->setFont(Font());
    FControl->resize(Rect().size());
    // DrawChildren alone leaves out the control's window background, so the panel painted below
    // shows through.
    FControl->render(&aPainter, QPoint(), QRegion(), QWidget::DrawChildren);
}

// ---- TDesignSurfacePanel ----

TDesignSurfacePanel::TDesignSurfacePanel(QWidget *aParent) : QWidget(aParent)
{
    setObjectName(QStringLiteral("DesignPanel"));
    // paintEvent fills the whole page with white itself.
    setAutoFillBackground(false);
    // The page is paper, whatever the scroll area around it shows: texts on it are dark.
    setBackgroundRole(QPalette::Base);
    setForegroundRole(QPalette::WindowText);
}

TDesignSurfacePanel::~TDesignSurfacePanel() = default;

void TDesignSurfacePanel::paintEvent(QPaintEvent *aEvent)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (FBackground && !FBackground->isNull()) {
        // The picture keeps its shape and fits the page: 400 by 800 on a page of 800 by 1000
        // compares 0.8 with 0.5, takes the full height and becomes 500 by 1000.
        const QSizeF area(size());
        const QSizeF picture(FBackground->size());
        // Full height when the picture is relatively taller than the page, else full width.
        QSizeF shown = picture.height() / area.height() > picture.width() / area.width()
                           ? QSizeF(picture.width() * area.height() / picture.height(), area.height())
                           : QSizeF(area.width(), picture.height() * area.width() / picture.width());
        QRectF target(QPointF(0, 0), shown);
        if (FCenter)
            target.moveCenter(QRectF(rect()).center());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, *FBackground);
    }
    if (FPrintable.isValid()) {
        painter.setPen(QPen(Qt::black, 1, Qt::DashDotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(FPrintable.adjusted(0, 0, -1, -1));
    }
    // The bands, each with its views over it, in the order they were placed, each clipped to its
    // band and the page where it would draw beyond them. The page's own clip is one rectangle, which
    // lets the painter take its quick ways for lines and text.
    const QRect exposed = aEvent->rect();
    painter.setClipRect(exposed);
    // aAt and aClip are in page coordinates, so the clip is set before the painter is moved to the
    // element. Save and restore keep clip, shift, pen and font from reaching the next element.
    const auto paintElement = [&painter](TDesignElement &aElement, const QRect &aAt, const QRect &aClip) {
        painter.save();
        if (!aElement.PaintsWithin(aClip.translated(-aAt.topLeft())))
            painter.setClipRect(aClip);
        painter.translate(aAt.topLeft());
        aElement.PaintOnSurface(painter);
        painter.restore();
    };
    for (const std::unique_ptr<TDesignElement> &band : FBands) {
        // The part of the band on the page also limits its views, so a view that overhangs its
        // band is cut off there. A band outside the exposed area is skipped with its views.
        const QRect bandRect = band->Geometry().intersected(rect());
        if (!bandRect.intersects(exposed))
            continue;
        paintElement(*band, band->Geometry(), bandRect);
        for (const std::unique_ptr<TExtPanel> &view : band->Views()) {
            const QRect viewRect = view->SurfaceRect();
            const QRect clip = viewRect.intersected(bandRect);
            if (clip.intersects(exposed))
                paintElement(*view, viewRect, clip);
        }
    }
}

// Goes backwards through the painting order, so the topmost element wins. The first band found
// under the point settles the answer: one of its views, or the band itself. A view's overhang is
// not hit, just as it is not painted.
TDesignElement *TDesignSurfacePanel::ElementAt(QPoint aPoint) const
{
    if (!rect().contains(aPoint))
        return nullptr;
    for (auto band = FBands.crbegin(); band != FBands.crend(); ++band) {
        if (!(*band)->Geometry().contains(aPoint))
            continue;
        const QPoint inBand = aPoint - (*band)->Geometry().topLeft();
        const auto &views = (*band)->Views();
        for (auto view = views.crbegin(); view != views.crend(); ++view)
            if ((*view)->Geometry().contains(inBand))
                return view->get();
        return band->get();
    }
    return nullptr;
}

TDesignElement *TDesignSurfacePanel::AddBand()
{
    FBands.push_back(std::make_unique<TDesignElement>(this, nullptr));
    return FBands.back().get();
}

// Destroys the bands and their views, so pointers handed out by AddBand, ElementAt, Elements or
// FindElement are invalid afterwards. A controller's selection has to be cleared before this,
// because clearing it calls the elements.
void TDesignSurfacePanel::ClearElements()
{
    // The areas are noted while the bands still exist. Views need no call of their own, as they
    // are painted only within their band.
    for (const std::unique_ptr<TDesignElement> &band : FBands)
        RefreshRect(band->Geometry());
    FBands.clear();
}

// Lists each band followed by its views, in painting order. The surface keeps the ownership.
QList<TDesignElement *> TDesignSurfacePanel::Elements() const
{
    QList<TDesignElement *> elements;
    for (const std::unique_ptr<TDesignElement> &band : FBands) {
        elements.append(band.get());
        for (const std::unique_ptr<TExtPanel> &view : band->Views())
            elements.append(view.get());
    }
    return elements;
}

// With duplicate names the first in painting order is returned, a band before its own views; null
// when nothing matches.
TDesignElement *TDesignSurfacePanel::FindElement(const QString &aName) const
{
    for (const std::unique_ptr<TDesignElement> &band : FBands) {
        if (band->Name() == aName)
            return band.get();
        for (const std::unique_ptr<TExtPanel> &view : band->Views())
            if (view->Name() == aName)
                return view.get();
    }
    return nullptr;
}

void TDesignSurfacePanel::RefreshRect(const QRect &aRect)
{
    // During a hold the areas are joined into one enclosing rectangle: two squares of 10 pixels at
    // (0, 0) and (90, 90) lead to one update of 100 by 100.
    if (FHolds > 0)
        FPending |= aRect;
    else
        update(aRect);
}

// Holds may be nested, as they are counted. A null surface is allowed and makes the hold do
// nothing.
TDesignSurfacePanel::THold::THold(TDesignSurfacePanel *aSurface) : FSurface(aSurface)
{
    if (aSurface)
        ++aSurface->FHolds;
}

TDesignSurfacePanel::THold::~THold()
{
    // Only the end of the outermost hold goes on: with two of them the count falls from 2 to 1 and
    // returns, then to 0 and the gathered area is updated.
    if (!FSurface || --FSurface->FHolds > 0)
        return;
    if (!FSurface->FPending.isEmpty())
        FSurface->update(FSurface->FPending);
    FSurface->FPending = QRect();
}

// ---- TDesignRuler ----

TDesignRuler::TDesignRuler(Qt::Orientation aOrientation, QWidget *aParent)
    : QWidget(aParent), FOrientation(aOrientation)
{
    if (aOrientation == Qt::Horizontal)
        setFixedHeight(22);
    else
        setFixedWidth(22);
    QFont rulerFont(QStringLiteral("Arial"));
    rulerFont.setPixelSize(9);
    setFont(rulerFont);
}

void TDesignRuler::SetOffset(int aOffset)
{
    if (FOffset != aOffset) {
        FOffset = aOffset;
        update();
    }
}

// A negative position hides the red mark.
void TDesignRuler::SetPosition(double aCentimetres)
{
    if (FPosition != aCentimetres) {
        FPosition = aCentimetres;
        update();
    }
}

void TDesignRuler::SetZoom(double aZoom)
{
    FZoom = aZoom;
    update();
}

void TDesignRuler::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(240, 240, 240));
    painter.setPen(Qt::black);
    const bool horizontal = FOrientation == Qt::Horizontal;
    const int length = horizontal ? width() : height();
    const int thickness = horizontal ? height() : width();
    const double mm = FrxPixelsPerMm * FZoom;
    // The range covers the visible millimetres. With 5 pixels to a millimetre, an offset of 50 and
    // a length of 200, it runs from -10 to 30.
    const int first = static_cast<int>(std::floor(-FOffset / mm));
    const int last = static_cast<int>(std::ceil((length - FOffset) / mm));
    // The limits bound the loop at 10000 millimetres either way, however small the zoom is.
    for (int i = std::max(first, -10000); i <= std::min(last, 10000); ++i) {
        // Rounded from zero for each tick, so that errors do not add up: at 3.7 pixels the third
        // tick is at 11, not at three times 4.
        const int at = FOffset + static_cast<int>(std::lround(i * mm));
        // Centimetres get the longest tick, half centimetres a middle one: 11, 7 and 4 pixels on a
        // ruler 22 pixels thick.
        const int tick = i % 10 == 0 ? thickness / 2 : i % 5 == 0 ? thickness / 3 : thickness / 5;
        if (horizontal)
            painter.drawLine(at, thickness - tick, at, thickness - 1);
        else
            painter.drawLine(thickness - tick, at, thickness - 1, at);
        if (i % 10 == 0 && i != 0) {
            // Numbers are centimetres without a sign, so -20 millimetres reads 2; the zero is left
            // out.
            const QString number = QString::number(std::abs(i / 10));
            if (horizontal)
                painter.drawText(at + 2, 10, number);
            else
                painter.drawText(1, at - 2, number);
        }
    }
    if (FPosition >= 0) {
        // The position is in centimetres and the scale in millimetres, hence the factor 10: 2.5
        // lands on the tick of 25.
        const int at = FOffset + static_cast<int>(std::lround(FPosition * 10 * mm));
        painter.setPen(QPen(Qt::red, 1));
        if (horizontal)
            painter.drawLine(at, 0, at, thickness);
        else
            painter.drawLine(0, at, thickness, at);
    }
}
