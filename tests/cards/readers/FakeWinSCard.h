#pragma once

// A PC/SC table whose functions answer from one scripted state: the readers' names, whether a
// reader is gone, the card's UID answer and ATR, and a record of every call.
#include "cards/readers/WinSCard.h"

#include <QByteArray>
#include <QStringList>

struct TFakeWinSCardState
{
    LONG EstablishResult = SCARD_S_SUCCESS;
    // The multi-string's names, each followed by a zero, and one more zero at the end.
    QStringList Readers;
    LONG ConnectResult = SCARD_S_SUCCESS;
    LONG TransmitResult = SCARD_S_SUCCESS;
    QByteArray Answer;
    LONG StatusResult = SCARD_S_SUCCESS;
    QByteArray Atr;

    int Establishes = 0;
    int Releases = 0;
    int Connects = 0;
    int Transmits = 0;
    int StatusQueries = 0;
    int Disconnects = 0;
    QByteArray LastReaderName;
    QByteArray LastCommand;
    unsigned long LastPciLength = 0;
    DWORD LastDisposition = 0;
};

// The state the fake's functions answer from; reset by each FakeWinSCard().
TFakeWinSCardState &FakeWinSCardState();
// A table of the fake's functions, with a fresh state.
const TWinSCardFunctions &FakeWinSCard();
