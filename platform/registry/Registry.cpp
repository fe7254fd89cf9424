/*
 * Keeps one key open at a time in one of two hive files and turns typed reads and writes into the
 * three kinds of value a hive stores. A key is opened first; its normalized path and whether it
 * may be written are the state later calls rely on. Opening a key or asking KeyExists loads the
 * file into memory and reads answer from that copy, while a write goes through the hive's locked
 * change, which refreshes it. Floats, currencies and dates all travel as eight little-endian
 * bytes.
 */
#include "platform/registry/Registry.h"

#include <QDir>
#include <QStandardPaths>
#include <QtEndian>

#include <cstring>

namespace {

QString InvalidType(const QString &aName)
{
    return QStringLiteral("Invalid data type for '%1'").arg(aName);
}

} // namespace

TRegistryRoots TRegistryRoots::Default()
{
    TRegistryRoots roots;
    roots.User = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QStringList all = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    for (const QString &dir : all) {
        // The list holds the user's folder as well, so the first entry that differs becomes the
        // machine's: with ~/.config, /opt/xdg and /etc/xdg it is /opt/xdg.
        if (dir != roots.User) {
            roots.Machine = dir;
            break;
        }
    }
    if (roots.Machine.isEmpty())
        roots.Machine = QStringLiteral("/etc/xdg");
    return roots;
}

QString TRegistryRoots::HiveFileName(const QString &aRoot)
{
    return QDir(aRoot).filePath(QStringLiteral("tessaria-registry.json"));
}

QString TRegistryRoots::KeyFileName(const QString &aRoot)
{
    return QDir(aRoot).filePath(QStringLiteral("tessaria-registry.key"));
}

// The hives take their names from FRoots, since aRoots has been moved from by then; this needs
// FRoots declared before both hives, as members are initialized in declaration order.
TRegistry::TRegistry(TRegistryRoots aRoots)
    : FRoots(std::move(aRoots)), FUserHive(std::make_unique<TRegistryHive>(TRegistryRoots::HiveFileName(FRoots.User))),
      FMachineHive(std::make_unique<TRegistryHive>(TRegistryRoots::HiveFileName(FRoots.Machine)))
{
}

TRegistry::~TRegistry() = default;

void TRegistry::SetPermissions(std::optional<QFileDevice::Permissions> aPermissions)
{
    FUserHive->SetPermissions(aPermissions);
    FMachineHive->SetPermissions(aPermissions);
}

void TRegistry::SetRootKey(TRegistryRootKey aRootKey)
{
    // An open path belongs to the hive it was opened in and must not be carried into the other
    // one.
    CloseKey();
    FRootKey = aRootKey;
}

TRegistryHive &TRegistry::Hive()
{
    return FRootKey == TRegistryRootKey::HKEY_CURRENT_USER ? *FUserHive : *FMachineHive;
}

const TRegistryHive &TRegistry::Hive() const
{
    return FRootKey == TRegistryRootKey::HKEY_CURRENT_USER ? *FUserHive : *FMachineHive;
}

QString TRegistry::AbsoluteKey(const QString &aKey) const
{
    // As in the registry: a key without a leading "\" is relative to the open key.
    if (aKey.startsWith(QLatin1Char('\\')) || !FKeyOpen)
        return TRegistryHive::NormalizeKey(aKey);
    // With "Software\A" open, "B" gives "Software\A\B" and "" gives the open key itself, as
    // normalizing drops the trailing separator.
    return TRegistryHive::NormalizeKey(FCurrentPath + QLatin1Char('\\') + aKey);
}

bool TRegistry::KeyExists(const QString &aKey)
{
    const QString key = AbsoluteKey(aKey);
    return Hive().Load() && Hive().KeyExists(key);
}

bool TRegistry::OpenKey(const QString &aKey, bool aCanCreate)
{
    // Resolved before CloseKey, because a relative key needs the path still open; a failure below
    // leaves the earlier key open.
    const QString key = AbsoluteKey(aKey);
    TRegistryHive &hive = Hive();
    bool ok = hive.Load();
    // Creating a key writes the file, which proves the hive writable; an existing key needs
    // CanWrite to prove it.
    if (ok && !hive.KeyExists(key))
        ok = aCanCreate && hive.CreateKey(key);
    else if (ok)
        ok = hive.CanWrite();
    if (!ok)
        return false;
    CloseKey();
    FCurrentPath = key;
    FKeyOpen = true;
    FWritable = true;
    return true;
}

bool TRegistry::OpenKeyReadOnly(const QString &aKey)
{
    const QString key = AbsoluteKey(aKey);
    TRegistryHive &hive = Hive();
    // A missing file loads as an empty hive, where only the root key exists, so another key fails
    // here.
    if (!hive.Load() || !hive.KeyExists(key))
        return false;
    CloseKey();
    FCurrentPath = key;
    FKeyOpen = true;
    FWritable = false;
    return true;
}

void TRegistry::CloseKey()
{
    FCurrentPath.clear();
    FKeyOpen = false;
    FWritable = false;
}

