#include "platform/libraries/CryptoLibrary.h"

#include "platform/libraries/SharedLibrary.h"

namespace {

void BindAll(const TRequiredLibrary &aLibrary, void *aHandle, TCryptoLibrary &aTable)
{
#define TESSARIA_CRYPTO_BIND(name) BindRequired(aLibrary, aHandle, aTable.name, #name);
    TESSARIA_CRYPTO_FUNCTIONS(TESSARIA_CRYPTO_BIND)
#undef TESSARIA_CRYPTO_BIND
}

// The soname gives the ABI the headers describe.
constexpr TRequiredLibrary Required{"libcrypto.so.3", "OpenSSL", "libssl3", "3.0"};

TLazyLibrary<TCryptoLibrary> Library{[] { return LoadRequired(Required, &BindAll); }};

} // namespace

const TCryptoLibrary &Crypto()
{
    return Library.Get();
}
