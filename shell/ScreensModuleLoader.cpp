#include "shell/ScreensModule.h"

#include "core/app/Globals.h"
#include "core/users/OwnerCompanyUnit.h"
#include "core/util/UserMessages.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace {

using TEntry = void (*)(TSeamGuards &);

const QString ModuleFileName = QStringLiteral("libtessaria_screens.so");

} // namespace

bool LoadScreensModule(TSeamGuards &aSeams)
{
    QLibrary library(QDir(QCoreApplication::applicationDirPath()).filePath(ModuleFileName));
    // Every symbol bound at the load: a library that does not fit this program fails here, with
    // its reason, not at some later call. Loaded for the rest of the run.
    library.setLoadHints(QLibrary::ResolveAllSymbolsHint | QLibrary::PreventUnloadHint);
    const auto entry = reinterpret_cast<TEntry>(library.resolve(TESSARIA_SCREENS_MODULE_ENTRY));
    if (!entry) {
        UserMessages().ShowError(
            QStringLiteral("Nie można wczytać modułu ekranów programu (%1). Program zostanie zamknięty.\n\n%2")
                .arg(ModuleFileName, library.errorString()));
        return false;
    }
    entry(aSeams);
    // The global records made at start were the plain classes; now the full ones are registered.
    CreateCompanyList();
    CreatePlaceList();
    ResetOwnerCompany();
    return true;
}
