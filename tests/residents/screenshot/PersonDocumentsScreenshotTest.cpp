// The person editor's documents tab and the document editor as a clerk sees them on an X display:
// a demo resident registered by an applicant, with his own documents above the applicant's, and a
// scanned document with its file open in the editor; saved as PNGs for a look.
#include "core/attachments/FileAttachmentClasses.h"
#include "residents/model/DriverTypeXDriverDoc.h"
#include "residents/model/Person.h"
#include "residents/model/PersonDocument.h"
#include "residents/widgets/documents/PersonDocumentDialogs.h"
#include "residents/widgets/editor/PersonEditorFrame.h"
#include "server/demo/DemoSeed.h"
#include "server/methods/Privileges.h"
#include "tests/core/ServerGlobalsFixture.h"
#include "tests/residents/screenshot/DemoResidentScreenshot.h"
#include "tests/support/OnModal.h"
#include "tests/support/Screenshot.h"
#include "ui/editors/BaseEditorForm.h"
#include "ui/widgets/ScreenRegistry.h"

#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// Sets up the attachment classes, the document screens and the HTTP file manager on top of the
// demo resident fixture, then takes two pictures. One test shows the person editor on its
// documents tab, with the resident's and the applicant's lists both filled. The other runs the
// document editor as a modal window, where a callback grabs the picture and cancels, and the test
// saves the image once the call has returned.
class PersonDocumentsScreenshot : public TDemoResidentScreenshot
{
protected:
    PersonDocumentsScreenshot()
    {
        RegisterFileAttachmentClasses();
        RegisterPersonDocumentScreens(FScreens);
        CreateHttpFileManager(Harness.BaseUrl(), TServerHarness::UserLogin, TServerHarness::UserPassword);
    }
    // This body runs before the members and the base fixture are destroyed, so the file manager is
    // freed while Harness, whose address it was given, still exists.
    ~PersonDocumentsScreenshot() override { FreeHttpFileManager(); }

    qint64 Scalar(const char *aSql)
    {
        return server::toInt64(Harness.Server().database().scalar(QString::fromUtf8(aSql)));
    }
    // ASSERT macros need a function returning void. A failure here ends only Save, and the calling
    // test goes on with the failure recorded.
    static void Save(const QImage &aShot, const QString &aPath)
    {
        ASSERT_FALSE(aShot.isNull());
        ASSERT_TRUE(SaveScreenshot(aShot, aPath)) << aPath.toStdString();
    }

    // Members are initialised before the constructor's body, so the registry is ready when the
    // body registers screens in it.
    TScreenRegistry FScreens = Screens();
};

TEST_F(PersonDocumentsScreenshot, AResidentsDocumentsAboveTheApplicants)
{
    // The last condition leaves out a resident who is his own applicant: id 12 with SIParent_ID 12
    // is skipped, id 12 with SIParent_ID 9 qualifies.
    std::unique_ptr<TPerson> person =
        DemoResident(QStringLiteral("SELECT MIN(id) FROM persons WHERE person_type_id = 60"
                                    " AND SIParent_ID > 0 AND SIParent_ID <> id"));
    ASSERT_TRUE(person);

    TfrmBaseEditor window;
    ASSERT_TRUE(ShowEditor(window, *person));
    auto *pages = window.findChild<QTabWidget *>(QStringLiteral("PageControl"));
    pages->setCurrentWidget(window.findChild<QWidget *>(QStringLiteral("tabDocuments")));
    auto *documents = window.findChild<QTreeWidget *>(QStringLiteral("lviewDocuments"));
    ASSERT_GE(documents->topLevelItemCount(), 1);
    ASSERT_GE(window.findChild<QTreeWidget *>(QStringLiteral("lviewDocumentsApplicant"))->topLevelItemCount(), 1);
    // The search is recursive from the window, so lists on the other tabs are widened as well.
    for (QTreeWidget *list : window.findChildren<QTreeWidget *>())
        for (int column = 0; column < list->columnCount(); ++column)
            list->resizeColumnToContents(column);
    documents->setCurrentItem(documents->topLevelItem(0));
    QApplication::processEvents();
    Save(window.grab().toImage(), ScreenshotPath("person-documents.png"));
}

TEST_F(PersonDocumentsScreenshot, AScannedDocumentWithItsFileInTheEditor)
{
    const int documentId = static_cast<int>(
        Scalar("SELECT MIN(d.ID) FROM driver_documents d JOIN file_attachments f"
               " ON f.reference_id = d.ID AND f.ref_type = 1 WHERE d.DriverDocumentActionType_ID = 5"));
    ASSERT_GT(documentId, 0);
    std::unique_ptr<TPersonDocument> document = Create<TPersonDocument>();
    ASSERT_TRUE(document->ReadFromDatabase(documentId));
    ASSERT_GE(document->FileAttachmentCount(), 1);
    // The test keeps ownership: only the raw pointer goes into the Variant below, so this object
    // has to live until EditPersonDocument returns.
    const std::unique_ptr<TDriverTypeXDriverDocTypeMgr> configuration = CachedDriverTypeConfiguration(60);

    QImage shot;
    // Prepared before the call that opens the editor, since the test's own next statement runs
    // only after that modal window has closed.
    TOnModal<TfrmBaseEditor> look([&](TfrmBaseEditor &aWindow) {
        // A plain if instead of an ASSERT, so Cancel is still clicked when the display never shows
        // the window; shot then stays null and Save reports it.
        if (WaitUntil([&]() { return aWindow.windowHandle() && aWindow.windowHandle()->isExposed(); })) {
            QApplication::processEvents();
            shot = aWindow.grab().toImage();
        }
        aWindow.findChild<QPushButton *>(QStringLiteral("bitbtnCancel"))->click();
    });
    EXPECT_FALSE(EditPersonDocument(
        *document, -1, -1, {Variant(false), Variant(static_cast<TObject *>(configuration.get())), Variant(0)}));
    // A false result alone does not prove that the editor ever opened; this does.
    ASSERT_TRUE(look.Ran);
    Save(shot, ScreenshotPath("document-editor.png"));
}

} // namespace
