/*
 * Gives the demo two special persons: a resident reachable by a mobile phone only and one whose
 * personal data were erased. Both start from a stored person, which is loaded as JSON, changed and
 * saved through the object store. Each part first counts whether such a person exists and does
 * nothing if so, or if there is no resident to start from.
 */
#include "server/demo/DemoDeskViews.h"

#include "server/http/Server.h"
#include "server/lists/ParamText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace server {

namespace {

constexpr qint64 DeskResidentType = 60;
constexpr qint64 DeskErasedType = 64;
const QString DeskPersonClass = QStringLiteral("Person.TPerson");

// Holds the lock for this one query only, so it is released again before the object store or a
// procedure is called.
qint64 deskScalar(Database &db, const QString &sql, const QList<SqlValue> &params = {})
{
    std::lock_guard guard(db.lock());
    return toInt64(db.scalar(sql, params));
}

// A resident registered like the first demo resident, whose personal data were then erased.
bool seedErasedResident(Server &server)
{
    Database &db = server.database();
    if (deskScalar(db, QStringLiteral("SELECT COUNT(*) FROM persons WHERE person_type_id = ?1"), {DeskErasedType}) > 0)
        return false;
    const qint64 firstId = deskScalar(
        db, QStringLiteral("SELECT COALESCE(MIN(id), 0) FROM persons WHERE person_type_id = ?1"), {DeskResidentType});
    const std::optional<QString> stored = firstId > 0 ? server.objects().load(DeskPersonClass, firstId) : std::nullopt;
    if (!stored)
        return false;
    QJsonObject person = QJsonDocument::fromJson(stored->toUtf8()).object();
    // With id 0 the copy is saved as a new person, so the first resident keeps its data when the
    // copy is erased.
    person.insert(QLatin1String("FId"), 0);
    const qint64 id = server.objects().save(DeskPersonClass, person, server.nowMs());
    const ProcCall call{QStringLiteral("dbo"),
                        QStringLiteral("PLAN_Driver_RODO_Delete"),
                        parseParamText(QStringLiteral("@driver_id=%1").arg(id)),
                        db,
                        0,
                        QStringLiteral("demo"),
                        &server.objects()};
    // Only the procedure's answer 1 counts as an added person.
    return resultAsInteger(server.procedures().call(call)) == 1;
}

// The oldest demo resident with an e-mail address keeps only its mobile phone.
bool seedMobileOnlyResident(Server &server)
{
    Database &db = server.database();
    // The same state that the change below produces, so the next run finds it and stops. COALESCE
    // makes NULL count as empty.
    const QString mobileOnly = QStringLiteral("person_type_id = ?1 AND COALESCE(email, '') = ''"
                                              " AND COALESCE(Phone, '') = '' AND COALESCE(MobilePhone, '') <> ''");
    if (deskScalar(db, QStringLiteral("SELECT COUNT(*) FROM persons WHERE ") + mobileOnly, {DeskResidentType}) > 0)
        return false;
    const qint64 id = deskScalar(
        db, QStringLiteral("SELECT COALESCE(MIN(id), 0) FROM persons WHERE person_type_id = ?1 AND email <> ''"),
        {DeskResidentType});
    const std::optional<QString> stored = id > 0 ? server.objects().load(DeskPersonClass, id) : std::nullopt;
    if (!stored)
        return false;
    QJsonObject person = QJsonDocument::fromJson(stored->toUtf8()).object();
    QJsonArray strings = person.value(QLatin1String("fStringProperties")).toArray();
    // Phone, mobile phone and e-mail address, in the person's string properties.
    constexpr int PhoneIndex = 5;
    constexpr int MobilePhoneIndex = 6;
    constexpr int EMailIndex = 7;
    // Index 7 is the highest one written; with seven strings or fewer the person is left as it is.
    if (strings.size() <= EMailIndex)
        return false;
    strings[PhoneIndex] = QString();
    strings[MobilePhoneIndex] = QStringLiteral("600 700 800");
    strings[EMailIndex] = QString();
    // The array was taken out as a copy, so the changes reach the person only by putting it back.
    person.insert(QLatin1String("fStringProperties"), strings);
    server.objects().save(DeskPersonClass, person, server.nowMs());
    return true;
}

} // namespace

bool seedDemoDeskViews(Server &server)
{
    // Both parts run before the results are joined; inside the || a true from the first would skip
    // the second.
    const bool mobile = seedMobileOnlyResident(server);
    const bool erased = seedErasedResident(server);
    return mobile || erased;
}

} // namespace server
