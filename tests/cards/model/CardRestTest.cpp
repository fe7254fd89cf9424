// The card, the card batch, the assignment and the card programmes against the project's server:
// what the server stores and answers, and who may ask.
#include "cards/model/DBClassesEmCardXPassanger.h"
#include "cards/model/EMCardProgram.h"
#include "cards/model/EmCard.h"
#include "cards/model/EmCardObjectFromJSON.h"
#include "cards/model/EmCardXPassanger.h"
#include "core/app/ProgramSeams.h"
#include "core/objects/DatabaseItemList.h"
#include "core/rest/ServerContext.h"
#include "core/users/CurrentUser.h"
#include "platform/dataset/DataSet.h"
#include "platform/seam/Seam.h"
#include "platform/strings/StringList.h"
#include "server/methods/CardRecords.h"
#include "server/methods/Privileges.h"
#include "server/methods/ResidentsAndCompanies.h"
#include "server/store/ObjectJson.h"
#include "tests/core/ServerGlobalsFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using server::SqlValue;

// First number the server's generator hands out when nothing has been drawn yet. It needs a 64-bit
// type, and the tests count from it: FirstVirtualNumber + 2 is 72057594037927938.
constexpr qint64 FirstVirtualNumber = 72057594037927936LL; // 2^56

// Runs the client's card classes against a server inside the test process, so a test can prepare
// rows by SQL, act through a client object and then check both that object and the tables. gtest
// builds a new fixture for each TEST_F, so the set-up in the constructor is repeated every time.
// Many tests count whole tables and compare with exact figures, so they rely on no card or
// assignment being left from another test.
class CardRest : public TServerGlobalsFixture
{
protected:
    CardRest()
    {
        RegisterCardClasses();
        // Puts the procedures the cards use on the server. The restart test builds servers of its
        // own and has to make the same call on each before it can call a procedure.
        server::registerResidentsAndCompanies(Harness.Server());
        InstallServerSeams(FSeams, [] {});
        // The same name is expected later as RegistrationUserName and DisposalUserName, so a
        // change here must be made in those checks too.
        CurrentUser()->SetStringProperty(0, QStringLiteral("Jan Kowalski"));
    }

    // Writes the privileges straight into the server's database for the harness user. A test that
    // wants to take one away deletes that user's rows from privileges and then grants what should
    // be left.
    void Grant(const QList<int> &aTags)
    {
        server::grantPrivileges(Harness.Server().database(), Harness.UserId(), aTags);
    }

    // Works on the tables directly, past the procedures, so neither privileges nor the server's
    // checks on cards apply. Tests use it to create states that a client call would not give them.
    // Parameters are numbered from ?1 in the order of the list.
    void Sql(const QString &aSql, const QList<SqlValue> &aParams = {})
    {
        Harness.Server().database().query(aSql, aParams);
    }
    // Reads a single value as an integer, whatever the query selects: row counts, but also ids,
    // MAX(ID) and user columns.
    qint64 Count(const QString &aSql, const QList<SqlValue> &aParams = {})
    {
        return server::toInt64(Harness.Server().database().scalar(aSql, aParams));
    }
    // Reads a single value as text. A date that was never set comes back as empty text, which is
    // how the disposal test sees that a card was left alone.
    QString Text(const QString &aSql, const QList<SqlValue> &aParams = {})
    {
        return server::toText(Harness.Server().database().scalar(aSql, aParams));
    }

    // Stores a person under an id chosen by the test, so that assignments can name it. The server
    // keeps the properties by position, so the order and length of both arrays matter. The id goes
    // into the name to tell people apart: person 5 is "Nowak 5".
    void StorePerson(qint64 aId)
    {
        server::ObjectArrays arrays;
        arrays.stringProperties = {QString(), QStringLiteral("Anna"), QStringLiteral("Nowak %1").arg(aId)};
        arrays.integerProperties = {0, 0, 0, 0, 0, 60, 0, 0};
        Harness.Server().objects().save(QStringLiteral("Person.TPerson"), server::objectJson(aId, arrays), 0);
    }
    // Inserts a card without the server's checks and returns its id. A disposed card gets a fixed
    // disposal date, while a live one gets an empty value there. No registering user or company is
    // set, so a test that needs them has to add them.
    qint64 StoreCard(const QString &aNumber, int aType, bool aDisposed = false)
    {
        Sql("INSERT INTO em_cards (CardNumber, CardType, RegistrationDate, DisposalDate) VALUES (?1, ?2,"
            " '2024-02-01T00:00:00', ?3)",
            {aNumber, qint64(aType), aDisposed ? SqlValue(QStringLiteral("2024-06-01T00:00:00")) : SqlValue()});
        // The highest id is the new row's because nothing else inserts cards between the two
        // statements.
        return Count("SELECT MAX(ID) FROM em_cards");
    }
    // Links a person to a card directly. An empty ReturnDate means the person still holds the
    // card; a date means it was given back. Nothing checks the card here, so even a disposed one
    // can be assigned, which the free card test uses.
    void Assign(qint64 aPerson, qint64 aCard, bool aReturned = false)
    {
        Sql("INSERT INTO em_card_x_passanger (Driver_ID, EmCard_ID, ReturnDate) VALUES (?1, ?2, ?3)",
            {aPerson, aCard, aReturned ? SqlValue(QStringLiteral("2024-07-01T00:00:00")) : SqlValue()});
    }
    // Builds a card in memory only; nothing reaches the server until the caller, who owns it,
    // writes it. Company 1 is a plain filler and no such company has to be stored, so a test that
    // reads the company name sets a real id instead.
    std::unique_ptr<TEmCard> NewCard(const QString &aNumber, int aType)
    {
        std::unique_ptr<TEmCard> card = Create<TEmCard>();
        card->SetCardNumber(aNumber);
        card->SetCardType(aType);
        card->SetCompany_ID(1);
        return card;
    }

private:
    // Keeps the installed seams in place for as long as the fixture lives. As a member of the
    // derived class it is destroyed before the members of the base fixture.
    TSeamGuards FSeams;
};

