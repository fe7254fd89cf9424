// The camera engine on Qt Multimedia: the four-character codes of its capture formats, and the
// engine as the program finds it (the machine may have no camera at all).
#include "residents/widgets/photo/CameraModule.h"
#include "residents/widgets/photo/VFrames.h"
#include "residents/widgets/photo/engine/PixelFormatCodes.h"

#include <gtest/gtest.h>

namespace {

TEST(CameraEngine, CaptureFormatsAreNamedByTheirCodes)
{
    const struct
    {
        QVideoFrameFormat::PixelFormat format;
        const char *code;
    } cases[] = {
        {QVideoFrameFormat::Format_YUYV, "YUY2"},    {QVideoFrameFormat::Format_UYVY, "UYVY"},
        {QVideoFrameFormat::Format_YUV420P, "I420"}, {QVideoFrameFormat::Format_NV12, "NV12"},
        {QVideoFrameFormat::Format_Jpeg, "MJPG"},    {QVideoFrameFormat::Format_XRGB8888, "RGB32"},
        {QVideoFrameFormat::Format_Invalid, ""},     {QVideoFrameFormat::Format_P010, ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(PixelFormatCode(c.format), QLatin1String(c.code)) << c.format;
        // An entry without a code is the one the format choice passes over.
        EXPECT_EQ(VideoSizeText({640, 480, PixelFormatCode(c.format), 0}),
                  QStringLiteral("640x480  (%1)").arg(QLatin1String(c.code)));
    }
}

TEST(CameraEngine, TheProgramFindsTheEngineAndAnUnknownDeviceDoesNotStart)
{
    ICameraModule *module = CameraModule();
    ASSERT_NE(module, nullptr);
    EXPECT_TRUE(CameraEngineLibraryLoaded());
    for (const QString &device : module->DeviceNames())
        EXPECT_FALSE(device.isEmpty());
    TVideoImage video;
    EXPECT_NE(video.VideoStart(QStringLiteral("Brak takiej kamery")), 0);
    EXPECT_FALSE(video.Running());
}

} // namespace
