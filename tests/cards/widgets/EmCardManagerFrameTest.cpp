// The batch registration of cards against the project's server: cards laid on the virtual reader
// of a real pcscd one after another, a card left on the reader, one registered already; the batch
// window's save in which cards registered meanwhile by another session fail and stay, and one the
// server refuses for another reason, which the clerk sees in the server's words; deleting entries.
#include "cards/model/DBClassesEmCards.h"
#include "cards/model/EmCard.h"
#include "cards/model/EmCardObjectFromJSON.h"
#include "cards/readers/WinSCard.h"
#include "cards/widgets/DBClassesEmCardsHelper.h"
#include "cards/widgets/EmCardReaderChoiceFrame.h"
#include "cards/widgets/TEmCardEditorFrame.h"
#include "cards/widgets/TEmCardManagerFrame.h"
#include "core/objects/DatabaseItemList.h"
#include "core/users/CurrentUser.h"
#include "server/methods/Privileges.h"
#include "server/methods/ResidentsAndCompanies.h"
#include "tests/cards/readers/ClassicCard.h"
#include "tests/cards/readers/FakeWinSCard.h"
#include "tests/cards/readers/VirtualCardReader.h"
#include "tests/core/ServerGlobalsFixture.h"
#include "tests/support/OnModal.h"
#include "ui/editors/BaseEditorForm.h"
#include "ui/widgets/ScreenRegistry.h"

#include <QLineEdit>
#include <QListWidget>

#include <gtest/gtest.h>

namespace {

// Drives the batch registration frame and its modal window against a test server, comparing what
// the list widget shows, what the manager holds and what em_cards stores. The fixture sets up the
// card classes, server methods, privilege, user name and editors its tests share. A card enters
// through a reader poll or a direct CardRecognized call, is checked against the batch and the
// server, and waits in memory until the window is accepted. Saved entries then leave the batch,
// while refused ones stay listed. Rows a test needs on the server go in before the cards are read,
// because the answers depend on them.
class EmCardBatch : public TServerGlobalsFixture
{
protected:
    // Runs before each test body, so a test can create cards and open editors at once. The name
    // put into property 0 of the current user is the one a newly read card later reports as its
    // RegistrationUserName.
    EmCardBatch()
    {
        RegisterCardClasses();
        server::registerResidentsAndCompanies(Harness.Server());
        server::grantPrivileges(Harness.Server().database(), Harness.UserId(), {server::CardsTag});
        CurrentUser()->SetStringProperty(0, QStringLiteral("Jan Kowalski"));
        TScreenRegistry screens = Screens();
        RegisterCardEditors(screens);
    }

    // Reads the texts from the list widget itself, so it gives what the clerk sees. The widget is
    // found by its object name; renaming lbEmCards would make findChild return null and break the
    // helper.
    static QStringList Entries(const TEMCardManagerEditorFrame &aFrame)
    {
        QStringList entries;
        const auto *list = aFrame.findChild<QListWidget *>(QStringLiteral("lbEmCards"));
        for (int i = 0; i < list->count(); ++i)
            entries.append(list->item(i)->text());
        return entries;
    }
    // Reads the numbers from the manager's list instead of the widget. Comparing it with Entries
    // shows whether the display and the data still agree. The cast relies on the list holding
    // TEmCard objects.
    static QStringList Batch(const TEMCardManagerEditorFrame &aFrame)
    {
        QStringList numbers;
        for (const TDatabaseItem *card : *aFrame.EmCardManager().EmCardList())
            numbers.append(static_cast<const TEmCard *>(card)->CardNumber());
        return numbers;
    }
    static QString Status(const TEMCardManagerEditorFrame &aFrame)
    {
        return aFrame.ReaderFrame().findChild<QLineEdit *>(QStringLiteral("edReaderState"))->text();
    }
    // Counts rows by number alone, so a number stored under two card types would give 2. A result
    // of 1 therefore also rules out a second write.
    qint64 Stored(const QString &aNumber)
    {
        return server::toInt64(Harness.Server().database().scalar(
            QStringLiteral("SELECT COUNT(*) FROM em_cards WHERE CardNumber = ?1"), {aNumber}));
    }
    // Another clerk registers aNumber from a session of their own.
    void RegisterElsewhere(const QString &aNumber, int aType)
    {
        static const QString login = QStringLiteral("anna");
        static const QString password = QStringLiteral("tajne-haslo");
        // The account is created on the first call and kept for later ones, so a test may register
        // several cards elsewhere without adding the same login twice.
        if (!FOtherUser) {
            FOtherUser = Harness.Server().addUser(login, password, QStringLiteral("Anna Nowak"));
            server::grantPrivileges(Harness.Server().database(), FOtherUser, {server::CardsTag});
        }
        const std::unique_ptr<TEmCard> card = Create<TEmCard>();
        card->SetCardNumber(aNumber);
        card->SetCardType(aType);
        TEmCardObjectFromJSON other(Harness.BaseUrl(), login, password);
        // Not the program's session: the other clerk logs on with their own credentials.
        other.IdHttp()->SetFixedSession(QString());
        // A failed ASSERT returns from this helper, not from the test that called it; the failure
        // is recorded, but the caller carries on.
        ASSERT_GT(other.SetEmCard(*card), 0) << aNumber.toStdString();
    }

