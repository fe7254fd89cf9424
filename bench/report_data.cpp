// A report definition whose procedure answers 50,000 rows, filled through the report data
// printout (the request through the data module, the rows cloned into the helper's data set, a sort
// on two fields, the binding to the layout) beside libcurl fetching the very same reply in this
// process plus the packet's decode and the same sort by the data set alone, interleaved in the same
// run. Goal: the program within 1.5x. Prints medians and spreads; an argument gives another number
// of runs.
#include "core/app/Globals.h"
#include "core/app/MainDM.h"
#include "core/app/ProgramSeams.h"
#include "core/config/XniFile.h"
#include "core/print/BasePrintManager.h"
#include "core/rest/ServerContext.h"
#include "core/users/CurrentUser.h"
#include "core/users/Users.h"
#include "platform/dataset/DataSet.h"
#include "platform/seam/Seam.h"
#include "reports/model/ReportDefClasses.h"
#include "reports/model/ReportPrintHelper.h"
#include "server/http/Server.h"
#include "server/methods/Privileges.h"
#include "server/methods/Procedures.h"
#include "server/store/ResultTable.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// The benchmark plays both server and client in one process. It registers a procedure that answers
// a fixed table, sets up the client's globals, user and data module against that server, and lets
// the report helper fill a layout once. That first filling leaves its request in the server's
// journal, from which libcurl then repeats it, so both sides ask for the same reply. The order
// matters: the journal is read after the filling, and the shutdown runs from the data module back
// to the server.
constexpr int ReportRows = 50000;
const QString BenchLogin = QStringLiteral("raporty");
const QString BenchPassword = QStringLiteral("tajne");
const QString BenchProcedure = QStringLiteral("PLAN_Report_Bench");

struct TTimes
{
    double Median = 0;
    double Min = 0;
    double Max = 0;
};

// Works on its own copy, so the caller's order stays. The list must not be empty. With an even
// count the upper of the two middle values is the median: of 10 runs it is the sixth smallest, at
// index 5.
TTimes Summary(std::vector<double> aMs)
{
    std::sort(aMs.begin(), aMs.end());
    return {aMs[aMs.size() / 2], aMs.front(), aMs.back()};
}

