/*
 * Resolves the camera engine's entry point on first use, keeps the module object it returns for
 * later callers, and can tell whether Qt Multimedia is mapped.
 */
#include "residents/widgets/photo/CameraModule.h"

#include "platform/libraries/ProgramModule.h"
#include "platform/libraries/SharedLibrary.h"

#include <mutex>

namespace {

using TEntry = ICameraModule *(*)();

const QString ModuleFileName = QStringLiteral("libtessaria_camera.so");

TEntry OpenEntry()
{
    return reinterpret_cast<TEntry>(ResolveProgramModule(ModuleFileName, QStringLiteral(TESSARIA_CAMERA_BUILD_DIR),
                                                         TESSARIA_CAMERA_MODULE_ENTRY, "camera"));
}

} // namespace

ICameraModule *CameraModule()
{
    static std::once_flag opened;
    static ICameraModule *module = nullptr;
    // Concurrent first callers wait here until the pointer is set. When no entry is found the null
    // stays, and later calls do not try again.
    std::call_once(opened, []() {
        if (const TEntry entry = OpenEntry())
            module = entry();
    });
    return module;
}

bool CameraEngineLibraryLoaded()
{
    return SharedLibraryMapped("libQt6Multimedia");
}