// Writes with one object and reads with another, so the compared values must have come from the
// server and not from memory.
TEST_F(CardRest, ACardIsWrittenAndReadBackWithTheNamesTheServerKeeps)
{
    Grant({server::CardsTag});
    Sql("INSERT INTO companies (code, name) VALUES ('GT', 'Gmina Testowa')");
    std::unique_ptr<TEmCard> card = NewCard(QStringLiteral("3283263748"), 3);
    // Replaces the filler company with the one just stored; otherwise the CompanyName check would
    // have no matching row to take the name from.
    card->SetCompany_ID(static_cast<int>(Count("SELECT MAX(id) FROM companies")));
    card->SetCorvantiCode(QStringLiteral("CV-7"));
    ASSERT_TRUE(card->WriteToDatabase());
    ASSERT_GT(card->Id(), 0);
    // A new card is registered now, by the caller, unless it says otherwise.
    EXPECT_EQ(Count("SELECT RegistrationUser_ID FROM em_cards WHERE ID = ?1", {qint64(card->Id())}), Harness.UserId());
    EXPECT_FALSE(Text("SELECT RegistrationDate FROM em_cards WHERE ID = ?1", {qint64(card->Id())}).isEmpty());

    std::unique_ptr<TEmCard> read = Create<TEmCard>();
    ASSERT_TRUE(read->ReadFromDatabase(card->Id()));
    EXPECT_EQ(read->CardNumber(), QStringLiteral("3283263748"));
    EXPECT_EQ(read->CardType(), 3);
    EXPECT_EQ(read->CorvantiCode(), QStringLiteral("CV-7"));
    EXPECT_EQ(read->RegistrationUserName(), QStringLiteral("Jan Kowalski"));
    EXPECT_EQ(read->CompanyName(), QStringLiteral("Gmina Testowa"));

    // A card the server does not have: the read raises and leaves the card cleared.
    EXPECT_ANY_THROW((void)read->ReadFromDatabase(9999));
    // The object still held the card read above, so 0 and the empty number show that the failed
    // read cleared it, not that it was never filled.
    EXPECT_EQ(read->Id(), 0);
    EXPECT_TRUE(read->CardNumber().isEmpty());
}

// Each row of the table breaks one rule, so a failure points at that rule. A refusal must show in
// three ways: WriteToDatabase answers false, the object's id stays 0 and no row is added.
TEST_F(CardRest, TheServerRefusesACardItCannotKeep)
{
    Grant({server::CardsTag});
    // The card that the first row of the table clashes with: number 1000, type 2.
    StoreCard(QStringLiteral("1000"), 2);
    const struct
    {
        const char *What;
        const char *Number;
        int Type;
    } rows[] = {
        {"the same number and type again", "1000", 2},
        {"no number", "", 2},
        {"a number that is no number", "12a", 2},
        {"a negative number", "-5", 2},
        {"an unknown type", "1001", 10},
    };
    for (const auto &row : rows) {
        std::unique_ptr<TEmCard> card = NewCard(QString::fromUtf8(row.Number), row.Type);
        EXPECT_FALSE(card->WriteToDatabase()) << row.What;
        EXPECT_EQ(card->Id(), 0) << row.What;
    }
    // The same number with another type is another card.
    EXPECT_TRUE(NewCard(QStringLiteral("1000"), 3)->WriteToDatabase());
    // The two are 1000 with type 2, stored at the start, and 1000 with type 3, written just above.
    // A higher count would mean that one of the five refused cards was stored after all.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM em_cards"), 2);
}

