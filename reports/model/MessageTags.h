#pragma once

// Filling a message template's tags with a resident's data: the lists of cards that wait to be
// picked up or run out, of reductions that run out, and the names. An e-mail gets its names,
// numbers and bar codes HTML-escaped; an SMS takes them as they are.
#include "platform/datetime/DateTime.h"

#include <QDate>
#include <QList>
#include <QString>

// One card assignment of the resident, in the resident's order.
struct TMessageCard
{
    QString PrintDesc;  // the number printed on the card, when it has its own
    QString CardNumber; // the card's own number
    QString BarCode;
    TDateTime ValidToDate;  // 0: valid for ever
    TDateTime DeliveryDate; // 0: not handed over yet
};

struct TMessageReduction
{
    QString ReductionName;
    TDateTime ValidTo;    // 0: no end
    TDateTime RedValidTo; // the reduction's own end; 0: none
};

struct TMessageRecipient
{
    QString FirstName;
    QString LastName;
    QList<TMessageCard> Cards;
    QList<TMessageReduction> Reductions;
};

struct TMessageTagOptions
{
    QString Employee; // the logged-in clerk's name
    QDate Today;
    bool Html = true; // an e-mail: the resident's data escaped
    // The date format in the program's letters ("yyyy-mm-dd": "mm" is the month); the short date
    // format in force when empty.
    QString DateFormat;
};

// The content with every tag replaced: card-validity, card pick-up and reduction list blocks (each
// block, tags included, once per selected card or reduction), then the single tags of each kind
// (the first selected one), then "%PRACOWNIK%" and the resident's names. A start tag without its
// end stays in the text. Tags are read from aContent alone: what they are filled with goes in as it
// is, however much it looks like a tag.
QString ReplaceMessageTags(const QString &aContent, const TMessageRecipient &aRecipient,
                           const TMessageTagOptions &aOptions);

// The number an SMS goes to: the "+" and digits of the mobile number, in order, else those of the
// other number; empty when neither has any.
QString SmsNumber(const QString &aMobilePhone, const QString &aPhone);

// How many messages an SMS of this text takes: 160 characters of the GSM alphabet in one (153 in
// each part of a longer one; "^{}\\[~]|€" count twice), or 70 in one and 67 in each part once a
// character outside it (a Polish letter) makes it a Unicode message. 0 for an empty text.
int SmsPartCount(const QString &aText);
