#pragma once

#include "residents/widgets/photo/CameraModule.h"

#include <atomic>
#include <memory>
#include <thread>

// A camera of our own that needs no hardware and no Qt Multimedia: chosen by the environment
// variable TESSARIA_CAMERA=synthetic, it is then the only device listed. Its thread paints a
// moving portrait into 640 x 480 (or 640 x 360) frames at 30 frames per second and hands them to
// the receiver as a real camera's capture does, so the photograph dialog runs in full on a display
// without a camera (Xvfb, the headless platform).
class TSyntheticCamera final : public ICameraDevice
{
public:
    static constexpr const char *DeviceName = "Kamera syntetyczna Tessaria";
    static constexpr int FramesPerSecond = 30;

    // Whether the environment asks for it.
    static bool Chosen();

    explicit TSyntheticCamera(IFrameReceiver *aReceiver);
    ~TSyntheticCamera() override;

    QList<TCaptureFormat> Formats() const override;
    void SetFormat(int aIndex) override;
    QString Description() const override;

    // Frame aNumber of the moving picture at that size (what the thread sends).
    static QImage Picture(int aNumber, int aWidth, int aHeight);

private:
    void Run();

    IFrameReceiver *FReceiver;
    std::atomic<int> FFormat{0};
    std::atomic<bool> FStop{false};
    std::thread FThread;
};
