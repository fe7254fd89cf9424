// The reader list and a reader's read through a scripted PC/SC table: which readers are listed and
// selected, what a read sends and what it makes of the answers.
#include "cards/readers/SmartCardReaders.h"

#include "tests/cards/readers/ClassicCard.h"
#include "tests/cards/readers/FakeWinSCard.h"

#include <gtest/gtest.h>

TEST(SmartCardReaders, ReadersOfSecureAccessModulesAreNotListed)
{
    const TWinSCardFunctions &table = FakeWinSCard();
    // Names that differ in where SAM stands and in its case. "Reader SAMSUNG 0" is dropped too,
    // since only the blank before SAM counts and not what follows it; in "Reader-SAM 0" a hyphen
    // stands there, so it stays.
    FakeWinSCardState().Readers = {"ACS ACR1252 1S CL Reader PICC 00 00",
                                   "ACS ACR1252 1S CL Reader SAM 00 01",
                                   "Identiv uTrust 3700 F sam 1",
                                   "SAM reader of the desk",
                                   "Reader SAMSUNG 0",
                                   "Czytnik łóżkowy ĄĘ 0",
                                   "Reader with SAM",
                                   "Reader-SAM 0"};
    TSmartCardReaderList list(table);
    QStringList names;
    list.Refresh(&names);
    // A blank before SAM in any case marks a module, also at the start of a later word; a name
    // that begins with SAM has no blank before it.
    const QStringList expected = {"ACS ACR1252 1S CL Reader PICC 00 00", "SAM reader of the desk",
                                  "Czytnik łóżkowy ĄĘ 0", "Reader-SAM 0"};
    EXPECT_EQ(names, expected);
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.Items(2)->Name(), "Czytnik łóżkowy ĄĘ 0");
    // A refresh selects nothing by itself, even when readers were found.
    EXPECT_EQ(list.SelectedIndex(), -1);
}

TEST(SmartCardReaders, TheChosenReaderStaysChosenWhileItIsAttached)
{
    const TWinSCardFunctions &table = FakeWinSCard();
    TFakeWinSCardState &state = FakeWinSCardState();
    state.Readers = {"Reader A 0", "Reader B 0"};
    TSmartCardReaderList list(table);
    list.Refresh(nullptr);
    EXPECT_EQ(list.Count(), 2) << "Refresh(nullptr) fills the list itself";

    list.SetSelectedReader("Reader B 0");
    EXPECT_EQ(list.SelectedIndex(), 1);
    list.SetSelectedReader("Reader C 0");
    EXPECT_EQ(list.SelectedReader(), "Reader B 0") << "an unknown name changes nothing";
    // Unlike an unknown name, an index outside the list clears the selection.
    list.SetSelectedIndex(5);
    EXPECT_EQ(list.SelectedIndex(), -1);
    EXPECT_EQ(list.SelectedReader(), "");

    list.SetSelectedIndex(1);
    // The same readers in another order: the selection follows the name, so "Reader B 0" moves
    // from index 1 to index 0.
    state.Readers = {"Reader B 0", "Reader A 0"};
    list.Refresh(nullptr);
    EXPECT_EQ(list.SelectedIndex(), 0);
    EXPECT_EQ(list.SelectedReader(), "Reader B 0");

    state.Readers = {"Reader A 0"};
    list.Refresh(nullptr);
    EXPECT_EQ(list.SelectedIndex(), -1);
    EXPECT_EQ(list.SelectedReader(), "");

    // Each refresh replaces the context: only the list's last one is left to release.
    EXPECT_EQ(state.Establishes, 3);
    EXPECT_EQ(state.Releases, 2);
}

TEST(SmartCardReaders, NoServiceNoLibraryOrNoReadersLeaveTheListEmpty)
{
    {
        const TWinSCardFunctions &table = FakeWinSCard();
        // A reader is scripted so that the empty list can only come from the failed context.
        FakeWinSCardState().Readers = {"Reader A 0"};
        FakeWinSCardState().EstablishResult = SCARD_E_NO_SERVICE;
        TSmartCardReaderList list(table);
        list.Refresh(nullptr);
        EXPECT_EQ(list.Count(), 0);
        EXPECT_EQ(list.RetCode(), SCARD_E_NO_SERVICE);
    }
    {
        const TWinSCardFunctions &table = FakeWinSCard();
        TSmartCardReaderList list(table);
        list.Refresh(nullptr);
        EXPECT_EQ(list.Count(), 0);
        EXPECT_EQ(list.RetCode(), SCARD_E_NO_READERS_AVAILABLE);
    }
    {
        // A table in which no function has been set, as opposed to one whose functions report
        // errors.
        const TWinSCardFunctions missing;
        TSmartCardReaderList list(missing);
        // The old entry shows that a refresh empties the caller's list even when it cannot ask for
        // readers.
        QStringList names = {"stale"};
        list.Refresh(&names);
        EXPECT_EQ(list.Count(), 0);
        EXPECT_TRUE(names.isEmpty());
        int type = 5;
        EXPECT_EQ(list.GetCardNumber(type), 0) << "nothing selected, nothing read";
    }
}

