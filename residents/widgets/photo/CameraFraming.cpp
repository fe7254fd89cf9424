// The framing half of the photograph frame: a picture opened from a file or the stored
// photograph, zoomed from its full size, moved under the crop rectangle (never uncovering it) and
// cut out.
#include "residents/widgets/photo/CameraFrame.h"

#include "core/util/UserMessages.h"
#include "platform/exceptions/Exceptions.h"
#include "residents/widgets/photo/PhotoFraming.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QWheelEvent>

namespace {

// With the system set to three lines a notch, one notch of the wheel changes the zoom by 15
// thousandths.
constexpr int ZoomStepPerLine = 5;
const QString OpenFilter = QStringLiteral(
    "Wszystkie obsługiwane formaty "
    "(*.png;*.jpg;*.jpeg;*.bmp;*.tif;*.tiff)|*.png;*.jpg;*.jpeg;*.bmp;*.tif;*.tiff|obraz PNG (*.png)|*.png|obraz "
    "JPEG (*.jpg)|*.jpg|obraz JPEG (*.jpg)|*.jpeg|obraz TIFF (*.tif;*.tiff)|*.tif;*.tiff|bitmapa BMP (*.bmp)|*.bmp");

} // namespace

// Keeps the picture at full size in both bitmaps and leaves scaling to ApplyZoom. For a 288 x 360
// crop and a 640 x 480 picture the result is the larger of 0.45 and 0.75, so 750.
int TframeCamera::TakeForFraming(const QImage &aPicture)
{
    iPicture->hide();
    iVideo->show();
    fFileBitmap = aPicture;
    fScaledBitmap = aPicture;
    return LowestZoom(FCropRect.size(), aPicture.size());
}

// Starts at full size where the zoom range allows it. The offsets are zeroed before ApplyZoom,
// which works on them, so the previous picture's position does not carry over.
void TframeCamera::ShowForFraming(const QImage &aBitmap)
{
    const int lowest = TakeForFraming(aBitmap);
    {
        const QSignalBlocker blocker(scZoom);
        SetZoomRange(lowest, 10 * lowest);
        // Clamped to the range just set: a picture whose lowest zoom is 1200 starts at 1200, not
        // 1000, so the value is read back below.
        scZoom->setValue(1000);
    }
    fScalePercent = scZoom->value();
    fxs = fys = fdx = fdy = 0;
    shp1->setCursor(Qt::SizeAllCursor);
    if (fScalePercent != 1000)
        ApplyZoom();
    KeepFrameCovered();
    Redraw();
    fIsPhoto = false;
    fNewPhoto = true;
    fDownloadPhoto = true;
}

// Both framing paths call this with the bar's signals blocked, because setRange also moves a value
// outside the new range. The minimum is capped, since Qt would otherwise raise the maximum to meet
// it.
void TframeCamera::SetZoomRange(int aMinimum, int aMaximum)
{
    // A maximum below the bar's page is refused; the maximum then stays where it was.
    const int maximum = aMaximum < ZoomPageSize ? scZoom->maximum() : aMaximum;
    scZoom->setRange(std::min(aMinimum, maximum), maximum);
}

// Shows the thousandths with a Polish decimal comma, 1250 as 1,250.
void TframeCamera::scZoomChange()
{
    fScalePercent = scZoom->value();
    edScale->setText(QLocale(QLocale::Polish, QLocale::Poland).toString(fScalePercent / 1000.0, 'f', 3));
    ApplyZoom();
}

