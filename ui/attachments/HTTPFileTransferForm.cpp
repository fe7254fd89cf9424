/*
 * Shows the progress of attachment transfers in one small window shared by the whole program.
 * CreateHttpFileTransferWindow makes the window and the transfer manager and ties the manager's
 * callbacks to the window's methods. A queued file gets a row, its begin event sets the gauge's
 * range, packets move it, and the finish removes the row. The list of rows is also the record of
 * what is still wanted: a begin or packet event for a file without a row answers with aCancel.
 * FreeHttpFileTransferWindow takes both down again.
 */
#include "ui/attachments/HTTPFileTransferForm.h"

#include "core/attachments/FileAttachmentClasses.h"
#include "core/util/UserMessages.h"
#include "core/widgets/InterfaceFont.h"
#include "ui/widgets/DeferredIcon.h"

#include <QApplication>
#include <QDesktopServices>
#include <QUrl>
#include <QFrame>
#include <QGuiApplication>
#include <QIcon>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

struct TWindowGlobals
{
    std::unique_ptr<TfrmHTTPFileTransfer> Window;
};

// Built on first use and the sole owner of the window; HttpFileTransferWindow hands out only a
// plain pointer to it.
TWindowGlobals &WindowGlobals()
{
    static TWindowGlobals globals;
    return globals;
}

// The gauge's colours (0x303030 on 0xD8D8D8) and the row's (0xEAEAEA), without a border or text.
const char *const GaugeStyle = "QProgressBar { background: #D8D8D8; border: none; }"
                               "QProgressBar::chunk { background: #303030; }";

} // namespace

TfrmHTTPFileTransfer::TfrmHTTPFileTransfer(QWidget *aParent)
    : QWidget(aParent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmHTTPFileTransfer"));
    setWindowTitle(QStringLiteral("Załączniki"));
    QFont font = InterfaceFont();
    font.setPointSize(8);
    setFont(font);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    scbFiles = new QScrollArea(this);
    scbFiles->setObjectName(QStringLiteral("scbFiles"));
    scbFiles->setFrameShape(QFrame::NoFrame);
    scbFiles->setWidgetResizable(true);
    scbFiles->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fRows = new QWidget;
    fRowsLayout = new QVBoxLayout(fRows);
    fRowsLayout->setContentsMargins(0, 0, 0, 0);
    fRowsLayout->setSpacing(0);
    // The stretch stays the last layout item and pushes the rows to the top, so new rows are
    // inserted before it.
    fRowsLayout->addStretch();
    scbFiles->setWidget(fRows);
    layout->addWidget(scbFiles);
    setFixedWidth(ClientWidth);
    setMaximumHeight(MaximumHeight);
    // The window starts without rows and so without height. setFixedHeight replaces the minimum
    // and maximum alike, so it is FitRows that keeps later heights within MaximumHeight.
    setFixedHeight(0);
}

TfrmHTTPFileTransfer::~TfrmHTTPFileTransfer() = default;

// Compares only the pointers and never reads the file itself. A nullptr means that the row was
// cancelled or has finished, which the transfer events rely on.
QFrame *TfrmHTTPFileTransfer::RowOf(const THttpFile *aFile) const
{
    for (const auto &row : fFiles)
        if (row->fHTTPFile == aFile)
            return row->fPanel;
    return nullptr;
}

// Finds the bar by the object name given in FileAddedToQueue; the two names must match, as callers
// use the result without a check.
QProgressBar *TfrmHTTPFileTransfer::Gauge(QFrame *aPanel) const
{
    return aPanel->findChild<QProgressBar *>(QStringLiteral("gauge"));
}