TEST_F(CardRest, DisposalDatesAndSignsTheCardWhichStaysOnTheServer)
{
    Grant({server::CardsTag});
    const qint64 id = StoreCard(QStringLiteral("5550001"), 2);
    std::unique_ptr<TEmCard> card = Create<TEmCard>();
    // Taken before the call so that the disposal time can be checked from both sides, against this
    // moment and against the time of the check.
    const TDateTime before = Now();
    ASSERT_TRUE(card->DeleteFromDatabase(static_cast<int>(id), DataModule.get()));

    std::unique_ptr<TEmCard> read = Create<TEmCard>();
    ASSERT_TRUE(read->ReadFromDatabase(static_cast<int>(id)));
    EXPECT_EQ(read->CardNumber(), QStringLiteral("5550001"));
    // TDateTime counts in days, so 1.0 / 86400 is one second. The margin allows for a stored time
    // without fractions: a disposal at 12:00:00.7 kept as 12:00:00 would otherwise lie before the
    // start.
    EXPECT_GE(read->DisposalDate().Value() + 1.0 / 86400, before.Value());
    EXPECT_LE(read->DisposalDate().Value(), Now().Value() + 1.0 / 86400);
    EXPECT_EQ(read->DisposalUser_ID(), Harness.UserId());
    EXPECT_EQ(read->DisposalUserName(), QStringLiteral("Jan Kowalski"));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM em_cards WHERE ID = ?1", {id}), 1);

    // Without "Wykaz kart" nothing is disposed of.
    const qint64 other = StoreCard(QStringLiteral("5550002"), 2);
    // The residents' privilege alone is granted afterwards, which shows that disposing needs the
    // cards' privilege and not just any one.
    Sql("DELETE FROM privileges WHERE user_id = ?1", {Harness.UserId()});
    Grant({server::ResidentsTag});
    EXPECT_FALSE(card->DeleteFromDatabase(static_cast<int>(other), DataModule.get()));
    EXPECT_TRUE(Text("SELECT DisposalDate FROM em_cards WHERE ID = ?1", {other}).isEmpty());
}

// The clashing card stands in the middle of the batch, so the test also shows that writing goes on
// after a refusal: 700003 is stored although 700002 before it was not.
TEST_F(CardRest, ABatchWriteLeavesExactlyTheCardTheServerRefused)
{
    Grant({server::CardsTag});
    StoreCard(QStringLiteral("700002"), 2);
    std::unique_ptr<TEmCardManager> manager = Create<TEmCardManager>();
    for (const char *number : {"700001", "700002", "700003"}) {
        std::unique_ptr<TEmCard> card = NewCard(QLatin1String(number), 2);
        card->SetWriteError(-1);
        manager->EmCardList()->Add(std::move(card));
    }
    // The answer is false as soon as one card remains, even though the other two were stored.
    // Written cards leave the list, so calling again retries only what was refused.
    EXPECT_FALSE(manager->WriteToDatabase());
    ASSERT_EQ(manager->EmCardList()->Count(), 1);
    EXPECT_EQ(static_cast<TEmCard *>(manager->EmCardList()->First())->CardNumber(), QStringLiteral("700002"));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM em_cards WHERE CardNumber IN ('700001', '700003')"), 2);

    // Once the clash is gone the rest goes through and the batch is empty.
    Sql("UPDATE em_cards SET CardType = 3 WHERE CardNumber = '700002'");
    // A clash needs both number and type to match. The stored card is now 700002 with type 3, so
    // the batch's 700002 with type 2 is a different card and is accepted.
    EXPECT_TRUE(manager->WriteToDatabase());
    EXPECT_EQ(manager->EmCardList()->Count(), 0);
}

