// The reader frame headless: its layout by the options, what each poll shows for each answer of the
// reader and of the host, recognition switched off, the saved reader, and a host that frees the
// frame from its handler. Through a scripted PC/SC table and, at the end, through the real pcscd
// with a virtual reader.
#include "cards/widgets/EmCardReaderChoiceFrame.h"

#include "cards/readers/EmarDll.h"
#include "core/users/CurrentUser.h"
#include "core/users/UserSettings.h"
#include "core/users/Users.h"
#include "tests/cards/readers/FakeEmarControls.h"
#include "tests/cards/readers/FakeWinSCard.h"
#include "tests/cards/readers/VirtualCardReader.h"
#include "tests/support/ServerHarness.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Checks how the reader frame turns reader results and host answers into a status text, its colour
// and calls to the host. The fixture gives it a temporary settings folder and a current user, and
// a handler that logs each call in Calls and replies with Answer. Most tests script a fake PC/SC
// table or EMAR library and call the timer's slot themselves, so a poll happens exactly when
// wanted; the one on the real service lets the timer run. PrepareInterface leaves recognition off,
// so a test that expects cards must switch it on before polling.
struct TRecognized
{
    qint64 CardID;
    int CardType;
    bool operator==(const TRecognized &) const = default;
};

// Lets the test library print a recognised card as number and type when a comparison fails,
// instead of its raw bytes.
std::ostream &operator<<(std::ostream &aStream, const TRecognized &aValue)
{
    return aStream << "(" << aValue.CardID << ", " << aValue.CardType << ")";
}

// The first two positions switch the EMAR and the NFC kind on or off, and position 3 carries the
// host's own choice of reader name.
const TVariantArray PcscOnly = {false, true, 2, ""};

class ReaderFrame : public ::testing::Test
{
protected:
    // The folder is new for each test, so a reader saved by one test is not found by the next. The
    // variable and the user are set before a frame exists, because frames read the saved reader
    // while being prepared.
    void SetUp() override
    {
        QDir(FDir.path()).mkpath("docs");
        qputenv("TESSARIA_COMMON_DOCUMENTS", QFile::encodeName(FDir.filePath("docs")));
        std::unique_ptr<TUser> user = Create<TUser>();
        user->SetStringProperty(TUser::strLogin, QStringLiteral("kasjer"));
        SetCurrentUser(std::move(user));
    }
    // The user and the variable belong to the whole process and would otherwise carry over into
    // later tests. They are undone in reverse order.
    void TearDown() override
    {
        SetCurrentUser(nullptr);
        qunsetenv("TESSARIA_COMMON_DOCUMENTS");
    }

    // A frame on aTable whose host records every call and answers Answer.
    std::unique_ptr<TFrameEmCardReaderChoice> NewFrame(const TWinSCardFunctions &aTable)
    {
        auto frame = std::make_unique<TFrameEmCardReaderChoice>(nullptr, aTable);
        // The handler captures the fixture, so a frame made here must not outlive its test.
        frame->SetOnCardRecognized([this](qint64 aCardID, int aCardType, int &aError) {
            EXPECT_EQ(aError, 0) << "the frame starts the answer at 0";
            Calls.push_back({aCardID, aCardType});
            aError = Answer;
        });
        return frame;
    }

    static QString Status(const TFrameEmCardReaderChoice &aFrame)
    {
        return aFrame.findChild<QLineEdit *>("edReaderState")->text();
    }
    // Compares with the exact colour red, so any other shade counts as not red.
    static bool Red(const TFrameEmCardReaderChoice &aFrame)
    {
        return aFrame.findChild<QLineEdit *>("edReaderState")->palette().color(QPalette::Text) == QColor(Qt::red);
    }
    static QComboBox *Readers(const TFrameEmCardReaderChoice &aFrame)
    {
        return aFrame.findChild<QComboBox *>("cbxCardReader");
    }

