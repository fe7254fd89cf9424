/*
 * Polls the chosen card reader on a timer, passes what it reads to the host's handler and turns
 * the answer into a status line. The reader list, the EMAR poll and the alive flag are held
 * through shared pointers, and a running poll takes its own copies, because the handler may
 * destroy the frame. After each call that can reach the host the flag is tested before a member is
 * touched again. The options take effect, and the timer starts, when the interface is prepared, so
 * they have to be set before that.
 */
#include "cards/widgets/EmCardReaderChoiceFrame.h"

#include "cards/readers/EmarReaderPoll.h"
#include "cards/readers/SmartCardReaders.h"
#include "core/config/VQParams.h"
#include "core/users/UserSettings.h"
#include "ui/widgets/Named.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimer>

namespace {

// What the EMAR devices expect for their two logins.
const QString EmarAdminPassword = QStringLiteral("glowberrypuck");
const QString EmarProgrammerPassword = QStringLiteral("wickenfloss");

} // namespace

TFrameEmCardReaderChoice::TFrameEmCardReaderChoice(QWidget *aParent, const TWinSCardFunctions &aWinSCard)
    : TframeBaseEditor(aParent), fSmartCardReaders(std::make_shared<TSmartCardReaderList>(aWinSCard)),
      fAlive(std::make_shared<bool>(true))
{
    setObjectName(QStringLiteral("FrameEmCardReaderChoice"));
    resize(336, 110);
    gbReader = Named(new QGroupBox(QStringLiteral(" Czytnik "), this), "gbReader");
    gbReader->setGeometry(0, 0, 336, 110);
    lblKind = Named(new QLabel(QStringLiteral("Rodzaj:"), gbReader), "lblKind");
    lblKind->setGeometry(10, 22, 60, 20);
    rbtEmarReaders = Named(new QRadioButton(QStringLiteral("EMAR"), gbReader), "rbtEmarReaders");
    rbtEmarReaders->setGeometry(75, 22, 70, 20);
    rbtEmarReaders->setChecked(true);
    rbtNFCReaders = Named(new QRadioButton(QStringLiteral("Czytnik NFC"), gbReader), "rbtNFCReaders");
    rbtNFCReaders->setGeometry(155, 22, 110, 20);
    lblName = Named(new QLabel(QStringLiteral("Nazwa:"), gbReader), "lblName");
    lblName->setGeometry(10, 50, 60, 20);
    cbxCardReader = Named(new QComboBox(gbReader), "cbxCardReader");
    cbxCardReader->setEditable(false);
    cbxCardReader->setGeometry(75, 48, 251, 24);
    lblState = Named(new QLabel(QStringLiteral("Status: "), gbReader), "lblState");
    lblState->setGeometry(10, 80, 60, 20);
    edReaderState = Named(new QLineEdit(QStringLiteral("Status"), gbReader), "edReaderState");
    edReaderState->setReadOnly(true);
    edReaderState->setFrame(false);
    edReaderState->setGeometry(75, 80, 251, 20);
    tmrGetCardNumber = Named(new QTimer(this), "tmrGetCardNumber");
    tmrGetCardNumber->setInterval(PollInterval);

    connect(tmrGetCardNumber, &QTimer::timeout, this, &TFrameEmCardReaderChoice::tmrGetCardNumberTimer);
    // The user's choice only: a refresh that refills the list changes nothing of the settings.
    connect(cbxCardReader, &QComboBox::activated, this, &TFrameEmCardReaderChoice::cbxCardReaderChange);

    fAdminPassword = EmarAdminPassword;
    fProgrammerPassword = EmarProgrammerPassword;
    if (const TVQParams *params = AppParams())
        fClientGuid = params->Guid();
}

TFrameEmCardReaderChoice::~TFrameEmCardReaderChoice()
{
    // A poll that runs (this frame freed from its host's handler) sees this and leaves at once.
    *fAlive = false;
    tmrGetCardNumber->stop();
    // A poll still on the stack holds its own pointer to this object, so the object outlives the
    // frame until that poll returns.
    if (fEmarPoll)
        fEmarPoll->Release();
}

// The EMAR poll receives both passwords when it is built, so it is dropped here and the next
// EmarPoll builds one with the new value. SetProgrammerPassword does the same.
void TFrameEmCardReaderChoice::SetAdminPassword(const QString &aValue)
{
    fAdminPassword = aValue;
    fEmarPoll.reset();
}

void TFrameEmCardReaderChoice::SetProgrammerPassword(const QString &aValue)
{
    fProgrammerPassword = aValue;
    fEmarPoll.reset();
}

