/*
 * Loads libzip on demand and fills one table of its function pointers, expanded from the header's
 * single list, which callers reach through Zip().
 */
#include "platform/libraries/ZipLibrary.h"

#include "platform/libraries/SharedLibrary.h"

namespace {

void BindZipFunctions(const TRequiredLibrary &aLibrary, void *aHandle, TZipLibrary &aTable)
{
// For zip_open this fills aTable.zip_open from the symbol "zip_open".
#define TESSARIA_ZIP_BIND(name) BindRequired(aLibrary, aHandle, aTable.name, #name);
    TESSARIA_ZIP_FUNCTIONS(TESSARIA_ZIP_BIND)
#undef TESSARIA_ZIP_BIND
}

// The soname gives the ABI the headers describe.
constexpr TRequiredLibrary ZipRequired{"libzip.so.4", "ZIP", "libzip4", "1.7"};

TLazyLibrary<TZipLibrary> ZipLibrary{[] { return LoadRequired(ZipRequired, &BindZipFunctions); }};

} // namespace

const TZipLibrary &Zip()
{
    return ZipLibrary.Get();
}
