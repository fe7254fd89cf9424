// The attachment widgets offscreen: the transfer window's rows and cancel buttons, the attachments
// frame adding, deleting and opening files against the project's server, and the confirm dialog.
#include "core/attachments/FileAttachmentManager.h"
#include "core/objects/DataModuleCalls.h"
#include "platform/seam/Seam.h"
#include "server/methods/FileTransfer.h"
#include "tests/support/DataModuleFixture.h"
#include "ui/attachments/FileAttachmentConfirmDialog.h"
#include "ui/attachments/FileAttachmentsFrameEditor.h"
#include "ui/attachments/HTTPFileTransferForm.h"
#include "tests/support/OnModal.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QProgressBar>
#include <QRadioButton>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace {

// A transfer entry that is never queued with a file manager. Tests pass it straight to the
// window's event methods, so nothing is sent to its address.
THttpFile File(THttpFileKind aKind)
{
    return THttpFile(aKind, QStringLiteral("http://127.0.0.1/x"), QStringLiteral("a.txt"), QString(), QString(),
                     nullptr, {});
}

QToolButton *CancelButton(QFrame *aRow)
{
    return aRow->findChild<QToolButton *>(QStringLiteral("btnCancel"));
}

// Plays the events of two transfers by calling the window's methods in order: queued, begin,
// packet, finished. No file manager or server takes part, so the row and size checks need no
// waiting.
TEST(TransferWindow, RowsGrowAndGoAndTheWindowSitsInTheScreenCorner)
{
    TfrmHTTPFileTransfer window;
    THttpFile upload = File(hfkUpload);
    THttpFile download = File(hfkDownload);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Załączniki"));
    EXPECT_EQ(window.height(), 0);

    window.FileAddedToQueue(nullptr, &upload);
    window.FileAddedToQueue(nullptr, &download);
    ASSERT_EQ(window.RowCount(), 2);
    EXPECT_TRUE(window.isVisible());
    // Each row is 25 pixels high: two give 50 here, and 25 remain once the upload has finished.
    EXPECT_EQ(window.height(), 50);
    EXPECT_EQ(window.width(), 392);
    EXPECT_EQ(window.RowOf(&upload)->findChild<QProgressBar *>()->toolTip(), QStringLiteral("wysyłanie..."));
    EXPECT_EQ(window.RowOf(&download)->findChild<QProgressBar *>()->toolTip(), QStringLiteral("pobieranie..."));
    EXPECT_EQ(CancelButton(window.RowOf(&upload))->toolTip(), QStringLiteral("Anuluj"));
    // The available area leaves out panels and taskbars. Both edges are measured on the window's
    // outer frame and must stay 4 pixels inside it.
    const QRect area = window.screen()->availableGeometry();
    EXPECT_EQ(window.frameGeometry().right(), area.right() - 4);
    EXPECT_EQ(window.frameGeometry().bottom(), area.bottom() - 4);

    bool cancel = false;
    window.FileTransferBegin(nullptr, &upload, 1000, cancel);
    window.FileTransferPacket(nullptr, &upload, 400, cancel);
    EXPECT_FALSE(cancel);
    // The bar holds the transferred amount itself and not a percentage: 400 of 1000 gives 400, not
    // 40.
    EXPECT_EQ(window.RowOf(&upload)->findChild<QProgressBar *>()->value(), 400);

    window.FileTransferFinished(nullptr, &upload);
    EXPECT_EQ(window.RowCount(), 1);
    EXPECT_EQ(window.height(), 25);
    window.FileTransferFinished(nullptr, &download);
    EXPECT_EQ(window.RowCount(), 0);
    EXPECT_FALSE(window.isVisible());
}

