/*
 * Stores a hive as one flat JSON object: each normalized key path maps to an object of values, and
 * each value to its registry type name and data. Sub-keys are not nested; they are found by
 * comparing path prefixes. Queries answer from FKeys, the content as last loaded, so Load has to
 * run first. Every change passes through Change, which locks, loads afresh, edits a copy and
 * writes it; FKeys takes over the copy only once the file is written.
 */
#include "platform/registry/RegistryHive.h"

#include "platform/inifile/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLockFile>

namespace {

const QString TypeKey = QStringLiteral("type");
const QString DataKey = QStringLiteral("data");
const QString RegSz = QStringLiteral("REG_SZ");
const QString RegDword = QStringLiteral("REG_DWORD");
const QString RegBinary = QStringLiteral("REG_BINARY");

// How long a writer waits for another program's change of the same hive.
constexpr int LockTimeoutMs = 5000;

bool IsUnderKey(const QString &aStored, const QString &aKey)
{
    // The size test comes first so that the index stays in range. "Software\A" lies under
    // "Software" because character 8 is the separator; "SoftwareX" does not, and neither does
    // "Software" itself.
    return aStored.size() > aKey.size() && aStored[aKey.size()] == QLatin1Char('\\') &&
           aStored.startsWith(aKey, Qt::CaseInsensitive);
}

QString StoredName(const QJsonObject &aObject, const QString &aName)
{
    // Gives back the spelling as stored, which callers need because QJsonObject itself looks names
    // up with regard to case.
    for (auto it = aObject.begin(); it != aObject.end(); ++it) {
        if (it.key().compare(aName, Qt::CaseInsensitive) == 0)
            return it.key();
    }
    return QString();
}

QJsonObject ValueToJson(const TRegistryHive::TValue &aValue)
{
    switch (aValue.Type) {
    case TRegistryHive::TValueType::String:
        return {{TypeKey, RegSz}, {DataKey, aValue.Text}};
    case TRegistryHive::TValueType::Integer:
        return {{TypeKey, RegDword}, {DataKey, aValue.Integer}};
    case TRegistryHive::TValueType::Binary:
        return {{TypeKey, RegBinary}, {DataKey, QString::fromLatin1(aValue.Bytes.toHex())}};
    }
    return {};
}

std::optional<TRegistryHive::TValue> ValueFromJson(const QJsonValue &aJson)
{
    const QJsonObject object = aJson.toObject();
    const QString type = object.value(TypeKey).toString();
    const QJsonValue data = object.value(DataKey);
    TRegistryHive::TValue value;
    // The type name and the JSON kind of the data must agree; an entry where they do not reads as
    // no value at all.
    if (type == RegSz && data.isString()) {
        value.Type = TRegistryHive::TValueType::String;
        value.Text = data.toString();
    } else if (type == RegDword && data.isDouble()) {
        value.Type = TRegistryHive::TValueType::Integer;
        value.Integer = static_cast<qint32>(data.toInteger());
    } else if (type == RegBinary && data.isString()) {
        value.Type = TRegistryHive::TValueType::Binary;
        value.Bytes = QByteArray::fromHex(data.toString().toLatin1());
    } else {
        return std::nullopt;
    }
    return value;
}

} // namespace

TRegistryHive::TRegistryHive(QString aFileName) : FFileName(std::move(aFileName)) {}

QString TRegistryHive::NormalizeKey(const QString &aKey)
{
    return aKey.split(QLatin1Char('\\'), Qt::SkipEmptyParts).join(QLatin1Char('\\'));
}

bool TRegistryHive::ParseFile(const QByteArray &aBytes, QJsonObject &aKeys)
{
    aKeys = QJsonObject();
    // An empty or blank file counts as an empty hive, though it is no valid JSON.
    if (aBytes.trimmed().isEmpty())
        return true;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(aBytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    const QJsonObject keys = document.object();
    // Keys are handed over only after all have proved to be objects, so a refused file leaves
    // aKeys empty.
    for (auto it = keys.begin(); it != keys.end(); ++it) {
        if (!it.value().isObject())
            return false;
    }
    aKeys = keys;
    return true;
}

bool TRegistryHive::Load()
{
    // Cleared first, so a failed load leaves an empty hive and not the previous content.
    FKeys = QJsonObject();
    QFile file(FFileName);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        FError = file.errorString();
        return false;
    }
    if (!ParseFile(file.readAll(), FKeys)) {
        FError = QStringLiteral("%1: not a registry hive file").arg(FFileName);
        return false;
    }
    return true;
}

QString TRegistryHive::StoredKeyName(const QJsonObject &aKeys, const QString &aKey) const
{
    return StoredName(aKeys, NormalizeKey(aKey));
}