    qint64 FOtherUser = 0;
};

// Runs the whole path from a laid card to a batch entry, with the frame polling by itself. It is
// skipped where no virtual reader can be started, and WinSCard() is used only after LoadWinSCard
// has succeeded.
TEST_F(EmCardBatch, CardsLaidOnTheRealReaderJoinTheBatchOnce)
{
    TVirtualReaderService service;
    QString whyNot;
    if (!service.Start(&whyNot))
        GTEST_SKIP() << "no pcscd with a virtual reader here: " << whyNot.toStdString();
    ASSERT_TRUE(LoadWinSCard());
    // A card registered before, of the type the reader gives.
    Harness.Server().database().query(
        QStringLiteral("INSERT INTO em_cards (CardNumber, CardType, RegistrationDate) VALUES ('218893066', 3,"
                       " '2024-02-01T10:00:00')"));

    TEMCardManagerEditorFrame frame(nullptr, WinSCard());
    frame.SetdmMain(DataModule.get());
    const std::unique_ptr<TEmCardManager> manager = Create<TEmCardManager>();
    frame.PrepareInterface(manager.get(), false, {true});
    ASSERT_FALSE(frame.ReaderFrame().DisableCardRecognization()) << "on once the frame is ready";
    EXPECT_TRUE(frame.CardEditor().isHidden()) << "nothing read yet";

    TVirtualCard card;
    // The reply is the UID followed by the success status 90 00. Read lowest byte first, 04 A1 B2
    // C3 becomes 0xC3B2A104, which is 3283263748.
    ASSERT_TRUE(card.Place(service.CardPort(), Classic4kAtr, QByteArray::fromHex("04A1B2C39000")));
    ASSERT_TRUE(WaitUntil([&] { return Status(frame) == "Dodano kartę: 3283263748"; })) << Status(frame).toStdString();
    EXPECT_EQ(Entries(frame), QStringList{"3283263748"});
    EXPECT_FALSE(frame.CardEditor().isHidden());
    EXPECT_EQ(frame.CardEditor().CardNumber(), 3283263748LL);
    const TEmCard &added = *static_cast<const TEmCard *>(frame.EmCardManager().EmCardList()->First());
    EXPECT_EQ(added.CardType(), 3);
    // Follows from the type: CapacityOfCardType gives 4 for type 3.
    EXPECT_EQ(added.Capacity(), 4);
    EXPECT_EQ(added.WriteError(), -1);
    EXPECT_TRUE(added.GetFlag(0));
    EXPECT_EQ(added.RegistrationUserName(), QStringLiteral("Jan Kowalski"));

    // Left on the reader: the next polls see it again and nothing is added twice.
    const int uidCommands = card.UidCommands();
    // Waiting for two more commands guarantees that one later poll has been handled to its end:
    // the second command is sent after the first one's answer was processed.
    ASSERT_TRUE(WaitUntil([&] { return card.UidCommands() >= uidCommands + 2; }));
    EXPECT_EQ(Status(frame), "Karta już została odczytana.");
    EXPECT_EQ(Entries(frame), QStringList{"3283263748"});

    card.Remove();
    // The removal must be noticed by a poll before another card is laid, so that the next status
    // belongs to the next card.
    ASSERT_TRUE(WaitUntil([&] { return Status(frame) == "gotowy"; }));
    TVirtualCard registered;
    ASSERT_TRUE(registered.Place(service.CardPort(), Classic4kAtr, QByteArray::fromHex("0A0B0C0D9000")));
    ASSERT_TRUE(WaitUntil([&] { return Status(frame) == "Karta jest już zarejestrowana."; }))
        << Status(frame).toStdString();
    EXPECT_EQ(Entries(frame), QStringList{"3283263748"});
    registered.Remove();

    // The first card again, after another: from the batch's own list.
    ASSERT_TRUE(WaitUntil([&] { return Status(frame) == "gotowy"; }));
    // Takes the card out of the editor, so the repeated number has to be found in the batch and
    // not by comparing it with the card on display.
    frame.CardEditor().PrepareInterface(nullptr, true, {false, 1, 1});
    TVirtualCard again;
    ASSERT_TRUE(again.Place(service.CardPort(), Classic4kAtr, QByteArray::fromHex("04A1B2C39000")));
    ASSERT_TRUE(WaitUntil([&] { return Status(frame) == "Karta już została odczytana."; }));
    EXPECT_EQ(Entries(frame), QStringList{"3283263748"});
    EXPECT_EQ(Stored(QStringLiteral("3283263748")), 0) << "nothing is written before the save";
}

// Calls the handler directly, without a reader poll, so the order of numbers and types is exact.
// The cases share one frame and build on each other: an expected batch includes what the earlier
// cases added.
TEST_F(EmCardBatch, TheHandlersAnswersForEachCard)
{
    Harness.Server().database().query(
        QStringLiteral("INSERT INTO em_cards (CardNumber, CardType, RegistrationDate) VALUES ('5000', 2,"
                       " '2024-02-01T10:00:00')"));
    TEMCardManagerEditorFrame frame(nullptr, FakeWinSCard());
    const std::unique_ptr<TEmCardManager> manager = Create<TEmCardManager>();
    frame.PrepareInterface(manager.get(), false, {true});
    struct Case
    {
        const char *what;
        qint64 number;
        int type;
        int answer;
        QStringList batch;
    };
    // The answers are 0 for taken, 2 for no card or one already in the batch, and 3 for registered
    // on the server. Number and type are matched together: 4000 of type 2 is answered 2 the second
    // time, but 4000 of type 8 is answered 0 and gives a second entry reading 4000. Likewise the
    // stored 5000 of type 2 is answered 3, while 5000 of type 3 is taken.
    const Case cases[] = {
        {"no card", 0, 0, 2, {}},
        {"a new card", 4000, 2, 0, {"4000"}},
        {"the same, still on the reader", 4000, 2, 2, {"4000"}},
        {"the same number, another type", 4000, 8, 0, {"4000", "4000"}},
        {"registered before", 5000, 2, 3, {"4000", "4000"}},
        {"registered, another type", 5000, 3, 0, {"4000", "4000", "5000"}},
        {"type not recognised", 6000, -1, 0, {"4000", "4000", "5000", "6000"}},
        {"a card of the batch again", 4000, 2, 2, {"4000", "4000", "5000", "6000"}},
    };
    for (const Case &c : cases) {
        // Starts at 0, as the reader frame does. Since 0 also means taken, the answer alone would
        // not prove that the card was added; the two list checks do.
        int answer = 0;
        frame.CardRecognized(c.number, c.type, answer);
        EXPECT_EQ(answer, c.answer) << c.what;
        EXPECT_EQ(Batch(frame), c.batch) << c.what;
        EXPECT_EQ(Entries(frame), c.batch) << c.what;
    }
    const auto *unknown = static_cast<const TEmCard *>(frame.EmCardManager().EmCardList()->Last());
    EXPECT_EQ(unknown->CardType(), -1);
    EXPECT_EQ(unknown->Capacity(), 0);

    struct Capacity
    {
        int type;
        int kilobytes;
    };
    // Covers the accepted types -1 to 9 and one value past them. Types without a known capacity
    // give 0, the unrecognised -1 and the outside value 10 included.
    for (const Capacity c :
         {Capacity{-1, 0}, {0, 0}, {1, 0}, {2, 1}, {3, 4}, {4, 2}, {5, 2}, {6, 4}, {7, 4}, {8, 1}, {9, 4}, {10, 0}})
        EXPECT_EQ(TEMCardManagerEditorFrame::CapacityOfCardType(c.type), c.kilobytes) << c.type;

    // The server gone: the card cannot be checked, and is not taken.
    Harness.Server().stopListening();
    int answer = 0;
    frame.CardRecognized(7000, 2, answer);
    // Answer 1 stands for a check that could not be made. The batch keeps its four earlier
    // entries.
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(Batch(frame).size(), 4);
}

// Two numbers are registered by the other session after the batch has accepted them, so the
// conflict first appears at the save. This shows that the cards are saved one by one: a refusal
// does not undo or stop the others.
TEST_F(EmCardBatch, ASaveInWhichTwoOfFiveAreRegisteredMeanwhileKeepsExactlyThoseTwo)
{
    const QStringList numbers = {"710001", "710002", "710003", "710004", "710005"};
    const std::unique_ptr<TEmCard> prototype = Create<TEmCard>();
    prototype->SetdmMain(DataModule.get());
    // Set inside the window handler and afterwards compared with null only, because the window may
    // be gone by then.
    TEMCardManagerEditorFrame *seen = nullptr;
    TOnModal<TfrmBaseEditor> registration([&](TfrmBaseEditor &aWindow) {
        EXPECT_EQ(aWindow.Caption(), QStringLiteral("Dodanie..."));
        EXPECT_EQ(aWindow.Title(), QStringLiteral("Karty"));
        EXPECT_EQ(aWindow.size(), QSize(650, 550));
        auto *frame = qobject_cast<TEMCardManagerEditorFrame *>(aWindow.Frame());
        ASSERT_NE(frame, nullptr);
        seen = frame;
        for (const QString &number : numbers) {
            // Starts at a value that is no valid answer, so the 0 expected below must have been
            // written by the handler.
            int answer = -5;
            frame->CardRecognized(number.toLongLong(), 2, answer);
            ASSERT_EQ(answer, 0) << number.toStdString();
        }
        RegisterElsewhere(numbers[1], 2);
        RegisterElsewhere(numbers[3], 2);

        aWindow.SetModalResult(mrOk);
        ASSERT_TRUE(WaitUntil([&] { return !Messages.Errors.isEmpty(); }));
        // Two cards are refused for the same reason, yet the clerk gets one message.
        EXPECT_EQ(Messages.Errors, QStringList{"Numer karty nie może się powtarzać!"});
        EXPECT_EQ(Entries(*frame), (QStringList{numbers[1], numbers[3]}));
        EXPECT_EQ(Batch(*frame), (QStringList{numbers[1], numbers[3]}));
        EXPECT_FALSE(frame->CardEditor().isHidden());
        EXPECT_TRUE(aWindow.isVisible()) << "the window stays for the clerk";
        // Without this the window would stay open and UserInsert would not return.
        aWindow.SetModalResult(mrCancel);
    });
    // Inserting a card opens the batch registration, saving it.
    EXPECT_FALSE(prototype->UserInsert({}, -1, -1));
    ASSERT_TRUE(registration.Ran);
    ASSERT_NE(seen, nullptr);
    for (const QString &number : numbers)
        EXPECT_EQ(Stored(number), 1) << number.toStdString() << ": written once, by one of the two sessions";
    // In LIKE the underscore stands for exactly one character, so the pattern covers 710001 to
    // 710005. Five cards less the two registered elsewhere leaves three for this user.
    const qint64 mine = server::toInt64(Harness.Server().database().scalar(
        QStringLiteral("SELECT COUNT(*) FROM em_cards WHERE CardNumber LIKE '71000_' AND RegistrationUser_ID = ?1"),
        {Harness.UserId()}));
    EXPECT_EQ(mine, 3);
}

// A card of a type the reader did not recognise (-1) is stored like any other; a type outside
// -1..9 is refused by the server with its reason, and that card alone stays in the batch.
TEST_F(EmCardBatch, ARefusalOtherThanARepeatedNumberShowsTheServersReason)
{
    const std::unique_ptr<TEmCard> prototype = Create<TEmCard>();
    prototype->SetdmMain(DataModule.get());
    TOnModal<TfrmBaseEditor> registration([&](TfrmBaseEditor &aWindow) {
        auto *frame = qobject_cast<TEMCardManagerEditorFrame *>(aWindow.Frame());
        ASSERT_NE(frame, nullptr);
        int answer = -5;
        frame->CardRecognized(720001, 2, answer);
        frame->CardRecognized(720002, -1, answer);
        // The batch accepts type 10, as the count of 3 below shows; the range is enforced by the
        // server at the save.
        frame->CardRecognized(720003, 10, answer);
        ASSERT_EQ(Batch(*frame).size(), 3);
        aWindow.SetModalResult(mrOk);
        ASSERT_TRUE(WaitUntil([&] { return !Messages.Errors.isEmpty(); }));
        EXPECT_EQ(Messages.Errors, QStringList{"Nieznany typ karty: 10."});
        EXPECT_EQ(Entries(*frame), QStringList{"720003"});
        aWindow.SetModalResult(mrCancel);
    });
    EXPECT_FALSE(prototype->UserInsert({}, -1, -1));
    ASSERT_TRUE(registration.Ran);
    EXPECT_EQ(Stored(QStringLiteral("720001")), 1);
    EXPECT_EQ(Stored(QStringLiteral("720002")), 1);
    EXPECT_EQ(server::toInt64(Harness.Server().database().scalar(
                  QStringLiteral("SELECT CardType FROM em_cards WHERE CardNumber = '720002'"))),
              -1);
    EXPECT_EQ(Stored(QStringLiteral("720003")), 0);
}

// Covers the empty batch, a declined deletion, and deletion of the last, the first and the sole
// entry.
TEST_F(EmCardBatch, AnEmptyBatchIsNotSavedAndDeletingEntriesKeepsAnEntryChosen)
{
    TEMCardManagerEditorFrame frame(nullptr, FakeWinSCard());
    const std::unique_ptr<TEmCardManager> manager = Create<TEmCardManager>();
    frame.PrepareInterface(manager.get(), false, {true});
    EXPECT_FALSE(frame.Validate());
    EXPECT_EQ(Messages.Errors, QStringList{"Brak kart do zapisu w bazie!"});
    auto *list = frame.findChild<QListWidget *>(QStringLiteral("lbEmCards"));
    for (const qint64 number : {730001, 730002, 730003}) {
        int answer = 0;
        frame.CardRecognized(number, 2, answer);
    }
    EXPECT_TRUE(frame.Validate());

    Messages.Answer = false;
    frame.actDeleteExecute();
    EXPECT_EQ(Entries(frame).size(), 3) << "the clerk said no";
    EXPECT_EQ(Messages.Questions.last(), QStringLiteral("Usunąć wpis?"));

    Messages.Answer = true;
    // The card read last is the chosen one, and the deletion acts on the chosen row.
    ASSERT_EQ(list->currentRow(), 2);
    frame.actDeleteExecute();
    EXPECT_EQ(Entries(frame), (QStringList{"730001", "730002"}));
    EXPECT_EQ(list->currentRow(), 1) << "the new last entry";
    EXPECT_EQ(frame.CardEditor().CardNumber(), 730002);
    // Deleting from the front must move the choice to the entry that follows, so 730002 is still
    // shown in the editor.
    list->setCurrentRow(0);
    frame.actDeleteExecute();
    EXPECT_EQ(Batch(frame), QStringList{"730002"});
    EXPECT_EQ(frame.CardEditor().CardNumber(), 730002);
    frame.actDeleteExecute();
    EXPECT_TRUE(Entries(frame).isEmpty());
    EXPECT_TRUE(frame.CardEditor().isHidden());
    EXPECT_TRUE(list->isEnabled());
}

} // namespace
