/*
 * Reads and writes the six proxy settings of the machine hive, with the user name and password
 * passing through the base class's cipher. GetParams and SetParams each work on a new preference
 * list from CreatePreferences, so a setting read by one call is not reused by the next. A read
 * that meets a value enciphered the old way ends in a call of SetParams. SetParams enciphers
 * first, which may make the key file, then writes the hive, and only then shares the key file with
 * the group.
 */
#include "core/config/HTTPProxyReg.h"

#include "core/config/LocalConfigLog.h"
#include "platform/inifile/AtomicFile.h"
#include "platform/strings/StrUtils.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString UseProxyName = QStringLiteral("UseProxy");
const QString ProxyServerName = QStringLiteral("ProxyServer");
const QString ProxyPortName = QStringLiteral("ProxyPort");
const QString ProxyUserNameName = QStringLiteral("ProxyUserName");
const QString ProxyPasswordName = QStringLiteral("ProxyPassword");
const QString BasicAuthenticationName = QStringLiteral("BasicAuthentication");

bool TextToBool(const QString &aText)
{
    const QString lower = aText.toLower();
    return lower == QLatin1String("1") || lower == QLatin1String("true");
}

// The group the administrator's proxy is shared with: only for root, and only when it exists.
std::optional<gid_t> SharingGroup(const QString &aGroup)
{
    if (aGroup.isEmpty() || ::geteuid() != 0)
        return std::nullopt;
    // getgrnam_r: the program's other threads may look up groups too.
    group entry{};
    group *found = nullptr;
    std::vector<char> buffer(16384);
    // An unknown group gives a zero result with found left null, so both are tested. Either case
    // counts as having no group to share with.
    if (::getgrnam_r(aGroup.toLocal8Bit().constData(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return std::nullopt;
    return found->gr_gid;
}

// Root-owned, readable by aGroup's members: 0640.
bool ShareWithGroup(const QString &aFileName, gid_t aGroup)
{
    const QByteArray name = QFile::encodeName(aFileName);
    // The group is changed before the mode: the other way round, members of the file's former
    // group could read the key for a moment. A failed chown skips chmod, so errno still tells
    // which step went wrong.
    return ::chown(name.constData(), 0, aGroup) == 0 && ::chmod(name.constData(), 0640) == 0;
}

constexpr QFileDevice::Permissions ReadableByAll =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;

} // namespace

// The base class is initialized before the members, so aRoots.Machine is read here before aRoots
// is moved into FRoots.
THTTPProxyReg::THTTPProxyReg(const QString &AMasterKey, TRegistryRoots aRoots, QString aProgramGroup)
    : TRegPreferencesGroup(TRegistryRoots::KeyFileName(aRoots.Machine)),
      FMasterKey(AMasterKey.isEmpty() ? QStringLiteral("ApplicationServer") : AMasterKey), FRoots(std::move(aRoots)),
      FProgramGroup(std::move(aProgramGroup))
{
}

void THTTPProxyReg::PrepareRegPreferences(TRegPreferences &aPref, const QString &)
{
    // All six go to the machine hive. SetParams looks each one up by name and location, so a
    // setting added there must be listed here too.
    for (const QString &name : {UseProxyName, ProxyServerName, ProxyPortName, ProxyUserNameName, ProxyPasswordName,
                                BasicAuthenticationName}) {
        TRegPreference *preference = aPref.Add();
        preference->SetName(name);
        preference->SetLocation(rplComputer);
    }
}

std::unique_ptr<TRegPreferences> THTTPProxyReg::CreatePreferences()
{
    auto preferences = std::make_unique<TRegPreferences>(FMasterKey, QString(), FRoots);
    PrepareRegPreferences(*preferences, QString());
    return preferences;
}

// When the key file cannot be read, the user name and password come back empty while the other
// four settings still arrive.
void THTTPProxyReg::GetParams(bool &BUseProxy, QString &BProxyServer, int &BProxyPort, QString &BProxyUserName,
                              QString &BProxyPassword, bool &BBasicAuthentication)
{
    const std::unique_ptr<TRegPreferences> preferences = CreatePreferences();
    preferences->ReadPreferences();
    BUseProxy = TextToBool(preferences->StrValueOf(UseProxyName));
    BProxyServer = preferences->StrValueOf(ProxyServerName);
    BProxyPort = StrToIntDef(preferences->StrValueOf(ProxyPortName), 0);
    BProxyUserName = DecodeString(preferences->StrValueOf(ProxyUserNameName));
    BProxyPassword = DecodeString(preferences->StrValueOf(ProxyPasswordName));
    BBasicAuthentication = TextToBool(preferences->StrValueOf(BasicAuthenticationName));
    // The two DecodeString calls above set this flag, so it must be asked after them.
    if (!ReadOldValues())
        return;
    // Enciphered the old way, under a key any copy of the program knows: written again under the
    // installation's key, by whoever may write the machine's settings.
    try {
        // The six results are set already, so the caller still gets them when a std::exception
        // stops the rewrite.
        SetParams(BUseProxy, BProxyServer, BProxyPort, BProxyUserName, BProxyPassword, BBasicAuthentication);
    } catch (const std::exception &) {
        qCWarning(lcConfig) << "The proxy settings enciphered the old way could not be written again";
    }
}

void THTTPProxyReg::SetParams(bool AUseProxy, const QString &AProxyServer, int AProxyPort,
                              const QString &AProxyUserName, const QString &AProxyPassword, bool ABasicAuthentication)
{
    const std::unique_ptr<TRegPreferences> preferences = CreatePreferences();
    const auto set = [&](const QString &aName, const QString &aValue) {
        // Find cannot answer null here, because CreatePreferences has just added every name used
        // below under rplComputer.
        preferences->Find(aName, rplComputer)->SetValue(aValue);
    };
    set(UseProxyName, AUseProxy ? QStringLiteral("1") : QStringLiteral("0"));
    set(ProxyServerName, AProxyServer);
    set(ProxyPortName, QString::number(AProxyPort));
    set(ProxyUserNameName, EncodeString(AProxyUserName));
    set(ProxyPasswordName, EncodeString(AProxyPassword));
    set(BasicAuthenticationName, ABasicAuthentication ? QStringLiteral("1") : QStringLiteral("0"));
    // Empty unless root is writing and the group exists; it decides both the hive's permissions
    // and whether the key file is shared.
    const std::optional<gid_t> group = SharingGroup(FProgramGroup);
    // The secrets are enciphered: the hive may be read by all when the key may not.
    preferences->SetPermissions(group ? ReadableByAll : OwnerOnlyPermissions);
    preferences->WritePreferences();
    // An empty user name and password need no key, so the file may rightly be missing. The hive is
    // written by now: an exception from here on does not undo it.
    const QString keyFile = TRegistryRoots::KeyFileName(FRoots.Machine);
    if (group && QFile::exists(keyFile) && !ShareWithGroup(keyFile, *group))
        throw ERegistryException(QStringLiteral("Nie można udostępnić klucza ustawień grupie %1: %2")
                                     .arg(FProgramGroup, QString::fromLocal8Bit(std::strerror(errno))));
}
