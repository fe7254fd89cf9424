// The photograph frame offscreen against the program's server: the crop from parameter set 306, the
// file source's zoom range, the wheel and the drag, and the synthetic camera's cut-out.
#include "residents/model/PersonDocument.h"
#include "residents/widgets/photo/CameraFrame.h"
#include "residents/widgets/photo/SyntheticCamera.h"
#include "core/users/UserSettings.h"
#include "residents/widgets/photo/VFrames.h"
#include "tests/residents/widgets/photo/PhotoFixture.h"
#include "ui/editors/BaseEditorForm.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Drives the photograph frame through its named controls and actions, without showing the window,
// and then tests the video capture class alone. Open builds a fresh window and document, and
// OpenFile answers the file dialog with a prepared picture. From there a picture is zoomed,
// dragged and cut out, and only a cut-out enables saving. The camera follows the sheets: entering
// the camera sheet starts it, leaving the sheet or taking a cut-out stops it. Camera frames arrive
// through the event loop, so the tests wait for them and do not expect them at once.
class CameraFrame : public PhotoFixture
{
protected:
    // The frame in its editor window over a new photograph document, prepared, not shown.
    TframeCamera *Open(bool aReadOnly = false)
    {
        // A test may call Open more than once. Assigning here destroys the previous window while
        // its document still exists; the document is replaced only afterwards.
        Window = std::make_unique<TfrmBaseEditor>();
        auto *frame = new TframeCamera;
        Window->SetFrame(frame);
        Window->SaveToDatabase = false;
        Document = Create<TPersonDocument>();
        // The type is set before Initialize, so the frame is prepared over a document that is
        // already a photograph.
        Document->SetPersonDocumentActionType_ID(TPersonDocument::PhotographActionType);
        Window->Initialize(Document.get(), aReadOnly, {});
        return frame;
    }
    QAction *Action(const char *aName) { return Window->findChild<QAction *>(QLatin1String(aName)); }
    QScrollBar *Zoom() { return Window->findChild<QScrollBar *>(QStringLiteral("scZoom")); }
    QWidget *Control(const char *aName) { return Window->findChild<QWidget *>(QLatin1String(aName)); }
    QTabWidget *Pages() { return Window->findChild<QTabWidget *>(QStringLiteral("PageControl1")); }

    void OpenFile(TframeCamera &aFrame, const QString &aPath)
    {
        Pages()->setCurrentWidget(Control("tbsFromFile"));
        // The answer for the file dialog has to be in place before the action is triggered, since
        // the dialog is answered during the trigger.
        Messages.ChosenFile = aPath;
        Action("acOpenPhoto")->trigger();
        static_cast<void>(aFrame);
    }

    std::unique_ptr<TfrmBaseEditor> Window;
    std::unique_ptr<TPersonDocument> Document;
};

TEST_F(CameraFrame, TheCropFollowsTheRatioOfParameterSet306)
{
    // The height stays 360 and the width follows the ratio: 360 * 5 / 6 = 300, 360 * 35 / 45 =
    // 280, and 360 / 16 = 22.5, which is expected as 22.
    const struct
    {
        int width, height;
        QSize crop;
    } cases[] = {{5, 6, {300, 360}}, {35, 45, {280, 360}}, {1, 16, {22, 360}}};
    for (const auto &c : cases) {
        // The ratio is stored before the frame is built, and each case opens a new frame to pick
        // it up.
        SetRatio(c.width, c.height);
        TframeCamera *frame = Open();
        EXPECT_EQ(frame->CropSize(), c.crop) << c.width << ":" << c.height;
        // The crop's top left corner stays at (184, 75) for each ratio; only its size changes. The
        // drag test relies on the same corner.
        EXPECT_EQ(Control("shp1")->geometry(), QRect(QPoint(184, 75), c.crop));
        EXPECT_EQ(Control("iPicture")->size(), c.crop);
    }
}

