/*
 * Carries frames from a capture thread to the thread of the TVideoImage object. FrameWanted claims
 * a single busy slot, FrameArrived stores the picture under the lock and queues Arrived, and
 * Arrived calls the handler and frees the slot. Frames offered in between are counted as dropped,
 * so they do not pile up. The device is either the synthetic camera or one started by the engine
 * module.
 */
#include "residents/widgets/photo/VFrames.h"

#include "core/util/UserMessages.h"
#include "residents/widgets/photo/SyntheticCamera.h"

#include <QMetaObject>

namespace {

// The formats a capture prefers, in order: those the frame converts cheapest first.
const char *const PreferredCodes[] = {"RGB24", "I420", "YUY2", "YUYV"};

} // namespace

// A format without a code ends in "()", which PreferredVideoSize looks for.
QString VideoSizeText(const TCaptureFormat &aFormat)
{
    return QStringLiteral("%1x%2  (%3)").arg(aFormat.Width).arg(aFormat.Height).arg(aFormat.FourCC);
}

// Returns a position in the list, not the device's format index. The codes form the outer loop, so
// a better code wins over an earlier entry: MJPG, YUY2, YUY2 gives 1. Failing that, the first
// entry with some code is taken, then the first of all.
int PreferredVideoSize(const QList<TVideoSize> &aSizes)
{
    if (aSizes.isEmpty())
        return -1;
    for (const char *code : PreferredCodes)
        for (int i = 0; i < aSizes.size(); ++i)
            if (aSizes.at(i).Text.contains(QLatin1String(code)))
                return i;
    for (int i = 0; i < aSizes.size(); ++i)
        if (!aSizes.at(i).Text.contains(QLatin1String("()")))
            return i;
    return 0;
}

QStringList OfferedVideoDevices(const QStringList &aDevices)
{
    QStringList offered;
    for (const QString &device : aDevices)
        if (!device.contains(QLatin1String("manager"), Qt::CaseInsensitive))
            offered.append(device);
    return offered;
}

TVideoImage::TVideoImage(QObject *aParent) : QObject(aParent) {}

TVideoImage::~TVideoImage()
{
    VideoStop();
}

void TVideoImage::GetListOfDevices(QStringList &DeviceList)
{
    DeviceList.clear();
    if (TSyntheticCamera::Chosen()) {
        DeviceList.append(QLatin1String(TSyntheticCamera::DeviceName));
        return;
    }
    if (ICameraModule *module = CameraModule())
        DeviceList = module->DeviceNames();
}

int TVideoImage::VideoStart(const QString &DeviceName)
{
    VideoStop();
    FShown = 0;
    FDropped = 0;
    if (TSyntheticCamera::Chosen()) {
        if (DeviceName == QLatin1String(TSyntheticCamera::DeviceName))
            FDevice = std::make_unique<TSyntheticCamera>(static_cast<IFrameReceiver *>(this));
    } else if (ICameraModule *module = CameraModule()) {
        FDevice = module->Start(DeviceName, this);
    }
    return FDevice ? 0 : -1;
}

void TVideoImage::VideoStop()
{
    // The device goes first: its destructor ends the capture, so no frame can set the flag or the
    // picture again after they are cleared.
    FDevice.reset();
    FBusy = false;
    const QMutexLocker lock(&FLock);
    FNewest = QImage();
}

void TVideoImage::GetListOfSupportedVideoSizes(QList<TVideoSize> &VidSize) const
{
    VidSize.clear();
    if (!FDevice)
        return;
    for (const TCaptureFormat &format : FDevice->Formats())
        VidSize.append({VideoSizeText(format), format.Index});
}

void TVideoImage::SetResolutionByIndex(int Index)
{
    if (FDevice)
        FDevice->SetFormat(Index);
}

void TVideoImage::ShowProperty()
{
    if (FDevice)
        UserMessages().ShowInformation(FDevice->Description());
}

// Takes the picture away, so a second call before the next frame yields a null image.
void TVideoImage::GetBitmap(QImage &BMP)
{
    {
        const QMutexLocker lock(&FLock);
        BMP = FNewest;
        FNewest = QImage();
    }
}

bool TVideoImage::FrameWanted()
{
    bool expected = false;
    // Tests and claims the slot in one step. After true the capture must call FrameArrived, even
    // with a null image, or the slot stays taken.
    if (FBusy.compare_exchange_strong(expected, true))
        return true;
    ++FDropped;
    return false;
}

void TVideoImage::FrameArrived(QImage aFrame)
{
    if (aFrame.isNull()) {
        FBusy = false;
        return;
    }
    {
        const QMutexLocker lock(&FLock);
        FNewest = std::move(aFrame);
    }
    // Queued even from the GUI thread: the frame is drawn from the event loop, never inside the
    // capture's call.
    QMetaObject::invokeMethod(
        this, [this]() { Arrived(); }, Qt::QueuedConnection);
}

void TVideoImage::Arrived()
{
    // A call queued before VideoStop can still run after it; without a device it shows nothing.
    if (!FDevice) {
        FBusy = false;
        return;
    }
    ++FShown;
    if (OnNewVideoFrame)
        OnNewVideoFrame();
    // The next frame is taken once this one has been drawn.
    FBusy = false;
}
