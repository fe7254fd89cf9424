#pragma once

#include "platform/currency/Currency.h"
#include "platform/datetime/DateTime.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/registry/RegistryHive.h"

#include <QString>
#include <QStringList>

#include <memory>

// A registry value that cannot be read or written as asked.
class ERegistryException : public Exception
{
public:
    using Exception::Exception;
};

enum class TRegistryRootKey
{
    HKEY_CURRENT_USER,
    HKEY_LOCAL_MACHINE,
};

// The folders of the two hives. The defaults are the XDG configuration folders: the user's
// (XDG_CONFIG_HOME, ~/.config) and the machine's first system one (XDG_CONFIG_DIRS, /etc/xdg),
// so the environment moves both; tests pass their own folders.
struct TRegistryRoots
{
    QString User;
    QString Machine;

    static TRegistryRoots Default();
    // The hive file inside a root folder.
    static QString HiveFileName(const QString &aRoot);
    // The file beside it that holds the installation's key for the values stored enciphered.
    static QString KeyFileName(const QString &aRoot);
};

// The platform's registry access object on the file-backed hives: a root key, one open key, typed
// reads and writes. Writes reach the hive file at once. Key paths use "\" as in the registry.
class TRegistry
{
public:
    explicit TRegistry(TRegistryRoots aRoots = TRegistryRoots::Default());
    ~TRegistry();
    TRegistry(const TRegistry &) = delete;
    TRegistry &operator=(const TRegistry &) = delete;

    TRegistryRootKey RootKey() const { return FRootKey; }
    void SetRootKey(TRegistryRootKey aRootKey);
    const QString &CurrentPath() const { return FCurrentPath; }

    bool KeyExists(const QString &aKey);
    // Opens for reading and writing; with aCanCreate a missing key is created. False when the key
    // is missing (without aCanCreate) or the hive cannot be written.
    bool OpenKey(const QString &aKey, bool aCanCreate);
    // False when the key is missing or the hive cannot be read.
    bool OpenKeyReadOnly(const QString &aKey);
    void CloseKey();
    // Deletes the key with everything below it; False when that cannot be written.
    bool DeleteKey(const QString &aKey);
    // The hives are written with these permission bits from now on (TRegistryHive::SetPermissions).
    void SetPermissions(std::optional<QFileDevice::Permissions> aPermissions);

    QStringList GetKeyNames() const;
    QStringList GetValueNames() const;
    bool ValueExists(const QString &aName) const;
    bool DeleteValue(const QString &aName);

    // Reads raise ERegistryException "Invalid data type for 'NAME'" for a value of another type;
    // ReadString of a missing value gives "", the other reads raise "Failed to get data for 'NAME'".
    QString ReadString(const QString &aName) const;
    int ReadInteger(const QString &aName) const;
    bool ReadBool(const QString &aName) const;
    double ReadFloat(const QString &aName) const;
    Currency ReadCurrency(const QString &aName) const;
    TDateTime ReadDateTime(const QString &aName) const;
    TDateTime ReadDate(const QString &aName) const { return ReadDateTime(aName); }
    TDateTime ReadTime(const QString &aName) const { return ReadDateTime(aName); }

    // Writes raise ERegistryException "Failed to set data for 'NAME'" when no key is open for
    // writing or the hive refuses the change.
    void WriteString(const QString &aName, const QString &aValue);
    void WriteInteger(const QString &aName, int aValue);
    void WriteBool(const QString &aName, bool aValue);
    void WriteFloat(const QString &aName, double aValue);
    void WriteCurrency(const QString &aName, Currency aValue);
    void WriteDateTime(const QString &aName, TDateTime aValue);
    void WriteDate(const QString &aName, TDateTime aValue) { WriteDateTime(aName, aValue); }
    void WriteTime(const QString &aName, TDateTime aValue) { WriteDateTime(aName, aValue); }

private:
    TRegistryHive &Hive();
    const TRegistryHive &Hive() const;
    QString AbsoluteKey(const QString &aKey) const;
    TRegistryHive::TValue ReadTyped(const QString &aName, TRegistryHive::TValueType aType) const;
    QByteArray ReadBinary8(const QString &aName) const;
    void WriteValue(const QString &aName, const TRegistryHive::TValue &aValue);

    TRegistryRoots FRoots;
    TRegistryRootKey FRootKey = TRegistryRootKey::HKEY_CURRENT_USER;
    std::unique_ptr<TRegistryHive> FUserHive;
    std::unique_ptr<TRegistryHive> FMachineHive;
    QString FCurrentPath;
    bool FKeyOpen = false;
    bool FWritable = false;
};
