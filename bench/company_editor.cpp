// Opening the company editor offscreen for a driving school with every page filled (5 addresses
// with their places, 40 documents of two files each, 10 category entries, 10 managers with 3
// documents each, 20 web logins, the register office, contact data): from the call (the company
// read, its edit window built, the copy prepared, the managers read again, the frame filled) to the
// frame's first painted frame, beside the very same server requests alone (taken from the server's
// journal of one opening, sent by the program's own HTTP client). The server runs in a child
// process. Both sides are timed by the wall clock and interleaved round by round, with the caches
// warm as after the first editor of a session. Prints the editor's own work (the opening less its
// requests) against the requests, the median and middle half of the rounds' ratios (goal: at most
// 1) and the load average.
//
// Usage: bench_company_editor [rounds]
#include "companies/model/Companies.h"
#include "companies/model/CompanyEntries.h"
#include "companies/widgets/DBClassesCompanyHelper.h"
#include "companies/widgets/EditorCompanyFrame.h"
#include "core/app/Globals.h"
#include "core/app/MainDM.h"
#include "core/attachments/FileAttachmentClasses.h"
#include "core/config/XniFile.h"
#include "core/dictionaries/BasicParam.h"
#include "core/objects/DatabaseItemList.h"
#include "core/rest/ObjectFromJSON.h"
#include "core/rest/ServerContext.h"
#include "core/users/CurrentUser.h"
#include "core/users/HTTPUser.h"
#include "core/users/Users.h"
#include "residents/model/Person.h"
#include "residents/model/PersonDocument.h"
#include "residents/widgets/editor/PersonEditorWindow.h"
#include "server/demo/DemoSeed.h"
#include "server/http/Server.h"
#include "server/methods/FileTransfer.h"
#include "server/methods/Privileges.h"
#include "server/methods/UserAccounts.h"
#include "territory/model/Address.h"
#include "territory/model/TerritorialDivision.h"
#include "ui/editors/BaseEditorForm.h"
#include "ui/widgets/ScreenRegistry.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

// Both processes use these: Serve creates the user with them, and Bench logs on with them as the
// current user. The child runs the same executable, so the two sides agree without passing
// anything over.
const QString Login = QStringLiteral("firmy");
const QString Password = QStringLiteral("tajne");
// Documents and category entries share one list, CompanyDocuments: indices 0 to 39 are documents
// and 40 to 49 category entries, so OpenOnce expects 50 items. Serve stores Documents * 2 = 80
// files to match.
constexpr int Documents = 40;
constexpr int Categories = 10;

// The index, padded to 12 decimal digits, becomes the last group of the GUID, so 7 gives
// "000000000007". The child stores files under these GUIDs and SeedCompany refers to them from the
// other process, so both must derive them the same way.
QString AttachmentGuid(int aIndex)
{
    return QStringLiteral("{B4C0FFEE-0000-4000-8000-%1}").arg(aIndex, 12, 10, QLatin1Char('0'));
}

// Reads the first number of /proc/loadavg, the one-minute average. A file that cannot be opened or
// parsed gives 0, so a printed 0.00 can also mean that the load is not known.
double LoadAverage()
{
    double load = 0;
    if (FILE *file = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(file, "%lf", &load) != 1)
            load = 0;
        std::fclose(file);
    }
    return load;
}

// ---- the child process: the demo server with the bench's user and the documents' files ----

