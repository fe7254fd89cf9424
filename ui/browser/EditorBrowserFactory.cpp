/*
 * Answers requests for editor browsers by passing them to the engine library's own factory, which
 * it fetches when the first browser is asked for. Both create calls go through Engine(), which
 * keeps the fetched factory for the next request. The question about the connection is answered
 * here, without opening the engine.
 */
#include "ui/browser/EditorBrowserFactory.h"

#include "core/util/VQBasicUtil.h"
#include "ui/browser/BrowserModule.h"

namespace {

// Opens the engine library only when the first browser is made.
class TEditorBrowserFactory final : public IEditorBrowserFactory
{
public:
    explicit TEditorBrowserFactory(std::function<bool()> aInternetAvailable)
        : FInternetAvailable(std::move(aInternetAvailable))
    {
    }

    std::unique_ptr<IEditorBrowser> CreateBrowser(QWidget *aWindowParent, TEditorBrowserEvents aEvents) override
    {
        // With no engine the result is a null browser and aEvents is dropped uncalled, so the
        // caller has to check what it gets.
        IEditorBrowserFactory *engine = Engine();
        return engine ? engine->CreateBrowser(aWindowParent, std::move(aEvents)) : nullptr;
    }
    std::unique_ptr<IEditorBrowser> CreateMessageBrowser(QWidget *aWindowParent, TEditorBrowserEvents aEvents) override
    {
        IEditorBrowserFactory *engine = Engine();
        return engine ? engine->CreateMessageBrowser(aWindowParent, std::move(aEvents)) : nullptr;
    }
    bool InternetAvailable() override { return FInternetAvailable ? FInternetAvailable() : IsInternetConnected(); }

private:
    // The pointer returned stays owned by FEngine. After a failure FEngine remains empty, and the
    // next request asks BrowserModule() again.
    IEditorBrowserFactory *Engine()
    {
        if (!FEngine) {
            IBrowserModule *module = BrowserModule();
            if (!module)
                return nullptr;
            FEngine = module->NewEditorBrowserFactory();
        }
        return FEngine.get();
    }

    std::function<bool()> FInternetAvailable;
    std::unique_ptr<IEditorBrowserFactory> FEngine;
};

} // namespace

std::unique_ptr<IEditorBrowserFactory> NewEditorBrowserFactory(std::function<bool()> aInternetAvailable)
{
    return std::make_unique<TEditorBrowserFactory>(std::move(aInternetAvailable));
}
