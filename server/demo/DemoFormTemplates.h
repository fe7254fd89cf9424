#pragma once

#include "platform/libraries/ZipArchive.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <vector>

namespace server {

class Server;

enum class OfficeKind
{
    Writer, // .odt
    Word,   // .docx
};

// The least word-processor document that LibreOffice and Word open: the package around a body
// (the children of office:text, prefix "text"; of w:body, prefix "w"), with any further entries.
QByteArray officeDocument(OfficeKind kind, const QByteArray &body, const std::vector<TZipEntry> &extra = {});

// One line of a form: a label and the text fields after it, or a yes / no fact drawn as its two
// check boxes ("INF_CHK_" + fact + "_CHECKED" around a ticked box, "_UNCHECKED" around an empty
// one).
struct FormLine
{
    QString label;
    QStringList fields;
    QString fact;
};
// A form's body: a title and its lines, with the bookmarks each word processor uses (a point
// bookmark in Writer; an empty bookmark the text goes after in Word).
QByteArray formBody(OfficeKind kind, const QString &title, const QList<FormLine> &lines);

// The demo's forms and applications: a Writer and a Word template of the first resident groups,
// each kept as its template's attachment, and a legacy Word (.doc) one of the first group, which
// the program converts before filling it. Only into a database with attachments and no template
// yet; answers whether it seeded. The files an earlier demo left tied to no template are tied
// to theirs, and the templates it dated at a time of day are dated at the start of that day.
bool seedDemoFormTemplates(Server &server);

} // namespace server
