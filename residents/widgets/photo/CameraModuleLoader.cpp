#include "residents/widgets/photo/CameraModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibrary>

#include <dlfcn.h>

#include <mutex>

namespace {

using TEntry = ICameraModule *(*)();

const QString ModuleFileName = QStringLiteral("libtessaria_camera.so");

TEntry OpenEntry()
{
    if (auto *linked = reinterpret_cast<TEntry>(dlsym(RTLD_DEFAULT, TESSARIA_CAMERA_MODULE_ENTRY)))
        return linked;
    // Beside the program first; the build folder only for a program that runs from the build tree
    // itself, so an installed program never opens a library of some old build.
    const QString programFolder = QCoreApplication::applicationDirPath();
    QStringList folders{programFolder};
    if (QDir(programFolder)
            .canonicalPath()
            .startsWith(QDir(QStringLiteral(TESSARIA_BUILD_ROOT)).canonicalPath() + u'/'))
        folders << QStringLiteral(TESSARIA_CAMERA_BUILD_DIR);
    QStringList tried;
    for (const QString &folder : folders) {
        QLibrary library(QDir(folder).filePath(ModuleFileName));
        // Qt Multimedia keeps threads and plugins of its own: once loaded it stays for the run.
        library.setLoadHints(QLibrary::PreventUnloadHint);
        if (auto *entry = reinterpret_cast<TEntry>(library.resolve(TESSARIA_CAMERA_MODULE_ENTRY)))
            return entry;
        tried << library.errorString();
    }
    qWarning("The camera library cannot be opened: %s", qPrintable(tried.join(QStringLiteral("; "))));
    return nullptr;
}

} // namespace

ICameraModule *CameraModule()
{
    static std::once_flag opened;
    static ICameraModule *module = nullptr;
    std::call_once(opened, []() {
        if (const TEntry entry = OpenEntry())
            module = entry();
    });
    return module;
}

bool CameraEngineLibraryLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    return maps.readAll().contains("libQt6Multimedia");
}