    QTemporaryDir FDir;
    // Collects the calls of all frames made through NewFrame in one test; a test that goes through
    // several cases has to clear it in between.
    std::vector<TRecognized> Calls;
    // What the host replies to a card: 1 for an error, 2 for read before, 3 for registered. The
    // frame treats 0, and a number it does not know, as taken.
    int Answer = 0;
};

} // namespace

TEST_F(ReaderFrame, TheOptionsChooseTheKindsOnOffer)
{
    const TWinSCardFunctions &table = FakeWinSCard();
    {
        auto frame = NewFrame(table);
        EXPECT_EQ(Status(*frame), "Status");
        frame->PrepareInterface(nullptr, false, {});
        auto *emar = frame->findChild<QRadioButton *>("rbtEmarReaders");
        auto *nfc = frame->findChild<QRadioButton *>("rbtNFCReaders");
        // The frame is not shown in this test, so isVisible would be false for both buttons;
        // isHidden tells whether the frame itself hid one.
        EXPECT_FALSE(emar->isHidden());
        EXPECT_FALSE(nfc->isHidden());
        EXPECT_TRUE(emar->isChecked());
        // QRect::right() is the last pixel inside, so 1 is added to get past the button and 10 for
        // the gap. A button at 0 with a width of 100 ends at 99, and the next starts at 110.
        EXPECT_EQ(nfc->x(), emar->geometry().right() + 1 + 10);
        EXPECT_EQ(FakeWinSCardState().Establishes, 0) << "EMAR chosen: no PC/SC reader is looked for";
    }
    {
        auto frame = NewFrame(table);
        frame->PrepareInterface(nullptr, false, PcscOnly);
        auto *emar = frame->findChild<QRadioButton *>("rbtEmarReaders");
        auto *nfc = frame->findChild<QRadioButton *>("rbtNFCReaders");
        EXPECT_TRUE(emar->isHidden());
        EXPECT_TRUE(nfc->isChecked());
        EXPECT_FALSE(emar->isChecked());
        // With the EMAR button hidden, the other moves into its place instead of leaving a gap.
        EXPECT_EQ(nfc->x(), emar->x());
        EXPECT_EQ(Status(*frame), "Nie znaleziono urządzeń.") << "no reader attached";
    }
    auto frame = NewFrame(table);
    // Four positions are accepted; a fifth is refused with an exception, not ignored.
    EXPECT_THROW(frame->PrepareInterface(nullptr, false, {false, true, 2, "", 5}), std::exception);
}

// The timer runs from PrepareInterface on, whether recognition is on or off. While it is off, a
// poll shows the ready status without connecting to the reader or calling the host.
TEST_F(ReaderFrame, RecognitionSwitchedOffOpensNoReaderAndCallsNoHost)
{
    const TWinSCardFunctions &table = FakeWinSCard();
    TFakeWinSCardState &state = FakeWinSCardState();
    state.Readers = {"Reader 0"};
    state.Answer = QByteArray::fromHex("04A1B2C39000");
    auto frame = NewFrame(table);
    frame->PrepareInterface(nullptr, false, PcscOnly);
    ASSERT_TRUE(frame->DisableCardRecognization()) << "off until the host is ready";
    const QTimer *timer = frame->findChild<QTimer *>("tmrGetCardNumber");
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 300);
    for (int i = 0; i < 3; ++i)
        frame->tmrGetCardNumberTimer();
    EXPECT_EQ(state.Connects, 0);
    EXPECT_TRUE(Calls.empty());
    EXPECT_EQ(Status(*frame), "gotowy");

    frame->SetDisableCardRecognization(false);
    frame->tmrGetCardNumberTimer();
    EXPECT_EQ(state.Connects, 1);
    // The three polls made while recognition was off are not made up for later: one call arrives
    // for one poll. The type is -1 because this test scripts no ATR to recognise the card by.
    EXPECT_EQ(Calls, std::vector<TRecognized>({{3283263748LL, -1}}));
    EXPECT_TRUE(timer->isActive()) << "the poll ends with the timer running again";
}

