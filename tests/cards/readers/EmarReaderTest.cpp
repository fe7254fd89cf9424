// The EMAR vendor layer against a fake library of ours with the same exports: where the library is
// loaded from (only the configured folder), and the reader poll's walk through a device's states.
#include "cards/readers/EmarDll.h"
#include "cards/readers/EmarFuncs.h"
#include "cards/readers/EmarReaderPoll.h"
#include "tests/cards/readers/FakeEmarControls.h"
#include "tests/support/TestBuildPaths.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Loads a fake vendor library, scripts its devices through the fake's controls and compares what
// the wrappers and the poll make of them. The loaded library and its export table are shared by
// the whole process, so each test starts and ends with them unloaded. The poll is driven one call
// at a time, and its result depends on the device state the previous call left. The fake's call
// log shows which library functions were reached, and TakeCalls empties it before a stretch of
// interest.
const QString PartialDir = QString::fromUtf8(TestBuildPaths::FakeEmarPartialDir);
const char AdminPassword[] = "admin-word-1";
const char ProgrammerPassword[] = "programmer-word-2";
const QString Client = QStringLiteral("{C0FFEE00-0000-4000-8000-000000000001}");

// Used after a failed load and after an unload: a table filled only in part would let a wrapper
// call into a library that is no longer held.
bool AllExportsEmpty()
{
    const TEmarDevSrvExports &e = EmarDevSrv();
    return !e.device_count && !e.device_getbyindex && !e.device_unuseall && !e.device_use && !e.device_getused &&
           !e.device_unuse && !e.device_ram_get_identifier && !e.device_mifare_authenticate &&
           !e.device_mifare_get_data && !e.device_getcardnumber;
}

// Every Qt message while it lives, to look for the passwords in.
class TMessageRecorder
{
public:
    TMessageRecorder() { FPrevious = qInstallMessageHandler(&Handler); }
    ~TMessageRecorder() { qInstallMessageHandler(FPrevious); }
    // Static because Qt takes a plain function as its handler, with no object to pass along. The
    // list is not emptied when a recorder ends.
    static QStringList &Messages()
    {
        static QStringList messages;
        return messages;
    }

private:
    // Messages are only collected, not passed on to the previous handler, so they do not show in
    // the test's output while a recorder lives.
    static void Handler(QtMsgType, const QMessageLogContext &, const QString &aMessage) { Messages() << aMessage; }
    QtMessageHandler FPrevious = nullptr;
};

class EmarReader : public ::testing::Test
{
protected:
    void SetUp() override { UnloadEmarDevSrv(); }
    void TearDown() override
    {
        UnloadEmarDevSrv();
        // The variable may name a temporary folder that is deleted when its test returns, so it
        // must not reach the next test.
        qunsetenv("TESSARIA_PROGRAM_DIR");
    }
};

} // namespace

