#include "reports/widgets/designer/DesignSurface.h"

#include "platform/report/FrxUnits.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace {

constexpr int DesignHandleSize = 5;

void PaintSelectionHandles(QPainter &aPainter, const QRect &aRect)
{
    aPainter.save();
    aPainter.setPen(QPen(QColor(0, 0, 128), 1, Qt::DotLine));
    aPainter.setBrush(Qt::NoBrush);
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

// The elements are never shown; one hidden on purpose is not drawn on the page either.
bool ExplicitlyHidden(const QWidget *aElement)
{
    return aElement->isHidden() && aElement->testAttribute(Qt::WA_WState_ExplicitShowHide);
}

} // namespace

// ---- TDesignElement ----

TDesignElement::TDesignElement(QWidget *aParent) : QFrame(aParent) {}

TDesignSurfacePanel *TDesignElement::Surface() const
{
    for (QWidget *parent = parentWidget(); parent; parent = parent->parentWidget())
        if (auto *surface = qobject_cast<TDesignSurfacePanel *>(parent))
            return surface;
    return nullptr;
}

QRect TDesignElement::SurfaceRect() const
{
    QPoint at = pos();
    for (QWidget *parent = parentWidget(); parent && !qobject_cast<TDesignSurfacePanel *>(parent);
         parent = parent->parentWidget())
        at += parent->pos();
    return QRect(at, size());
}

void TDesignElement::Refresh()
{
    if (TDesignSurfacePanel *surface = Surface())
        surface->RefreshRect(SurfaceRect());
}

bool TDesignElement::event(QEvent *aEvent)
{
    // Never shown, the element is polished only when it is drawn on its own (render() does it).
    if (aEvent->type() == QEvent::PolishRequest && !isVisible())
        return true;
    return QFrame::event(aEvent);
}

void TDesignElement::changeEvent(QEvent *aEvent)
{
    QFrame::changeEvent(aEvent);
    switch (aEvent->type()) {
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::EnabledChange:
        Refresh();
        break;
    default:
        break;
    }
}

void TDesignElement::SetSelected(bool aValue)
{
    if (FSelected == aValue)
        return;
    FSelected = aValue;
    update();
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        child->update();
    Refresh();
}

void TDesignElement::SetLoadedRect(const QRectF &aRect)
{
    FLoadedRect = aRect;
    FDesignRect = aRect;
}

void TDesignElement::SetDesignRect(const QRectF &aRect)
{
    FDesignRect = aRect;
    ApplyZoom(FZoom, FOrigin);
}

void TDesignElement::ApplyZoom(double aZoom, QPoint aOrigin)
{
    FZoom = aZoom;
    FOrigin = aOrigin;
    const int left = static_cast<int>(std::lround(FDesignRect.left() * aZoom)) + aOrigin.x();
    const int top = static_cast<int>(std::lround(FDesignRect.top() * aZoom)) + aOrigin.y();
    const int width = std::max(1, static_cast<int>(std::lround(FDesignRect.width() * aZoom)));
    const int height = std::max(1, static_cast<int>(std::lround(FDesignRect.height() * aZoom)));
    const QRect geometry(left, top, width, height);
    if (geometry == this->geometry())
        return;
    // Where it was and where it is now; a band takes its views along.
    Refresh();
    setGeometry(geometry);
    Placed();
    Refresh();
}

void TDesignElement::paintEvent(QPaintEvent *aEvent)
{
    QFrame::paintEvent(aEvent);
    if (FSelected) {
        QPainter painter(this);
        PaintHandles(painter);
    }
}

void TDesignElement::PaintOnSurface(QPainter &aPainter)
{
    if (FSelected)
        PaintHandles(aPainter);
}

void TDesignElement::PaintHandles(QPainter &aPainter)
{
    PaintSelectionHandles(aPainter, rect());
}

// ---- TDesignImage ----

TDesignImage::TDesignImage(QWidget *aParent) : QWidget(aParent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TDesignImage::SetPicture(const QImage &aPicture)
{
    FPicture = aPicture;
    update();
    if (auto *element = qobject_cast<TDesignElement *>(parentWidget()))
        element->Refresh();
}

void TDesignImage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    PaintPicture(painter, rect());
}

void TDesignImage::PaintPicture(QPainter &aPainter, const QRect &aRect)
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
    auto *element = qobject_cast<TDesignElement *>(parentWidget());
    if (element && element->Selected())
        PaintSelectionHandles(aPainter, aRect);
}

