/*
 * Stores, lists and serves document templates, and produces the field values for printing a
 * person's form. Those values start from the person's record and are then overwritten by the
 * answers of a chosen registration. Templates have their own table, while their files are
 * attachments tied to them by owner kind and template id. Registration creates the table, adds the
 * procedures and methods, and wraps the handlers of GetObject and LPC_FileAttachmentGetAll,
 * passing on requests that do not concern templates. The GetObject handler it wraps must already
 * be registered by then.
 */
#include "server/methods/RegistrationForms.h"

#include "server/base/ServerError.h"
#include "server/lists/PagedList.h"
#include "server/methods/FileTransfer.h"
#include "server/methods/MethodHost.h"
#include "server/methods/PagedListMethods.h"
#include "server/methods/Privileges.h"
#include "server/store/ObjectJson.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QUuid>

namespace server {

// Its own namespace: the server builds in unity batches, where the neighbours' helpers share names.
namespace printforms {
namespace {

// GetObject receives these class paths as its first argument and compares them without regard to
// case.
const QString TemplateClass = QStringLiteral("PersonDocumentReportTemplates.TPersonDocumentReportTemplates");
const QString AttachmentClass = QStringLiteral("FileAttachmentClasses.TFileAttachment");
// The program's reference type of a template's file.
constexpr qint64 TemplateRefType = 14;
// Both ends belong to the range: a document whose action type lies from 201 to 300 counts as a
// registration.
constexpr qint64 FirstRegistrationType = 201;
constexpr qint64 LastRegistrationType = 300;

// Both dates are held in Unix ms, with 0 for no date. An existing table is left as it is, so a
// column added here would not appear in a database that already has the table.
void createTemplateTable(Database &db)
{
    db.exec(
        QStringLiteral("CREATE TABLE IF NOT EXISTS driver_document_report_templates ("
                       " ID INTEGER PRIMARY KEY, Date INTEGER NOT NULL DEFAULT 0, ValidTo INTEGER NOT NULL DEFAULT 0,"
                       " Description TEXT NOT NULL DEFAULT '', DocumentNumber TEXT NOT NULL DEFAULT '',"
                       " PersonGroup_ID INTEGER NOT NULL DEFAULT 0)"));
}

QString jsonText(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// The program's date 0 ("no date", 1899-12-30 in local time) as it travels, in Unix ms; stored as 0.
qint64 noDateMs()
{
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0)).toMSecsSinceEpoch();
}

// Anything before 1900 is the program's "no date".
qint64 storedDate(qint64 sentMs)
{
    // The limit is local midnight of 1900-01-01, so a "no date" value that arrives shifted by some
    // hours is still recognised.
    return sentMs < QDateTime(QDate(1900, 1, 1), QTime(0, 0)).toMSecsSinceEpoch() ? 0 : sentMs;
}

// The counterpart of storedDate for an empty date: a stored 0 goes out as 1899-12-30, and when the
// client sends that back it lies before 1900 and becomes 0 again. Other values pass through both
// functions unchanged.
qint64 sentDate(qint64 storedMs)
{
    return storedMs == 0 ? noDateMs() : storedMs;
}

// Builds the template's object JSON, in which a value is known only by its place: Date, ValidTo
// among the dates and Description, DocumentNumber among the strings. saveTemplate reads the same
// places, so the two must be changed together.
std::optional<QJsonObject> readTemplate(Database &db, qint64 id)
{
    const SqlResult rows = db.query(QStringLiteral("SELECT Date, ValidTo, Description, DocumentNumber FROM"
                                                   " driver_document_report_templates WHERE ID = ?1"),
                                    {id});
    if (rows.Rows.isEmpty())
        return std::nullopt;
    const SqlRow &row = rows.Rows.first();
    ObjectArrays arrays;
    arrays.dateTimeProperties = {sentDate(toInt64(row.value(0))), sentDate(toInt64(row.value(1)))};
    arrays.stringProperties = {toText(row.value(2)), toText(row.value(3))};
    // The lengths belong to the strings by position and equal the limits that saveTemplate
    // enforces.
    arrays.stringLengths = {60, 500};
    return objectJson(id, arrays);
}

// An empty result is no error: GetObject then goes on to the handler it wraps.
std::optional<QJsonObject> readTemplateFile(Database &db, qint64 id)
{
    return attachmentObject(db, id, AttachmentOwnerKind::PersonDocumentReportTemplate, TemplateRefType);
}

// ---- the per-person template list

PagedListDefinition templatesList()
{
    PagedListDefinition list;
    // Gives one row per template, file and group member: two files on a template whose group has
    // three members make six rows. The inner joins drop a template that has no file, no existing
    // group or a group without members; only the group type may be missing. The literal 5 has to
    // equal the number of AttachmentOwnerKind::PersonDocumentReportTemplate, under which the files
    // are tied.
    list.from = QStringLiteral("driver_document_report_templates t"
                               " JOIN file_attachments f ON f.ref_type = 5 AND f.reference_id = t.ID"
                               " JOIN person_groups g ON g.id = t.PersonGroup_ID"
                               " LEFT JOIN person_group_types gt ON gt.ID = g.GroupType_ID"
                               " JOIN person_group_x_driver m ON m.PersonGroup_ID = g.id");
    list.columns = ListColumns(
        {{QStringLiteral("RowNumber"), QStringLiteral("ROW_NUMBER() OVER (ORDER BY g.name, f.name, f.rowid)"),
          FieldKind::Integer},
         {QStringLiteral("GroupType"), QStringLiteral("COALESCE(gt.Name, '')"), FieldKind::String, 50},
         {QStringLiteral("GroupName"), QStringLiteral("g.name"), FieldKind::String, 60},
         {QStringLiteral("GroupDescription"), QStringLiteral("COALESCE(g.Description, '')"), FieldKind::String, 600},
         {QStringLiteral("FileName"), QStringLiteral("f.name"), FieldKind::String, 255},
         {QStringLiteral("ID"), QStringLiteral("t.ID"), FieldKind::Integer},
         {QStringLiteral("FileID"), QStringLiteral("f.rowid"), FieldKind::Integer},
         {QStringLiteral("GroupID"), QStringLiteral("g.id"), FieldKind::Integer},
         {QStringLiteral("Driver_ID"), QStringLiteral("m.Driver_ID"), FieldKind::Integer},
         {QStringLiteral("Description"), QStringLiteral("t.Description"), FieldKind::String, 60},
         {QStringLiteral("DocumentNumber"), QStringLiteral("t.DocumentNumber"), FieldKind::String, 500}},
        {QStringLiteral("t"), QStringLiteral("f"), QStringLiteral("g"), QStringLiteral("m")});
    list.searchFields = {QStringLiteral("FileName"), QStringLiteral("GroupName")};
    list.defaultSort = QStringLiteral("GroupName, FileName");
    // The same file is repeated for each member, so a row is identified by file and person
    // together: file 7 and person 42 give 700000042. The two parts stay apart as long as person
    // ids are below 100000000.
    list.key = QStringLiteral("(f.rowid * 100000000 + m.Driver_ID)");
    return list;
}

// ---- the settings list, the save and the delete

// A stored date as the list shows it: local date and time, nothing for none.
QString listDate(const char *column)
{
    // The division turns the stored milliseconds into the seconds that 'unixepoch' expects.
    // Without an ELSE the CASE yields NULL, which is how a stored 0 is shown as no date.
    return QStringLiteral("CASE WHEN %1 > 0 THEN strftime('%Y-%m-%dT%H:%M:%S', %1 / 1000, 'unixepoch', 'localtime')"
                          " END")
        .arg(QLatin1String(column));
}

// Gives one row per template, with or without files. The file name comes from a subquery that
// takes the first file by rowid; a join would drop templates without files and repeat those with
// several.
PagedListDefinition settingsList()
{
    PagedListDefinition list;
    list.from = QStringLiteral("driver_document_report_templates t");
    list.columns =
        ListColumns({{QStringLiteral("ID"), QStringLiteral("t.ID"), FieldKind::Integer},
                     {QStringLiteral("DocumentNumber"), QStringLiteral("t.DocumentNumber"), FieldKind::String, 500},
                     {QStringLiteral("Date"), listDate("t.Date"), FieldKind::DateTime},
                     {QStringLiteral("ValidTo"), listDate("t.ValidTo"), FieldKind::DateTime},
                     {QStringLiteral("Description"), QStringLiteral("t.Description"), FieldKind::String, 60},
                     {QStringLiteral("FileName"),
                      QStringLiteral("COALESCE((SELECT f.name FROM file_attachments f WHERE f.ref_type = 5 AND"
                                     " f.reference_id = t.ID ORDER BY f.rowid LIMIT 1), '')"),
                      FieldKind::String, 255}},
                    {QStringLiteral("t")});
    list.searchFields = {QStringLiteral("DocumentNumber"), QStringLiteral("Description")};
    list.defaultSort = QStringLiteral("DocumentNumber");
    list.key = QStringLiteral("t.ID");
    return list;
}

[[noreturn]] void refuseTemplate(const QString &message)
{
    throw ServerError(400, "Bad Request", message);
}

// The template of a save or delete body: an object, or the text of one.
QJsonObject postedTemplate(const MethodCall &call)
{
    const QJsonValue value = call.bodyObject().value(QLatin1String("PersonDocumentReportTemplates"));
    if (value.isObject())
        return value.toObject();
    // A missing or mistyped value becomes empty text here, which parses to no object and so ends
    // in the same refusal as broken JSON.
    const QJsonDocument document = QJsonDocument::fromJson(value.toString().toUtf8());
    if (!document.isObject())
        refuseTemplate(QStringLiteral("Niepoprawna treść zapisu: brak \"PersonDocumentReportTemplates\"."));
    return document.object();
}

// An id of 0 or less answers false without a query, since the save uses such ids for templates
// that are still to be added.
bool templateStored(Database &db, qint64 id)
{
    return id > 0 &&
           !isNull(db.scalar(QStringLiteral("SELECT ID FROM driver_document_report_templates WHERE ID = ?1"), {id}));
}

// The files of a save: one the caller sent and nobody holds yet, or one the template holds, is tied
// to it; one marked deleted is let go. A file that never reached the server, or that another
// record holds, gets no id.
QJsonArray saveTemplateFiles(MethodHost &server, qint64 callerId, const QJsonArray &files, qint64 templateId)
{
    Database &db = server.database();
    const qint64 kind = qint64(AttachmentOwnerKind::PersonDocumentReportTemplate);
    QJsonArray trees;
    for (const QJsonValue &value : files) {
        const QJsonObject attachment = value.toObject();
        const std::optional<QString> guid = canonicalGuid(attachment.value(QLatin1String("Guid")).toString());
        // An entry whose GUID cannot be read is passed over; it does not fail the save.
        if (!guid)
            continue;
        if (attachment.value(QLatin1String("Deleted")).toBool()) {
            // Kind and template id in the condition limit this to files the template holds, so a
            // GUID tied to another record matches no row. The attachment row itself stays and only
            // loses its owner.
            db.query(QStringLiteral("UPDATE file_attachments SET reference_id = 0, ref_type = 0"
                                    " WHERE guid = ?1 AND ref_type = ?2 AND reference_id = ?3"),
                     {*guid, kind, templateId});
            continue;
        }
        // Two states qualify: a free file (ref_type 0) that the caller uploaded, or a file already
        // tied to this template, whoever uploaded it. The test has to come before the tie, which
        // is made by GUID alone and is not given the caller.
        const SqlValue id = db.scalar(QStringLiteral("SELECT rowid FROM file_attachments WHERE guid = ?1 AND"
                                                     " ((ref_type = 0 AND uploader_id = ?2)"
                                                     " OR (ref_type = ?3 AND reference_id = ?4))"),
                                      {*guid, callerId, kind, templateId});
        if (isNull(id) ||
            !tieAttachmentToOwner(server, *guid, AttachmentOwnerKind::PersonDocumentReportTemplate, templateId))
            continue;
        // The entry's own Tag goes back with the id, so the reply can be matched to the entries
        // sent. Skipped and deleted entries are absent from the result, so positions in the two
        // lists may differ.
        trees.append(QJsonObject{{QStringLiteral("Tag"), attachment.value(QLatin1String("Tag")).toInteger()},
                                 {QStringLiteral("id"), toInt64(id)},
                                 {QStringLiteral("Items"), QJsonArray()},
                                 {QStringLiteral("Lists"), QJsonArray()}});
    }
    return trees;
}

// Adds a template when FId is missing or not above 0, and otherwise overwrites the stored one. The
// shape and the lengths are checked before the transaction opens; the row and the ties of its
// files are then committed together.
Reply saveTemplate(const MethodCall &call)
{
    const QJsonObject object = postedTemplate(call);
    const qint64 postedId = object.value(QLatin1String("FId")).toInteger();
    const QJsonArray dates = object.value(QLatin1String("fDateTimeProperties")).toArray();
    const QJsonArray strings = object.value(QLatin1String("fStringProperties")).toArray();
    const QJsonValue files = object.value(QLatin1String("FileAttachmentList"));
    // A missing list is allowed and changes no files, because toArray() then gives an empty array.
    // Files that a list does not mention stay tied as well; only an entry marked deleted releases
    // one.
    if (!files.isUndefined() && !files.isArray())
        refuseTemplate(QStringLiteral("Niepoprawna treść zapisu: \"FileAttachmentList\" nie jest listą."));
    const QString description = strings.at(0).toString();
    const QString documentNumber = strings.at(1).toString();
    // size() counts UTF-16 units, so a character outside the basic plane, such as an emoji, counts
    // as two.
    if (description.size() > 60)
        refuseTemplate(QStringLiteral("Opis może mieć najwyżej 60 znaków."));
    if (documentNumber.size() > 500)
        refuseTemplate(QStringLiteral("Numer dokumentu może mieć najwyżej 500 znaków."));

    Database &db = call.server.database();
    Transaction together(db);
    // An unknown id is refused rather than stored as a new template under another id.
    if (postedId > 0)
        refuseUnknownId(templateStored(db, postedId), postedId);
    // Both statements bind this one list, so the order must fit the numbered parameters of each;
    // the INSERT starts at ?2 because SQLite assigns the ID. A missing date reads as 0, which
    // storedDate keeps, and 0 already means no date. Missing strings become empty text.
    const QList<SqlValue> values{postedId, storedDate(dates.at(0).toInteger()), storedDate(dates.at(1).toInteger()),
                                 description, documentNumber};
    qint64 id = postedId;
    if (postedId > 0) {
        db.query(QStringLiteral("UPDATE driver_document_report_templates SET Date = ?2, ValidTo = ?3,"
                                " Description = ?4, DocumentNumber = ?5 WHERE ID = ?1"),
                 values);
    } else {
        db.query(QStringLiteral("INSERT INTO driver_document_report_templates (Date, ValidTo, Description,"
                                " DocumentNumber) VALUES (?2, ?3, ?4, ?5)"),
                 values);
        // Read directly after the INSERT, before the statements for the files run on the same
        // connection; the files are tied to this id.
        id = db.lastInsertId();
    }
    const QJsonArray fileTrees = saveTemplateFiles(call.server, call.session.userId, files.toArray(), id);
    together.commit();
    return resultReply(QJsonObject{{QStringLiteral("Tag"), object.value(QLatin1String("fTag")).toInteger()},
                                   {QStringLiteral("id"), id},
                                   {QStringLiteral("Items"), QJsonArray()},
                                   {QStringLiteral("Lists"), QJsonArray{fileTrees}}});
}

// True when the template was there and is gone, with its files let go; false for an id the server
// does not have.
Reply deleteTemplate(const MethodCall &call)
{
    const qint64 id = postedTemplate(call).value(QLatin1String("FId")).toInteger();
    Database &db = call.server.database();
    Transaction together(db);
    // Nothing has been written at this point, so leaving without a commit loses nothing.
    if (!templateStored(db, id))
        return resultReply(false);
    // The attachments are not deleted: they become free again, and their uploader can tie them to
    // a template through a later save.
    db.query(QStringLiteral("UPDATE file_attachments SET reference_id = 0, ref_type = 0 WHERE ref_type = ?1 AND"
                            " reference_id = ?2"),
             {qint64(AttachmentOwnerKind::PersonDocumentReportTemplate), id});
    db.query(QStringLiteral("DELETE FROM driver_document_report_templates WHERE ID = ?1"), {id});
    together.commit();
    return resultReply(true);
}

// Either privilege is enough for reading a template through GetObject, while saving and deleting
// need FormTemplatesTag.
bool mayReadTemplates(const MethodCall &call)
{
    return callerHolds(call, ResidentsTag) || callerHolds(call, FormTemplatesTag);
}

// ---- online registrations

struct Registration
{
    qint64 id = 0;
    QString guid;
    QString created;
    QJsonArray form;
};

// Collects the person's registrations from the oldest to the newest, with the ID deciding between
// equal times. Documents with an empty or NULL RegForm are left out by the comparison with ''.
QList<Registration> registrationsOf(Database &db, qint64 personId)
{
    const SqlResult rows = db.query(QStringLiteral("SELECT ID, ColGUID, CREATED, RegForm FROM driver_documents"
                                                   " WHERE Driver_ID = ?1 AND DriverDocumentActionType_ID BETWEEN ?2"
                                                   " AND ?3 AND RegForm <> '' ORDER BY CREATED, ID"),
                                    {personId, FirstRegistrationType, LastRegistrationType});
    QList<Registration> registrations;
    for (const SqlRow &row : rows.Rows) {
        Registration registration;
        registration.id = toInt64(row.value(0));
        // A document without a stored GUID gets one computed from its ID, so the list of forms and
        // the later print request agree on it.
        registration.guid = registrationGuid(registration.id, toText(row.value(1)));
        registration.created = toText(row.value(2));
        // Text that is no JSON array gives an empty form; the registration is still listed, with
        // no names.
        registration.form = QJsonDocument::fromJson(toText(row.value(3)).toUtf8()).array();
        registrations.append(registration);
    }
    return registrations;
}

// Booleans become the words that the consent test in addRegistration compares with, so true and
// "true" sent by a form read alike. Null, an array or an object gives empty text.
QString fieldText(const QJsonValue &value)
{
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (value.isDouble())
        return QString::number(value.toInteger());
    return value.toString();
}

// The form's answers by field name (case ignored), each name's values in their order.
QMap<QString, QStringList> formAnswers(const QJsonArray &form)
{
    // The keys are in lower case, so lookups must use lower-case names too. A field that occurs
    // several times keeps all its values, which namesOf needs in order to pair them.
    QMap<QString, QStringList> answers;
    for (const QJsonValue &item : form) {
        const QJsonObject field = item.toObject();
        const QString name = field.value(QLatin1String("name")).toString().toLower();
        if (!name.isEmpty())
            answers[name].append(fieldText(field.value(QLatin1String("value"))));
    }
    return answers;
}

// Pairs first and last names by position, as one form can name several persons: first names A, B
// with the single last name X give "A X, B". value(i) returns empty text past the end of the
// shorter list, and pairs that come out blank are removed.
QString namesOf(const QJsonArray &form)
{
    const QMap<QString, QStringList> answers = formAnswers(form);
    const QStringList first = answers.value(QStringLiteral("firstname"));
    const QStringList last = answers.value(QStringLiteral("lastname"));
    QStringList names;
    for (qsizetype i = 0; i < std::max(first.size(), last.size()); ++i)
        names.append((first.value(i) + QLatin1Char(' ') + last.value(i)).trimmed());
    names.removeAll(QString());
    return names.join(QStringLiteral(", "));
}

// The FORMGUID of a row is what registrationToPrint accepts as RegFormGUID. An unknown person gets
// a table with columns and no rows.
ProcResult registrationForms(const ProcCall &call)
{
    ResultTable table;
    table.columns = {{QStringLiteral("FORMGUID"), FieldKind::String, 38},
                     {QStringLiteral("Names"), FieldKind::String, 500},
                     {QStringLiteral("CREATED"), FieldKind::DateTime}};
    for (const Registration &registration : registrationsOf(call.db, call.params.integer(QStringLiteral("driver_id"))))
        table.rows.append(SqlRow{registration.guid, namesOf(registration.form), registration.created});
    return table;
}

// The template's fields, one value a name, in the order first set.
class FieldValues
{
public:
    // Setting a name again replaces its value but keeps its place, so a form's answers can
    // override the person's record without reordering the table.
    void set(const QString &name, const QString &value)
    {
        if (!FValues.contains(name))
            FOrder.append(name);
        FValues.insert(name, value);
    }
    // A yes / no fact as its two check boxes: the box that does not apply is emptied ("0").
    void setFact(const QString &fact, bool value)
    {
        // Both boxes are cleared first, otherwise a fact set twice with different values would
        // leave both emptied. For the fact AGREE_TRUE with value true, only
        // INF_CHK_AGREE_TRUE_UNCHECKED remains, with "0"; the box that applies gets no row at all.
        const QString prefix = QStringLiteral("INF_CHK_") + fact;
        FValues.remove(prefix + QStringLiteral("_CHECKED"));
        FValues.remove(prefix + QStringLiteral("_UNCHECKED"));
        FOrder.removeAll(prefix + QStringLiteral("_CHECKED"));
        FOrder.removeAll(prefix + QStringLiteral("_UNCHECKED"));
        set(prefix + (value ? QStringLiteral("_UNCHECKED") : QStringLiteral("_CHECKED")), QStringLiteral("0"));
    }
    // The inner trim removes the blank left by a missing first or middle name, the outer one that
    // of a missing last name: "A", "", "X" give "A X", and "X" alone stays "X".
    void setPerson(const QString &first, const QString &middle, const QString &last)
    {
        set(QStringLiteral("INF_FIRST_NAME"), first);
        set(QStringLiteral("INF_MIDDLE_NAME"), middle);
        set(QStringLiteral("INF_LAST_NAME"), last);
        set(QStringLiteral("INF_FULL_NAME"),
            ((first + QLatin1Char(' ') + middle).trimmed() + QLatin1Char(' ') + last).trimmed());
    }
    // Spreads a text over fields numbered from 1, one character each: "AB" with the prefix P sets
    // P1 to A and P2 to B. Empty text sets no field.
    void setCharacters(const QString &prefix, const QString &text)
    {
        for (qsizetype i = 0; i < text.size(); ++i)
            set(prefix + QString::number(i + 1), text.at(i));
    }
    void setPesel(const QString &pesel)
    {
        set(QStringLiteral("INF_PESEL_FULL"), pesel);
        setCharacters(QStringLiteral("INF_PESEL_"), pesel);
    }
    ResultTable table() const
    {
        ResultTable result;
        result.columns = {{QStringLiteral("name"), FieldKind::String, 100},
                          {QStringLiteral("value"), FieldKind::String, 500}};
        // The rows follow FOrder because a QHash has no dependable order of its own. Each name in
        // FOrder has a value, since set and setFact change both containers together.
        for (const QString &name : FOrder)
            result.rows.append(SqlRow{name, FValues.value(name)});
        return result;
    }

private:
    QStringList FOrder;
    QHash<QString, QString> FValues;
};

// Fills the fields from the person's record. An unknown id leaves the values untouched, so without
// a matching registration the printed table has no rows.
void addStoredPerson(Database &db, qint64 personId, FieldValues &values)
{
    const SqlResult rows =
        db.query(QStringLiteral(
                     "SELECT first_name, last_name, COALESCE(pesel, ''), COALESCE(DateOfBirth, ''),"
                     " COALESCE(mail_address, ''), COALESCE(MailZipCode, ''), COALESCE(mail_place, ''),"
                     " COALESCE(address, ''), COALESCE(ZipCode, ''), COALESCE(place, ''),"
                     " COALESCE(MobilePhone, ''), COALESCE(Phone, ''), COALESCE(email, '') FROM persons WHERE id = ?1"),
                 {personId});
    if (rows.Rows.isEmpty())
        return;
    const SqlRow &row = rows.Rows.first();
    // The query reads no middle name, so that field starts empty and can only be filled by a form.
    values.setPerson(toText(row.value(0)), QString(), toText(row.value(1)));
    values.setPesel(toText(row.value(2)));
    // The first ten characters are the date without any time: "1990-05-07 00:00:00" gives
    // 07051990, spread over INF_DDMMYYYY_1 to INF_DDMMYYYY_8. A date that cannot be read adds none
    // of these fields.
    const QDate birth = QDate::fromString(toText(row.value(3)).left(10), Qt::ISODate);
    if (birth.isValid())
        values.setCharacters(QStringLiteral("INF_DDMMYYYY_"), birth.toString(QStringLiteral("ddMMyyyy")));
    // The order follows the columns of the query from index 4 on: mail_address goes to the first
    // name and email, at index 12, to the ninth. Moving or adding a column there needs the same
    // change here.
    const char *const names[] = {"INF_ADDRESS_RESIDENCE_STREET",
                                 "INF_ADDRESS_RESIDENCE_POSTALCODE",
                                 "INF_ADDRESS_RESIDENCE_PLACE",
                                 "INF_ADDRESS_REGISTERED_STREET",
                                 "INF_ADDRESS_REGISTERED_POSTALCODE",
                                 "INF_ADDRESS_REGISTERED_PLACE",
                                 "INF_MOBILE_PHONE",
                                 "INF_PHONE",
                                 "INF_EMAIL"};
    for (int i = 0; i < static_cast<int>(std::size(names)); ++i)
        values.set(QLatin1String(names[i]), toText(row.value(4 + i)));
}

// Overwrites a field only when the form contains its question, so the rest keeps the values of the
// record. A question that is present but answered with empty text does replace the stored value.
void addRegistration(const Registration &registration, FieldValues &values)
{
    const QMap<QString, QStringList> answers = formAnswers(registration.form);
    // Takes the first value of a repeated field, so a form that names several persons is printed
    // for the first. A name not in the form gives empty text.
    const auto answer = [&answers](const char *name) { return answers.value(QLatin1String(name)).value(0); };
    // The name is replaced as a whole: if the form has either part, the first, middle and last
    // names all come from it, and a part it lacks becomes empty.
    if (answers.contains(QStringLiteral("firstname")) || answers.contains(QStringLiteral("lastname")))
        values.setPerson(answer("firstname"), answer("middlename"), answer("lastname"));
    if (answers.contains(QStringLiteral("pesel")))
        values.setPesel(answer("pesel"));
    const struct
    {
        const char *form;
        const char *field;
    } texts[] = {{"email", "INF_EMAIL"}, {"phone", "INF_PHONE"}, {"mobilephone", "INF_MOBILE_PHONE"}};
    for (const auto &text : texts)
        if (answers.contains(QLatin1String(text.form)))
            values.set(QLatin1String(text.field), answer(text.form));
    // One answer sets two opposite facts. Consent "true" empties the boxes AGREE_TRUE_UNCHECKED
    // and AGREE_FALSE_CHECKED; another answer empties the other two. Without the question neither
    // fact gets a row.
    if (answers.contains(QStringLiteral("consent"))) {
        const bool agreed = answer("consent") == QLatin1String("true");
        values.setFact(QStringLiteral("AGREE_TRUE"), agreed);
        values.setFact(QStringLiteral("AGREE_FALSE"), !agreed);
    }
    if (answers.contains(QStringLiteral("cardkind"))) {
        // Whatever is not "mobile", an empty answer included, counts as a standard card.
        const bool mobile = answer("cardkind").compare(QLatin1String("mobile"), Qt::CaseInsensitive) == 0;
        values.setFact(QStringLiteral("CARD_STANDARD"), !mobile);
        values.setFact(QStringLiteral("CARD_MOBILE"), mobile);
    }
}

// The record has to be added before the registration, because the later value of a field wins. The
// GUID is looked up among this person's registrations only; if it is empty or matches none, the
// table holds just the record's values.
ProcResult registrationToPrint(const ProcCall &call)
{
    const qint64 personId = call.params.integer(QStringLiteral("id"));
    FieldValues values;
    addStoredPerson(call.db, personId, values);
    const QString guid = call.params.text(QStringLiteral("RegFormGUID")).trimmed();
    if (!guid.isEmpty())
        for (const Registration &registration : registrationsOf(call.db, personId))
            if (registration.guid.compare(guid, Qt::CaseInsensitive) == 0)
                addRegistration(registration, values);
    return values.table();
}

bool holdsResidents(const ProcCall &call)
{
    return callerHolds(call, ResidentsTag);
}

} // namespace
} // namespace printforms