void TFrameEmCardReaderChoice::ReadParams(const TVariantArray &AParams)
{
    RefuseUnknownParams(AParams, 4);
    // Starts from the defaults, and an absent, empty or null element keeps its default: {Null,
    // False} gives EMAR offered, PC/SC not offered, kind 1 and no reader name. The result replaces
    // the earlier options as a whole, including any set through SetOptions.
    TEmCardReaderChoiceOptions options;
    const auto given = [&](std::size_t aIndex) { return aIndex < AParams.size() && !AParams[aIndex].IsEmptyOrNull(); };
    if (given(0))
        options.UseEmarReader = AParams[0].AsBoolean();
    if (given(1))
        options.UseNFCReader = AParams[1].AsBoolean();
    if (given(2))
        options.PreferredKind = AParams[2].AsInteger();
    if (given(3))
        options.ReaderName = AParams[3].AsString();
    SetOptions(options);
}

void TFrameEmCardReaderChoice::DoPrepareInterface(TDatabaseItem *DatabaseItem, bool AReadOnly)
{
    TframeBaseEditor::DoPrepareInterface(DatabaseItem, AReadOnly);
    fReaderName = fOptions.ReaderName.isEmpty() ? ReadNFCReaderName() : fOptions.ReaderName;
    rbtEmarReaders->setVisible(fOptions.UseEmarReader);
    // A button is checked only when its kind is both offered and preferred. With EMAR not offered
    // and kind 1 preferred neither is checked, and the timer then polls nothing until the user
    // picks a kind.
    rbtEmarReaders->setChecked(fOptions.UseEmarReader && fOptions.PreferredKind == 1);
    rbtNFCReaders->setVisible(fOptions.UseNFCReader);
    rbtNFCReaders->setChecked(fOptions.UseNFCReader && fOptions.PreferredKind == 2);
    // Neither checked (a kind preferred that is not offered): the radio group needs one of them
    // unchecked explicitly, which setChecked(false) on the other does not do.
    if (!rbtEmarReaders->isChecked() && !rbtNFCReaders->isChecked()) {
        rbtEmarReaders->setAutoExclusive(false);
        rbtEmarReaders->setChecked(false);
        rbtNFCReaders->setAutoExclusive(false);
        rbtNFCReaders->setChecked(false);
        rbtEmarReaders->setAutoExclusive(true);
        rbtNFCReaders->setAutoExclusive(true);
    }
    // Closes the gap when EMAR is hidden. QRect::right() is x + width - 1, so the EMAR button at
    // 75, 70 wide, ends at 144 and the NFC button starts at 155; without EMAR it starts at 75.
    if (fOptions.UseEmarReader)
        rbtNFCReaders->move(rbtEmarReaders->geometry().right() + 1 + 10, rbtNFCReaders->y());
    else
        rbtNFCReaders->move(rbtEmarReaders->x(), rbtNFCReaders->y());
    if (rbtNFCReaders->isChecked())
        SelectReader(fReaderName);
    tmrGetCardNumber->start();
}

void TFrameEmCardReaderChoice::FillReaderNames(const QStringList &aNames)
{
    const QSignalBlocker blocker(cbxCardReader);
    cbxCardReader->clear();
    cbxCardReader->addItems(aNames);
}

void TFrameEmCardReaderChoice::SelectReader(const QString &aName)
{
    QStringList names;
    fSmartCardReaders->Refresh(&names);
    FillReaderNames(names);
    // Leaves before the name is saved, so having no reader attached does not overwrite the user's
    // setting with an empty name.
    if (fSmartCardReaders->Count() == 0) {
        edReaderState->setText(QStringLiteral("Nie znaleziono urządzeń."));
        return;
    }
    // A name that is not in the list gives -1, which qMax turns into 0, the first reader: with
    // readers A and B, "B" gives 1 and "C" gives 0. fReaderName stays as it is, so a later rescan
    // asks for the wanted reader again.
    const int index = aName.isEmpty() ? 0 : qMax(0, int(names.indexOf(aName)));
    fSmartCardReaders->SetSelectedIndex(index);
    {
        const QSignalBlocker blocker(cbxCardReader);
        cbxCardReader->setCurrentIndex(index);
    }
    edReaderState->setText(QStringLiteral("gotowy"));
    WriteNFCReaderName(cbxCardReader->currentText());
}

void TFrameEmCardReaderChoice::cbxCardReaderChange()
{
    // Keeps three places in step: the reader that is polled, the name used when the list is
    // rescanned, and the user's saved setting.
    fSmartCardReaders->SetSelectedReader(cbxCardReader->currentText());
    fReaderName = cbxCardReader->currentText();
    WriteNFCReaderName(cbxCardReader->currentText());
}

void TFrameEmCardReaderChoice::DoCardRecognized(qint64 aCardID, int aCardType, int &aError)
{
    // Recognition is disabled until the host turns it on. In that case, or without a handler,
    // aError keeps the caller's value.
    if (fDisableCardRecognization || !fOnCardRecognized)
        return;
    // A copy: the host may free the frame, and with it this handler, while it runs.
    const TOnCardRecognized handler = fOnCardRecognized;
    handler(aCardID, aCardType, aError);
}

