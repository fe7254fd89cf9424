#include "ui/browser/BrowserModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QStringList>
#include <QtGlobal>

#include <dlfcn.h>

#include <mutex>

namespace {

using TEntry = IBrowserModule *(*)();

const QString ModuleFileName = QStringLiteral("libtessaria_browser.so");

TEntry OpenEntry()
{
    if (auto *linked = reinterpret_cast<TEntry>(dlsym(RTLD_DEFAULT, TESSARIA_BROWSER_MODULE_ENTRY)))
        return linked;
    // Beside the program first; the build folder only for a program that runs from the build tree
    // itself (the tests), so an installed program never opens a library of some old build.
    const QString programFolder = QCoreApplication::applicationDirPath();
    QStringList folders{programFolder};
    if (QDir(programFolder)
            .canonicalPath()
            .startsWith(QDir(QStringLiteral(TESSARIA_BUILD_ROOT)).canonicalPath() + u'/'))
        folders << QStringLiteral(TESSARIA_BROWSER_BUILD_DIR);
    QStringList tried;
    for (const QString &folder : folders) {
        const QString path = QDir(folder).filePath(ModuleFileName);
        QLibrary library(path);
        // The engine stays loaded for the rest of the run: its profile and views are the program's.
        library.setLoadHints(QLibrary::PreventUnloadHint);
        if (auto *entry = reinterpret_cast<TEntry>(library.resolve(TESSARIA_BROWSER_MODULE_ENTRY)))
            return entry;
        tried << library.errorString();
    }
    qWarning("The browser engine library cannot be opened: %s", qPrintable(tried.join(QStringLiteral("; "))));
    return nullptr;
}

} // namespace

IBrowserModule *BrowserModule()
{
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
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    return maps.readAll().contains("libQt6WebEngine");
}
