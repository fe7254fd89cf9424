/*
 * Gives the first six companies what their records show: status, addresses, documents with an
 * attached file, categories and managers, and then adds forty further companies with web logins.
 * seedDemoCompanyRecords fills the dictionaries first and gathers their ids by kind, because
 * documents, statuses and categories refer to them. The lock is held throughout, and the database
 * rows are written between opening the transaction and its commit at the end. Rows that need their
 * own id in their JSON are inserted first and updated after.
 */
#include "server/demo/DemoCompanyRecords.h"

#include "server/demo/DemoSeed.h"
#include "server/http/Server.h"
#include "server/methods/BasicParams.h"
#include "server/methods/FileTransfer.h"
#include "server/store/ObjectJson.h"
#include "server/store/PasswordHash.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace server {

namespace {

// One dictionary's kind in basic_params and the name and description of its entries, as UTF-8
// literals that must go through QString::fromUtf8.
struct DemoDictionary
{
    int kind;
    QList<QPair<const char *, const char *>> entries;
};

// These are defaults: a kind that already has entries keeps its own, and none of these are added
// to it.
const QList<DemoDictionary> CompanyDictionaries = {
    {7,
     {{"Licencja", "Licencja na przewóz osób"},
      {"Zezwolenie", "Zezwolenie na wykonywanie przewozów"},
      {"Polisa OC", "Ubezpieczenie odpowiedzialności cywilnej"}}},
    {8, {{"Gastronomia", "Partnerzy z branży gastronomicznej"}, {"Kultura", "Kina, teatry, muzea"}}},
    {44,
     {{"Aktywna", "Firma prowadzi działalność"},
      {"Zawieszona", "Działalność zawieszona"},
      {"Wykreślona", "Wykreślona z ewidencji"}}},
    {45, {{"Podstawowa", "Podstawowa stacja kontroli pojazdów"}, {"Okręgowa", "Okręgowa stacja kontroli pojazdów"}}},
    {60, {{"Solaris", "Solaris Bus & Coach"}, {"Autosan", "Autosan"}}},
    {67, {{"Upomnienie", "Upomnienie pisemne"}, {"Wezwanie", "Wezwanie do usunięcia naruszeń"}}},
};

QString demoJsonText(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// A company record's own fields the rows do not hold: its type and status entries.
QJsonObject demoCompanyObject(qint64 type, qint64 status, const QString &statusName)
{
    QJsonObject typeEntry{{QStringLiteral("FId"), type}};
    // The name sits in the second string slot, so the first is filled with an empty string to hold
    // its place.
    QJsonObject statusEntry{{QStringLiteral("FId"), status},
                            {QStringLiteral("fStringProperties"), QJsonArray{QString(), statusName}}};
    // The order is fixed: the type entry first, the status entry second.
    return QJsonObject{{QStringLiteral("fDatabaseItemProperties"), QJsonArray{typeEntry, statusEntry}}};
}

// Carries the same type, category and description as the row's columns, so both must be given the
// same values. The two times are in Unix ms and lie 730 days apart.
QJsonObject demoDocument(qint64 companyId, qint64 typeId, qint64 categoryId, const QString &description)
{
    return QJsonObject{
        {QStringLiteral("fIntegerProperties"), QJsonArray{companyId, typeId, categoryId}},
        {QStringLiteral("fDateTimeProperties"), QJsonArray{QJsonValue(1735689600000LL), QJsonValue(1798761600000LL)}},
        {QStringLiteral("fStringProperties"), QJsonArray{description}}};
}

// A document has either a type or a category here, with 0 for the other: licences pass category 0,
// category documents pass type 0.
qint64 addDemoDocument(Database &db, qint64 companyId, qint64 typeId, qint64 categoryId, const QString &description)
{
    db.query(
        QStringLiteral("INSERT INTO company_documents (company_id, document_type_id, category_type_id, description)"
                       " VALUES (?1, ?2, ?3, ?4)"),
        {companyId, typeId, categoryId, description});
    // Must be read straight after the insert, as another insert would replace it.
    const qint64 id = db.lastInsertId();
    QJsonObject object = demoDocument(companyId, typeId, categoryId, description);
    object.insert(QStringLiteral("FId"), id);
    db.query(QStringLiteral("UPDATE company_documents SET object_json = ?2 WHERE id = ?1"), {id, demoJsonText(object)});
    return id;
}

} // namespace

bool seedDemoCompanyRecords(Server &server)
{
    Database &db = server.database();
    std::lock_guard guard(db.lock());
    // Company documents are the mark of an earlier run, so a single one, even if entered by hand,
    // stops the seeding.
    if (toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM company_documents"))) > 0)
        return false;
    Transaction together(db);
    QHash<int, QList<qint64>> ids;
    for (const DemoDictionary &dictionary : CompanyDictionaries) {
        // Only an empty kind is filled. The ids are read back from the table either way, so the
        // code below works with the office's own entries as well as with the defaults.
        if (toInt64(
                db.scalar(QStringLiteral("SELECT COUNT(*) FROM basic_params WHERE kind = ?1"), {dictionary.kind})) == 0)
            for (const auto &[name, description] : dictionary.entries)
                putBasicParam(server, dictionary.kind, QString::fromUtf8(name), QString::fromUtf8(description), false);
        for (const SqlRow &row :
             db.query(QStringLiteral("SELECT id FROM basic_params WHERE kind = ?1 ORDER BY id"), {dictionary.kind})
                 .Rows)
            ids[dictionary.kind].append(toInt64(row.value(0)));
    }
    // A category above 100, as offices number their own.
    if (toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM basic_params WHERE kind = 8 AND id > 100"))) == 0) {
        // The maximum is taken over all kinds, because they share one range of ids. If the highest
        // id is 60 the category gets 101; if it is 250 it gets 251.
        const qint64 above =
            std::max<qint64>(101, toInt64(db.scalar(QStringLiteral("SELECT MAX(id) FROM basic_params"))) + 1);
        // Kind 8 was read in the loop above, so the new id has to be appended by hand for the
        // companies to get this category too.
        ids[8].append(putBasicParam(server, 8, QStringLiteral("Sport"), QStringLiteral("Kluby i obiekty sportowe"),
                                    false, above));
    }
    // Both queries use the same order and limit, so the place and the zip code come from the same
    // row.
    const SqlValue place = db.scalar(QStringLiteral("SELECT id FROM tt_places ORDER BY id LIMIT 1"));
    const SqlValue zip = db.scalar(QStringLiteral("SELECT zip_code FROM tt_places ORDER BY id LIMIT 1"));
    // The seat's and the mailing address's entries of the address types' dictionary.
    const SqlValue seat = db.scalar(QStringLiteral("SELECT id FROM basic_params WHERE kind = 39 ORDER BY id LIMIT 1"));
    // Null when the address types have no entry with id 2; the post-office box addresses are then
    // left out.
    const SqlValue mailing = db.scalar(QStringLiteral("SELECT id FROM basic_params WHERE kind = 39 AND id = 2"));
    // At most six top-level companies, owner first and then by id. The position matters below:
    // number 0 is the owner when there is one, and 1 and 2 are the companies that get a
    // post-office box.
    const QList<qint64> companies = [&db] {
        QList<qint64> list;
        for (const SqlRow &row :
             db.query(QStringLiteral("SELECT id FROM companies WHERE company_master_id = 0 ORDER BY is_owner DESC, id"
                                     " LIMIT 6"))
                 .Rows)
            list.append(toInt64(row.value(0)));
        return list;
    }();
    const qint64 administrator =
        toInt64(db.scalar(QStringLiteral("SELECT id FROM users WHERE login = ?1"), {DemoAccount::Login}));
    // These are references into the hash, so no key may be added to ids while they are in use: an
    // insertion can move the lists.
    const QList<qint64> &types = ids[7];
    const QList<qint64> &categories = ids[8];
    const QList<qint64> &statuses = ids[44];
    int number = 0;
    for (const qint64 company : companies) {
        const qint64 type =
            toInt64(db.scalar(QStringLiteral("SELECT company_type_id FROM companies WHERE id = ?1"), {company}));
        // Statuses are dealt out in turn: with three of them, the fourth company gets the first
        // again. Without entries the id is 0, which also avoids a division by zero.
        const qint64 status = statuses.isEmpty() ? 0 : statuses.at(number % statuses.size());
        // Only an empty object_json is filled, so a record saved earlier keeps its content.
        db.query(QStringLiteral("UPDATE companies SET object_json = ?2 WHERE id = ?1 AND object_json = ''"),
                 {company, demoJsonText(demoCompanyObject(type, status, QStringLiteral("Aktywna")))});
        // An existing seat is kept. In the insert the placeholders go by number, not by position:
        // ?4, the zip code, stands before ?3, the place.
        if (toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM addresses WHERE owner_class = 'Companies.TCompany'"
                                             " AND owner_id = ?1 AND type_id = ?2"),
                              {company, seat})) == 0)
            db.query(QStringLiteral("INSERT INTO addresses (owner_class, owner_id, street, zip_code, place_id, type_id)"
                                    " VALUES ('Companies.TCompany', ?1, ?2, ?4, ?3, ?5)"),
                     {company, QStringLiteral("ul. Ratuszowa %1").arg(number + 1), place, zip, seat});
        // The first two partner firms take their mail at a post-office box.
        if (!isNull(mailing) && (number == 1 || number == 2))
            db.query(QStringLiteral("INSERT INTO addresses (owner_class, owner_id, street, zip_code, place_id, type_id)"
                                    " VALUES ('Companies.TCompany', ?1, ?2, ?4, ?3, ?5)"),
                     {company, QStringLiteral("skr. poczt. %1").arg(100 + number), place, zip, mailing});
        if (!types.isEmpty()) {
            // The types are taken in turn as well, so neighbouring companies show different ones
            // when there are several.
            const qint64 document = addDemoDocument(db, company, types.at(number % types.size()), 0,
                                                    QStringLiteral("Licencja nr %1/2025").arg(number + 1));
            // The company's position, padded with zeros to twelve digits, ends the guid: the first
            // company's ends in 000000000001. This keeps the guids fixed and distinct.
            const QString guid =
                QStringLiteral("{C0A1B2C3-0000-4000-8000-%1}").arg(number + 1, 12, 10, QLatin1Char('0'));
            // The tests run left to right: without an attachments folder nothing is stored, and a
            // file is tied to its document only after it was stored. The document row stays in
            // either case.
            if (!server.config().attachmentsDirectory.isEmpty() &&
                storeAttachment(server, guid, QString(), QStringLiteral("licencja-%1.txt").arg(number + 1),
                                QByteArray("Licencja (dane demonstracyjne)\r\n"), administrator))
                tieAttachmentToOwner(server, guid, AttachmentOwnerKind::CompanyDocument, document);
        }
        // Each category is recorded twice: as a document of the company, and as a link in
        // company_categories, where OR IGNORE passes over a link that a uniqueness constraint
        // refuses.
        for (const qint64 category : categories) {
            addDemoDocument(db, company, 0, category, QString());
            db.query(
                QStringLiteral("INSERT OR IGNORE INTO company_categories (company_id, category_id) VALUES (?1, ?2)"),
                {company, category});
        }
        // Two managers each.
        for (int m = 0; m < 2; ++m) {
            // The arrays are positional: the company's id is the fourth integer and ties the
            // manager to it. The second manager of the third company is named "Kierownik 3-2".
            ObjectArrays arrays;
            arrays.stringProperties = {QString(), QStringLiteral("Anna"),
                                       QStringLiteral("Kierownik %1-%2").arg(number + 1).arg(m + 1)};
            arrays.integerProperties = {0, 0, 0, company, 0, 12, 0, 0};
            server.objects().save(QStringLiteral("Person.TPerson"), objectJson(0, arrays), server.nowMs());
        }
        ++number;
    }
    // The driving schools and the other units, with their web logins.
    const QString passwordHash = hashPassword(QStringLiteral("osk"), server.config().passwordCost);
    // Thirty companies of type 10 and ten of type 14. The password hash is computed once, before
    // the loops, so its configured cost is paid once and not forty times.
    for (const auto &[type, count, label] :
         {std::tuple{10, 30, "Ośrodek Szkolenia Kierowców"}, std::tuple{14, 10, "Jednostka"}}) {
        for (int i = 1; i <= count; ++i) {
            // The code pads the number to three digits and the short name doesn't: the seventh
            // school is "OSK007" and "OSK-7".
            db.query(
                QStringLiteral("INSERT INTO companies (code, name, short_name, company_type_id, inumber, object_json)"
                               " VALUES (?1, ?2, ?3, ?4, ?5, ?6)"),
                {QStringLiteral("%1%2")
                     .arg(type == 10 ? QStringLiteral("OSK") : QStringLiteral("JED"))
                     .arg(i, 3, 10, QLatin1Char('0')),
                 QStringLiteral("%1 nr %2").arg(QString::fromUtf8(label)).arg(i),
                 QStringLiteral("%1-%2").arg(type == 10 ? QStringLiteral("OSK") : QStringLiteral("JED")).arg(i),
                 qint64(type), QString::number(900 + i),
                 demoJsonText(
                     demoCompanyObject(type, statuses.isEmpty() ? 0 : statuses.first(), QStringLiteral("Aktywna")))});
            // Taken before the address is inserted, since lastInsertId would then give the
            // address's id.
            const qint64 company = db.lastInsertId();
            db.query(QStringLiteral("INSERT INTO addresses (owner_class, owner_id, street, zip_code, place_id, type_id)"
                                    " VALUES ('Companies.TCompany', ?1, ?2, ?4, ?3, ?5)"),
                     {company, QStringLiteral("ul. Szkolna %1").arg(i), place, zip, seat});
            // The prefix keeps the logins of the two groups apart, as both count from 1: "osk1"
            // and "jed1".
            const QString login =
                QStringLiteral("%1%2").arg(type == 10 ? QStringLiteral("osk") : QStringLiteral("jed")).arg(i);
            db.query(QStringLiteral("INSERT INTO company_http_users (company_id, login, name, email, password_hash)"
                                    " VALUES (?1, ?2, ?3, ?4, ?5)"),
                     {company, login, QStringLiteral("Instruktor %1").arg(i), login + QStringLiteral("@example.pl"),
                      passwordHash});
        }
    }
    together.commit();
    return true;
}

} // namespace server