// The window answers through the cancel argument: it sets it to true when the caller should stop
// the file named in that call. A cancelled row is gone at once, but the file hears of it only at
// its next event.
TEST(TransferWindow, CancellingARowStopsThatFileOnly)
{
    TfrmHTTPFileTransfer window;
    THttpFile running = File(hfkUpload);
    THttpFile waiting = File(hfkUpload);
    window.FileAddedToQueue(nullptr, &running);
    window.FileAddedToQueue(nullptr, &waiting);
    bool cancel = false;
    window.FileTransferBegin(nullptr, &running, 100, cancel);

    CancelButton(window.RowOf(&waiting))->click();
    // Lets work that the click has queued run before the rows are counted.
    QApplication::processEvents();
    EXPECT_EQ(window.RowCount(), 1);
    window.FileTransferPacket(nullptr, &running, 50, cancel);
    EXPECT_FALSE(cancel) << "the running file goes on";
    window.FileTransferFinished(nullptr, &running);
    // The waiting file's turn: no row any more, so it is stopped.
    window.FileTransferBegin(nullptr, &waiting, 100, cancel);
    EXPECT_TRUE(cancel);

    THttpFile third = File(hfkDownload);
    window.FileAddedToQueue(nullptr, &third);
    // The flag is still true from the waiting file, so it has to be cleared before the next one is
    // tried.
    cancel = false;
    window.FileTransferBegin(nullptr, &third, 100, cancel);
    CancelButton(window.RowOf(&third))->click();
    // This click came in mid-transfer, so the next packet event brings the cancel back. It was the
    // only row left, which is why the window hides as well.
    window.FileTransferPacket(nullptr, &third, 60, cancel);
    EXPECT_TRUE(cancel);
    EXPECT_FALSE(window.isVisible());
}

