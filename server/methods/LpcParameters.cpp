/*
 * Keeps parameter sets as stored objects whose two strings are a name and an XML document of
 * numbered items, beside a table that arranges them as a settings tree per application.
 * Registration creates that table and the object class, so it has to run before a tree row is
 * written, and it wraps the generic read and delete handlers present at that moment. The read
 * helpers go from the stored JSON to the XML and on to a single item. Records and tree rows are
 * written separately and share the id, each with its own copy of the name.
 */
#include "server/methods/LpcParameters.h"

#include "server/store/ObjectJson.h"
#include "server/methods/MethodHost.h"
#include "server/base/ServerError.h"
#include "server/methods/Privileges.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace server {

namespace {

const QString LpcClassPath = QStringLiteral("LPCParameterClasses.TLPCParameter");

void createLpcSchema(Database &db)
{
    // The key starts with the application, so one id may stand in the trees of several
    // applications but only once in each. Existing rows survive a restart, as the table is created
    // only when it is absent.
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS lpc_parameter_tree ("
                           " id INTEGER NOT NULL, app_id INTEGER NOT NULL, name TEXT NOT NULL,"
                           " parent_id INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (app_id, id))"));
}

QJsonObject recordJson(qint64 id, const QString &name, const QString &params)
{
    ObjectArrays arrays;
    // The order is fixed: the name at index 0 and the XML document at index 1. recordName,
    // storedLpcDocument and setLpcParameter rely on these positions.
    arrays.stringProperties = {name, params};
    QJsonObject record = objectJson(id, arrays);
    record.insert(QStringLiteral("FWizardAsWindow"), false);
    return record;
}

// A record without strings gives an empty name, because QJsonArray::at answers an undefined value
// outside its range.
QString recordName(const QJsonObject &record)
{
    return record.value(QLatin1String("fStringProperties")).toArray().at(0).toString();
}

// The program saves a set with an empty name: the record keeps the name it has.
Reply setLpcParameter(const MethodCall &call)
{
    QJsonObject record = call.bodyObject().value(QLatin1String("LPCParameter")).toObject();
    if (record.isEmpty())
        throw ServerError(500, "Internal Server Error", QStringLiteral("SetLPCParameter: no LPCParameter"));
    const qint64 id = record.value(QLatin1String("FId")).toInteger();
    QJsonArray strings = record.value(QLatin1String("fStringProperties")).toArray();
    // Needs an id to look the old name up by, so a new record keeps its empty name. For example,
    // FId 243 sent with the strings "" and a document is stored under the name that record 243
    // already has, with the new document.
    if (id > 0 && strings.size() >= 2 && strings.at(0).toString().isEmpty()) {
        if (const std::optional<QString> stored = call.server.objects().load(LpcClassPath, id)) {
            strings[0] = recordName(QJsonDocument::fromJson(stored->toUtf8()).object());
            // The array is a copy of the one in the record, so the changed copy has to be put
            // back.
            record.insert(QStringLiteral("fStringProperties"), strings);
        }
    }
    return resultReply(call.server.objects().save(LpcClassPath, record, call.server.nowMs()));
}

// The columns of the settings tree's rows.
QList<ResultColumn> treeColumns()
{
    return {{QStringLiteral("ID"), FieldKind::Integer},
            {QStringLiteral("Name"), FieldKind::String, 200},
            {QStringLiteral("ParentId"), FieldKind::Integer}};
}

ProcResult lpcParameterGetAll(const ProcCall &call)
{
    // Sorting by parent first puts the top-level groups, whose parent is 0, ahead of their
    // entries: in the demo, group 1 comes first and then 224, 228 and so on.
    return tableFromSql(call.db,
                        QStringLiteral("SELECT id, name, parent_id FROM lpc_parameter_tree WHERE app_id = ?1"
                                       " ORDER BY parent_id, id"),
                        {call.params.integer(QStringLiteral("APP_ID"))}, treeColumns());
}

ProcResult lpcParameterGet(const ProcCall &call)
{
    return tableFromSql(
        call.db, QStringLiteral("SELECT id, name, parent_id FROM lpc_parameter_tree WHERE id = ?1 ORDER BY app_id"),
        {call.params.integer(QStringLiteral("Id"))}, treeColumns());
}