TEST_F(ReaderFrame, EachPollShowsTheHostsAnswerOrTheReadersState)
{
    struct Case
    {
        const char *what;
        LONG connect;
        const char *answer;
        int hostAnswer;
        std::vector<TRecognized> calls;
        const char *status;
        bool red;
    };
    // A card is reported when the reply is a UID followed by 90 00; its bytes count lowest first,
    // so 04 A1 B2 C3 gives 0xC3B2A104 = 3283263748. With no card or a refused command the host is
    // still called, with number and type 0, and its answer does not change the status. Ten bytes
    // do not fit a 64-bit number, so that UID also reaches the host as 0, but the status stays
    // red. A missing reader is the one case in which the host is not called.
    const Case cases[] = {
        {"card taken", 0, "04A1B2C39000", 0, {{3283263748LL, 3}}, "Dodano kartę: 3283263748", false},
        {"host's error", 0, "04A1B2C39000", 1, {{3283263748LL, 3}}, "Błąd podczas rejestrowania karty.", true},
        {"read before", 0, "04A1B2C39000", 2, {{3283263748LL, 3}}, "Karta już została odczytana.", true},
        {"registered", 0, "04A1B2C39000", 3, {{3283263748LL, 3}}, "Karta jest już zarejestrowana.", true},
        {"unknown answer", 0, "04A1B2C39000", 7, {{3283263748LL, 3}}, "Dodano kartę: 3283263748", false},
        {"7-byte UID",
         0,
         "04112233445566"
         "9000",
         0,
         {{0x0066554433221104LL, 9}},
         "Dodano kartę: 28804199028494596",
         false},
        // Whatever the host answers to no card, the frame is ready.
        {"no card", LONG(SCARD_E_NO_SMARTCARD), "", 2, {{0, 0}}, "gotowy", false},
        {"refused command", 0, "6A81", 1, {{0, 0}}, "gotowy", false},
        {"UID out of range",
         0,
         "FFFFFFFFFFFFFFFFFFFF9000",
         0,
         {{0, 0}},
         "Nieobsługiwany numer UID karty: FF FF FF FF FF FF FF FF FF FF.",
         true},
        {"reader gone", LONG(SCARD_E_UNKNOWN_READER), "", 0, {}, "Nie znaleziono urządzeń", true},
    };
    for (const Case &c : cases) {
        const TWinSCardFunctions &table = FakeWinSCard();
        TFakeWinSCardState &state = FakeWinSCardState();
        state.Readers = {"Reader 0"};
        // The ATR is the same in all cases, yet the four-byte UID gives type 3 and the seven-byte
        // one type 9, so the type depends on the length of the UID too.
        state.Atr = QByteArray::fromHex("3B8F8001804F0CA0000003060300020000000069");
        state.ConnectResult = c.connect;
        state.Answer = QByteArray::fromHex(c.answer);
        // A new frame for each case keeps the status and colour of one case from showing in the
        // next. The readers are scripted first, because the frame looks for them while it is being
        // prepared.
        auto frame = NewFrame(table);
        frame->PrepareInterface(nullptr, false, PcscOnly);
        frame->SetDisableCardRecognization(false);
        Calls.clear();
        Answer = c.hostAnswer;
        frame->tmrGetCardNumberTimer();
        EXPECT_EQ(Calls, c.calls) << c.what;
        EXPECT_EQ(Status(*frame), c.status) << c.what;
        EXPECT_EQ(Red(*frame), c.red) << c.what;
    }
}