// The lookup answers in two places. The return value is the holder's person id, or 0 when nobody
// holds the card. The card's own id takes the verdict: the stored id if the card is free, -1 if
// someone else has it, -2 if it is disposed of and -3 if the asking person has it. For a card the
// server does not know, the verdict is 0 and the id is not touched.
TEST_F(CardRest, TheFreeCardLookupTellsWhoHoldsTheCard)
{
    Grant({server::ResidentsTag});
    StorePerson(5);
    StorePerson(6);
    const qint64 free = StoreCard(QStringLiteral("100"), 2);
    const qint64 mine = StoreCard(QStringLiteral("101"), 2);
    const qint64 theirs = StoreCard(QStringLiteral("102"), 2);
    const qint64 disposed = StoreCard(QStringLiteral("103"), 2, true);
    const qint64 returned = StoreCard(QStringLiteral("104"), 2);
    Assign(5, mine);
    Assign(6, theirs);
    // This card is both disposed of and still assigned. The expected -2 with person 6 shows that
    // disposal decides the verdict, while the holder is reported all the same.
    Assign(6, disposed);
    // An assignment with a return date no longer counts, so card 104 must come out as free with
    // nobody holding it.
    Assign(6, returned, true);
    const struct
    {
        const char *What;
        const char *Number;
        int Type;
        int Asking;
        int Id;
        int Person;
    } rows[] = {
        {"a card nobody knows", "999", 2, 5, 0, 0},
        {"a known number of another type", "100", 3, 5, 0, 0},
        {"a free card", "100", 2, 5, int(free), 0},
        {"a card given back", "104", 2, 5, int(returned), 0},
        {"this person's card", "101", 2, 5, -3, 5},
        {"another person's card", "102", 2, 5, -1, 6},
        {"another person's card, nobody asking", "102", 2, 0, -1, 6},
        {"a disposed card", "103", 2, 5, -2, 6},
    };
    for (const auto &row : rows) {
        std::unique_ptr<TEmCard> card = NewCard(QLatin1String(row.Number), row.Type);
        // A marker that is none of the possible answers, so an id left alone can be told from one
        // that was set to 0, -1, -2 or -3.
        card->SetId(-77);
        EXPECT_EQ(card->EmCardFreeGetPersonId(row.Asking), row.Person) << row.What;
        // An answer of 0 leaves the card's id.
        EXPECT_EQ(card->Id(), row.Id == 0 ? -77 : row.Id) << row.What;
    }

    // A caller of neither desk is refused: -1, the id left.
    Sql("DELETE FROM privileges WHERE user_id = ?1", {Harness.UserId()});
    std::unique_ptr<TEmCard> card = NewCard(QStringLiteral("101"), 2);
    EXPECT_EQ(card->EmCardFreeGetPersonId(5), -1);
    // This card was never given the marker, so an untouched id is the 0 it was created with. The
    // -1 here is the return value and not the verdict of the table above.
    EXPECT_EQ(card->Id(), 0);
}

TEST_F(CardRest, VirtualCardNumbersStartAt2To56AndNeverRepeat)
{
    Grant({server::ResidentsTag});
    // Occupies the second number of the range. The first draw gives 2^56, the next must step over
    // 2^56 + 1 and give 2^56 + 2, and the third gives 2^56 + 3.
    StoreCard(QString::number(FirstVirtualNumber + 1), 0);
    QList<qint64> numbers;
    for (int i = 0; i < 3; ++i)
        numbers.append(TEmCard::GenerateMifareNumber(DataModule.get()));
    // The stored card's number is skipped.
    EXPECT_EQ(numbers, (QList<qint64>{FirstVirtualNumber, FirstVirtualNumber + 2, FirstVirtualNumber + 3}));
    // Three draws make three requests: the occupied number is skipped on the server, without the
    // client asking again.
    EXPECT_EQ(Requests(QStringLiteral("StoredFunc")).size(), 3);

    // The server's own number is its answer; the client takes what is a number, else 0.
    for (const QString &answer : {QString(), QStringLiteral("abc"), QStringLiteral("12x")}) {
        // Puts a handler with a fixed answer in place of the server's own generator. The answer is
        // captured by value because the handler stays registered after the loop variable is gone.
        Harness.Server().procedures().add(QStringLiteral("EmCard_MobileApp_GenerateMifareNumber"),
                                          [answer](const server::ProcCall &) { return answer; });
        // The whole text has to be a number: "12x" gives 0 and not 12.
        EXPECT_EQ(TEmCard::GenerateMifareNumber(DataModule.get()), 0) << answer.toStdString();
    }
}

