#pragma once

#include <QString>

namespace server {

class Database;
class MethodHost;

// The basic dictionaries: entries of every kind in one table, keyed by id, with the kind and the
// kind's server table. "GetBasicParam" {"id","kind"} answers one entry's object JSON;
// "SetObject/BasicParam.TBasicParam" saves one entry; "SetBasicParamList" {"Kind","Items","Deleted"}
// saves a list with its removals and answers {"Id":[...]}; the procedures "BasicParam_GetAll"
// (@tbl) and "BasicParam_IsUses" (@id, @tbl) list the entries of a table and count the references
// to one: a row "cnt" per kind of stored record that may name it (DictionaryUses.h) and per use
// recorded from elsewhere. Read-only entries are neither changed nor removed; a removal of an
// entry a record names refuses the whole list (400, "Nie można usunąć wpisu ...").
void registerBasicParamMethods(MethodHost &server);
// The entry of that id in the dictionary of that kind as object JSON text; empty when none.
QString basicParamEntryText(Database &db, qint64 id, int kind);

// Adds an entry (with that id when above 0); answers its id.
qint64 putBasicParam(MethodHost &server, int kind, const QString &name, const QString &description, bool readOnly,
                     qint64 id = 0);
// Records aCount references to the entry from elsewhere, counted besides the records naming it.
void putBasicParamUse(MethodHost &server, int kind, qint64 id, qint64 count);

// A few dictionaries with Polish entries. Adds them only to an empty dictionary table; answers
// whether it added any.
bool seedBasicParamDemo(MethodHost &server);

} // namespace server