// ---- TExtPanel ----

TExtPanel::TExtPanel(QWidget *aParent) : TDesignElement(aParent) {}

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

void TExtPanel::SetAlignment(Qt::Alignment aAlign)
{
    FAlignment = aAlign & Qt::AlignHorizontal_Mask;
    Refresh();
}

void TExtPanel::SetVerticalAlignment(Qt::Alignment aAlign)
{
    FVerticalAlignment = aAlign & Qt::AlignVertical_Mask;
    Refresh();
}

QWidget *TExtPanel::Content()
{
    if (FLabelPending) {
        FLabelPending = false;
        auto *label = new QLabel(FLabelText, this);
        label->setObjectName(FLabelName);
        label->setWordWrap(true);
        label->setAlignment(FLabelAlignment);
        if (FLabelColor.isValid()) {
            QPalette colour = label->palette();
            colour.setColor(QPalette::WindowText, FLabelColor);
            label->setPalette(colour);
        }
        SetContent(label);
    }
    return FContent;
}

void TExtPanel::SetLabel(const QString &aText, const QColor &aColor, Qt::Alignment aAlign, const QString &aName)
{
    FLabelText = aText;
    FLabelColor = aColor;
    FLabelAlignment = aAlign;
    FLabelName = aName;
    FLabelPending = true;
    // Rich text is laid out by the label alone.
    if (Qt::mightBeRichText(aText))
        Content();
    Refresh();
}

void TExtPanel::SetLabelText(const QString &aText)
{
    if (FLabelPending && !Qt::mightBeRichText(aText))
        FLabelText = aText;
    else if (auto *label = qobject_cast<QLabel *>(Content()))
        label->setText(aText);
    Refresh();
}

void TExtPanel::SetContent(QWidget *aContent)
{
    FContent = aContent;
    if (aContent) {
        aContent->setAttribute(Qt::WA_TransparentForMouseEvents);
        aContent->setGeometry(rect());
        // Shown with the element: drawn wherever the element is drawn.
        aContent->show();
    }
}

void TExtPanel::resizeEvent(QResizeEvent *aEvent)
{
    TDesignElement::resizeEvent(aEvent);
    Placed();
}

void TExtPanel::Placed()
{
    // The content fills the element.
    if (FContent)
        FContent->setGeometry(rect());
}

TDesignImage *TExtPanel::Image() const
{
    return qobject_cast<TDesignImage *>(FContent);
}

void TExtPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    PaintPanel(painter);
}

void TExtPanel::PaintOnSurface(QPainter &aPainter)
{
    PaintPanel(aPainter);
    if (!FContent)
        return;
    if (TDesignImage *image = Image()) {
        image->PaintPicture(aPainter, rect());
        return;
    }
    // The content's own painting (the memo's label, the check box, the shape's frame), with the
    // painter's place and clip.
    if (!FContent->isHidden())
        FContent->render(&aPainter, FContent->pos(), QRegion(), QWidget::DrawChildren);
}