// A number can go back only while it is the latest one drawn, only by the user who drew it, and
// only if no stored card has it. The test compares the generator's table before and after, so a
// refusal that still changed something would be noticed.
TEST_F(CardRest, ANumberPrintedOnNothingIsGivenBackOnlyByItsDrawerWhileNoneWasDrawnSince)
{
    Grant({server::ResidentsTag});
    // Fetches the whole table, so the comparisons cover whatever the generator keeps and not just
    // the last number.
    const auto generator = [this] {
        return Harness.Server().database().query(QStringLiteral("SELECT * FROM card_number_generator")).Rows;
    };
    // Another clerk's draw and give-back, as the server sees them.
    const auto otherClerk = [this](const char *aProcedure, qint64 aNumber = 0) {
        // Calls the procedure directly with a user id that differs from the harness user's, since
        // the client object can only act as the current user. Without a number the parameter list
        // stays empty, which is the "no number at all" case below.
        server::ParamList params;
        if (aNumber > 0)
            params = server::ParamList({{QStringLiteral("CardNumber"), QString::number(aNumber)}});
        const server::ProcCall call{QStringLiteral("dbo"), QLatin1String(aProcedure), params,
                                    Harness.Server().database(), Harness.UserId() + 100};
        return server::resultAsText(Harness.Server().procedures().call(call));
    };
    const auto draw = [this] { return TEmCard::GenerateMifareNumber(DataModule.get()); };
    const auto giveBack = [this](qint64 aNumber) { return TEmCard::ReturnMifareNumber(DataModule.get(), aNumber); };

    // Given back, the generator is as before the draw and the next draw hands out the same number:
    // on the first draw ever and on a later one.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const auto before = generator();
        // The last draw of a round is kept, so the rounds work on different numbers: 2^56 in the
        // first and 2^56 + 1 in the second.
        const qint64 number = draw();
        ASSERT_GE(number, FirstVirtualNumber);
        EXPECT_TRUE(giveBack(number));
        EXPECT_EQ(generator(), before);
        // The first return has already taken the number back, so there is no open draw left to
        // undo.
        EXPECT_FALSE(giveBack(number)) << "given back twice";
        EXPECT_EQ(draw(), number);
    }

    // What stays used: a number drawn again after it, one a stored card has meanwhile, one another
    // clerk tries to give back, a number never handed out, and no number at all.
    qint64 number = draw();
    // The other clerk's draw must be higher. With 2^56 + 2 drawn here, the clerk gets 2^56 + 3,
    // and taking the earlier number back would leave a later one standing above it.
    EXPECT_GT(otherClerk("EmCard_MobileApp_GenerateMifareNumber").toLongLong(), number);
    auto after = generator();
    EXPECT_FALSE(giveBack(number));
    EXPECT_EQ(generator(), after);

    number = draw();
    // Stores a card with the number just drawn. It is still the latest draw and its own drawer
    // returns it, so the stored card is the only reason left for the refusal.
    StoreCard(QString::number(number), 0);
    EXPECT_FALSE(giveBack(number));

    number = draw();
    after = generator();
    EXPECT_EQ(otherClerk("EmCard_MobileApp_ReturnMifareNumber", number), QStringLiteral("0"));
    // One above the latest draw, so it was never handed out. 12345 below lies under the whole
    // range.
    EXPECT_FALSE(giveBack(number + 1));
    EXPECT_EQ(otherClerk("EmCard_MobileApp_ReturnMifareNumber"), QStringLiteral("0"));
    EXPECT_FALSE(giveBack(12345));
    // Compared once after four refused attempts: none of them may have moved the generator, or the
    // rightful return that follows would fail.
    EXPECT_EQ(generator(), after);
    // ... and its drawer still can.
    EXPECT_TRUE(giveBack(number));
    EXPECT_EQ(draw(), number);
}

// The generator's state lives in the database file and not in the server object, so a second
// server on the same file has to go on counting.
TEST_F(CardRest, TheGeneratorRemembersItsLastNumberAcrossRestarts)
{
    // Declared before the servers, so the directory and the file in it are removed only after the
    // second server has been destroyed.
    QTemporaryDir dir;
    server::ServerConfig config;
    config.databaseFile = dir.filePath(QStringLiteral("cards.db"));
    const auto generate = [](server::Server &aServer) {
        const server::ProcCall call{
            QStringLiteral("dbo"), QStringLiteral("EmCard_MobileApp_GenerateMifareNumber"), {}, aServer.database(), 1};
        return server::resultAsText(aServer.procedures().call(call)).toLongLong();
    };
    qint64 last = 0;
    {
        // The inner block destroys the first server before the second one opens the same file.
        server::Server first(config);
        server::registerResidentsAndCompanies(first);
        (void)generate(first);
        // Two numbers are drawn so that going on and starting over differ clearly: after 2^56 and
        // 2^56 + 1 the second server must give 2^56 + 2, while a forgotten state would give 2^56
        // again.
        last = generate(first);
    }
    server::Server second(config);
    server::registerResidentsAndCompanies(second);
    EXPECT_EQ(generate(second), last + 1);
}

TEST_F(CardRest, IsACardRegisteredAsksByNumberAndType)
{
    Grant({server::CardsTag});
    const qint64 id = StoreCard(QStringLiteral("4242"), 8);
    // Builds the parameters as the procedure call expects them, one @Name=value to a line. The
    // answer is text: the card's id, or "0" when number and type do not both match.
    const auto ask = [this](const char *aNumber, int aType) {
        return DataModule->StoredFunc(
            QStringLiteral("dbo"), QStringLiteral("IsEmCardByNumberAndType"),
            QStringLiteral("@CardNumber=%1\r\n@CardType=%2").arg(QLatin1String(aNumber)).arg(aType));
    };
    EXPECT_EQ(ask("4242", 8), QString::number(id));
    EXPECT_EQ(ask("4242", 9), QStringLiteral("0"));
    EXPECT_EQ(ask("4243", 8), QStringLiteral("0"));
}