bool TRegistry::DeleteKey(const QString &aKey)
{
    const QString key = AbsoluteKey(aKey);
    // Closes the open key when it is the deleted one or lies below it. The added "\" keeps
    // deleting "Soft" from closing "Software".
    if (FKeyOpen && (FCurrentPath.compare(key, Qt::CaseInsensitive) == 0 ||
                     FCurrentPath.startsWith(key + QLatin1Char('\\'), Qt::CaseInsensitive)))
        CloseKey();
    return Hive().DeleteKey(key);
}

QStringList TRegistry::GetKeyNames() const
{
    const TRegistryHive &hive = Hive();
    return FKeyOpen ? hive.KeyNames(FCurrentPath) : QStringList();
}

QStringList TRegistry::GetValueNames() const
{
    const TRegistryHive &hive = Hive();
    return FKeyOpen ? hive.ValueNames(FCurrentPath) : QStringList();
}

bool TRegistry::ValueExists(const QString &aName) const
{
    const TRegistryHive &hive = Hive();
    return FKeyOpen && hive.Value(FCurrentPath, aName).has_value();
}

bool TRegistry::DeleteValue(const QString &aName)
{
    // With a key open for writing, the result tells only whether the hive could be written: a
    // value that was not there counts as deleted.
    return FWritable && Hive().DeleteValue(FCurrentPath, aName);
}

TRegistryHive::TValue TRegistry::ReadTyped(const QString &aName, TRegistryHive::TValueType aType) const
{
    const TRegistryHive &hive = Hive();
    const std::optional<TRegistryHive::TValue> value = FKeyOpen ? hive.Value(FCurrentPath, aName) : std::nullopt;
    if (!value)
        throw ERegistryException(QStringLiteral("Failed to get data for '%1'").arg(aName));
    if (value->Type != aType)
        throw ERegistryException(InvalidType(aName));
    return *value;
}

QString TRegistry::ReadString(const QString &aName) const
{
    // Checked first so that a missing value gives an empty string instead of the exception
    // ReadTyped raises.
    if (!ValueExists(aName))
        return QString();
    return ReadTyped(aName, TRegistryHive::TValueType::String).Text;
}

int TRegistry::ReadInteger(const QString &aName) const
{
    return ReadTyped(aName, TRegistryHive::TValueType::Integer).Integer;
}

bool TRegistry::ReadBool(const QString &aName) const
{
    return ReadInteger(aName) != 0;
}

QByteArray TRegistry::ReadBinary8(const QString &aName) const
{
    QByteArray bytes = ReadTyped(aName, TRegistryHive::TValueType::Binary).Bytes;
    // The callers read exactly eight bytes from the pointer, so a different length has to stop
    // here.
    if (bytes.size() != 8)
        throw ERegistryException(InvalidType(aName));
    return bytes;
}

double TRegistry::ReadFloat(const QString &aName) const
{
    const QByteArray bytes = ReadBinary8(aName);
    const quint64 bits = qFromLittleEndian<quint64>(bytes.constData());
    double value = 0;
    // Copies the bits without converting the number: the stored bytes 00 00 00 00 00 00 F0 3F give
    // 1.0.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

Currency TRegistry::ReadCurrency(const QString &aName) const
{
    return Currency::FromRaw(qFromLittleEndian<qint64>(ReadBinary8(aName).constData()));
}

TDateTime TRegistry::ReadDateTime(const QString &aName) const
{
    return TDateTime(ReadFloat(aName));
}

void TRegistry::WriteValue(const QString &aName, const TRegistryHive::TValue &aValue)
{
    if (!FWritable || !Hive().SetValue(FCurrentPath, aName, aValue))
        throw ERegistryException(QStringLiteral("Failed to set data for '%1'").arg(aName));
}

void TRegistry::WriteString(const QString &aName, const QString &aValue)
{
    TRegistryHive::TValue value;
    value.Type = TRegistryHive::TValueType::String;
    value.Text = aValue;
    WriteValue(aName, value);
}

void TRegistry::WriteInteger(const QString &aName, int aValue)
{
    TRegistryHive::TValue value;
    value.Type = TRegistryHive::TValueType::Integer;
    // Only the member that matches Type is set; the others are not stored.
    value.Integer = aValue;
    WriteValue(aName, value);
}

void TRegistry::WriteBool(const QString &aName, bool aValue)
{
    WriteInteger(aName, aValue ? 1 : 0);
}

void TRegistry::WriteFloat(const QString &aName, double aValue)
{
    quint64 bits = 0;
    std::memcpy(&bits, &aValue, sizeof bits);
    TRegistryHive::TValue value;
    value.Type = TRegistryHive::TValueType::Binary;
    value.Bytes = QByteArray(8, '\0');
    qToLittleEndian(bits, value.Bytes.data());
    WriteValue(aName, value);
}

void TRegistry::WriteCurrency(const QString &aName, Currency aValue)
{
    TRegistryHive::TValue value;
    value.Type = TRegistryHive::TValueType::Binary;
    value.Bytes = QByteArray(8, '\0');
    // The raw integer is stored, not a double, so ReadCurrency gets back the exact amount.
    qToLittleEndian(aValue.Raw(), value.Bytes.data());
    WriteValue(aName, value);
}

void TRegistry::WriteDateTime(const QString &aName, TDateTime aValue)
{
    WriteFloat(aName, aValue.Value());
}
