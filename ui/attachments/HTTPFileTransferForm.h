#pragma once

#include "core/attachments/HTTPFileTransfer.h"
#include "core/rest/HTTPFileTransferForm.h"

#include <QWidget>

#include <memory>
#include <vector>

class QFrame;
class QLabel;
class QProgressBar;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

// One row of the window: the file's panel with its gauge and cancel button.
class TfrmHTTPFile
{
public:
    TfrmHTTPFile(QFrame *aPanel, THttpFile *aHTTPFile) : fPanel(aPanel), fHTTPFile(aHTTPFile) {}
    QFrame *fPanel;
    THttpFile *fHTTPFile;
};

// "Załączniki": a small window that stays on top in the lower right corner of the screen while
// attachments are transferred, one row per queued file with a gauge and a cancel button; it
// hides when its last row goes. Cancelling a row stops that file only: the running one at once,
// a waiting one when its turn comes.
class TfrmHTTPFileTransfer : public QWidget
{
    Q_OBJECT

public:
    static constexpr int RowHeight = 25;
    static constexpr int ClientWidth = 392;
    static constexpr int MaximumHeight = 300;

    explicit TfrmHTTPFileTransfer(QWidget *aParent = nullptr);
    ~TfrmHTTPFileTransfer() override;

    void FileAddedToQueue(THttpFileManager *aSender, THttpFile *aFile);
    void FileTransferBegin(THttpFileManager *aSender, THttpFile *aFile, qint64 aValue, bool &aCancel);
    void FileTransferPacket(THttpFileManager *aSender, THttpFile *aFile, qint64 aValue, bool &aCancel);
    void FileTransferFinished(THttpFileManager *aSender, THttpFile *aFile);

    int RowCount() const { return static_cast<int>(fFiles.size()); }
    // The row of a file, nullptr when it has none.
    QFrame *RowOf(const THttpFile *aFile) const;
    void MoveToScreenCorner();

private:
    void CancelClick(QFrame *aPanel);
    void RemoveFilePanel(QFrame *aPanel);
    void FitRows();
    QProgressBar *Gauge(QFrame *aPanel) const;

    QScrollArea *scbFiles;
    QWidget *fRows;
    QVBoxLayout *fRowsLayout;
    std::vector<std::unique_ptr<TfrmHTTPFile>> fFiles;
};

// The window and the transfer manager as the main window makes them after a log-on and frees
// them at log-off.
void CreateHttpFileTransferWindow(const QString &AUrl, const QString &AUserName, const QString &AUserPassword);
void FreeHttpFileTransferWindow();
TfrmHTTPFileTransfer *HttpFileTransferWindow();
// The two as the main window's log-on and log-off reach them.
THttpFileTransferHandlers HttpFileTransferWindowHandlers();
// Opens a file with the desktop's handler for its type (the program's attachment opener).
bool OpenWithDesktopHandler(const QString &aFileName);