// The values of the items that hold secrets (a gateway's password, key or token, and the SMS
// gateway's login and address) emptied.
QString withoutSecrets(const QString &document)
{
    // Matches a name element containing one of the words and the value element right after it,
    // with at most white space between, which is the layout lpcItem writes. As [^<]* cannot cross
    // a tag, a match stays within one item. An item named "sms_token" with the value "abc" keeps
    // its tags and name and ends up with an empty value.
    static const QRegularExpression secret(
        QStringLiteral(
            "(<name>[^<]*(?:password|passwd|haslo|hasło|_key|apikey|token|secret|serverSMS_login|serverSMS_apiUrl)"
            "[^<]*</name>\\s*<value>)"
            "[^<]*(</value>)"),
        QRegularExpression::CaseInsensitiveOption);
    QString text = document;
    return text.replace(secret, QStringLiteral("\\1\\2"));
}

// A parameter set as a client without "Parametry" may see it: its secrets left out.
Reply withoutSecrets(const Reply &reply)
{
    // The reply's "result" holds the record as JSON text inside an array, so it is parsed twice:
    // first the body, then its first element.
    const QJsonObject body = QJsonDocument::fromJson(reply.body).object();
    const QString text = body.value(QLatin1String("result")).toArray().at(0).toString();
    // Failures and empty results carry no record to change and go back as they came.
    if (reply.status != 200 || text.isEmpty())
        return reply;
    QJsonObject record = QJsonDocument::fromJson(text.toUtf8()).object();
    QJsonArray strings = record.value(QLatin1String("fStringProperties")).toArray();
    // The call resolves to the overload for a text. The set's name passes through it too and stays
    // as it is unless it contains such a pair of XML elements.
    for (qsizetype i = 0; i < strings.size(); ++i)
        strings[i] = withoutSecrets(strings.at(i).toString());
    record.insert(QStringLiteral("fStringProperties"), strings);
    return resultReply(QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact)));
}

} // namespace

// The three texts are filled in by one arg call, so a "%1" inside a caption or an item is not
// taken for a placeholder. They are inserted as they are: items must be finished lines from
// lpcItem, and the caption must already be valid XML text.
QString lpcDocument(const QString &editorClassName, const QString &caption, const QString &items)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<lpc_config>\n"
                          "  <config_branch editorClassName=\"%1\">\n    <id>1</id>\n    <name>%2</name>\n%3"
                          "  </config_branch>\n</lpc_config>\n")
        .arg(editorClassName, caption, items);
}

// Name and value go in together and last, so percent signs in them are not replaced by a later
// step. The id has to stay ahead of the value, since lpcDocumentItem pairs a value with the last
// id it read.
QString lpcItem(const char *type, int id, const QString &name, const QString &value)
{
    return QStringLiteral("    <param_%1><id>%2</id><name>%3</name><value>%4</value></param_%1>\n")
        .arg(QLatin1String(type))
        .arg(id)
        .arg(name, value);
}

void registerLpcParameterMethods(MethodHost &server)
{
    createLpcSchema(server.database());
    server.objects().registerClass(LpcClassPath);
    // The parameter sets are changed on the "Parametry" screen: its privilege.
    const AccessRule parameters = [](const MethodCall &call) { return callerHolds(call, ParametersTag); };
    server.addMethod("POST", QStringLiteral("SetLPCParameter"), setLpcParameter, parameters);
    // The rule in force is fetched before it is replaced, because the new rule hands all other
    // classes on to it. For parameter sets the "Parametry" rule takes its place rather than adding
    // to it.
    const AccessRule deleteObject = server.methodAccess("GET", QStringLiteral("DelObject"));
    server.setMethodAccess("GET", QStringLiteral("DelObject"), [deleteObject, parameters](const MethodCall &call) {
        if (call.args.value(0).compare(LpcClassPath, Qt::CaseInsensitive) == 0)
            return parameters(call);
        // An empty rule means the method had no restriction, so the call is admitted without
        // invoking it.
        return !deleteObject || deleteObject(call);
    });
    for (const char *name : {"GetObject", "GetObjectByStr"}) {
        // The present handler is captured before the wrapper is registered under the same name;
        // fetched later, it could be the wrapper itself.
        const MethodHandler read = server.method("GET", QLatin1String(name));
        server.addMethod("GET", QLatin1String(name), [read](const MethodCall &call) {
            const Reply reply = read(call);
            // The class path comes from the request, so its letter case is ignored here as in the
            // delete rule. Objects of other classes pass through untouched.
            if (call.args.value(0).compare(LpcClassPath, Qt::CaseInsensitive) != 0 || callerHolds(call, ParametersTag))
                return reply;
            return withoutSecrets(reply);
        });
    }
    server.procedures().add(QStringLiteral("LPC_Parameter_GetAll"), lpcParameterGetAll);
    server.procedures().add(QStringLiteral("LPC_Parameter_Get"), lpcParameterGet,
                            [](const ProcCall &call) { return callerHolds(call, ParametersTag); });
}

