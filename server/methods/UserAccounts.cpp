/*
 * Keeps the program's users and groups in tables and presents them to clients as object JSON, so
 * the generic object methods are wrapped to divert these two classes here and pass on the rest. A
 * saved user is split over its log-on row, its profile row and its privilege rows, and reading
 * joins the first two back together in the same array positions. Group privileges are templates:
 * they reach a user only when a reset copies them. Writes that depend on an earlier check hold the
 * database lock across both, and password hashing is done before that lock is taken.
 */
#include "server/methods/UserAccounts.h"

#include "server/store/ObjectChecks.h"
#include "server/store/ObjectJson.h"
#include "server/methods/Devices.h"
#include "server/methods/MethodHost.h"
#include "server/base/ServerError.h"
#include "server/methods/Privileges.h"
#include "server/store/PasswordHash.h"
#include "server/methods/UserAccountLinks.h"
#include "server/methods/LpcParameters.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QRegularExpression>

// Users live in the server's "users" table (log-on) with a profile row for the rest of the
// program's user record; their privileges are the privilege objects the program posted. Groups
// and their privileges are rows. Passwords are never sent back.

namespace server {

namespace {

const QString UserClass = QStringLiteral("users.tuser");
const QString GroupClass = QStringLiteral("users.tusergroup");
constexpr qint64 PasswordRulesSet = 224;
constexpr int PasswordPatternItem = 100;
// An SQL expression, spliced into the statement text with arg() so that SQLite evaluates it; bound
// as a parameter it would be stored as this literal text. It gives local time with milliseconds.
const QString NowText = QStringLiteral("strftime('%Y-%m-%d %H:%M:%f','now','localtime')");

// Groups keep their times as text written by SQLite, while profiles keep them as integers. The
// column defaults of a profile match the COALESCE fallbacks in userObject, so a user without a
// profile row reads like one with an untouched profile.
void createUserSchema(Database &db)
{
    db.exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS user_groups ("
        " id INTEGER PRIMARY KEY, name TEXT NOT NULL, readonly INTEGER NOT NULL DEFAULT 0,"
        " created TEXT, modified TEXT);"
        "CREATE TABLE IF NOT EXISTS group_privileges ("
        " id INTEGER PRIMARY KEY, group_id INTEGER NOT NULL, tag INTEGER NOT NULL, enabled INTEGER NOT NULL,"
        " rules TEXT NOT NULL DEFAULT '', created TEXT, modified TEXT);"
        "CREATE TABLE IF NOT EXISTS user_profiles ("
        " user_id INTEGER PRIMARY KEY, group_id INTEGER NOT NULL DEFAULT 0, email TEXT NOT NULL DEFAULT '',"
        " sys_login TEXT NOT NULL DEFAULT '', company_gov_id INTEGER NOT NULL DEFAULT 0,"
        " removable INTEGER NOT NULL DEFAULT 1, lock_branch_filter INTEGER NOT NULL DEFAULT 0,"
        " valid_from INTEGER NOT NULL DEFAULT 0, valid_to INTEGER NOT NULL DEFAULT 0,"
        " last_visit INTEGER NOT NULL DEFAULT 0, last_password_modified INTEGER NOT NULL DEFAULT 0,"
        " created INTEGER NOT NULL DEFAULT 0, modified INTEGER NOT NULL DEFAULT 0);"
        "CREATE TABLE IF NOT EXISTS module_catalogue (id INTEGER PRIMARY KEY, json TEXT NOT NULL);"
        "CREATE TABLE IF NOT EXISTS http_user_privileges (login TEXT NOT NULL, tag INTEGER NOT NULL);"));
}

// A missing key or a value that is not an array gives an empty array, so callers check the size
// before they index.
QJsonArray arrayOf(const QJsonObject &object, const char *key)
{
    return object.value(QLatin1String(key)).toArray();
}

QString jsonText(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Builds the user's object from the log-on row and, by outer joins, the profile and the group
// name; a user with neither still gets an answer. The positions in the arrays are a contract with
// saveUser, which reads the same places back, so the two must change together.
std::optional<QString> userObject(Database &db, qint64 id)
{
    const SqlResult rows = db.query(
        QStringLiteral("SELECT u.id, u.name, u.login, COALESCE(g.name, ''), COALESCE(p.email, ''),"
                       " COALESCE(p.sys_login, ''), COALESCE(p.group_id, 0), u.company_id,"
                       " COALESCE(p.company_gov_id, 0), COALESCE(p.removable, 1), u.enabled,"
                       " COALESCE(p.lock_branch_filter, 0), COALESCE(p.valid_from, 0), COALESCE(p.valid_to, 0),"
                       " COALESCE(p.last_visit, 0), COALESCE(p.last_password_modified, 0),"
                       " COALESCE(p.created, 0), COALESCE(p.modified, 0)"
                       " FROM users u LEFT JOIN user_profiles p ON p.user_id = u.id"
                       " LEFT JOIN user_groups g ON g.id = p.group_id WHERE u.id = ?1"),
        {id});
    if (rows.Rows.isEmpty())
        return std::nullopt;
    const SqlRow &r = rows.Rows.first();
    ObjectArrays arrays;
    // The fourth string is the password's place and stays empty. A client that posts the object
    // back unchanged therefore sends an empty password, which saveUser takes as "keep the stored
    // one".
    arrays.stringProperties = {toText(r[1]), toText(r[2]), toText(r[3]), QString(), toText(r[4]), toText(r[5])};
    arrays.stringLengths = {50, 100, 0, 0, 0, 100};
    // Group, company and company_gov_id in that order; the booleans that follow are removable,
    // enabled and lock_branch_filter.
    arrays.integerProperties = {toInt64(r[6]), toInt64(r[7]), toInt64(r[8])};
    arrays.booleanProperties = {toInt64(r[9]) != 0, toInt64(r[10]) != 0, toInt64(r[11]) != 0};
    arrays.dateTimeProperties = {toInt64(r[12]), toInt64(r[13]), toInt64(r[14]), toInt64(r[15])};
    return jsonText(objectJson(id, arrays, toInt64(r[16]), toInt64(r[17])));
}

// The privilege objects of a user as posted, each given its row id, owner and owner type.
void storeUserPrivileges(Database &db, qint64 userId, const QJsonArray &privileges)
{
    // The posted list replaces the whole set, so a privilege missing from it is gone afterwards.
    // Callers hold the database lock, which keeps others that take it from seeing the half-built
    // list.
    db.query(QStringLiteral("DELETE FROM privileges WHERE user_id = ?1"), {userId});
    for (const QJsonValue &value : privileges) {
        // An element may be an object or a text holding the object's JSON; text that does not
        // parse ends up as an empty object.
        QJsonObject privilege =
            value.isObject() ? value.toObject() : QJsonDocument::fromJson(value.toString().toUtf8()).object();
        // The row goes in with empty JSON first, because the object must contain its own row id,
        // which exists only after the insert. The update at the end of the loop fills it in.
        const qint64 rowId =
            db.insert(QStringLiteral("INSERT INTO privileges (user_id, json) VALUES (?1, '')"), {userId});
        QJsonArray integers = arrayOf(privilege, "fIntegerProperties");
        // Makes places 0 to 2 exist before they are assigned; an absent tag at place 2 becomes 0.
        while (integers.size() < 3)
            integers.append(0);
        // Whatever owner was posted is overwritten. For a new user the client could not have known
        // the id, which saveUser receives only from its insert.
        integers[0] = userId;
        integers[1] = 0; // a user's own privilege
        privilege.insert(QStringLiteral("FId"), rowId);
        privilege.insert(QStringLiteral("fIntegerProperties"), integers);
        db.query(QStringLiteral("UPDATE privileges SET json = ?1 WHERE id = ?2"), {jsonText(privilege), rowId});
    }
}

// Stores the user, its profile and its privileges in one transaction and returns the user's id,
// new or old. Checks that need no database and the slow hashing come first, so that a malformed
// object costs others no waiting.
qint64 saveUser(MethodHost &server, const QJsonObject &body)
{
    Database &db = server.database();
    const QJsonObject user = body.value(QLatin1String("User")).toObject();
    checkSavedObject(QStringLiteral("Users.TUser"), user);
    const QJsonArray strings = arrayOf(user, "fStringProperties");
    const QJsonArray integers = arrayOf(user, "fIntegerProperties");
    const QJsonArray booleans = arrayOf(user, "fBooleanProperties");
    const QJsonArray dates = arrayOf(user, "fDateTimeProperties");
    // The limits are one more than the highest place read below: strings up to 5, integers and
    // booleans up to 2, dates up to 3.
    if (strings.size() < 6 || integers.size() < 3 || booleans.size() < 3 || dates.size() < 4)
        throw ServerError(500, "Internal Server Error", QStringLiteral("SetObject: not a user object"));
    const QString login = strings[1].toString().trimmed();
    // The login was trimmed above, so one made of blanks is refused as well.
    if (login.isEmpty())
        throw ServerError(500, "Internal Server Error", QStringLiteral("SetObject: a user needs a login"));

    qint64 id = user.value(QLatin1String("FId")).toInteger();
    // The hash is made before the database is held: it takes a tenth of a second.
    const QString password = strings[3].toString();
    // A new user gets a hash in every case, since its row needs one. For a stored user without a
    // posted password the text stays empty, and the update below must then leave the password
    // column alone.
    const QString hashed =
        id <= 0 || !password.isEmpty() ? hashPassword(password, server.config().passwordCost) : QString();
    // Taken before BEGIN and released after COMMIT or ROLLBACK, so that other code using this lock
    // cannot put its statements into this transaction.
    std::lock_guard guard(db.lock());
    db.exec(QStringLiteral("BEGIN"));
    try {
        // Only a positive id is looked up; 0 or less goes straight to the insert. The result is
        // handed to refuseUnknownId before anything is written.
        const bool exists = id > 0 && !isNull(db.scalar(QStringLiteral("SELECT 1 FROM users WHERE id = ?1"), {id}));
        if (id > 0)
            refuseUnknownId(exists, id);
        if (exists) {
            // The password is left out here on purpose and has its own statement, so editing a
            // name or company does not disturb the log-on.
            db.query(
                QStringLiteral("UPDATE users SET login = ?1, name = ?2, company_id = ?3, enabled = ?4 WHERE id = ?5"),
                {login, strings[0].toString(), integers[1].toInteger(), qint64(booleans[1].toBool()), id});
            if (!password.isEmpty())
                db.query(QStringLiteral("UPDATE users SET password = ?1 WHERE id = ?2"), {hashed, id});
        } else {
            // A new user without a name is given its login as name; the update above stores the
            // name just as posted, even when it is empty.
            id = db.insert(QStringLiteral("INSERT INTO users (login, password, name, company_id, enabled)"
                                          " VALUES (?1, ?2, ?3, ?4, ?5)"),
                           {login, hashed, strings[0].toString().isEmpty() ? login : strings[0].toString(),
                            integers[1].toInteger(), qint64(booleans[1].toBool())});
        }
        // Must be read before the next statement, because INSERT OR REPLACE drops the old profile
        // row and its creation time with it. MAX answers a row even when there is no profile, and
        // the resulting 0 makes the current time the creation time.
        const qint64 created =
            exists
                ? toInt64(db.scalar(
                      QStringLiteral("SELECT COALESCE(MAX(created), 0) FROM user_profiles WHERE user_id = ?1"), {id}))
                : 0;
        // The row is replaced as a whole, so a profile column added later has to be listed here
        // too, or each save would set it back to its default.
        db.query(QStringLiteral("INSERT OR REPLACE INTO user_profiles (user_id, group_id, email, sys_login,"
                                " company_gov_id, removable, lock_branch_filter, valid_from, valid_to, last_visit,"
                                " last_password_modified, created, modified)"
                                " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)"),
                 {id, integers[0].toInteger(), strings[4].toString(), strings[5].toString(), integers[2].toInteger(),
                  qint64(booleans[0].toBool()), qint64(booleans[2].toBool()), dates[0].toInteger(),
                  dates[1].toInteger(), dates[2].toInteger(), dates[3].toInteger(),
                  created > 0 ? created : server.nowMs(), server.nowMs()});
        storeUserPrivileges(db, id, arrayOf(body, "Privileges"));
        // Committed before sessions are closed, so a save that fails in one of the steps above
        // logs nobody off.
        db.exec(QStringLiteral("COMMIT"));
        // A disabled user is logged off everywhere at once.
        if (!booleans[1].toBool())
            server.sessions().closeUser(id);
        return id;
    } catch (...) {
        // A failure in any statement takes back the user, profile and privilege rows together, and
        // the caller still receives the original error.
        db.exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

// The "ReadOnly" key written here is the one resetUserPrivileges looks up when it copies a group
// privilege to a user.
QString rulesText(bool readOnly)
{
    return jsonText(QJsonObject{{QStringLiteral("ReadOnly"), readOnly}});
}

// Stores a group and its full privilege list in one transaction, following the same pattern as
// saveUser. Members are not touched: their own privileges change only when one of the reset
// procedures runs.
qint64 saveGroup(MethodHost &server, const QJsonObject &body)
{
    Database &db = server.database();
    const QJsonObject group = body.value(QLatin1String("UserGroup")).toObject();
    checkSavedObject(QStringLiteral("Users.TUserGroup"), group);
    const QJsonArray strings = arrayOf(group, "fStringProperties");
    const QJsonArray booleans = arrayOf(group, "fBooleanProperties");
    // One element of each is enough, since only the first string (the name) and the first boolean
    // are read.
    if (strings.isEmpty() || booleans.isEmpty())
        throw ServerError(500, "Internal Server Error", QStringLiteral("SetObject: not a user group object"));

    std::lock_guard guard(db.lock());
    db.exec(QStringLiteral("BEGIN"));
    try {
        qint64 id = group.value(QLatin1String("FId")).toInteger();
        const bool exists =
            id > 0 && !isNull(db.scalar(QStringLiteral("SELECT 1 FROM user_groups WHERE id = ?1"), {id}));
        if (id > 0)
            refuseUnknownId(exists, id);
        if (exists) {
            // The object's boolean means the reverse of the column. A posted true is stored as
            // readonly 0, which lets ADMIN_UserGroup_Delete remove the group; a posted false is
            // stored as 1 and keeps it.
            db.query(QStringLiteral("UPDATE user_groups SET name = ?1, readonly = ?2, modified = %1 WHERE id = ?3")
                         .arg(NowText),
                     {strings[0].toString(), qint64(!booleans[0].toBool()), id});
        } else {
            id = db.insert(QStringLiteral("INSERT INTO user_groups (name, readonly, created, modified)"
                                          " VALUES (?1, ?2, %1, %1)")
                               .arg(NowText),
                           {strings[0].toString(), qint64(!booleans[0].toBool())});
        }
        // The list is rewritten rather than merged, so group privileges get new row ids with each
        // save and their created time is that of the last save.
        db.query(QStringLiteral("DELETE FROM group_privileges WHERE group_id = ?1"), {id});
        for (const QJsonValue &value : arrayOf(body, "Privileges")) {
            const QJsonObject privilege =
                value.isObject() ? value.toObject() : QJsonDocument::fromJson(value.toString().toUtf8()).object();
            // Here at() gives an undefined value beyond the end, which converts to 0 or false, so
            // short arrays need no size check. Flags of [true] store enabled 1 and the rules
            // {"ReadOnly":false}.
            const QJsonArray integers = arrayOf(privilege, "fIntegerProperties");
            const QJsonArray flags = arrayOf(privilege, "fBooleanProperties");
            db.query(QStringLiteral("INSERT INTO group_privileges (group_id, tag, enabled, rules, created, modified)"
                                    " VALUES (?1, ?2, ?3, ?4, %1, %1)")
                         .arg(NowText),
                     {id, integers.at(2).toInteger(), qint64(flags.at(0).toBool()), rulesText(flags.at(1).toBool())});
        }
        db.exec(QStringLiteral("COMMIT"));
        return id;
    } catch (...) {
        db.exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

// The where text is either empty or a complete clause starting with WHERE, whose values come
// through params. The column list must keep the order of the selected fields.
ResultTable groupRows(Database &db, const QString &where, const QList<SqlValue> &params)
{
    return tableFromSql(db,
                        QStringLiteral("SELECT id, name, created, modified, readonly FROM user_groups ") + where +
                            QStringLiteral(" ORDER BY id"),
                        params,
                        {{QStringLiteral("ID"), FieldKind::Integer},
                         {QStringLiteral("NAME"), FieldKind::String, 50},
                         {QStringLiteral("CREATED"), FieldKind::DateTime},
                         {QStringLiteral("MODIFIED"), FieldKind::DateTime},
                         {QStringLiteral("READONLY"), FieldKind::Boolean}});
}

// The group's privileges become the user's own.
void resetUserPrivileges(Database &db, qint64 userId)
{
    // MAX gives a row even without a profile, and the group is then 0. SQLite numbers new groups
    // from 1, so such a user normally finds no group privileges and ends up with none of its own.
    const qint64 groupId = toInt64(
        db.scalar(QStringLiteral("SELECT COALESCE(MAX(group_id), 0) FROM user_profiles WHERE user_id = ?1"), {userId}));
    const SqlResult rows = db.query(
        QStringLiteral("SELECT tag, enabled, rules FROM group_privileges WHERE group_id = ?1 ORDER BY id"), {groupId});
    QJsonArray privileges;
    for (const SqlRow &row : rows.Rows) {
        ObjectArrays arrays;
        arrays.stringProperties = {QString()};
        arrays.integerProperties = {userId, 0, toInt64(row[0])};
        // Rules without the "ReadOnly" key, or text that is not JSON, count as not read-only.
        const bool readOnly =
            QJsonDocument::fromJson(toText(row[2]).toUtf8()).object().value(QLatin1String("ReadOnly")).toBool();
        arrays.booleanProperties = {toInt64(row[1]) != 0, readOnly};
        // The id 0 is only a filler; storeUserPrivileges puts the real row id in, and sets the
        // owner again as well.
        privileges.append(objectJson(0, arrays));
    }
    storeUserPrivileges(db, userId, privileges);
}

// The rule a new password follows, as the password dialog checks it: not blank, no Polish
// letter, nothing that would split the procedure's parameters, and a match of the pattern of
// the password set (224, item 100) when it has one.
bool followsPasswordRules(MethodHost &server, const QString &password)
{
    if (password.trimmed().isEmpty())
        return false;
    // Lowered by Polish rules so that one list of small letters also catches the capitals: "Ż"
    // becomes "ż" and is refused.
    const QString lower = QLocale(QLocale::Polish).toLower(password);
    for (const QChar letter : QStringLiteral("ąćęłńóśźż"))
        if (lower.contains(letter))
            return false;
    if (password.contains(QLatin1Char('\r')) || password.contains(QLatin1Char('\n')) ||
        password.contains(QStringLiteral(", @")))
        return false;
    const QString pattern = storedLpcItem(server.objects(), PasswordRulesSet, PasswordPatternItem);
    if (pattern.isEmpty())
        return true;
    // The match is not anchored: a pattern of "\d" accepts "abc1", and a rule for the whole
    // password must bring its own ^ and $. A pattern that does not compile refuses every password.
    const QRegularExpression rule(pattern);
    return rule.isValid() && rule.match(password).hasMatch();
}

// Shared by the change and reset procedures and answers 1 when the password was replaced, 0 for
// every refusal, without telling which. The where text is a condition on users with ?1 standing
// for who. With checkOld the old password must be right and the new one must differ from it.
qint64 passwordChange(MethodHost &server, const QString &where, const SqlValue &who, const ParamList &params,
                      bool checkOld)
{
    Database &db = server.database();
    // The hashes are checked and made with the database free for the others; the change lands
    // only on the password that was checked.
    const SqlResult rows = db.query(QStringLiteral("SELECT id, password FROM users WHERE ") + where, {who});
    if (rows.Rows.isEmpty())
        return 0;
    // Kept as the mark of the password that was checked; the transaction below compares the row
    // with it again.
    const QString stored = toText(rows.Rows.first()[1]);
    if (checkOld && !verifyPassword(stored, params.text(QStringLiteral("oldpassword"))))
        return 0;
    const QString newPassword = params.text(QStringLiteral("newpassword"));
    // Only a change insists on a different password; a reset may set the same one again.
    if (!followsPasswordRules(server, newPassword) ||
        (checkOld && newPassword == params.text(QStringLiteral("oldpassword"))))
        return 0;
    const QString hashed = hashPassword(newPassword, server.config().passwordCost);
    const qint64 id = toInt64(rows.Rows.first()[0]);
    const qint64 nowMs = server.nowMs();
    Transaction together(db);
    // Hashing ran without the lock, so another change may have landed meanwhile. The stored hash
    // then differs, and this attempt answers 0 instead of overwriting the newer password.
    if (isNull(db.scalar(QStringLiteral("SELECT 1 FROM users WHERE id = ?1 AND password = ?2"), {id, stored})))
        return 0;
    db.query(QStringLiteral("UPDATE users SET password = ?1 WHERE id = ?2"), {hashed, id});
    // A user without a profile row matches nothing here; the password change stands all the same.
    db.query(QStringLiteral("UPDATE user_profiles SET last_password_modified = ?1 WHERE user_id = ?2"), {nowMs, id});
    together.commit();
    return 1;
}

bool userAdministrator(const ProcCall &call)
{
    return callerHolds(call, UsersAndGroupsTag);
}

// A password is the caller's own business, or the administrator's.
bool ownOrAdministeredLogin(const ProcCall &call)
{
    return call.params.text(QStringLiteral("username")).compare(call.userName, Qt::CaseInsensitive) == 0 ||
           userAdministrator(call);
}

// Lets the caller or the administrator through, but ADMIN_User_Password_Change_ById still asks for
// the old password afterwards. Setting one without it is the job of the reset procedures.
bool ownOrAdministeredId(const ProcCall &call)
{
    return call.params.integer(QStringLiteral("userID")) == call.userId || userAdministrator(call);
}

// Adds the procedures first and attaches their access rules by name at the end, so a renamed
// procedure must be renamed in both places.
void registerProcedures(MethodHost &server)
{
    ProcedureRegistry &procs = server.procedures();
    procs.add(QStringLiteral("ADMIN_User_Group_AllID"), [](const ProcCall &call) {
        ResultTable table;
        table.columns = {{QStringLiteral("ID"), FieldKind::Integer},
                         {QStringLiteral("USERGROUP_ID"), FieldKind::Integer},
                         {QStringLiteral("USERGROUP_NAME"), FieldKind::String, 50},
                         {QStringLiteral("NAME"), FieldKind::String, 50},
                         {QStringLiteral("ENABLE"), FieldKind::Boolean},
                         {QStringLiteral("LOGIN"), FieldKind::String, 100}};
        // Groups and users come as one list, each group directly followed by its members. Column 7
        // is the group id and column 8 is 0 for a group, 1 for a user, so group 2 with users 5 and
        // 9 sorts as (2,0), (2,1,5), (2,1,9). Group rows carry NULL as ID, NAME and LOGIN. Users
        // without a group have key 0 and so precede the numbered groups.
        const SqlResult rows = call.db.query(
            QStringLiteral("SELECT NULL, g.id, g.name, NULL, 1, NULL, g.id AS k, 0 AS o FROM user_groups g"
                           " UNION ALL SELECT u.id, COALESCE(p.group_id, 0), COALESCE(g.name, ''), u.name, u.enabled,"
                           " u.login, COALESCE(p.group_id, 0), 1 FROM users u"
                           " LEFT JOIN user_profiles p ON p.user_id = u.id"
                           " LEFT JOIN user_groups g ON g.id = p.group_id"
                           // The devices' web users are the device list's (Devices.h), not the program's users.
                           " WHERE NOT EXISTS (SELECT 1 FROM bus_pcs d WHERE d.HTTPUser_ID = u.id) ORDER BY 7, 8, 1"));
        // Drops the two sort keys, leaving the six declared columns.
        for (const SqlRow &row : rows.Rows)
            table.rows.append(row.mid(0, 6));
        return ProcResult(table);
    });
    procs.add(QStringLiteral("ADMIN_UserGroup_All"),
              [](const ProcCall &call) { return ProcResult(groupRows(call.db, QString(), {})); });
    procs.add(QStringLiteral("ADMIN_UserGroup_Get"), [](const ProcCall &call) {
        return ProcResult(
            groupRows(call.db, QStringLiteral("WHERE id = ?1"), {call.params.integer(QStringLiteral("id"))}));
    });
    // Ordering by id returns the privileges in the order in which saveGroup inserted them. The
    // Rules column is the JSON text made by rulesText.
    procs.add(QStringLiteral("ADMIN_UserGroup_Privilege_Get_Parents"), [](const ProcCall &call) {
        return ProcResult(
            tableFromSql(call.db,
                         QStringLiteral("SELECT id, tag, enabled, created, modified, rules FROM group_privileges"
                                        " WHERE group_id = ?1 ORDER BY id"),
                         {call.params.integer(QStringLiteral("usergroup_id"))},
                         {{QStringLiteral("ID"), FieldKind::Integer},
                          {QStringLiteral("TAG"), FieldKind::Integer},
                          {QStringLiteral("ENABLED"), FieldKind::Boolean},
                          {QStringLiteral("CREATED"), FieldKind::DateTime},
                          {QStringLiteral("MODIFIED"), FieldKind::DateTime},
                          {QStringLiteral("Rules"), FieldKind::Memo}}));
    });
    procs.add(QStringLiteral("ADMIN_HTTPUserAndUser_Delete"), [](const ProcCall &call) {
        const qint64 id = call.params.integer(QStringLiteral("id"));
        // Covers the check and the deletions. In the check, a user without a profile row counts as
        // removable, like the column's default.
        std::lock_guard guard(call.db.lock());
        // The caller's own account and a user marked as not removable stay.
        if (id == call.userId ||
            isNull(call.db.scalar(QStringLiteral("SELECT 1 FROM users u LEFT JOIN user_profiles p ON p.user_id = u.id"
                                                 " WHERE u.id = ?1 AND COALESCE(p.removable, 1) <> 0"),
                                  {id})))
            return ProcResult(qint64(0));
        // The users row goes last: as long as it stands, the check above finds the user again and
        // a repeated call can finish the work.
        call.db.query(QStringLiteral("DELETE FROM privileges WHERE user_id = ?1"), {id});
        call.db.query(QStringLiteral("DELETE FROM user_profiles WHERE user_id = ?1"), {id});
        call.db.query(QStringLiteral("DELETE FROM users WHERE id = ?1"), {id});
        return ProcResult(qint64(1));
    });
    procs.add(QStringLiteral("ADMIN_UserGroup_Delete"), [](const ProcCall &call) {
        const qint64 id = call.params.integer(QStringLiteral("id"));
        // saveUser takes the same lock, so nobody can be put into the group between the membership
        // check and the deletion.
        std::lock_guard guard(call.db.lock());
        // A group that still has members stays, and so does a read-only one.
        if (isNull(call.db.scalar(QStringLiteral("SELECT 1 FROM user_groups WHERE id = ?1 AND readonly = 0"), {id})) ||
            !isNull(call.db.scalar(QStringLiteral("SELECT 1 FROM user_profiles WHERE group_id = ?1"), {id})))
            return ProcResult(qint64(0));
        call.db.query(QStringLiteral("DELETE FROM group_privileges WHERE group_id = ?1"), {id});
        call.db.query(QStringLiteral("DELETE FROM user_groups WHERE id = ?1"), {id});
        return ProcResult(qint64(1));
    });
    // Both change procedures pass true and so demand "oldpassword"; the two resets pass false.
    // They differ otherwise only in naming the user by login or by id.
    procs.add(QStringLiteral("ADMIN_HTTPUserAndUser_Password_Change"), [&server](const ProcCall &call) {
        return ProcResult(passwordChange(server, QStringLiteral("login = ?1"),
                                         call.params.text(QStringLiteral("username")), call.params, true));
    });
    procs.add(QStringLiteral("ADMIN_User_Password_Change_ById"), [&server](const ProcCall &call) {
        return ProcResult(passwordChange(server, QStringLiteral("id = ?1"),
                                         call.params.integer(QStringLiteral("userID")), call.params, true));
    });
    procs.add(QStringLiteral("ADMIN_HTTPUserAndUser_Password_Reset"), [&server](const ProcCall &call) {
        return ProcResult(passwordChange(server, QStringLiteral("login = ?1"),
                                         call.params.text(QStringLiteral("username")), call.params, false));
    });
    procs.add(QStringLiteral("ADMIN_User_Password_Reset_ById"), [&server](const ProcCall &call) {
        const qint64 userId = call.params.integer(QStringLiteral("userID"));
        // A device's web user takes a PIN under the device rule (Devices.h).
        if (isDeviceWebUser(call.db, userId))
            return ProcResult(resetDevicePin(server, userId, call.params.text(QStringLiteral("newpassword"))));
        return ProcResult(passwordChange(server, QStringLiteral("id = ?1"), userId, call.params, false));
    });
    // Overwrites whatever privileges the user had, including those set individually; an unknown
    // user answers 0 and changes nothing.
    procs.add(QStringLiteral("ADMIN_UserPrivilege_Reset"), [](const ProcCall &call) {
        const qint64 userId = call.params.integer(QStringLiteral("userid"));
        std::lock_guard guard(call.db.lock());
        if (isNull(call.db.scalar(QStringLiteral("SELECT 1 FROM users WHERE id = ?1"), {userId})))
            return ProcResult(qint64(0));
        resetUserPrivileges(call.db, userId);
        return ProcResult(qint64(1));
    });
    procs.add(QStringLiteral("ADMIN_GroupUserPrivilege_Reset"), [](const ProcCall &call) {
        std::lock_guard guard(call.db.lock());
        // Membership is read from the profiles, and each member then gets a fresh copy of the
        // group's privileges under the one lock. A group without members, or an unknown one, also
        // answers 1.
        const SqlResult users = call.db.query(QStringLiteral("SELECT user_id FROM user_profiles WHERE group_id = ?1"),
                                              {call.params.integer(QStringLiteral("groupid"))});
        for (const SqlRow &row : users.Rows)
            resetUserPrivileges(call.db, toInt64(row[0]));
        return ProcResult(qint64(1));
    });
    // Web users' rights on the portal and the mobile devices: "1" when the login holds the tag.
    procs.add(QStringLiteral("ADMIN_imanagerHTTPUserPrivilegeEnabled"), [](const ProcCall &call) {
        const SqlResult rows =
            call.db.query(QStringLiteral("SELECT 1 FROM http_user_privileges WHERE login = ?1 AND tag = ?2"),
                          {call.params.text(QStringLiteral("login")), call.params.integer(QStringLiteral("tag"))});
        return ProcResult(rows.Rows.isEmpty() ? QStringLiteral("0") : QStringLiteral("1"));
    });
    // Users, groups and their privileges are the administrator's; a password is also its owner's.
    for (const char *name : {"ADMIN_User_Group_AllID", "ADMIN_UserGroup_All", "ADMIN_UserGroup_Get",
                             "ADMIN_UserGroup_Privilege_Get_Parents", "ADMIN_HTTPUserAndUser_Delete",
                             "ADMIN_UserGroup_Delete", "ADMIN_UserPrivilege_Reset", "ADMIN_GroupUserPrivilege_Reset"})
        procs.setAccess(QLatin1String(name), userAdministrator);
    procs.setAccess(QStringLiteral("ADMIN_HTTPUserAndUser_Password_Change"), ownOrAdministeredLogin);
    procs.setAccess(QStringLiteral("ADMIN_HTTPUserAndUser_Password_Reset"), userAdministrator);
    procs.setAccess(QStringLiteral("ADMIN_User_Password_Change_ById"), ownOrAdministeredId);
    // The rule mirrors the branch inside the procedure: a holder of DevicesTag gets through only
    // for a device's web user, whose PIN is reset there, and not for the password of a program
    // user.
    procs.setAccess(QStringLiteral("ADMIN_User_Password_Reset_ById"), [](const ProcCall &call) {
        return userAdministrator(call) || (callerHolds(call, DevicesTag) &&
                                           isDeviceWebUser(call.db, call.params.integer(QStringLiteral("userID"))));
    });
}

// The caller's own user record, or any for the administrator of users.
bool ownOrAdministeredUser(const MethodCall &call, qint64 id)
{
    return id == call.session.userId || callerHolds(call, UsersAndGroupsTag);
}

// The user a "GetObjectByStr" key names: its id, or its login.
qint64 userIdOfKey(Database &db, const QString &key)
{
    // A key that reads as a number is taken as an id without looking at logins, so "12" means user
    // 12 even if some login is spelled that way.
    bool isNumber = false;
    const qint64 id = key.toLongLong(&isNumber);
    if (isNumber)
        return id;
    // An unknown login gives 0 rather than null, for which userObject finds no row and the method
    // answers an empty text.
    return toInt64(db.scalar(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM users WHERE login = ?1"), {key}));
}

// Wraps the rule of a method: calls on the class go to aRule, the others to the rule it had.
void restrictClass(MethodHost &server, const QByteArray &verb, const QString &name, const QString &classPath,
                   const AccessRule &aRule)
{
    // Fetched before it is replaced and kept by value in the new rule. Calls can be stacked:
    // SetObject is wrapped twice below, so a call is tested for the group class, then the user
    // class, and then reaches the rule it had at first. An empty earlier rule lets the call pass.
    const AccessRule previous = server.methodAccess(verb, name);
    server.setMethodAccess(verb, name, [previous, classPath, aRule](const MethodCall &call) {
        if (isClassCall(call, classPath))
            return aRule(call);
        return !previous || previous(call);
    });
}

// Puts access rules and handlers for the two classes in front of the generic object methods. Those
// must already be registered, because their handlers are fetched here and called for the other
// classes.
void registerMethods(MethodHost &server)
{
    // value(1) gives an empty text when the id is absent, which becomes 0.
    restrictClass(server, "GET", QStringLiteral("GetObject"), UserClass,
                  [](const MethodCall &call) { return ownOrAdministeredUser(call, call.args.value(1).toLongLong()); });
    // The key is resolved by the same function the handler uses, so the rule judges the very user
    // that is answered, whether it was named by id or by login.
    restrictClass(server, "GET", QStringLiteral("GetObjectByStr"), UserClass, [](const MethodCall &call) {
        return ownOrAdministeredUser(call, userIdOfKey(call.server.database(), call.args.value(1)));
    });
    const AccessRule administrator = [](const MethodCall &call) { return callerHolds(call, UsersAndGroupsTag); };
    restrictClass(server, "POST", QStringLiteral("SetObject"), UserClass, administrator);
    restrictClass(server, "POST", QStringLiteral("SetObject"), GroupClass, administrator);

    // The handler has to be fetched before addMethod puts the new one under the same name; fetched
    // later, it would be the wrapper itself.
    const MethodHandler getObject = server.method("GET", QStringLiteral("GetObject"));
    server.addMethod("GET", QStringLiteral("GetObject"), [getObject](const MethodCall &call) {
        if (!isClassCall(call, UserClass) || call.args.size() < 2)
            return getObject(call);
        // No such user gives an empty text rather than an error.
        return resultReply(userObject(call.server.database(), call.args[1].toLongLong()).value_or(QString()));
    });
    const MethodHandler getObjectByStr = server.method("GET", QStringLiteral("GetObjectByStr"));
    server.addMethod("GET", QStringLiteral("GetObjectByStr"), [getObjectByStr](const MethodCall &call) {
        if (!isClassCall(call, UserClass) || call.args.size() < 2)
            return getObjectByStr(call);
        Database &db = call.server.database();
        return resultReply(userObject(db, userIdOfKey(db, call.args[1])).value_or(QString()));
    });
    const MethodHandler setObject = server.method("POST", QStringLiteral("SetObject"));
    server.addMethod("POST", QStringLiteral("SetObject"), [setObject](const MethodCall &call) {
        // Both savers answer the stored row's id, from which the client learns the id of a new
        // record.
        if (isClassCall(call, UserClass))
            return resultReply(saveUser(call.server, call.bodyObject()));
        if (isClassCall(call, GroupClass))
            return resultReply(saveGroup(call.server, call.bodyObject()));
        return setObject(call);
    });
    // Also serves as the mark by which registerUserAccounts recognises a server that is already
    // set up, so it must not be renamed or dropped alone.
    server.addMethod("GET", QStringLiteral("ModuleCatalogue"), [](const MethodCall &call) {
        const SqlValue json =
            call.server.database().scalar(QStringLiteral("SELECT json FROM module_catalogue ORDER BY id LIMIT 1"));
        // With no stored catalogue the client still gets a well-formed document with an empty
        // "Companies" list; otherwise the row with the lowest id is answered.
        const QJsonObject document = isNull(json) ? QJsonObject{{QStringLiteral("Companies"), QJsonArray()}}
                                                  : QJsonDocument::fromJson(toText(json).toUtf8()).object();
        return resultReply(document);
    });
}

} // namespace

void registerUserAccounts(MethodHost &server)
{
    // Once per server: a second registration would wrap the object methods twice.
    if (server.method("GET", QStringLiteral("ModuleCatalogue")))
        return;
    createUserSchema(server.database());
    server.objects().registerClass(QStringLiteral("Users.TUser"));
    server.objects().registerClass(QStringLiteral("Users.TUserGroup"));
    registerProcedures(server);
    registerUserAccountLinks(server);
    // Comes last, since it adds the "ModuleCatalogue" method tested above; an error in an earlier
    // step leaves the mark unset.
    registerMethods(server);
}

} // namespace server
