#pragma once

#include "platform/datetime/DateTime.h"

#include <QString>
#include <QStringList>

class TEmCardXPassanger;

// The card list of the person editor, one row per card assignment: the texts of its columns and
// which actions the selected row allows.
enum TPersonCardColumn
{
    pccNumber,
    pccCreated,
    pccPrintDate,
    pccDeliveryDate,
    pccValidToDate,
    pccBlockedDate,
    pccReturnDate,
    pccDisposalDate,
    pccPrintDesc,
    pccBarCode,
    pccQRCode,
    pccCount
};

// "Numer", "Data utworzenia" ... "Kod QR".
QStringList PersonCardColumnCaptions();
// The texts of every column: "-" for a date whose date part is 0 or less and for an empty text,
// "(brak karty)" for an assignment whose card has no number.
QStringList PersonCardRowTexts(const TEmCardXPassanger &aAssignment);
QString PersonCardDateText(TDateTime aValue);

// The card is in use on aToday: not blocked, not disposed of, not returned and valid until then.
bool PersonCardActive(const TEmCardXPassanger &aAssignment, TDateTime aToday);

// The buttons the selected row enables ("Duplikuj kartę" is not among them).
struct TPersonCardActions
{
    bool Return = false;
    bool Block = false;
    bool Properties = false;
    bool Print = false;
    bool Delete = false;
    bool Edit = false;
    bool Delivery = false;

    bool operator==(const TPersonCardActions &) const = default;
};
// Nothing without a row; with one, its properties, and unless aReadOnly what its dates allow.
TPersonCardActions PersonCardActionsFor(const TEmCardXPassanger *aSelected, bool aReadOnly);
