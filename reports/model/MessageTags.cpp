/*
 * Turns a message template into finished text and works out where an SMS goes and how many parts
 * it takes. ReplaceMessageTags cuts the template into pieces, expands the list blocks, fills the
 * single card and reduction tags, and joins the pieces while putting in the names. Between these
 * steps the message stays a list of pieces in which filled data is plain text, so no later step
 * can take it for a tag. TTagFiller picks the cards and reductions and formats their data. The SMS
 * functions stand apart and share nothing with the filling.
 */
#include "reports/model/MessageTags.h"

#include "core/util/FormatSettings.h"

#include <QStringView>

#include <algorithm>
#include <functional>
#include <initializer_list>

namespace {

// Cards and reductions whose end is less than this many days away are listed as running out.
constexpr qint64 RunningOutDays = 30;
// An empty end date counts as this one: never running out.
const QDate NoEndDate(2199, 12, 31);

// The tags a template may hold. The template's text is cut into text and tags once; what a tag is
// filled with is text from then on, so data that reads like a tag (a bar code "%ULGA_NAZWA%") is
// never filled again.
enum TTag
{
    // The order must be that of the strings in TagText, which is indexed by these values. They
    // start at 0, which leaves -1 free to mark a piece of text.
    tagValidityStart,
    tagValidityEnd,
    tagValidityNumber,
    tagValidityBarCode,
    tagValidityValidTo,
    tagPickUpStart,
    tagPickUpEnd,
    tagPickUpNumber,
    tagPickUpBarCode,
    tagPickUpValidTo,
    tagReductionStart,
    tagReductionEnd,
    tagReductionName,
    tagReductionValidTo,
    tagEmployee,
    tagFirstName,
    tagLastName,
    // Not a tag: it sizes the array in TagText and ends the search loop in Pieces, so it has to
    // stay last.
    tagCount
};

const QString &TagText(int aTag)
{
    // Each string has "%" at both ends and none inside, so no tag can be the beginning of another
    // and the first match in Pieces is the only possible one.
    static const QString texts[tagCount] = {QStringLiteral("%LISTA_KART_WAŻNOŚĆ_START%"),
                                            QStringLiteral("%LISTA_KART_WAŻNOŚĆ_KONIEC%"),
                                            QStringLiteral("%KARTA_WAŻNOŚĆ_NUMER%"),
                                            QStringLiteral("%KARTA_WAŻNOŚĆ_KOD_KRESKOWY%"),
                                            QStringLiteral("%KARTA_WAŻNOŚĆ_WAŻNA_DO%"),
                                            QStringLiteral("%LISTA_KART_ODBIÓR_START%"),
                                            QStringLiteral("%LISTA_KART_ODBIÓR_KONIEC%"),
                                            QStringLiteral("%KARTA_ODBIÓR_NUMER%"),
                                            QStringLiteral("%KARTA_ODBIÓR_KOD_KRESKOWY%"),
                                            QStringLiteral("%KARTA_ODBIÓR_WAŻNA_DO%"),
                                            QStringLiteral("%LISTA_ULG_START%"),
                                            QStringLiteral("%LISTA_ULG_KONIEC%"),
                                            QStringLiteral("%ULGA_NAZWA%"),
                                            QStringLiteral("%ULGA_WAŻNA_DO%"),
                                            QStringLiteral("%PRACOWNIK%"),
                                            QStringLiteral("%MIESZKANIEC_IMIĘ%"),
                                            QStringLiteral("%MIESZKANIEC_NAZWISKO%")};
    return texts[aTag];
}

// A piece of the text: a tag still to fill, or text (the template's own or data put in).
struct TPiece
{
    int Tag = -1; // -1: text
    QString Text;
};
using TPieces = QList<TPiece>;

void AppendText(TPieces &aPieces, const QString &aText)
{
    if (aText.isEmpty())
        return;
    // Text next to text is joined, so two text pieces never stand side by side in a list built
    // through this function.
    if (!aPieces.isEmpty() && aPieces.last().Tag < 0)
        aPieces.last().Text += aText;
    else
        aPieces.append({-1, aText});
}

void AppendPiece(TPieces &aPieces, const TPiece &aPiece)
{
    if (aPiece.Tag < 0)
        AppendText(aPieces, aPiece.Text);
    else
        aPieces.append(aPiece);
}

// Cuts the template at its known tags: "Nr %KARTA_ODBIÓR_NUMER%!" gives the text "Nr ", the tag
// and the text "!". Here from is where the text not yet stored begins, and at is the "%" being
// tried.
TPieces Pieces(const QString &aContent)
{
    TPieces pieces;
    qsizetype from = 0;
    qsizetype at = aContent.indexOf(QLatin1Char('%'));
    while (at >= 0) {
        int found = -1;
        const QStringView rest = QStringView(aContent).mid(at);
        for (int tag = 0; tag < tagCount; ++tag) {
            if (rest.startsWith(TagText(tag))) {
                found = tag;
                break;
            }
        }
        if (found < 0) {
            // A "%" that opens no known tag is ordinary text. Only at moves on, by one character,
            // so in "50% %PRACOWNIK%" the text "50% " is stored whole once the tag is found.
            at = aContent.indexOf(QLatin1Char('%'), at + 1);
            continue;
        }
        AppendText(pieces, aContent.mid(from, at - from));
        pieces.append({found, QString()});
        // Continues behind the tag's closing "%", which therefore cannot be taken for the opening
        // one of the next tag.
        from = at + TagText(found).size();
        at = aContent.indexOf(QLatin1Char('%'), from);
    }
    AppendText(pieces, aContent.mid(from));
    return pieces;
}

// What differs between the two card lists: their tags, the sentence shown when no card is
// selected, and the rule for selecting one. It lets TTagFiller::Cards serve both.
struct TCardTags
{
    int Start;
    int End;
    int Number;
    int BarCode;
    int ValidTo;
    QString NoneSelected;
    // True selects cards without a delivery date; false selects cards by their end date.
    bool PickUp;
};

const TCardTags ValidityTags{tagValidityStart,
                             tagValidityEnd,
                             tagValidityNumber,
                             tagValidityBarCode,
                             tagValidityValidTo,
                             QStringLiteral("Brak nieważnych kart lub karty ze zbliżającym się końcem ważności."),
                             false};
const TCardTags PickUpTags{tagPickUpStart,
                           tagPickUpEnd,
                           tagPickUpNumber,
                           tagPickUpBarCode,
                           tagPickUpValidTo,
                           QStringLiteral("Brak kart do obioru."),
                           true};

QDate EndDate(TDateTime aDate)
{
    // Turning 0 into a far date lets RunsOut and std::min compare open-ended entries like the
    // others.
    return aDate.Value() == 0.0 ? NoEndDate : aDate.ToQDate();
}

bool RunsOut(const QDate &aEnd, const QDate &aToday)
{
    // Dates already past give a negative number and count too. With today 1 June, an end on 30
    // June is 29 days away and is listed, while 1 July is 30 days away and is not.
    return aToday.daysTo(aEnd) < RunningOutDays;
}

bool HasTag(const TPieces &aPieces, std::initializer_list<int> aTags)
{
    for (const TPiece &piece : aPieces)
        for (const int tag : aTags)
            if (piece.Tag == tag)
                return true;
    return false;
}

// One copy of the pieces with the given tags filled (a tag to fill has its text in aValues at
// the tag's place in aTags).
void AppendCopy(TPieces &aOut, const TPieces &aPieces, std::initializer_list<int> aTags,
                std::initializer_list<QString> aValues)
{
    // Tags outside aTags are carried over unfilled, so "%PRACOWNIK%" inside a card block survives
    // into each copy and is filled at the end. aValues must hold a value for each tag in aTags,
    // since the position found in one is used in the other.
    for (const TPiece &piece : aPieces) {
        const int *tag = std::find(aTags.begin(), aTags.end(), piece.Tag);
        if (piece.Tag >= 0 && tag != aTags.end())
            AppendText(aOut, *(aValues.begin() + (tag - aTags.begin())));
        else
            AppendPiece(aOut, piece);
    }
}

class TTagFiller
{
public:
    // Keeps references only, so both arguments must outlive the filler.
    TTagFiller(const TMessageRecipient &aRecipient, const TMessageTagOptions &aOptions)
        : FRecipient(aRecipient), FOptions(aOptions)
    {
    }