TEST_F(EmarReader, TheLibraryIsLoadedOnlyFromTheConfiguredFolder)
{
    // No folder: nothing is loaded, not even when the library lies on every search path.
    const QByteArray path = qgetenv("PATH");
    const QByteArray libraryPath = qgetenv("LD_LIBRARY_PATH");
    // The fake's folder goes first on both search paths, so a load by bare file name would have a
    // chance to find it. The old values are put back right after the attempt.
    qputenv("PATH", QFile::encodeName(FakeEmarDir) + ":" + path);
    qputenv("LD_LIBRARY_PATH", QFile::encodeName(FakeEmarDir));
    EXPECT_FALSE(LoadEmarDevSrv(QString()));
    qputenv("PATH", path);
    qputenv("LD_LIBRARY_PATH", libraryPath);
    EXPECT_FALSE(EmarDevSrvLoaded());
    QTemporaryDir programDir;
    qputenv("TESSARIA_PROGRAM_DIR", QFile::encodeName(programDir.path()));
    EXPECT_FALSE(EmarInitialize()) << "no default.ini";
    EXPECT_FALSE(EmarDevSrvLoaded());
    int count = 0;
    EXPECT_FALSE(EmarGetDeviceCount(count)) << "the wrappers answer false while nothing is loaded";

    // A folder without the library, and one whose library lacks an export.
    EXPECT_FALSE(LoadEmarDevSrv(programDir.path()));
    EXPECT_FALSE(LoadEmarDevSrv(PartialDir));
    EXPECT_FALSE(EmarDevSrvLoaded());
    EXPECT_TRUE(AllExportsEmpty());

    // The folder default.ini names, relative to the program's folder; with or without a
    // trailing separator it is the same file.
    QFile ini(programDir.filePath("default.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QByteArray("[EMAR]\r\nLibraryDir=") +
              QFile::encodeName(QDir(programDir.path()).relativeFilePath(FakeEmarDir)) + "/\r\n");
    // Closing writes out the buffered text; EmarDevSrvDir reads the file by its name just below.
    ini.close();
    EXPECT_EQ(EmarDevSrvDir(), QDir(FakeEmarDir).absolutePath());
    ASSERT_TRUE(EmarInitialize());
    EXPECT_TRUE(EmarDevSrvLoaded());
    EXPECT_FALSE(AllExportsEmpty());
    // Once loaded, a load from elsewhere keeps it.
    EXPECT_TRUE(LoadEmarDevSrv(PartialDir));
    EXPECT_NE(EmarDevSrv().device_mifare_get_data, nullptr);
    UnloadEmarDevSrv();
    EXPECT_TRUE(AllExportsEmpty());
    EXPECT_TRUE(LoadEmarDevSrv(FakeEmarDir));
}

TEST_F(EmarReader, ThePollFindsADeviceLogsInAndReportsItsCards)
{
    const TMessageRecorder recorder;
    ASSERT_TRUE(LoadEmarDevSrv(FakeEmarDir));
    const TFakeEmarControls fake = FakeEmarControls();
    // The controls are function pointers, so the test has to stop here rather than call through a
    // null one.
    ASSERT_NE(fake.TakeCalls, nullptr);
    fake.Reset(AdminPassword, ProgrammerPassword);

    QList<qint64> cards;
    // Captured by reference: each step below sets it before polling, and the callback hands it to
    // the poll as the verdict on the card. 0 and 3 both end as registered, 1 as an error, 2 as
    // read before.
    int answer = 0;
    const auto onCard = [&](qint64 aCardID) {
        cards << aCardID;
        return answer;
    };
    {
        TEmarReaderPoll poll(Client, AdminPassword, ProgrammerPassword);
        poll.Poll(onCard);
        EXPECT_EQ(poll.Status(), "Liczba urządzeń: 0");
        // No devices is still a successful read. Only the failing count below turns the read
        // status false.
        EXPECT_TRUE(poll.DeviceReadStatus());
        fake.CountFails(1);
        poll.Poll(onCard);
        EXPECT_EQ(poll.Status(), "Nie znaleziono urządzeń!");
        EXPECT_FALSE(poll.DeviceReadStatus());
        fake.CountFails(0);

        // Only a card reader (kind 7) without a name of its own is taken.
        fake.AddDevice(5, "{DISPLAY}", "{empty}");
        fake.AddDevice(7, "{NAMED}", "Czytnik kasy 2");
        fake.AddDevice(7, "{READER}", "{empty}");
        fake.TakeCalls();
        poll.Poll(onCard);
        EXPECT_EQ(poll.DeviceGuid(), "{READER}");
        // One poll searches, reserves the device, reads its state and makes the first login.
        // {DISPLAY} is passed over for its kind and {NAMED} for its name, so neither is reserved.
        // The log has "right" where the password was passed, so the password itself does not
        // appear in it.
        EXPECT_EQ(fake.Calls(), QStringList({"device_count", "device_getbyindex(0)", "device_getbyindex(1)",
                                             "device_getbyindex(2)", "device_use({READER}," + Client + ")",
                                             "device_ram_get_identifier({READER}," + Client + ",0)",
                                             "device_mifare_authenticate({READER}," + Client + ",right)"}));
        EXPECT_EQ(poll.Status(), "Zalogowano (1)");

        struct Step
        {
            const char *what;
            std::function<void()> arrange;
            int answer;
            const char *status;
            bool readStatus;
            QList<qint64> cards;
        };
        // The steps are one continuous walk, not separate cases: each poll starts from the device
        // state and card left by the one before, so rows cannot be reordered alone. The card
        // placed in "card taken" stays for the next three rows and is reported again on each poll.
        // Its number is 2^56 - 1, the largest that seven bytes hold. "12x" and "0" are rejected
        // before the callback, hence their empty lists.
        const Step steps[] = {
            {"programmer login", [] {}, 0, "Zalogowano (2)", true, {}},
            {"waiting", [] {}, 0, "Oczekiwanie na kartę.", true, {}},
            {"card taken",
             [&] { fake.PlaceCard("72057594037927935"); },
             0,
             "Zarejestrowano kartę: 72057594037927935",
             true,
             {72057594037927935LL}},
            {"card read before", [] {}, 2, "Karta już została odczytana.", true, {72057594037927935LL}},
            {"card in error", [] {}, 1, "Błąd podczas rejestrowania karty.", true, {72057594037927935LL}},
            {"already registered", [] {}, 3, "Zarejestrowano kartę: 72057594037927935", true, {72057594037927935LL}},
            {"not a number", [&] { fake.PlaceCard("12x"); }, 0, "Błędny numer karty: 12x.", true, {}},
            {"zero", [&] { fake.PlaceCard("0"); }, 0, "Błędny numer karty: 0.", true, {}},
            {"another state", [&] { fake.SetState(77); }, 0, "77 - ", true, {}},
            {"wrong admin password",
             [&] { fake.SetPasswords("another", "another"), fake.SetState(4); },
             0,
             "Logowanie - admin ...",
             false,
             {}},
        };
        for (const Step &s : steps) {
            s.arrange();
            answer = s.answer;
            // Emptied before each poll, so the list holds the reports of that poll alone.
            cards.clear();
            poll.Poll(onCard);
            EXPECT_EQ(poll.Status(), s.status) << s.what;
            EXPECT_EQ(poll.DeviceReadStatus(), s.readStatus) << s.what;
            // As vectors: Qt compares two empty lists with a null memcmp the sanitizer refuses.
            EXPECT_EQ(std::vector(cards.cbegin(), cards.cend()), std::vector(s.cards.cbegin(), s.cards.cend()))
                << s.what;
        }

        // The devices gone: the held one is dropped and the search starts again.
        fake.RemoveDevices();
        poll.Poll(onCard);
        EXPECT_EQ(poll.DeviceGuid(), "");
        EXPECT_EQ(poll.Status(), "Liczba urządzeń: 0");

        // An empty name counts as no name, just as "{empty}" did above.
        fake.AddDevice(7, "{AGAIN}", "");
        poll.Poll(onCard);
        EXPECT_EQ(poll.DeviceGuid(), "{AGAIN}");
        // Empties the log while the poll still lives, so the device_unuse looked for below can
        // only come from its destructor.
        fake.TakeCalls();
    }
    // The poll releases its device when it ends.
    EXPECT_TRUE(fake.Calls().contains("device_unuse({AGAIN}," + Client + ")"));

    // By now the poll has gone through accepted logins and a refused one, so messages from both
    // kinds are searched.
    for (const QString &message : TMessageRecorder::Messages()) {
        EXPECT_FALSE(message.contains(AdminPassword)) << message.toStdString();
        EXPECT_FALSE(message.contains(ProgrammerPassword)) << message.toStdString();
    }
}

TEST_F(EmarReader, TheWrappersGiveFalseOnTheLibrarysFailuresAndKeepTheirOutputs)
{
    ASSERT_TRUE(LoadEmarDevSrv(FakeEmarDir));
    const TFakeEmarControls fake = FakeEmarControls();
    fake.Reset(AdminPassword, ProgrammerPassword);
    fake.AddDevice(7, "{READER}", "{empty}");

    // Starting values that the fake would not give, so an output written despite the failure would
    // show.
    quint8 kind = 99;
    QString guid = "kept";
    QString name = "kept";
    // Only index 0 exists.
    EXPECT_FALSE(EmarGetDeviceByIndex(3, kind, guid, name));
    EXPECT_EQ(kind, 99);
    EXPECT_EQ(guid, "kept");
    quint16 state = 0;
    QString text;
    EXPECT_FALSE(EmarGetDeviceState(QString(), Client, state, text));
    // Drops what was logged so far, so that the repeated call is judged alone.
    fake.TakeCalls();
    EXPECT_FALSE(EmarGetDeviceState(QString(), Client, state, text));
    EXPECT_TRUE(fake.Calls().isEmpty()) << "an empty device GUID makes no call";
    EXPECT_FALSE(EmarGetDeviceState("{READER}", Client, state, text)) << "not reserved";
    QString number = "kept";
    EXPECT_FALSE(EmarGetCardNumber("{READER}", Client, number));
    // Unlike the device lookup above, this wrapper empties its output on failure, so a caller
    // cannot take an old card number for a new one.
    EXPECT_EQ(number, "");
    bool ok = true;
    EXPECT_FALSE(EmarAuthenticate("{READER}", Client, AdminPassword, ok));
    EXPECT_FALSE(ok);
    EXPECT_TRUE(EmarUseDevice("{READER}", Client));
    // The reservation belongs to one client at a time; a second one is refused until the first
    // releases the device.
    EXPECT_FALSE(EmarUseDevice("{READER}", "{another program}"));
    EXPECT_TRUE(EmarGetDeviceState("{READER}", Client, state, text));
    // A freshly reserved device is in state 4, the one the poll answers with the admin login.
    EXPECT_EQ(state, 4);
    EXPECT_EQ(text, "");
    EXPECT_TRUE(EmarUnuseDevice("{READER}", Client));
    // The first release ended the reservation, so there is nothing left to release.
    EXPECT_FALSE(EmarUnuseDevice("{READER}", Client));
}