TEST_F(CameraFrame, ASmallFileIsRefusedAndTheZoomRangeFollowsThePicture)
{
    TframeCamera *frame = Open();
    // One pixel too narrow but tall enough, so a single short side is enough for a refusal.
    OpenFile(*frame, PictureFile(299, 400));
    ASSERT_EQ(Messages.Errors.size(), 1);
    EXPECT_EQ(Messages.Errors.first(), QStringLiteral("Fotografia w rozdzielczości (299x400) punktów.\r\n"
                                                      "Minimalna rozdzielczość (300x360) punktów."));
    EXPECT_FALSE(Action("acPhotoCrop")->isEnabled()) << "no picture was taken in";
    EXPECT_TRUE(Messages.FileDialogs.first().startsWith(
        QStringLiteral("Open Wszystkie obsługiwane formaty (*.png;*.jpg;*.jpeg;*.bmp;*.tif;*.tiff)|")));

    // Zoom values are thousandths, so 500 is a scale of 0,500. The minimum is where the picture
    // just covers the crop: 300 / 6000 gives 50 and 300 / 1200 gives 250. In these rows the
    // maximum is ten times the minimum but not below 1000, and the start is 1000 or, for the
    // largest picture, ten times the minimum.
    const struct
    {
        QSize picture;
        int minimum, maximum, position;
        const char *scale; // with the Polish decimal comma, whatever the machine's locale
    } cases[] = {
        {{300, 360}, 1000, 10000, 1000, "1,000"},
        {{6000, 7200}, 50, 1000, 500, "0,500"},
        {{1200, 1440}, 250, 2500, 1000, "1,000"},
    };
    for (const auto &c : cases) {
        // The same frame takes one file after another, so each picture must replace the range left
        // by the one before.
        OpenFile(*frame, PictureFile(c.picture.width(), c.picture.height(), "jpg"));
        EXPECT_EQ(Zoom()->minimum(), c.minimum) << c.picture.width();
        EXPECT_EQ(Zoom()->maximum(), c.maximum) << c.picture.width();
        EXPECT_EQ(Zoom()->value(), c.position) << c.picture.width();
        // The same thousandths as the scroll bar, not hundredths.
        EXPECT_EQ(frame->ScalePercent(), c.position);
        EXPECT_EQ(Window->findChild<QLineEdit *>(QStringLiteral("edScale"))->text(), QLatin1String(c.scale));
        // isVisibleTo tells whether the label would show if the frame did. Plain isVisible would
        // be false here, as the window is never shown.
        EXPECT_TRUE(Window->findChild<QLabel *>(QStringLiteral("Label2"))->isVisibleTo(frame));
        EXPECT_TRUE(Action("acPhotoCrop")->isEnabled());
        // Opening a file is not enough to save; the picture has to be cut out first.
        EXPECT_FALSE(Action("acSavePhoto")->isEnabled());
    }
    // Still only the refusal of the first file: the three accepted pictures added no error.
    EXPECT_EQ(Messages.Errors.size(), 1);
}