void TfrmHTTPFileTransfer::FileAddedToQueue(THttpFileManager *, THttpFile *aFile)
{
    auto *panel = new QFrame(fRows);
    panel->setObjectName(QStringLiteral("pnlFile"));
    panel->setFixedHeight(RowHeight);
    panel->setMinimumWidth(291);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, QColor(0xEA, 0xEA, 0xEA));
    panel->setPalette(palette);

    auto *gauge = new QProgressBar(panel);
    gauge->setObjectName(QStringLiteral("gauge"));
    gauge->setStyleSheet(QLatin1String(GaugeStyle));
    gauge->setTextVisible(false);
    gauge->setRange(0, 100);
    gauge->setValue(0);
    gauge->setToolTip(aFile->Kind() == hfkDownload ? QStringLiteral("pobieranie...") : QStringLiteral("wysyłanie..."));
    auto *cancel = new QToolButton(panel);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    cancel->setAutoRaise(true);
    cancel->setToolTip(QStringLiteral("Anuluj"));
    cancel->setIcon(ResourceIcon(QStringLiteral(":/icons/tango/16x16/actions/process-stop.png")));
    cancel->setIconSize(QSize(16, 16));
    cancel->setFixedSize(20, 20);
    // Left 5, top 3, 260 × 18, and the button at left 267, top 2, both following the right edge.
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(5, 2, 4, 3);
    row->setSpacing(2);
    row->addWidget(gauge, 1, Qt::AlignVCenter);
    row->addWidget(cancel, 0, Qt::AlignTop);
    gauge->setFixedHeight(18);
    // The button is a child of the panel it captures, so it cannot send a click after the panel
    // has been destroyed.
    connect(cancel, &QToolButton::clicked, this, [this, panel]() { CancelClick(panel); });

    // The last item is the stretch: with two rows count() is 3, and the new panel goes in at index
    // 2, below the older rows.
    fRowsLayout->insertWidget(fRowsLayout->count() - 1, panel);
    fFiles.push_back(std::make_unique<TfrmHTTPFile>(panel, aFile));
    // The height must be settled before the move, because the corner position is worked out from
    // the window's size.
    FitRows();
    MoveToScreenCorner();
    show();
}

void TfrmHTTPFileTransfer::FileTransferBegin(THttpFileManager *, THttpFile *aFile, qint64 aValue, bool &aCancel)
{
    QFrame *panel = RowOf(aFile);
    if (!panel) {
        // Its row was cancelled while it waited.
        aCancel = true;
        return;
    }
    QProgressBar *gauge = Gauge(panel);
    // The gauge counts in kilobytes past what its int holds.
    gauge->setProperty("scale", aValue > INT_MAX ? 1024 : 1);
    gauge->setRange(0, static_cast<int>(aValue / gauge->property("scale").toInt()));
    gauge->setValue(0);
}

void TfrmHTTPFileTransfer::FileTransferPacket(THttpFileManager *, THttpFile *aFile, qint64 aValue, bool &aCancel)
{
    QFrame *panel = RowOf(aFile);
    if (!panel) {
        aCancel = true;
        return;
    }
    QProgressBar *gauge = Gauge(panel);
    // Without a begin event the property is unset and reads as 0; the lower bound of 1 prevents a
    // division by zero.
    const int scale = std::max(1, gauge->property("scale").toInt());
    // Held at the maximum because QProgressBar ignores a value outside its range, and the bar
    // would stop short of the end.
    gauge->setValue(static_cast<int>(std::min<qint64>(aValue / scale, gauge->maximum())));
}

void TfrmHTTPFileTransfer::FileTransferFinished(THttpFileManager *, THttpFile *aFile)
{
    // A file cancelled earlier has no row any more, and its finish event then changes nothing.
    if (QFrame *panel = RowOf(aFile))
        RemoveFilePanel(panel);
}

void TfrmHTTPFileTransfer::CancelClick(QFrame *aPanel)
{
    // Told to the queue too: a stalled transfer sends no packet event that could stop it.
    for (const auto &row : fFiles)
        if (row->fPanel == aPanel)
            if (THttpFileManager *manager = GetHttpFileManager())
                manager->CancelFile(row->fHTTPFile);
    // With the row gone, RowOf finds nothing for this file, so its next begin or packet event sets
    // aCancel; that is how a file still waiting is stopped at its turn.
    RemoveFilePanel(aPanel);
}

// The entry leaves fFiles before the panel is hidden and deleted, so no later event can reach a
// dying panel through RowOf, and FitRows already counts the remaining rows.
void TfrmHTTPFileTransfer::RemoveFilePanel(QFrame *aPanel)
{
    for (auto it = fFiles.begin(); it != fFiles.end(); ++it) {
        if ((*it)->fPanel == aPanel) {
            fFiles.erase(it);
            break;
        }
    }
    // The button that asked may still be inside its click.
    aPanel->hide();
    aPanel->deleteLater();
    if (fFiles.empty())
        hide();
    else
        FitRows();
}

