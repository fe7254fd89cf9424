#include "platform/libraries/ZipLibrary.h"

#include "platform/libraries/SharedLibrary.h"

namespace {

void BindAll(const TRequiredLibrary &aLibrary, void *aHandle, TZipLibrary &aTable)
{
#define TESSARIA_ZIP_BIND(name) BindRequired(aLibrary, aHandle, aTable.name, #name);
    TESSARIA_ZIP_FUNCTIONS(TESSARIA_ZIP_BIND)
#undef TESSARIA_ZIP_BIND
}

// The soname gives the ABI the headers describe.
constexpr TRequiredLibrary Required{"libzip.so.4", "ZIP", "libzip4", "1.7"};

TLazyLibrary<TZipLibrary> Library{[] { return LoadRequired(Required, &BindAll); }};

} // namespace

const TZipLibrary &Zip()
{
    return Library.Get();
}