TEST_F(CameraFrame, AWheelNotchOfThreeLinesMovesTheZoomBy15OverTheCropOnly)
{
    TframeCamera *frame = Open();
    OpenFile(*frame, PictureFile(1200, 1440));
    ASSERT_EQ(Zoom()->value(), 1000);
    // The step depends on this application-wide setting, so it is fixed here and not taken from
    // the machine. Three lines give 15, which is 5 thousandths a line.
    QApplication::setWheelScrollLines(3);
    const auto wheel = [&](QPoint aAt, int aDelta) {
        // An angle delta of 120 is one notch of an ordinary wheel. The event goes to the frame
        // itself wherever the point lies, so the frame has to decide from the position whether it
        // is over the crop.
        QWheelEvent event(aAt, frame->mapToGlobal(aAt), QPoint(), QPoint(0, aDelta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(frame, &event);
    };
    const QPoint overCrop = Control("shp1")->mapTo(frame, QPoint(100, 100));
    wheel(overCrop, -120);
    EXPECT_EQ(Zoom()->value(), 985);
    wheel(overCrop, 120);
    wheel(overCrop, 120);
    // Two notches up from 985 make 1015, so the steps add up without rounding.
    EXPECT_EQ(Zoom()->value(), 1015);
    EXPECT_EQ(frame->ScalePercent(), 1015);
    wheel(QPoint(20, 20), 120); // outside the crop rectangle
    EXPECT_EQ(Zoom()->value(), 1015);
    Action("acPhotoCrop")->trigger(); // a cut-out that may be saved: the wheel rests
    ASSERT_TRUE(Action("acSavePhoto")->isEnabled());
    wheel(overCrop, 120);
    EXPECT_EQ(Zoom()->value(), 1015);
}

TEST_F(CameraFrame, ADragNeverUncoversTheCrop)
{
    TframeCamera *frame = Open();
    OpenFile(*frame, PictureFile(6000, 7200, "jpg")); // opens at 0.500: 3000 x 3600
    ASSERT_EQ(frame->PicturePosition(), QPoint(0, 0));
    QWidget *video = Control("iVideo");
    QWidget *crop = Control("shp1");
    const QRect cropRect = crop->geometry();
    // The drags build on one another, each starting where the last one ended. The second would
    // reach (400, 250) from (100, 50) and stops at (184, 75). For the fourth, QRect's right() is
    // left + width - 1, hence the + 1: 484 - 3000 = -2516 and 435 - 3600 = -3165.
    const struct
    {
        QPoint by;
        QPoint position;
    } cases[] = {
        {{100, 50}, {100, 50}},       // still left of and above the crop: moves freely
        {{300, 200}, {184, 75}},      // further: the left and top edges stop at the crop's
        {{-500, -300}, {-500, -300}}, // inside the picture: moves freely
        {{-9000, -9000}, {cropRect.right() + 1 - 3000, cropRect.bottom() + 1 - 3600}},
        {{9000, 9000}, {cropRect.left(), cropRect.top()}},
    };
    for (const auto &c : cases) {
        const QPoint start = frame->PicturePosition();
        const QPoint from(300, 200);
        // The point (300, 200) of the video lies inside the crop rectangle, which covers it and so
        // receives the press. The move and the release then go to the video, so the drag has to
        // work across both controls.
        QTest::mousePress(crop, Qt::LeftButton, Qt::NoModifier, crop->mapFrom(video, from));
        // A move event names no button of its own; the held left button is in the buttons
        // argument, which marks this as a drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(from + c.by), QPointF(video->mapToGlobal(from + c.by)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(video, &move);
        QTest::mouseRelease(video, Qt::LeftButton, Qt::NoModifier, from + c.by);
        // The free drag is measured from its start: (184, 75) moved by (-500, -300) gives (-316,
        // -225). Its position in the table is not used.
        const QPoint expected = c.by == QPoint(-500, -300) ? start + c.by : c.position;
        EXPECT_EQ(frame->PicturePosition(), expected) << c.by.x() << "," << c.by.y();
        const QRect picture(frame->PicturePosition(), QSize(3000, 3600));
        // The rule behind all the cases: wherever the drag ends, the picture covers the whole
        // crop, so a cut-out has no empty edge.
        EXPECT_TRUE(picture.contains(cropRect)) << c.by.x() << "," << c.by.y();
    }
}

TEST_F(CameraFrame, TheSyntheticCameraStartsOnItsSheetAndTakesACutOut)
{
    TframeCamera *frame = Open();
    EXPECT_TRUE(Pages()->isTabVisible(Pages()->indexOf(Control("tbsFromCamera"))));
    EXPECT_EQ(Pages()->currentWidget(), Control("tbsFromCamera")) << "a camera exists";
    auto *devices = Window->findChild<QComboBox *>(QStringLiteral("cbDeviceList"));
    ASSERT_EQ(devices->count(), 1);
    EXPECT_EQ(devices->currentText(), QLatin1String(TSyntheticCamera::DeviceName));

    // No photograph yet: the window's activation starts the camera.
    frame->AutoStartCamera();
    ASSERT_TRUE(frame->CameraActive());
    EXPECT_EQ(Window->findChild<QLabel *>(QStringLiteral("lbl_camstatus"))->text(), QStringLiteral("włączona"));
    EXPECT_FALSE(devices->isEnabled());
    // Starting the camera also stores its name in the user's settings.
    EXPECT_EQ(ReadCameraName(), QLatin1String(TSyntheticCamera::DeviceName));
    // The crop below needs a picture to cut from, and frames reach the frame only while events are
    // processed.
    ASSERT_TRUE(WaitUntil([&]() { return frame->VideoImage()->FramesShown() >= 3; }));

    // Taking the cut-out stops the camera and puts the still picture in place of the video. Only a
    // new picture is offered then, not a plain start.
    Action("acCameraCrop")->trigger();
    EXPECT_FALSE(frame->CameraActive());
    EXPECT_EQ(frame->VideoBitmap().size(), QSize(300, 360));
    EXPECT_TRUE(Control("iPicture")->isVisibleTo(frame));
    EXPECT_FALSE(Control("iVideo")->isVisibleTo(frame));
    EXPECT_TRUE(Action("acSavePhoto")->isEnabled());
    EXPECT_TRUE(Action("acCameraNew")->isEnabled());
    EXPECT_FALSE(Action("acCameraStart")->isEnabled());
    // The cut-out is the camera's picture: not the empty canvas.
    EXPECT_NE(frame->VideoBitmap().pixel(150, 180), frame->VideoBitmap().pixel(0, 0));

    Action("acCameraNew")->trigger();
    EXPECT_TRUE(frame->CameraActive());
    Action("acCameraStop")->trigger();
    EXPECT_FALSE(frame->CameraActive());
    EXPECT_TRUE(devices->isEnabled());
    // With one camera the sheet takes it, whatever the user's settings name.
    WriteCameraName(QStringLiteral("Kamera z innego stanowiska"));
    // The device is chosen when the camera sheet is entered. That sheet is already current, so the
    // test has to leave it first to cause a change.
    Pages()->setCurrentWidget(Control("tbsFromFile"));
    Pages()->setCurrentWidget(Control("tbsFromCamera"));
    EXPECT_EQ(devices->currentText(), QLatin1String(TSyntheticCamera::DeviceName));
    EXPECT_TRUE(frame->CameraActive()) << "the sheet starts it";
    // The earlier cut-out is no longer offered for saving once the camera runs again.
    EXPECT_FALSE(Action("acSavePhoto")->isEnabled());
    // Back to the file sheet: the camera stops.
    Pages()->setCurrentWidget(Control("tbsFromFile"));
    EXPECT_FALSE(frame->CameraActive());
    EXPECT_EQ(Window->findChild<QLabel *>(QStringLiteral("lbl_camstatus"))->text(), QStringLiteral("wyłączona"));
}

TEST_F(CameraFrame, ReadOnlyOffersNoSourceAndNoSave)
{
    Open(true);
    // Each way to get or store a picture is off, while cancel stays on so that the window can be
    // left.
    for (const char *name : {"acCameraStart", "acOpenPhoto", "acSavePhoto", "acCameraCrop", "acPhotoCrop"})
        EXPECT_FALSE(Action(name)->isEnabled()) << name;
    EXPECT_FALSE(Action("actDeletePhoto")->isEnabled()) << "the document was never stored";
    EXPECT_FALSE(Control("btnacDeletePhoto")->isVisibleTo(Window.get()));
    EXPECT_TRUE(Action("acCancel")->isEnabled());
    EXPECT_FALSE(Zoom()->isEnabled());
}

// Uses TVideoImage without a window or the fixture, so it sets and removes the camera variable
// itself.
TEST(VideoCapture, FramesComeQueuedToTheGuiThreadAndAreDroppedWhileOneIsDrawn)
{
    qputenv("TESSARIA_CAMERA", "synthetic");
    TVideoImage video;
    QStringList devices;
    video.GetListOfDevices(devices);
    ASSERT_EQ(devices, QStringList{QLatin1String(TSyntheticCamera::DeviceName)});
    // VideoStart returns 0 for success, and a name that is not in the device list gives another
    // value.
    EXPECT_NE(video.VideoStart(QStringLiteral("Inna kamera")), 0);
    ASSERT_EQ(video.VideoStart(devices.first()), 0);
    QList<TVideoSize> sizes;
    video.GetListOfSupportedVideoSizes(sizes);
    ASSERT_EQ(sizes.size(), 3);
    EXPECT_EQ(sizes.at(0).Text, QStringLiteral("640x480  (MJPG)"));
    // The first two facts differ: the list begins with the MJPG form of 640x480, yet the preferred
    // index points to the YUY2 form of that size.
    EXPECT_EQ(sizes.at(PreferredVideoSize(sizes)).Text, QStringLiteral("640x480  (YUY2)"));

    int handled = 0;
    bool onGuiThread = true;
    QSize size;
    // Set after the camera has started, which loses nothing: frames are queued to this thread and
    // none is delivered before WaitUntil processes events. The handler uses local variables by
    // reference, so the camera is stopped before the test ends.
    video.OnNewVideoFrame = [&]() {
        // Joined with the earlier result, so one call on a wrong thread is remembered to the end.
        onGuiThread = onGuiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
        QImage frame;
        video.GetBitmap(frame);
        // Taken before the slow loop below, which enlarges the image by a pixel at each pass and
        // would spoil the size.
        size = frame.size();
        QImage again;
        video.GetBitmap(again);
        EXPECT_TRUE(again.isNull()) << "a frame is taken once";
        // A slow drawing: the camera goes on meanwhile, and its frames are dropped.
        QElapsedTimer drawing;
        drawing.start();
        while (drawing.elapsed() < 100)
            frame = frame.scaled(frame.size() + QSize(1, 1));
        ++handled;
    };
    ASSERT_TRUE(WaitUntil([&]() { return handled >= 4; }));
    EXPECT_TRUE(onGuiThread);
    EXPECT_EQ(size, QSize(640, 480));
    EXPECT_GT(video.FramesDropped(), 0);

    video.SetResolutionByIndex(2);
    // Frames of the old size may still arrive after the change, so the test waits for the new size
    // and does not check the next frame.
    ASSERT_TRUE(WaitUntil([&]() { return size == QSize(640, 360); }));
    video.VideoStop();
    EXPECT_FALSE(video.Running());
    qunsetenv("TESSARIA_CAMERA");
}

// The first check holds only if nothing earlier in the same process has listed real devices, so
// tests that need a camera use the synthetic one.
TEST(VideoCapture, QtMultimediaLoadsWithTheFirstRealDeviceListOnly)
{
    qunsetenv("TESSARIA_CAMERA");
    EXPECT_FALSE(CameraEngineLibraryLoaded());
    TVideoImage video;
    QStringList devices{QStringLiteral("x")};
    video.GetListOfDevices(devices);
    EXPECT_TRUE(CameraEngineLibraryLoaded());
    // The number of devices is not checked, as a machine may have none; each name in the list just
    // has to be filled.
    for (const QString &device : devices)
        EXPECT_FALSE(device.isEmpty());
}

} // namespace
