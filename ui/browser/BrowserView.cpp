#include "ui/browser/BrowserView.h"

#include "ui/browser/BrowserEngine.h"
#include "ui/browser/External2022.h"
#include "ui/browser/MessagePage.h"

#include <QPageLayout>
#include <QPointer>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScriptCollection>

namespace {

// Hands a page still printing (and a profile of its own, which must outlive it) to the program's
// keeper of such pages. False: no keeper (no engine profile, so nothing prints).
bool KeepPrintingPage(QWebEnginePage *aPage, QObject *aView, int aPrinting)
{
    TPrintingPages *keeper = PrintingPagesKeeper();
    if (!keeper)
        return false;
    QWebEngineProfile *ownProfile = aPage->profile()->parent() == aView ? aPage->profile() : nullptr;
    QObject::disconnect(aPage, nullptr, aView, nullptr);
    keeper->Keep(aPage, ownProfile, aPrinting);
    return true;
}

} // namespace

TBrowserView::TBrowserView(TKind aKind, QWidget *aParent) : QWebEngineView(aParent)
{
    QWebEnginePage *page = aKind == bkMessage ? static_cast<QWebEnginePage *>(new TMessagePage(this, this))
                                              : new QWebEnginePage(BrowserProfile(), this);
    if (aKind == bkMap) {
        auto *channel = new QWebChannel(page);
        auto *handler = new TMyV8Handler(channel);
        channel->registerObject(QLatin1String(TMyV8Handler::ChannelName), handler);
        page->setWebChannel(channel, QWebEngineScript::MainWorld);
        page->scripts().insert(External2022Script());
        // The page's calls reach their receiver as posted events, after the call has returned.
        connect(handler, &TMyV8Handler::ProcessMessage, this, &TBrowserView::ProcessMessageReceived,
                Qt::QueuedConnection);
    }
    connect(page, &QWebEnginePage::windowCloseRequested, this, &TBrowserView::CloseCompleted);
    connect(page, &QWebEnginePage::pdfPrintingFinished, this, [this]() {
        if (FPrinting > 0)
            --FPrinting;
    });
    setPage(page);
}

TBrowserView::~TBrowserView()
{
    FGoing = true;
    // The page goes before the view it draws into, unless it still prints.
    QWebEnginePage *page = this->page();
    if (FPrinting == 0 || !KeepPrintingPage(page, this, FPrinting))
        delete page;
}

void TBrowserView::PrintToPdf(const QString &aFile, const QPageLayout &aLayout)
{
    ++FPrinting;
    if (TPrintingPages *keeper = PrintingPagesKeeper())
        keeper->Started(page());
    page()->printToPdf(aFile, aLayout);
}

void TBrowserView::RunJavaScript(const QString &aScript, std::function<void(const QVariant &)> aResult)
{
    if (!aResult) {
        page()->runJavaScript(aScript);
        return;
    }
    page()->runJavaScript(aScript, [view = QPointer<TBrowserView>(this), aResult](const QVariant &aValue) {
        if (view && !view->FGoing)
            aResult(aValue);
    });
}

void TBrowserView::RequestClose()
{
    page()->triggerAction(QWebEnginePage::RequestClose);
}