    // Applies to inserted data only; the template's own text is not escaped, so its HTML markup
    // keeps working.
    QString Data(const QString &aText) const { return FOptions.Html ? aText.toHtmlEscaped() : aText; }
    QString Date(const QDate &aDate) const
    {
        const TDateTime day = TDateTime::FromQDate(aDate);
        return FOptions.DateFormat.isEmpty() ? DateToStr(day) : FormatDateTime(FOptions.DateFormat, day);
    }

    // The pieces once per selected card (aRepeat), or for the first only.
    TPieces Cards(const TPieces &aPieces, const TCardTags &aTags, bool aRepeat) const
    {
        // Without a tag of this kind the pieces come back as they are, even when the resident has
        // no cards. The passes over the whole message rely on this: a template that mentions no
        // cards must not be turned into a sentence about them.
        if (!HasTag(aPieces, {aTags.Number, aTags.BarCode, aTags.ValidTo}))
            return aPieces;
        // The sentence takes the place of all the pieces passed in, not just of their tags.
        if (FRecipient.Cards.isEmpty())
            return {{-1, QStringLiteral("Brak przypisanych kart do wybranego mieszkańca.")}};
        TPieces out;
        bool any = false;
        for (const TMessageCard &card : FRecipient.Cards) {
            // The pick-up list ignores the end date, and the validity list ignores whether the
            // card was handed over, so one card can appear in both.
            const bool selected =
                aTags.PickUp ? card.DeliveryDate.Value() == 0.0 : RunsOut(EndDate(card.ValidToDate), FOptions.Today);
            if (!selected)
                continue;
            any = true;
            // The values stand in the order of the tags. The printed number is preferred to the
            // card's own, a missing bar code becomes "-", and an end date of 0 becomes "zawsze"
            // instead of a date.
            AppendCopy(out, aPieces, {aTags.Number, aTags.BarCode, aTags.ValidTo},
                       {Data(card.PrintDesc.isEmpty() ? card.CardNumber : card.PrintDesc),
                        card.BarCode.isEmpty() ? QStringLiteral("-") : Data(card.BarCode),
                        card.ValidToDate.Value() == 0.0 ? QStringLiteral("zawsze") : Date(card.ValidToDate.ToQDate())});
            // For single tags the first selected card in the recipient's order is used, not the
            // one that ends soonest.
            if (!aRepeat)
                break;
        }
        return any ? out : TPieces{{-1, aTags.NoneSelected}};
    }

