#pragma once

#include "core/config/RegPreferences.h"

#include <QByteArray>
#include <QString>

#include <optional>

// A group of preferences of which some texts are stored enciphered (AES-256-GCM). The key is the
// installation's own: 32 random bytes in a key file beside the hive that holds the values,
// readable by its owner only and made when a value is first enciphered. Values enciphered the
// way the program did before (under a key built into the program) are still read, and say so,
// so that the group writes them again its own way. Values written by other installations of the
// old system cannot be read and must be entered again.
class TRegPreferencesGroup
{
public:
    // aKeyFile: the installation's key file (TRegistryRoots::KeyFileName).
    explicit TRegPreferencesGroup(QString aKeyFile);
    virtual ~TRegPreferencesGroup() = default;
    TRegPreferencesGroup(const TRegPreferencesGroup &) = delete;
    TRegPreferencesGroup &operator=(const TRegPreferencesGroup &) = delete;

    // Empty stays empty. Otherwise "2:" and a Base64 text of nonce, ciphertext and tag; a new
    // nonce each time. Raises Exception when no key can be had.
    QString EncodeString(const QString &Value);
    // Empty stays empty; a text that does not decipher (damaged, from another installation, or
    // without the key file at hand) also reads as empty.
    QString DecodeString(const QString &Value);
    // Whether a value read since the group was made was enciphered the old way.
    bool ReadOldValues() const { return fReadOldValues; }

    // Appends the group's preferences to aPref.
    virtual void PrepareRegPreferences(TRegPreferences &aPref, const QString &aSufics) = 0;

protected:
    QString fSuffix;

private:
    // The installation's key; with aCreate a missing key file is made.
    std::optional<QByteArray> Key(bool aCreate);

    QString fKeyFile;
    std::optional<QByteArray> fKey;
    bool fReadOldValues = false;
};
