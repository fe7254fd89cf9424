// The photograph dialog on an X display with the synthetic camera: the live picture is taken and
// the cut-out shown, then the window is saved as a PNG for a look.
#include "core/attachments/FileAttachmentClasses.h"
#include "residents/model/Person.h"
#include "residents/model/PersonDocument.h"
#include "residents/widgets/photo/CameraFrame.h"
#include "residents/widgets/photo/VFrames.h"
#include "server/demo/DemoLpcParameterSets.h"
#include "tests/core/ServerGlobalsFixture.h"
#include "tests/support/Screenshot.h"
#include "ui/editors/BaseEditorForm.h"

#include <QAction>
#include <QApplication>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

class PhotoDialogScreenshot : public TServerGlobalsFixture
{
};

TEST_F(PhotoDialogScreenshot, TheSyntheticCameraGivesACutOut)
{
    RegisterPersonClasses();
    RegisterFileAttachmentClasses();
    server::seedLpcParameterSetsDemo(Harness.Server()); // the demo's 3:4 crop
    qputenv("TESSARIA_CAMERA", "synthetic");
    std::unique_ptr<TPersonDocument> document = Create<TPersonDocument>();
    document->SetPersonDocumentActionType_ID(TPersonDocument::PhotographActionType);

    TfrmBaseEditor window;
    auto *frame = new TframeCamera;
    window.SetFrame(frame);
    window.SaveToDatabase = false;
    window.SetCaption(QStringLiteral("Zdjęcie"));
    window.SetTitle(QStringLiteral("Dodaj zdjęcie osoby."));
    window.findChild<QWidget *>(QStringLiteral("pBottom"))->hide();
    window.Initialize(document.get(), false, {});
    window.show();
    ASSERT_TRUE(WaitUntil([&]() { return window.isVisible() && window.windowHandle()->isExposed(); }));
    if (!frame->CameraActive())
        frame->AutoStartCamera();
    ASSERT_TRUE(frame->CameraActive());
    ASSERT_TRUE(WaitUntil([&]() { return frame->VideoImage()->FramesShown() >= 10; }));
    const QImage live = window.grab().toImage();
    ASSERT_TRUE(SaveScreenshot(
        live, ScreenshotPath("photo-dialog.png").replace(QStringLiteral(".png"), QStringLiteral("-live.png"))));

    window.findChild<QAction *>(QStringLiteral("acCameraCrop"))->trigger();
    QApplication::processEvents();
    EXPECT_EQ(frame->VideoBitmap().size(), QSize(270, 360));
    const QImage shot = window.grab().toImage();
    const QString output = ScreenshotPath("photo-dialog.png");
    ASSERT_TRUE(SaveScreenshot(shot, output)) << output.toStdString();
    qunsetenv("TESSARIA_CAMERA");
}

} // namespace
