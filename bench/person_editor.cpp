// Opening the person editor for a resident with every sheet shown and every list filled (10
// documents, 5 card assignments, 5 entitlements, 3 group memberships, attributes): from the call
// (the person read, the window and frame built, the person loaded) to the frame's first painted
// frame on the offscreen screen, beside the very same server requests alone (taken from the
// server's journal of one opening and sent by the program's own HTTP client). Both sides are timed
// alike by the wall clock and interleaved round by round, with the caches warm as after the first
// editor of a session. Prints the editor's own work (the opening less its requests) against the
// requests; the goal is a ratio of at most 1. The editor is opened as its window opens it: the
// sheets beside the main one (the reduction rows with them) are made when first turned to. Beside
// the wall clock, the processor time of the program's own thread on both sides: on a busy machine
// the requests' wall time grows with every thread switch between client and server, while the
// thread's own processor time stays what the editor and the client do. For scale, a third side in
// the same rounds: the widgets the main sheet shows, made, filled, laid out and painted by Qt alone
// (bench/BareEditorForm.h), the least an editor showing them can cost.
#include "bench/BareEditorForm.h"
#include "bench/FirstPaint.h"
#include "bench/FilledPerson.h"
#include "cards/model/EmCardXPassanger.h"
#include "core/app/Globals.h"
#include "core/app/MainDM.h"
#include "core/config/XniFile.h"
#include "core/dictionaries/BasicParam.h"
#include "core/lpc/LPCParameterClasses.h"
#include "core/objects/DatabaseItemList.h"
#include "core/rest/ObjectFromJSON.h"
#include "core/rest/ServerContext.h"
#include "core/users/CurrentUser.h"
#include "core/users/Users.h"
#include "residents/model/DriverTypeXDriverDoc.h"
#include "residents/model/Person.h"
#include "residents/widgets/editor/PersonEditorFrame.h"
#include "server/demo/DemoLpcParameterSets.h"
#include "server/http/Server.h"
#include "server/methods/BasicParams.h"
#include "server/methods/CardOffice.h"
#include "server/methods/LpcParameters.h"
#include "server/methods/PersonTypeConfig.h"
#include "server/methods/Privileges.h"
#include "server/methods/ResidentsAndCompanies.h"
#include "server/store/ObjectJson.h"
#include "ui/editors/BaseEditorForm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <stdexcept>
#include <vector>

namespace {

constexpr int Rounds = 60;
constexpr qint64 PersonId = 7;
const QString Login = QStringLiteral("urzednik");
const QString Password = QStringLiteral("tajne");

struct Request
{
    QByteArray verb;
    QString url; // below the method URL
    QString body;
};

// The processor time of the calling thread (s).
double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

server::ServerConfig BenchConfig()
{
    server::ServerConfig config;
    config.journalEntries = 1000;
    config.journalBodyBytes = 4 * 1024 * 1024;
    return config;
}

class TBench
{
public:
    TBench() : Server(BenchConfig())
    {
        const qint64 user = Server.addUser(Login, Password);
        server::grantPrivileges(Server.database(), user, {server::ResidentsTag});
        server::registerResidentsAndCompanies(Server);
        server::seedLpcParameterDemo(Server);
        server::seedLpcParameterSetsDemo(Server);
        Seed();
        Server.start();

        TXniFile params(Dir.filePath(QStringLiteral("params.xni")), XniFileKey());
        params.WriteString(QStringLiteral("Connection"), QStringLiteral("URL"), Server.methodUrl());
        params.UpdateFile();
        InitializeGlobals(Dir.path(), Dir.path());
        SetServerBaseURL(Server.methodUrl());
        std::unique_ptr<TUser> current = Create<TUser>();
        current->SetId(static_cast<int>(user));
        current->SetLogin(Login);
        current->SetPassword(Password);
        SetCurrentUser(std::move(current));
        SetCurrentCredentialsProvider([] { return TServerCredentials{Login, Password}; });
        DataModule = std::make_unique<TdmMain>();
    }
    ~TBench()
    {
        DataModule.reset();
        FinalizeGlobals();
        Server.stop();
    }

    void Sql(const QString &aSql, const QList<server::SqlValue> &aParams = {})
    {
        Server.database().query(aSql, aParams);
    }

    void Seed()
    {
        server::putPersonTypeCodes(Server.database(), 60, {-60, -61, -62, -15, -16, -17, -4});
        Sql("INSERT INTO driver_attribute_config (Attr, Visible, Label) VALUES (1, 1, 'Senior'), (2, 1, 'Student'),"
            " (3, 1, 'Dawca'), (4, 1, 'Rodzina'), (5, 1, 'Inny'), (6, 1, 'Szósty')");
        bench::SeedFilledPerson(Server, PersonId);
        Sql("INSERT INTO driver_attributes (Driver_ID, Attr1, Attr3) VALUES (?1, 1, 1)", {PersonId});
    }

