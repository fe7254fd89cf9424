/*
 * Finds a module's entry function, first among the symbols already visible in the process, then by
 * loading the library from each candidate folder in turn. The first hit wins; the reasons for
 * failures are gathered into one warning.
 */
#include "platform/libraries/ProgramModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QStringList>

#include <dlfcn.h>

QFunctionPointer ResolveProgramModule(const QString &aFileName, const QString &aBuildDir, const char *aEntry,
                                      const char *aWhat)
{
    if (void *linked = dlsym(RTLD_DEFAULT, aEntry))
        return reinterpret_cast<QFunctionPointer>(linked);
    const QString programFolder = QCoreApplication::applicationDirPath();
    QStringList folders{programFolder};
    if (QDir(programFolder)
            .canonicalPath()
            .startsWith(QDir(QStringLiteral(TESSARIA_BUILD_ROOT)).canonicalPath() + u'/'))
        folders << aBuildDir;
    QStringList tried;
    for (const QString &folder : folders) {
        QLibrary library(QDir(folder).filePath(aFileName));
        // The engines keep threads, plugins and state of their own: once loaded, for the whole run.
        library.setLoadHints(QLibrary::PreventUnloadHint);
        // resolve() loads the library on demand, so the hint must be set before it. A library that
        // loads but lacks the entry counts as a failure too.
        if (const QFunctionPointer entry = library.resolve(aEntry))
            return entry;
        tried << library.errorString();
    }
    qWarning("The %s library cannot be opened: %s", aWhat, qPrintable(tried.join(QStringLiteral("; "))));
    return nullptr;
}
