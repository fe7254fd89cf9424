#pragma once

#include "ui/editors/EditorBrowser.h"

#include <functional>
#include <memory>

// The editor windows' browsers on the program's browser engine: map views with the external2022
// extension. Making the factory loads nothing; the engine is loaded and starts with the first
// browser. The program installs it (SetEditorBrowserFactory) only when it may run the engine.
// aInternetAvailable answers whether the map pages can be reached; none: the program's own
// connection check.
std::unique_ptr<IEditorBrowserFactory> NewEditorBrowserFactory(std::function<bool()> aInternetAvailable = {});
