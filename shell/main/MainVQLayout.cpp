// TfrmMainVQ: the form's parts.
#include "shell/main/MainVQ.h"

#include "ui/editors/FloatingPanel.h"
#include "ui/browser/StartFrameChromium.h"
#include "ui/widgets/CategoryButtons.h"
#include "ui/widgets/ClientAlign.h"
#include "ui/widgets/ScreenRegistry.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Builds the main window's widget tree and keeps its floating panel in place. BuildForm runs
// first: it makes the central widget, puts the toolbar, the stacked pages and the status bar on
// pMain, and leaves the floating panel outside every layout. CreateWorkFrames later fills two of
// the sheets, relying on the layout NewSheet gave each. resizeEvent and eventFilter then place the
// panel by hand, through the same pFloatingPanel. The widgets made here get a Qt parent, which
// frees them.
QWidget *NewSheet(QStackedWidget *aPages, const QString &aName)
{
    auto *sheet = new QWidget(aPages);
    sheet->setObjectName(aName);
    auto *layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    aPages->addWidget(sheet);
    return sheet;
}

} // namespace

// The order matters: BuildStatusBar parents its bar to pMain, and BuildFloatingPanel asks for
// centralWidget(), so both have to exist before those calls.
void TfrmMainVQ::BuildForm()
{
    setObjectName(QStringLiteral("frmMainVQ"));
    setWindowTitle(QStringLiteral("Tessaria"));
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("pClient"));
    setCentralWidget(client);
    auto *clientLayout = new QVBoxLayout(client);
    clientLayout->setContentsMargins(0, 0, 0, 0);

    // Menus, toolbar, pages and status bar all sit on the main area: an editor docked over it
    // covers them, and disabling it disables them.
    pMain = new QWidget(client);
    pMain->setObjectName(QStringLiteral("pMain"));
    clientLayout->addWidget(pMain);
    auto *mainLayout = new QVBoxLayout(pMain);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(0);

    toolbarMain = new QToolBar(pMain);
    toolbarMain->setObjectName(QStringLiteral("toolbarMain"));
    toolbarMain->setIconSize(QSize(32, 32));
    toolbarMain->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolbarMain->setMovable(false);
    mainLayout->addWidget(toolbarMain);

    pcMain = new QStackedWidget(pMain);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    // A QStackedWidget shows the first page added to it, so tsStart is the page in front until
    // another is chosen.
    tsStart = NewSheet(pcMain, QStringLiteral("tsStart"));
    tsCitizenCard = NewSheet(pcMain, QStringLiteral("tsCitizenCard"));
    tsheetSettings = NewSheet(pcMain, QStringLiteral("tsheetSettings"));
    // The stretch of 1 gives the pages all the height that the toolbar and the status bar leave
    // over.
    mainLayout->addWidget(pcMain, 1);

    // No browser engine runs until the frame makes its browser (when the window shows).
    frameStartChromium = new TframeStartChromium(tsStart);
    tsStart->layout()->addWidget(frameStartChromium);
    connect(frameStartChromium, &TframeStartChromium::BrowserBeforeClose, this, &TfrmMainVQ::BrowserBeforeClose);

    BuildStatusBar();
    mainLayout->addWidget(jvstbarMain);
    BuildFloatingPanel();

    tmrIdle = new QTimer(this);
    tmrIdle->setObjectName(QStringLiteral("tmrIdle"));
    // Both intervals come from FOptions, which therefore has to be filled before BuildForm runs.
    // The timers are only set up here, not started.
    tmrIdle->setInterval(FOptions.IdleInterval);
    connect(tmrIdle, &QTimer::timeout, this, &TfrmMainVQ::IdleTick);
    tmrShowLoginForm = new QTimer(this);
    tmrShowLoginForm->setObjectName(QStringLiteral("tmrShowLoginForm"));
    tmrShowLoginForm->setInterval(FOptions.ShowLoginInterval);
    connect(tmrShowLoginForm, &QTimer::timeout, this, &TfrmMainVQ::ShowLoginFormTick);
    // The designed size, within the screen's available area: a smaller screen (1366 x 768) would
    // otherwise hide the status bar where no window manager maximises the window.
    QSize size(1280, 800);
    // boundedTo takes the smaller value for width and height separately: an available area of 1366
    // x 728 gives 1280 x 728. Without a screen the designed size stays.
    if (const QScreen *screen = this->screen())
        size = size.boundedTo(screen->availableGeometry().size());
    resize(size);
}

// The bar is a plain child of pMain and is not handed to QMainWindow::setStatusBar, so BuildForm
// has to add it to the main layout itself.
void TfrmMainVQ::BuildStatusBar()
{
    jvstbarMain = new QStatusBar(pMain);
    jvstbarMain->setObjectName(QStringLiteral("jvstbarMain"));
    jvstbarMain->setSizeGripEnabled(false);
    FUserPanel = new QLabel(jvstbarMain);
    FUserPanel->setObjectName(QStringLiteral("pnlUser"));
    FUserPanel->setFixedWidth(300);
    // The owner-drawn panel between the user and the messages.
    auto *drawn = new QLabel(jvstbarMain);
    drawn->setObjectName(QStringLiteral("pnlOwnerDrawn"));
    drawn->setFixedWidth(59);
    FMessagePanel = new QLabel(jvstbarMain);
    FMessagePanel->setObjectName(QStringLiteral("pnlMessage"));
    FMessagePanel->setMinimumWidth(50);
    jvstbarMain->addWidget(FUserPanel);
    jvstbarMain->addWidget(drawn);
    // Only the message panel stretches; the two panels before it keep their fixed widths.
    jvstbarMain->addWidget(FMessagePanel, 1);
}

