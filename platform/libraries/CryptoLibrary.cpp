/*
 * Fills the table of libcrypto functions on the first Crypto() call. The function list expands to
 * one BindRequired per name, so the first symbol the library lacks ends the load with an
 * exception.
 */
#include "platform/libraries/CryptoLibrary.h"

#include "platform/libraries/SharedLibrary.h"

namespace {

void BindCryptoFunctions(const TRequiredLibrary &aLibrary, void *aHandle, TCryptoLibrary &aTable)
{
#define TESSARIA_CRYPTO_BIND(name) BindRequired(aLibrary, aHandle, aTable.name, #name);
    TESSARIA_CRYPTO_FUNCTIONS(TESSARIA_CRYPTO_BIND)
#undef TESSARIA_CRYPTO_BIND
}

// The soname gives the ABI the headers describe.
constexpr TRequiredLibrary CryptoRequired{"libcrypto.so.3", "OpenSSL", "libssl3", "3.0"};

TLazyLibrary<TCryptoLibrary> CryptoLibrary{[] { return LoadRequired(CryptoRequired, &BindCryptoFunctions); }};

} // namespace

const TCryptoLibrary &Crypto()
{
    return CryptoLibrary.Get();
}
