#include "server/methods/ResidentsAndCompanies.h"

#include "server/methods/MethodHost.h"
#include "server/base/ServerError.h"
#include "server/store/ObjectChecks.h"
#include "server/methods/Privileges.h"
#include "server/store/ObjectJson.h"

#include <QJsonDocument>

// The company rows as company objects: "GetObject" answers one, "SetObject" writes the plain
// fields back. The owner company's own record is kept on the "Dane urzędu" screen, any company on
// the companies screen.

namespace server {

namespace {

const QStringList CompanyClasses = {QStringLiteral("companies.tcustomcompany"), QStringLiteral("companies.tcompany")};

// The string properties of the company object the rows carry, by their place in the object.
struct CompanyStringColumn
{
    int index;
    const char *column;
};
constexpr CompanyStringColumn CompanyStrings[] = {
    {0, "name"}, {1, "short_name"}, {3, "code"}, {5, "nip"},     {6, "regon"},
    {7, "krs"},  {8, "email"},      {9, "www"},  {10, "phone1"},
};
// The object's string array is as long as the program's company record reads it.
constexpr int CompanyStringCount = 20;

QString companyColumnList()
{
    QStringList columns;
    for (const CompanyStringColumn &string : CompanyStrings)
        columns.append(QLatin1String(string.column));
    return columns.join(QLatin1String(", "));
}

bool isCompanyClass(const MethodCall &call)
{
    return !call.args.isEmpty() && CompanyClasses.contains(call.args.first().toLower());
}

std::optional<QString> companyObject(Database &db, qint64 id)
{
    const SqlResult rows =
        db.query(QStringLiteral("SELECT %1 FROM companies WHERE id = ?1").arg(companyColumnList()), {id});
    if (rows.Rows.isEmpty())
        return std::nullopt;
    QJsonArray strings;
    for (int i = 0; i < CompanyStringCount; ++i)
        strings.append(QString());
    for (qsizetype i = 0; i < std::ssize(CompanyStrings); ++i)
        strings[CompanyStrings[i].index] = toText(rows.Rows.first().value(i));
    ObjectArrays arrays;
    arrays.stringProperties = strings;
    arrays.integerProperties = {0};
    return QString::fromUtf8(QJsonDocument(objectJson(id, arrays)).toJson(QJsonDocument::Compact));
}

bool isOwnerCompany(Database &db, qint64 id)
{
    return toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM companies WHERE id = ?1 AND is_owner = 1"), {id})) >
           0;
}

// The owner company by the holders of "Dane urzędu"; any company by the holders of "Firmy".
bool maySaveCompany(const MethodCall &call)
{
    if (callerHolds(call, CompaniesTag))
        return true;
    const qint64 id = call.bodyObject().value(QLatin1String("FId")).toInteger();
    return id > 0 && callerHolds(call, OfficeDataTag) && isOwnerCompany(call.server.database(), id);
}

qint64 saveCompany(Database &db, const QJsonObject &object)
{
    const QJsonArray strings = object.value(QLatin1String("fStringProperties")).toArray();
    if (strings.size() < 11)
        throw ServerError(500, "Internal Server Error", QStringLiteral("SetObject: not a company object"));
    const auto text = [&strings](int index) { return strings.at(index).toString().trimmed(); };
    if (text(0).isEmpty())
        throw ServerError(500, "Internal Server Error", QStringLiteral("SetObject: a company needs a name"));
    checkSavedObject(QStringLiteral("Companies.TCompany"), object);
    qint64 id = object.value(QLatin1String("FId")).toInteger();
    // The row and every field of it land together.
    Transaction together(db);
    if (id <= 0) {
        id = db.insert(QStringLiteral("INSERT INTO companies (code, name) VALUES (?1, ?2)"), {text(3), text(0)});
    } else {
        refuseUnknownId(!isNull(db.scalar(QStringLiteral("SELECT id FROM companies WHERE id = ?1"), {id})), id);
    }
    for (const CompanyStringColumn &string : CompanyStrings) {
        // A company keeps its code when the object carries none.
        if (string.index == 3 && text(3).isEmpty())
            continue;
        db.query(QStringLiteral("UPDATE companies SET %1 = ?1 WHERE id = ?2").arg(QLatin1String(string.column)),
                 {text(string.index), id});
    }
    together.commit();
    return id;
}

} // namespace

void registerCompanyObjects(MethodHost &server)
{
    const MethodHandler getObject = server.method("GET", QStringLiteral("GetObject"));
    server.addMethod("GET", QStringLiteral("GetObject"), [getObject](const MethodCall &call) {
        if (call.args.size() < 2 || !isCompanyClass(call))
            return getObject(call);
        return resultReply(companyObject(call.server.database(), call.args.at(1).toLongLong()).value_or(QString()));
    });
    const AccessRule previousAccess = server.methodAccess("POST", QStringLiteral("SetObject"));
    server.setMethodAccess("POST", QStringLiteral("SetObject"), [previousAccess](const MethodCall &call) {
        if (isCompanyClass(call))
            return maySaveCompany(call);
        return !previousAccess || previousAccess(call);
    });
    const MethodHandler setObject = server.method("POST", QStringLiteral("SetObject"));
    server.addMethod("POST", QStringLiteral("SetObject"), [setObject](const MethodCall &call) {
        if (!isCompanyClass(call))
            return setObject(call);
        return resultReply(saveCompany(call.server.database(), call.bodyObject()));
    });
}

} // namespace server
