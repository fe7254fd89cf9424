/*
 * Holds one program-wide pointer to the main window; the setter returns the old one so callers can
 * restore it.
 */
#include "ui/editors/EditorMainWindow.h"

namespace {

IEditorMainWindow *GEditorMainWindow = nullptr;

} // namespace

IEditorMainWindow *EditorMainWindow()
{
    return GEditorMainWindow;
}

IEditorMainWindow *SetEditorMainWindow(IEditorMainWindow *aMainWindow)
{
    IEditorMainWindow *previous = GEditorMainWindow;
    GEditorMainWindow = aMainWindow;
    return previous;
}