// Returns the stored GUID trimmed, or else a version 5 UUID computed from the document's id. The
// same id gives the same result on every call, so nothing has to be written back.
QString registrationGuid(qint64 documentId, const QString &storedGuid)
{
    if (!storedGuid.trimmed().isEmpty())
        return storedGuid.trimmed();
    // Computed GUIDs depend on this value: changing it would change them all, and a GUID that a
    // client took from an earlier list would no longer be found.
    static const QUuid space(QStringLiteral("{6f1d3c52-9a4e-4f0b-8c3a-2b7e5d90a1c4}"));
    return QUuid::createUuidV5(space, QString::number(documentId)).toString().toUpper();
}

void registerRegistrationForms(MethodHost &server)
{
    // The print procedure marks that registration has been done. Without this return, a second
    // call, such as those from putFormTemplate, would wrap GetObject and LPC_FileAttachmentGetAll
    // in another layer each time.
    if (server.procedures().handler(QStringLiteral("PLAN_Driver_WWWRegFormToPrint")))
        return;
    printforms::createTemplateTable(server.database());
    server.procedures().add(QStringLiteral("PLAN_Driver_WWWRegForm_Forms"), printforms::registrationForms,
                            printforms::holdsResidents);
    server.procedures().add(QStringLiteral("PLAN_Driver_WWWRegFormToPrint"), printforms::registrationToPrint,
                            printforms::holdsResidents);
    server.addMethod("POST", QStringLiteral("GePersonDocumentReportTemplates_SelectAllPagination"),
                     pagedListMethod(printforms::templatesList));
    server.addMethod("POST", QStringLiteral("DriverDocumentReportTemplates_SelectAllCount"),
                     pagedListCountMethod(printforms::templatesList));

    const AccessRule keepers = [](const MethodCall &call) { return callerHolds(call, FormTemplatesTag); };
    server.addMethod("POST", QStringLiteral("SetPersonDocumentReportTemplates"), printforms::saveTemplate, keepers);
    server.addMethod("POST", QStringLiteral("DelPersonDocumentReportTemplates"), printforms::deleteTemplate, keepers);
    server.addMethod("POST", QStringLiteral("PersonDocumentReportTemplatesCount"),
                     pagedListCountMethod(printforms::settingsList), keepers);
    // This list is a procedure, whose rule receives a ProcCall, so the keepers rule above cannot
    // be reused and the same privilege is tested in a lambda of its own.
    server.procedures().add(
        QStringLiteral("PLAN_viewDriverDocumentReportTemplatesSelect_Pagination"),
        [](const ProcCall &call) {
            return ProcResult(
                pagedListRows(call.db, printforms::settingsList(), readPagedListRequest(call.params), {}));
        },
        [](const ProcCall &call) { return callerHolds(call, FormTemplatesTag); });

    // The template and its files, before the reads of the other records.
    const MethodHandler load = server.method("GET", QStringLiteral("GetObject"));
    // The earlier handler is fetched before this one takes its name and is captured by value, so
    // requests for other classes still reach it. If it were not registered by then, load would
    // have nothing to call.
    server.addMethod("GET", QStringLiteral("GetObject"), [load](const MethodCall &call) {
        const QString classPath = call.args.value(0);
        // An id that is no number reads as 0.
        const qint64 id = call.args.value(1).trimmed().toLongLong();
        Database &db = call.server.database();
        if (classPath.compare(printforms::TemplateClass, Qt::CaseInsensitive) == 0) {
            if (!printforms::mayReadTemplates(call))
                return forbiddenReply();
            // A template that is not stored is answered with empty text, not with an error.
            const std::optional<QJsonObject> record = printforms::readTemplate(db, id);
            return resultReply(record ? printforms::jsonText(*record) : QString());
        }
        // Attachments of other owners share this class path, so an id that is no template file
        // falls through to the earlier handler.
        if (classPath.compare(printforms::AttachmentClass, Qt::CaseInsensitive) == 0)
            if (const std::optional<QJsonObject> file = printforms::readTemplateFile(db, id))
                return resultReply(printforms::jsonText(*file));
        return load(call);
    });
    const ProcHandler fileIds = server.procedures().handler(QStringLiteral("LPC_FileAttachmentGetAll"));
    server.procedures().add(QStringLiteral("LPC_FileAttachmentGetAll"), [fileIds](const ProcCall &call) -> ProcResult {
        // Requests for other reference types go to the earlier handler, or get an empty list of
        // ids if there was none.
        if (call.params.integer(QStringLiteral("RefType")) != printforms::TemplateRefType)
            return fileIds ? fileIds(call) : ProcResult(QList<qint64>());
        // The request names the files by TemplateRefType, while the stored rows carry the number
        // of the AttachmentOwnerKind, so the query has to use the latter.
        return ProcResult(idsOf(call.db,
                                QStringLiteral("SELECT rowid FROM file_attachments WHERE reference_id = ?1"
                                               " AND ref_type = ?2 ORDER BY rowid"),
                                {call.params.integer(QStringLiteral("Reference_Id")),
                                 qint64(AttachmentOwnerKind::PersonDocumentReportTemplate)}));
    });
}

