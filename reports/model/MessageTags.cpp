#include "reports/model/MessageTags.h"

#include <QLocale>

#include <functional>

namespace {

// Cards and reductions whose end is less than this many days away are listed as running out.
constexpr qint64 RunningOutDays = 30;
// An empty end date counts as this one: never running out.
const QDate NoEndDate(2199, 12, 31);

struct TCardTags
{
    QString Start;
    QString End;
    QString Number;
    QString BarCode;
    QString ValidTo;
    QString NoneSelected;
    bool PickUp;
};

const TCardTags ValidityTags{QStringLiteral("%LISTA_KART_WAŻNOŚĆ_START%"),
                             QStringLiteral("%LISTA_KART_WAŻNOŚĆ_KONIEC%"),
                             QStringLiteral("%KARTA_WAŻNOŚĆ_NUMER%"),
                             QStringLiteral("%KARTA_WAŻNOŚĆ_KOD_KRESKOWY%"),
                             QStringLiteral("%KARTA_WAŻNOŚĆ_WAŻNA_DO%"),
                             QStringLiteral("Brak nieważnych kart lub karty ze zbliżającym się końcem ważności."),
                             false};
const TCardTags PickUpTags{QStringLiteral("%LISTA_KART_ODBIÓR_START%"),
                           QStringLiteral("%LISTA_KART_ODBIÓR_KONIEC%"),
                           QStringLiteral("%KARTA_ODBIÓR_NUMER%"),
                           QStringLiteral("%KARTA_ODBIÓR_KOD_KRESKOWY%"),
                           QStringLiteral("%KARTA_ODBIÓR_WAŻNA_DO%"),
                           QStringLiteral("Brak kart do obioru."),
                           true};
const QString ReductionStart = QStringLiteral("%LISTA_ULG_START%");
const QString ReductionEnd = QStringLiteral("%LISTA_ULG_KONIEC%");
const QString ReductionName = QStringLiteral("%ULGA_NAZWA%");
const QString ReductionValidTo = QStringLiteral("%ULGA_WAŻNA_DO%");

QDate EndDate(TDateTime aDate)
{
    return aDate.Value() == 0.0 ? NoEndDate : aDate.ToQDate();
}

bool RunsOut(const QDate &aEnd, const QDate &aToday)
{
    return aToday.daysTo(aEnd) < RunningOutDays;
}

class TTagFiller
{
public:
    TTagFiller(const TMessageRecipient &aRecipient, const TMessageTagOptions &aOptions)
        : FRecipient(aRecipient), FOptions(aOptions)
    {
    }

    QString Data(const QString &aText) const { return FOptions.Html ? aText.toHtmlEscaped() : aText; }
    QString Date(const QDate &aDate) const
    {
        return FOptions.DateFormat.isEmpty() ? QLocale().toString(aDate, QLocale::ShortFormat)
                                             : aDate.toString(FOptions.DateFormat);
    }

    // The text once per selected card (aRepeat), or for the first only.
    QString Cards(const QString &aText, const TCardTags &aTags, bool aRepeat) const
    {
        if (!aText.contains(aTags.Number) && !aText.contains(aTags.BarCode) && !aText.contains(aTags.ValidTo))
            return aText;
        if (FRecipient.Cards.isEmpty())
            return QStringLiteral("Brak przypisanych kart do wybranego mieszkańca.");
        QString out;
        bool any = false;
        for (const TMessageCard &card : FRecipient.Cards) {
            const bool selected =
                aTags.PickUp ? card.DeliveryDate.Value() == 0.0 : RunsOut(EndDate(card.ValidToDate), FOptions.Today);
            if (!selected)
                continue;
            any = true;
            QString copy = aText;
            copy.replace(aTags.Number, Data(card.PrintDesc.isEmpty() ? card.CardNumber : card.PrintDesc));
            copy.replace(aTags.BarCode, card.BarCode.isEmpty() ? QStringLiteral("-") : Data(card.BarCode));
            copy.replace(aTags.ValidTo,
                         card.ValidToDate.Value() == 0.0 ? QStringLiteral("zawsze") : Date(card.ValidToDate.ToQDate()));
            out += copy;
            if (!aRepeat)
                break;
        }
        return any ? out : aTags.NoneSelected;
    }

