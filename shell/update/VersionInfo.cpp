/*
 * Turns a program's version record into packed numbers and a table of strings that is read like a
 * Windows version resource. The constructors differ in where the record comes from and meet in
 * Load, which fills both. Strings are stored and looked up under the same built path, so the
 * language and code page must agree on both sides.
 */
#include "shell/update/VersionInfo.h"

#include "platform/exceptions/Exceptions.h"

#include <QStringList>

namespace {

constexpr int PolishLanguage = 0x0415;
constexpr int Windows1250 = 1250;

// Language and code page become four lower-case hexadecimal digits each: 0x0415 and 1250 (0x04E2)
// give "041504e2". The key is put in last, so a "%1" inside it would stay as it is.
QString TranslationPath(int aLanguage, int aCharset, const QString &aKey)
{
    return QStringLiteral("\\StringFileInfo\\%1%2\\%3")
        .arg(aLanguage, 4, 16, QLatin1Char('0'))
        .arg(aCharset, 4, 16, QLatin1Char('0'))
        .arg(aKey);
}

} // namespace

std::uint64_t PackVersion(const QString &aVersion)
{
    const QStringList parts = aVersion.trimmed().split(QLatin1Char('.'));
    std::uint64_t packed = 0;
    for (int i = 0; i < 4; ++i) {
        // toUShort gives 0 for a part that is not a number or is above 65535, so "2.70000.1" packs
        // to 0x0002000000010000.
        const std::uint64_t part = i < parts.size() ? parts.at(i).toUShort() : 0;
        packed |= part << (48 - 16 * i);
    }
    return packed;
}

TVersionInfo::TVersionInfo(const QString &aFileName)
{
    // A failed read ends as an object that is not Valid, with no translations and zero versions;
    // callers need no handler for it.
    try {
        Load(ReadEXEVersionData(aFileName));
    } catch (const Exception &) {
        FValid = false;
    }
}

TVersionInfo::TVersionInfo()
{
    Load(ProgramVersionData());
}

TVersionInfo::TVersionInfo(const TEXEVersionData &aData)
{
    Load(aData);
}

void TVersionInfo::Load(const TEXEVersionData &aData)
{
    FValid = true;
    FFileVersion = PackVersion(aData.FileVersion);
    FProductVersion = PackVersion(aData.ProductVersion);
    const std::pair<const char *, QString> fields[] = {
        {"CompanyName", aData.CompanyName},           {"FileDescription", aData.FileDescription},
        {"FileVersion", aData.FileVersion},           {"InternalName", aData.InternalName},
        {"LegalCopyright", aData.LegalCopyright},     {"LegalTrademarks", aData.LegalTrademarks},
        {"OriginalFileName", aData.OriginalFileName}, {"ProductName", aData.ProductName},
        {"ProductVersion", aData.ProductVersion},     {"Comments", aData.Comments},
        {"PrivateBuild", aData.PrivateBuild},         {"SpecialBuild", aData.SpecialBuild},
    };
    for (const auto &[key, value] : fields)
        FStrings.insert(TranslationPath(PolishLanguage, Windows1250, QLatin1String(key)), value);
}

// With one translation at most, index 0 passes for a valid record, and every index raises for an
// invalid one.
void TVersionInfo::CheckIndex(int Index) const
{
    if (Index < 0 || Index >= TranslationCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
}

int TVersionInfo::GetLanguage(int Index) const
{
    CheckIndex(Index);
    return PolishLanguage;
}

int TVersionInfo::GetCharset(int Index) const
{
    CheckIndex(Index);
    return Windows1250;
}

QString TVersionInfo::GetLanguageName(int Index) const
{
    CheckIndex(Index);
    return QStringLiteral("Polski");
}

QString TVersionInfo::GetString(const QString &Key, int Index) const
{
    // Tests the index itself instead of calling CheckIndex, so a bad index or record gives an
    // empty string rather than an exception.
    if (!FValid || Index < 0 || Index >= TranslationCount())
        return QString();
    return FStrings.value(TranslationPath(GetLanguage(Index), GetCharset(Index), Key));
}
