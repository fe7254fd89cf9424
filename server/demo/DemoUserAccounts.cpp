/*
 * Fills an installation without user groups with a module catalogue, two groups and their
 * accounts, and adds single users on request. The module tree is walked once, giving both the
 * catalogue's JSON and the flat list of tags from which the privileges are made. Groups and users
 * are sent as JSON through the SetObject method in process, so registerUserAccounts() runs before
 * anything is posted. The groups come first, because each user object carries the id its group was
 * given.
 */
#include "server/demo/DemoSeed.h"
#include "server/store/ObjectJson.h"
#include "server/http/Server.h"
#include "server/methods/UserAccounts.h"

#include <QJsonArray>
#include <QJsonDocument>

// The demo installation's groups, users, privileges and module catalogue.

namespace server {

namespace {

// A node may have both a tag and children: "Ustawienia" is 1000 and holds 1002, 1003 and 1005.
struct DemoModule
{
    const char *name;
    int tag;
    QList<DemoModule> children;
};

// This program's modules as the privilege editor shows them; grouping entries have tag 0.
QList<DemoModule> demoModules()
{
    return {
        {"Administracja",
         0,
         {{"Grupy i użytkownicy", 120, {}},
          {"Ustawienia", 1000, {{"Parametry", 1002, {}}, {"Konserwacja", 1003, {}}, {"Sesje", 1005, {}}}}}},
        {"Tessmira",
         43000,
         {{"Mieszkańcy", 43001, {}},
          {"Grupy mieszkańców", 43019, {}},
          {"Typy grup mieszkańców", 43018, {}},
          {"Wykaz kart", 43002, {}},
          {"Ulgi", 43011, {}},
          {"Grupy ulg", 43003, {}},
          {"Ulgi ustawowe", 43004, {}},
          {"Kolejność ulg", 43017, {}},
          {"Wykaz urządzeń", 43005, {}},
          {"Uprawnienia urządzeń", 43007, {}},
          {"Generator raportów", 43010, {}},
          {"Dane urzędu", 43015, {}},
          {"Firmy", 43016, {}},
          {"Szablony wiadomości", 43020, {}},
          {"Formularze i wnioski", 43021, {}},
          {"Słownik ulic", 43022, {}},
          {"Usuwanie danych osobowych", 43023, {}}}},
    };
}

// The resident desk: what a clerk may do; the report generator too, where the clerk prints the
// residents' letters from "Raporty".
const QList<int> ClerkTags = {43000, 43001, 43002, 43003, 43004, 43010, 43011, 43019};

// Goes depth first and appends to tags as a side effect, a parent before its children, so the demo
// tree gives 120, 1000, 1002, 1003, 1005, 43000, 43001 and so on. The caller passes the same list
// through all levels and must not read it before the outermost call returns.
QJsonArray modulesJson(const QList<DemoModule> &modules, QList<int> &tags)
{
    QJsonArray array;
    for (const DemoModule &module : modules) {
        // A grouping entry still goes into the JSON, but gets no privilege of its own.
        if (module.tag > 0)
            tags.append(module.tag);
        array.append(QJsonObject{{QStringLiteral("Name"), QString::fromUtf8(module.name)},
                                 {QStringLiteral("Tag"), module.tag},
                                 {QStringLiteral("Modules"), modulesJson(module.children, tags)}});
    }
    return array;
}

// The values are told apart by position alone: the tag is the third integer and the enabled flag
// the first boolean. The unused places must stay filled, or the later values would shift.
QJsonObject privilegeJson(int tag, bool enabled)
{
    ObjectArrays arrays;
    arrays.stringProperties = {QString()};
    arrays.integerProperties = {0, 0, tag};
    arrays.booleanProperties = {enabled, false};
    return objectJson(0, arrays);
}

// Positional as well: name, login and password are strings 0, 1 and 3, the group and the company
// integers 0 and 1. An id of 0 stands for a new user; the id of an existing row makes it an
// update.
QJsonObject userJson(qint64 id, const QString &name, const QString &login, const QString &password, qint64 groupId,
                     qint64 companyId)
{
    ObjectArrays arrays;
    arrays.stringProperties = {name, login, QString(), password, QString(), QString()};
    arrays.integerProperties = {groupId, companyId, 0};
    arrays.booleanProperties = {true, true, false};
    arrays.dateTimeProperties = {0, 0, 0, 0};
    return objectJson(id, arrays);
}

QJsonObject groupJson(const QString &name, bool editable)
{
    ObjectArrays arrays;
    arrays.stringProperties = {name};
    arrays.booleanProperties = {editable};
    return objectJson(0, arrays);
}

// The class path, such as "Users.TUserGroup", is the call's one path argument. The handler answers
// {"result": [id]}; the first element is returned, and a reply without a number there gives 0.
qint64 postObject(MethodHost &server, const QString &classPath, const QJsonObject &body)
{
    // Through the method itself, so the demo rows are exactly what the program would store.
    const MethodHandler setObject = server.method("POST", QStringLiteral("SetObject"));
    const MethodCall call{"POST",        QStringLiteral("SetObject"),
                          {classPath},   QJsonDocument(body).toJson(QJsonDocument::Compact),
                          SessionInfo{}, server};
    const Reply reply = setObject(call);
    return QJsonDocument::fromJson(reply.body).object().value(QLatin1String("result")).toArray().at(0).toInteger();
}

} // namespace

// One hold of the database lock spans the check and all the inserts.
bool seedDemoUserAccounts(MethodHost &server, const QString &companyCode)
{
    registerUserAccounts(server);
    Database &db = server.database();
    std::lock_guard guard(db.lock());
    // Any group at all counts as seeded, so a database with groups of its own gets neither the
    // catalogue nor the clerk.
    if (toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM user_groups"))) > 0)
        return false;

    QList<int> allTags;
    // Must run before the loop over allTags, which it fills.
    const QJsonArray modules = modulesJson(demoModules(), allTags);
    const QJsonObject catalogue{
        {QStringLiteral("Companies"),
         QJsonArray{
             QJsonObject{{QStringLiteral("CompanyCode"), companyCode},
                         {QStringLiteral("Applications"),
                          QJsonArray{QJsonObject{{QStringLiteral("Id"), 9}, {QStringLiteral("Modules"), modules}}}}}}}};
    db.query(QStringLiteral("INSERT INTO module_catalogue (json) VALUES (?1)"),
             {QString::fromUtf8(QJsonDocument(catalogue).toJson(QJsonDocument::Compact))});

    QJsonArray adminPrivileges;
    QJsonArray clerkPrivileges;
    // Administrators get all 23 tags, clerks the 8 in ClerkTags. A clerk tag that is missing from
    // demoModules() would be dropped here without notice.
    for (const int tag : allTags) {
        adminPrivileges.append(privilegeJson(tag, true));
        if (ClerkTags.contains(tag))
            clerkPrivileges.append(privilegeJson(tag, true));
    }
    const qint64 adminGroup =
        postObject(server, QStringLiteral("Users.TUserGroup"),
                   {{QStringLiteral("UserGroup"), groupJson(QStringLiteral("Administratorzy"), false)},
                    {QStringLiteral("Privileges"), adminPrivileges}});
    const qint64 clerkGroup = postObject(server, QStringLiteral("Users.TUserGroup"),
                                         {{QStringLiteral("UserGroup"), groupJson(QStringLiteral("Urzędnicy"), true)},
                                          {QStringLiteral("Privileges"), clerkPrivileges}});

    // Gives 0 when no company has the code, and the highest id when several do.
    const qint64 companyId = toInt64(db.scalar(
        QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM companies WHERE code = ?1 COLLATE NOCASE"), {companyCode}));
    const SqlResult admins =
        db.query(QStringLiteral("SELECT id, login, name FROM users WHERE login = ?1"), {DemoAccount::Login});
    // The administrator is not created here: an existing account is given the group, the company
    // and the privileges. The query yields id, login, name while userJson() takes the name first,
    // hence admin[2] before admin[1].
    if (!admins.Rows.isEmpty()) {
        const SqlRow &admin = admins.Rows.first();
        // The password stays as it is: an empty one in a user object leaves it unchanged.
        postObject(server, QStringLiteral("Users.TUser"),
                   {{QStringLiteral("User"),
                     userJson(toInt64(admin[0]), toText(admin[2]), toText(admin[1]), QString(), adminGroup, companyId)},
                    {QStringLiteral("Privileges"), adminPrivileges}});
    }
    // A login already taken is left as it is, with its own group and privileges.
    if (isNull(db.scalar(QStringLiteral("SELECT id FROM users WHERE login = ?1"), {DemoClerk::Login}))) {
        postObject(server, QStringLiteral("Users.TUser"),
                   {{QStringLiteral("User"),
                     userJson(0, DemoClerk::Name, DemoClerk::Login, DemoClerk::Password, clerkGroup, companyId)},
                    {QStringLiteral("Privileges"), clerkPrivileges}});
    }
    return true;
}

// Stores a new user with just the given tags and answers the id. The group id is 0, so the rights
// come from the privileges listed here and not from one of the demo groups.
qint64 addDemoUser(Server &server, const QString &login, const QString &password, const QString &name,
                   const QList<int> &tags)
{
    registerUserAccounts(server);
    Database &db = server.database();
    qint64 companyId = 0;
    {
        // Held for this one query; the guard is gone before postObject() runs.
        std::lock_guard guard(db.lock());
        companyId = toInt64(db.scalar(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM companies WHERE is_owner = 1")));
    }
    QJsonArray privileges;
    for (const int tag : tags)
        privileges.append(privilegeJson(tag, true));
    return postObject(server, QStringLiteral("Users.TUser"),
                      {{QStringLiteral("User"), userJson(0, name, login, password, 0, companyId)},
                       {QStringLiteral("Privileges"), privileges}});
}

} // namespace server
