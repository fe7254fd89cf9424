// The .xni settings reader on arbitrary file bytes: encoding detection, line splitting,
// unscrambling and INI parsing must never crash or read out of bounds.
#include "core/config/XniFile.h"
#include "platform/inifile/TextFileFormat.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));

    TXniFile xni(QString(), XniFileKey());
    xni.ReadBytes(bytes);
    for (const QString &section : xni.ReadSections()) {
        for (const QString &key : xni.ReadSection(section)) {
            xni.ReadString(section, key, QString());
            xni.ReadInteger(section, key, 0);
        }
    }
    xni.GetStrings();

    // The same bytes as a plain INI file.
    TMemIniFile plain{QString()};
    plain.SetStrings(SplitTextLines(DecodeTextFile(bytes).Text));
    for (const QString &section : plain.ReadSections())
        plain.ReadSectionValues(section);
    return 0;
}
