/*
 * Holds the program's one browser factory in a seam that is built on first use and starts out with
 * nullptr.
 */
#include "ui/editors/EditorBrowser.h"

#include "platform/seam/Seam.h"

namespace {

TSeam<IEditorBrowserFactory *> &FactorySeam()
{
    static TSeam<IEditorBrowserFactory *> seam(nullptr);
    return seam;
}

} // namespace

IEditorBrowserFactory *EditorBrowserFactory()
{
    return FactorySeam().Get();
}

IEditorBrowserFactory *SetEditorBrowserFactory(IEditorBrowserFactory *aFactory)
{
    return FactorySeam().Set(aFactory);
}