qint64 putFormTemplate(MethodHost &server, const QString &description, const QString &documentNumber,
                       qint64 personGroupId)
{
    // Makes sure that the table exists before the insert; when registration has already been done
    // the call returns at once.
    registerRegistrationForms(server);
    Database &db = server.database();
    // The template's date is a day, as its editor keeps it.
    const qint64 today = QDateTime::fromMSecsSinceEpoch(server.nowMs()).date().startOfDay().toMSecsSinceEpoch();
    // Texts that are too long are cut to the limits, where saveTemplate refuses them. The group is
    // set here, and the per-person list finds a template only through it. ValidTo is left at its
    // default 0, no date.
    return db.insert(QStringLiteral("INSERT INTO driver_document_report_templates (Date, Description, DocumentNumber,"
                                    " PersonGroup_ID) VALUES (?1, ?2, ?3, ?4)"),
                     {today, description.left(60), documentNumber.left(500), personGroupId});
}

// The file is stored first, because the tie refers to it by its GUID. False means that one of the
// two steps did not succeed.
bool putFormTemplateFile(MethodHost &server, qint64 templateId, const QString &guid, const QString &name,
                         QByteArrayView bytes, qint64 uploaderId)
{
    if (!storeAttachment(server, guid, QString(), name, bytes, uploaderId))
        return false;
    return tieAttachmentToOwner(server, guid, AttachmentOwnerKind::PersonDocumentReportTemplate, templateId);
}

} // namespace server