// Zooms about the picture's top-left corner, as fxs and fys are kept; KeepFrameCovered then closes
// a gap in the crop. A 1333 x 1000 picture at 750 becomes 1000 x 750.
void TframeCamera::ApplyZoom()
{
    const double x = fScalePercent / 1000.0;
    // Always from the full-size picture, never from the previous scaled one.
    if (fScalePercent == 1000 || fFileBitmap.isNull())
        fScaledBitmap = fFileBitmap;
    else
        fScaledBitmap =
            fFileBitmap.scaled(RoundHalfEven(fFileBitmap.width() * x), RoundHalfEven(fFileBitmap.height() * x),
                               Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    fdx = RoundHalfEven(x * fdx);
    fdy = RoundHalfEven(x * fdy);
    KeepFrameCovered();
    Redraw();
}

void TframeCamera::KeepFrameCovered()
{
    if (fScaledBitmap.isNull())
        return;
    const QPoint position = CoveringPosition(QPoint(fxs, fys), fScaledBitmap.size(), FCropRect);
    fxs = position.x();
    fys = position.y();
}

// Draws at the settled position plus the drag offset, so a running drag shows without changing fxs
// and fys.
void TframeCamera::Redraw()
{
    FCanvas.fill(palette().color(QPalette::Window));
    if (!fScaledBitmap.isNull()) {
        QPainter painter(&FCanvas);
        painter.drawImage(fxs + fdx, fys + fdy, fScaledBitmap);
    }
    iVideo->update();
}

// Cuts from the canvas, not from the picture, so the result has the crop's size and the zoom and
// position of the last Redraw.
void TframeCamera::CropToFrame()
{
    fVideoBitmap = FCanvas.copy(FCropRect);
}

void TframeCamera::ShowCut(const QImage &aBitmap)
{
    iPicture->setPixmap(QPixmap::fromImage(aBitmap));
    iVideo->hide();
    iPicture->show();
    fDownloadPhoto = false;
}

void TframeCamera::MouseDown(QPoint aPoint)
{
    fxm = aPoint.x();
    fym = aPoint.y();
    fMouseCmd = 1;
}

// The offset is measured from the press point and the settled position, so skipped move events
// lose nothing. With fxs at -50 and the crop's left edge at 100, dragging 200 to the right gives a
// candidate of 150, which is held at 100, and fdx becomes 150.
void TframeCamera::MouseMove(QPoint aPoint)
{
    // Only a picture being framed moves; the live video stays where the camera puts it.
    if (fMouseCmd != 1 || fActivated || fScaledBitmap.isNull())
        return;
    const QPoint candidate(fxs + (aPoint.x() - fxm), fys + (aPoint.y() - fym));
    const QPoint position = CoveringPosition(candidate, fScaledBitmap.size(), FCropRect);
    const QPoint displacement = position - QPoint(fxs, fys);
    if (displacement != QPoint(fdx, fdy)) {
        fdx = displacement.x();
        fdy = displacement.y();
        Redraw();
    }
}

// Moves the drag offset into the settled position; their sum stays the same, so no redraw is
// needed.
void TframeCamera::MouseUp()
{
    if (fMouseCmd == 1) {
        fxs += fdx;
        fys += fdy;
    }
    fdx = fdy = fMouseCmd = 0;
}

// Mouse events of shp1 are mapped to iVideo's coordinates, so a drag reads the same from either
// widget; mapTo needs iVideo to be an ancestor of shp1. Presses of other buttons are swallowed
// without starting a drag.
bool TframeCamera::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    if (aWatched == window() && aWatched != this) {
        if (aEvent->type() == QEvent::WindowActivate)
            AutoStartCamera();
        return false;
    }
    if (aWatched != iVideo && aWatched != shp1)
        return false;
    const auto point = [&](QEvent *aMouse) {
        const auto *mouse = static_cast<QMouseEvent *>(aMouse);
        return static_cast<QWidget *>(aWatched)->mapTo(iVideo, mouse->position().toPoint());
    };
    switch (aEvent->type()) {
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent *>(aEvent)->button() == Qt::LeftButton)
            MouseDown(point(aEvent));
        return true;
    case QEvent::MouseMove:
        MouseMove(point(aEvent));
        return true;
    case QEvent::MouseButtonRelease:
        MouseUp();
        return true;
    case QEvent::Leave:
        QApplication::restoreOverrideCursor();
        return false;
    default:
        return false;
    }
}

void TframeCamera::wheelEvent(QWheelEvent *aEvent)
{
    const QRect crop(shp1->mapTo(this, QPoint(0, 0)), shp1->size());
    if (!FileSheetActive() || acSavePhoto->isEnabled() || !shp1->isVisibleTo(this) ||
        !crop.contains(aEvent->position().toPoint()) || aEvent->angleDelta().y() == 0) {
        aEvent->ignore();
        return;
    }
    // Qt reports 120 a notch, and a smaller delta still counts as one. A delta of 240 at three
    // lines a notch gives 5 x 3 x 2 = 30 thousandths.
    const int notches = std::max(1, std::abs(aEvent->angleDelta().y()) / QWheelEvent::DefaultDeltasPerStep);
    const int step = ZoomStepPerLine * QApplication::wheelScrollLines() * notches;
    scZoom->setValue(scZoom->value() + (aEvent->angleDelta().y() > 0 ? step : -step));
    aEvent->accept();
}

void TframeCamera::acOpenPhotoExecute()
{
    const QString fileName = UserMessages().ChooseFile(TFileDialogKind::Open, OpenFilter, QString());
    if (fileName.isEmpty())
        return;
    {
        const QSignalBlocker blocker(scZoom);
        // Raised first, since the last picture's range may end below 1000 and setValue would stop
        // there.
        scZoom->setMaximum(1000);
        scZoom->setValue(1000);
        fScalePercent = 1000;
        fxs = fys = fdx = fdy = fxm = fym = 0;
    }
    QString error;
    const QImage picture = ReadPhotoFile(fileName, error);
    if (picture.isNull())
        throw Exception(QStringLiteral("Nie można wczytać obrazu %1: %2").arg(fileName, error));
    if (picture.width() < FCropRect.width() || picture.height() < FCropRect.height())
        throw Exception(TooSmallPictureMessage(picture.size(), FCropRect.size()));
    fIsPhoto = false;
    fNewPhoto = true;
    const int lowest = TakeForFraming(picture);
    {
        const QSignalBlocker blocker(scZoom);
        // The old minimum could hold the value up, so it is replaced first. A lowest zoom of 60
        // allows at most 600, and the value drops from 1000 to 600.
        scZoom->setMinimum(lowest);
        if (10 * lowest < scZoom->value())
            scZoom->setValue(10 * lowest);
        SetZoomRange(lowest, 10 * lowest);
    }
    shp1->setCursor(Qt::SizeAllCursor);
    // Called directly because the blocked bar sent no signal.
    scZoomChange();
    KeepFrameCovered();
    Redraw();
    Label2->show();
    fDownloadPhoto = false;
}

void TframeCamera::acPhotoCropExecute()
{
    CropToFrame();
    ShowCut(fVideoBitmap);
    fIsPhoto = true;
}
