/*
 * Holds a list of named, typed preferences and moves their values between memory and one key path
 * in the user's and the machine's registry hives. Callers first fill the list with Add or Insert,
 * giving each entry a name and a location, then call ReadPreferences or WritePreferences, which
 * open the key once per hive and let each entry of that hive read or write itself. The list owns
 * its entries; the pointers handed out by Add, Insert, Items and Find stay valid until the entry
 * is deleted or the list is cleared.
 */
#include "core/config/RegPreferences.h"

#include "core/config/AppEnvironment.h"

QString RegistryPermissionMessage()
{
    return QStringLiteral("Brak uprawnień do rejestru systemowego przechowującego ustawienia!");
}

// Back to an unnamed text in the machine hive, with no value and no default.
void TRegPreference::Clear()
{
    FValue = Variant();
    FDefaultValue = Variant();
    FReadWriteType = rptString;
    FName.clear();
    FLocation = rplComputer;
}

void TRegPreference::Assign(const TRegPreference &Source)
{
    FValue = Source.FValue;
    FDefaultValue = Source.FDefaultValue;
    FReadWriteType = Source.FReadWriteType;
    FName = Source.FName;
    FLocation = Source.FLocation;
}

bool TRegPreference::Read(const TRegistry &Registry)
{
    // A missing value is not an error: the default takes its place, and the answer is true as
    // well.
    if (!Registry.ValueExists(FName)) {
        FValue = FDefaultValue;
        return true;
    }
    // The stored value is read as the type set in this preference; FReadWriteType must therefore
    // match the one used when writing. Unlike Write, this method catches no exception of the
    // registry.
    switch (FReadWriteType) {
    case rptCurrency:
        FValue = Registry.ReadCurrency(FName);
        break;
    case rptBool:
        FValue = Registry.ReadBool(FName);
        break;
    case rptDate:
        FValue = Registry.ReadDate(FName);
        break;
    case rptDateTime:
        FValue = Registry.ReadDateTime(FName);
        break;
    case rptFloat:
        FValue = Registry.ReadFloat(FName);
        break;
    case rptInteger:
        FValue = Registry.ReadInteger(FName);
        break;
    case rptString:
        FValue = Registry.ReadString(FName);
        break;
    case rptTime:
        FValue = Registry.ReadTime(FName);
        break;
    }
    return true;
}

bool TRegPreference::Write(TRegistry &Registry) const
{
    // Covers the conversion of FValue as well as the registry call: an Exception from either is
    // answered with false.
    try {
        switch (FReadWriteType) {
        case rptCurrency:
            Registry.WriteCurrency(FName, FValue.AsCurrency());
            break;
        case rptBool:
            Registry.WriteBool(FName, FValue.AsBoolean());
            break;
        case rptDate:
            Registry.WriteDate(FName, FValue.AsDateTime());
            break;
        case rptDateTime:
            Registry.WriteDateTime(FName, FValue.AsDateTime());
            break;
        case rptFloat:
            Registry.WriteFloat(FName, FValue.AsDouble());
            break;
        case rptInteger:
            Registry.WriteInteger(FName, FValue.AsInteger());
            break;
        case rptString:
            Registry.WriteString(FName, VarToStr(FValue));
            break;
        case rptTime:
            Registry.WriteTime(FName, FValue.AsDateTime());
            break;
        }
    } catch (const Exception &) {
        return false;
    }
    return true;
}

// An empty master key name stands for the application's title. With "ApplicationServer" and no
// suffix the path ends in "\ApplicationServer\Preferences". Both texts go into one arg call, so a
// "%2" inside the name is not taken for a placeholder.
TRegPreferences::TRegPreferences(const QString &FMasterKeyName, const QString &aSufix, TRegistryRoots aRoots)
    : FRegMasterKey(QStringLiteral("Software\\Corvanti\\%1\\Preferences%2")
                        .arg(FMasterKeyName.isEmpty() ? ApplicationTitle() : FMasterKeyName, aSufix)),
      FRoots(std::move(aRoots))
{
}

void TRegPreferences::CheckIndex(int Index, bool aInsert) const
{
    // Inserting may also name the place just after the last entry. With three entries, index 3 is
    // good for Insert but raises EListError for Items and Delete.
    if (Index < 0 || Index > Count() || (!aInsert && Index == Count()))
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
}

TRegPreference *TRegPreferences::Items(int Index) const
{
    CheckIndex(Index, false);
    return FList[Index].get();
}

void TRegPreferences::SetItem(int Index, const TRegPreference &Value)
{
    // Copies into the existing entry instead of replacing it, so pointers to it stay valid; Items
    // checks the index.
    Items(Index)->Assign(Value);
}

TRegPreference *TRegPreferences::Add()
{
    FList.push_back(std::make_unique<TRegPreference>());
    return FList.back().get();
}