void TExtPanel::PaintPanel(QPainter &aPainter)
{
    const QRect client = rect();
    // The element's outline over the page, light enough to leave the background readable.
    aPainter.fillRect(client, FCaptionBackgroundColor.isValid() && !FShowCaption ? FCaptionBackgroundColor
                                                                                 : QColor(255, 255, 255, 70));
    aPainter.setPen(QColor(160, 160, 160));
    aPainter.drawRect(client.adjusted(0, 0, -1, -1));
    if (FShowCaption && !FCaption.isEmpty()) {
        aPainter.setFont(font());
        QString text = FCaption;
        text.replace(QLatin1Char('\t'), QStringLiteral("        "));
        const int flags = static_cast<int>(FAlignment | FVerticalAlignment) | Qt::TextSingleLine;
        const QRect textRect = aPainter.boundingRect(client, flags, text);
        if (FCaptionBackgroundColor.isValid())
            aPainter.fillRect(textRect, FCaptionBackgroundColor);
        aPainter.setPen(palette().color(QPalette::WindowText));
        aPainter.drawText(client, flags, text);
    }
    if (FFrame.Typ & TExtPanelFrame::ftAll) {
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
    if (Selected())
        PaintHandles(aPainter);
    // The memo's text over all of it, where its label would draw it.
    if (FLabelPending && !FLabelText.isEmpty()) {
        QPalette colours = palette();
        if (FLabelColor.isValid())
            colours.setColor(QPalette::WindowText, FLabelColor);
        aPainter.setFont(font());
        style()->drawItemText(&aPainter, client, static_cast<int>(FLabelAlignment) | Qt::TextWordWrap, colours,
                              isEnabled(), FLabelText, QPalette::WindowText);
    }
}

// ---- TDesignSurfacePanel ----

TDesignSurfacePanel::TDesignSurfacePanel(QWidget *aParent) : QWidget(aParent)
{
    setObjectName(QStringLiteral("DesignPanel"));
    setAutoFillBackground(false);
    // The page is paper, whatever the scroll area around it shows: texts on it are dark.
    setBackgroundRole(QPalette::Base);
    setForegroundRole(QPalette::WindowText);
}

void TDesignSurfacePanel::paintEvent(QPaintEvent *aEvent)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (FBackground && !FBackground->isNull()) {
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
    // band and the page as their widgets would be.
    const QRect exposed = aEvent->rect();
    for (QObject *child : children()) {
        auto *band = qobject_cast<TDesignElement *>(child);
        if (!band || ExplicitlyHidden(band))
            continue;
        const QRect bandRect = band->geometry().intersected(rect());
        if (!bandRect.intersects(exposed))
            continue;
        const auto paintElement = [&painter](TDesignElement *aElement, const QRect &aAt, const QRect &aClip) {
            painter.save();
            painter.setClipRect(aClip);
            painter.translate(aAt.topLeft());
            aElement->PaintOnSurface(painter);
            painter.restore();
        };
        paintElement(band, band->geometry(), bandRect);
        for (QObject *grandChild : band->children()) {
            auto *view = qobject_cast<TDesignElement *>(grandChild);
            if (!view || ExplicitlyHidden(view))
                continue;
            const QRect viewRect = view->geometry().translated(band->pos());
            const QRect clip = viewRect.intersected(bandRect);
            if (clip.intersects(exposed))
                paintElement(view, viewRect, clip);
        }
    }
}

TDesignElement *TDesignSurfacePanel::ElementAt(QPoint aPoint) const
{
    if (!rect().contains(aPoint))
        return nullptr;
    const QObjectList &bands = children();
    for (auto band = bands.crbegin(); band != bands.crend(); ++band) {
        auto *element = qobject_cast<TDesignElement *>(*band);
        if (!element || ExplicitlyHidden(element) || !element->geometry().contains(aPoint))
            continue;
        const QPoint inBand = aPoint - element->pos();
        const QObjectList &views = element->children();
        for (auto view = views.crbegin(); view != views.crend(); ++view) {
            auto *found = qobject_cast<TDesignElement *>(*view);
            if (found && !ExplicitlyHidden(found) && found->geometry().contains(inBand))
                return found;
        }
        return element;
    }
    return nullptr;
}

void TDesignSurfacePanel::RefreshRect(const QRect &aRect)
{
    if (FHolds > 0)
        FPending |= aRect;
    else
        update(aRect);
}

TDesignSurfacePanel::THold::THold(TDesignSurfacePanel *aSurface) : FSurface(aSurface)
{
    if (aSurface)
        ++aSurface->FHolds;
}

TDesignSurfacePanel::THold::~THold()
{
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
    const int first = static_cast<int>(std::floor(-FOffset / mm));
    const int last = static_cast<int>(std::ceil((length - FOffset) / mm));
    for (int i = std::max(first, -10000); i <= std::min(last, 10000); ++i) {
        const int at = FOffset + static_cast<int>(std::lround(i * mm));
        const int tick = i % 10 == 0 ? thickness / 2 : i % 5 == 0 ? thickness / 3 : thickness / 5;
        if (horizontal)
            painter.drawLine(at, thickness - tick, at, thickness - 1);
        else
            painter.drawLine(thickness - tick, at, thickness - 1, at);
        if (i % 10 == 0 && i != 0) {
            const QString number = QString::number(std::abs(i / 10));
            if (horizontal)
                painter.drawText(at + 2, 10, number);
            else
                painter.drawText(1, at - 2, number);
        }
    }
    if (FPosition >= 0) {
        const int at = FOffset + static_cast<int>(std::lround(FPosition * 10 * mm));
        painter.setPen(QPen(Qt::red, 1));
        if (horizontal)
            painter.drawLine(at, 0, at, thickness);
        else
            painter.drawLine(0, at, thickness, at);
    }
}