TEST_F(CardRest, AnAssignmentIsSavedWithItsCardAndReadBack)
{
    Grant({server::ResidentsTag});
    StorePerson(5);
    std::unique_ptr<TEmCardXPassanger> assignment = Create<TEmCardXPassanger>();
    assignment->SetDriver_ID(5);
    assignment->SetBarCode(QStringLiteral("590000000123"));
    assignment->SetEMCardProgram_Id(2);
    assignment->SetValidToDate(TDateTime::EncodeDate(2030, 12, 31));
    assignment->EMcard()->SetCardNumber(QStringLiteral("28710381695243268"));
    assignment->EMcard()->SetCardType(9);
    assignment->SetListPositionToTag();
    ASSERT_TRUE(assignment->WriteToDatabase());
    ASSERT_GT(assignment->Id(), 0);
    ASSERT_GT(assignment->EMcard()->Id(), 0);
    // The new assignment must point at the card saved with it, and the client's card must have
    // learned that same id.
    EXPECT_EQ(Count("SELECT EmCard_ID FROM em_card_x_passanger WHERE ID = ?1", {qint64(assignment->Id())}),
              assignment->EMcard()->Id());
    // Card and assignment travel in one request; the card is not written by a separate call first.
    EXPECT_EQ(Requests(QStringLiteral("SetEmCardXPassanger")).size(), 1);

    // Read into a record that belongs to someone (a person's list): it stays theirs, unchanged.
    const std::unique_ptr<TEmCardManager> holder = Create<TEmCardManager>();
    // The cast hands the holder over as a TDatabaseItem, the owner the new record is created with.
    // The checks below make sure that reading replaces neither this owner nor the nested card's.
    std::unique_ptr<TEmCardXPassanger> read = Create<TEmCardXPassanger>(static_cast<TDatabaseItem *>(holder.get()));
    ASSERT_TRUE(read->ReadFromDatabase(assignment->Id()));
    EXPECT_EQ(read->Owner(), holder.get());
    EXPECT_FALSE(read->IsChanged());
    EXPECT_EQ(read->Driver_ID(), 5);
    EXPECT_EQ(read->BarCode(), QStringLiteral("590000000123"));
    EXPECT_EQ(read->EMCardProgram_Id(), 2);
    EXPECT_EQ(read->ValidToDate(), TDateTime::EncodeDate(2030, 12, 31));
    EXPECT_EQ(read->EMcard()->CardNumber(), QStringLiteral("28710381695243268"));
    EXPECT_EQ(read->EMcard()->Id(), assignment->EMcard()->Id());
    EXPECT_EQ(read->EMcard()->Owner(), read.get());

    // The stored card of that number is reused, not registered twice.
    std::unique_ptr<TEmCardXPassanger> again = Create<TEmCardXPassanger>();
    again->Assign(read.get());
    again->SetId(0);
    // With both ids at 0 the copy counts as a new assignment whose card is known only by number
    // and type, so the server has to find the stored card itself.
    again->EMcard()->SetId(0);
    again->SetReturnDate(TDateTime::EncodeDate(2025, 1, 1));
    // Closes the first assignment on the server, so the card is no longer out when the second one
    // is written.
    Sql("UPDATE em_card_x_passanger SET ReturnDate = '2025-01-01T00:00:00'");
    ASSERT_TRUE(again->WriteToDatabase());
    EXPECT_EQ(again->EMcard()->Id(), read->EMcard()->Id());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM em_cards"), 1);
}

// The card is saved together with its assignment, so a refused save must not leave a new card
// behind either. Both ids staying 0 and the unchanged row counts check this for every row.
TEST_F(CardRest, ASaveTheServerDoesNotTakeChangesNothing)
{
    Grant({server::ResidentsTag});
    StorePerson(5);
    StorePerson(6);
    Assign(6, StoreCard(QStringLiteral("102"), 2));
    StoreCard(QStringLiteral("103"), 2, true);
    const struct
    {
        const char *What;
        qint64 Person;
        const char *Number;
        bool Deleted;
        bool Shown;
    } rows[] = {
        {"another person's card", 5, "102", false, true},
        {"a disposed card", 5, "103", false, true},
        {"a person the server does not have", 77, "200", false, true},
        {"an assignment marked deleted: nothing to save", 5, "201", true, false},
    };
    for (const auto &row : rows) {
        // Errors are counted per row, so those of the row before have to go first. A refusal by
        // the server shows one message; an assignment marked deleted fails silently.
        Messages.Errors.clear();
        std::unique_ptr<TEmCardXPassanger> assignment = Create<TEmCardXPassanger>();
        assignment->SetDriver_ID(row.Person);
        assignment->EMcard()->SetCardNumber(QLatin1String(row.Number));
        assignment->EMcard()->SetCardType(2);
        assignment->SetDeleted(row.Deleted);
        EXPECT_FALSE(assignment->WriteToDatabase()) << row.What;
        EXPECT_EQ(assignment->Id(), 0) << row.What;
        EXPECT_EQ(assignment->EMcard()->Id(), 0) << row.What;
        EXPECT_EQ(Messages.Errors.size(), row.Shown ? 1 : 0) << row.What;
    }
    // Only the assignment and the two cards prepared above may exist; numbers 200 and 201 must not
    // have become cards.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM em_card_x_passanger"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM em_cards"), 2);
}