// A missing set and a set without a second string both give an empty text; storedLpcName is the
// one that tells a missing set apart.
QString storedLpcDocument(ObjectStore &objects, qint64 setId)
{
    const std::optional<QString> stored = objects.load(LpcClassPath, setId);
    if (!stored)
        return {};
    return QJsonDocument::fromJson(stored->toUtf8())
        .object()
        .value(QLatin1String("fStringProperties"))
        .toArray()
        .at(1)
        .toString();
}

QString storedLpcItem(ObjectStore &objects, qint64 setId, int itemId)
{
    return lpcDocumentItem(storedLpcDocument(objects, setId), itemId);
}

// Walks the elements in document order and remembers the last id seen. For item 101 of the date
// formats it reads the ids 1 (the branch), 100 and 101, then answers the value that follows,
// "yyyy-mm-dd". If an id occurs twice, the first value wins. Malformed XML ends the loop, as atEnd
// is also true after an error.
QString lpcDocumentItem(const QString &document, int itemId)
{
    if (document.isEmpty())
        return {};
    QXmlStreamReader xml(document);
    QString id;
    while (!xml.atEnd()) {
        // False here mostly means an end tag was reached, not the end of the document, so the walk
        // goes on to the next sibling or parent.
        if (!xml.readNextStartElement())
            continue;
        if (xml.name() == QLatin1String("id"))
            id = xml.readElementText().trimmed();
        else if (xml.name() == QLatin1String("value") && id == QString::number(itemId))
            return xml.readElementText();
    }
    return {};
}

std::optional<QString> storedLpcName(ObjectStore &objects, qint64 setId)
{
    const std::optional<QString> stored = objects.load(LpcClassPath, setId);
    if (!stored)
        return std::nullopt;
    return recordName(QJsonDocument::fromJson(stored->toUtf8()).object());
}

// Writes the record only, with the name exactly as given; a set that should appear in the settings
// tree also needs putLpcParameterTreeEntry.
void putLpcParameter(MethodHost &server, qint64 id, const QString &name, const QString &params)
{
    server.objects().save(LpcClassPath, recordJson(id, name, params), server.nowMs());
}

void putLpcParameterTreeEntry(MethodHost &server, qint64 id, const QString &name, qint64 parentId, qint64 appId)
{
    // Replaces the row with the same application and id, so repeating a call is harmless. The
    // values are bound in column order, which differs from the order of the function's parameters.
    server.database().query(
        QStringLiteral(
            "INSERT OR REPLACE INTO lpc_parameter_tree (id, app_id, name, parent_id) VALUES (?1, ?2, ?3, ?4)"),
        {id, appId, name, parentId});
}

