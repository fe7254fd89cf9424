#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <mutex>
#include <optional>

namespace server {

class Database;
class MethodHost;
struct MethodCall;

// The key a method is kept under: its verb and name, both in lower case.
QString methodKey(const QByteArray &verb, const QString &name);

// Who may make one kind of call. The server refuses (403) every method, procedure and class the
// table does not name: a new method or domain has no door open until it is listed here.
struct Gate
{
    enum class Kind
    {
        Nobody,
        Everyone,    // every user logged on
        Privilege,   // the holders of one privilege tag
        OwnRule,     // the rule registered with the method or procedure decides (the caller's own data ...)
        ByClass,     // a generic object method: the gate of the class it names, for what it does
        ByProcedure, // a method that runs a procedure: the gate of the procedure it names
    };
    enum class Operation
    {
        Read,
        Write,
        Remove,
    };

    Kind kind = Kind::Nobody;
    int tag = 0;                           // Privilege
    Operation operation = Operation::Read; // ByClass
    QByteArray procedureKey;               // ByProcedure: the body's key; empty: the path names it

    static Gate everyone() { return make(Kind::Everyone); }
    static Gate privilege(int aTag)
    {
        Gate gate = make(Kind::Privilege);
        gate.tag = aTag;
        return gate;
    }
    static Gate ownRule() { return make(Kind::OwnRule); }
    static Gate byClass(Operation aOperation)
    {
        Gate gate = make(Kind::ByClass);
        gate.operation = aOperation;
        return gate;
    }
    static Gate byProcedure(QByteArray aBodyKey = {})
    {
        Gate gate = make(Kind::ByProcedure);
        gate.procedureKey = std::move(aBodyKey);
        return gate;
    }

private:
    static Gate make(Kind aKind)
    {
        Gate gate;
        gate.kind = aKind;
        return gate;
    }
};

// The gates of one class of objects: reading, writing and deleting.
struct ClassGates
{
    Gate read;
    Gate write;
    Gate remove;
};

// The privilege table of the server: for every method (by verb and name), every procedure and
// every class of objects, the gate a call passes. Holds the server's own entries from the start;
// a test that registers a method, procedure or class of its own lists it too.
class AccessTable
{
public:
    AccessTable();

    void listMethod(const QByteArray &verb, const QString &name, Gate gate);
    void listProcedure(const QString &name, Gate gate);
    void listClass(const QString &classPath, ClassGates gates);

    std::optional<Gate> method(const QByteArray &verb, const QString &name) const;
    std::optional<Gate> procedure(const QString &name) const;
    std::optional<ClassGates> objectClass(const QString &classPath) const;
    // The classes listed whose generic delete procedure "<prefix>_<table>_Delete" names this
    // table: "T<table>" in any module.
    QStringList classesOfTable(const QString &table) const;

private:
    mutable std::mutex FLock;
    QHash<QString, Gate> FMethods; // "get name", lower case
    QHash<QString, Gate> FProcedures;
    QHash<QString, ClassGates> FClasses;
};

// Whether the caller passes the table's gate for the call (the method's own rule runs after);
// a call the table has no entry for is refused and logged.
bool admitsCall(const MethodCall &call);
// Whether the caller may make the call as far as its head shows, before its body is read: false
// only when the table refuses the caller whatever the body holds (a gate that reads the procedure
// from the body passes here and decides with the body). Logs nothing; the caller reports it.
bool admitsCallBeforeBody(const MethodCall &call);
// Whether the caller passes the gate of a procedure run by name.
bool admitsProcedure(const MethodCall &call, const QString &procedure);

// Every method, procedure and class the host registers that the table does not list, as
// "method GET Name", "procedure Name" and "class Module.TName"; empty when each is listed.
QStringList unlistedRegistrations(MethodHost &host);

} // namespace server
