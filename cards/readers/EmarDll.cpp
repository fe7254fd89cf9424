/*
 * Loads a device library from the configured directory and keeps its handle and function table in
 * one process-wide place. EmarInitialize reads the directory from the settings and passes it to
 * the loader; callers then fetch the table through EmarDevSrv. Handle and table change together:
 * after a failed load or an unload both are empty, so a null entry tells a caller that the library
 * is not there.
 */
#include "cards/readers/EmarDll.h"

#include "cards/readers/ReadersLog.h"
#include "core/config/AppEnvironment.h"
#include "core/users/UserSettings.h"
#include "platform/inifile/MemIniFile.h"
#include "platform/libraries/SharedLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

namespace {

struct TEmarLibrary
{
    void *Handle = nullptr;
    TEmarDevSrvExports Exports;
};

// Created on first use and shared by all the functions below.
TEmarLibrary &EmarLibrary()
{
    static TEmarLibrary library;
    return library;
}

} // namespace

bool LoadEmarDevSrv(const QString &aDir)
{
    TEmarLibrary &library = EmarLibrary();
    // A loaded library stays as it is, even when aDir names another directory; changing it takes
    // an unload first.
    if (library.Handle)
        return true;
    if (aDir.isEmpty())
        return false;
    // An absolute name: dlopen then looks nowhere else.
    const QString fileName = QDir(QDir(aDir).absolutePath()).filePath(QString::fromLatin1(EmarDevSrvFileName));
    if (!QFileInfo(fileName).isFile())
        return false;
    // RTLD_NOW resolves the library's symbols here, so an unresolved function fails the load and
    // not some later call; RTLD_LOCAL keeps its names from serving other libraries.
    library.Handle = dlopen(QFile::encodeName(fileName).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!library.Handle) {
        qCWarning(lcReaders) << "The EMAR device library cannot be loaded:" << dlerror();
        return false;
    }
    TEmarDevSrvExports &e = library.Exports;
    void *h = library.Handle;
    const bool bound =
        BindSymbol(h, e.device_count, "device_count") && BindSymbol(h, e.device_getbyindex, "device_getbyindex") &&
        BindSymbol(h, e.device_unuseall, "device_unuseall") && BindSymbol(h, e.device_use, "device_use") &&
        BindSymbol(h, e.device_getused, "device_getused") && BindSymbol(h, e.device_unuse, "device_unuse") &&
        BindSymbol(h, e.device_ram_get_identifier, "device_ram_get_identifier") &&
        BindSymbol(h, e.device_mifare_authenticate, "device_mifare_authenticate") &&
        BindSymbol(h, e.device_mifare_get_data, "device_mifare_get_data") &&
        BindSymbol(h, e.device_getcardnumber, "device_getcardnumber");
    if (!bound) {
        qCWarning(lcReaders) << "The EMAR device library lacks an export:" << fileName;
        // The exports bound before the missing one must go too, or callers would find a
        // half-filled table.
        UnloadEmarDevSrv();
        return false;
    }
    return true;
}

void UnloadEmarDevSrv()
{
    TEmarLibrary &library = EmarLibrary();
    if (library.Handle)
        dlclose(library.Handle);
    library.Handle = nullptr;
    // The old pointers lead into code that dlclose may have unmapped, so they are reset with the
    // handle. Copies a caller made of them are not.
    library.Exports = TEmarDevSrvExports();
}

bool EmarDevSrvLoaded()
{
    return EmarLibrary().Handle != nullptr;
}

// The reference stays valid across load and unload, but its entries turn null, so test an entry
// before each use.
const TEmarDevSrvExports &EmarDevSrv()
{
    return EmarLibrary().Exports;
}

QString EmarDevSrvDir()
{
    const std::unique_ptr<TMemIniFile> ini = OpenUserIniFile(true);
    if (!ini)
        return QString();
    const QString dir = ini->ReadString(QStringLiteral("EMAR"), QStringLiteral("LibraryDir"), QString()).trimmed();
    // A relative directory counts from the program's own: "../emar" under /opt/app becomes
    // /opt/emar. An absolute one is only tidied.
    return dir.isEmpty() ? dir : QDir::cleanPath(QDir(ProgramDir()).absoluteFilePath(dir));
}

bool EmarInitialize()
{
    return LoadEmarDevSrv(EmarDevSrvDir());
}