TEST(SmartCardReaders, AReadAsksForTheUidAndTheAtrAndLeavesNoConnectionOpen)
{
    const TWinSCardFunctions &table = FakeWinSCard();
    TFakeWinSCardState &state = FakeWinSCardState();
    state.Readers = {"Czytnik łóżkowy 0"};
    state.Answer = QByteArray::fromHex("04112233445566"
                                       "9000");
    state.Atr = Classic4kAtr;
    TSmartCardReaderList list(table);
    list.Refresh(nullptr);
    list.SetSelectedIndex(0);

    int type = 0;
    // The UID's first byte is the lowest of the number: 04 11 22 33 44 55 66 becomes
    // 0x66554433221104, and the closing 90 00 is the status, not part of it.
    EXPECT_EQ(list.GetCardNumber(type), 0x0066554433221104LL);
    EXPECT_EQ(type, 9);
    EXPECT_EQ(list.LastCardId(), 0x0066554433221104LL);
    EXPECT_EQ(state.LastReaderName, QByteArray("Czytnik łóżkowy 0")) << "names go to pcsc-lite in UTF-8";
    EXPECT_EQ(state.LastCommand, QByteArray::fromHex("FFCA000000"));
    EXPECT_EQ(state.LastPciLength, sizeof(SCARD_IO_REQUEST));
    // One query is enough when the ATR is recognised at once; the table of cases below shows three
    // when it is not.
    EXPECT_EQ(state.StatusQueries, 1);
    EXPECT_EQ(state.Disconnects, 1);
    EXPECT_EQ(state.LastDisposition, DWORD(SCARD_UNPOWER_CARD));
    EXPECT_FALSE(list.Items(0)->Connected());

    // Same ATR, shorter UID: 04 A1 B2 C3 is 0xC3B2A104, or 3283263748, and the type changes from 9
    // to 3, so the type depends on the UID's length as well as on the ATR.
    state.Answer = QByteArray::fromHex("04A1B2C39000");
    EXPECT_EQ(list.GetCardNumber(type), 3283263748LL);
    EXPECT_EQ(type, 3);
}

TEST(SmartCardReaders, WhatAReadGivesForEachAnswerOfTheCardAndTheService)
{
    struct Case
    {
        const char *what;
        LONG connect;
        LONG transmit;
        const char *answer;
        LONG status;
        const char *atr;
        // 0 when no usable number was read, -1 when the reader or the service is gone.
        qint64 number;
        int type; // the caller's 42 when it stays unchanged
        // The ATR is asked for only after a UID was accepted, so a read that fails earlier expects
        // 0; an ATR that stays unknown or cannot be fetched expects 3 attempts.
        int statusQueries;
        // Set for a UID too long for the number: the read gives 0 as with no card, and only
        // UnsupportedUid() tells the two apart.
        bool unsupported;
    };
    // A failed connect gives 0 or -1 depending on its code, while a failed or refused command
    // gives 0. Without a known ATR the number is still returned and only the type becomes -1. A
    // zero in the connect, transmit and status columns means success.
    const Case cases[] = {
        {"no card", LONG(SCARD_E_NO_SMARTCARD), 0, "", 0, "", 0, 42, 0, false},
        {"card removed meanwhile", LONG(SCARD_W_REMOVED_CARD), 0, "", 0, "", 0, 42, 0, false},
        {"reader gone", LONG(SCARD_E_UNKNOWN_READER), 0, "", 0, "", -1, 42, 0, false},
        {"service stopped", LONG(SCARD_E_NO_SERVICE), 0, "", 0, "", -1, 42, 0, false},
        {"transmit failed", 0, LONG(SCARD_E_NOT_TRANSACTED), "", 0, "", 0, 42, 0, false},
        {"command refused", 0, 0, "6A81", 0, "", 0, 42, 0, false},
        {"unknown ATR", 0, 0, "04A1B2C39000", 0, "3B00", 3283263748LL, -1, 3, false},
        {"status queries fail", 0, 0, "04A1B2C39000", LONG(SCARD_E_NOT_TRANSACTED), "", 3283263748LL, -1, 3, false},
        {"10-byte UID", 0, 0, "FFFFFFFFFFFFFFFFFFFF9000", 0, "", 0, 42, 0, true},
    };
    for (const Case &c : cases) {
        // Taken anew for each case, so the counters checked below start at zero and no answer is
        // left over from the case before.
        const TWinSCardFunctions &table = FakeWinSCard();
        TFakeWinSCardState &state = FakeWinSCardState();
        state.Readers = {"Reader 0"};
        state.ConnectResult = c.connect;
        state.TransmitResult = c.transmit;
        state.Answer = QByteArray::fromHex(c.answer);
        state.StatusResult = c.status;
        state.Atr = QByteArray::fromHex(c.atr);
        TSmartCardReaderList list(table);
        list.Refresh(nullptr);
        list.SetSelectedIndex(0);
        // No case expects a read to give 42 as a type, so finding it afterwards means the caller's
        // variable was not written.
        int type = 42;
        EXPECT_EQ(list.GetCardNumber(type), c.number) << c.what;
        EXPECT_EQ(type, c.type) << c.what;
        EXPECT_EQ(state.StatusQueries, c.statusQueries) << c.what;
        EXPECT_EQ(list.UnsupportedUid().isEmpty(), !c.unsupported) << c.what;
        // Holds for failures after the connect too: a refused command such as 6A 81 must still end
        // in one disconnect.
        EXPECT_EQ(state.Disconnects, c.connect == 0 ? 1 : 0) << c.what << ": only an open connection is closed";
    }
}
