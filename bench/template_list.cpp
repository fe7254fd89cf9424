// The message templates' settings list at 100,000 templates: the count and page 1 of 50, asked by
// the list's paging driver (THTMLTemplatesPagination over an offscreen grid, as the settings page
// binds it) of the server running in a child process, beside the very same two SQL statements run
// straight through the sqlite3 library on a copy of the server's database file, the two in turn,
// checked to answer the same rows. Prints the medians, the ratio (goal: at most 3x) with the middle
// half of the rounds' ratios, and the load average.
//
// Usage: bench_template_list [database file]; the default file in the temporary folder is generated
// on the first run and reused afterwards.
#include "bench/DirectSqlite.h"
#include "bench/LoadAverage.h"
#include "bench/ResidentsDatabase.h"
#include "core/app/Globals.h"
#include "core/app/MainDM.h"
#include "core/config/XniFile.h"
#include "core/rest/ServerContext.h"
#include "core/users/CurrentUser.h"
#include "core/users/Users.h"
#include "platform/dataset/DataSet.h"
#include "reports/widgets/HTMLTemplatesPagination.h"
#include "server/http/Server.h"
#include "server/methods/MessageTemplates.h"
#include "ui/lists/FrameGridWithSearch.h"
#include "ui/lists/FramePagination.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <stdexcept>

#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr qint64 Templates = 100000;
constexpr int PageSize = 50;
constexpr int MessageTemplatesPrivilege = 43020;

void GenerateTemplates(server::Database &db)
{
    if (server::toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM html_templates"))) >= Templates)
        return;
    std::lock_guard guard(db.lock());
    db.exec(QStringLiteral("BEGIN"));
    for (qint64 i = 0; i < Templates; ++i)
        db.query(QStringLiteral("INSERT INTO html_templates (Kind, Name, Content, DeleteNotAllowed, CREATED, MODIFIED)"
                                " VALUES (?1, ?2, ?3, 0, ?4, ?4)"),
                 {qint64(1 + i % 2), QStringLiteral("Szablon %1").arg(i, 6, 10, QLatin1Char('0')),
                  QStringLiteral("<p>Treść %1</p>").arg(i), qint64(1767222000000LL + i * 1000)});
    db.exec(QStringLiteral("COMMIT"));
}

// The server on aFile in a child process until this process ends (the pipe closes): its method URL.
QString StartServer(const QString &aFile)
{
    int toParent[2];
    int fromParent[2];
    if (pipe(toParent) != 0 || pipe(fromParent) != 0)
        throw std::runtime_error("no pipe");
    const pid_t pid = fork();
    if (pid == 0) {
        close(toParent[0]);
        close(fromParent[1]);
        server::ServerConfig config;
        config.databaseFile = aFile;
        config.passwordCost = 10;
        server::Server server(config);
        server.start();
        const quint16 port = server.port();
        if (write(toParent[1], &port, sizeof port) != sizeof port)
            _exit(1);
        char byte = 0;
        while (read(fromParent[0], &byte, 1) > 0) {
        }
        server.stop();
        _exit(0);
    }
    close(toParent[1]);
    close(fromParent[0]);
    quint16 port = 0;
    if (read(toParent[0], &port, sizeof port) != sizeof port)
        throw std::runtime_error("the server did not start");
    return QStringLiteral("http://127.0.0.1:%1/isapissl/DEMODEMO/VQISAPI225.dll/datasnap/vq/THttpTessaria/").arg(port);
}

} // namespace

int main(int argc, char **argv)
{
    const QString file = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                  : QDir::temp().filePath(QStringLiteral("tessaria-bench-templates.db"));
    try {
        {
            // Generated and the bench's user made with the server closed again before the child opens it.
            server::ServerConfig config;
            config.databaseFile = file;
            config.passwordCost = 10;
            server::Server server(config);
            GenerateTemplates(server.database());
            bench::EnsureUser(server, MessageTemplatesPrivilege);
        }
        QTemporaryDir work;
        const QString copy = work.filePath(QStringLiteral("copy.db"));
        if (!QFile::copy(file, copy))
            throw std::runtime_error("cannot copy the database file");
        // Before any thread of the program's side starts: the server's process is forked from this one.
        const QString methodUrl = StartServer(file);
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);

        RegisterUsersClasses();
        TXniFile params(work.filePath(QStringLiteral("params.xni")), XniFileKey());
        params.WriteString(QStringLiteral("Connection"), QStringLiteral("URL"), methodUrl);
        params.UpdateFile();
        InitializeGlobals(work.path(), work.path());
        SetServerBaseURL(methodUrl);
        std::unique_ptr<TUser> current = Create<TUser>();
        current->SetLogin(bench::Login);
        current->SetPassword(bench::Password);
        SetCurrentUser(std::move(current));
        SetCurrentCredentialsProvider([] { return TServerCredentials{bench::Login, bench::Password}; });
        auto module = std::make_unique<TdmMain>();

        TframeGridWithSearch grid;
        TframePagination pager;
        TClientDataSet rows;
        THTMLTemplatesPagination driver;
        driver.SetdmMain(module.get());
        driver.SetDataset(&rows);
        driver.SetPagination(&pager);
        BindGridPagination(grid, driver);
        const bench::TDirect direct(copy);
        const server::SqlFragment countQuery =
            server::messageTemplatesQuery(QStringLiteral("@search=|@countonly=1|@filter="));
        const server::SqlFragment pageQuery = server::messageTemplatesQuery(
            THTMLTemplatesPagination::PageText(QString(), 1, PageSize, QString(), QString()));

        std::vector<qint64> counted, ids, directCount, directIds;
        int recordCount = 0;
        const bench::TInTurn count = bench::inTurn(
            25, [&] { driver.BeforeDataSetRequery(recordCount); }, [&] { directCount = direct.Run(countQuery); });
        const bench::TInTurn page = bench::inTurn(
            25,
            [&] {
                driver.DataSetRequery(1, PageSize, QString());
                ids.clear();
                for (rows.First(); !rows.Eof(); rows.Next())
                    ids.push_back(rows.FieldByName(QStringLiteral("ID")).AsLargeInt());
            },
            [&] { directIds = direct.Run(pageQuery); });
        if (directCount.empty() || recordCount != directCount.front() || recordCount != Templates)
            throw std::runtime_error("the driver and sqlite3 count other rows");
        if (ids.size() != PageSize || ids != directIds)
            throw std::runtime_error("the driver and sqlite3 answer other rows");

        std::printf("%lld templates in %s, load average %.2f\n\n", static_cast<long long>(Templates), qPrintable(file),
                    LoadAverage());
        std::printf("%-14s %12s %12s %8s  %s\n", "request", "driver ms", "sqlite3 ms", "ratio",
                    "(median of the rounds' ratios; their middle half)");
        std::printf("%-14s %12.3f %12.3f %7.2fx  (%.2f-%.2f)\n", "count", count.First, count.Second, count.Ratio,
                    count.RatioLow, count.RatioHigh);
        std::printf("%-14s %12.3f %12.3f %7.2fx  (%.2f-%.2f)\n", "page 1 of 50", page.First, page.Second, page.Ratio,
                    page.RatioLow, page.RatioHigh);
        std::printf("\ngoal: at most 3x; load average %.2f\n", LoadAverage());
        module.reset();
        SetCurrentUser(nullptr);
        FinalizeGlobals();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench_template_list: %s\n", error.what());
        return 1;
    }
    return 0;
}
