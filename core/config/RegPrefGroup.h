#pragma once

#include "core/config/RegPreferences.h"

#include <QByteArray>
#include <QString>

// A group of preferences of which some texts are stored enciphered (AES-256-GCM with a key built
// into the program). That keeps them from being read at a glance in the hive file, no more: anyone
// holding the program can recover them. Values written by other installations of the old system
// cannot be read and must be entered again.
class TRegPreferencesGroup
{
public:
    TRegPreferencesGroup();
    virtual ~TRegPreferencesGroup() = default;
    TRegPreferencesGroup(const TRegPreferencesGroup &) = delete;
    TRegPreferencesGroup &operator=(const TRegPreferencesGroup &) = delete;

    // Empty stays empty. Otherwise a Base64 text of nonce, ciphertext and tag; a new nonce each time.
    QString EncodeString(const QString &Value) const;
    // Empty stays empty; a text that does not decipher with our key (damaged, or from another
    // installation) also reads as empty.
    QString DecodeString(const QString &Value) const;

    // Appends the group's preferences to aPref.
    virtual void PrepareRegPreferences(TRegPreferences &aPref, const QString &aSufics) = 0;

protected:
    QString fSuffix;

private:
    QByteArray fKey;
};
