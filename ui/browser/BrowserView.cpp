#include "ui/browser/BrowserView.h"

#include "ui/browser/BrowserEngine.h"
#include "ui/browser/External2022.h"
#include "ui/browser/MessagePage.h"

#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScriptCollection>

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
    setPage(page);
}

TBrowserView::~TBrowserView()
{
    // The page goes before the view it draws into.
    delete page();
}

void TBrowserView::RequestClose()
{
    page()->triggerAction(QWebEnginePage::RequestClose);
}
