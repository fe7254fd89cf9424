#include "tests/support/DemoSnapshot.h"

#include "server/demo/DemoSeed.h"
#include "server/http/Server.h"
#include "server/methods/UserAccounts.h"
#include "server/store/Database.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>

namespace {

struct TSnapshotFile
{
    QString Path; // relative to the attachments folder
    QByteArray Content;
};

struct TDemoSnapshotCopy
{
    std::unique_ptr<server::Database> Database;
    QList<TSnapshotFile> Files;
};

// Password hashes are salted afresh for every user, so two servers with the same users differ
// there; the calendar's days carry the moment their server first started.
const QStringList SnapshotLeftOut = {
    QStringLiteral("users.password"), QStringLiteral("calendar_days.created"), QStringLiteral("calendar_days.modified"),
    QStringLiteral("calendar_winter_breaks.created"), QStringLiteral("calendar_winter_breaks.modified")};

QList<TSnapshotFile> SnapshotFilesOf(const QString &aFolder)
{
    QList<TSnapshotFile> files;
    if (aFolder.isEmpty())
        return files;
    const QDir root(aFolder);
    QDirIterator it(aFolder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read an attachment of the demo: " + path.toStdString());
        files.append({root.relativeFilePath(path), file.readAll()});
    }
    std::sort(files.begin(), files.end(),
              [](const TSnapshotFile &a, const TSnapshotFile &b) { return a.Path < b.Path; });
    return files;
}

void WriteSnapshotFiles(const QString &aFolder, const QList<TSnapshotFile> &aFiles)
{
    const QDir root(aFolder);
    for (const TSnapshotFile &stored : aFiles) {
        const QString path = root.filePath(stored.Path);
        root.mkpath(QFileInfo(path).path());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(stored.Content) != stored.Content.size())
            throw std::runtime_error("cannot write an attachment of the demo: " + path.toStdString());
        // As the server keeps its stored files.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

// Everything the seeding may depend on of a server about to be seeded.
QString SnapshotStateKey(server::Server &aServer, TDemoParts aParts)
{
    QString key = DatabaseDump(aServer.database(), SnapshotLeftOut);
    key += QStringLiteral("\nparts %1 cost %2 day %3\n")
               .arg(static_cast<int>(aParts))
               .arg(aServer.config().passwordCost)
               .arg(QDate::currentDate().toString(Qt::ISODate));
    const QString folder = aServer.config().attachmentsDirectory;
    key += folder.isEmpty() ? QStringLiteral("no attachments folder\n") : QStringLiteral("attachments folder\n");
    for (const TSnapshotFile &file : SnapshotFilesOf(folder))
        key += file.Path + QLatin1Char(' ') +
               QString::fromLatin1(QCryptographicHash::hash(file.Content, QCryptographicHash::Sha256).toHex()) +
               QLatin1Char('\n');
    return key;
}

// True when the seeding functions report that they added something.
bool SeedDemoByFunctions(server::Server &aServer, TDemoParts aParts)
{
    server::registerDemoProcedures(aServer);
    bool seeded = server::seedDemoDatabase(aServer);
    if (aParts == TDemoParts::RecordsAndAccounts)
        seeded = server::seedDemoUserAccounts(aServer, server::DemoAccount::CompanyCode) || seeded;
    return seeded;
}

} // namespace

bool SeedDemoServer(server::Server &aServer, TDemoParts aParts)
{
    // A fixed clock stamps the seeded rows with its own time.
    if (std::llabs(aServer.nowMs() - QDateTime::currentMSecsSinceEpoch()) > 1000) {
        SeedDemoByFunctions(aServer, aParts);
        return false;
    }

    // The copies of this test program, by the state their servers were in before seeding.
    static std::map<QString, TDemoSnapshotCopy> copies;
    const QString key = SnapshotStateKey(aServer, aParts);
    server::Database &db = aServer.database();
    const QString folder = aServer.config().attachmentsDirectory;
    const auto found = copies.find(key);
    if (found == copies.end()) {
        SeedDemoByFunctions(aServer, aParts);
        TDemoSnapshotCopy copy;
        copy.Database = std::make_unique<server::Database>(QStringLiteral(":memory:"));
        copy.Database->copyFrom(db);
        copy.Files = SnapshotFilesOf(folder);
        copies.emplace(key, std::move(copy));
        return false;
    }

    const server::SqlResult ownHashes = db.query(QStringLiteral("SELECT id, password FROM users"));
    db.copyFrom(*found->second.Database);
    for (const server::SqlRow &user : ownHashes.Rows)
        db.query(QStringLiteral("UPDATE users SET password = ?2 WHERE id = ?1"), {user.value(0), user.value(1)});
    if (!folder.isEmpty())
        WriteSnapshotFiles(folder, found->second.Files);
    // The registrations the demo's procedures and seeding make on their way; the tables, columns
    // and rows are all there.
    if (SeedDemoByFunctions(aServer, aParts))
        throw std::logic_error("the demo's copy lacks rows that its seeding adds");
    return true;
}

QString DatabaseDump(server::Database &aDatabase, const QStringList &aLeftOut)
{
    QString dump;
    const server::SqlResult schema = aDatabase.query(
        // The query planner's statistics (ANALYZE's tables) are the server's upkeep, not what it holds.
        QStringLiteral("SELECT type, name, tbl_name, COALESCE(sql, '') FROM sqlite_master"
                       " WHERE substr(name, 1, 11) <> 'sqlite_stat' ORDER BY type, name"));
    QStringList tables;
    for (const server::SqlRow &entry : schema.Rows) {
        dump += server::toText(entry.value(0)) + QLatin1Char(' ') + server::toText(entry.value(1)) + QLatin1Char(' ') +
                server::toText(entry.value(2)) + QLatin1Char(' ') + server::toText(entry.value(3)) + QLatin1Char('\n');
        if (server::toText(entry.value(0)) == QLatin1String("table"))
            tables.append(server::toText(entry.value(1)));
    }
    const auto quotedName = [](QString aName) {
        return QLatin1Char('"') + aName.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
    };
    for (const QString &table : tables) {
        // Each row as one line of SQL literals, made and sorted by SQLite itself.
        QStringList fields;
        for (const server::SqlRow &column :
             aDatabase.query(QStringLiteral("SELECT name FROM pragma_table_info(?1) ORDER BY cid"), {table}).Rows) {
            const QString name = server::toText(column.value(0));
            if (!aLeftOut.contains(table + QLatin1Char('.') + name))
                fields << QStringLiteral("quote(%1)").arg(quotedName(name));
        }
        const QString line = fields.isEmpty() ? QStringLiteral("''") : fields.join(QLatin1String(" || '|' || "));
        const server::SqlResult rows =
            aDatabase.query(QStringLiteral("SELECT COUNT(*), COALESCE(group_concat(line, char(10)), '') FROM"
                                           " (SELECT %1 AS line FROM %2 ORDER BY line)")
                                .arg(line, quotedName(table)));
        dump += QStringLiteral("== %1 (%2 rows)\n").arg(table).arg(server::toInt64(rows.Rows.value(0).value(0)));
        const QString text = server::toText(rows.Rows.value(0).value(1));
        if (!text.isEmpty())
            dump += text + QLatin1Char('\n');
    }
    return dump;
}