TEST(TransferWindow, ARowsCancelStopsAStalledTransferAtOnce)
{
    // The server reads the upload and stays silent: no packet event comes that could carry the
    // cancel, the button itself must stop it.
    TServerHarness harness;
    // The reply is held back far longer than the two seconds allowed below, so only the cancel can
    // end the upload in time.
    harness.AddFault(server::Fault::delay("POST", "UploadFile", 60000));
    QTemporaryDir local;
    QFile file(local.filePath(QStringLiteral("skan.pdf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF");
    file.close();
    // Has to come before the file is added: nothing else in this test sets up the manager that
    // GetHttpFileManager returns, and the row looked up below appears when the file is queued.
    CreateHttpFileTransferWindow(harness.BaseUrl(), TServerHarness::UserLogin, TServerHarness::UserPassword);
    // Starts at a state other than the awaited hfsCancel, so the wait below can end only through
    // the callback. The callback holds a reference to this variable, which must therefore outlive
    // the upload.
    THttpFileState endedAs = hfsWaiting;
    THttpFile *upload =
        GetHttpFileManager()->AddFileToUpload(harness.BaseUrl(), file.fileName(), QString(), QString(), nullptr,
                                              [&endedAs](THttpFile *, THttpFileState aState) { endedAs = aState; });
    TfrmHTTPFileTransfer *window = HttpFileTransferWindow();
    ASSERT_NE(window->RowOf(upload), nullptr);
    // Waits until the request has reached the server and the upload is in progress. A cancel sent
    // earlier would exercise a waiting file instead of a stalled one.
    ASSERT_TRUE(WaitUntil([&]() { return harness.RequestCount() == 1 && upload->State() == hfsInProgress; }));

    const auto start = std::chrono::steady_clock::now();
    CancelButton(window->RowOf(upload))->click();
    EXPECT_TRUE(WaitUntil([&]() { return endedAs == hfsCancel; }, std::chrono::seconds(2)));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(window->RowCount(), 0);
    EXPECT_FALSE(window->isVisible());
    FreeHttpFileTransferWindow();
    EXPECT_EQ(HttpFileTransferWindow(), nullptr);
}

// Joins an attachments frame to a working file manager and a test server. User messages and file
// choices go to a recorder, and files to be opened are noted in Opened instead of reaching the
// desktop, so tests can steer and check both.
class AttachmentsFrame : public ::testing::Test
{
protected:
    AttachmentsFrame() : List(1)
    {
        RegisterFileAttachmentClasses();
        SetGlobaldmMain(Server.DataModule.get());
        // Returning true tells the caller that the file was opened. The lambda writes to Opened
        // through this; FSeams is declared after Opened and so is destroyed before it.
        FSeams.Install(&SetAttachmentOpener, TAttachmentOpener([this](const QString &aFileName) {
            Opened.append(aFileName);
            return true;
        }));
        CreateHttpFileManager(Server.Harness.BaseUrl(), TServerHarness::UserLogin, TServerHarness::UserPassword);
        Frame.SetFileAttachmentManager(&Manager);
    }
    // This body runs before any member is destroyed, so the file manager is freed while the
    // server, the list and the frame still exist.
    ~AttachmentsFrame() override
    {
        FreeHttpFileManager();
        SetGlobaldmMain(nullptr);
    }

    QAction *Action(const char *aName) { return Frame.findChild<QAction *>(QLatin1String(aName)); }
    QTreeWidget *Files() { return Frame.findChild<QTreeWidget *>(QStringLiteral("lvFiles")); }

    // The order of these members matters. Messages refers into Server, Manager is built on List,
    // and Frame is given Manager, so each is created after what it uses and destroyed before it.
    TDataModuleFixture Server;
    TRecordingUserMessages &Messages = Server.Messages;
    TAttachmentsList List;
    TListFileAttachmentManager Manager{nullptr, List};
    TframeFileAttachmentsEditor Frame;
    QStringList Opened;
    QTemporaryDir Local;

private:
    TSeamGuards FSeams;
};

// Follows one list through adding, opening and deleting. It begins with a file that counts as
// saved earlier, because the actions treat saved and unsaved files differently.
TEST_F(AttachmentsFrame, AddsDeletesAndOpensFiles)
{
    const QString guid = QStringLiteral("{5E1F0000-0000-4000-8000-0000000000F1}");
    // Puts the bytes on the server under this GUID. The entry made next gets the same GUID and an
    // id, which makes it stand for an attachment saved before.
    ASSERT_TRUE(server::storeAttachment(Server.Harness.Server(), guid, QString(), QStringLiteral("stary.pdf"), "%PDF",
                                        Server.Harness.UserId()));
    TFileAttachment *stored = Manager.Add(QStringLiteral("stary.pdf"));
    stored->SetGuid(guid);
    stored->SetId(9);
    Frame.Initialize();
    ASSERT_EQ(Files()->topLevelItemCount(), 1);
    EXPECT_TRUE(Frame.findChild<QFrame *>(QStringLiteral("pFileAttachments"))->isVisibleTo(&Frame));
    EXPECT_TRUE(Action("actAdd")->isEnabled());
    EXPECT_FALSE(Action("actOpen")->isEnabled()) << "nothing selected";

    // Add: the chosen file is listed and sent at once, its name whole.
    const QString path = Local.filePath(QStringLiteral("nowy skan dowodu osobistego mieszkańca.png"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("png bytes");
    file.close();
    // The recorder answers the file dialog with this path, so it must be set before the action is
    // triggered.
    Messages.ChosenFile = path;
    Action("actAdd")->trigger();
    ASSERT_EQ(Manager.Count(), 2);
    TFileAttachment *added = Manager.GetItem(1);
    EXPECT_EQ(Files()->topLevelItemCount(), 2);
    EXPECT_EQ(Frame.SelectedAttachment(), added);
    // The column has to be wider than the drawn text of this long name, or the list would cut it
    // short.
    EXPECT_GT(Files()->columnWidth(0), Files()->fontMetrics().horizontalAdvance(QFileInfo(path).fileName()));
    EXPECT_EQ(Files()->currentItem()->toolTip(0), QFileInfo(path).fileName());
    // Checked before any waiting: the action itself has begun the upload, without a save of the
    // owner.
    EXPECT_TRUE(added->IsTransferUpload());
    ASSERT_TRUE(WaitUntil([&]() { return added->IsTransferDone(); }));
    EXPECT_TRUE(FileAttachmentsAllowSave(Manager));
    // A file never saved cannot be opened yet.
    EXPECT_FALSE(Action("actOpen")->isEnabled());

    // Open: the stored one arrives and goes to the (injected) desktop handler.
    Files()->setCurrentItem(Files()->findItems(QStringLiteral("stary.pdf"), Qt::MatchExactly).first());
    ASSERT_TRUE(Action("actOpen")->isEnabled());
    Action("actOpen")->trigger();
    ASSERT_TRUE(WaitUntil([&]() { return !Opened.isEmpty(); }));
    // The local copy is named after the GUID and keeps only the extension of the original, so
    // stary.pdf is opened as the GUID followed by .pdf.
    EXPECT_TRUE(Opened.first().endsWith(guid + QStringLiteral(".pdf")));

    // Delete, after the question: the saved one stays marked until its owner is saved.
    Messages.Answer = true;
    Action("actDel")->trigger();
    EXPECT_EQ(Messages.Questions.last(), QStringLiteral("Usunąć wpis?"));
    EXPECT_EQ(Files()->topLevelItemCount(), 1);
    // The pointer can still be used because the entry is marked and not removed, although its row
    // has gone.
    EXPECT_TRUE(stored->Deleted());
    EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(' ').toStdString();
}

// Two separate limits on the same frame: first the read-only state, then a server that has nowhere
// to put attachments.
TEST_F(AttachmentsFrame, ReadOnlyEditorsOnlyOpenAndAServerWithoutFolderStopsEveryAction)
{
    Frame.SetReadOnly(true);
    Frame.Initialize();
    EXPECT_FALSE(Action("actAdd")->isEnabled());
    EXPECT_FALSE(Action("actDel")->isEnabled());

    // A second server with a folder that does not exist. Only the base URL is switched to it; the
    // fixture's own server goes on running.
    server::ServerConfig config = TServerHarness::Config();
    config.attachmentsDirectory = QStringLiteral("/nonexistent/attachments");
    TServerHarness noFolder(config);
    SetServerBaseURL(noFolder.BaseUrl());
    Frame.SetReadOnly(false);
    // A file is ready to be chosen, so an empty list can only mean that adding was stopped
    // beforehand. The check on FileDialogs below confirms that the user was not even asked.
    Messages.ChosenFile = QStringLiteral("/etc/hostname");
    Frame.AddAttachment();
    EXPECT_EQ(Manager.Count(), 0);
    ASSERT_EQ(Messages.Errors.size(), 1);
    EXPECT_TRUE(Messages.Errors.first().startsWith(
        QStringLiteral("Niepoprawna konfiguracja zapisywania załączników na serwerze!")));
    EXPECT_TRUE(Messages.FileDialogs.isEmpty());
}

// Saving with a failed upload opens a dialog, and its answer decides whether the save goes on and
// whether the failed file stays in the list.
TEST_F(AttachmentsFrame, TheConfirmDialogsCancelReturnsToEditing)
{
    const QString path = Local.filePath(QStringLiteral("a.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("a");
    file.close();
    // The fault has to be in place before the upload starts. The error reply puts the attachment
    // into the state that makes the dialog appear.
    Server.Harness.AddFault(server::Fault::respond("POST", "UploadFile", 500, "Internal Server Error"));
    TFileAttachment *failed = Manager.Add(path);
    failed->UploadAttachment(false, false);
    ASSERT_TRUE(WaitUntil([&]() { return failed->IsTransferError(); }));

    // The rows share one failed attachment, so their order matters. The first two keep it, and the
    // last drops it and saves. Were that row first, the others would have no failed file left to
    // ask about.
    const struct
    {
        const char *button;
        int item;
        bool saves;
        int left;
    } cases[] = {
        {"btnCancel", 1, false, 1}, // Cancel counts as "Powróć do edycji", whatever was chosen
        {"btnOk", 2, false, 1},
        {"btnOk", 1, true, 0},
    };
    for (const auto &c : cases) {
        // Set up before the call below, which stays inside the modal dialog until this code
        // presses a button.
        TOnModal<TDialogFileAttachmentConfirm> answer([&](TDialogFileAttachmentConfirm &aDialog) {
            EXPECT_EQ(aDialog.windowTitle(), QStringLiteral("Dokument"));
            // The option is found by a name built from the row: item 2 gives rdgAction2, which
            // returns to editing, and rdgAction1 goes on without the failed file.
            aDialog.findChild<QRadioButton *>(QStringLiteral("rdgAction%1").arg(c.item))->setChecked(true);
            aDialog.findChild<QPushButton *>(QLatin1String(c.button))->click();
        });
        EXPECT_EQ(FileAttachmentsAllowSave(Manager), c.saves) << c.button << c.item;
        // Without this check a dialog that never opened would go unnoticed, because the
        // expectations inside the callback would not run.
        EXPECT_TRUE(answer.Ran);
        EXPECT_EQ(Manager.Count(), c.left);
    }
}

} // namespace