bool TRegistryHive::KeyExists(const QString &aKey) const
{
    const QString key = NormalizeKey(aKey);
    if (key.isEmpty())
        return true;
    for (auto it = FKeys.begin(); it != FKeys.end(); ++it) {
        // A key also exists through what lies below it: storing "Software\A" alone makes
        // "Software" exist.
        if (it.key().compare(key, Qt::CaseInsensitive) == 0 || IsUnderKey(it.key(), key))
            return true;
    }
    return false;
}

QStringList TRegistryHive::KeyNames(const QString &aKey) const
{
    const QString key = NormalizeKey(aKey);
    QStringList names;
    for (auto it = FKeys.begin(); it != FKeys.end(); ++it) {
        QString rest;
        if (key.isEmpty())
            rest = it.key();
        else if (IsUnderKey(it.key(), key))
            rest = it.key().mid(key.size() + 1);
        else
            continue;
        // Only the next path part counts: under "Software", both "A\X" and "A\Y" give "A", listed
        // once.
        const QString name = rest.section(QLatin1Char('\\'), 0, 0);
        if (!names.contains(name, Qt::CaseInsensitive))
            names.append(name);
    }
    return names;
}

QStringList TRegistryHive::ValueNames(const QString &aKey) const
{
    const QString stored = StoredKeyName(FKeys, aKey);
    return stored.isEmpty() ? QStringList() : FKeys.value(stored).toObject().keys();
}

std::optional<TRegistryHive::TValue> TRegistryHive::Value(const QString &aKey, const QString &aName) const
{
    const QString stored = StoredKeyName(FKeys, aKey);
    if (stored.isEmpty())
        return std::nullopt;
    const QJsonObject values = FKeys.value(stored).toObject();
    const QString name = StoredName(values, aName);
    if (name.isNull())
        return std::nullopt;
    return ValueFromJson(values.value(name));
}

bool TRegistryHive::Change(const std::function<void(QJsonObject &)> &aChange)
{
    const QFileInfo info(FFileName);
    if (!QDir().mkpath(info.absolutePath())) {
        FError = QStringLiteral("%1: the folder cannot be created").arg(info.absolutePath());
        return false;
    }
    QLockFile lock(FFileName + QStringLiteral(".lock"));
    if (!lock.tryLock(LockTimeoutMs)) {
        FError = QStringLiteral("%1: cannot be locked").arg(FFileName);
        return false;
    }
    // Loaded only once the lock is held; with an earlier read, another program's change could be
    // overwritten.
    if (!Load())
        return false;
    QJsonObject keys = FKeys;
    // aChange may only edit the object passed in: a nested Change would wait for the lock held
    // here and fail.
    aChange(keys);
    const QByteArray bytes = QJsonDocument(keys).toJson(QJsonDocument::Indented);
    if (!WriteFileAtomically(FFileName, bytes, FPermissions, &FError))
        return false;
    FKeys = keys;
    return true;
}

bool TRegistryHive::CanWrite()
{
    // An empty change still goes through the whole write, so this rewrites the file, or creates it
    // when missing.
    return Change([](QJsonObject &) {});
}

bool TRegistryHive::CreateKey(const QString &aKey)
{
    return Change([&](QJsonObject &keys) {
        const QString key = NormalizeKey(aKey);
        // Tests the freshly loaded keys, and adds an entry even for a key that so far existed only
        // through its sub-keys.
        if (!key.isEmpty() && StoredKeyName(keys, key).isEmpty())
            keys.insert(key, QJsonObject());
    });
}

bool TRegistryHive::SetValue(const QString &aKey, const QString &aName, const TValue &aValue)
{
    return Change([&](QJsonObject &keys) {
        QString stored = StoredKeyName(keys, aKey);
        if (stored.isEmpty())
            stored = NormalizeKey(aKey);
        QJsonObject values = keys.value(stored).toObject();
        const QString name = StoredName(values, aName);
        // An existing value keeps its stored spelling: writing "name" over "Name" replaces the
        // latter and adds no second entry.
        values.insert(name.isNull() ? aName : name, ValueToJson(aValue));
        // The object in values is a copy, so it has to be put back; this also creates a key that
        // was missing.
        keys.insert(stored, values);
    });
}

bool TRegistryHive::DeleteValue(const QString &aKey, const QString &aName)
{
    return Change([&](QJsonObject &keys) {
        const QString stored = StoredKeyName(keys, aKey);
        if (stored.isEmpty())
            return;
        QJsonObject values = keys.value(stored).toObject();
        const QString name = StoredName(values, aName);
        if (!name.isNull()) {
            values.remove(name);
            keys.insert(stored, values);
        }
    });
}

bool TRegistryHive::DeleteKey(const QString &aKey)
{
    const QString key = NormalizeKey(aKey);
    return Change([&](QJsonObject &keys) {
        // A separate list of names, so removing keys does not disturb the loop.
        const QStringList names = keys.keys();
        for (const QString &stored : names) {
            if (stored.compare(key, Qt::CaseInsensitive) == 0 || IsUnderKey(stored, key))
                keys.remove(stored);
        }
    });
}
