#include "core/config/LastLoggedUsers.h"

#include "core/util/FileLog.h"
#include "core/config/LocalConfigLog.h"
#include "core/config/RegPreferences.h"

namespace {

std::unique_ptr<TRegPreferences> CreateLastLoggedUsers(const TRegistryRoots &aRoots)
{
    auto preferences = std::make_unique<TRegPreferences>(QString(), QString(), aRoots);
    preferences->SetRegMasterKey(preferences->RegMasterKey() + QStringLiteral("\\LastLoggedUsers"));
    for (int i = 0; i < LastLoggedUsersCount; ++i) {
        TRegPreference *preference = preferences->Add();
        preference->SetName(QStringLiteral("User%1").arg(i));
        preference->SetLocation(rplUser);
        preference->SetDefaultValue(QString());
    }
    return preferences;
}

} // namespace

QStringList ReadLastLoggedUsers(const TRegistryRoots &aRoots)
{
    const std::unique_ptr<TRegPreferences> preferences = CreateLastLoggedUsers(aRoots);
    preferences->ReadPreferences();
    QStringList logins;
    for (int i = 0; i < LastLoggedUsersCount; ++i)
        logins.append(VarToStr(preferences->Items(i)->Value()));
    return logins;
}

bool WriteLastLoggedUsers(const QStringList &aLogins, const TRegistryRoots &aRoots)
{
    try {
        // The list as stored is not stored again. Each value written replaces the hive file and
        // waits for the disk, a dozen times for the list: on a busy disk that held the closing
        // log-on dialog, and with it the program's end, for seconds.
        QStringList logins = aLogins.mid(0, LastLoggedUsersCount);
        while (logins.size() < LastLoggedUsersCount)
            logins.append(QString());
        if (ReadLastLoggedUsers(aRoots) == logins)
            return true;
        const std::unique_ptr<TRegPreferences> preferences = CreateLastLoggedUsers(aRoots);
        for (int i = 0; i < LastLoggedUsersCount; ++i)
            preferences->Items(i)->SetValue(i < aLogins.size() ? aLogins[i] : QString());
        preferences->DeleteMasterKey(rplUser);
        return preferences->WritePreferences();
    } catch (const Exception &e) {
        qCWarning(lcConfig) << "The last logins could not be stored:" << e.Message();
        WriteLog(QStringLiteral("The last logins could not be stored: ") + e.Message(), flwoDateTime);
    } catch (const std::exception &e) {
        qCWarning(lcConfig) << "The last logins could not be stored:" << e.what();
    }
    return false;
}
