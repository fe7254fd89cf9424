#pragma once

#include <QString>

#include <optional>

namespace server {

class MethodHost;
class ObjectStore;

// The LPC parameter records: one object per parameter id under the class path
// "LPCParameterClasses.TLPCParameter" (read with the generic "GetObject"), written with
// POST "SetLPCParameter" {"LPCParameter": record}, and the settings tree of one application that
// "LPC_Parameter_GetAll" (@APP_ID) lists with the columns ID, Name and ParentId.
// "LPC_Parameter_Get" (@Id) reads one entry of the settings trees again (a list row after an edit):
// the entries with that id in every application's tree, with the same columns, ordered by
// application; for the holders of the "Parametry" privilege only.
void registerLpcParameterMethods(MethodHost &server);

// Stores a record with that id, name and document text (as the program would find it).
void putLpcParameter(MethodHost &server, qint64 id, const QString &name, const QString &params);
// Adds an entry of the settings tree of an application (a group when no record has its id).
void putLpcParameterTreeEntry(MethodHost &server, qint64 id, const QString &name, qint64 parentId, qint64 appId);

// A one-branch document (branch 1 with that editor and caption) holding the items, and one item
// of a type ("boolean", "integer", "string", "datetime") as its XML line.
QString lpcDocument(const QString &editorClassName, const QString &caption, const QString &items);
QString lpcItem(const char *type, int id, const QString &name, const QString &value);

// The XML document of a stored parameter set; empty when the set is missing.
QString storedLpcDocument(ObjectStore &objects, qint64 setId);
// The value of one item of a stored parameter set; empty when the set or the item is missing.
QString storedLpcItem(ObjectStore &objects, qint64 setId, int itemId);
// The value of one item of a set's XML document (storedLpcDocument): several items of one set
// without reading the set again for each.
QString lpcDocumentItem(const QString &document, int itemId);
// The name of a stored parameter set; none when the set is not stored.
std::optional<QString> storedLpcName(ObjectStore &objects, qint64 setId);

// The demo's sets: 224 password rule, 243 date formats, 228 paging, 308 default address, 310 web-portal address,
// under one group of application 9. Adds only what is missing; answers whether it added any.
bool seedLpcParameterDemo(MethodHost &server);

} // namespace server
