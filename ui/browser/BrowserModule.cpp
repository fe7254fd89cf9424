/*
 * Makes the start page's browser views and drives them for a caller that knows them only as plain
 * widgets. A view's signals are turned into the callbacks the caller handed over, and a later call
 * casts the widget back to its view. The module object keeps no state of its own, so whatever
 * concerns a page lives in its view.
 */
#include "ui/browser/BrowserModule.h"

#include "ui/browser/BrowserView.h"
#include "ui/browser/EngineEditorBrowserFactory.h"

#include <QUrl>
#include <QWebEngineHistory>

namespace {

class TBrowserModule final : public IBrowserModule
{
public:
    QWidget *NewStartPageView(QWidget *aParent, TStartPageEvents aEvents) override
    {
        auto *view = new TBrowserView(TBrowserView::bkPlain, aParent);
        view->setObjectName(QStringLiteral("ChromiumMain"));
        // LoadingChanged is copied here, so moving CloseCompleted out of aEvents below does not
        // disturb it. The history is asked at the moment of each signal, not when the view is
        // made.
        const auto loading = [view, changed = aEvents.LoadingChanged](bool aLoading) {
            if (changed)
                changed(aLoading, view->history()->canGoBack(), view->history()->canGoForward());
        };
        QObject::connect(view, &QWebEngineView::loadStarted, view, [loading]() { loading(true); });
        QObject::connect(view, &QWebEngineView::loadFinished, view, [loading]() { loading(false); });
        QObject::connect(view, &TBrowserView::CloseCompleted, view, [closed = std::move(aEvents.CloseCompleted)]() {
            if (closed)
                closed();
        });
        return view;
    }

    void Load(QWidget *aView, const QUrl &aURL) override { View(aView)->load(aURL); }

    void Command(QWidget *aView, TStartPageCommand aCommand) override
    {
        TBrowserView *view = View(aView);
        switch (aCommand) {
        case TStartPageCommand::Back:
            view->back();
            break;
        case TStartPageCommand::Forward:
            view->forward();
            break;
        case TStartPageCommand::Stop:
            view->stop();
            break;
        case TStartPageCommand::Reload:
            view->reload();
            break;
        }
    }

    void RequestClose(QWidget *aView) override { View(aView)->RequestClose(); }

    std::unique_ptr<IEditorBrowserFactory> NewEditorBrowserFactory() override
    {
        return NewEngineEditorBrowserFactory();
    }

private:
    // Only views this library made come back here.
    static TBrowserView *View(QWidget *aView) { return static_cast<TBrowserView *>(aView); }
};

} // namespace

extern "C" Q_DECL_EXPORT IBrowserModule *TessariaBrowserModule()
{
    // One object serves the process, made on the first call; the caller gets a plain pointer to it
    // and must not delete it.
    static TBrowserModule module;
    return &module;
}
