#pragma once

#include <QByteArray>
#include <QString>

namespace server {

class MethodHost;

// Print-out types: a kind of printout (a card face, the mobile-application confirmation ...) with
// three files, its layout, the layout's master copy and a background picture.
//   "GetObject/ApplicationPrintOutTypeClassesAttachment.TApplicationPrintOutTypeAttachment/<id>":
//     the type as object JSON (Name, Description, PrintLayout; Type; Visible) with the keys
//     "LayoutAttachment", "LayoutMasterAttachment" and "PictureAttachment", each the file's
//     attachment JSON (ID 0 when the type has no such file); empty for an unknown id. Holders of
//     "Mieszkańcy" (who print) or "Parametry" (who arrange the layouts) may read it, and so
//     download its files.
//   "SetApplicationPrintOutTypeAttachment" (POST, the same JSON): stores the type's fields; a
//     file whose GUID names one the caller sent (and nobody holds yet) or one the type already
//     holds becomes the type's, any other GUID leaves the type's file as it was. Answers the id.
//     Holders of "Parametry".
//   "DelObject" of the class is refused: types are never deleted from the program.
void registerPrintOutTypeMethods(MethodHost &server);

// One file of a type put by the demo's seed and tests.
struct PrintOutTypeFile
{
    QString guid; // braced
    QString name;
    QByteArray bytes;
};

// Stores a type under its id (replacing one stored there) with the files that are not empty.
void putPrintOutType(MethodHost &server, qint64 id, const QString &name, const QString &description, int type,
                     const PrintOutTypeFile &layout, const PrintOutTypeFile &layoutMaster,
                     const PrintOutTypeFile &picture, qint64 uploaderId);

} // namespace server
