// The companies page on 100,000 companies in SQLite (25,000 partner firms with three branches or
// cash desks each): one page of 1,000 firms with their 3,000 units, and the count of the firms,
// fetched through the server stand-in by the program's REST client (HTTP, data packet, client
// data set) beside the very same SQL run straight through the sqlite3 library on a copy of the
// database file, the two in turn and checked to give the same rows (goal: at most 3x); the count
// also with a search, through the server's case folding of every alphabet. Then the
// page's tree built by the page's FillData into the tree lists' model shown in a QTreeView,
// beside a QStandardItemModel tree of the same rows in a QTreeView (goal: at most 1.5x).
// Prints medians and the middle half of the rounds' ratios; wall time.
//
// Usage: bench_company_tree [database file]; the default file in the temporary folder is generated
// on the first run and reused afterwards.
#include "bench/DirectSqlite.h"
#include "companies/widgets/CompanyTreeFill.h"
#include "core/rest/ObjectFromJSON.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DatasetSimpleObj.h"
#include "platform/http/HttpSession.h"
#include "server/http/Server.h"
#include "server/methods/CompanyTree.h"
#include "server/methods/Privileges.h"
#include "server/methods/ResidentsAndCompanies.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QStandardItemModel>
#include <QTreeView>

#include <cstdio>
#include <stdexcept>

