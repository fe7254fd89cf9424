#include "core/config/HTTPProxyReg.h"

#include "core/config/LocalConfigLog.h"
#include "platform/strings/StrUtils.h"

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

} // namespace

THTTPProxyReg::THTTPProxyReg(const QString &AMasterKey, TRegistryRoots aRoots)
    : TRegPreferencesGroup(TRegistryRoots::KeyFileName(aRoots.Machine)),
      FMasterKey(AMasterKey.isEmpty() ? QStringLiteral("ApplicationServer") : AMasterKey), FRoots(std::move(aRoots))
{
}

void THTTPProxyReg::PrepareRegPreferences(TRegPreferences &aPref, const QString &)
{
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
    if (!ReadOldValues())
        return;
    // Enciphered the old way, under a key any copy of the program knows: written again under the
    // installation's key, by whoever may write the machine's settings.
    try {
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
        preferences->Find(aName, rplComputer)->SetValue(aValue);
    };
    set(UseProxyName, AUseProxy ? QStringLiteral("1") : QStringLiteral("0"));
    set(ProxyServerName, AProxyServer);
    set(ProxyPortName, QString::number(AProxyPort));
    set(ProxyUserNameName, EncodeString(AProxyUserName));
    set(ProxyPasswordName, EncodeString(AProxyPassword));
    set(BasicAuthenticationName, ABasicAuthentication ? QStringLiteral("1") : QStringLiteral("0"));
    // The hive now holds the proxy's secret.
    preferences->SetOwnerOnly(true);
    preferences->WritePreferences();
}
