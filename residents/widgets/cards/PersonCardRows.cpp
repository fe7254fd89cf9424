/*
 * Turns a card assignment into the texts of its list row and decides which actions its dates
 * allow. Nothing is stored here: the functions work on what they are passed, so the caller asks
 * again after each change. An assignment passed in must have its card object, which is
 * dereferenced unchecked.
 */
#include "residents/widgets/cards/PersonCardRows.h"

#include "cards/model/EmCard.h"
#include "cards/model/EmCardXPassanger.h"
#include "core/util/FormatSettings.h"

namespace {

// A time of day without a date counts as not set.
bool DateSet(TDateTime aValue)
{
    return aValue.DatePart() != 0;
}

QString TextOrDash(const QString &aText)
{
    return aText.isEmpty() ? QStringLiteral("-") : aText;
}

} // namespace

// The captions, the row texts and TPersonCardColumn are matched by position; a new column goes
// into all three at the same place.
QStringList PersonCardColumnCaptions()
{
    return {QStringLiteral("Numer"),          QStringLiteral("Data utworzenia"), QStringLiteral("Data wydruku"),
            QStringLiteral("Data odebrania"), QStringLiteral("Data ważności"),   QStringLiteral("Data zastrzeżenia"),
            QStringLiteral("Data zwrotu"),    QStringLiteral("Data likwidacji"), QStringLiteral("Opis karty"),
            QStringLiteral("Kod kreskowy"),   QStringLiteral("Kod QR")};
}

QString PersonCardDateText(TDateTime aValue)
{
    if (aValue.DatePart() <= 0)
        return QStringLiteral("-");
    return DateToStr(TDateTime(aValue.DatePart()));
}

QStringList PersonCardRowTexts(const TEmCardXPassanger &aAssignment)
{
    const TEmCard &card = *aAssignment.EMcard();
    const QString number = card.CardNumber();
    return {number.isEmpty() ? QStringLiteral("(brak karty)") : number,
            PersonCardDateText(aAssignment.Created()),
            PersonCardDateText(aAssignment.PrintDate()),
            PersonCardDateText(aAssignment.DeliveryDate()),
            PersonCardDateText(aAssignment.ValidToDate()),
            PersonCardDateText(card.BlockedDate()),
            PersonCardDateText(aAssignment.ReturnDate()),
            PersonCardDateText(card.DisposalDate()),
            TextOrDash(aAssignment.PrintDesc()),
            TextOrDash(aAssignment.BarCode()),
            TextOrDash(aAssignment.QRCode())};
}

bool PersonCardActive(const TEmCardXPassanger &aAssignment, TDateTime aToday)
{
    const TEmCard &card = *aAssignment.EMcard();
    // Whole days are compared, so a card is still active on its last day whatever the time.
    return !DateSet(card.BlockedDate()) && !DateSet(card.DisposalDate()) && !DateSet(aAssignment.ReturnDate()) &&
           aAssignment.ValidToDate().DatePart() >= aToday.DatePart();
}

TPersonCardActions PersonCardActionsFor(const TEmCardXPassanger *aSelected, bool aReadOnly)
{
    TPersonCardActions actions;
    if (!aSelected)
        return actions;
    actions.Properties = true;
    if (aReadOnly)
        return actions;
    const TEmCard &card = *aSelected->EMcard();
    // A card with an id below 1 can be neither returned, blocked nor handed out, but the row may
    // still be deleted, printed or edited.
    const bool cardExists = card.Id() >= 1;
    const bool blocked = DateSet(card.BlockedDate());
    const bool delivered = DateSet(aSelected->DeliveryDate());
    const bool returned = DateSet(aSelected->ReturnDate());
    const bool printed = DateSet(aSelected->PrintDate());
    // A stored card that is printed but not delivered allows delivery, deletion, printing and
    // editing; once it is delivered, return and block replace deletion and printing.
    actions.Return = cardExists && !blocked && delivered;
    actions.Block = cardExists && !returned && delivered;
    actions.Delivery = cardExists && !returned && !blocked && printed;
    actions.Delete = !delivered;
    actions.Print = !blocked && !delivered && !returned;
    actions.Edit = !blocked && !returned;
    return actions;
}
