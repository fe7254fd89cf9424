#pragma once

#include "ui/editors/EditorBrowser.h"

#include <memory>

// The editor windows' browsers on the engine: map views with the external2022 extension. Making
// the factory starts nothing; the engine starts with the first browser. Its InternetAvailable is
// never asked: the program's factory (NewEditorBrowserFactory) answers that itself.
std::unique_ptr<IEditorBrowserFactory> NewEngineEditorBrowserFactory();