TRegPreference *TRegPreferences::Insert(int Index)
{
    CheckIndex(Index, true);
    return FList.insert(FList.begin() + Index, std::make_unique<TRegPreference>())->get();
}

void TRegPreferences::Delete(int Index)
{
    CheckIndex(Index, false);
    FList.erase(FList.begin() + Index);
}

void TRegPreferences::Clear()
{
    FList.clear();
}

// Name and location must both match, as the same name may stand once for the user and once for the
// machine. Answers null when nothing fits.
TRegPreference *TRegPreferences::Find(const QString &Name, TRegPreferenceLocation Location) const
{
    for (const auto &preference : FList) {
        if (preference->Location() == Location && preference->Name().compare(Name, Qt::CaseInsensitive) == 0)
            return preference.get();
    }
    return nullptr;
}

// The location is not looked at: of entries with the same name, the first in the list answers. An
// unknown name gives an empty text, just like an empty value.
QString TRegPreferences::StrValueOf(const QString &AName) const
{
    for (const auto &preference : FList) {
        if (preference->Name().compare(AName, Qt::CaseInsensitive) == 0)
            return VarToStr(preference->Value());
    }
    return QString();
}

TRegistryRootKey TRegPreferences::RootKeyOf(TRegPreferenceLocation aLocation)
{
    // Every location other than rplUser leads to the machine hive.
    return aLocation == rplUser ? TRegistryRootKey::HKEY_CURRENT_USER : TRegistryRootKey::HKEY_LOCAL_MACHINE;
}

bool TRegPreferences::HasPreferencesOf(TRegPreferenceLocation aLocation) const
{
    for (const auto &preference : FList) {
        if (preference->Location() == aLocation)
            return true;
    }
    return false;
}

bool TRegPreferences::ReadPreferences()
{
    TRegistry registry(FRoots);
    for (const TRegPreferenceLocation location : {rplUser, rplComputer}) {
        registry.SetRootKey(RootKeyOf(location));
        // A hive whose key does not open is passed over without an error, and its entries keep the
        // values they had. Defaults are applied in TRegPreference::Read, which is not reached
        // then.
        if (!registry.OpenKeyReadOnly(FRegMasterKey))
            continue;
        for (const auto &preference : FList) {
            if (preference->Location() == location)
                preference->Read(registry);
        }
        registry.CloseKey();
    }
    return true;
}

bool TRegPreferences::WritePreferences()
{
    TRegistry registry(FRoots);
    // Given before the first OpenKey, so that they are in force for whatever is created or written
    // below.
    registry.SetPermissions(FPermissions);
    for (const TRegPreferenceLocation location : {rplComputer, rplUser}) {
        // Without this test, a list with only user entries would also open the machine's key for
        // writing, and fail for users who lack the right to it.
        if (!HasPreferencesOf(location))
            continue;
        registry.SetRootKey(RootKeyOf(location));
        // The machine comes first, so a refusal there stops the call before the user's hive is
        // touched. A refusal at the user's hive leaves the machine's values written.
        if (!registry.OpenKey(FRegMasterKey, true))
            throw ERegistryException(RegistryPermissionMessage());
        for (const auto &preference : FList) {
            if (preference->Location() == location)
                preference->Write(registry);
        }
        registry.CloseKey();
    }
    return true;
}

bool TRegPreferences::ExistsIn(TRegPreferenceLocation aLocation, const QString &AName)
{
    TRegistry registry(FRoots);
    registry.SetRootKey(RootKeyOf(aLocation));
    // A missing key simply means no; a key that is there but does not open raises an exception, so
    // the two cases stay apart.
    if (!registry.KeyExists(FRegMasterKey))
        return false;
    if (!registry.OpenKeyReadOnly(FRegMasterKey))
        throw ERegistryException(RegistryPermissionMessage());
    bool exists = false;
    for (const auto &preference : FList) {
        // An empty AName asks about every entry of this location. If only the first of two is
        // stored, the loop stops at the second and the answer is false; with no matching entry it
        // is false too.
        if (preference->Location() != aLocation || (!AName.isEmpty() && preference->Name() != AName))
            continue;
        exists = registry.ValueExists(preference->Name());
        if (!exists)
            break;
    }
    registry.CloseKey();
    return exists;
}

bool TRegPreferences::ExistsPreferences(const QString &AName)
{
    // The machine hive is asked only when the user's hive says no.
    return ExistsIn(rplUser, AName) || ExistsIn(rplComputer, AName);
}

// Only the stored key goes; the entries in memory keep their values. WriteLastLoggedUsers relies
// on this when it sets the values, deletes the key and then writes. A key that does not exist
// counts as deleted.
bool TRegPreferences::DeleteMasterKey(TRegPreferenceLocation ALocation)
{
    TRegistry registry(FRoots);
    registry.SetRootKey(RootKeyOf(ALocation));
    if (!registry.KeyExists(FRegMasterKey))
        return true;
    return registry.DeleteKey(FRegMasterKey);
}
