#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// One hive of the registry stand-in: a JSON file mapping key paths ("Software\Corvanti\...") to
// their values, each with its registry type. Key paths and value names compare without regard to
// case, as in the registry. Every change re-reads the file under a lock file and replaces it whole
// through a temporary file, so two programs writing different keys never lose each other's values.
class TRegistryHive
{
public:
    enum class TValueType
    {
        String,  // REG_SZ
        Integer, // REG_DWORD
        Binary,  // REG_BINARY
    };
    struct TValue
    {
        TValueType Type = TValueType::String;
        QString Text;       // String
        qint32 Integer = 0; // Integer
        QByteArray Bytes;   // Binary
    };

    // aFileName: the hive's file. Nothing is read until asked.
    explicit TRegistryHive(QString aFileName);

    const QString &FileName() const { return FFileName; }

    // The file as it is now. False when it exists but cannot be read or parsed; a missing file is
    // an empty hive.
    bool Load();

    bool KeyExists(const QString &aKey) const;
    QStringList KeyNames(const QString &aKey) const; // direct sub-keys
    QStringList ValueNames(const QString &aKey) const;
    std::optional<TValue> Value(const QString &aKey, const QString &aName) const;

    // Changes: re-read under the lock, apply, write. False (reason in ErrorString) when the hive
    // cannot be written: no permission, a path in the way, a file that cannot be parsed.
    bool CreateKey(const QString &aKey);
    bool SetValue(const QString &aKey, const QString &aName, const TValue &aValue);
    bool DeleteValue(const QString &aKey, const QString &aName);
    // The key and every key below it.
    bool DeleteKey(const QString &aKey);
    // Whether a change could be written now (the folder can be made and locked).
    bool CanWrite();
    // From now on the file is written with these permission bits (owner-only for a hive that holds
    // a secret); nullopt keeps those of the file it replaces.
    void SetPermissions(std::optional<QFileDevice::Permissions> aPermissions) { FPermissions = aPermissions; }

    const QString &ErrorString() const { return FError; }

    // "\a\\b\" -> "a\b": the form keys are stored and compared in.
    static QString NormalizeKey(const QString &aKey);

private:
    bool Change(const std::function<void(QJsonObject &)> &aChange);
    QString StoredKeyName(const QJsonObject &aKeys, const QString &aKey) const;
    static bool ParseFile(const QByteArray &aBytes, QJsonObject &aKeys);

    QString FFileName;
    QJsonObject FKeys;
    QString FError;
    std::optional<QFileDevice::Permissions> FPermissions;
};
