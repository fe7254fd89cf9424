/*
 * Reads card numbers and types through the PC/SC functions it is given. The list owns the context
 * and one object per reader; Refresh has to run first, since it opens the context, lists the
 * readers and restores the selection by name. A read then goes to the selected reader, which
 * connects, asks for the UID, looks up the card type and disconnects, all within one call, so no
 * card is meant to stay connected between reads. Return codes are kept for the caller to query.
 */
#include "cards/readers/SmartCardReaders.h"

#include "cards/readers/CardRecognition.h"

#include <cstring>

TSmartCardReader::TSmartCardReader(const TWinSCardFunctions &aFunctions, SCARDCONTEXT aContex, const QString &aName)
    : fFunctions(aFunctions), fContex(aContex), fName(aName)
{
}

// Still connected here means an earlier disconnect failed, so it is tried once more. The buffers
// are wiped so that no card data stays in them.
TSmartCardReader::~TSmartCardReader()
{
    if (fConnected)
        Disconnect();
    ZeroBuffers();
}

void TSmartCardReader::ZeroBuffers()
{
    fSendBuf.fill(0);
    fRecvBuf.fill(0);
}

// Answers the card number, 0 when no usable card was read, or -1 when the reader or the PC/SC
// library is not there. CardType is written only along with a number.
qint64 TSmartCardReader::GetCardNumber(int &CardType)
{
    // Cleared before anything can return, so a UID refused in an earlier read is not reported
    // again.
    fUnsupportedUid.clear();
    if (!fFunctions.CanRead())
        return -1;
    const QByteArray name = fName.toUtf8();
    // Shared mode lets other programs use the reader too. Either protocol will do; the one agreed
    // on comes back in fActProtocol and is needed for the transmit.
    fRetCode = fFunctions.SCardConnect(fContex, name.constData(), SCARD_SHARE_SHARED,
                                       SCARD_PROTOCOL_T0 | SCARD_PROTOCOL_T1, &fCard, &fActProtocol);
    fConnected = fRetCode == SCARD_S_SUCCESS;
    if (!fConnected)
        return IsReaderGoneCode(fRetCode) ? -1 : 0;

    ZeroBuffers();
    std::memcpy(fSendBuf.data(), GetUidCommand, sizeof GetUidCommand);
    fSendLen = sizeof GetUidCommand;
    // Goes in as the room for the answer and comes back as its length, so it must be set again
    // before each transmit.
    fRecvLen = 255;
    // The request's length is that of the structure pcsc-lite defines, not the 8 bytes of a
    // 32-bit system.
    fCardIOReq.dwProtocol = fActProtocol;
    fCardIOReq.cbPciLength = sizeof(SCARD_IO_REQUEST);
    fRetCode =
        fFunctions.SCardTransmit(fCard, &fCardIOReq, fSendBuf.data(), fSendLen, nullptr, fRecvBuf.data(), &fRecvLen);
    qint64 number = 0;
    if (fRetCode == SCARD_S_SUCCESS) {
        const std::size_t length = fRecvLen < BufferSize ? fRecvLen : BufferSize;
        // Decoded into a value of its own before the card type is read, because that read reuses
        // fRecvBuf.
        const TUidAnswer answer = DecodeUidAnswer(fRecvBuf.data(), length);
        if (answer.Kind == TUidAnswerKind::uakNumber) {
            number = answer.Number;
            CardType = ReadCardType(answer.LongUid);
            fLastCardId = number;
        } else if (answer.Kind == TUidAnswerKind::uakUnsupported) {
            // Keeps the UID without its two status bytes. An unsupported answer has at least those
            // two, so the length cannot wrap below zero.
            fUnsupportedUid = QByteArray(reinterpret_cast<const char *>(fRecvBuf.data()), qsizetype(length - 2));
        }
    }
    // Also done after a failed transmit, as the connection was made. It overwrites fRetCode, so
    // RetCode then tells of the disconnect.
    Disconnect();
    return number;
}

// Needs the open connection. Tries up to three times, both when the status call fails and when the
// answer matches no known type, so an unknown card costs three calls before -1.
int TSmartCardReader::ReadCardType(bool aLongUid)
{
    int cardType = -1;
    for (int attempt = 0; attempt < 3 && cardType == -1; ++attempt) {
        ZeroBuffers();
        // The reader's name comes back here too; it is not used.
        char readerName[1024];
        // Both lengths are overwritten by the call, so each attempt sets them to the full room
        // again.
        DWORD readerLen = sizeof readerName;
        DWORD state = 0;
        DWORD atrLen = BufferSize;
        fRetCode =
            fFunctions.SCardStatus(fCard, readerName, &readerLen, &state, &fActProtocol, fRecvBuf.data(), &atrLen);
        if (fRetCode == SCARD_S_SUCCESS)
            cardType = CardTypeFromAtr(fRecvBuf.data(), atrLen < BufferSize ? atrLen : BufferSize, aLongUid);
    }
    return cardType;
}

// Cuts the card's power. A failure leaves fConnected true, which makes the destructor try again.
void TSmartCardReader::Disconnect()
{
    fRetCode = fFunctions.SCardDisconnect(fCard, SCARD_UNPOWER_CARD);
    fConnected = fRetCode != SCARD_S_SUCCESS;
}