void TfrmHTTPFileTransfer::FitRows()
{
    // Twelve rows of 25 fill the 300 pixels exactly; a thirteenth would need 325, so the height
    // stays at 300 and the rows scroll.
    setFixedHeight(std::min(MaximumHeight, RowCount() * RowHeight));
}

void TfrmHTTPFileTransfer::MoveToScreenCorner()
{
    const QWidget *active = QApplication::activeWindow();
    QScreen *screen = active ? active->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The available area leaves out the panels and task bars of the desktop.
    const QRect area = screen->availableGeometry();
    const QRect frame = frameGeometry();
    const int frameWidth = frame.width() - width();
    const int frameHeight = frame.height() - height();
    // The position given to move() is that of the outer frame, so the frame's extra size is
    // subtracted as well, and the + 1 makes up for QRect::right() being left + width - 1. With
    // right() 1919, width 392 and a frame 2 wider, x is 1522; the frame ends at 1916 and leaves 4
    // pixels free.
    move(area.right() - width() - frameWidth - 4 + 1, area.bottom() - height() - frameHeight - 4 + 1);
}

// A second call keeps the existing window and only hides it, so the quit connection is made once
// per window, while the callbacks are set on whatever manager this call returns. When no manager
// comes back, the window stays hidden and unconnected.
void CreateHttpFileTransferWindow(const QString &AUrl, const QString &AUserName, const QString &AUserPassword)
{
    TWindowGlobals &globals = WindowGlobals();
    if (!globals.Window) {
        globals.Window = std::make_unique<TfrmHTTPFileTransfer>();
        // Gone before the application, whichever way the program ends.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, globals.Window.get(),
                         []() { FreeHttpFileTransferWindow(); });
    }
    globals.Window->hide();
    THttpFileManager *manager = CreateHttpFileManager(AUrl, AUserName, AUserPassword);
    if (!manager)
        return;
    // Watched, not held: a manager let go inside one of its callbacks reports its last files
    // after the window has gone.
    const QPointer<TfrmHTTPFileTransfer> window = globals.Window.get();
    manager->OnFileAddedToQueue = [window](THttpFileManager *aSender, THttpFile *aFile) {
        if (window)
            window->FileAddedToQueue(aSender, aFile);
    };
    manager->OnFileTransferBegin = [window](THttpFileManager *aSender, THttpFile *aFile, qint64 aValue, bool &aCancel) {
        if (window)
            window->FileTransferBegin(aSender, aFile, aValue, aCancel);
    };
    manager->OnFileTransferPacket = [window](THttpFileManager *aSender, THttpFile *aFile, qint64 aValue,
                                             bool &aCancel) {
        if (window)
            window->FileTransferPacket(aSender, aFile, aValue, aCancel);
    };
    manager->OnFileTransferFinished = [window](THttpFileManager *aSender, THttpFile *aFile) {
        if (window)
            window->FileTransferFinished(aSender, aFile);
    };
}

// The manager goes first, while the window its callbacks write to still exists; a callback that
// comes later finds the QPointer null and does nothing.
void FreeHttpFileTransferWindow()
{
    FreeHttpFileManager();
    WindowGlobals().Window.reset();
}

// Returns nullptr before the first creation and after the window is freed; callers must not delete
// the result or keep it past log-off.
TfrmHTTPFileTransfer *HttpFileTransferWindow()
{
    return WindowGlobals().Window.get();
}

// fromLocalFile turns the path into a file URL; parsed as a plain URL, the drive letter of
// "C:/a.pdf" would be taken for a scheme. True means that the desktop accepted the request, not
// that the file was shown.
bool OpenWithDesktopHandler(const QString &aFileName)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(aFileName));
}

THttpFileTransferHandlers HttpFileTransferWindowHandlers()
{
    // The order matters: the function that creates comes first, the one that frees second.
    return {CreateHttpFileTransferWindow, FreeHttpFileTransferWindow};
}
