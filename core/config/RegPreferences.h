#pragma once

#include "platform/registry/Registry.h"
#include "platform/variant/Variant.h"

#include <QString>

#include <memory>
#include <vector>

enum TRegPreferenceType
{
    rptCurrency,
    rptBool,
    rptDate,
    rptDateTime,
    rptFloat,
    rptInteger,
    rptString,
    rptTime,
};

enum TRegPreferenceLocation
{
    rplUser,     // the current user's hive
    rplComputer, // the machine's hive
};

// "Brak uprawnień do rejestru systemowego przechowującego ustawienia!": a key that exists but
// cannot be opened, or a hive that refuses a write.
QString RegistryPermissionMessage();

// One named, typed registry value of the program's preferences key.
class TRegPreference
{
public:
    TRegPreference() = default;
    TRegPreference(const TRegPreference &) = delete;
    TRegPreference &operator=(const TRegPreference &) = delete;

    void Clear();
    void Assign(const TRegPreference &Source);

    const QString &Name() const { return FName; }
    void SetName(const QString &aValue) { FName = aValue; }
    const Variant &Value() const { return FValue; }
    void SetValue(const Variant &aValue) { FValue = aValue; }
    const Variant &DefaultValue() const { return FDefaultValue; }
    void SetDefaultValue(const Variant &aValue) { FDefaultValue = aValue; }
    TRegPreferenceType ReadWriteType() const { return FReadWriteType; }
    void SetReadWriteType(TRegPreferenceType aValue) { FReadWriteType = aValue; }
    TRegPreferenceLocation Location() const { return FLocation; }
    void SetLocation(TRegPreferenceLocation aValue) { FLocation = aValue; }

    // Registry opened on the key. A missing value reads as DefaultValue; a value of another type
    // raises ERegistryException. True otherwise.
    bool Read(const TRegistry &Registry);
    // False when the value cannot be converted or written.
    bool Write(TRegistry &Registry) const;

private:
    Variant FValue;
    Variant FDefaultValue;
    TRegPreferenceType FReadWriteType = rptString;
    QString FName;
    TRegPreferenceLocation FLocation = rplComputer;
};

// The program's preferences under "Software\Corvanti\<master key>\Preferences<suffix>", in the
// user's hive, the machine's hive or both. Read user first, then machine; written machine first,
// then user.
class TRegPreferences
{
public:
    // An empty master key name stands for the application title.
    TRegPreferences(const QString &FMasterKeyName, const QString &aSufix,
                    TRegistryRoots aRoots = TRegistryRoots::Default());
    TRegPreferences(const TRegPreferences &) = delete;
    TRegPreferences &operator=(const TRegPreferences &) = delete;

    int Count() const { return static_cast<int>(FList.size()); }
    // Raise EListError for a bad index.
    TRegPreference *Items(int Index) const;
    void SetItem(int Index, const TRegPreference &Value);
    TRegPreference *Add();
    TRegPreference *Insert(int Index);
    void Delete(int Index);
    void Clear();

    const QString &RegMasterKey() const { return FRegMasterKey; }
    void SetRegMasterKey(const QString &aValue) { FRegMasterKey = aValue; }

    // The first preference of that name (ignoring case) and location, or nullptr.
    TRegPreference *Find(const QString &Name, TRegPreferenceLocation Location) const;
    // The text of the first preference of that name (ignoring case); empty when none.
    QString StrValueOf(const QString &AName) const;

    bool ReadPreferences();
    // The hive files are written with these permission bits (TRegistryHive::SetPermissions).
    void SetPermissions(std::optional<QFileDevice::Permissions> aPermissions) { FPermissions = aPermissions; }
    // Raises ERegistryException with RegistryPermissionMessage() when a hive that holds
    // preferences to write refuses the key.
    bool WritePreferences();
    // Whether the values exist (only AName, compared exactly, when given), user hive first.
    bool ExistsPreferences(const QString &AName);
    bool DeleteMasterKey(TRegPreferenceLocation ALocation);

private:
    static TRegistryRootKey RootKeyOf(TRegPreferenceLocation aLocation);
    bool HasPreferencesOf(TRegPreferenceLocation aLocation) const;
    bool ExistsIn(TRegPreferenceLocation aLocation, const QString &AName);
    void CheckIndex(int Index, bool aInsert) const;

    std::vector<std::unique_ptr<TRegPreference>> FList;
    QString FRegMasterKey;
    TRegistryRoots FRoots;
    std::optional<QFileDevice::Permissions> FPermissions;
};