    TPieces Reductions(const TPieces &aPieces, bool aRepeat) const
    {
        if (!HasTag(aPieces, {tagReductionName, tagReductionValidTo}))
            return aPieces;
        if (FRecipient.Reductions.isEmpty())
            return {{-1, QStringLiteral("Brak przypisanych ulg do wybranego mieszkańca.")}};
        TPieces out;
        bool any = false;
        for (const TMessageReduction &reduction : FRecipient.Reductions) {
            // The earlier of the two ends decides. An end of 0 has become the far date, so ValidTo
            // 0 with RedValidTo 10 June gives 10 June; that same date is both tested and printed.
            const QDate end = std::min(EndDate(reduction.ValidTo), EndDate(reduction.RedValidTo));
            if (!RunsOut(end, FOptions.Today))
                continue;
            any = true;
            AppendCopy(out, aPieces, {tagReductionName, tagReductionValidTo},
                       {Data(reduction.ReductionName), Date(end)});
            if (!aRepeat)
                break;
        }
        return any ? out
                   : TPieces{{-1, QStringLiteral("Brak nieważnych ulg lub ulgi ze zbliżającym się końcem ważności.")}};
    }

private:
    const TMessageRecipient &FRecipient;
    const TMessageTagOptions &FOptions;
};

// Each block from a start tag to the next end tag after it, tags included, replaced by its
// expansion; the search goes on where the expansion begins, so nothing before it is read again.
TPieces ReplaceBlocks(const TPieces &aPieces, int aStart, int aEnd,
                      const std::function<TPieces(const TPieces &)> &aExpand)
{
    // Pieces that are finished go to out; rest holds what must still be searched.
    TPieces out;
    TPieces rest = aPieces;
    qsizetype from = 0;
    for (;;) {
        qsizetype start = from;
        while (start < rest.size() && rest.at(start).Tag != aStart)
            ++start;
        // Looks for an end tag only behind the start tag, so one standing earlier is left alone.
        // If no start was found, end also lies past the list.
        qsizetype end = start + 1;
        while (end < rest.size() && rest.at(end).Tag != aEnd)
            ++end;
        // An incomplete pair ends the search, and the loop below copies the remainder, lone tag
        // included.
        if (start >= rest.size() || end >= rest.size())
            break;
        for (qsizetype i = from; i < start; ++i)
            AppendPiece(out, rest.at(i));
        // The nearest end tag was taken, so the block contains none of its own kind. Each round
        // thus uses up one end tag, and the loop finishes even when a block holds further start
        // tags that get copied.
        TPieces next = aExpand(rest.mid(start + 1, end - start - 1));
        next.append(rest.mid(end + 1));
        rest = std::move(next);
        from = 0;
    }
    for (qsizetype i = from; i < rest.size(); ++i)
        AppendPiece(out, rest.at(i));
    return out;
}

} // namespace

