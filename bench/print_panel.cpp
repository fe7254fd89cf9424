// "Panel Drukowania" opened and closed 50 times offscreen over the project's server: each round
// makes the card face's helper and print-out type, builds the step (the type's layout read, the
// face filled and prepared, the preview painted), shows it and frees it. The resident memory is
// read after the first round and after the last; the goal is the last within 10 % of the first.
// Prints both, their difference, the median and spread of a round and the load average; an
// argument gives another number of rounds.
#include "cards/model/EmCard.h"
#include "cards/model/EmCardXPassanger.h"
#include "companies/model/BusPC.h"
#include "companies/model/Companies.h"
#include "core/app/Globals.h"
#include "core/app/MainDM.h"
#include "core/app/ProgramSeams.h"
#include "core/attachments/FileAttachmentClasses.h"
#include "core/attachments/HTTPFileTransfer.h"
#include "core/config/XniFile.h"
#include "core/dictionaries/BasicParam.h"
#include "core/lpc/LPCParameterClasses.h"
#include "core/lpc/LPCPrintMIFARE1Parameters.h"
#include "core/lpc/ReloadLPCParametersProc.h"
#include "core/objects/BasicClasses.h"
#include "core/print/BasePrintManager.h"
#include "core/rest/ServerContext.h"
#include "core/users/CurrentUser.h"
#include "core/users/UserPrinters.h"
#include "core/users/Users.h"
#include "core/util/UserMessages.h"
#include "platform/datetime/DateTime.h"
#include "platform/seam/Seam.h"
#include "reports/model/ApplicationPrintOutTypeClassesAttachment.h"
#include "reports/model/MIFARE1PrintHelper.h"
#include "reports/widgets/PrintVQWizardStep1.h"
#include "residents/model/Person.h"
#include "server/demo/DemoLpcParameterSets.h"
#include "server/demo/DemoPrintOutTypes.h"
#include "server/http/Server.h"
#include "server/methods/LpcParameters.h"
#include "server/methods/PrintOutTypes.h"
#include "server/methods/Privileges.h"
#include "server/methods/ResidentsAndCompanies.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <malloc.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

// The program forks a server process, logs on to it as a clerk and stores one resident with one
// card; each round then opens and closes the print step for that card. TBench owns this whole
// environment: its constructor builds it in dependency order and its destructor takes it down with
// the server last. Main registers the classes and installs the seams first, since the stored
// objects and the forked server both need them. It then runs the rounds, samples the memory
// between them and turns the growth into the exit code: 0 within the goal, 1 above it, 2 after an
// exception.
const QString Login = QStringLiteral("urzednik");
const QString Password = QStringLiteral("tajne");
// The clerk is the first user of the server's fresh database.
constexpr int BenchUserId = 1;

// No window asks anything: what the step says is counted.
class TQuietMessages final : public IUserMessages
{
public:
    void ShowInformation(const QString &) override { ++Said; }
    void ShowError(const QString &aText) override
    {
        ++Said;
        std::fprintf(stderr, "error: %s\n", qPrintable(aText));
    }
    void ShowWarning(const QString &) override { ++Said; }
    // Questions get No, Cancel or an empty file name at once, so a round cannot hang on a dialog.
    // They are not counted in Said.
    bool ShowQuestion(const QString &) override { return false; }
    TQuestionAnswer AskYesNoCancel(const QString &) override { return TQuestionAnswer::Cancel; }
    QString ChooseFile(TFileDialogKind, const QString &, const QString &) override { return {}; }
    void SetBusy(bool) override {}
    int Said = 0;
};

// Gives the step a fixed set of printers, whatever the machine has installed. The default is one
// of the installed names, and selecting a printer changes nothing.
class TBenchPrinters final : public IUserPrinters
{
public:
    QString DefaultPrinterName() const override { return QStringLiteral("Biuro"); }
    QStringList InstalledPrinters() const override { return {QStringLiteral("Biuro"), QStringLiteral("Karty")}; }
    void SelectPrinter(const QString &) override {}
};