TSmartCardReaderList::TSmartCardReaderList(const TWinSCardFunctions &aFunctions) : fFunctions(aFunctions) {}

// The readers go first, because one that is still connected disconnects in its destructor and
// needs the context for that.
TSmartCardReaderList::~TSmartCardReaderList()
{
    Clear();
    ReleaseContext();
}

void TSmartCardReaderList::ReleaseContext()
{
    if (fHasContext && fFunctions.SCardReleaseContext)
        fFunctions.SCardReleaseContext(fContex);
    // Reset so that a second release does nothing.
    fHasContext = false;
    fContex = 0;
}

// The selected reader's name is left alone on purpose: Refresh uses it to find the same reader
// again.
void TSmartCardReaderList::Clear()
{
    fList.clear();
    fLastCardId = 0;
    fSelectedIndex = -1;
}

void TSmartCardReaderList::Refresh(QStringList *aList)
{
    if (aList)
        aList->clear();
    Clear();
    // The old readers hold the old context, so they are destroyed above before it is released.
    ReleaseContext();
    if (!fFunctions.CanRead()) {
        // No PC/SC library: an empty list, as with no readers.
        fRetCode = SCARD_E_NO_SERVICE;
        return;
    }
    fRetCode = fFunctions.SCardEstablishContext(SCARD_SCOPE_USER, nullptr, nullptr, &fContex);
    if (fRetCode != SCARD_S_SUCCESS) {
        fContex = 0;
        return;
    }
    fHasContext = true;

    // Asked for the length first: UTF-8 names of many readers outgrow any fixed buffer.
    DWORD length = 0;
    fRetCode = fFunctions.SCardListReaders(fContex, nullptr, nullptr, &length);
    QByteArray names;
    if (fRetCode == SCARD_S_SUCCESS) {
        // One byte more than asked for, so a zero follows even a list that lacks its own end mark.
        names.resize(qsizetype(length) + 1, '\0');
        fRetCode = fFunctions.SCardListReaders(fContex, nullptr, names.data(), &length);
    }
    if (fRetCode == SCARD_S_SUCCESS) {
        const qsizetype end = qMin(qsizetype(length), names.size() - 1);
        qsizetype start = 0;
        // Each name ends in a zero and an empty name ends the list. For A, 0, B, 0, 0 the start
        // goes 0, 2, 4 and stops there, having found A and B.
        while (start < end && names.at(start) != '\0') {
            qsizetype stop = names.indexOf('\0', start);
            if (stop < 0 || stop > end)
                stop = end;
            const QString name = QString::fromUtf8(names.constData() + start, stop - start);
            // The space is part of the match and case is not: "Reader sam 0" is left out, while a
            // name beginning with "SAM" stays.
            if (!name.toUpper().contains(QLatin1String(" SAM")))
                fList.emplace_back(name, std::make_unique<TSmartCardReader>(fFunctions, fContex, name));
            start = stop + 1;
        }
    }

    const int selected = fSelectedReader.isEmpty() ? -1 : IndexOf(fSelectedReader);
    // If the reader is no longer listed, this forgets its name too, and it is not selected by
    // itself when it comes back. The early returns above keep the name for the next Refresh.
    SetSelectedIndex(selected);
    if (aList)
        ItemsTo(*aList);
}

void TSmartCardReaderList::ItemsTo(QStringList &aList) const
{
    aList.clear();
    for (const auto &entry : fList)
        aList.append(entry.first);
}

// Compares exactly, case included; of two equal names the first is found.
int TSmartCardReaderList::IndexOf(const QString &aName) const
{
    for (std::size_t i = 0; i < fList.size(); ++i)
        if (fList[i].first == aName)
            return int(i);
    return -1;
}

// An index out of range clears the selection, so -1 is the way to select nothing.
void TSmartCardReaderList::SetSelectedIndex(int aValue)
{
    if (aValue >= 0 && aValue < Count()) {
        fSelectedIndex = aValue;
        fSelectedReader = fList[std::size_t(aValue)].first;
    } else {
        fSelectedIndex = -1;
        fSelectedReader.clear();
    }
}

void TSmartCardReaderList::SetSelectedReader(const QString &aValue)
{
    const int index = IndexOf(aValue);
    // An unknown name leaves the present selection as it is, unlike an index out of range.
    if (index >= 0)
        SetSelectedIndex(index);
}

qint64 TSmartCardReaderList::GetCardNumber(int &CardType)
{
    // No selection answers 0, just like a reader without a card, and leaves the last card and
    // return code unchanged.
    if (fSelectedIndex < 0 || fSelectedIndex >= Count())
        return 0;
    TSmartCardReader &reader = *fList[std::size_t(fSelectedIndex)].second;
    // Takes 0 and -1 as well, so it holds the outcome of the last read and not the last good
    // number.
    fLastCardId = reader.GetCardNumber(CardType);
    fRetCode = reader.RetCode();
    return fLastCardId;
}

// Concerns the selected reader's latest read: filled only if that gave a UID outside the accepted
// range, empty otherwise.
QByteArray TSmartCardReaderList::UnsupportedUid() const
{
    if (fSelectedIndex < 0 || fSelectedIndex >= Count())
        return {};
    return fList[std::size_t(fSelectedIndex)].second->UnsupportedUid();
}