QString ReplaceMessageTags(const QString &aContent, const TMessageRecipient &aRecipient,
                           const TMessageTagOptions &aOptions)
{
    const TTagFiller filler(aRecipient, aOptions);
    TPieces pieces = Pieces(aContent);
    // Blocks go before single tags. By the time the single passes run, tags inside blocks are
    // already text, and only those outside a block are filled from the first selected entry.
    pieces = ReplaceBlocks(pieces, tagValidityStart, tagValidityEnd,
                           [&](const TPieces &aBlock) { return filler.Cards(aBlock, ValidityTags, true); });
    pieces = ReplaceBlocks(pieces, tagPickUpStart, tagPickUpEnd,
                           [&](const TPieces &aBlock) { return filler.Cards(aBlock, PickUpTags, true); });
    pieces = ReplaceBlocks(pieces, tagReductionStart, tagReductionEnd,
                           [&](const TPieces &aBlock) { return filler.Reductions(aBlock, true); });
    pieces = filler.Cards(pieces, ValidityTags, false);
    pieces = filler.Cards(pieces, PickUpTags, false);
    pieces = filler.Reductions(pieces, false);
    QString text;
    for (const TPiece &piece : pieces) {
        // Card and reduction data tags have been filled by now; the employee, the names and
        // unpaired start or end tags are what can still be left.
        switch (piece.Tag) {
        case -1:
            text += piece.Text;
            break;
        case tagEmployee:
            text += filler.Data(aOptions.Employee);
            break;
        case tagFirstName:
            text += filler.Data(aRecipient.FirstName);
            break;
        case tagLastName:
            text += filler.Data(aRecipient.LastName);
            break;
        default:
            // A start or end tag without its pair stays as it was written.
            text += TagText(piece.Tag);
            break;
        }
    }
    return text;
}

namespace {

QString DialledCharacters(const QString &aNumber)
{
    QString number;
    // Drops spaces, hyphens and letters: "+48 600-100-200" becomes "+48600100200". A "+" is kept
    // wherever it stands, and the length is not checked.
    for (const QChar c : aNumber)
        if (c == QLatin1Char('+') || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            number += c;
    return number;
}

} // namespace

QString SmsNumber(const QString &aMobilePhone, const QString &aPhone)
{
    const QString mobile = DialledCharacters(aMobilePhone);
    // Falls back when the mobile number has no character to dial, not only when it is empty; a
    // field holding just a word counts as no number.
    return mobile.isEmpty() ? DialledCharacters(aPhone) : mobile;
}

int SmsPartCount(const QString &aText)
{
    // Characters that take one septet each.
    static const QString basic = QString::fromUtf8(
        "@£$¥èéùìòÇ\nØø\rÅåΔ_ΦΓΛΩΠΨΣΘΞÆæßÉ !\"#¤%&'()*+,-./0123456789:;<=>?¡ABCDEFGHIJKLMNOPQRSTUVWXYZÄÖÑÜ§¿"
        "abcdefghijklmnopqrstuvwxyzäöñüà");
    static const QString extension = QString::fromUtf8("^{}\\[~]|€\f");
    if (aText.isEmpty())
        return 0;
    qsizetype septets = 0;
    bool gsm = true;
    for (const QChar c : aText) {
        if (basic.contains(c)) {
            ++septets;
        } else if (extension.contains(c)) {
            // These are sent as an escape followed by a second code, hence two septets.
            septets += 2;
        } else {
            // One character outside both sets switches the whole message to Unicode, so the
            // septets counted so far no longer matter.
            gsm = false;
            break;
        }
    }
    // In Unicode the length is in UTF-16 units, as QString stores them, so an emoji made of a
    // surrogate pair counts as two.
    const qsizetype length = gsm ? septets : aText.size();
    const qsizetype single = gsm ? 160 : 70;
    const qsizetype part = gsm ? 153 : 67;
    // Parts are rounded up: 160 septets fit one message, 161 give (161 + 152) / 153 = 2, and 307
    // give 3. A part holds less than a single message because it also carries the header that
    // joins the parts.
    return int(length <= single ? 1 : (length + part - 1) / part);
}
