/*
 * Builds a browser frame of navigation buttons, a page area and a status line, and drives a page
 * view supplied by the engine module. The frame works without a view until CreateBrowser makes
 * one, so the code that uses the view checks the pointer first. Clicks go down through Navigate or
 * OpenWeb to the engine, and loading events come back to LoadingStateChanged, which sets the
 * buttons. Closing takes two steps: CloseBrowser asks, and the view is deleted and
 * BrowserBeforeClose emitted once the engine reports that the close is complete.
 */
#include "ui/browser/StartFrameChromium.h"

#include "core/util/ProductVersionUtil.h"
#include "ui/browser/BrowserModule.h"
#include "ui/widgets/DeferredIcon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The maker's web server that serves the online start page.
const QString MakerStartPageHost = QStringLiteral("www.corvanti.pl");

// aIcon is a bare file name without folder or extension: "go-home" becomes
// ":/icons/tango/24x24/actions/go-home.png".
QToolButton *NavigatorButton(QToolBar *aBar, const QString &aName, const QString &aCaption, const QString &aHint,
                             const QString &aIcon)
{
    auto *button = new QToolButton(aBar);
    button->setObjectName(aName);
    button->setText(aCaption);
    button->setToolTip(aHint);
    button->setIcon(ResourceIcon(QStringLiteral(":/icons/tango/24x24/actions/") + aIcon + QStringLiteral(".png")));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    aBar->addWidget(button);
    return button;
}

} // namespace

QString StartPageURL()
{
    // A variable set to an empty text counts as not set.
    const QString configured = qEnvironmentVariable("TESSARIA_START_PAGE_URL");
    if (!configured.isEmpty())
        return configured;
    QString version = GetProductVersion();
    // The dots are dropped, so a version "4.10.2" would be sent as "?ver=4102".
    version.remove(QLatin1Char('.'));
    return QStringLiteral("https://") + MakerStartPageHost + QStringLiteral("/veltoonline/index.html?ver=") + version;
}

