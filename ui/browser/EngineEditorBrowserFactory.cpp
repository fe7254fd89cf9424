#include "ui/browser/EngineEditorBrowserFactory.h"

#include "ui/browser/BrowserView.h"

#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

class TEditorBrowser final : public IEditorBrowser
{
public:
    TEditorBrowser(QWidget *aWindowParent, TEditorBrowserEvents aEvents) : FEvents(std::move(aEvents))
    {
        if (!aWindowParent->layout()) {
            auto *layout = new QVBoxLayout(aWindowParent);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        FView = new TBrowserView(TBrowserView::bkMap, aWindowParent);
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

    void CloseBrowser() override
    {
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
        if (FClosed)
            return;
        FClosed = true;
        if (FEvents.Closed)
            FEvents.Closed();
        if (FEvents.BeforeClose)
            FEvents.BeforeClose();
    }

    TEditorBrowserEvents FEvents;
    QPointer<TBrowserView> FView;
    QObject FContext;
    bool FClosing = false;
    bool FClosed = false;
};

class TEditorBrowserFactory final : public IEditorBrowserFactory
{
public:
    std::unique_ptr<IEditorBrowser> CreateBrowser(QWidget *aWindowParent, TEditorBrowserEvents aEvents) override
    {
        return std::make_unique<TEditorBrowser>(aWindowParent, std::move(aEvents));
    }
    bool InternetAvailable() override { return true; }
};

} // namespace

std::unique_ptr<IEditorBrowserFactory> NewEngineEditorBrowserFactory()
{
    return std::make_unique<TEditorBrowserFactory>();
}
