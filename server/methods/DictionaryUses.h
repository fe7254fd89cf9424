#pragma once

#include <QList>
#include <QString>

namespace server {

class Database;

// The records that name an entry of a basic dictionary: per kind, the stored columns that hold an
// entry's id (a company's status and brand, its documents' types and categories, its warnings'
// types, the addresses' types, vehicles' types, services and documents, devices' types, residents'
// documents and actions, roads and road points). Tables the server has not made are skipped.
struct DictionaryUse
{
    QString table;
    QString column;
    qint64 count = 0;
};

// Every column of the kind's records with the number of rows naming the entry (0 included), each
// counted through an index on its column. The indexes (and the columns of references kept in a
// record's object) are made by the first count that finds them missing, so that a new database
// holds the same schema whatever order its tables were made in.
QList<DictionaryUse> dictionaryEntryUses(Database &db, int kind, qint64 id);
// The rows of every record naming the entry.
qint64 dictionaryEntryUseCount(Database &db, int kind, qint64 id);
// The index of every referencing column whose table exists; made once per column.
void indexDictionaryUses(Database &db);

} // namespace server
