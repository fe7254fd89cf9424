/*
 * Stands in for a capture device by painting frames on a thread of its own. The constructor starts
 * the thread and the destructor stops and joins it. On each tick the thread asks the receiver
 * whether it wants a frame, and only then paints one and hands it over. The chosen format is an
 * atomic index into a fixed table, so it can change while the thread runs.
 */
#include "residents/widgets/photo/SyntheticCamera.h"

#include <QLinearGradient>
#include <QPainter>
#include <QtMath>

#include <chrono>

namespace {

// Listed in the order a webcam lists them: the first is the one a format choice should skip.
const TCaptureFormat Formats[] = {
    {640, 480, QStringLiteral("MJPG"), 0},
    {640, 480, QStringLiteral("YUY2"), 1},
    {640, 360, QStringLiteral("YUY2"), 2},
};

} // namespace

bool TSyntheticCamera::Chosen()
{
    return qEnvironmentVariable("TESSARIA_CAMERA").compare(QLatin1String("synthetic"), Qt::CaseInsensitive) == 0;
}

TSyntheticCamera::TSyntheticCamera(IFrameReceiver *aReceiver) : FReceiver(aReceiver)
{
    // Started in the constructor's body, when the flags the thread reads are already initialised.
    FThread = std::thread([this]() { Run(); });
}

// The join must finish before the members go, since the thread uses them. It waits out the current
// sleep and any frame being delivered, so the receiver must not block on the thread calling this.
TSyntheticCamera::~TSyntheticCamera()
{
    FStop = true;
    FThread.join();
}

QList<TCaptureFormat> TSyntheticCamera::Formats() const
{
    return QList<TCaptureFormat>(std::begin(::Formats), std::end(::Formats));
}

// An index outside the table is ignored and the current format stays; a valid one takes effect
// with the next painted frame.
void TSyntheticCamera::SetFormat(int aIndex)
{
    if (aIndex >= 0 && aIndex < static_cast<int>(std::size(::Formats)))
        FFormat = aIndex;
}

QString TSyntheticCamera::Description() const
{
    const TCaptureFormat &format = ::Formats[FFormat.load()];
    return QStringLiteral("%1\n%2x%3  (%4)")
        .arg(QLatin1String(DeviceName))
        .arg(format.Width)
        .arg(format.Height)
        .arg(format.FourCC);
}

// The result depends on the arguments alone. One sway lasts 4 x 30 = 120 frames, about four
// seconds; at frame 30 the phase is a quarter turn, so in a 640 wide picture the head is centred
// at 320 + 40 = 360.
QImage TSyntheticCamera::Picture(int aNumber, int aWidth, int aHeight)
{
    QImage image(aWidth, aHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient wall(0, 0, 0, aHeight);
    wall.setColorAt(0, QColor(176, 196, 222));
    wall.setColorAt(1, QColor(112, 128, 160));
    painter.fillRect(image.rect(), wall);
    // A head and shoulders swaying slowly about the middle of the picture.
    const double phase = aNumber * 2 * M_PI / (4 * FramesPerSecond);
    const double cx = aWidth / 2.0 + 40 * qSin(phase);
    const double cy = aHeight * 0.42 + 6 * qSin(2 * phase);
    const double head = aHeight * 0.22;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(60, 70, 90));
    painter.drawEllipse(QPointF(cx, aHeight + head * 0.6), head * 2.1, head * 1.7);
    painter.setBrush(QColor(235, 200, 170));
    painter.drawEllipse(QPointF(cx, cy), head * 0.78, head);
    painter.setBrush(QColor(80, 55, 40));
    // Qt counts these angles in sixteenths of a degree, so 180 * 16 is the upper half of the
    // ellipse.
    painter.drawChord(QRectF(cx - head * 0.82, cy - head * 1.05, head * 1.64, head * 1.2), 0, 180 * 16);
    painter.setBrush(QColor(40, 40, 50));
    painter.drawEllipse(QPointF(cx - head * 0.3, cy - head * 0.05), head * 0.08, head * 0.06);
    painter.drawEllipse(QPointF(cx + head * 0.3, cy - head * 0.05), head * 0.08, head * 0.06);
    painter.setPen(QPen(QColor(150, 70, 70), head * 0.05));
    painter.setBrush(Qt::NoBrush);
    painter.drawArc(QRectF(cx - head * 0.3, cy + head * 0.2, head * 0.6, head * 0.4), 200 * 16, 140 * 16);
    // A bar running along the bottom edge shows at a glance that the picture is live.
    painter.fillRect(QRectF((aNumber % FramesPerSecond) * aWidth / double(FramesPerSecond), aHeight - 6,
                            aWidth / double(FramesPerSecond), 6),
                     Qt::white);
    return image;
}

void TSyntheticCamera::Run()
{
    using namespace std::chrono;
    const auto period = microseconds(1000000 / FramesPerSecond);
    auto next = steady_clock::now();
    // The number also advances for frames nobody wanted, so the motion keeps its speed when some
    // are skipped.
    for (int number = 0; !FStop; ++number) {
        if (FReceiver->FrameWanted()) {
            const TCaptureFormat &format = ::Formats[FFormat.load()];
            FReceiver->FrameArrived(Picture(number, format.Width, format.Height));
        }
        // Adding to the planned time, not to the present one, keeps painting time from slowing the
        // rate.
        next += period;
        std::this_thread::sleep_until(next);
    }
}
