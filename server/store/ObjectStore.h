#pragma once

#include "server/store/Database.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>
#include <optional>

namespace server {

// A table of the server's own kept in step with the stored objects of one class: the rows a list
// pages through in SQL. Called under the database's lock, after the object was stored or removed.
struct ObjectProjection
{
    std::function<void(Database &db, qint64 id, const QJsonObject &object)> store;
    std::function<void(Database &db, qint64 id)> remove;
};

// Object JSON kept per class path ("Person.TPerson") as the client posted it, the id and the two
// stamps set by the server.
class ObjectStore
{
public:
    explicit ObjectStore(Database &db);
    static void createSchema(Database &db);

    // Stores the object under its "FId" (a new id when 0 or less) and answers the id.
    qint64 save(const QString &classPath, QJsonObject object, qint64 nowMs);
    std::optional<QString> load(const QString &classPath, qint64 id);
    bool contains(const QString &classPath, qint64 id);
    // By decimal id, else the first object one of whose strings equals the text (case ignored).
    std::optional<QString> loadByText(const QString &classPath, const QString &text);
    bool remove(const QString &classPath, qint64 id);
    // Every stored object of the class, by id.
    QList<QJsonObject> loadAll(const QString &classPath);
    // The generic delete of a table: removes the object of that id whose class is "T<table>" in
    // any module ("Person" -> "Person.TPerson"); whether one was removed. nullopt when no object
    // of such a class was ever stored: the server has no such table.
    std::optional<bool> removeFromTable(const QString &table, qint64 id);
    // The classes ever stored (as class keys, in lower case) whose generic delete is that of the
    // table: "T<table>" in any module.
    QStringList storedClassesOfTable(const QString &table);
    // From now on every object of the class stored or removed also goes to the projection.
    // The projection also registers the class.
    void setProjection(const QString &classPath, ObjectProjection projection);
    // A class of objects the server serves (each must have its entry in the privilege table).
    void registerClass(const QString &classPath);
    QStringList registeredClasses() const;

private:
    ObjectProjection projection(const QString &key) const;

    Database &FDb;
    mutable std::mutex FProjectionLock;
    QHash<QString, ObjectProjection> FProjections; // by class key
    QStringList FClasses;                          // class paths as registered
};

} // namespace server
