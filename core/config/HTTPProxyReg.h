#pragma once

#include "core/config/RegPrefGroup.h"

// The group of the machine's users who may read the secrets of a proxy the administrator set.
inline const QString ProgramGroupName = QStringLiteral("tessaria");

// The proxy through which the program reaches the application server: machine hive, master key
// "ApplicationServer", values UseProxy, ProxyServer, ProxyPort, ProxyUserName and ProxyPassword
// (both enciphered under the installation's key beside the machine hive) and
// BasicAuthentication, all stored as texts.
// Written by the administrator (root) while the program's group exists, the proxy serves every
// local user: the hive is readable by all, the key file (and so the user name and password) only
// by root and the group's members (root-owned, 0640). Written by anyone else, or without the
// group, hive and key stay readable by their owner only.
class THTTPProxyReg : public TRegPreferencesGroup
{
public:
    // An empty master key stands for "ApplicationServer"; an empty group shares nothing.
    explicit THTTPProxyReg(const QString &AMasterKey, TRegistryRoots aRoots = TRegistryRoots::Default(),
                           QString aProgramGroup = ProgramGroupName);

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
    QString FProgramGroup;
};