    QString Reductions(const QString &aText, bool aRepeat) const
    {
        if (!aText.contains(ReductionName) && !aText.contains(ReductionValidTo))
            return aText;
        if (FRecipient.Reductions.isEmpty())
            return QStringLiteral("Brak przypisanych ulg do wybranego mieszkańca.");
        QString out;
        bool any = false;
        for (const TMessageReduction &reduction : FRecipient.Reductions) {
            const QDate end = std::min(EndDate(reduction.ValidTo), EndDate(reduction.RedValidTo));
            if (!RunsOut(end, FOptions.Today))
                continue;
            any = true;
            QString copy = aText;
            copy.replace(ReductionName, Data(reduction.ReductionName));
            copy.replace(ReductionValidTo, Date(end));
            out += copy;
            if (!aRepeat)
                break;
        }
        return any ? out : QStringLiteral("Brak nieważnych ulg lub ulgi ze zbliżającym się końcem ważności.");
    }

private:
    const TMessageRecipient &FRecipient;
    const TMessageTagOptions &FOptions;
};

// Each block from a start tag to the next end tag after it, tags included, replaced by its
// expansion; the search goes on where the expansion begins, so nothing before it is read again.
QString ReplaceBlocks(const QString &aText, const QString &aStart, const QString &aEnd,
                      const std::function<QString(const QString &)> &aExpand)
{
    QString out;
    QString rest = aText;
    for (;;) {
        const qsizetype start = rest.indexOf(aStart);
        if (start < 0)
            break;
        const qsizetype end = rest.indexOf(aEnd, start + aStart.size());
        if (end < 0)
            break;
        out += QStringView(rest).left(start);
        rest = aExpand(rest.mid(start + aStart.size(), end - start - aStart.size())) + rest.mid(end + aEnd.size());
    }
    return out + rest;
}

} // namespace

QString ReplaceMessageTags(const QString &aContent, const TMessageRecipient &aRecipient,
                           const TMessageTagOptions &aOptions)
{
    const TTagFiller filler(aRecipient, aOptions);
    QString text = aContent;
    text = ReplaceBlocks(text, ValidityTags.Start, ValidityTags.End,
                         [&](const QString &aBlock) { return filler.Cards(aBlock, ValidityTags, true); });
    text = ReplaceBlocks(text, PickUpTags.Start, PickUpTags.End,
                         [&](const QString &aBlock) { return filler.Cards(aBlock, PickUpTags, true); });
    text = ReplaceBlocks(text, ReductionStart, ReductionEnd,
                         [&](const QString &aBlock) { return filler.Reductions(aBlock, true); });
    text = filler.Cards(text, ValidityTags, false);
    text = filler.Cards(text, PickUpTags, false);
    text = filler.Reductions(text, false);
    text.replace(QStringLiteral("%PRACOWNIK%"), filler.Data(aOptions.Employee));
    text.replace(QStringLiteral("%MIESZKANIEC_IMIĘ%"), filler.Data(aRecipient.FirstName));
    text.replace(QStringLiteral("%MIESZKANIEC_NAZWISKO%"), filler.Data(aRecipient.LastName));
    return text;
}

namespace {

QString DialledCharacters(const QString &aNumber)
{
    QString number;
    for (const QChar c : aNumber)
        if (c == QLatin1Char('+') || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            number += c;
    return number;
}

} // namespace

QString SmsNumber(const QString &aMobilePhone, const QString &aPhone)
{
    const QString mobile = DialledCharacters(aMobilePhone);
    return mobile.isEmpty() ? DialledCharacters(aPhone) : mobile;
}
