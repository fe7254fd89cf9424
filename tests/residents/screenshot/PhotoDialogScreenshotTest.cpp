// The photograph dialog on an X display with the synthetic camera: the live picture (saved as
// photo-dialog-live.png), then the cut-out taken ("Zrób zdjęcie", saved as photo-dialog.png).
#include "core/attachments/FileAttachmentClasses.h"
#include "residents/model/Person.h"
#include "residents/model/PersonDocument.h"
#include "residents/widgets/photo/CameraFrame.h"
#include "residents/widgets/photo/DBClassesPersonDocumentHelper.h"
#include "residents/widgets/photo/VFrames.h"
#include "server/demo/DemoLpcParameterSets.h"
#include "tests/core/ServerGlobalsFixture.h"
#include "tests/support/OnModal.h"
#include "tests/support/Screenshot.h"
#include "ui/editors/BaseEditorForm.h"

#include <QAction>
#include <QApplication>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// Runs the photograph dialog on a synthetic camera chosen through an environment variable. A
// callback on the modal window waits for frames, saves the live picture, triggers the crop, checks
// the size of the cut-out, saves a second picture and cancels. The callback has to be in place
// before the dialog is opened, because the call returns only when the dialog closes.
class PhotoDialogScreenshot : public TServerGlobalsFixture
{
};

TEST_F(PhotoDialogScreenshot, TheSyntheticCameraGivesACutOut)
{
    RegisterPersonClasses();
    RegisterFileAttachmentClasses();
    server::seedLpcParameterSetsDemo(Harness.Server()); // the demo's 3:4 crop
    // Set before the dialog opens, because the camera is started by the window's activation.
    qputenv("TESSARIA_CAMERA", "synthetic");
    std::unique_ptr<TPersonDocument> document = Create<TPersonDocument>();
    document->SetPersonDocumentActionType_ID(TPersonDocument::PhotographActionType);

    const QString output = ScreenshotPath("photo-dialog.png");
    QString live = output;
    live.replace(QStringLiteral(".png"), QStringLiteral("-live.png"));
    TOnModal<TfrmBaseEditor> step([&](TfrmBaseEditor &aWindow) {
        auto *frame = static_cast<TframeCamera *>(aWindow.Frame());
        ASSERT_TRUE(WaitUntil([&]() { return aWindow.windowHandle() && aWindow.windowHandle()->isExposed(); }));
        // The window's activation has started the camera: a person without a photograph.
        ASSERT_TRUE(WaitUntil([&]() { return frame->CameraActive() && frame->VideoImage()->FramesShown() >= 10; }))
            << "waited for the camera's tenth frame: camera active " << frame->CameraActive() << ", frames shown "
            << frame->VideoImage()->FramesShown();
        EXPECT_TRUE(SaveScreenshot(aWindow.grab().toImage(), live));
        aWindow.findChild<QAction *>(QStringLiteral("acCameraCrop"))->trigger();
        // Lets the repaint that follows the crop happen before the second picture is grabbed.
        QApplication::processEvents();
        // 270 by 360 is the 3:4 crop seeded above: 360 x 3 / 4 = 270.
        EXPECT_EQ(frame->VideoBitmap().size(), QSize(270, 360));
        EXPECT_TRUE(SaveScreenshot(aWindow.grab().toImage(), output)) << output.toStdString();
        // Cancelling closes the dialog without accepting the cut-out, hence the false result
        // expected from ShowPersonPhotoDialog.
        aWindow.findChild<QAction *>(QStringLiteral("acCancel"))->trigger();
    });
    EXPECT_FALSE(ShowPersonPhotoDialog(document.get(), {Variant(false)}));
    EXPECT_TRUE(step.Ran);
    // The variable belongs to the whole process and would otherwise carry over into later tests.
    // The two checks above are EXPECTs, which do not leave the test on failure, so this line is
    // still reached.
    qunsetenv("TESSARIA_CAMERA");
}

} // namespace