TEST_F(ReaderFrame, TheChosenReaderIsSavedAndComesBackWhenItIsAttachedAgain)
{
    const TWinSCardFunctions &table = FakeWinSCard();
    TFakeWinSCardState &state = FakeWinSCardState();
    state.Readers = {"Reader A 0", "Reader B 0", "Reader C 0"};
    state.ConnectResult = SCARD_E_NO_SMARTCARD;
    {
        auto frame = NewFrame(table);
        frame->PrepareInterface(nullptr, false, PcscOnly);
        EXPECT_EQ(Readers(*frame)->currentText(), "Reader A 0") << "nothing saved: the first";
        Readers(*frame)->setCurrentIndex(1);
        // Changing the index from code does not emit activated, which Qt keeps for a choice by the
        // user. The test emits it to take the path that saves the reader.
        emit Readers(*frame)->activated(1);
        EXPECT_EQ(ReadNFCReaderName(), "Reader B 0");
    }
    auto frame = NewFrame(table);
    frame->PrepareInterface(nullptr, false, PcscOnly);
    EXPECT_EQ(Readers(*frame)->currentText(), "Reader B 0");
    frame->SetDisableCardRecognization(false);

    // Unplugged: red, and found again on a later poll with the saved reader chosen.
    state.ConnectResult = SCARD_E_UNKNOWN_READER;
    frame->tmrGetCardNumberTimer();
    EXPECT_EQ(Status(*frame), "Nie znaleziono urządzeń");
    EXPECT_TRUE(Red(*frame));
    state.ConnectResult = SCARD_E_NO_SMARTCARD;
    // The saved reader returns at another position, second in the list as before but after a
    // different neighbour, and must be found by name. A single poll both finds it and connects to
    // it.
    state.Readers = {"Reader C 0", "Reader B 0"};
    frame->tmrGetCardNumberTimer();
    EXPECT_EQ(Readers(*frame)->currentText(), "Reader B 0");
    EXPECT_EQ(state.LastReaderName, "Reader B 0");
    EXPECT_EQ(Status(*frame), "gotowy");
    EXPECT_FALSE(Red(*frame));

    // A host's own name at position 3 wins over the saved one; an unknown one gives the first.
    auto named = NewFrame(table);
    named->PrepareInterface(nullptr, false, {false, true, 2, "Reader C 0"});
    EXPECT_EQ(Readers(*named)->currentText(), "Reader C 0");
    // The list now begins with Reader C while Reader B is the saved one, so getting Reader C shows
    // that an unknown name falls back to the first reader and not to the saved one.
    auto unknown = NewFrame(table);
    unknown->PrepareInterface(nullptr, false, {false, true, 2, "Reader X 0"});
    EXPECT_EQ(Readers(*unknown)->currentText(), "Reader C 0");
}

TEST_F(ReaderFrame, AHostMayFreeTheFrameFromItsHandler)
{
    const TWinSCardFunctions &table = FakeWinSCard();
    FakeWinSCardState().Readers = {"Reader 0"};
    FakeWinSCardState().Answer = QByteArray::fromHex("04A1B2C39000");
    // Built without NewFrame because the handler has to reach the pointer that owns the frame.
    auto frame = std::make_unique<TFrameEmCardReaderChoice>(nullptr, table);
    int calls = 0;
    frame->SetOnCardRecognized([&](qint64, int, int &aError) {
        ++calls;
        // Destroys the frame while its own timer slot is still running. After the handler returns,
        // the slot must not touch the frame's members, and the answer written next must live
        // outside the frame.
        frame.reset();
        aError = 2;
    });
    frame->PrepareInterface(nullptr, false, PcscOnly);
    frame->SetDisableCardRecognization(false);
    frame->tmrGetCardNumberTimer();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(frame, nullptr);
}

