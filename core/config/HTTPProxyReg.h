#pragma once

#include "core/config/RegPrefGroup.h"

// The proxy through which the program reaches the application server: machine hive, master key
// "ApplicationServer", values UseProxy, ProxyServer, ProxyPort, ProxyUserName and ProxyPassword
// (both enciphered under the installation's key beside the machine hive) and
// BasicAuthentication, all stored as texts. The hive is written owner-only, as the key file is.
class THTTPProxyReg : public TRegPreferencesGroup
{
public:
    // An empty master key stands for "ApplicationServer".
    explicit THTTPProxyReg(const QString &AMasterKey, TRegistryRoots aRoots = TRegistryRoots::Default());

    void PrepareRegPreferences(TRegPreferences &aPref, const QString &aSufics) override;

    // Booleans are set when their text, lower-cased, is "1" or "true"; the port is 0 when not a
    // number. Values enciphered the old way are written again the new way.
    void GetParams(bool &BUseProxy, QString &BProxyServer, int &BProxyPort, QString &BProxyUserName,
                   QString &BProxyPassword, bool &BBasicAuthentication);
    // Raises ERegistryException with RegistryPermissionMessage() when the machine hive refuses.
    void SetParams(bool AUseProxy, const QString &AProxyServer, int AProxyPort, const QString &AProxyUserName,
                   const QString &AProxyPassword, bool ABasicAuthentication);

private:
    std::unique_ptr<TRegPreferences> CreatePreferences();

    QString FMasterKey;
    TRegistryRoots FRoots;
};
