#pragma once

#include "cards/readers/WinSCard.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <utility>
#include <vector>

// One PC/SC reader: each read connects to the card on it, asks for the UID, derives the card type
// from the answer-to-reset and disconnects again, so no connection stays open between polls. Only
// the UID and the ATR are read; the card's memory never is.
class TSmartCardReader
{
public:
    TSmartCardReader(const TWinSCardFunctions &aFunctions, SCARDCONTEXT aContex, const QString &aName);
    ~TSmartCardReader();
    TSmartCardReader(const TSmartCardReader &) = delete;
    TSmartCardReader &operator=(const TSmartCardReader &) = delete;

    // The card number of the card on the reader: 0 when there is none (or it refused the
    // command), -1 when the reader is gone. On a number, CardType is its type code (-1 when the
    // ATR is not known); otherwise CardType keeps the caller's value.
    qint64 GetCardNumber(int &CardType);

    bool Connected() const { return fConnected; }
    void SetConnected(bool aValue) { fConnected = aValue; }
    qint64 LastCardId() const { return fLastCardId; }
    const QString &Name() const { return fName; }
    void SetName(const QString &aValue) { fName = aValue; }
    LONG RetCode() const { return fRetCode; }
    // The UID of the last read when it gave no valid card number; empty otherwise.
    const QByteArray &UnsupportedUid() const { return fUnsupportedUid; }

private:
    void Disconnect();
    void ZeroBuffers();
    int ReadCardType(bool aLongUid);

    static constexpr std::size_t BufferSize = 262;

    const TWinSCardFunctions &fFunctions;
    DWORD fActProtocol = 0;
    SCARDHANDLE fCard = 0;
    SCARD_IO_REQUEST fCardIOReq{};
    SCARDCONTEXT fContex = 0;
    std::array<BYTE, BufferSize> fRecvBuf{};
    DWORD fRecvLen = 0;
    LONG fRetCode = SCARD_S_SUCCESS;
    std::array<BYTE, BufferSize> fSendBuf{};
    DWORD fSendLen = 0;
    bool fConnected = false;
    qint64 fLastCardId = 0;
    QString fName;
    QByteArray fUnsupportedUid;
};

// The attached PC/SC readers and the one the user chose. The list holds one PC/SC context at a
// time, replaced at each refresh; readers whose name holds " SAM" (secure access modules of the
// same device) are not listed.
class TSmartCardReaderList
{
public:
    explicit TSmartCardReaderList(const TWinSCardFunctions &aFunctions = WinSCard());
    ~TSmartCardReaderList();
    TSmartCardReaderList(const TSmartCardReaderList &) = delete;
    TSmartCardReaderList &operator=(const TSmartCardReaderList &) = delete;

    // Re-reads the attached readers (and copies their names into aList when given); a failed
    // context or enumeration leaves the list empty, its code in RetCode.
    void Refresh(QStringList *aList);
    // Frees the readers; LastCardId 0, SelectedIndex -1, SelectedReader unchanged.
    void Clear();
    void ItemsTo(QStringList &aList) const;

    int Count() const { return int(fList.size()); }
    TSmartCardReader *Items(int ix) const { return fList.at(std::size_t(ix)).second.get(); }
    qint64 LastCardId() const { return fLastCardId; }
    int SelectedIndex() const { return fSelectedIndex; }
    // 0 .. Count-1 selects that reader; anything else selects none.
    void SetSelectedIndex(int aValue);
    const QString &SelectedReader() const { return fSelectedReader; }
    // Selects the reader of that name when it is listed; otherwise nothing changes.
    void SetSelectedReader(const QString &aValue);
    LONG RetCode() const { return fRetCode; }

    // GetCardNumber of the selected reader, kept in LastCardId; 0 when none is selected.
    qint64 GetCardNumber(int &CardType);
    // The selected reader's UnsupportedUid.
    QByteArray UnsupportedUid() const;

private:
    void ReleaseContext();
    int IndexOf(const QString &aName) const;

    const TWinSCardFunctions &fFunctions;
    SCARDCONTEXT fContex = 0;
    bool fHasContext = false;
    qint64 fLastCardId = 0;
    LONG fRetCode = SCARD_S_SUCCESS;
    std::vector<std::pair<QString, std::unique_ptr<TSmartCardReader>>> fList;
    int fSelectedIndex = -1;
    QString fSelectedReader;
};