// Serves until its standard input closes. Commands on standard input, one a line: "clear" empties
// the journal, "dump" writes the journal's requests as one JSON array on one line.
int Serve(QCoreApplication &aApp, const QString &aDir)
{
    server::ServerConfig config;
    config.databaseFile = aDir + QStringLiteral("/bench.db");
    config.attachmentsDirectory = aDir + QStringLiteral("/attachments");
    // RequestsOnce sends the journal of one opening again, bodies included, so the journal has to
    // hold that opening whole. The entry and body limits are set far above what that needs.
    config.journalEntries = 5000;
    config.journalBodyBytes = 8 * 1024 * 1024;
    config.passwordCost = 10;
    if (!QDir().mkpath(config.attachmentsDirectory))
        return 1;
    server::Server server(config);
    server::registerDemoProcedures(server);
    server::seedDemoDatabase(server);
    // Bench passes the same company code to SetCompanyCode; the two have to stay equal.
    server::seedDemoUserAccounts(server, server::DemoAccount::CompanyCode);
    const qint64 user = server.addUser(Login, Password);
    server::grantPrivileges(server.database(), user, {server::CompaniesTag, server::ResidentsTag});
    // Two files for each document: file ix belongs to document ix / 2 and is named after ix % 2.
    // Document 3 thus owns files 6 and 7, plik0.pdf and plik1.pdf, the same numbering as ix * 2 +
    // f in SeedCompany.
    for (int ix = 0; ix < Documents * 2; ++ix)
        if (!server::storeAttachment(server, AttachmentGuid(ix), QString(), QStringLiteral("plik%1.pdf").arg(ix % 2),
                                     "%PDF-1.4 bench", user)) {
            std::fprintf(stderr, "bench_company_editor: the documents' files were not stored\n");
            return 1;
        }
    server.start();
    // The first line on standard output is the method URL, which the TServerProcess constructor
    // waits for. It is printed after the start, so the parent gets the address of a running
    // server. Output to a pipe is buffered, and without the flush the parent would wait until its
    // timeout.
    std::printf("%s\n", qPrintable(server.methodUrl()));
    std::fflush(stdout);
    // Commands are taken from the event loop, one line for each activation. A second command sent
    // at once could stay in the stdio buffer without waking the notifier, so the parent must wait
    // for each answer before it sends the next command, as Ask does.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &aApp, [&]() {
        char line[64] = {};
        // End of input means that the parent closed its end or is gone; leaving the loop lets
        // Serve stop the server and the process end.
        if (!std::fgets(line, sizeof line, stdin)) {
            aApp.quit();
            return;
        }
        const QByteArray command = QByteArray(line).trimmed();
        if (command == "clear") {
            server.journal().clear();
            std::printf("ok\n");
        } else if (command == "dump") {
            QJsonArray requests;
            for (const server::JournalEntry &entry : server.journal().entries())
                requests.append(QJsonObject{{QStringLiteral("verb"), QString::fromUtf8(entry.verb)},
                                            {QStringLiteral("target"), QString::fromUtf8(entry.target)},
                                            {QStringLiteral("body"), QString::fromUtf8(entry.body)}});
            // Compact JSON has no raw line breaks, as those inside strings are escaped, so the
            // whole journal travels as the one line that Ask reads.
            std::printf("%s\n", QJsonDocument(requests).toJson(QJsonDocument::Compact).constData());
        }
        std::fflush(stdout);
    });
    const int result = aApp.exec();
    server.stop();
    return result;
}

// ---- the program's side ----

struct TRequest
{
    QByteArray verb;
    QString url; // below the method URL
    QString body;
};

// Owns the child process and speaks its line protocol: the URL comes first, then one answer line
// for each command.
class TServerProcess
{
public:
    explicit TServerProcess(const QString &aDir)
    {
        // The child's error output goes straight to this process's own, which keeps its messages
        // visible and leaves standard output to the protocol.
        FChild.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        FChild.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--serve"), aDir});
        // The URL arrives only after the child has seeded its database and stored the files, hence
        // the long limit of 120 s.
        if (!FChild.waitForStarted() || !FChild.waitForReadyRead(120000))
            throw std::runtime_error("the server's process did not start");
        MethodUrl = QString::fromUtf8(FChild.readLine()).trimmed();
    }
    // Closing the write channel ends the child's standard input, which makes Serve leave its loop.
    // A child still running after 10 s is killed, and the second wait collects it.
    ~TServerProcess()
    {
        FChild.closeWriteChannel();
        if (!FChild.waitForFinished(10000)) {
            FChild.kill();
            FChild.waitForFinished(10000);
        }
    }
    // Sends one command and blocks until a full line is back. A long journal comes in pieces, so
    // the 60 s limit applies to each wait for more data, not to the answer as a whole.
    QByteArray Ask(const QByteArray &aCommand)
    {
        FChild.write(aCommand + '\n');
        FChild.waitForBytesWritten();
        while (!FChild.canReadLine())
            if (!FChild.waitForReadyRead(60000))
                throw std::runtime_error("the server's process did not answer");
        return FChild.readLine().trimmed();
    }
    // Turns the journal's targets into addresses below the method URL, the form the REST client
    // takes. The path of the method URL is cut from the front; a target that does not start with
    // it could not be sent again through the client, so it ends the run.
    std::vector<TRequest> Journal()
    {
        const QString prefix = QUrl(MethodUrl).path();
        std::vector<TRequest> requests;
        for (const QJsonValue &value : QJsonDocument::fromJson(Ask("dump")).array()) {
            const QJsonObject entry = value.toObject();
            const QString target = entry.value(QStringLiteral("target")).toString();
            if (!target.startsWith(prefix))
                throw std::runtime_error("a request outside the method URL");
            requests.push_back({entry.value(QStringLiteral("verb")).toString().toUtf8(), target.mid(prefix.size()),
                                entry.value(QStringLiteral("body")).toString()});
        }
        return requests;
    }
    QString MethodUrl;

private:
    QProcess FChild;
};