TEST_F(ReaderFrame, OnTheRealServiceACardComesAndGoesAndAStoppedServiceTurnsTheStatusRed)
{
    TVirtualReaderService service;
    QString whyNot;
    if (!service.Start(&whyNot))
        GTEST_SKIP() << "no pcscd with a virtual reader here: " << whyNot.toStdString();
    ASSERT_TRUE(LoadWinSCard());
    auto frame = NewFrame(WinSCard());
    // Naming the virtual reader keeps the test from picking another reader attached to the
    // machine.
    frame->PrepareInterface(nullptr, false, {false, true, 2, TVirtualReaderService::ReaderName()});
    frame->SetDisableCardRecognization(false);
    EXPECT_EQ(Readers(*frame)->currentText(), TVirtualReaderService::ReaderName());

    // The timer's own polls from here on.
    TVirtualCard card;
    ASSERT_TRUE(card.Place(service.CardPort(), QByteArray::fromHex("3B8F8001804F0CA0000003060300020000000069"),
                           QByteArray::fromHex("04A1B2C39000")));
    const TRecognized placed{3283263748LL, 3};
    // Polls before the card is noticed may already have logged calls with no card, so the last
    // call is what counts. The emptiness check comes first because back() on an empty vector is
    // undefined.
    ASSERT_TRUE(WaitUntil([&] { return !Calls.empty() && Calls.back() == placed; }));
    EXPECT_EQ(Status(*frame), "Dodano kartę: 3283263748");

    card.Remove();
    ASSERT_TRUE(WaitUntil([&] { return Calls.back() == TRecognized{0, 0}; }));
    EXPECT_EQ(Status(*frame), "gotowy");
    EXPECT_FALSE(Red(*frame));

    service.Stop();
    // The frame has to notice the stopped service through its own polls, so the test waits for the
    // status instead of expecting it at once.
    ASSERT_TRUE(WaitUntil([&] { return Status(*frame) == "Nie znaleziono urządzeń"; }));
    EXPECT_TRUE(Red(*frame));
}

TEST_F(ReaderFrame, TheEmarKindLogsInToTheDeviceAndReportsItsCards)
{
    // A library left loaded by an earlier test would hide the first state checked here, a poll
    // with no library.
    UnloadEmarDevSrv();
    auto frame = NewFrame(FakeWinSCard());
    frame->PrepareInterface(nullptr, false, {});
    frame->SetDisableCardRecognization(false);
    frame->tmrGetCardNumberTimer();
    EXPECT_EQ(Status(*frame), "Nie znaleziono urządzeń!") << "no library loaded";
    EXPECT_TRUE(Red(*frame));

    ASSERT_TRUE(LoadEmarDevSrv(FakeEmarDir));
    const TFakeEmarControls fake = FakeEmarControls();
    // The passwords the maker's devices expect.
    fake.Reset("glowberrypuck", "wickenfloss");
    fake.AddDevice(7, "{READER}", "{empty}");
    // Each poll advances the login by one step: two polls to log in, and a third before the frame
    // waits for a card.
    const QStringList statuses = {"Zalogowano (1)", "Zalogowano (2)", "Oczekiwanie na kartę."};
    for (const QString &status : statuses) {
        frame->tmrGetCardNumberTimer();
        EXPECT_EQ(Status(*frame), status);
        EXPECT_FALSE(Red(*frame)) << status.toStdString();
    }
    // This is 2 to the power 32, the first number that does not fit in 32 bits, so a narrower type
    // along the way would turn it into 0.
    fake.PlaceCard("4294967296");
    Answer = 0;
    frame->tmrGetCardNumberTimer();
    // One entry in total: unlike the PC/SC kind, the EMAR kind did not call the host while no card
    // was there.
    EXPECT_EQ(Calls, std::vector<TRecognized>({{4294967296LL, 0}}));
    EXPECT_EQ(Status(*frame), "Zarejestrowano kartę: 4294967296");
    fake.TakeCalls();
    // The release happens when the frame is destroyed, so the frame must go before the log is read
    // and before the library it calls is unloaded.
    frame.reset();
    const QStringList calls = fake.Calls();
    EXPECT_EQ(calls.filter("device_unuse({READER},").size(), 1)
        << "the frame releases its device: " << calls.join(" ").toStdString();
    UnloadEmarDevSrv();
}
