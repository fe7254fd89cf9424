// The camera engine on Qt Multimedia: the devices QMediaDevices lists, each started as a QCamera
// in a QMediaCaptureSession whose QVideoSink hands the frames to the program's receiver.
#include "residents/widgets/photo/CameraModule.h"
#include "residents/widgets/photo/engine/PixelFormatCodes.h"

#include <QCamera>
#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>

#include <mutex>

// Finds the code by a linear search of a small table. The mapping does not run backwards: XRGB8888
// and BGRX8888 both give "RGB32", and ARGB8888 and BGRA8888 both give "ARGB". A format must
// therefore be picked again by its index, not by its code.
QString PixelFormatCode(QVideoFrameFormat::PixelFormat aFormat)
{
    // The codes capture drivers announce for these layouts; RGB24 has no Qt pixel format.
    static const struct
    {
        QVideoFrameFormat::PixelFormat Format;
        const char *Code;
    } codes[] = {
        {QVideoFrameFormat::Format_YUYV, "YUY2"},      {QVideoFrameFormat::Format_UYVY, "UYVY"},
        {QVideoFrameFormat::Format_YUV420P, "I420"},   {QVideoFrameFormat::Format_YV12, "YV12"},
        {QVideoFrameFormat::Format_NV12, "NV12"},      {QVideoFrameFormat::Format_NV21, "NV21"},
        {QVideoFrameFormat::Format_Jpeg, "MJPG"},      {QVideoFrameFormat::Format_Y8, "Y800"},
        {QVideoFrameFormat::Format_Y16, "Y16"},        {QVideoFrameFormat::Format_XRGB8888, "RGB32"},
        {QVideoFrameFormat::Format_BGRX8888, "RGB32"}, {QVideoFrameFormat::Format_ARGB8888, "ARGB"},
        {QVideoFrameFormat::Format_BGRA8888, "ARGB"},
    };
    for (const auto &code : codes)
        if (code.Format == aFormat)
            return QString::fromLatin1(code.Code);
    // A layout outside the table gives a null string, so its list entry ends in "()", which
    // PreferredVideoSize takes as a last resort.
    return {};
}

namespace {

// Both sides must match exactly: 640x480 passes, 1280x720 and 480x640 do not.
bool IsPhotographSize(const QSize &aSize)
{
    return aSize == QSize(640, 480) || aSize == QSize(640, 360);
}

// One running camera. Frames come in through Deliver on a thread of Qt's choosing while the owner
// may be destroying the object, so FLock guards FReceiver between the two.
class TCameraDevice final : public ICameraDevice
{
public:
    TCameraDevice(const QCameraDevice &aDevice, IFrameReceiver *aReceiver)
        : FDevice(aDevice), FCamera(aDevice), FReceiver(aReceiver)
    {
        FSession.setCamera(&FCamera);
        FSession.setVideoSink(&FSink);
        // The sink reports on the thread that renders; the receiver takes the frame from there.
        QObject::connect(
            &FSink, &QVideoSink::videoFrameChanged, &FSink, [this](const QVideoFrame &aFrame) { Deliver(aFrame); },
            Qt::DirectConnection);
    }

    // Taking the lock waits for a delivery in progress to end; later frames then find no receiver.
    // The lock is released again before the camera stops, so a frame arriving during the stop can
    // still take it and return.
    ~TCameraDevice() override
    {
        {
            const std::lock_guard<std::mutex> lock(FLock);
            FReceiver = nullptr;
        }
        FCamera.stop();
        // The session lets go of its camera and sink before they go, whatever the member order.
        FSession.setVideoSink(nullptr);
        FSession.setCamera(nullptr);
    }

    bool Start()
    {
        FCamera.start();
        // The answer is the camera's error state as it stands when start() returns.
        return FCamera.error() == QCamera::NoError;
    }

    QList<TCaptureFormat> Formats() const override
    {
        QList<TCaptureFormat> formats;
        const QList<QCameraFormat> all = FDevice.videoFormats();
        // The index kept is the position in the device's full list, not in the filtered one,
        // because SetFormat looks it up there. With 1280x720 at 0 and 640x480 at 1, the result is
        // one entry with index 1.
        for (int i = 0; i < all.size(); ++i)
            if (IsPhotographSize(all.at(i).resolution()))
                formats.append({all.at(i).resolution().width(), all.at(i).resolution().height(),
                                PixelFormatCode(all.at(i).pixelFormat()), i});
        return formats;
    }

    void SetFormat(int aIndex) override
    {
        const QList<QCameraFormat> all = FDevice.videoFormats();
        // An index outside the list leaves the present format in force.
        if (aIndex >= 0 && aIndex < all.size())
            FCamera.setCameraFormat(all.at(aIndex));
    }

    QString Description() const override
    {
        const QCameraFormat format = FCamera.cameraFormat();
        return QStringLiteral("%1\n%2x%3  (%4)")
            .arg(FDevice.description())
            .arg(format.resolution().width())
            .arg(format.resolution().height())
            .arg(PixelFormatCode(format.pixelFormat()));
    }

private:
    void Deliver(const QVideoFrame &aFrame)
    {
        // Held until the receiver has returned, so the receiver cannot be withdrawn halfway. The
        // receiver must not destroy this device from inside the call, as the destructor takes the
        // same lock.
        const std::lock_guard<std::mutex> lock(FLock);
        // FrameWanted comes last, so it is asked only for a valid frame, and before toImage, so a
        // refused frame costs no conversion.
        if (!FReceiver || !aFrame.isValid() || !FReceiver->FrameWanted())
            return;
        FReceiver->FrameArrived(aFrame.toImage());
    }

    QCameraDevice FDevice;
    QCamera FCamera;
    QMediaCaptureSession FSession;
    QVideoSink FSink;
    std::mutex FLock;
    // Not owned; null once destruction has begun.
    IFrameReceiver *FReceiver;
};

class TCameraModule final : public ICameraModule
{
public:
    QStringList DeviceNames() override
    {
        QStringList names;
        for (const QCameraDevice &device : QMediaDevices::videoInputs())
            names.append(device.description());
        return names;
    }

    std::unique_ptr<ICameraDevice> Start(const QString &aName, IFrameReceiver *aReceiver) override
    {
        for (const QCameraDevice &device : QMediaDevices::videoInputs()) {
            if (device.description() != aName)
                continue;
            auto camera = std::make_unique<TCameraDevice>(device, aReceiver);
            if (camera->Start())
                return camera;
            // The first device with the name decides: when it fails to start, another of the same
            // name is not tried, and the failed camera is destroyed here.
            return nullptr;
        }
        return nullptr;
    }
};

} // namespace

extern "C" Q_DECL_EXPORT ICameraModule *TessariaCameraModule()
{
    // Built on the first call and owned by the library; the caller must not delete the pointer.
    static TCameraModule module;
    return &module;
}
