/*
 * Wraps an engine view as the browser an editor window works with. The constructor puts the view
 * into the window and routes its signals to the caller's callbacks; the other methods pass
 * requests to the view while it exists. The window owns the view and may free it first, so the
 * view is watched through a QPointer and tested before use. Closing takes two steps:
 * CloseBrowser() asks the page, and Closed() reports once the page has agreed or the view is
 * already gone.
 */
#include "ui/browser/EngineEditorBrowserFactory.h"

#include "ui/browser/BrowserView.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QUrl>
#include <QVBoxLayout>

namespace {

class TEditorBrowser final : public IEditorBrowser
{
public:
    TEditorBrowser(QWidget *aWindowParent, TEditorBrowserEvents aEvents, TBrowserView::TKind aKind)
        : FEvents(std::move(aEvents))
    {
        // A layout the window already has is kept and the view joins it; a new one gets no
        // margins, so the view fills the window.
        if (!aWindowParent->layout()) {
            auto *layout = new QVBoxLayout(aWindowParent);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        FView = new TBrowserView(aKind, aWindowParent);
        FView->setObjectName(QStringLiteral("ChromiumBase"));
        aWindowParent->layout()->addWidget(FView);
        // The events are called through the view: none arrives once the window's relay (which
        // owns this object) is gone, since this object goes with it and the view's connections
        // to it are context-bound.
        QObject::connect(FView, &TBrowserView::ProcessMessageReceived, &FContext,
                         [this](const TBrowserProcessMessage &aMessage) {
                             if (FEvents.ProcessMessageReceived)
                                 FEvents.ProcessMessageReceived(aMessage);
                         });
        // The signal also comes when the page closes its window by itself, so Closed() can run
        // without a call of CloseBrowser().
        QObject::connect(FView, &TBrowserView::CloseCompleted, &FContext, [this]() { Closed(); });
        // Reported after the call that made the browser, as the engine reports a new browser.
        QMetaObject::invokeMethod(
            &FContext,
            [this]() {
                if (FEvents.AfterCreated)
                    FEvents.AfterCreated();
            },
            Qt::QueuedConnection);
    }

    void LoadURL(const QString &aURL) override
    {
        if (FView)
            FView->load(QUrl(aURL));
    }

    bool LoadHtml(const QString &aHtml) override
    {
        // The engine takes the page as a data: address of at most 2 MB, percent-encoded.
        constexpr qsizetype MostEncoded = 2 * 1024 * 1024 - 64;
        // The encoded length decides, not the length of the text: a space takes three characters
        // and a letter such as "ą" six. A page of 700,000 spaces becomes 2,100,000 characters,
        // over the limit of 2,097,088, and is refused. False tells the caller that nothing was
        // loaded.
        if (!FView || FClosing || QUrl::toPercentEncoding(aHtml.toUtf8()).size() > MostEncoded)
            return false;
        FView->setHtml(aHtml);
        return true;
    }

    void RunJavaScript(const QString &aScript, std::function<void(const QVariant &)> aResult) override
    {
        // A script that comes after the view is gone or closing has begun is dropped, and aResult
        // is not called for it.
        if (!FView || FClosing)
            return;
        if (!aResult) {
            FView->RunJavaScript(aScript, {});
            return;
        }
        // A result that comes once this browser is gone has nobody to tell.
        FView->RunJavaScript(aScript, [context = QPointer<QObject>(&FContext), aResult](const QVariant &aValue) {
            if (context)
                aResult(aValue);
        });
    }

    void PrintToPdf(const QString &aFile, std::function<void(bool)> aDone) override
    {
        // Unlike a dropped script, a refused print is answered: aDone gets false before this call
        // returns.
        if (!FView || FClosing) {
            if (aDone)
                aDone(false);
            return;
        }
        if (aDone) {
            QObject::connect(
                FView->page(), &QWebEnginePage::pdfPrintingFinished, &FContext,
                [aFile, aDone](const QString &aPath, bool aSuccess) {
                    if (aPath == aFile)
                        aDone(aSuccess);
                },
                Qt::SingleShotConnection);
        }
        // A4 on its side without margins gives the page the whole sheet, 297 by 210 mm.
        const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(0, 0, 0, 0),
                                 QPageLayout::Millimeter, QMarginsF(0, 0, 0, 0));
        // The print goes through the view's own PrintToPdf, not the page's, because the view
        // counts prints in flight and keeps the page alive until they are written.
        FView->PrintToPdf(aFile, layout);
    }

    QImage Grab() override { return FView ? FView->grab().toImage() : QImage(); }

    void ShowDevTools() override
    {
        if (!FView)
            return;
        // The window deletes itself when closed, which empties FDevTools; the next call then makes
        // a new one, while an open one is only raised.
        if (!FDevTools) {
            FDevTools = new QWebEngineView();
            FDevTools->setAttribute(Qt::WA_DeleteOnClose);
            FDevTools->setWindowTitle(QStringLiteral("DevTools"));
            FDevTools->resize(900, 600);
            FView->page()->setDevToolsPage(FDevTools->page());
        }
        FDevTools->show();
        FDevTools->raise();
    }

    void CloseBrowser() override
    {
        // While the page is still being asked, a repeated call does nothing: FClosing is set and
        // the view exists.
        if (FView && !FClosing) {
            FClosing = true;
            FView->RequestClose();
        } else if (!FView) {
            Closed(); // its window parent went with the view: nothing left to close
        }
    }

private:
    void Closed()
    {
        // The page's answer and a direct call from CloseBrowser() can both lead here; the flag
        // lets the callbacks run once.
        if (FClosed)
            return;
        FClosed = true;
        if (FEvents.Closed)
            FEvents.Closed();
        if (FEvents.BeforeClose)
            FEvents.BeforeClose();
    }

    TEditorBrowserEvents FEvents;
    // Not owned: a child of the window parent, and null once that has freed it.
    QPointer<TBrowserView> FView;
    QPointer<QWebEngineView> FDevTools;
    // The receiver of the connections and of the queued AfterCreated call. It is declared after
    // FEvents and so destroyed before it, which cuts the connections while the callbacks they use
    // still exist.
    QObject FContext;
    bool FClosing = false;
    bool FClosed = false;
};

class TEditorBrowserFactory final : public IEditorBrowserFactory
{
public:
    // The kind is the one difference between the two create calls: a map view gets the
    // external2022 extension, a message view a page of its own.
    std::unique_ptr<IEditorBrowser> CreateBrowser(QWidget *aWindowParent, TEditorBrowserEvents aEvents) override
    {
        return std::make_unique<TEditorBrowser>(aWindowParent, std::move(aEvents), TBrowserView::bkMap);
    }
    std::unique_ptr<IEditorBrowser> CreateMessageBrowser(QWidget *aWindowParent, TEditorBrowserEvents aEvents) override
    {
        return std::make_unique<TEditorBrowser>(aWindowParent, std::move(aEvents), TBrowserView::bkMessage);
    }
    bool InternetAvailable() override { return true; }
};

} // namespace

std::unique_ptr<IEditorBrowserFactory> NewEngineEditorBrowserFactory()
{
    return std::make_unique<TEditorBrowserFactory>();
}
