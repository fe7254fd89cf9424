/*
 * Wraps the system loader for bindings that open a library at run time: the plain functions report
 * failure by their result, the "Required" ones by an Exception naming the package to install.
 */
#include "platform/libraries/SharedLibrary.h"

#include "platform/exceptions/Exceptions.h"

#include <QFile>

#include <dlfcn.h>

void *OpenSharedLibrary(const char *aName, QString &aReason)
{
    void *handle = dlopen(aName, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // dlerror() clears the error it returns, so it is called once and its result kept.
        const char *reason = dlerror();
        aReason = QString::fromLocal8Bit(reason ? reason : "");
    }
    return handle;
}

void *SharedLibrarySymbol(void *aHandle, const char *aName)
{
    return dlsym(aHandle, aName);
}

bool SharedLibraryMapped(QByteArrayView aFragment)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    // Files under /proc report size 0, so the content is read to its end.
    return maps.readAll().contains(aFragment);
}

void *OpenRequiredLibrary(const TRequiredLibrary &aLibrary)
{
    QString reason;
    void *handle = OpenSharedLibrary(aLibrary.Name, reason);
    if (!handle) {
        // One arg() call fills all places at once, so a "%" sequence inside the loader's reason is
        // not replaced in turn.
        throw Exception(QStringLiteral("Nie można wczytać biblioteki %1 %2 (%3). Zainstaluj pakiet %4.")
                            .arg(QLatin1String(aLibrary.Kind), QLatin1String(aLibrary.Name), reason,
                                 QLatin1String(aLibrary.Package)));
    }
    return handle;
}

void RequiredFunctionMissing(const TRequiredLibrary &aLibrary, const char *aName)
{
    throw Exception(QStringLiteral("Biblioteka %1 %2 nie ma funkcji %3; zainstaluj pakiet %4 w wersji %5 lub nowszej.")
                        .arg(QLatin1String(aLibrary.Kind), QLatin1String(aLibrary.Name), QLatin1String(aName),
                             QLatin1String(aLibrary.Package), QLatin1String(aLibrary.Version)));
}
