#pragma once

// The history of changes the server keeps for the objects whose history the program shows:
// persons ("Person.TPerson"), companies ("Companies.TCompany") and dictionary entries
// ("BasicParam.TBasicParam"). Every save of such an object ("SetObject", and "SetBasicParamList"
// for entries) that changes it leaves a version: who saved it, when, the client's change
// description ("fChangeDescription"; the server's own "Dodanie rekordu" / "Zmiana rekordu" when
// the client sent none) and the state saved. A version has an id of its own, taken from the ids of
// its class's objects, and its "FMasterId" is the object's id. An object stored before its first
// version (the demo's seeded rows) gets its earlier state as a first version, "Wersja początkowa",
// when it first changes.
//
// Served (stored procedures of schema "dbo", through "GetDataSet"):
// - "PLAN_DRIVER_GetHistory" "@ID=<person id>": the person's versions; privilege 43001 "Mieszkańcy";
// - "ADMIN_CompanyHistory" "@ID=<company id>": the company's versions; privilege 43016 "Firmy";
// - "BasicParam_GetHistory" "@id=<entry id>" CR LF "@tbl=<dictionary table>": an entry's versions;
//   open to every user logged on, as the dictionaries' other procedures;
// each a data set with the columns "ID" (the version's id), "MASTERID", "UserName", "CREATED" and
// "ChangeDesc", oldest first.
// An older version reads back through the object's own read with the version's id: "GetObject/
// <class path>/<version id>" (the privilege of the class's history is needed for a version; a
// company's also under "Companies.TCustomCompany"), and
// "GetBasicParam" {"id": version id, "kind": the entry's kind}.
#include <QJsonObject>
#include <QString>

namespace server {

class MethodHost;
struct MethodCall;

// Wraps the saves and reads named above; registered after the dictionaries' methods.
void registerHistoryMethods(MethodHost &server);

// The save of an object of one of these classes by another method (a domain's own save): stores
// aObject as the generic save does, giving a new object an id no version holds, and records the
// version. Answers the object's id.
qint64 saveWithHistory(const MethodCall &call, const QString &classPath, QJsonObject aObject);

} // namespace server