TEST_F(CardRest, AnAssignmentReadFromAListRowFillsItsCardUnchanged)
{
    Grant({server::ResidentsTag});
    StorePerson(5);
    const qint64 card = StoreCard(QStringLiteral("3283263748"), 3);
    // Fills columns that StoreCard leaves empty, so the test can see that the list row brings the
    // blocking date and the name of the registering user.
    Sql("UPDATE em_cards SET RegistrationUser_ID = ?1, BlockedDate = '2024-05-05T00:00:00' WHERE ID = ?2",
        {Harness.UserId(), card});
    Assign(5, card);
    // Opens the result in data set 1; reading and closing below must use the same number.
    ASSERT_TRUE(DataModule->StoredProcOpen(QStringLiteral("dbo"),
                                           QStringLiteral("SLS_EmCardXPassangerSelectWithEmCardWhereDriverId"),
                                           QStringLiteral("@ID=5"), 1, true));
    std::unique_ptr<TEmCardXPassanger> assignment = Create<TEmCardXPassanger>();
    assignment->EMcard()->SetCorvantiCode(QStringLiteral("left over"));
    ASSERT_TRUE(TDBEmCardXPassangerActions::ReadFromDataSetWithCard(*assignment, *DataModule->CustomDataSet(1)));
    // Closed before the checks, so these look at what the assignment and its card hold themselves
    // and not at an open row.
    DataModule->StoredProcClose(1);
    const TEmCard &read = *assignment->EMcard();
    EXPECT_EQ(read.Id(), card);
    EXPECT_EQ(read.CardNumber(), QStringLiteral("3283263748"));
    EXPECT_EQ(read.CardType(), 3);
    EXPECT_EQ(read.BlockedDate(), TDateTime::EncodeDate(2024, 5, 5));
    EXPECT_EQ(read.RegistrationUserName(), QStringLiteral("Jan Kowalski"));
    // The card was cleared first: what the row does not carry is gone.
    EXPECT_TRUE(read.CorvantiCode().isEmpty());
    // Values filled in by reading do not count as edits, so neither object may ask to be saved.
    EXPECT_FALSE(read.Changed());
    EXPECT_FALSE(assignment->Changed());
}

TEST_F(CardRest, CardProgrammesAreReadIntoAListThatTheyReplace)
{
    Grant({server::ResidentsTag});
    TDatabaseItemList programs;
    // An item that is already in the list. The read must remove it even though the server has no
    // programmes yet, so the count becomes 0 and not 1.
    programs.Add(Create<TEMCardProgram>());
    TEMCardProgram::ReadToCollection(DataModule.get(), programs);
    EXPECT_EQ(programs.Count(), 0);

    // Stored as 2 and then 1, yet expected back as 1 and then 2: the list follows the ids and not
    // the order of storing.
    server::putCardProgram(Harness.Server(), 2, QStringLiteral("Karta Seniora"), QStringLiteral("65+"));
    server::putCardProgram(Harness.Server(), 1, QStringLiteral("Karta Mieszkańca"), QString());
    Sql("UPDATE em_card_programs SET ReadOnly = 1 WHERE ID = 2");
    TEMCardProgram::ReadToCollection(DataModule.get(), programs);
    ASSERT_EQ(programs.Count(), 2);
    const auto *first = static_cast<const TEMCardProgram *>(programs.Items(0));
    const auto *second = static_cast<const TEMCardProgram *>(programs.Items(1));
    EXPECT_EQ(first->Id(), 1);
    EXPECT_EQ(first->Name(), QStringLiteral("Karta Mieszkańca"));
    EXPECT_FALSE(first->ReadOnly());
    EXPECT_EQ(second->Description(), QStringLiteral("65+"));
    EXPECT_TRUE(second->ReadOnly());
    EXPECT_FALSE(second->Changed());

    TStringList names(true);
    names.Add(QStringLiteral("stare"));
    TEMCardProgram::ReadToStrings(DataModule.get(), names);
    ASSERT_EQ(names.Count(), 2);
    EXPECT_EQ(names[1], QStringLiteral("Karta Seniora"));
    // Each name carries its programme object at the same index, so a chosen line leads back to the
    // id.
    EXPECT_EQ(static_cast<TEMCardProgram *>(names.Objects(1))->Id(), 2);

    // The process-wide list is read once and kept.
    FreeEMCardProgramList();
    EXPECT_EQ(EMCardProgramList(), nullptr);
    EXPECT_EQ(EnsureEMCardProgramList(DataModule.get()).Count(), 2);
    server::putCardProgram(Harness.Server(), 3, QStringLiteral("Trzeci"), QString());
    // The server has three programmes now, but the kept list still shows two. Only freeing it
    // makes the next call read again.
    EXPECT_EQ(EnsureEMCardProgramList(DataModule.get()).Count(), 2);
    // Dropped again so that this test's programmes do not reach a later test through the
    // process-wide list.
    FreeEMCardProgramList();

    // Without either desk's privilege the procedure is refused: the list stays empty.
    Sql("DELETE FROM privileges WHERE user_id = ?1", {Harness.UserId()});
    // The list still holds two programmes from the earlier read, so a count of 0 shows that it is
    // emptied even when the server refuses.
    TEMCardProgram::ReadToCollection(DataModule.get(), programs);
    EXPECT_EQ(programs.Count(), 0);
}

} // namespace

