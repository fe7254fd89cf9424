// The photograph dialog end to end against the program's server: "Zapisz" uploads the cut-out as
// the document's one current attachment and leaves no photograph on disk, "Usuń" removes the
// document, a failed upload changes nothing, and an empty parameter list opens it read-only.
#include "residents/model/PersonDocument.h"
#include "residents/widgets/photo/CameraFrame.h"
#include "residents/widgets/photo/DBClassesPersonDocumentHelper.h"
#include "residents/widgets/photo/PhotoFraming.h"
#include "residents/widgets/photo/VFrames.h"
#include "server/faults/Faults.h"
#include "server/methods/FileTransfer.h"
#include "tests/residents/widgets/photo/PhotoFixture.h"
#include "tests/support/OnModal.h"
#include "ui/editors/BaseEditorForm.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

const QString StoredGuid = QStringLiteral("{5E1F0000-0000-4000-8000-0000000000A1}");

class PhotoDialog : public PhotoFixture
{
protected:
    PhotoDialog()
    {
        qunsetenv("TESSARIA_CAMERA"); // these dialogs work from files; the camera sheet stays hidden
        // Other tests of this program may have left downloads in the private folder; these tests
        // check that the dialog itself leaves nothing there.
        QDir(PrivateFolder()).removeRecursively();
        Document = Create<TPersonDocument>();
        Document->SetId(71);
        Document->SetPersonDocumentActionType_ID(TPersonDocument::PhotographActionType);
    }

    // The document's stored photograph: a 300 x 360 JPEG the server holds.
    TFileAttachment *StorePhoto()
    {
        QImage stored(300, 360, QImage::Format_RGB32);
        stored.fill(Qt::darkGreen);
        EXPECT_TRUE(server::storeAttachment(Harness.Server(), StoredGuid, QString(), QStringLiteral("person.jpg"),
                                            EncodePhotoJpeg(stored), Harness.UserId()));
        TFileAttachment *attachment = Document->AddFileAttachment(QStringLiteral("person.jpg"));
        attachment->SetGuid(StoredGuid);
        attachment->SetId(5);
        Document->SetChanged(false);
        return attachment;
    }

    QString PrivateFolder() const { return AttachmentCacheDir(); }

    // Runs the dialog with aStep answering it.
    bool Run(const TVariantArray &AParams, const std::function<void(TfrmBaseEditor &)> &aStep)
    {
        TOnModal<TfrmBaseEditor> answer([&](TfrmBaseEditor &aWindow) { aStep(aWindow); });
        const bool result = ShowPersonPhotoDialog(Document.get(), AParams);
        EXPECT_TRUE(answer.Ran);
        return result;
    }
    static QAction *Action(TfrmBaseEditor &aWindow, const char *aName)
    {
        return aWindow.findChild<QAction *>(QLatin1String(aName));
    }
    // Opens the picture on the file sheet and cuts it out.
    void CutFromFile(TfrmBaseEditor &aWindow, const QString &aPath)
    {
        Messages.ChosenFile = aPath;
        Action(aWindow, "acOpenPhoto")->trigger();
        Action(aWindow, "acPhotoCrop")->trigger();
    }

    std::unique_ptr<TPersonDocument> Document;
};

TEST_F(PhotoDialog, SaveAddsOneJpegOfTheCropSizeAndUploadsItLeavingNoFileBehind)
{
    TFileAttachment *stored = StorePhoto();
    const QString picture = PictureFile(600, 720, "jpg");
    QString uploadFile;
    const bool saved = Run({Variant(false), Variant(QStringLiteral("85010112345")), Variant(QStringLiteral("Lis")),
                            Variant(QStringLiteral("Ewa"))},
                           [&](TfrmBaseEditor &aWindow) {
                               EXPECT_EQ(aWindow.windowTitle(), QStringLiteral("Zdjęcie"));
                               EXPECT_EQ(aWindow.Title(), QStringLiteral("Dodaj zdjęcie osoby."));
                               auto *frame = static_cast<TframeCamera *>(aWindow.Frame());
                               // The stored photograph is shown for framing and may go to disk.
                               EXPECT_EQ(frame->VideoBitmap().size(), QSize(300, 360));
                               EXPECT_TRUE(Action(aWindow, "actDownloadPhoto")->isEnabled());
                               EXPECT_TRUE(Action(aWindow, "actDeletePhoto")->isEnabled());
                               CutFromFile(aWindow, picture);
                               Action(aWindow, "acSavePhoto")->trigger();
                               uploadFile = frame->PhotoFileName();
                           });
    ASSERT_TRUE(saved);
    EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(' ').toStdString();
    ASSERT_EQ(Document->FileAttachmentCount(), 2);
    EXPECT_EQ(Document->FileAttachment(0)->Id(), 5);
    EXPECT_TRUE(Document->FileAttachment(0)->Deleted()) << "the older photograph goes";
    TFileAttachment *added = Document->FileAttachment(1);
    EXPECT_FALSE(added->Deleted());
    EXPECT_EQ(added->Id(), 0);
    EXPECT_EQ(added->RefType(), TPersonDocument::AttachmentRefType);
    EXPECT_TRUE(Document->AnyChanged());
    EXPECT_EQ(Requests(QStringLiteral("UploadFile")).size(), 1);
    static_cast<void>(stored);

    // Nothing of the photograph stays on this machine: no upload file, no cached copy, no
    // "person.jpg" in the shared temporary folder.
    EXPECT_TRUE(uploadFile.startsWith(PrivateFolder())) << uploadFile.toStdString();
    EXPECT_FALSE(QFile::exists(uploadFile));
    EXPECT_EQ(FilesBelow(PrivateFolder()), QStringList());
    EXPECT_FALSE(QFile::exists(QDir::temp().filePath(QStringLiteral("person.jpg"))));
    EXPECT_EQ(QFile::permissions(PrivateFolder()) & 0x0077, 0) << "private to the user";

    // The upload was awaited: what the server holds is a JPEG of the crop's size.
    ASSERT_EQ(added->LoadAttachment(false, false, true), hfsTranferOk);
    QImage uploaded;
    ASSERT_TRUE(uploaded.load(added->FileStream(), "JPEG"));
    EXPECT_EQ(uploaded.size(), QSize(300, 360));
}

