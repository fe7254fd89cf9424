/*
 * Runs one reader step by step, driven from outside by repeated calls of Poll. While no device is
 * held, a poll counts the devices and tries to reserve one; once it holds one, it reads the
 * device's state and does the one thing that state asks for. The held GUID is the state that links
 * the calls: empty means search, filled means carry on. Status text and read status are left
 * behind for display.
 */
#include "cards/readers/EmarReaderPoll.h"

#include "cards/readers/EmarFuncs.h"

TEmarReaderPoll::TEmarReaderPoll(const QString &aClientGuid, const QString &aAdminPassword,
                                 const QString &aProgrammerPassword)
    : fAdminPassword(aAdminPassword), fClientGuid(aClientGuid), fProgrammerPassword(aProgrammerPassword)
{
}

// Gives the reserved device back, so that it does not stay in use after this object is gone.
TEmarReaderPoll::~TEmarReaderPoll()
{
    Release();
}

void TEmarReaderPoll::Release()
{
    if (!fDeviceGuid.isEmpty())
        EmarUnuseDevice(fDeviceGuid, fClientGuid);
    // Cleared whether or not the library accepted the release, so a second Release does nothing
    // and the next Poll searches again.
    fDeviceGuid.clear();
}

void TEmarReaderPoll::Poll(const TCardHandler &aOnCard)
{
    // The library's own count of devices starts each look; a count of 0 drops a held device,
    // which has gone with the others.
    fDeviceReadStatus = EmarGetDeviceCount(fDeviceCount);
    // Only a successful count of 0 drops the device; a failed count says nothing about it and
    // keeps the reservation.
    if (fDeviceReadStatus && !fDeviceGuid.isEmpty() && fDeviceCount == 0)
        fDeviceGuid.clear();

    if (fDeviceGuid.isEmpty()) {
        if (fDeviceReadStatus) {
            fStatus = QStringLiteral("Liczba urządzeń: ") + QString::number(fDeviceCount);
            for (int index = 0; index < fDeviceCount; ++index) {
                quint8 kind = 0;
                QString guid;
                QString name;
                fDeviceReadStatus = EmarGetDeviceByIndex(index, kind, guid, name);
                if (fDeviceReadStatus && kind == CardReaderKind &&
                    (name == QLatin1String("{empty}") || name.isEmpty())) {
                    fDeviceReadStatus = EmarUseDevice(guid, fClientGuid);
                    // Held only once the reservation succeeded, so a filled GUID always stands for
                    // a device in use.
                    if (fDeviceReadStatus)
                        fDeviceGuid = guid;
                }
            }
        } else {
            fStatus = QStringLiteral("Nie znaleziono urządzeń!");
        }
    }
    // A device reserved just above is served in this same poll.
    if (!fDeviceGuid.isEmpty())
        PollHeldDevice(aOnCard);
}

// The state is read once per call, so a login and the card read that follows it take separate
// polls.
void TEmarReaderPoll::PollHeldDevice(const TCardHandler &aOnCard)
{
    quint16 state = 0;
    QString text;
    fDeviceReadStatus = EmarGetDeviceState(fDeviceGuid, fClientGuid, state, text);
    // The status text of the previous poll stays on show when the state cannot be read.
    if (!fDeviceReadStatus)
        return;
    try {
        // Default for states without a case of their own: state 5 shows as "5 - ", the text being
        // empty.
        fStatus = QString::number(state) + QStringLiteral(" - ") + text;
        bool ok = false;
        switch (state) {
        case edsNeedsAdminLogin:
            fStatus = QStringLiteral("Logowanie - admin ...");
            fDeviceReadStatus = EmarAuthenticate(fDeviceGuid, fClientGuid, fAdminPassword, ok);
            // A refused login leaves the "Logowanie" text standing, and the next poll tries again
            // if the device still asks.
            if (ok)
                fStatus = QStringLiteral("Zalogowano (1)");
            break;
        case edsNeedsProgrammerLogin:
            fStatus = QStringLiteral("Logowanie - programista ...");
            fDeviceReadStatus = EmarAuthenticate(fDeviceGuid, fClientGuid, fProgrammerPassword, ok);
            if (ok)
                fStatus = QStringLiteral("Zalogowano (2)");
            break;
        case edsWaitingForCard:
            fStatus = QStringLiteral("Oczekiwanie na kartę.");
            break;
        case edsCardNumberReady: {
            fStatus = QStringLiteral("Odczyt numeru karty.");
            QString number;
            fDeviceReadStatus = EmarGetCardNumber(fDeviceGuid, fClientGuid, number);
            if (!fDeviceReadStatus)
                break;
            bool isNumber = false;
            // Text that is no number becomes -1 and so joins 0 and negative numbers in the check
            // below; none of them reaches the host.
            qint64 cardId = number.toLongLong(&isNumber);
            if (!isNumber)
                cardId = -1;
            if (cardId <= 0) {
                fStatus = QStringLiteral("Błędny numer karty: ") + number + QLatin1Char('.');
                break;
            }
            // Without a handler the answer counts as 0. If the handler throws, the status keeps
            // the reading text set above.
            switch (aOnCard ? aOnCard(cardId) : 0) {
            case 1:
                fStatus = QStringLiteral("Błąd podczas rejestrowania karty.");
                break;
            case 2:
                fStatus = QStringLiteral("Karta już została odczytana.");
                break;
            default:
                fStatus = QStringLiteral("Zarejestrowano kartę: ") + number;
                break;
            }
            break;
        }
        default:
            break;
        }
    } catch (...) {
        // A host's failure ends this poll only; the next one starts afresh.
    }
}