// The resident size of this process in kB, after the allocator gave back what it keeps free.
long ResidentKb()
{
    malloc_trim(0);
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    // The second field of statm is the resident size in pages. With pages of 4096 bytes, 25,000
    // pages give 25,000 * 4 = 100,000 kB.
    return fields.size() > 1 ? fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

QString LoadAverage()
{
    QFile load(QStringLiteral("/proc/loadavg"));
    // Keeps the three averages and drops the rest: "0.52 0.40 0.31 1/345 6789" becomes "0.52 0.40
    // 0.31".
    return load.open(QIODevice::ReadOnly) ? QString::fromLatin1(load.readAll()).section(u' ', 0, 2) : QString();
}

// The server in a process of its own, so that its memory is not the program's; its port through a
// pipe.
struct TServerProcess
{
    pid_t Pid = -1;
    // Zero means that no server is running; the TBench constructor tests for it.
    quint16 Port = 0;
};

// Forks; the child builds, fills and starts the server, then writes its port to the pipe, while
// the parent blocks in read until the port arrives. Because aSetUp runs before the start, the data
// is complete by the time the caller learns the port. A failure leaves the port at 0.
TServerProcess StartServerProcess(const server::ServerConfig &aConfig, void (*aSetUp)(server::Server &))
{
    int channel[2];
    if (pipe(channel) != 0)
        return {};
    TServerProcess started;
    started.Pid = fork();
    if (started.Pid == 0) {
        ::close(channel[0]);
        sigset_t stop;
        sigemptyset(&stop);
        sigaddset(&stop, SIGTERM);
        // SIGTERM is blocked before the server exists, so that threads it starts inherit the mask
        // and the signal stays pending for sigwait. Unblocked, its default action would end the
        // process before running.stop().
        pthread_sigmask(SIG_BLOCK, &stop, nullptr);
        server::Server running(aConfig);
        aSetUp(running);
        running.start();
        const quint16 port = running.port();
        (void)!write(channel[1], &port, sizeof port);
        int received = 0;
        sigwait(&stop, &received);
        running.stop();
        // Leaves without running the exit handlers and static destructors inherited from the
        // parent, and without flushing its copied output buffers. The destructor of running is
        // skipped too, hence the explicit stop before it.
        _exit(0);
    }
    ::close(channel[1]);
    // The parent has closed its own writing end by now, so a child that dies before sending the
    // port makes read return 0 instead of waiting for ever.
    if (read(channel[0], &started.Port, sizeof started.Port) != sizeof started.Port)
        started.Port = 0;
    ::close(channel[0]);
    return started;
}

void StopServerProcess(const TServerProcess &aProcess)
{
    kill(aProcess.Pid, SIGTERM);
    int status = 0;
    // Waits until the child has really ended, which also keeps it from staying behind as a zombie.
    waitpid(aProcess.Pid, &status, 0);
}

// Changes one value inside a stored parameter set: loads the set's object JSON, edits the document
// in its second string property and stores it again with the first string unchanged. If no item
// has the id, the document goes back as it was.
void PutSetItem(server::Server &aServer, int aSet, int aItem, const QString &aValue)
{
    const QJsonObject record =
        QJsonDocument::fromJson(
            aServer.objects().load(QStringLiteral("LPCParameterClasses.TLPCParameter"), aSet)->toUtf8())
            .object();
    const QJsonArray strings = record.value(QLatin1String("fStringProperties")).toArray();
    QString document = strings.at(1).toString();
    // For item 105 this matches "<id>105</id><name>X</name><value>true</value>". The two groups
    // keep the text around the value, and [^<]* cannot run past the next tag, so the match stays
    // inside one item.
    const QRegularExpression item(QStringLiteral("(<id>%1</id><name>[^<]*</name><value>)[^<]*(</value>)").arg(aItem));
    // The value becomes part of the replacement pattern, so it must not contain a backslash
    // followed by 1 or 2, which would be read as a captured group.
    document.replace(item, QStringLiteral("\\1%1\\2").arg(aValue));
    server::putLpcParameter(aServer, aSet, strings.at(0).toString(), document);
}

server::ServerConfig BenchConfig(const QString &aAttachments)
{
    QDir().mkpath(aAttachments);
    server::ServerConfig config;
    config.attachmentsDirectory = aAttachments;
    return config;
}

// The server's set-up in its own process: the clerk, the sets, the card face's print-out type.
void SeedPanelServer(server::Server &aServer)
{
    const qint64 user = aServer.addUser(Login, Password);
    // The id is not sent to the parent, which logs on with BenchUserId instead; a difference is
    // therefore printed here, in the server's process.
    if (user != BenchUserId)
        std::fprintf(stderr, "the clerk is user %lld, not %d\n", static_cast<long long>(user), BenchUserId);
    server::grantPrivileges(aServer.database(), user, {server::ResidentsTag});
    server::registerResidentsAndCompanies(aServer);
    server::registerPrintOutTypeMethods(aServer);
    server::seedLpcParameterSetsDemo(aServer);
    // Type 101 here and parameter set 302 below are the ids that Round asks for, so they must
    // change together.
    server::putPrintOutType(aServer, 101, QStringLiteral("Karta"), QString(), 1,
                            {QStringLiteral("{22222222-0000-4000-8000-000000000101}"), QStringLiteral("layout.fr3"),
                             server::demoCardFaceLayout(QStringLiteral("Karta"))},
                            {},
                            {QStringLiteral("{22222222-0000-4000-8000-000000000301}"), QStringLiteral("background.bmp"),
                             server::demoCardBackground()},
                            user);
    // No photograph on this face: the preview has all it needs.
    PutSetItem(aServer, 302, 105, QStringLiteral("false"));
}

class TBench
{
public:
    // The order matters: the server comes first because its port is part of the URL, the parameter
    // file is written before InitializeGlobals gets its directory, and user, credentials and seams
    // are in place before the resident is stored.
    TBench()
    {
        const server::ServerConfig config = BenchConfig(Dir.filePath(QStringLiteral("files")));
        Process = StartServerProcess(config, SeedPanelServer);
        if (Process.Port == 0)
            throw std::runtime_error("the server did not start");
        const QString url = QStringLiteral("http://127.0.0.1:%1").arg(Process.Port) +
                            QString::fromUtf8(config.basePath) + QStringLiteral("THttpTessaria/");

        TXniFile params(Dir.filePath(QStringLiteral("params.xni")), XniFileKey());
        params.WriteString(QStringLiteral("Connection"), QStringLiteral("URL"), url);
        params.UpdateFile();
        InitializeGlobals(Dir.path(), Dir.path());
        SetServerBaseURL(url);
        std::unique_ptr<TUser> current = Create<TUser>();
        current->SetId(BenchUserId);
        current->SetLogin(Login);
        current->SetPassword(Password);
        SetCurrentUser(std::move(current));
        SetCurrentCredentialsProvider([] { return TServerCredentials{Login, Password}; });
        InstallServerSeams(Seams, [] {});
        Seams.Install(&SetUserPrinters, std::make_shared<TBenchPrinters>());
        DataModule = std::make_unique<TdmMain>();
        CreateHttpFileManager(url, Login, Password);

        Person = Create<TPerson>();
        Person->SetFirstName(QStringLiteral("Ewa"));
        Person->SetLastName(QStringLiteral("Lis"));
        Person->SetAddress(QStringLiteral("Długa 1"));
        Person->SetZipCode(QStringLiteral("00-950"));
        std::unique_ptr<TEmCardXPassanger> assignment =
            Create<TEmCardXPassanger>(static_cast<TDatabaseItem *>(Person.get()));
        assignment->SetPrintDesc(QStringLiteral("KM 3055012345"));
        assignment->SetValidToDate(TDateTime(Date().Value() + 365));
        assignment->SetBarCode(QStringLiteral("293055012345"));
        assignment->EMcard()->SetCardNumber(QStringLiteral("3055012345"));
        assignment->EMcard()->SetCardType(2);
        // The list takes over the assignment and the local pointer is null afterwards, so the code
        // below reaches it through Assignment().
        Person->EmCardPassangerList()->Add(std::move(assignment));
        if (!Person->WriteToDatabase())
            throw std::runtime_error("the resident was not stored");
        // The assignment is read back by the id it has after the resident was written, so that the
        // rounds work with what the server stored.
        if (!Assignment().ReadFromDatabase(Assignment().Id()))
            throw std::runtime_error("the card assignment was not read");
    }
    // The users of the server go before the server itself. The members follow after this body in
    // reverse order, so the temporary directory with the attachments is removed only once the
    // server process has ended.
    ~TBench()
    {
        FreeHttpFileManager();
        DataModule.reset();
        Person.reset();
        FinalizeGlobals();
        StopServerProcess(Process);
    }

    // The reference belongs to the resident's list and is valid only while Person lives and keeps
    // its first entry.
    TEmCardXPassanger &Assignment() const
    {
        return *static_cast<TEmCardXPassanger *>(Person->EmCardPassangerList()->Items(0));
    }

    // One opening and closing of the step, as the cards tab makes it; seconds.
    double Round()
    {
        QElapsedTimer timer;
        // The inner block destroys its objects in reverse order: the step first, then the type,
        // the helper and the manager, to which the step's input holds bare pointers. Their
        // destruction is part of the measured time.
        timer.start();
        {
            TBasePrintManager manager;
            TMIFARE1PrintHelper helper(&manager.Report(),
                                       std::vector<TLPCParametersClass>{[]() -> std::unique_ptr<TBaseLPCParameters> {
                                           return std::make_unique<TLPCPrintMIFARE1Parameters>();
                                       }});
            helper.APerson = Person.get();
            helper.ACard = Assignment().EMcard();
            helper.AEmCardXPassanger = &Assignment();
            std::unique_ptr<TApplicationPrintOutTypeAttachment> type = Create<TApplicationPrintOutTypeAttachment>();
            TPrintVQStepInput input;
            input.PrintOutTypeId = 101;
            input.ParameterId = 302;
            input.OldId = -1;
            input.PrintManager = &manager;
            input.PrintHelper = &helper;
            input.Assignment = &Assignment();
            input.Person = Person.get();
            input.ApplicationPrint = type.get();
            auto step = std::make_unique<TframePrintVQWizardStep1>(input);
            step->InitializeDatabaseItem({});
            step->PrepareInterface(nullptr, false, {});
            step->resize(1000, 700);
            step->show();
            // Delivers the pending show and paint events; without this the step would be closed
            // before its preview was painted.
            QApplication::processEvents();
            step->close();
        }
        // No event loop runs here, and processEvents alone does not carry out deferred deletions.
        // Objects released with deleteLater would pile up from round to round and count as growth.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        return timer.nsecsElapsed() / 1e9;
    }

    QTemporaryDir Dir;
    TServerProcess Process;
    TSeamGuards Seams;
    std::unique_ptr<TdmMain> DataModule;
    std::unique_ptr<TPerson> Person;
};

} // namespace