// Can be run again: a set already stored keeps its content, and its tree entry is not touched
// either.
bool seedLpcParameterDemo(MethodHost &server)
{
    constexpr qint64 appId = 9;
    constexpr qint64 groupId = 1;
    // The id names both the stored record and its tree row, and params is the whole XML document.
    struct Seed
    {
        qint64 id;
        QString name;
        QString params;
    };
    const Seed seeds[] = {
        {243, QStringLiteral("Formaty dat"),
         lpcDocument(
             QStringLiteral("TframeDateFormatsLPCParameterEditor"), QStringLiteral("Formaty dat"),
             lpcItem("integer", 100, QStringLiteral("DateKind"), QStringLiteral("1")) +
                 lpcItem("string", 101, QStringLiteral("DateFormat"), QStringLiteral("yyyy-mm-dd")) +
                 lpcItem("string", 102, QStringLiteral("AllDateFormats"),
                         QStringLiteral("yyyy-mm-dd;yy-mm-dd;dd-mm-yyyy;dd-mm-yy;dd/mm/yyyy")) +
                 lpcItem("integer", 103, QStringLiteral("AutoLogoffAfterSeconds"), QStringLiteral("1800")) +
                 lpcItem("boolean", -100, QStringLiteral("Zapisz przy zamknięciu edytora"), QStringLiteral("true")))},
        // At least eight characters with a digit and a capital; a change is asked for after 30 days.
        {224, QStringLiteral("Parametry haseł"),
         lpcDocument(QStringLiteral("TframePasswordParamsLPCParameterEditor"), QStringLiteral("Parametry haseł"),
                     lpcItem("string", 100, QStringLiteral("RegularExpression"),
                             QStringLiteral("^(?=.*\\d)(?=.*[A-Z]).{8,}$")) +
                         lpcItem("string", 101, QStringLiteral("Description"),
                                 QStringLiteral("Hasło musi mieć co najmniej 8 znaków, w tym cyfrę i wielką literę.")) +
                         lpcItem("integer", 102, QStringLiteral("DaysPeriod"), QStringLiteral("30")) +
                         lpcItem("integer", 103, QStringLiteral("KindForce"), QStringLiteral("1")))},
        {228, QStringLiteral("Stronicowanie list"),
         lpcDocument(QStringLiteral("TframePaginationCountLPCParameterEditor"), QStringLiteral("Stronicowanie list"),
                     QString())},
        {308, QStringLiteral("Adres domyślny mieszkańca"),
         lpcDocument(QStringLiteral("TframeVQAddressLPCParameterEditor"), QStringLiteral("Adres domyślny mieszkańca"),
                     lpcItem("integer", 100, QStringLiteral("SetAdresZamieszkania"), QStringLiteral("1")) +
                         lpcItem("integer", 101, QStringLiteral("SetAdresZameldowania"), QStringLiteral("0")))},
        // The verification devices show a passenger's name, photograph and year of birth.
        {229, QStringLiteral("Urządzenia weryfikujące"),
         lpcDocument(QStringLiteral("TframeVQDevicesLPCParameterEditor"), QStringLiteral("Urządzenia weryfikujące"),
                     lpcItem("integer", 100, QStringLiteral("ShowName"), QStringLiteral("1")) +
                         lpcItem("integer", 101, QStringLiteral("ShowPESEL"), QStringLiteral("0")) +
                         lpcItem("integer", 102, QStringLiteral("ShowAddress"), QStringLiteral("0")) +
                         lpcItem("integer", 103, QStringLiteral("ShowPhoto"), QStringLiteral("1")) +
                         lpcItem("integer", 104, QStringLiteral("ShowBirthDate"), QStringLiteral("0")) +
                         lpcItem("integer", 105, QStringLiteral("ShowBirthYear"), QStringLiteral("1")) +
                         lpcItem("string", 106, QStringLiteral("URL"),
                                 QStringLiteral("https://kartamieszkanca.example/weryfikacja")) +
                         lpcItem("integer", 107, QStringLiteral("ShowAll"), QStringLiteral("1")))},
        // A card stays assigned however long it lies unused; its uses are kept for a year.
        {230, QStringLiteral("Parametry systemu kart"),
         lpcDocument(QStringLiteral("TframeVQParametersLPCParameterEditor"), QStringLiteral("Parametry systemu kart"),
                     lpcItem("integer", 100, QStringLiteral("SetPassangerCard"), QStringLiteral("-1")) +
                         lpcItem("integer", 101, QStringLiteral("SetUseData"), QStringLiteral("365")))},
        // No portal runs beside the demo: an empty address keeps e-mail sending switched off.
        {310, QStringLiteral("Adres portalu WWW"),
         lpcDocument(QStringLiteral("TframeVQUrlAddressLPCParameterEditor"), QStringLiteral("Adres portalu WWW"),
                     lpcItem("string", 100, QStringLiteral("UrlAddressParam"), QString()))},
    };
    bool added = false;
    for (const Seed &seed : seeds) {
        if (server.objects().load(LpcClassPath, seed.id))
            continue;
        putLpcParameter(server, seed.id, seed.name, seed.params);
        putLpcParameterTreeEntry(server, seed.id, seed.name, groupId, appId);
        added = true;
    }
    // The group has no record of its own, only this row, and parent 0 puts it at the top level.
    // Writing it after its entries works because the table has no foreign key on parent_id.
    if (added)
        putLpcParameterTreeEntry(server, groupId, QStringLiteral("Parametry ogólne"), 0, appId);
    return added;
}

} // namespace server