    // From the call to the first painted frame (s); aRead: the person's read alone, within it.
    double OpenOnce(double *aRead = nullptr, double *aThread = nullptr)
    {
        const double thread = ThreadSeconds();
        QElapsedTimer timer;
        timer.start();
        std::unique_ptr<TPerson> person = TPerson::CreateWithType(60);
        if (!person->ReadFromDatabase(static_cast<int>(PersonId)))
            throw std::runtime_error("the person was not read");
        if (aRead)
            *aRead = timer.nsecsElapsed() / 1e9;
        TfrmBaseEditor window;
        auto *frame = new TframePersonEditor(&window);
        frame->SetSheetsWhenShown(true);
        window.SetFrame(frame);
        frame->SetdmMain(DataModule.get());
        window.SetCaption(QStringLiteral("Edycja..."));
        window.SetTitle(TPerson::PersonType_Name(60));
        window.Initialize(person.get(), false, {}, nullptr);
        bench::ShowUntilPainted(window, *frame);
        const double seconds = timer.nsecsElapsed() / 1e9;
        if (aThread)
            *aThread = ThreadSeconds() - thread;
        if (person->PersonDocumentList()->Count() != 10 || person->EmCardPassangerList()->Count() != 5)
            throw std::runtime_error("the person was not read whole");
        return seconds;
    }

    std::vector<Request> Journal()
    {
        std::vector<Request> requests;
        const QString prefix = QUrl(Server.methodUrl()).path();
        for (const server::JournalEntry &entry : Server.journal().entries()) {
            QString target = QString::fromUtf8(entry.target);
            if (!target.startsWith(prefix))
                throw std::runtime_error("a request outside the method URL");
            requests.push_back({entry.verb, target.mid(prefix.size()), QString::fromUtf8(entry.body)});
        }
        return requests;
    }

    // The requests alone, by the program's HTTP client as the current user (s).
    double RequestsOnce(const std::vector<Request> &aRequests, double *aThread = nullptr) const
    {
        const double thread = ThreadSeconds();
        QElapsedTimer timer;
        timer.start();
        const std::unique_ptr<TObjectFromJSON> client = CurrentUserClient<TObjectFromJSON>();
        for (const Request &request : aRequests) {
            const QString answer =
                request.verb == "POST" ? client->Update(request.url, request.body) : client->Get(request.url);
            if (answer.isEmpty())
                throw std::runtime_error("no answer for " + request.url.toStdString());
        }
        if (aThread)
            *aThread = ThreadSeconds() - thread;
        return timer.nsecsElapsed() / 1e9;
    }

    QTemporaryDir Dir;
    server::Server Server;
    std::unique_ptr<TdmMain> DataModule;
};

double Median(std::vector<double> aValues)
{
    std::sort(aValues.begin(), aValues.end());
    return aValues[aValues.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RegisterPersonClasses();
    RegisterDriverTypeXDriverDocClasses();
    RegisterBasicParamClasses();
    RegisterLPCParameterClasses();
    RegisterUsersClasses();
    TBench bench;

    // The platform's own first paint (fonts found and loaded) before anything is timed.
    {
        QLabel label(QStringLiteral("Mieszkaniec"));
        bench::ShowUntilPainted(label, label);
    }
    // The session's first editor logs on and reads what the program keeps.
    double firstRead = 0;
    const double first = bench.OpenOnce(&firstRead);
    bench.Server.journal().clear();
    bench.OpenOnce();
    const std::vector<Request> requests = bench.Journal();
    std::vector<double> opens;
    std::vector<double> alone;
    std::vector<double> openThreads;
    std::vector<double> aloneThreads;
    std::vector<double> bareForms;
    for (int round = 0; round < Rounds; ++round) {
        double openThread = 0;
        double aloneThread = 0;
        opens.push_back(bench.OpenOnce(nullptr, &openThread));
        alone.push_back(bench.RequestsOnce(requests, &aloneThread));
        bareForms.push_back(bench::BareEditorFormOnce());
        openThreads.push_back(openThread);
        aloneThreads.push_back(aloneThread);
    }
    const double open = Median(opens) * 1000;
    const double served = Median(alone) * 1000;
    const double own = std::max(0.0, open - served);
    // Each round's own work against its own requests: the median and the middle half of the rounds.
    std::vector<double> ratios;
    for (int round = 0; round < Rounds; ++round)
        ratios.push_back(std::max(0.0, opens[round] - alone[round]) / alone[round]);
    std::sort(ratios.begin(), ratios.end());
    std::printf("Median of %d interleaved rounds each. The session's first editor took %.3f ms, of which the\n"
                "person's read with the session's log-on %.3f ms.\n",
                Rounds, first * 1000, firstRead * 1000);
    std::printf("open the person editor (call to first paint)  requests %2zu  %8.3f ms\n", requests.size(), open);
    std::printf("the same server requests alone                          %8.3f ms\n", served);
    std::printf("the editor's own work                                   %8.3f ms  ratio to the requests %5.2f"
                "  (goal <= 1.00)\n",
                own, own / served);
    std::printf("the rounds' ratios of own work to requests: median %.2f, middle half %.2f-%.2f\n",
                ratios[ratios.size() / 2], ratios[ratios.size() / 4], ratios[(3 * ratios.size()) / 4]);
    const double openThread = Median(openThreads) * 1000;
    const double aloneThread = Median(aloneThreads) * 1000;
    const double ownThread = std::max(0.0, openThread - aloneThread);
    std::printf("the program's thread, processor time: opening %8.3f ms, the requests alone %8.3f ms\n", openThread,
                aloneThread);
    std::printf("the editor's own processor time                         %8.3f ms  ratio to the requests  %5.2f\n",
                ownThread, ownThread / served);
    const double bare = Median(bareForms) * 1000;
    std::printf("the main sheet's widgets by Qt alone (made to painted)  %8.3f ms  ratio to the requests  %5.2f\n",
                bare, bare / served);
    return 0;
}
