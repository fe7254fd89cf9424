/*
 * Stores the document types of the demo and then documents that use them. The types are added in
 * two passes over one table: seedDemoDocumentTypeIds takes the ids up to 100 before other
 * dictionaries can use them, and seedDemoPersonDocuments adds whatever is still missing, the
 * categories included. The school cards and identity cards follow in one transaction, and they
 * need the persons to be stored already. Each step checks what exists, so repeated calls add only
 * what is missing.
 */
#include "server/demo/DemoPersonDocuments.h"

#include "server/http/Server.h"
#include "server/methods/BasicParams.h"

#include <QDateTime>

#include <limits>

namespace server {

namespace {

constexpr int DocumentActionTypeKind = 9;
constexpr qint64 DocumentsResidentType = 60;
constexpr qint64 DocumentsApplicantType = 62;
// This and the school card's 63 must match entries of DemoDocumentActionTypes, as documents refer
// to their type by id.
constexpr qint64 IdentityCardDocument = 61;
constexpr qint64 SchoolCardDocument = 63;

struct DemoDocumentActionType
{
    // Stored as it stands, not numbered by the database.
    qint64 id;
    const char *name;
    const char *description;
};

// Every dictionary of the server shares one id range, and the other demo dictionaries take the low
// ids: the demo's own document types lie above them.
const DemoDocumentActionType DemoDocumentActionTypes[] = {
    {32, "fotografia", "Zdjęcie na kartę mieszkańca"},
    {41, "Wydruk karty", "Zarchiwizowany wydruk karty"},
    {48, "Poświadczenie ulgi", "Dokument poświadczający ulgę"},
    {61, "Dowód tożsamości", "Dowód osobisty lub paszport"},
    {63, "Legitymacja szkolna", "Poświadcza ulgę ucznia"},
    {64, "Legitymacja studencka", "Poświadcza ulgę studenta"},
    {66, "Orzeczenie o niepełnosprawności", "Poświadcza ulgę osoby niepełnosprawnej"},
    {67, "Karta Dużej Rodziny", "Poświadcza ulgę rodziny wielodzietnej"},
    {161, "Kategoria A", "Prawo jazdy kategorii A"},
    {162, "Kategoria B", "Prawo jazdy kategorii B"},
    {163, "Kategoria D", "Prawo jazdy kategorii D"},
};

// The documents' ids end here; the categories' begin above 100.
constexpr qint64 LastDocumentTypeId = 100;

QString isoDay(const QDate &day)
{
    // An invalid day would leave only the time part, so callers check a day that may be missing
    // first.
    return day.toString(Qt::ISODate) + QStringLiteral("T00:00:00");
}

bool hasDocumentOfType(Database &db, qint64 type)
{
    return !isNull(db.scalar(
        QStringLiteral("SELECT 1 FROM driver_documents WHERE DriverDocumentActionType_ID = ?1 LIMIT 1"), {type}));
}

void insertDemoDocument(Database &db, qint64 personId, qint64 type, const QString &number, const QDate &date,
                        const QDate &validTo, const QString &description)
{
    // CREATED and MODIFIED reuse ?3, the document's own date, so a card looks entered on the day
    // it was issued. An invalid validTo is stored as NULL.
    db.query(QStringLiteral("INSERT INTO driver_documents (Driver_ID, DriverDocumentActionType_ID, Date, ValidTo,"
                            " Description, DocumentNumber, CREATED, MODIFIED) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?3, ?3)"),
             {personId, type, isoDay(date), validTo.isValid() ? SqlValue(isoDay(validTo)) : SqlValue(), description,
              number});
}

// The document types up to aLastId whose ids are free; answers whether it added any.
bool seedDocumentActionTypes(Server &server, qint64 aLastId)
{
    Database &db = server.database();
    bool added = false;
    for (const DemoDocumentActionType &type : DemoDocumentActionTypes) {
        // An id another dictionary holds stays that dictionary's.
        if (type.id > aLastId ||
            !isNull(db.scalar(QStringLiteral("SELECT 1 FROM basic_params WHERE id = ?1"), {type.id})))
            continue;
        // The names hold Polish letters in UTF-8, hence fromUtf8 rather than a Latin-1 conversion.
        putBasicParam(server, DocumentActionTypeKind, QString::fromUtf8(type.name), QString::fromUtf8(type.description),
                      true, type.id);
        added = true;
    }
    return added;
}

} // namespace

bool seedDemoDocumentTypeIds(Server &server)
{
    return seedDocumentActionTypes(server, LastDocumentTypeId);
}

bool seedDemoPersonDocuments(Server &server)
{
    Database &db = server.database();
    // Runs before the transaction below is opened, so the types are not part of it.
    bool added = seedDocumentActionTypes(server, std::numeric_limits<qint64>::max());
    std::lock_guard guard(db.lock());
    // Taken from the server's clock, on which all the dates below depend.
    const QDate today = QDateTime::fromMSecsSinceEpoch(server.nowMs()).date();
    Transaction together(db);
    // A single school card, whoever entered it, keeps the whole set from being added again.
    if (!hasDocumentOfType(db, SchoolCardDocument)) {
        const SqlResult residents = db.query(
            QStringLiteral("SELECT id FROM persons WHERE person_type_id = ?1 ORDER BY id"), {DocumentsResidentType});
        // Takes the residents at 0, 3, 6 and so on in order of id: 600 residents get 200 cards.
        for (qsizetype i = 0; i < residents.Rows.size(); i += 3) {
            // The school year's card, valid to the end of the next September.
            const QDate issued = QDate(today.year() - (today.month() < 9 ? 1 : 0), 9, 1).addDays(i % 20);
            insertDemoDocument(db, toInt64(residents.Rows.at(i).value(0)), SchoolCardDocument,
                               QStringLiteral("LS/%1/%2").arg(issued.year()).arg(1000 + i, 4, 10, QLatin1Char('0')),
                               issued, QDate(issued.year() + 1, 9, 30), QStringLiteral("Szkoła Podstawowa nr 1"));
            added = true;
        }
    }
    // The applicants who registered residents show their identity card below the residents' own
    // documents.
    const SqlResult applicants =
        db.query(QStringLiteral("SELECT a.id FROM persons a WHERE a.person_type_id = ?1 AND EXISTS"
                                " (SELECT 1 FROM persons p WHERE p.SIParent_ID = a.id AND p.id <> a.id) AND NOT EXISTS"
                                " (SELECT 1 FROM driver_documents d WHERE d.Driver_ID = a.id) ORDER BY a.id"),
                 {DocumentsApplicantType});
    // The query leaves out applicants who have any document and those whose only registered person
    // is themselves. It runs on every call, so applicants who come later get their card then. The
    // number is built from the id: 17 gives AWN200017.
    for (const SqlRow &row : applicants.Rows) {
        const qint64 applicant = toInt64(row.value(0));
        insertDemoDocument(db, applicant, IdentityCardDocument,
                           QStringLiteral("AWN%1").arg(200000 + applicant, 6, 10, QLatin1Char('0')), today.addYears(-3),
                           today.addYears(7), QStringLiteral("Dowód osobisty wnioskodawcy"));
        added = true;
    }
    together.commit();
    return added;
}

} // namespace server
