#pragma once

#include "server/store/Database.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace server {

// One stored version of an object: who saved it, when, why, and the state it saved.
struct ObjectVersion
{
    qint64 id = 0;       // the version's own id, in the id space of its class's objects
    qint64 masterId = 0; // the object the version belongs to
    qint64 userId = 0;
    QString userName;
    qint64 createdMs = 0; // Unix ms
    QString description;
};

// The versions of stored objects, per class path (case ignored). A version is the object's state
// as object JSON whose "FId" is the version's id and "FMasterId" the object's, so a client reads
// an older version with the object's own read and the version's id.
class ObjectHistory
{
public:
    static void createSchema(Database &db);

    // Records aState as a new version of the object masterId unless it equals the object's last
    // version (a save that changed nothing); answers the new version's id, 0 when none was made.
    // An empty description becomes the server's own: "Dodanie rekordu" for the save that added the
    // object (aAdded), "Zmiana rekordu" for any other.
    static qint64 record(Database &db, const QString &classPath, qint64 versionId, qint64 masterId,
                         const ObjectVersion &who, bool aAdded, QJsonObject aState);
    // Whether two states of an object hold the same values (what a save says about itself aside).
    static bool sameState(const QJsonObject &a, const QJsonObject &b);
    static bool hasVersions(Database &db, const QString &classPath, qint64 masterId);
    // The object's versions, oldest first.
    static QList<ObjectVersion> versions(Database &db, const QString &classPath, qint64 masterId);
    // The version's state as object JSON; nullopt when the class has no version of that id.
    static std::optional<QJsonObject> load(Database &db, const QString &classPath, qint64 versionId);
    // Removes every version of the object masterId; answers how many there were.
    static qint64 removeVersions(Database &db, const QString &classPath, qint64 masterId);
    // The largest id among the class's stored objects and versions.
    static qint64 largestId(Database &db, const QString &classPath);
};

} // namespace server