// The company of the benchmark, written through the program's own save.
int SeedCompany(TdmMain *aModule)
{
    std::unique_ptr<TCompany> company = Create<TCompany>(aModule);
    company->Clear();
    company->SetName(QStringLiteral("OSK Benchmark"));
    company->CompanyType()->SetId(10);
    company->CompanyHierarchy()->SetId(1);
    company->SetDocumentNumber(QStringLiteral("OSK/B/1"));
    for (const auto &[index, value] :
         {std::pair{TCustomCompany::strShortName, "OSK B"}, std::pair{TCustomCompany::strNIP, "5213000000"},
          std::pair{TCustomCompany::strPhone1, "22 100 20 30"}, std::pair{TCustomCompany::strEMail, "osk@example.org"},
          std::pair{TCustomCompany::strWWWAddress, "www.example.org"}})
        company->SetStringProperty(index, QString::fromUtf8(value));
    company->SetPhone2(QStringLiteral("22 100 20 31"));
    company->SetInvoiceBankName(QStringLiteral("Bank"));
    company->SetCompanyReg_ID(1);
    // The list may already hold addresses after Clear. Those are filled in place and the missing
    // ones appended, so the company ends up with five, the number OpenOnce checks.
    TDatabaseItemList *addresses = company->CompanyAddress();
    for (int ix = 0; ix < 5; ++ix) {
        TAddress *address = nullptr;
        if (ix < addresses->Count()) {
            address = static_cast<TAddress *>(addresses->Items(ix));
        } else {
            std::unique_ptr<TAddress> added = Create<TAddress>(static_cast<TDatabaseItem *>(company.get()));
            // The plain pointer is taken before the list receives ownership, because the address
            // is filled after the move, in the lines shared by both branches.
            address = added.get();
            addresses->Add(std::move(added));
        }
        address->AddressType()->SetId(ix == 0 ? 1 : 2);
        address->Place()->SetId(1 + ix);
        address->SetZipCode(QStringLiteral("00-95%1").arg(ix));
        address->SetStreet(QStringLiteral("Boczna %1").arg(ix + 1));
    }
    // One loop fills both kinds of entries. The first 40 get a document type from 1 to 3, a
    // description and two files; the last 10 get a category type from 1 to 5, each used twice.
    for (int ix = 0; ix < Documents + Categories; ++ix) {
        std::unique_ptr<TCompanyDocument> document =
            Create<TCompanyDocument>(static_cast<TDatabaseItem *>(company.get()));
        if (ix < Documents) {
            document->SetCompanyDocumentType_ID(1 + ix % 3);
            document->SetDescription(QStringLiteral("Dokument %1").arg(ix));
            for (int f = 0; f < 2; ++f)
                document->AddFileAttachment(QStringLiteral("plik%1.pdf").arg(f))->SetGuid(AttachmentGuid(ix * 2 + f));
        } else {
            document->SetCompanyDocCategoryType_ID(1 + ix % 5);
        }
        // Days stop at 28, so the date is valid in every month. Entry 13 gets month 1 + 1 and day
        // 1 + 13, which is 14 February 2025.
        document->SetDate(TDateTime::EncodeDate(2025, 1 + ix % 12, 1 + ix % 28));
        company->CompanyDocuments()->Add(std::move(document));
    }
    for (int ix = 0; ix < 10; ++ix) {
        std::unique_ptr<TDatabaseItem> item = company->CreateOwnedObjectListItem(TCustomCompany::listCompanyManagers);
        // The item comes back as the base type, and the cast relies on the managers' list being
        // made of TPerson. The pointer only borrows: item stays the owner until it is moved into
        // the list at the end of the round.
        auto *manager = static_cast<TPerson *>(item.get());
        manager->SetPersonType(TCustomCompany::ManagerPersonType);
        manager->SetFirstName(QStringLiteral("Jan"));
        manager->SetLastName(QStringLiteral("Kierownik %1").arg(ix));
        for (int d = 0; d < 3; ++d) {
            std::unique_ptr<TPersonDocument> document = Create<TPersonDocument>(static_cast<TDatabaseItem *>(manager));
            document->SetPersonDocumentActionType_ID(1);
            document->SetDocumentNumber(QStringLiteral("D%1-%2").arg(ix).arg(d));
            manager->PersonDocumentList()->Add(std::move(document));
        }
        company->CompanyManagers()->Add(std::move(item));
    }
    for (int ix = 0; ix < 20; ++ix) {
        std::unique_ptr<THttpUser> user = Create<THttpUser>(static_cast<TDatabaseItem *>(company.get()));
        user->SetLogin(QStringLiteral("oskb%1").arg(ix));
        user->SetName(QStringLiteral("Instruktor %1").arg(ix));
        company->CompanyHttpUsers()->Add(std::move(user));
    }
    if (!company->WriteToDatabase())
        throw std::runtime_error("the company could not be seeded");
    return company->Id();
}

