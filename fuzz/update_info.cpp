// The update information file from the update server on arbitrary bytes: encoding detection, INI
// parsing and the reading of its keys must never crash, and a setup name that is not one plain
// file name is never taken as one.
#include "shell/update/UpdateInfoFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const TUpdateInfo info = ParseUpdateInfo(bytes, QStringLiteral("TESSARIA.EXE"));
    if (IsPlainFileName(info.Setup) && (info.Setup.contains(QLatin1Char('/')) || info.Setup == QLatin1String("..")))
        std::abort();
    return 0;
}
