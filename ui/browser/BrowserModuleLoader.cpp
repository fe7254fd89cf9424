/*
 * Finds the engine library's entry point, calls it once and hands the same module pointer to every
 * later caller.
 */
#include "ui/browser/BrowserModule.h"

#include "platform/libraries/ProgramModule.h"
#include "platform/libraries/SharedLibrary.h"

#include <mutex>

namespace {

using TEntry = IBrowserModule *(*)();

const QString ModuleFileName = QStringLiteral("libtessaria_browser.so");

TEntry OpenEntry()
{
    return reinterpret_cast<TEntry>(ResolveProgramModule(ModuleFileName, QStringLiteral(TESSARIA_BROWSER_BUILD_DIR),
                                                         TESSARIA_BROWSER_MODULE_ENTRY, "browser engine"));
}

} // namespace

IBrowserModule *BrowserModule()
{
    // call_once also holds back other threads until the first attempt is over. A failed lookup
    // leaves module null for good: later calls return null without trying again.
    static std::once_flag opened;
    static IBrowserModule *module = nullptr;
    std::call_once(opened, []() {
        if (const TEntry entry = OpenEntry())
            module = entry();
    });
    return module;
}

bool BrowserEngineLibraryLoaded()
{
    return SharedLibraryMapped("libQt6WebEngine");
}