// Closes the company window at the first paint of its frame, noting the time.
class TFirstFramePaint : public QObject
{
public:
    // Keeps a reference to the timer, so the timer must outlive this object; OpenOnce declares it
    // first.
    explicit TFirstFramePaint(const QElapsedTimer &aTimer) : FTimer(aTimer) {}
    // Negative until the frame's first paint. The filter uses this to take one time only, and
    // OpenOnce to notice that no paint came.
    double Seconds = -1;

protected:
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override
    {
        // Installed on the application, the filter sees the events of every widget and picks out
        // the company frame by its type. It runs before the event is delivered, so the time ends
        // as the frame's first paint begins.
        if (aEvent->type() == QEvent::Paint && Seconds < 0)
            if (auto *frame = qobject_cast<TframeEditorCompany *>(aWatched)) {
                Seconds = FTimer.nsecsElapsed() / 1e9;
                // The window is closed from a zero timer, after the paint event has been handled,
                // not from inside it. With the window as its context, the call is dropped if the
                // window is destroyed first.
                if (auto *window = qobject_cast<TfrmBaseEditor *>(frame->window()))
                    QTimer::singleShot(0, window, [window]() { window->SetModalResult(mrCancel); });
            }
        return QObject::eventFilter(aWatched, aEvent);
    }

private:
    const QElapsedTimer &FTimer;
};

// The company read and its edit window opened as the companies page opens it (s, to the first
// painted frame of the editor).
double OpenOnce(TdmMain *aModule, int aId)
{
    QElapsedTimer timer;
    TFirstFramePaint paint(timer);
    qApp->installEventFilter(&paint);
    // Removes the filter on the exceptions below too. Declared after paint, the guard runs before
    // paint is destroyed.
    const auto remove = qScopeGuard([&paint]() { qApp->removeEventFilter(&paint); });
    timer.start();
    std::unique_ptr<TCompany> company = Create<TCompany>(aModule);
    if (!company->ReadFromDatabase(aId))
        throw std::runtime_error("the company was not read");
    (void)company->UserEdit({Variant(false), Variant()}, -1, -1);
    // The time was fixed at the paint, so these checks cost the measurement nothing. The counts
    // repeat what SeedCompany wrote; an incomplete company would open faster and flatter the
    // result.
    if (paint.Seconds < 0)
        throw std::runtime_error("the editor was not painted");
    if (company->CompanyDocuments()->Count() != Documents + Categories || company->CompanyAddress()->Count() != 5 ||
        company->CompanyManagers()->Count() != 10 || company->CompanyHttpUsers()->Count() != 20)
        throw std::runtime_error("the company was not read whole");
    return paint.Seconds;
}

