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
        if (!FEngine) {
            IBrowserModule *module = BrowserModule();
            if (!module)
                return nullptr;
            FEngine = module->NewEditorBrowserFactory();
        }
        return FEngine->CreateBrowser(aWindowParent, std::move(aEvents));
    }
    bool InternetAvailable() override { return FInternetAvailable ? FInternetAvailable() : IsInternetConnected(); }

private:
    std::function<bool()> FInternetAvailable;
    std::unique_ptr<IEditorBrowserFactory> FEngine;
};

} // namespace

std::unique_ptr<IEditorBrowserFactory> NewEditorBrowserFactory(std::function<bool()> aInternetAvailable)
{
    return std::make_unique<TEditorBrowserFactory>(std::move(aInternetAvailable));
}