namespace {

constexpr int Firms = 25000;
constexpr int UnitsPerFirm = 3;
constexpr int PageSize = 1000;
const QString Login = QStringLiteral("benchfirmy");
const QString Password = QStringLiteral("bench");

void GenerateCompanies(server::Database &db)
{
    std::lock_guard guard(db.lock());
    if (server::toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM companies WHERE company_type_id = 19"))) >=
        Firms * (UnitsPerFirm + 1))
        return;
    server::Transaction together(db);
    for (int f = 0; f < Firms; ++f) {
        const qint64 firm = db.insert(
            QStringLiteral("INSERT INTO companies (code, name, short_name, nip, city, company_type_id, inumber)"
                           " VALUES (?1, ?2, ?3, ?4, ?5, 19, ?6)"),
            {QStringLiteral("F%1").arg(f), QStringLiteral("Firma %1").arg((f * 7919) % Firms, 5, 10, QLatin1Char('0')),
             QStringLiteral("FIRMA-%1").arg(f), QString::number(5210000000LL + f), QStringLiteral("Tessmira"),
             QString::number(f + 1)});
        qint64 parent = firm;
        for (int u = 0; u < UnitsPerFirm; ++u) {
            // A branch, a cash desk under it, a second branch.
            const int hierarchy = u == 1 ? 3 : 2;
            const qint64 unit = db.insert(
                QStringLiteral("INSERT INTO companies (code, name, city, company_type_id, parent_id, object_json)"
                               " VALUES (?1, ?2, 'Tessmira', 19, ?3, ?4)"),
                {QStringLiteral("U%1-%2").arg(f).arg(u), QStringLiteral("Jednostka %1-%2").arg(f).arg(u),
                 u == 1 ? parent : firm,
                 QStringLiteral("{\"fDatabaseItemProperties\":[{},{},{\"FId\":%1}]}").arg(hierarchy)});
            parent = unit;
        }
    }
    together.commit();
}

void EnsureUser(server::Server &aServer)
{
    server::Database &db = aServer.database();
    qint64 id =
        server::toInt64(db.scalar(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM users WHERE login = ?1"), {Login}));
    if (id == 0)
        id = aServer.addUser(Login, Password);
    if (!server::holdsPrivilege(db, id, server::CompaniesTag))
        server::grantPrivileges(db, id, {server::CompaniesTag});
}

std::unique_ptr<TClientDataSet> Fetch(TObjectFromJSON &aClient, const QString &aParams)
{
    const std::unique_ptr<TDatasetSimpleObj> reply =
        aClient.updateGetDataSet(QStringLiteral("dbo"), QStringLiteral("ADMIN_GovOfficeGetAll"), aParams);
    if (!reply)
        throw std::runtime_error("the server refused the request");
    auto rows = std::make_unique<TClientDataSet>();
    reply->ToClientDataSet(*rows);
    return rows;
}

// The same rows as a Qt program keeps them: one QStandardItem per cell, children under their parent.
void FillStandard(QStandardItemModel &aModel, TClientDataSet &aData, const TArrayOfColumnInfo &aColumns)
{
    aModel.clear();
    aModel.setColumnCount(static_cast<int>(aColumns.size()));
    QHash<int, QStandardItem *> byId;
    const TField &id = aData.FieldByName(QStringLiteral("ID"));
    const TField &parent = aData.FieldByName(QStringLiteral("Parent_ID"));
    std::vector<const TField *> fields;
    for (const TColumnInfo &column : aColumns)
        fields.push_back(aData.FindField(column.FieldName));
    for (aData.First(); !aData.Eof(); aData.Next()) {
        QList<QStandardItem *> cells;
        for (const TField *field : fields)
            cells.append(new QStandardItem(field && !field->IsNull() ? field->AsString() : QString()));
        QStandardItem *under = parent.IsNull() ? aModel.invisibleRootItem() : byId.value(parent.AsInteger());
        if (!under) {
            qDeleteAll(cells);
            continue;
        }
        under->appendRow(cells);
        byId.insert(id.AsInteger(), cells.first());
    }
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString file = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                  : QDir::temp().filePath(QStringLiteral("tessaria-bench-company-tree.sqlite"));
    const QString copy = file + QStringLiteral(".copy");
    try {
        server::ServerConfig config;
        config.databaseFile = file;
        config.passwordCost = 10;
        server::Server server(config);
        server::registerResidentsAndCompanies(server);
        GenerateCompanies(server.database());
        EnsureUser(server);
        // The statistics the server gathers as it starts go into the copy too: both sides plan alike.
        server.database().keepStatisticsCurrent(true);
        (void)server.database().scalar(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        QFile::remove(copy);
        if (!QFile::copy(file, copy))
            throw std::runtime_error("cannot copy the database file");
        server.start();

        SetSessionPragma(QString());
        TObjectFromJSON client(server.methodUrl(), Login, Password);
        if (client.Get(QStringLiteral("Connection")).isEmpty())
            throw std::runtime_error("the server did not answer the log-on");
        const bench::TDirect direct(copy);

        const QString filter = QStringLiteral("((((CompanyReg_ID = 0) or (CompanyReg_ID is null)) and (Deleted = 0)))");
        const QString page =
            QStringLiteral("@GovType=19|@Company_Id=0|@search=|@rowfrom=%1|@rowto=%2|@sortby=|@CntOnly=0|@Filter=%3")
                .arg(PageSize * 4 + 1)
                .arg(PageSize * 5)
                .arg(filter);
        const QString count =
            QStringLiteral("@GovType=19|@Company_Id=0|@search=|@rowfrom=1|@rowto=1|@sortby=|@CntOnly=1|@Filter=%1")
                .arg(filter);
        std::printf("%d companies (%d partner firms) in %s\n\n", Firms * (UnitsPerFirm + 1), Firms, qPrintable(file));
        std::printf("%-28s %12s %12s %8s  %s\n", "request", "server ms", "sqlite3 ms", "ratio",
                    "(median of the rounds' ratios; their middle half)");

        std::size_t serverRows = 0;
        std::size_t directRows = 0;
        const bench::TInTurn paged = bench::inTurn(
            15, [&] { serverRows = static_cast<std::size_t>(Fetch(client, page)->RecordCount()); },
            [&] {
                const std::vector<qint64> top = direct.Run(server::companyTreeTopQuery(page));
                const QList<qint64> ids(top.begin(), top.end());
                directRows = top.size() + direct.Run(server::companyTreeBelowQuery(page, ids)).size();
            });
        if (serverRows != directRows || serverRows != PageSize * (UnitsPerFirm + 1))
            throw std::runtime_error("the server and sqlite3 answer other rows");
        std::printf("%-28s %12.3f %12.3f %7.2fx  (%.2f-%.2f)\n", "page 5 (1,000 + 3,000 rows)", paged.First,
                    paged.Second, paged.Ratio, paged.RatioLow, paged.RatioHigh);
        const bench::TInTurn counted = bench::ListAgainstSqlite(client, direct, QStringLiteral("ADMIN_GovOfficeGetAll"),
                                                                count, server::companyTreeTopQuery(count), 15, 1);
        std::printf("%-28s %12.3f %12.3f %7.2fx  (%.2f-%.2f)\n", "count of the firms", counted.First, counted.Second,
                    counted.Ratio, counted.RatioLow, counted.RatioHigh);
        // A search: the server's LIKE folds the case of every alphabet (Polish letters too), sqlite3's
        // of ASCII alone; a text of ASCII letters finds the same firms in both.
        const QString searched = QStringLiteral("@GovType=19|@Company_Id=0|@search=firma 001|@rowfrom=1|@rowto=1|"
                                                "@sortby=|@CntOnly=1|@Filter=%1")
                                     .arg(filter);
        const bench::TInTurn search = bench::ListAgainstSqlite(client, direct, QStringLiteral("ADMIN_GovOfficeGetAll"),
                                                               searched, server::companyTreeTopQuery(searched), 15, 1);
        std::printf("%-28s %12.3f %12.3f %7.2fx  (%.2f-%.2f)\n", "count searched \"firma 001\"", search.First,
                    search.Second, search.Ratio, search.RatioLow, search.RatioHigh);

        // The tree of the page: the page's builder beside a standard item model, each in a view.
        const std::unique_ptr<TClientDataSet> rows = Fetch(client, page);
        const TArrayOfColumnInfo columns = CompanyColumns(CompanyTypeColumnSpecs(19));
        TTreeModel ours;
        ours.SetColumns(columns);
        QTreeView oursView;
        oursView.setModel(&ours);
        oursView.resize(1200, 700);
        oursView.show();
        QStandardItemModel standard;
        QTreeView standardView;
        standardView.setModel(&standard);
        standardView.resize(1200, 700);
        standardView.show();
        int nodes = 0;
        const bench::TInTurn built = bench::inTurn(
            15,
            [&] {
                nodes = FillCompanyTree(ours, *rows, columns, Now()).Nodes;
                QApplication::processEvents();
            },
            [&] {
                FillStandard(standard, *rows, columns);
                QApplication::processEvents();
            });
        if (nodes != PageSize * (UnitsPerFirm + 1))
            throw std::runtime_error("the tree holds other rows");
        std::printf("\n%-28s %12s %12s %8s\n", "tree of the page", "FillData ms", "standard ms", "ratio");
        std::printf("%-28s %12.3f %12.3f %7.2fx  (%.2f-%.2f)\n", "4,000 nodes in a view", built.First, built.Second,
                    built.Ratio, built.RatioLow, built.RatioHigh);
        std::printf("\nQuery plans:\n  page (top level):\n");
        direct.Run(server::companyTreeTopQuery(page), QStringLiteral("EXPLAIN QUERY PLAN "));
        server.stop();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench_company_tree: %s\n", error.what());
        return 1;
    }
    QFile::remove(copy);
    return 0;
}