// The requests alone, by the program's HTTP client as the current user (s).
double RequestsOnce(const std::vector<TRequest> &aRequests)
{
    QElapsedTimer timer;
    timer.start();
    // Creating the client is part of the timed work. The requests then go out one after another,
    // in the order of the journal.
    const std::unique_ptr<TObjectFromJSON> client = CurrentUserClient<TObjectFromJSON>();
    for (const TRequest &request : aRequests) {
        // POST entries are sent with their recorded body; any other verb is sent as a GET with the
        // address alone.
        const QString answer =
            request.verb == "POST" ? client->Update(request.url, request.body) : client->Get(request.url);
        // An empty answer counts as a failure, since a request that fails quickly would make the
        // requests look cheaper than they are.
        if (answer.isEmpty())
            throw std::runtime_error("no answer for " + request.url.toStdString());
    }
    return timer.nsecsElapsed() / 1e9;
}

// Nearest-rank quantile on a sorted copy, so the caller's values keep their round order. With 30
// values, 0.5 gives 0.5 * 29 + 0.5 = 15, the sixteenth smallest, and 0.25 gives 7.75, cut to index
// 7. The list must not be empty, as size() - 1 would wrap round; main asks for at least 4 rounds.
double At(std::vector<double> aValues, double aFraction)
{
    std::sort(aValues.begin(), aValues.end());
    return aValues[static_cast<size_t>(aFraction * (aValues.size() - 1) + 0.5)];
}

