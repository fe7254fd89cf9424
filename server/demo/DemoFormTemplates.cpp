/*
 * Produces small Writer and Word forms and stores them as the demo's registration form templates.
 * The rows of a form come from demoLines, formBody turns them into the markup of one format with
 * named bookmarks, and officeDocument packs that body into a complete ZIP package.
 * seedDemoFormTemplates stores the templates with their files or, when templates exist already,
 * brings those of an earlier demo up to date. Both ways rely on one number per form, which gives
 * its document number, its guid and its entry in DemoForms, so these must stay in step.
 */
#include "server/demo/DemoFormTemplates.h"

#include "server/demo/DemoSeed.h"
#include "server/http/Server.h"
#include "server/methods/FileTransfer.h"
#include "server/methods/RegistrationForms.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <iterator>

namespace server {

// Its own namespace: the server builds in unity batches, where the neighbours' helpers share names.
namespace demoforms {
namespace {

// Labels, names and titles pass through here on their way into the markup. The double quote is
// escaped along with &, < and >, so the result also fits the quoted attributes.
QByteArray escaped(const QString &text)
{
    return text.toHtmlEscaped().toUtf8();
}

// One paragraph of a Writer form: the label, then an empty bookmark for each field, and a pair of
// boxes if the line has a fact.
QByteArray writerLine(const FormLine &line)
{
    QByteArray xml = "<text:p>" + escaped(line.label);
    for (const QString &field : line.fields)
        xml += " <text:bookmark text:name=\"" + escaped(field) + "\"/>";
    // The form holds both states side by side, a crossed box and an empty one, each inside its own
    // bookmark. CARD_MOBILE gives INF_CHK_CARD_MOBILE_CHECKED and INF_CHK_CARD_MOBILE_UNCHECKED.
    if (!line.fact.isEmpty()) {
        const QByteArray name = "INF_CHK_" + escaped(line.fact);
        xml += " <text:bookmark-start text:name=\"" + name + "_CHECKED\"/>\u2612<text:bookmark-end text:name=\"" +
               name + "_CHECKED\"/><text:bookmark-start text:name=\"" + name +
               "_UNCHECKED\"/>\u2610<text:bookmark-end text:name=\"" + name + "_UNCHECKED\"/>";
    }
    return xml + "</text:p>";
}

// Expects text that is already escaped. Without the preserve attribute Word would drop a space at
// the edge of a run, and the runs that hold nothing but a space would be lost.
QByteArray wordRun(const QByteArray &text)
{
    return "<w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
}

// The Word counterpart of writerLine. Word matches the start and end of a bookmark by w:id, which
// has to be unique in the document, so id is a reference that runs on from line to line.
QByteArray wordLine(const FormLine &line, int &id)
{
    QByteArray xml = "<w:p>" + wordRun(escaped(line.label));
    for (const QString &field : line.fields) {
        const QByteArray number = QByteArray::number(id++);
        xml += wordRun(" ") + "<w:bookmarkStart w:id=\"" + number + "\" w:name=\"" + escaped(field) +
               "\"/><w:bookmarkEnd w:id=\"" + number + "\"/>";
    }
    if (!line.fact.isEmpty()) {
        const QByteArray name = "INF_CHK_" + escaped(line.fact);
        xml += wordRun(" ");
        // Each box takes an id of its own; the string serves both as the ending of the bookmark's
        // name and to choose the box.
        for (const char *box : {"_CHECKED", "_UNCHECKED"}) {
            const QByteArray number = QByteArray::number(id++);
            xml += "<w:bookmarkStart w:id=\"" + number + "\" w:name=\"" + name + box + "\"/>" +
                   wordRun(qstrcmp(box, "_CHECKED") == 0 ? "\u2612" : "\u2610") + "<w:bookmarkEnd w:id=\"" + number +
                   "\"/>";
        }
    }
    return xml + "</w:p>";
}

// One form of the demo. The title is used twice, as the heading inside the document and as the
// name of the template.
struct DemoForm
{
    OfficeKind kind;
    const char *fileName;
    const char *title;
};

// The order is part of the numbering: form n uses entry (n - 1) % 2, so number 3 is the Writer
// form again. A new or moved entry would pair the forms already stored with the wrong one.
const DemoForm DemoForms[] = {
    {OfficeKind::Writer, "wniosek-o-karte.odt", "Wniosek o wydanie karty mieszkańca"},
    {OfficeKind::Word, "formularz-rejestracyjny.docx", "Formularz rejestracyjny"},
};

// The resident's phones as the letters show them: the landline under "Telefon:", the mobile
// beside it. Earlier demo databases put the mobile under "Telefon:" alone, which left the line
// empty for a resident with a landline only.
QList<FormLine> demoLines(bool former = false)
{
    // These lines belong to the present and the former form alike. A change to them also changes
    // what mendFormerForms looks for, and files stored by an earlier demo would then no longer
    // match.
    QList<FormLine> lines{
        {QStringLiteral("Imię i nazwisko:"), {QStringLiteral("INF_FULL_NAME")}, {}},
        {QStringLiteral("PESEL:"), {QStringLiteral("INF_PESEL_FULL")}, {}},
        {QStringLiteral("Adres zamieszkania:"),
         {QStringLiteral("INF_ADDRESS_RESIDENCE_STREET"), QStringLiteral("INF_ADDRESS_RESIDENCE_POSTALCODE"),
          QStringLiteral("INF_ADDRESS_RESIDENCE_PLACE")},
         {}},
        {QStringLiteral("Adres e-mail:"), {QStringLiteral("INF_EMAIL")}, {}}};
    // The former lines serve only for comparison with stored files, so they have to stay exactly
    // as the earlier demo wrote them.
    if (former) {
        lines.append({QStringLiteral("Telefon:"), {QStringLiteral("INF_MOBILE_PHONE")}, {}});
    } else {
        lines.append({QStringLiteral("Telefon:"), {QStringLiteral("INF_PHONE")}, {}});
        lines.append({QStringLiteral("Telefon komórkowy:"), {QStringLiteral("INF_MOBILE_PHONE")}, {}});
    }
    // The signature line has neither field nor fact and comes out as plain text without a
    // bookmark.
    lines.append({{QStringLiteral("Karta plastikowa:"), {}, QStringLiteral("CARD_STANDARD")},
                  {QStringLiteral("Karta w aplikacji mobilnej:"), {}, QStringLiteral("CARD_MOBILE")},
                  {QStringLiteral("Zgoda na przetwarzanie danych osobowych:"), {}, QStringLiteral("AGREE_TRUE")},
                  {QStringLiteral("Podpis wnioskodawcy: ...................................."), {}, {}}});
    return lines;
}

// A legacy Word document made once by LibreOffice from a form like the others.
const unsigned char LegacyFormBytes[] = {
#include "DemoLegacyForm.inc"
};

// Number 3 gives {F0A3D5E1-0000-4000-8000-000000000003}. The digits are decimal, and tieLooseFiles
// reads them back that way.
QString demoGuid(int number)
{
    return QStringLiteral("{F0A3D5E1-0000-4000-8000-%1}").arg(number, 12, 10, QLatin1Char('0'));
}

// An earlier demo tied its templates' files to template 0: each file goes to the template of its
// number ("FORM/<n>/2025" holds the file "...-<n>").
void tieLooseFiles(Database &db)
{
    // The guid prefix limits this to the demo's own files, and reference 0 to those not yet tied
    // to a template.
    const SqlResult loose = db.query(QStringLiteral("SELECT guid FROM file_attachments WHERE ref_type = ?1 AND"
                                                    " reference_id = 0 AND guid LIKE '{F0A3D5E1-%'"),
                                     {qint64(AttachmentOwnerKind::PersonDocumentReportTemplate)});
    for (const SqlRow &row : loose.Rows) {
        const QString guid = toText(row.value(0));
        // Takes what follows the last hyphen and drops the closing brace: 000000000003} becomes 3.
        // Text that is no number becomes 0, and the demo gives no form that number.
        const int number = guid.mid(guid.lastIndexOf(QLatin1Char('-')) + 1).chopped(1).toInt();
        // If no template has the number, COALESCE keeps the reference at 0 instead of setting it
        // to NULL.
        db.query(QStringLiteral("UPDATE file_attachments SET reference_id = COALESCE((SELECT id FROM"
                                " driver_document_report_templates WHERE DocumentNumber = ?2), 0) WHERE guid = ?1"),
                 {guid, QStringLiteral("FORM/%1/2025").arg(number)});
    }
}

// The body of an office document as formBody wrote it: Writer's text or Word's body; empty when
// the file is no such document.
QByteArray storedBody(const QString &file, OfficeKind kind)
{
    const QByteArray part =
        kind == OfficeKind::Writer ? QByteArrayLiteral("content.xml") : QByteArrayLiteral("word/document.xml");
    // The opening and closing tags are spelled exactly as officeDocument writes them, without
    // attributes, and have to be changed together with it.
    const QByteArray open =
        kind == OfficeKind::Writer ? QByteArrayLiteral("<office:text>") : QByteArrayLiteral("<w:body>");
    const QByteArray close =
        kind == OfficeKind::Writer ? QByteArrayLiteral("</office:text>") : QByteArrayLiteral("</w:body>");
    // An archive error is treated like a missing part: the function goes on to the empty result.
    // That never equals a form's body, which has at least a heading, so such a file is not
    // replaced.
    try {
        for (const TZipEntry &entry : ReadZipEntries(file))
            if (entry.Name.toUtf8() == part) {
                // A missing opening tag makes from -1, and a missing closing tag makes to -1 and
                // so smaller than from; both end in an empty body.
                const qsizetype from = entry.Data.indexOf(open);
                const qsizetype to = entry.Data.lastIndexOf(close);
                return from < 0 || to < from ? QByteArray()
                                             : entry.Data.mid(from + open.size(), to - from - open.size());
            }
    } catch (const EZipArchiveError &) {
    }
    return {};
}

// The demo's own forms stored as earlier demo databases made them get today's lines; a form that
// was replaced since keeps what it holds.
void mendFormerForms(Server &server)
{
    Database &db = server.database();
    const QDir folder(server.config().attachmentsDirectory);
    // The demo numbers its forms from 1, each group's forms in the order of DemoForms.
    const qint64 templates =
        toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM driver_document_report_templates")));
    for (int number = 1; number <= templates; ++number) {
        // The remainder finds the form for a number, because the seeding goes through all of
        // DemoForms for each group.
        const DemoForm &form = DemoForms[static_cast<size_t>(number - 1) % std::size(DemoForms)];
        const QString guid = demoGuid(number);
        const SqlResult stored = db.query(
            QStringLiteral("SELECT stored, name, reference_id, uploader_id FROM file_attachments WHERE guid = ?1"),
            {guid});
        // Passes over numbers without a file and files with another name. The legacy .doc has the
        // demo's last number, which the remainder would pair with the Writer form, and its name
        // keeps it out here.
        if (stored.Rows.isEmpty() || toText(stored.Rows.first().value(1)) != QLatin1String(form.fileName))
            continue;
        const SqlRow &row = stored.Rows.first();
        const QString title = QString::fromUtf8(form.title);
        // Only a body equal to the former one byte for byte is replaced. Once mended it holds the
        // present lines, so the next run passes it over.
        if (storedBody(folder.filePath(toText(row.value(0))), form.kind) != formBody(form.kind, title, demoLines(true)))
            continue;
        // The new document keeps the guid and the uploader of the old one, and after a successful
        // store it is tied to the same template again.
        if (storeAttachment(server, guid, QString(), QString::fromUtf8(form.fileName),
                            officeDocument(form.kind, formBody(form.kind, title, demoLines())), toInt64(row.value(3))))
            tieAttachmentToOwner(server, guid, AttachmentOwnerKind::PersonDocumentReportTemplate,
                                 toInt64(row.value(2)));
    }
}

} // namespace
} // namespace demoforms

// Wraps a body into a minimal package of its kind and answers the file's bytes. The body is
// inserted as it stands, so it must be finished markup with its texts escaped. The extra entries
// follow the standard ones, and EZipArchiveError is thrown if the written file cannot be opened
// again.
QByteArray officeDocument(OfficeKind kind, const QByteArray &body, const std::vector<TZipEntry> &extra)
{
    std::vector<TZipEntry> entries;
    if (kind == OfficeKind::Writer) {
        // OpenDocument wants this entry first and uncompressed, so that a reader can recognise the
        // type from the start of the file. It is therefore pushed before the others and is the
        // only one here with the flag set.
        entries.push_back({QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.text", true});
        entries.push_back({QStringLiteral("content.xml"),
                           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-content"
                           " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
                           " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\">"
                           "<office:body><office:text>" +
                               body + "</office:text></office:body></office:document-content>",
                           false});
        entries.push_back({QStringLiteral("META-INF/manifest.xml"),
                           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<manifest:manifest"
                           " xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\""
                           " manifest:version=\"1.2\"><manifest:file-entry manifest:full-path=\"/\""
                           " manifest:version=\"1.2\" manifest:media-type=\"application/vnd.oasis.opendocument.text\"/>"
                           "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
                           "</manifest:manifest>",
                           false});
    } else {
        // Gives each part its content type by extension, with an override for the main document.
        // None of the parts written here ends in .bin, so that default is of use only to the extra
        // entries.
        entries.push_back(
            {QStringLiteral("[Content_Types].xml"),
             "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Types"
             " xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default Extension=\"rels\""
             " ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/><Default Extension=\"xml\""
             " ContentType=\"application/xml\"/><Default Extension=\"bin\" ContentType=\"application/octet-stream\"/>"
             "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
             "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>",
             false});
        // Points from the package to its main part; without this relationship Word would not find
        // word/document.xml.
        entries.push_back({QStringLiteral("_rels/.rels"),
                           "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Relationships"
                           " xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship"
                           " Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                           "officeDocument\" Target=\"word/document.xml\"/></Relationships>",
                           false});
        entries.push_back({QStringLiteral("word/document.xml"),
                           "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:document"
                           " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>" +
                               body + "</w:body></w:document>",
                           false});
    }
    entries.insert(entries.end(), extra.begin(), extra.end());
    // The archive is written to a file and then read back whole. QTemporaryDir deletes the folder
    // when the function is left, also by an exception.
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("document"));
    WriteZipEntries(entries, file);
    QFile written(file);
    if (!written.open(QIODevice::ReadOnly))
        throw EZipArchiveError(QStringLiteral("Nie można odczytać pliku %1.").arg(file));
    return written.readAll();
}

// The same kind, title and lines always give the same bytes, and mendFormerForms depends on that.
// A change to the markup here, in writerLine or in wordLine makes forms stored earlier look as if
// someone had replaced them.
QByteArray formBody(OfficeKind kind, const QString &title, const QList<FormLine> &lines)
{
    if (kind == OfficeKind::Writer) {
        QByteArray body = "<text:h text:outline-level=\"1\">" + demoforms::escaped(title) + "</text:h>";
        for (const FormLine &line : lines)
            body += demoforms::writerLine(line);
        return body;
    }
    QByteArray body = "<w:p><w:r><w:rPr><w:b/></w:rPr><w:t>" + demoforms::escaped(title) + "</w:t></w:r></w:p>";
    // Bookmark ids start at 0 in each document, and wordLine moves the counter on.
    int id = 0;
    for (const FormLine &line : lines)
        body += demoforms::wordLine(line, id);
    return body;
}

bool seedDemoFormTemplates(Server &server)
{
    // Without a directory for attachments the files have no place to go, so nothing at all is
    // done, not even the registration below.
    if (server.config().attachmentsDirectory.isEmpty())
        return false;
    // Runs before the check for templates, so a database that was seeded earlier gets it too.
    registerRegistrationForms(server);
    Database &db = server.database();
    if (toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM driver_document_report_templates"))) > 0) {
        // The loose files have to be tied first: mendFormerForms passes on the reference_id it
        // finds, and a file still at 0 would be tied to template 0 again.
        demoforms::tieLooseFiles(db);
        demoforms::mendFormerForms(server);
        // Earlier demos dated their templates at the moment of the seeding: the start of that day.
        db.query(QStringLiteral("UPDATE driver_document_report_templates SET Date = CAST(strftime('%s',"
                                " date(Date / 1000, 'unixepoch', 'localtime'), 'utc') AS INTEGER) * 1000"
                                " WHERE Date > 0 AND Date <> CAST(strftime('%s', date(Date / 1000, 'unixepoch',"
                                " 'localtime'), 'utc') AS INTEGER) * 1000"));
        // The answer is false even if something was mended, as no template was added.
        return false;
    }
    // At most two groups, the lowest ids among those with a member. Two groups give FORM/1/2025 to
    // FORM/4/2025 and the legacy form number 5; one group gives 1 and 2 and the legacy form 3;
    // without a group nothing is stored.
    const SqlResult groups = db.query(QStringLiteral("SELECT g.id FROM person_groups g WHERE EXISTS (SELECT 1 FROM"
                                                     " person_group_x_driver m WHERE m.PersonGroup_ID = g.id)"
                                                     " ORDER BY g.id LIMIT 2"));
    const qint64 administrator =
        toInt64(db.scalar(QStringLiteral("SELECT id FROM users WHERE login = ?1"), {DemoAccount::Login}));
    bool seeded = false;
    int number = 0;
    for (const SqlRow &group : groups.Rows) {
        for (const demoforms::DemoForm &form : demoforms::DemoForms) {
            const QString title = QString::fromUtf8(form.title);
            // The number is raised here and used again for the guid below, so that both carry the
            // same one.
            const qint64 id =
                putFormTemplate(server, title, QStringLiteral("FORM/%1/2025").arg(++number), toInt64(group.value(0)));
            // The call stands to the left of the || so that it runs for each form; the other way
            // round the first success would skip the files of the rest.
            seeded = putFormTemplateFile(server, id, demoforms::demoGuid(number), QString::fromUtf8(form.fileName),
                                         officeDocument(form.kind, formBody(form.kind, title, demoforms::demoLines())),
                                         administrator) ||
                     seeded;
        }
    }
    // The legacy document is stored once, for the first group, under the number after the last
    // form.
    if (!groups.Rows.isEmpty()) {
        const QString title = QStringLiteral("Oświadczenie o zamieszkaniu");
        const qint64 id = putFormTemplate(server, title, QStringLiteral("FORM/%1/2025").arg(++number),
                                          toInt64(groups.Rows.first().value(0)));
        // The length comes from sizeof because the document may contain zero bytes, at which a C
        // string would end. The view copies nothing and points into the constant array.
        const QByteArrayView bytes(reinterpret_cast<const char *>(demoforms::LegacyFormBytes),
                                   sizeof(demoforms::LegacyFormBytes));
        seeded = putFormTemplateFile(server, id, demoforms::demoGuid(number),
                                     QStringLiteral("oswiadczenie-o-zamieszkaniu.doc"), bytes, administrator) ||
                 seeded;
    }
    return seeded;
}

} // namespace server
