// The manifest of an update on arbitrary bytes: reading must never crash, what it accepts has only
// safe paths and modes, and writing an accepted manifest back gives a text that reads the same.
#include "shell/update/UpdateManifest.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    try {
        const TUpdateManifest manifest = ParseUpdateManifest(bytes);
        for (const TManifestFile &file : manifest.Files)
            if (!IsSafeUpdatePath(file.Path) || !IsSafeUpdateMode(file.Mode) || file.Size < 0)
                std::abort();
        const TUpdateManifest again = ParseUpdateManifest(WriteUpdateManifest(manifest));
        if (again.Version != manifest.Version || again.Files.size() != manifest.Files.size())
            std::abort();
    } catch (const EUpdateManifestError &) {
    }
    return 0;
}