// Sets up the program's session against the child server, seeds the company, records the requests
// of one warm opening and then times the rounds. Errors leave as exceptions for main to report.
int Bench(int aRounds)
{
    // Declared before the server, so on the way out the child has ended before its directory, with
    // the database in it, is removed.
    QTemporaryDir serverDir;
    TServerProcess server(serverDir.path());
    QTemporaryDir work;
    // The server's address is on disk before InitializeGlobals is given the same directory.
    TXniFile params(work.filePath(QStringLiteral("params.xni")), XniFileKey());
    params.WriteString(QStringLiteral("Connection"), QStringLiteral("URL"), server.MethodUrl);
    params.UpdateFile();
    InitializeGlobals(work.path(), work.path());
    SetServerBaseURL(server.MethodUrl);
    SetCompanyCode(server::DemoAccount::CompanyCode);
    std::unique_ptr<TUser> current = Create<TUser>();
    current->SetLogin(Login);
    current->SetPassword(Password);
    SetCurrentUser(std::move(current));
    SetCurrentCredentialsProvider([] { return TServerCredentials{Login, Password}; });
    auto module = std::make_unique<TdmMain>();
    // Tears down in a fixed order, the module first, then the current user, then the globals, on
    // exceptions as well. It runs before the server object is destroyed, so the child is still
    // there meanwhile.
    const auto finish = qScopeGuard([&module]() {
        module.reset();
        SetCurrentUser(nullptr);
        FinalizeGlobals();
    });
    TScreenRegistry registry = Screens();
    RegisterCompanyEditingScreens(registry);
    RegisterPersonEditor(registry);
    const int id = SeedCompany(module.get());

    // The platform's own first paint (fonts found and loaded) before anything is timed.
    {
        QLabel label(QStringLiteral("Firma"));
        label.show();
        QApplication::processEvents();
    }
    // The first opening fills the caches and is reported on its own. The second, after the journal
    // is cleared, is the one recorded, so the list holds what a warm opening asks for, as in the
    // timed rounds. The "clear" and "dump" commands go through the pipe and add no requests.
    const double first = OpenOnce(module.get(), id);
    server.Ask("clear");
    OpenOnce(module.get(), id);
    const std::vector<TRequest> requests = server.Journal();
    std::vector<double> opens, alone, ratios;
    // Each opening is followed at once by its requests alone, so a change in the machine's load
    // touches both sides of a ratio. An opening of 150 ms against 100 ms of requests gives 0.5;
    // one quicker than its requests counts as 0, not as a negative ratio.
    for (int round = 0; round < aRounds; ++round) {
        opens.push_back(OpenOnce(module.get(), id));
        alone.push_back(RequestsOnce(requests));
        ratios.push_back(std::max(0.0, opens.back() - alone.back()) / alone.back());
    }
    const double open = At(opens, 0.5) * 1000;
    const double served = At(alone, 0.5) * 1000;
    // This is the difference of the two medians, while the printed ratio is the median over the
    // rounds, so dividing these figures need not give exactly that ratio.
    const double own = std::max(0.0, open - served);
    std::printf("%d interleaved rounds (the server in a child process), load average %.2f. The session's first\n"
                "editor took %.3f ms.\n",
                aRounds, LoadAverage(), first * 1000);
    std::printf("open the company editor (call to first paint)  requests %3zu  %8.3f ms [%.3f-%.3f]\n", requests.size(),
                open, At(opens, 0.25) * 1000, At(opens, 0.75) * 1000);
    std::printf("the same server requests alone                            %8.3f ms [%.3f-%.3f]\n", served,
                At(alone, 0.25) * 1000, At(alone, 0.75) * 1000);
    std::printf("the editor's own work                                     %8.3f ms\n", own);
    std::printf("ratio of own work to the requests: median %.2f, middle half %.2f-%.2f  (goal <= 1.00)\n",
                At(ratios, 0.5), At(ratios, 0.25), At(ratios, 0.75));
    // What the requests are: by method, the numbers in the address left out; the most frequent first.
    QMap<QString, int> kinds;
    static const QRegularExpression digits(QStringLiteral("[0-9]+"));
    for (const TRequest &request : requests) {
        // The query is cut off and each run of digits becomes "#", so "GET Item/12?x=1" and "GET
        // Item/7" both count as "GET Item/#".
        QString kind = QString::fromUtf8(request.verb) + QLatin1Char(' ') + request.url.section(QLatin1Char('?'), 0, 0);
        kind.replace(digits, QStringLiteral("#"));
        static const QRegularExpression procedure(QStringLiteral("\"((?:ADMIN|TT|WWW|dbo)[A-Za-z_]+)\""));
        // Requests to one address can call different procedures, so the first quoted name in the
        // body with one of these prefixes is added to the kind. The pattern takes letters and
        // underscores up to the closing quote; a name with a digit does not match.
        if (const QRegularExpressionMatch match = procedure.match(request.body); match.hasMatch())
            kind += QLatin1Char(' ') + match.captured(1);
        ++kinds[kind];
    }
    // The map is ordered by text, so its pairs are turned round to sort by count. At most ten
    // kinds are printed, each cut to 110 characters.
    QList<QPair<int, QString>> sorted;
    for (auto it = kinds.cbegin(); it != kinds.cend(); ++it)
        sorted.append({it.value(), it.key()});
    std::sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    for (int ix = 0; ix < sorted.size() && ix < 10; ++ix)
        std::printf("  %4d x %s\n", sorted[ix].first, qPrintable(sorted[ix].second.left(110)));
    std::printf("load average at the end %.2f\n", LoadAverage());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // The child's branch comes before anything graphical: it needs only a QCoreApplication, and a
    // process may hold just one application object.
    if (argc > 2 && QByteArray(argv[1]) == "--serve") {
        QCoreApplication app(argc, argv);
        return Serve(app, QString::fromLocal8Bit(argv[2]));
    }
    // Must be set before QApplication is constructed, which is when the platform is chosen. A
    // platform given by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The classes are registered before Bench creates, saves or reads their objects.
    RegisterTerritorialDivisionClasses();
    RegisterHTTPUserClasses();
    RegisterFileAttachmentClasses();
    RegisterPersonClasses();
    RegisterBasicParamClasses();
    RegisterUsersClasses();
    RegisterCompaniesClasses();
    try {
        // Without an argument 30 rounds are run. A smaller number is raised to 4, and so is text
        // that is not a number, which toInt turns into 0.
        return Bench(argc > 1 ? std::max(4, QByteArray(argv[1]).toInt()) : 30);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench_company_editor: %s\n", error.what());
        return 1;
    }
}