TframeStartChromium::TframeStartChromium(QWidget *aParent) : QWidget(aParent)
{
    setObjectName(QStringLiteral("frameStartChromium"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto *bar = new QToolBar(QStringLiteral("Nawigator"), this);
    bar->setObjectName(QStringLiteral("Nawigator"));
    FHome = NavigatorButton(bar, QStringLiteral("tbtnHome"), QStringLiteral("Strona główna"),
                            QStringLiteral("Przejdź do strony głównej"), QStringLiteral("go-home"));
    FBack = NavigatorButton(bar, QStringLiteral("tbBack"), QStringLiteral("Wstecz"),
                            QStringLiteral("Przejdź do poprzedniej strony"), QStringLiteral("go-previous"));
    FForward = NavigatorButton(bar, QStringLiteral("tbForward"), QStringLiteral("Wprzód"),
                               QStringLiteral("Przejdź do następnej strony"), QStringLiteral("go-next"));
    FStop = NavigatorButton(bar, QStringLiteral("tbStop"), QStringLiteral("Stop"),
                            QStringLiteral("Zatrzymaj wczytywanie bieżącej strony"), QStringLiteral("process-stop"));
    FRefresh = NavigatorButton(bar, QStringLiteral("tbRefresh"), QStringLiteral("Odśwież"),
                               QStringLiteral("Odśwież bieżącą stronę"), QStringLiteral("view-refresh"));
    // Nothing is loaded yet, so there is no history to step through and nothing to stop;
    // LoadingStateChanged sets all three from the first event on.
    FBack->setEnabled(false);
    FForward->setEnabled(false);
    FStop->setEnabled(false);
    root->addWidget(bar);

    FArea = new QWidget(this);
    FArea->setObjectName(QStringLiteral("CEFWindowStartFrame"));
    auto *area = new QVBoxLayout(FArea);
    area->setContentsMargins(0, 0, 0, 0);
    root->addWidget(FArea, 1);

    auto *status = new QWidget(this);
    status->setObjectName(QStringLiteral("pStatus"));
    auto *statusLayout = new QHBoxLayout(status);
    statusLayout->setContentsMargins(4, 2, 4, 2);
    FInfo = new QLabel(status);
    FInfo->setObjectName(QStringLiteral("lbInfo"));
    FProgress = new QProgressBar(status);
    FProgress->setObjectName(QStringLiteral("pbarInfo"));
    FProgress->hide();
    statusLayout->addWidget(FInfo, 1);
    statusLayout->addWidget(FProgress);
    root->addWidget(status);

    connect(FHome, &QToolButton::clicked, this, &TframeStartChromium::Home);
    connect(FBack, &QToolButton::clicked, this, [this]() { Navigate(TStartPageCommand::Back); });
    connect(FForward, &QToolButton::clicked, this, [this]() { Navigate(TStartPageCommand::Forward); });
    connect(FStop, &QToolButton::clicked, this, [this]() { Navigate(TStartPageCommand::Stop); });
    connect(FRefresh, &QToolButton::clicked, this, &TframeStartChromium::Refresh);
}

TframeStartChromium::~TframeStartChromium()
{
    // Stop is enabled only while a page loads, so its state serves as the loading flag here. The
    // buttons and the view are children of the frame and still exist while this body runs.
    if (FStop->isEnabled())
        FStop->click();
}

QString TframeStartChromium::URL() const
{
    return fUrl.isEmpty() ? StartPageURL() : fUrl;
}

void TframeStartChromium::CreateBrowser()
{
    if (FView)
        return;
    // The engine library is opened here, with the first browser of the program.
    FEngine = BrowserModule();
    // FView stays null without an engine, so a later call tries again.
    if (!FEngine)
        return;
    // The engine keeps these callbacks and may call them after the frame is gone; the guarded
    // pointer turns such a call into nothing.
    const QPointer<TframeStartChromium> self(this);
    TStartPageEvents events;
    events.LoadingChanged = [self](bool aLoading, bool aCanGoBack, bool aCanGoForward) {
        if (self)
            self->LoadingStateChanged(aLoading, aCanGoBack, aCanGoForward);
    };
    events.CloseCompleted = [self]() {
        if (!self)
            return;
        // Deletion waits for the event loop, so the view outlives this callback and still exists
        // while BrowserBeforeClose is emitted. FView becomes null by itself afterwards.
        self->FView->deleteLater();
        emit self->BrowserBeforeClose();
    };
    FView = FEngine->NewStartPageView(FArea, std::move(events));
    FArea->layout()->addWidget(FView);
    // Goes through Home, which clears FInit, so the page loads even when OpenWeb was called before
    // there was a view.
    FHome->click();
}

bool TframeStartChromium::BrowserCreated() const
{
    return FView != nullptr;
}

QWidget *TframeStartChromium::Browser() const
{
    return FView;
}

void TframeStartChromium::Navigate(TStartPageCommand aCommand)
{
    // FEngine is set before FView is, so a view implies an engine.
    if (FView)
        FEngine->Command(FView, aCommand);
}

void TframeStartChromium::CloseBrowser()
{
    if (!FView) {
        emit BrowserBeforeClose();
        return;
    }
    // The engine is asked to close once only; further calls while the page is closing wait for the
    // same BrowserBeforeClose.
    if (FClosing)
        return;
    FClosing = true;
    FEngine->RequestClose(FView);
}

void TframeStartChromium::OpenWeb(int FirmNo)
{
    // FInit marks the page as asked for: until Home clears it, further calls neither load again
    // nor change FFirmNo.
    if (FInit)
        return;
    FInit = true;
    if (FView)
        FEngine->Load(FView, QUrl(URL()));
    FFirmNo = FirmNo;
}

void TframeStartChromium::Home()
{
    FInit = false;
    OpenWeb(FFirmNo);
}

void TframeStartChromium::Refresh()
{
    // Reload repeats the page now shown, which may be one reached through links, whereas OpenWeb
    // loads the address from URL.
    if (FInit && FView)
        Navigate(TStartPageCommand::Reload);
    else
        OpenWeb(FFirmNo);
}

void TframeStartChromium::LoadingStateChanged(bool aLoading, bool aCanGoBack, bool aCanGoForward)
{
    // Events that arrive before CreateBrowser has stored the view, or after closing was requested,
    // leave the buttons as they are.
    if (!FView || FClosing)
        return;
    FBack->setEnabled(aCanGoBack);
    FForward->setEnabled(aCanGoForward);
    FInfo->setText(aLoading ? QStringLiteral("Wczytywanie...") : QString());
    FRefresh->setEnabled(!aLoading);
    FStop->setEnabled(aLoading);
}