namespace {

TEST_F(CardRest, AnAssignmentWrittenFromItsJsonAnswersItsIdTree)
{
    Grant({server::ResidentsTag});
    StorePerson(5);
    std::unique_ptr<TEmCardXPassanger> assignment = Create<TEmCardXPassanger>();
    assignment->SetDriver_ID(5);
    assignment->SetBarCode(QStringLiteral("-"));
    assignment->SetPrintDesc(QStringLiteral("-"));
    assignment->EMcard()->SetCardNumber(QStringLiteral("3283263748"));
    assignment->EMcard()->SetCardType(3);
    // Goes through text and back, so the assignment is written from what JSON really carries and
    // not from the live object.
    const QJsonObject json = QJsonDocument::fromJson(assignment->ToJSON().toUtf8()).object();
    const QJsonObject tree =
        QJsonDocument::fromJson(TEmCardXPassanger::WriteFromJSON(json, DataModule.get()).toUtf8()).object();
    const qint64 id = tree.value(QStringLiteral("id")).toInteger();
    ASSERT_GT(id, 0);
    EXPECT_EQ(Text("SELECT BarCode FROM em_card_x_passanger WHERE ID = ?1", {id}), QStringLiteral("-"));
    // The answer mirrors the nesting of the objects: the assignment's id at the top and its card's
    // id in the first entry of Items.
    EXPECT_EQ(tree.value(QStringLiteral("Items")).toArray().at(0).toObject().value(QStringLiteral("id")).toInteger(),
              Count("SELECT EmCard_ID FROM em_card_x_passanger WHERE ID = ?1", {id}));

    // Not written: the empty text.
    QJsonObject stranger = json;
    // Qt's value() returns a copy of the array, so the changed array has to be inserted again to
    // take effect.
    QJsonArray large = stranger.value(QStringLiteral("fInt64Properties")).toArray();
    // Only person 5 is stored, so the same assignment made out to 404 is refused by the server.
    large[0] = 404;
    stranger.insert(QStringLiteral("fInt64Properties"), large);
    EXPECT_TRUE(TEmCardXPassanger::WriteFromJSON(stranger, DataModule.get()).isEmpty());
}

TEST_F(CardRest, DeletingACardObjectDisposesOfItAndAnAssignmentGoes)
{
    // Both privileges are needed, as the test deletes a card and an assignment.
    Grant({server::CardsTag, server::ResidentsTag});
    StorePerson(5);
    const qint64 card = StoreCard(QStringLiteral("8080"), 2);
    Assign(5, card);
    const qint64 assignment = Count("SELECT MAX(ID) FROM em_card_x_passanger");
    const auto cards = CurrentUserClient<TEmCardObjectFromJSON>();
    // The card is still assigned at this point, and that does not stop its disposal.
    EXPECT_TRUE(cards->DelEmCard(static_cast<int>(card)));
    EXPECT_EQ(Count("SELECT DisposalUser_ID FROM em_cards WHERE ID = ?1", {card}), Harness.UserId());
    EXPECT_FALSE(cards->DelEmCard(9999));
    const auto assignments = CurrentUserClient<TEmCardXPassangerObjectFromJSON>();
    // Unlike the card, which only gets a disposal date and user, the assignment's row is really
    // removed. The counts below check both outcomes.
    EXPECT_TRUE(assignments->DelEmCardXPassanger(static_cast<int>(assignment)));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM em_card_x_passanger"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM em_cards"), 1);
    // Asking for the removed assignment gives a null pointer here, whereas ReadFromDatabase on a
    // missing card throws.
    EXPECT_EQ(assignments->GetEmCardXPassanger(static_cast<int>(assignment)), nullptr);
}

} // namespace
