// The reader list on the real PC/SC stack: pcsc-lite's library bound at run time, pcscd with a
// vpcd reader, and a card of ours on it.
#include "cards/readers/SmartCardReaders.h"

#include "tests/cards/readers/ClassicCard.h"
#include "tests/cards/readers/VirtualCardReader.h"
#include "tests/support/ServerHarness.h"

#include <gtest/gtest.h>

namespace {

// pcsc-lite's client library takes the daemon's socket from PCSCLITE_CSOCK_NAME at its first call
// in the process and keeps it. Any frame of the program that lists readers before the first test
// of the real stack would fix it on the system's socket, and every later test of this program on
// the virtual reader would find none: the name is set before the first test.
class TPcscSocketEnvironment final : public ::testing::Environment
{
public:
    void SetUp() override { qputenv("PCSCLITE_CSOCK_NAME", TVirtualReaderService::SocketName().toLocal8Bit()); }
};

const ::testing::Environment *const PcscSocketEnvironment =
    ::testing::AddGlobalTestEnvironment(new TPcscSocketEnvironment);

class PcscdReader : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString whyNot;
        if (!Service.Start(&whyNot))
            GTEST_SKIP() << "no pcscd with a virtual reader here: " << whyNot.toStdString();
        ASSERT_TRUE(LoadWinSCard()) << "libpcsclite.so.1 is installed with pcscd";
        Readers = std::make_unique<TSmartCardReaderList>(WinSCard());
        QStringList names;
        Readers->Refresh(&names);
        ASSERT_TRUE(names.contains(TVirtualReaderService::ReaderName()))
            << names.join(", ").toStdString() << "\npcscd: " << Service.Log().toStdString();
        Readers->SetSelectedReader(TVirtualReaderService::ReaderName());
    }

    void TearDown() override
    {
        Card.Remove();
        Readers.reset();
        Service.Stop();
    }

    // The number of the next read that finds a card (pcscd looks at the reader every 400 ms).
    qint64 ReadPlacedCard(int &aType)
    {
        qint64 number = 0;
        WaitUntil([&] {
            aType = 42;
            number = Readers->GetCardNumber(aType);
            return number != 0;
        });
        return number;
    }

    TVirtualReaderService Service;
    TVirtualCard Card;
    std::unique_ptr<TSmartCardReaderList> Readers;
};

} // namespace

TEST_F(PcscdReader, CardsOnTheReaderGiveTheirNumbersAndTypes)
{
    struct Case
    {
        const char *what;
        QByteArray atr;
        const char *answer;
        qint64 number;
        int type;
    };
    const Case cases[] = {
        {"4-byte UID", Classic4kAtr, "04A1B2C39000", 3283263748LL, 3},
        {"7-byte UID", Classic4kAtr,
         "04112233445566"
         "9000",
         0x0066554433221104LL, 9},
        {"unknown ATR", QByteArray::fromHex("3B8880010000000000000000"), "04A1B2C39000", 3283263748LL, -1},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(Card.Place(Service.CardPort(), c.atr, QByteArray::fromHex(c.answer))) << c.what;
        int type = 42;
        EXPECT_EQ(ReadPlacedCard(type), c.number) << c.what;
        EXPECT_EQ(type, c.type) << c.what;
        EXPECT_EQ(Readers->LastCardId(), c.number) << c.what;
        EXPECT_GE(Card.UidCommands(), 1) << c.what;

        // Taken away: no card, and the caller's type stays.
        Card.Remove();
        EXPECT_TRUE(WaitUntil([&] {
            type = 42;
            return Readers->GetCardNumber(type) == 0;
        })) << c.what;
        EXPECT_EQ(type, 42) << c.what;
    }
}

TEST_F(PcscdReader, AStoppedServiceTellsTheReaderGoneAndARestartFindsItAgain)
{
    ASSERT_TRUE(Card.Place(Service.CardPort(), Classic4kAtr, QByteArray::fromHex("04A1B2C39000")));
    int type = 0;
    ASSERT_EQ(ReadPlacedCard(type), 3283263748LL);

    Card.Remove();
    Service.Stop();
    type = 42;
    EXPECT_EQ(Readers->GetCardNumber(type), -1);
    EXPECT_EQ(type, 42);

    QString whyNot;
    ASSERT_TRUE(Service.Start(&whyNot)) << whyNot.toStdString();
    // The restarted service lists its virtual reader once the reader's driver has connected.
    ASSERT_TRUE(WaitUntil([&] {
        Readers->Refresh(nullptr);
        Readers->SetSelectedReader(TVirtualReaderService::ReaderName());
        return Readers->SelectedIndex() == 0;
    }));
    ASSERT_TRUE(Card.Place(Service.CardPort(), Classic4kAtr,
                           QByteArray::fromHex("04112233445566"
                                               "9000")));
    EXPECT_EQ(ReadPlacedCard(type), 0x0066554433221104LL);
}