int main(int argc, char **argv)
{
    // Must come before the QApplication, which picks its platform plugin while it is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // At least two rounds, so that the first and the last reading are different ones. Text that is
    // no number gives 0 from atoi and so also 2 rounds.
    const int rounds = argc > 1 ? std::max(2, std::atoi(argv[1])) : 50;
    RegisterBasicClasses();
    RegisterCompaniesClasses();
    RegisterBusPCClasses();
    RegisterLPCParameterClasses();
    RegisterBasicParamClasses();
    RegisterPersonClasses();
    RegisterCardClasses();
    RegisterFileAttachmentClasses();
    RegisterApplicationPrintOutTypeClasses();
    TSeamGuards core;
    InstallCoreSeams(core);
    TQuietMessages messages;
    // The former handler is put back at the end, because messages is a local object and must not
    // stay installed after main has left.
    IUserMessages *former = SetUserMessages(&messages);
    int result = 0;
    try {
        TBench bench;
        std::vector<double> times;
        long first = 0;
        long last = 0;
        std::vector<long> samples;
        for (int i = 0; i < rounds; ++i) {
            times.push_back(bench.Round());
            // The baseline follows a complete round, so what is loaded once at the first opening
            // does not count as growth.
            if (i == 0)
                first = ResidentKb();
            // The first ten rounds are sampled one by one, later ones every tenth: 50 rounds give
            // 10 + 4 = 14 samples.
            if (i < 10 || (i + 1) % 10 == 0)
                samples.push_back(ResidentKb());
        }
        last = ResidentKb();
        // Sorting puts the shortest round at the front, the longest at the back and the median in
        // the middle; with 50 rounds the median is the element at index 25.
        std::sort(times.begin(), times.end());
        // From 100,000 kB to 104,000 kB the growth is 4 %. A first reading of 0 gives 0, which
        // avoids the division.
        const double growth = first > 0 ? 100.0 * double(last - first) / double(first) : 0;
        std::printf("Panel Drukowania opened and closed %d times offscreen (the demo card face, layout and background "
                    "read over the server, in a process of its own, each time)\n",
                    rounds);
        std::printf("  resident size after the first: %ld kB, after the last: %ld kB, difference %+ld kB (%+.1f %%; "
                    "goal within 10 %%)\n",
                    first, last, last - first, growth);
        QString every;
        for (const long kb : samples)
            every += QStringLiteral(" %1").arg(kb);
        std::printf("  after every ten rounds (kB):%s\n", qPrintable(every));
        std::printf("  one opening and closing: median %.1f ms, spread %.1f - %.1f ms\n",
                    1000 * times[times.size() / 2], 1000 * times.front(), 1000 * times.back());
        std::printf("  messages said: %d; load average: %s\n", messages.Said, qPrintable(LoadAverage()));
        // Only growth counts against the goal: a process that shrank has a negative figure and
        // passes.
        result = growth <= 10 ? 0 : 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_print_panel: %s\n", e.what());
        result = 2;
    }
    SetUserMessages(former);
    return result;
}
