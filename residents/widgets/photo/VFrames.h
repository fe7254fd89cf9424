#pragma once

#include "residents/widgets/photo/CameraModule.h"

#include <QImage>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

// One entry of a device's format list: "640x480  (YUY2)" and the format's index.
struct TVideoSize
{
    QString Text;
    int Index = 0;
};

// The entry text of a capture format: width, "x", height, two blanks and the four-character code
// in parentheses.
QString VideoSizeText(const TCaptureFormat &aFormat);
// The entry a capture starts with: the first whose text holds "RGB24", else "I420", else "YUY2",
// else "YUYV", else the first whose text does not hold "()", else entry 0; -1 for an empty list.
int PreferredVideoSize(const QList<TVideoSize> &aSizes);

// The devices the photograph dialog offers: all but those whose name holds "manager" in any case.
QStringList OfferedVideoDevices(const QStringList &aDevices);

// The webcam capture as the photograph dialog uses it: the devices, starting and stopping one,
// its formats, and the newest frame. Frames arrive on the capture's thread and are handed over to
// the GUI thread queued; while one is on its way or being drawn by OnNewVideoFrame, the next ones
// are dropped. The synthetic camera stands in for every device when the environment chooses it;
// otherwise the engine library (Qt Multimedia) is opened on the first call that needs it.
class TVideoImage final : public QObject, private IFrameReceiver
{
    Q_OBJECT
    Q_DISABLE_COPY(TVideoImage)

public:
    explicit TVideoImage(QObject *aParent = nullptr);
    ~TVideoImage() override;

    void GetListOfDevices(QStringList &DeviceList);
    // Opens and starts the named device; 0 on success, -1 when it cannot be started.
    int VideoStart(const QString &DeviceName);
    // Also when nothing runs.
    void VideoStop();
    bool Running() const { return FDevice != nullptr; }
    // After a start: the 640 x 480 and 640 x 360 formats of the device.
    void GetListOfSupportedVideoSizes(QList<TVideoSize> &VidSize) const;
    void SetResolutionByIndex(int Index);
    // The device's properties in a box.
    void ShowProperty();
    // Called on the GUI thread for every frame handed over; the handler ends with GetBitmap.
    std::function<void()> OnNewVideoFrame;
    // The newest frame (taken: a second call gives a null image).
    void GetBitmap(QImage &BMP);

    // Frames handed to the GUI thread and dropped since the start.
    int FramesShown() const { return FShown.load(); }
    int FramesDropped() const { return FDropped.load(); }

private:
    bool FrameWanted() override;
    void FrameArrived(QImage aFrame) override;
    void Arrived();

    std::unique_ptr<ICameraDevice> FDevice;
    std::atomic<bool> FBusy{false};
    std::atomic<int> FShown{0};
    std::atomic<int> FDropped{0};
    QMutex FLock;
    QImage FNewest;
};