TEST_F(PhotoDialog, WithoutAPhotographTheCameraStartsAndItsCutOutIsSaved)
{
    qputenv("TESSARIA_CAMERA", "synthetic");
    Document->SetId(0);
    const bool saved = Run({Variant(false)}, [&](TfrmBaseEditor &aWindow) {
        auto *frame = static_cast<TframeCamera *>(aWindow.Frame());
        // The window's activation starts the camera for a person without a photograph.
        ASSERT_TRUE(WaitUntil([&]() { return frame->CameraActive() && frame->VideoImage()->FramesShown() > 0; }))
            << "waited for the camera's first frame: camera active " << frame->CameraActive() << ", frames shown "
            << frame->VideoImage()->FramesShown();
        EXPECT_FALSE(Action(aWindow, "actDeletePhoto")->isEnabled()) << "nothing stored to remove";
        Action(aWindow, "acCameraCrop")->trigger();
        Action(aWindow, "acSavePhoto")->trigger();
    });
    ASSERT_TRUE(saved);
    ASSERT_EQ(Document->FileAttachmentCount(), 1);
    EXPECT_EQ(Requests(QStringLiteral("UploadFile")).size(), 1);
    EXPECT_EQ(FilesBelow(PrivateFolder()), QStringList());
    ASSERT_EQ(Document->FileAttachment(0)->LoadAttachment(false, false, true), hfsTranferOk);
    QImage uploaded;
    ASSERT_TRUE(uploaded.load(Document->FileAttachment(0)->FileStream(), "JPEG"));
    EXPECT_EQ(uploaded.size(), QSize(300, 360));
}

TEST_F(PhotoDialog, DeleteMarksTheDocumentAndEveryAttachmentDeleted)
{
    StorePhoto();
    Document->AddFileAttachment(QStringLiteral("druga.jpg"))->SetId(6);
    Document->FileAttachment(1)->SetDeleted(false);
    const bool changed = Run({Variant(true)}, [&](TfrmBaseEditor &aWindow) {
        ASSERT_TRUE(Action(aWindow, "actDeletePhoto")->isEnabled()) << "also read-only";
        Action(aWindow, "actDeletePhoto")->trigger();
    });
    ASSERT_TRUE(changed);
    EXPECT_TRUE(Document->Deleted());
    ASSERT_EQ(Document->FileAttachmentCount(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(Document->FileAttachment(i)->Deleted()) << i;
    EXPECT_TRUE(Requests(QStringLiteral("UploadFile")).isEmpty());
}

TEST_F(PhotoDialog, AFailedUploadLeavesTheDocumentAsItWas)
{
    StorePhoto();
    Harness.AddFault(server::Fault::respond("POST", "UploadFile", 500, "Internal Server Error"));
    QString uploadFile;
    const bool saved = Run({Variant(false)}, [&](TfrmBaseEditor &aWindow) {
        CutFromFile(aWindow, PictureFile(300, 360));
        Action(aWindow, "acSavePhoto")->trigger();
        uploadFile = static_cast<TframeCamera *>(aWindow.Frame())->PhotoFileName();
    });
    EXPECT_FALSE(saved);
    EXPECT_EQ(Messages.Errors.size(), 1) << "the upload's own message";
    ASSERT_EQ(Document->FileAttachmentCount(), 1);
    EXPECT_FALSE(Document->FileAttachment(0)->Deleted());
    EXPECT_FALSE(Document->Deleted());
    EXPECT_FALSE(QFile::exists(uploadFile));
}

TEST_F(PhotoDialog, AnEmptyParameterListIsReadOnlyAndCancelChangesNothing)
{
    StorePhoto();
    const bool changed = Run({}, [&](TfrmBaseEditor &aWindow) {
        for (const char *name : {"acOpenPhoto", "acSavePhoto", "acCameraStart", "acPhotoCrop"})
            EXPECT_FALSE(Action(aWindow, name)->isEnabled()) << name;
        EXPECT_TRUE(Action(aWindow, "actDeletePhoto")->isEnabled());
        EXPECT_FALSE(aWindow.findChild<QWidget *>(QStringLiteral("pBottom"))->isVisible());
        // The stored photograph goes to disk under the person's name (here none is known).
        const QString target = Files.filePath(QStringLiteral("zdjecie"));
        Messages.ChosenFile = target;
        Action(aWindow, "actDownloadPhoto")->trigger();
        QImage written;
        EXPECT_TRUE(written.load(target + QStringLiteral(".jpg"), "JPEG"));
        EXPECT_EQ(written.size(), QSize(300, 360));
        Action(aWindow, "acCancel")->trigger();
    });
    EXPECT_FALSE(changed);
    EXPECT_EQ(Messages.FileDialogs.last(), QStringLiteral("Save Obrazy JPEG (*.jpg)|*.jpg "));
    EXPECT_EQ(FilesBelow(PrivateFolder()), QStringList()) << "the stored photograph was shown from memory";
    ASSERT_EQ(Document->FileAttachmentCount(), 1);
    EXPECT_FALSE(Document->FileAttachment(0)->Deleted());
    EXPECT_FALSE(Document->Deleted());
}

} // namespace