void TFrameEmCardReaderChoice::tmrGetCardNumberTimer()
{
    // Returns before the timer is stopped, so it goes on ticking and polling begins by itself once
    // recognition is enabled. fReadingMifare stops a second poll when the handler runs an event
    // loop of its own or calls this method.
    if (fReadingMifare || fDisableCardRecognization)
        return;
    fReadingMifare = true;
    tmrGetCardNumber->stop();
    const std::shared_ptr<bool> alive = fAlive;
    try {
        if (rbtEmarReaders->isChecked())
            EmarPoll();
        else if (rbtNFCReaders->isChecked())
            NFCPoll();
    } catch (...) {
        // A poll's failure is the next poll's to retry; the timer runs on.
    }
    // Only the local alive may be read here, as the frame and its members may be gone.
    if (!*alive)
        return;
    fReadingMifare = false;
    // Starting again here makes the interval count from the end of the poll, so a slow reader does
    // not cause ticks to pile up.
    tmrGetCardNumber->start();
}

bool TFrameEmCardReaderChoice::NFCPoll()
{
    // Kept for the whole poll, whatever the host does with the frame.
    const std::shared_ptr<TSmartCardReaderList> readers = fSmartCardReaders;
    const std::shared_ptr<bool> alive = fAlive;
    // An empty list is scanned again at each poll, which is how a reader plugged in later is
    // found; SelectReader then picks the remembered one.
    if (readers->Count() == 0) {
        QStringList names;
        readers->Refresh(&names);
        FillReaderNames(names);
        if (readers->Count() > 0)
            SelectReader(fReaderName);
    }
    if (readers->Count() == 0)
        return true;
    int cardType = 0;
    const qint64 number = readers->GetCardNumber(cardType);
    // A negative number means that the read failed. Emptying the list makes the next poll scan for
    // readers again.
    if (number < 0) {
        readers->Clear();
        ShowStatusText(QStringLiteral("Nie znaleziono urządzeń"), false);
        return true;
    }
    QString status = QStringLiteral("0");
    int error = 0;
    if (number > 0) {
        DoCardRecognized(number, cardType, error);
        if (!*alive)
            return false;
        // The leading digit is the colour mark that ShowStatus strips. Card 1234 with error 0
        // shows "Dodano kartę: 1234" in the normal colour, error 2 shows its message in red, and a
        // value outside 1 to 3 counts as taken.
        switch (error) {
        case 1:
            status = QStringLiteral("1Błąd podczas rejestrowania karty.");
            break;
        case 2:
            status = QStringLiteral("1Karta już została odczytana.");
            break;
        case 3:
            status = QStringLiteral("1Karta jest już zarejestrowana.");
            break;
        default:
            status = QStringLiteral("0Dodano kartę: ") + QString::number(number);
            break;
        }
    } else {
        // No card: the host hears of it at every poll.
        const QByteArray unsupported = readers->UnsupportedUid();
        DoCardRecognized(0, 0, error);
        if (!*alive)
            return false;
        // The UID is shown as spaced upper-case hex, so the bytes 0x04 0xA1 read "04 A1". Without
        // one the status stays "0", which shows as "gotowy".
        if (!unsupported.isEmpty())
            status = QStringLiteral("1Nieobsługiwany numer UID karty: ") +
                     QString::fromLatin1(unsupported.toHex(' ').toUpper()) + QLatin1Char('.');
    }
    ShowStatus(status);
    return true;
}

bool TFrameEmCardReaderChoice::EmarPoll()
{
    // Built at the first poll and then kept, so the client's GUID and the passwords are those of
    // that moment.
    if (!fEmarPoll)
        fEmarPoll = std::make_shared<TEmarReaderPoll>(fClientGuid, fAdminPassword, fProgrammerPassword);
    const std::shared_ptr<TEmarReaderPoll> poll = fEmarPoll;
    const std::shared_ptr<bool> alive = fAlive;
    // The callback hands the host's error code back to the poll, or 0 without calling the host
    // once the frame is gone. It holds alive by reference, so it may run only while Poll is
    // running.
    poll->Poll([this, &alive](qint64 aCardID) {
        int error = 0;
        if (*alive)
            DoCardRecognized(aCardID, 0, error);
        return error;
    });
    if (!*alive)
        return false;
    // The text has no colour mark here, so it bypasses ShowStatus, which would cut off its first
    // character.
    ShowStatusText(poll->Status(), poll->DeviceReadStatus());
    return true;
}

void TFrameEmCardReaderChoice::ShowStatus(const QString &aStatus)
{
    const bool normal = aStatus.startsWith(QLatin1Char('0'));
    // At most 255 characters after the mark are shown.
    ShowStatusText(aStatus.size() <= 1 ? QStringLiteral("gotowy") : aStatus.mid(1, 255), normal);
}

void TFrameEmCardReaderChoice::ShowStatusText(const QString &aText, bool aNormal)
{
    // Starts from the field's own palette, so only the text colour changes; the normal colour is
    // the frame's, which brings the field back from red.
    QPalette palette = edReaderState->palette();
    palette.setColor(QPalette::Text, aNormal ? this->palette().color(QPalette::WindowText) : QColor(Qt::red));
    edReaderState->setPalette(palette);
    edReaderState->setText(aText);
}
