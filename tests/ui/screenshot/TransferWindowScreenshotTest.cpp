// The attachment transfer window on an X display, against the project's server: two uploads
// queued show two rows in the screen's corner; cancelling the second leaves the first to finish,
// and the window goes once both are done. The screen is photographed into the build folder.
#include "core/attachments/HTTPFileTransfer.h"
#include "tests/support/Screenshot.h"
#include "tests/support/ServerHarness.h"
#include "ui/attachments/HTTPFileTransferForm.h"

#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QProgressBar>
#include <QScreen>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

TEST(TransferWindowScreenshot, TwoRowsAndTheSecondCancelled)
{
    TServerHarness harness;
    // The first upload is answered late, so both rows are seen together.
    harness.AddFault(server::Fault::delay("POST", "UploadFile", 1500));
    QTemporaryDir dir;
    const auto local = [&](const QString &aName, qsizetype aSize) {
        QFile file(dir.filePath(aName));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(aSize, 'x'));
        return file.fileName();
    };
    CreateHttpFileTransferWindow(harness.BaseUrl(), TServerHarness::UserLogin, TServerHarness::UserPassword);
    TfrmHTTPFileTransfer *window = HttpFileTransferWindow();
    THttpFileManager *manager = GetHttpFileManager();
    ASSERT_TRUE(window && manager);
    QList<THttpFileState> first;
    QList<THttpFileState> second;
    THttpFile *a =
        manager->AddFileToUpload(harness.BaseUrl(), local(QStringLiteral("wniosek.pdf"), 4 << 20), QString(), QString(),
                                 nullptr, [&](THttpFile *, THttpFileState aState) { first.append(aState); });
    THttpFile *b =
        manager->AddFileToUpload(harness.BaseUrl(), local(QStringLiteral("zdjecie.jpg"), 1 << 20), QString(), QString(),
                                 nullptr, [&](THttpFile *, THttpFileState aState) { second.append(aState); });
    ASSERT_TRUE(WaitUntil([&]() { return window->isVisible() && window->windowHandle()->isExposed(); }));
    ASSERT_TRUE(WaitUntil([&]() { return a->State() == hfsInProgress; }));
    // The first file's bytes are out (the server's answer is what takes long).
    const QProgressBar *gauge = window->RowOf(a)->findChild<QProgressBar *>();
    ASSERT_TRUE(WaitUntil([&]() { return gauge->maximum() > 100 && gauge->value() == gauge->maximum(); }));
    QApplication::processEvents();
    EXPECT_EQ(window->RowCount(), 2);
    EXPECT_EQ(window->height(), 50);
    const QRect area = window->screen()->availableGeometry();
    EXPECT_LE(window->frameGeometry().right(), area.right() - 4);
    EXPECT_GE(window->frameGeometry().right(), area.right() - 4 - 1);

    const QImage shot = window->screen()->grabWindow(0).toImage();
    ASSERT_TRUE(SaveScreenshot(shot, ScreenshotPath("transfer-window.png")));

    window->RowOf(b)->findChild<QToolButton *>(QStringLiteral("btnCancel"))->click();
    // Both ends are told on this thread.
    ASSERT_TRUE(WaitUntil([&]() { return first.size() == 2 && second.size() == 2; }, std::chrono::seconds(20)));
    EXPECT_EQ(a->State(), hfsTranferOk);
    EXPECT_EQ(b->State(), hfsCancel);
    EXPECT_EQ(first, (QList<THttpFileState>{hfsInProgress, hfsTranferOk}));
    EXPECT_EQ(second, (QList<THttpFileState>{hfsInProgress, hfsCancel}));
    EXPECT_TRUE(WaitUntil([&]() { return !window->isVisible(); }));
    // Only the first reached the server.
    int uploads = 0;
    for (const server::JournalEntry &entry : harness.Journal())
        uploads += entry.target.contains("UploadFile") ? 1 : 0;
    EXPECT_EQ(uploads, 1);
    FreeHttpFileTransferWindow();
    EXPECT_EQ(GetHttpFileManager(), nullptr);
}

} // namespace