double Time(const std::function<void()> &aRun)
{
    const auto start = std::chrono::steady_clock::now();
    aRun();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

server::ResultTable BenchRows()
{
    server::ResultTable table;
    table.columns = {{QStringLiteral("ID"), server::FieldKind::Integer},
                     {QStringLiteral("Place"), server::FieldKind::String, 60},
                     {QStringLiteral("Name"), server::FieldKind::String, 100},
                     {QStringLiteral("ValidTo"), server::FieldKind::DateTime},
                     {QStringLiteral("Amount"), server::FieldKind::Float}};
    // The multipliers scatter the rows so that they don't arrive sorted: row 1 gets place 62 (7919
    // mod 97) and name 4729 (104729 mod 50000). There are 97 places, and no name occurs twice, so
    // sorting on Place and Name leaves no ties. The products need 64 bits, as 49999 * 104729 is
    // about 5.2 billion.
    for (int i = 0; i < ReportRows; ++i)
        table.rows.append(server::SqlRow{qint64(i + 1), QStringLiteral("Miejscowość %1").arg((qint64(i) * 7919) % 97),
                                         QStringLiteral("Nazwisko %1").arg((qint64(i) * 104729) % ReportRows),
                                         QStringLiteral("2025-%1-15 00:00:00").arg(i % 12 + 1, 2, 10, QLatin1Char('0')),
                                         double(i % 1000) / 7});
    return table;
}

class TBenchReportHelper : public TReportPrintHelper
{
public:
    using TReportPrintHelper::TReportPrintHelper;
    bool SavePrint() override { return false; }
    bool SaveWithoutPrint() override { return false; }
    // Adds two parameters after those of the base class. They travel with the request but don't
    // change the answer, because the registered procedure ignores its call.
    void FillSQLProcParameters() override
    {
        TReportPrintHelper::FillSQLProcParameters();
        AddSQLProcParamater(QStringLiteral("Od"), TDateTime());
        AddSQLProcParamater(QStringLiteral("Aktywny"), true);
    }
    void PrepareSorting() override
    {
        TReportPrintHelper::PrepareSorting();
        // The assignment replaces whatever the base class put in the list. The same fields in the
        // same order must stand in the reference's index, or the two sides sort differently.
        SortingFields() = {QStringLiteral("Place"), QStringLiteral("Name")};
    }
};

// libcurl may hand over one reply in many pieces, so they are appended. The returned count must
// equal the bytes received, otherwise libcurl aborts the transfer.
size_t CollectReply(char *aData, size_t aSize, size_t aCount, void *aTarget)
{
    static_cast<QByteArray *>(aTarget)->append(aData, static_cast<qsizetype>(aSize * aCount));
    return aSize * aCount;
}

// The data packet inside a data-set reply, in any of the server's transfer forms.
QByteArray PacketOf(const QByteArray &aReply)
{
    QJsonValue element = QJsonDocument::fromJson(aReply).object().value(QLatin1String("result")).toArray().at(0);
    // The element may be JSON text inside the JSON, which needs a second parse, or an object
    // already. Either may keep its members one level down under "fields". Thus
    // {"result":["{\"fields\":{\"FData\":\"QUJD\"}}"]} is parsed twice, unwrapped once and gives
    // the bytes ABC. A missing member gives an empty array, not an error.
    if (element.isString())
        element = QJsonDocument::fromJson(element.toString().toUtf8()).object();
    QJsonObject object = element.toObject();
    if (object.contains(QLatin1String("fields")))
        object = object.value(QLatin1String("fields")).toObject();
    return QByteArray::fromBase64(object.value(QLatin1String("FData")).toString().toLatin1());
}

} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform plugin while the application object is constructed, so this must come
    // first; it lets the program run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Text that is no number reads as 0 and becomes one run, which keeps the summaries from
    // getting an empty list.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    curl_global_init(CURL_GLOBAL_DEFAULT);
    RegisterReportDefClasses();

    server::ServerConfig config;
    config.journalEntries = 10;
    config.journalBodyBytes = 64 * 1024;
    server::Server host(config);
    const qint64 user = host.addUser(BenchLogin, BenchPassword);
    server::grantPrivileges(host.database(), user, {server::ReportGeneratorTag});
    const server::ResultTable rows = BenchRows();
    // The table is captured by reference and must live as long as the server can still answer
    // calls.
    host.procedures().add(BenchProcedure, [&rows](const server::ProcCall &) { return server::ProcResult(rows); });
    host.access().listProcedure(BenchProcedure, server::Gate::everyone());
    host.start();

    QTemporaryDir dir;
    TXniFile params(dir.filePath(QStringLiteral("params.xni")), XniFileKey());
    params.WriteString(QStringLiteral("Connection"), QStringLiteral("URL"), host.methodUrl());
    params.UpdateFile();
    InitializeGlobals(dir.path(), dir.path());
    SetServerBaseURL(host.methodUrl());
    std::unique_ptr<TUser> current = Create<TUser>();
    current->SetId(static_cast<int>(user));
    current->SetLogin(BenchLogin);
    current->SetPassword(BenchPassword);
    SetCurrentUser(std::move(current));
    // The same login and password as the account added to the server above; a difference would
    // make the two sides disagree about who is asking.
    SetCurrentCredentialsProvider([] { return TServerCredentials{BenchLogin, BenchPassword}; });
    TSeamGuards seams;
    InstallCoreSeams(seams);
    InstallServerSeams(seams, [] {});
    auto dataModule = std::make_unique<TdmMain>();

    std::unique_ptr<TReportDef> definition = Create<TReportDef>();
    definition->SetSQLProcName(BenchProcedure);
    TReportPrintManager manager;
    manager.LoadPrintLayout(QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><TfrxReport Version=\"6.9.3\"><TfrxReportPage Name=\"Page1\">"
        "<TfrxMasterData Name=\"MasterData\" Height=\"20\"><TfrxMemoView Name=\"dbmmoName\" Width=\"200\" "
        "Height=\"20\" Text=\"[MasterDataSet.&#34;Name&#34;]\"/></TfrxMasterData></TfrxReportPage></TfrxReport>"));
    // The helper is given plain pointers to the report, the definition and the manager. Those are
    // declared before it and so are destroyed after it.
    TBenchReportHelper helper(&manager.Report());
    helper.SetDataBaseItem(definition.get());
    helper.SetPrintManager(&manager);

    // One filling to warm the caches and to take the request the program makes.
    host.journal().clear();
    helper.FillPrintLayout();
    if (helper.ReportDataSet()->RecordCount() != ReportRows) {
        std::fprintf(stderr, "the report has %d rows\n", helper.ReportDataSet()->RecordCount());
        return 1;
    }
    // The journal was emptied just before the filling. If several entries match, the last one in
    // the list is kept.
    server::JournalEntry request;
    for (const server::JournalEntry &entry : host.journal().entries())
        if (entry.target.contains("GetDataSet"))
            request = entry;

    CURL *curl = curl_easy_init();
    curl_slist *headers = nullptr;
    for (const auto &[name, value] : request.headers)
        if (name.compare("Authorization", Qt::CaseInsensitive) == 0 ||
            name.compare("Pragma", Qt::CaseInsensitive) == 0 || name.compare("Content-Type", Qt::CaseInsensitive) == 0)
            headers = curl_slist_append(headers, (name + ": " + value).constData());
    const QByteArray url = host.rootUrl().toUtf8() + request.target;
    QByteArray reply;
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // libcurl keeps this pointer without copying the body, so request must outlive the transfers.
    // The size is given apart, so the body isn't measured by its terminating zero.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.constData());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.body.size()));
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, CollectReply);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);

    std::vector<double> program;
    std::vector<double> direct;
    int directRows = 0;
    for (int i = 0; i < runs; ++i) {
        program.push_back(Time([&] { helper.FillPrintLayout(); }));
        direct.push_back(Time([&] {
            // Without this the next reply would be appended to the last one. The handle is kept
            // between runs, so its connection can be reused.
            reply.clear();
            curl_easy_perform(curl);
            TClientDataSet data;
            data.LoadFromBytes(PacketOf(reply));
            data.SetIndexFieldNames(QStringLiteral("Place;Name"));
            data.First();
            directRows = data.RecordCount();
        }));
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    if (directRows != ReportRows) {
        std::fprintf(stderr, "libcurl's reply has %d rows\n", directRows);
        return 1;
    }
    const TTimes p = Summary(program);
    const TTimes d = Summary(direct);
    // The ratio is taken between the two medians, not run by run: 30 ms against 20 ms prints 1.50.
    // A reference median of zero prints 0 instead of dividing by it.
    std::printf("report data, %d rows, %d runs (ms): program median %.1f (min %.1f, max %.1f); libcurl + decode + "
                "sort median %.1f (min %.1f, max %.1f); ratio %.2f (goal at most 1.5)\n",
                ReportRows, runs, p.Median, p.Min, p.Max, d.Median, d.Min, d.Max,
                d.Median > 0 ? p.Median / d.Median : 0.0);
    dataModule.reset();
    FinalizeGlobals();
    host.stop();
    curl_global_cleanup();
    return 0;
}