void TfrmMainVQ::BuildFloatingPanel()
{
    // A sibling of pMain made after it, so it is stacked above the main area and stays enabled
    // when pMain is disabled.
    pFloatingPanel = new QFrame(centralWidget());
    pFloatingPanel->setObjectName(QStringLiteral("pFloatingPanel"));
    auto *layout = new QVBoxLayout(pFloatingPanel);
    layout->setContentsMargins(4, 2, 4, 2);
    stdtxtFloatingPanelCaption = new QLabel(pFloatingPanel);
    stdtxtFloatingPanelCaption->setObjectName(QStringLiteral("stdtxtFloatingPanelCaption"));
    layout->addWidget(stdtxtFloatingPanelCaption);
    layout->addStretch(1);
    PaintAsFloatingPanel(pFloatingPanel, stdtxtFloatingPanelCaption);
    new TPanelDragger(pFloatingPanel, pFloatingPanel);
    new TPanelDragger(stdtxtFloatingPanelCaption, pFloatingPanel);
    // The window watches the panel's own events; this is what brings its resizes to eventFilter.
    pFloatingPanel->installEventFilter(this);
    // Hidden explicitly, since Qt would otherwise show a child together with its window.
    pFloatingPanel->hide();
}

// Returns a frame with the category buttons at its left; the caller adds the page area to the same
// horizontal layout. aCategories is an output, overwritten with the new buttons. aSheet must
// already have a layout.
QWidget *TfrmMainVQ::NewWorkFrame(QWidget *aSheet, const QString &aName, const QString &aCategoriesName,
                                  TCategoryButtons *&aCategories)
{
    auto *frame = new QWidget(aSheet);
    frame->setObjectName(aName);
    auto *layout = new QHBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    aCategories = new TCategoryButtons(frame);
    aCategories->setObjectName(aCategoriesName);
    layout->addWidget(aCategories);
    aSheet->layout()->addWidget(frame);
    return frame;
}

// May be called again: a frame that exists is kept. Without a settings factory frameSettings stays
// null, so a later call asks for one again. The desk page is asked for only in the call that makes
// its frame. FdmMain must be set, as both factories receive it by reference.
void TfrmMainVQ::CreateWorkFrames()
{
    // The desk's own lists come with its page; here its frame with the category buttons and an
    // empty page area. The settings page brings its category buttons with it.
    if (!frameCitizenCard) {
        frameCitizenCard = NewWorkFrame(tsCitizenCard, QStringLiteral("frameCitizenCard"),
                                        QStringLiteral("catbtnCitizenCard"), FDeskCategories);
        pcCitizenCard = new QStackedWidget(frameCitizenCard);
        pcCitizenCard->setObjectName(QStringLiteral("pcCitizenCard"));
        tsInit = new QWidget(pcCitizenCard);
        tsInit->setObjectName(QStringLiteral("tsInit"));
        // Added before the desk page, so the empty page stays in front until something switches to
        // the other.
        pcCitizenCard->addWidget(tsInit);
        frameCitizenCard->layout()->addWidget(pcCitizenCard);
        if (const TDeskPageFactory desk = Screens().DeskPage()) {
            FDeskPage = desk(pcCitizenCard, *FdmMain);
            pcCitizenCard->addWidget(FDeskPage->Widget());
        }
    }
    if (!frameSettings) {
        if (const TSettingsPageFactory settings = Screens().SettingsPage()) {
            const TSettingsPage page = settings(tsheetSettings, *FdmMain);
            frameSettings = page.Widget;
            tsheetSettings->layout()->addWidget(frameSettings);
            FSettingsCategories = page.Categories;
            FSettingsQueryLeave = page.QueryLeave;
        }
    }
}

// Centres within the parent, which must exist: a panel 400 wide in a host 1280 wide goes to x =
// 440.
void TfrmMainVQ::CenterPanel(QWidget *APanel)
{
    const QWidget *host = APanel->parentWidget();
    APanel->move((host->width() - APanel->width()) / 2, (host->height() - APanel->height()) / 2);
}

// Every resize of the window centres the panel again, so a position it was dragged to is lost.
void TfrmMainVQ::resizeEvent(QResizeEvent *aEvent)
{
    QMainWindow::resizeEvent(aEvent);
    if (!ApplicationTerminating())
        CenterPanel(pFloatingPanel);
}

// Handles only resizes of the visible panel. The move it makes raises no resize event, so the
// filter does not set itself off again.
bool TfrmMainVQ::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    // A floating panel that grew stays inside the window.
    if (aWatched == pFloatingPanel && aEvent->type() == QEvent::Resize && pFloatingPanel->isVisible()) {
        const QWidget *host = pFloatingPanel->parentWidget();
        QPoint position = pFloatingPanel->pos();
        position.setX(std::max(0, position.x()));
        position.setY(std::max(0, position.y()));
        // A panel at y = 700 that grew to 200 high in a host 800 high ends at 900, so it moves up
        // to y = 600. The width is treated alike.
        if (position.y() + pFloatingPanel->height() > host->height())
            position.setY(host->height() - pFloatingPanel->height());
        if (position.x() + pFloatingPanel->width() > host->width())
            position.setX(host->width() - pFloatingPanel->width());
        pFloatingPanel->move(position);
    }
    // The event is passed on rather than swallowed, so the panel still gets its own resize.
    return QMainWindow::eventFilter(aWatched, aEvent);
}
