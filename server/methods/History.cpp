/*
 * Keeps a version of persons, companies and dictionary entries at their saves and lets a version
 * be read back by its own id. It does so by taking the already registered save and read handlers
 * and putting wrappers in their place, so those must be registered first. A save through a wrapper
 * records the earlier state if there is no history yet, stores the object, then records what was
 * stored. Reads try the current object first and fall back to a version. Versions draw ids from
 * the same series as the objects, which is what lets one id field name either.
 */
#include "server/methods/History.h"

#include "server/methods/MethodHost.h"
#include "server/methods/Privileges.h"
#include "server/store/ObjectChecks.h"
#include "server/store/ObjectHistory.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

#include <optional>

namespace server {

namespace {

const QString HistoryPersonClass = QStringLiteral("Person.TPerson");
const QString HistoryCompanyClass = QStringLiteral("Companies.TCompany");
const QString HistoryEntryClass = QStringLiteral("BasicParam.TBasicParam");

constexpr int HistoryPersonsTag = 43001;   // "Mieszkańcy"
constexpr int HistoryCompaniesTag = 43016; // "Firmy"

// Class paths come from the request, so another letter case must not bypass the history or its
// privilege.
bool isHistoryClass(const QString &classPath, const QString &name)
{
    return classPath.compare(name, Qt::CaseInsensitive) == 0;
}

// The privilege that guards a class's history; 0 for a class open to every user logged on.
std::optional<int> historyTag(const QString &classPath)
{
    if (isHistoryClass(classPath, HistoryPersonClass))
        return HistoryPersonsTag;
    if (isHistoryClass(classPath, HistoryCompanyClass))
        return HistoryCompaniesTag;
    if (isHistoryClass(classPath, HistoryEntryClass))
        return 0;
    // No value means that the class keeps no history, which differs from 0. Callers test for the
    // presence of a value, so answering 0 here would send other classes through the history path.
    return std::nullopt;
}

// A class without history is refused; for tag 0 the user's privileges are not looked up.
bool mayReadHistory(Database &db, qint64 userId, const QString &classPath)
{
    const std::optional<int> tag = historyTag(classPath);
    return tag && (*tag == 0 || holdsPrivilege(db, userId, *tag));
}

// A reply without a result array gives an undefined value, which reads as an empty string or as 0;
// callers take these for "nothing found" and "no id".
QJsonValue historyResultElement(const Reply &reply)
{
    return QJsonDocument::fromJson(reply.body).object().value(QLatin1String("result")).toArray().at(0);
}

QString historyJsonText(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// A number that may travel as text ("7") or as a number; 0 when it is neither.
qint64 historyNumber(const QJsonValue &value)
{
    return value.isString() ? value.toString().trimmed().toLongLong() : value.toInteger();
}

// The user comes from the session and the time from the server; the posted object supplies nothing
// but the description of the change.
ObjectVersion versionAuthor(const MethodCall &call, const QJsonObject &object)
{
    ObjectVersion who;
    who.userId = call.session.userId;
    who.userName = call.session.userName;
    who.createdMs = call.server.nowMs();
    who.description = object.value(QLatin1String("fChangeDescription")).toString();
    return who;
}

// Entries take their ids from their table's sequence, which never hands out an id twice.
qint64 nextEntryId(Database &db)
{
    // Raises the counter first and then reads it, so both statements must run under the database
    // lock the save wrappers hold. With the counter at 40 a version gets 41 and the next new entry
    // 42, so the two kinds of id do not meet.
    db.query(QStringLiteral("UPDATE sqlite_sequence SET seq = seq + 1 WHERE name = 'basic_params'"));
    return toInt64(db.scalar(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = 'basic_params'")));
}

// The stored entry as "GetBasicParam" answers it, so a version holds exactly what a read gives.
std::optional<QJsonObject> storedEntry(const MethodHandler &read, const MethodCall &call, qint64 id, qint64 kind)
{
    const QJsonObject body{{QStringLiteral("id"), QString::number(id)},
                           {QStringLiteral("kind"), QString::number(kind)}};
    // Calls the read handler directly with the caller's session. It is the handler from before the
    // wrapping, so a version cannot be mistaken for a stored entry.
    const MethodCall inner{"POST",     QStringLiteral("GetBasicParam"), {}, QJsonDocument(body).toJson(), call.session,
                           call.server};
    const QString text = historyResultElement(read(inner)).toString();
    if (text.isEmpty())
        return std::nullopt;
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// An object stored before its class kept history (the demo's seeded rows) gets its state before
// the first change as a version of its own, so that the change can be compared and undone.
ObjectVersion baselineAuthor(const QJsonObject &state)
{
    // No user is named, because it is not known who made this state; the time is the object's own
    // last change, not the moment of recording.
    ObjectVersion who;
    who.createdMs = state.value(QLatin1String("FModified")).toInteger();
    who.description = QStringLiteral("Wersja początkowa");
    return who;
}

// Before an entry's save: whether the save is to leave a version. An entry stored without history
// that the save changes gets its earlier state recorded first; one it leaves as it is (a list
// sends all its entries) gets nothing.
bool prepareEntryHistory(const MethodHandler &read, const MethodCall &call, const QJsonObject &posted, qint64 kind)
{
    // Must run before the save, as the earlier state can no longer be read afterwards.
    Database &db = call.server.database();
    const qint64 id = posted.value(QLatin1String("FId")).toInteger();
    // A new entry has no earlier state, and one with versions already has it recorded; both just
    // get a version after the save.
    if (id <= 0 || ObjectHistory::hasVersions(db, HistoryEntryClass, id))
        return true;
    const std::optional<QJsonObject> state = storedEntry(read, call, id, kind);
    if (!state)
        return true;
    const auto same = [&](const char *key) {
        return state->value(QLatin1String(key)) == posted.value(QLatin1String(key));
    };
    // Only these two fields decide whether the entry changes; a difference elsewhere in the posted
    // object does not start a history.
    if (same("fStringProperties") && same("fBooleanProperties"))
        return false;
    ObjectHistory::record(db, HistoryEntryClass, nextEntryId(db), id, baselineAuthor(*state), false, *state);
    return true;
}

// After the save: the entry as stored becomes its newest version.
void recordEntry(const MethodHandler &read, const MethodCall &call, qint64 id, qint64 kind, const QJsonObject &posted)
{
    // A reply without a usable id names no entry to record.
    if (id <= 0)
        return;
    Database &db = call.server.database();
    // The entry is read back, not taken from the posted object. Whether it was new is told by the
    // posted id: 0 or less means added.
    if (const std::optional<QJsonObject> state = storedEntry(read, call, id, kind))
        ObjectHistory::record(db, HistoryEntryClass, nextEntryId(db), id, versionAuthor(call, posted),
                              posted.value(QLatin1String("FId")).toInteger() <= 0, *state);
}

ProcResult historyTable(Database &db, const QString &classPath, qint64 masterId)
{
    ResultTable table;
    table.columns = {{QStringLiteral("ID"), FieldKind::Integer},
                     {QStringLiteral("MASTERID"), FieldKind::Integer},
                     {QStringLiteral("UserName"), FieldKind::String, 100},
                     {QStringLiteral("CREATED"), FieldKind::DateTime},
                     {QStringLiteral("ChangeDesc"), FieldKind::String, 1000}};
    // The values must follow the order of the columns above. The time is written in the server's
    // local time, down to milliseconds.
    for (const ObjectVersion &version : ObjectHistory::versions(db, classPath, masterId))
        table.rows.append(SqlRow{
            version.id, version.masterId, version.userName,
            QDateTime::fromMSecsSinceEpoch(version.createdMs).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")),
            version.description});
    return table;
}

// The class path is captured by value because both functions outlive this call. The first produces
// the table for the object given in "ID", the second decides who may ask.
void addHistoryProcedure(MethodHost &server, const QString &name, const QString &classPath)
{
    server.procedures().add(
        name,
        [classPath](const ProcCall &call) {
            return historyTable(call.db, classPath, call.params.integer(QStringLiteral("ID")));
        },
        [classPath](const ProcCall &call) { return mayReadHistory(call.db, call.userId, classPath); });
}

ProcResult entryHistory(const ProcCall &call)
{
    const qint64 id = call.params.integer(QStringLiteral("id"));
    // The entry's table is compared with the one the caller names, so an id from another
    // dictionary yields an empty list, not foreign history.
    const SqlValue table = call.db.scalar(QStringLiteral("SELECT tbl FROM basic_params WHERE id = ?1"), {id});
    // An entry of another dictionary, or one removed since: no history under that table.
    if (isNull(table) || toText(table).compare(call.params.text(QStringLiteral("tbl")), Qt::CaseInsensitive) != 0)
        return historyTable(call.db, HistoryEntryClass, 0);
    return historyTable(call.db, HistoryEntryClass, id);
}

} // namespace

// Checks the object, secures its earlier state where there is none, saves it and records the
// result, in one transaction: an exception on the way leaves the commit undone. Answers the
// object's id, not the version's.
qint64 saveWithHistory(const MethodCall &call, const QString &classPath, QJsonObject aObject)
{
    checkSavedObject(classPath, aObject);
    Database &db = call.server.database();
    // The object and its version land together.
    Transaction together(db);
    const qint64 postedId = aObject.value(QLatin1String("FId")).toInteger();
    const std::optional<QString> before =
        postedId > 0 ? call.server.objects().load(classPath, postedId) : std::optional<QString>();
    // A positive id must name a stored object. Past this point a missing earlier state therefore
    // means a new object.
    if (postedId > 0)
        refuseUnknownId(before.has_value(), postedId);
    const bool added = !before;
    bool keep = true;
    // A new object never takes an id a version holds.
    if (added) {
        aObject.insert(QLatin1String("FId"), ObjectHistory::largestId(db, classPath) + 1);
    } else if (!ObjectHistory::hasVersions(db, classPath, postedId)) {
        // Stored without history: its earlier state first, unless the save changes nothing.
        const QJsonObject state = QJsonDocument::fromJson(before->toUtf8()).object();
        // An unchanged object is still saved below; it merely gets no version, so opening and
        // saving old data does not fill the history.
        keep = !ObjectHistory::sameState(state, aObject);
        if (keep)
            ObjectHistory::record(db, classPath, ObjectHistory::largestId(db, classPath) + 1, postedId,
                                  baselineAuthor(state), false, state);
    }
    // The stored object is the current record, whatever version it was read from.
    aObject.insert(QLatin1String("FMasterId"), 0);
    // Made once, so the saved object and its version bear the same time.
    const ObjectVersion who = versionAuthor(call, aObject);
    const qint64 id = call.server.objects().save(classPath, aObject, who.createdMs);
    // Loaded again so that the version holds the stored form, with whatever the save set, not the
    // posted one. The largest id is asked anew because an earlier state may just have used a
    // number: after 12, that state takes 13 and this version 14.
    const std::optional<QString> stored = call.server.objects().load(classPath, id);
    if (keep && stored)
        ObjectHistory::record(db, classPath, ObjectHistory::largestId(db, classPath) + 1, id, who, added,
                              QJsonDocument::fromJson(stored->toUtf8()).object());
    together.commit();
    return id;
}

void registerHistoryMethods(MethodHost &server)
{
    ObjectHistory::createSchema(server.database());
    // Taken before the replacement further down, so it reads stored entries only; saves depend on
    // that to see an entry's true state.
    const MethodHandler readEntry = server.method("POST", QStringLiteral("GetBasicParam"));

    const MethodHandler save = server.method("POST", QStringLiteral("SetObject"));
    server.addMethod("POST", QStringLiteral("SetObject"), [save, readEntry](const MethodCall &call) {
        const QString classPath = call.args.value(0);
        if (isHistoryClass(classPath, HistoryEntryClass)) {
            const QJsonObject posted = call.bodyObject();
            // Held over the reading, the save and the recording, so that no other save comes
            // between the earlier state and the version.
            std::lock_guard guard(call.server.database().lock());
            const int kind = posted.value(QLatin1String("fKind")).toInt();
            const bool keep = prepareEntryHistory(readEntry, call, posted, kind);
            const Reply reply = save(call);
            if (keep)
                recordEntry(readEntry, call, historyResultElement(reply).toInteger(), kind, posted);
            return reply;
        }
        // Classes without history go to the wrapped handler unchanged; persons and companies are
        // saved by saveWithHistory in its stead.
        if (!historyTag(classPath))
            return save(call);
        return resultReply(saveWithHistory(call, classPath, call.bodyObject()));
    });

    const MethodHandler saveList = server.method("POST", QStringLiteral("SetBasicParamList"));
    server.addMethod("POST", QStringLiteral("SetBasicParamList"), [saveList, readEntry](const MethodCall &call) {
        const QJsonObject body = call.bodyObject();
        const QJsonArray items = body.value(QLatin1String("Items")).toArray();
        const qint64 kind = historyNumber(body.value(QLatin1String("Kind")));
        std::lock_guard guard(call.server.database().lock());
        QList<bool> keep;
        // The states of the whole list are secured before the one call that saves it. If the
        // second of three items is unchanged and without history, keep becomes true, false, true,
        // and versions follow for the first and third.
        for (const QJsonValue &item : items)
            keep.append(prepareEntryHistory(readEntry, call, item.toObject(), kind));
        const Reply reply = saveList(call);
        const QJsonArray ids = historyResultElement(reply).toObject().value(QLatin1String("Id")).toArray();
        // Answered ids are matched to the sent items by position; the double bound covers an
        // answer of another length.
        for (qsizetype i = 0; i < ids.size() && i < items.size(); ++i)
            if (keep.at(i))
                recordEntry(readEntry, call, ids.at(i).toInteger(), kind, items.at(i).toObject());
        return reply;
    });

    const MethodHandler load = server.method("GET", QStringLiteral("GetObject"));
    server.addMethod("GET", QStringLiteral("GetObject"), [load](const MethodCall &call) {
        // The program reads a company under its base class as well.
        const QString classPath = isHistoryClass(call.args.value(0), QStringLiteral("Companies.TCustomCompany"))
                                      ? HistoryCompanyClass
                                      : call.args.value(0);
        // Text that is no number becomes 0.
        const qint64 id = call.args.value(1).trimmed().toLongLong();
        Database &db = call.server.database();
        // The current object has precedence; the wrapped handler gets the original call, with the
        // class name as the client sent it.
        if (!historyTag(classPath) || call.server.objects().load(classPath, id))
            return load(call);
        const std::optional<QJsonObject> version = ObjectHistory::load(db, classPath, id);
        if (!version)
            return load(call);
        // Versions do not pass through the wrapped handler, so the privilege is checked here.
        if (!mayReadHistory(db, call.session.userId, classPath))
            return forbiddenReply();
        return resultReply(historyJsonText(*version));
    });

    server.addMethod("POST", QStringLiteral("GetBasicParam"), [readEntry](const MethodCall &call) {
        const Reply reply = readEntry(call);
        // An entry found under its current id is answered as before; the rest runs only for an
        // empty answer.
        if (!historyResultElement(reply).toString().isEmpty())
            return reply;
        const QJsonObject body = call.bodyObject();
        const std::optional<QJsonObject> version = ObjectHistory::load(call.server.database(), HistoryEntryClass,
                                                                       historyNumber(body.value(QLatin1String("id"))));
        // A version is given only under its own kind. If it holds kind 5 and the request says 3,
        // the empty answer stands, as for an entry that does not exist.
        if (!version ||
            version->value(QLatin1String("fKind")).toInteger() != historyNumber(body.value(QLatin1String("kind"))))
            return reply;
        return resultReply(historyJsonText(*version));
    });

    addHistoryProcedure(server, QStringLiteral("PLAN_DRIVER_GetHistory"), HistoryPersonClass);
    addHistoryProcedure(server, QStringLiteral("ADMIN_CompanyHistory"), HistoryCompanyClass);
    // Has a function of its own because it also takes the dictionary's table name, which the two
    // class histories do not.
    server.procedures().add(QStringLiteral("BasicParam_GetHistory"), entryHistory);
}

} // namespace server
