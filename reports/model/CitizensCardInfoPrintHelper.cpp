/*
 * Fills the card information sheet with the resident's data and the tables of groups, cards and
 * fare reductions. Each JSON column is first turned into rows of text. Groups and reductions go
 * through the common FillTable, one line per row, while FillCards builds a block of labelled
 * values for each card. The label memos of the layout serve as patterns: they are copied for every
 * card and hidden.
 */
#include "reports/model/CitizensCardInfoPrintHelper.h"

#include "reports/model/CitizensActiveDiscountsPrintHelper.h"
#include "reports/model/CitizensCardInfoPrintWrapper.h"
#include "reports/model/CitizensJSONRows.h"

namespace {

// Positions in a card's row, in the order of CardInfoCardKeys. A key added to one must be added at
// the same place in the other, or values print beside the wrong labels: ckBarCode is 3 because
// BarCode is the fourth key.
enum TCardKey
{
    ckNum,
    ckCardNumber,
    ckPrintDesc,
    ckBarCode,
    ckCreated,
    ckPrintDate,
    ckDeliveryDate,
    ckValidToDate,
    ckBlockedDate,
    ckReturnDate
};

const QStringList &CardInfoCardKeys()
{
    static const QStringList keys{QStringLiteral("Num"),          QStringLiteral("CardNumber"),
                                  QStringLiteral("PrintDesc"),    QStringLiteral("BarCode"),
                                  QStringLiteral("CREATED"),      QStringLiteral("PrintDate"),
                                  QStringLiteral("DeliveryDate"), QStringLiteral("ValidToDate"),
                                  QStringLiteral("BlockedDate"),  QStringLiteral("ReturnDate")};
    return keys;
}

// The row number header and the nine labels. FillCards needs this list just for hiding them all
// when there are no cards.
const QStringList &CardInfoCardHeaders()
{
    static const QStringList headers{
        QStringLiteral("mmoCardsRowNumberHeader"),   QStringLiteral("mmoCardsNumberHeader"),
        QStringLiteral("mmoCardsDescriptionHeader"), QStringLiteral("mmoCardsCodeHeader"),
        QStringLiteral("mmoCardsDCreateHeader"),     QStringLiteral("mmoCardsDPrintHeader"),
        QStringLiteral("mmoCardsDDeliveryHeader"),   QStringLiteral("mmoCardsDValidHeader"),
        QStringLiteral("mmoCardsDBlockedHeader"),    QStringLiteral("mmoCardsDReturnHeader")};
    return headers;
}

} // namespace

void TCitizensCardInfoPrintHelper::FillPrintLayout()
{
    TCitizensPrintHelperOf::FillPrintLayout();
    const TCitizensCardInfoPrintWrapper w(Report());
    const TLPCPrintCitizensCardInfoParameters &p = *Params();
    const QList<QStringList> groups =
        CitizensJSONRows(DataText(QStringLiteral("GroupsJSON")),
                         {QStringLiteral("Num"), QStringLiteral("GroupType"), QStringLiteral("GroupName")});
    const QList<QStringList> cards = CitizensJSONRows(DataText(QStringLiteral("CardsJSON")), CardInfoCardKeys());
    const QList<QStringList> discounts =
        CitizensJSONRows(DataText(QStringLiteral("DiscountsJSON")), CitizensDiscountKeys());

    SetPictureVisible(w.LogoPicture(), p.ShowPicture());
    SetPicturePrintable(w.LogoPicture(), p.PrintPicture());
    FillResident(w.PlaceAndDate());
    FillTable(QStringLiteral("GroupsChild"), QStringLiteral("mmoGroupsHeader"),
              {QStringLiteral("mmoGroupsRowNumberHeader"), QStringLiteral("mmoGroupsGroupTypeHeader"),
               QStringLiteral("mmoGroupsGroupNameHeader")},
              groups);
    FillCards(cards);
    FillTable(QStringLiteral("DiscountsChild"), QStringLiteral("mmoDiscountsHeader"), CitizensDiscountHeaders(),
              discounts);
    FillFooter(w.Footer());
    // No more cells are added after this point, so the gathered names can be dropped.
    ForgetUsedNames();
}

// Stacks one block per card by shifting all the patterns down by a common offset, which grows by
// blockHeight after each card. With no cards the band shrinks to its header instead.
void TCitizensCardInfoPrintHelper::FillCards(const QList<QStringList> &aCards)
{
    TfrxComponent *band = GetChild(QStringLiteral("CardsChild"));
    if (aCards.isEmpty()) {
        ShowNoRows(band, QStringLiteral("mmoCardsHeader"), CardInfoCardHeaders());
        return;
    }
    TfrxMemoView *rowNumberHeader = GetMemo(QStringLiteral("mmoCardsRowNumberHeader"));
    const TfrxMemoView *numberHeader = GetMemo(QStringLiteral("mmoCardsNumberHeader"));
    const TfrxMemoView *codeHeader = GetMemo(QStringLiteral("mmoCardsCodeHeader"));
    const double rowHeight = numberHeader->Height();
    // From the top of the number label to the bottom of the code label, taken to be as high as the
    // number label: tops 20 and 60 with height 20 give 60.
    const double blockHeight = codeHeader->Top() - numberHeader->Top() + rowHeight;
    // Hidden as a pattern, but its position is still the base for every row number cell and for
    // the band's height.
    rowNumberHeader->SetVisible(false);
    // The nine labels, looked up once: a card adds twelve cells to the band.
    const auto label = [this](const char *aName) { return GetMemo(QLatin1String(aName)); };
    TfrxMemoView *number = label("mmoCardsNumberHeader");
    TfrxMemoView *description = label("mmoCardsDescriptionHeader");
    TfrxMemoView *code = label("mmoCardsCodeHeader");
    TfrxMemoView *created = label("mmoCardsDCreateHeader");
    TfrxMemoView *printed = label("mmoCardsDPrintHeader");
    TfrxMemoView *delivered = label("mmoCardsDDeliveryHeader");
    TfrxMemoView *valid = label("mmoCardsDValidHeader");
    TfrxMemoView *blocked = label("mmoCardsDBlockedHeader");
    TfrxMemoView *returned = label("mmoCardsDReturnHeader");
    TfrxMemoView *rowCell = rowNumberHeader;
    double offset = 0;
    for (const QStringList &card : aCards) {
        const auto value = [&card](TCardKey aKey) { return card.value(aKey); };
        rowCell = AddRowBelow(rowCell, value(ckNum));
        // The second argument is the label to the right in the same line of the block, and the
        // value's cell ends where that label begins.
        const TfrxMemoView *numberValue = AddLabeledValue(number, created, value(ckCardNumber), offset);
        AddLabeledValue(description, printed, value(ckPrintDesc), offset);
        const TfrxMemoView *codeValue = AddLabeledValue(code, delivered, value(ckBarCode), offset);
        CentreBothWays(rowCell);
        rowCell->SetIntProp(QStringLiteral("Font.Style"), 1);
        // AddRowBelow gave the cell the place and height of a plain row, so both are replaced to
        // make it span the whole block. With the header's top at 20 and blocks of 60, the second
        // card's cell starts at 80.
        rowCell->SetTop(rowNumberHeader->Top() + offset);
        rowCell->SetHeight(codeValue->Top() - numberValue->Top() + rowHeight);
        SetFrameSides(rowCell, fsAll);
        AddLabeledValue(created, valid, value(ckCreated), offset);
        AddLabeledValue(printed, blocked, value(ckPrintDate), offset);
        AddLabeledValue(delivered, returned, value(ckDeliveryDate), offset);
        // The right column closes the card's block on the right.
        SetFrameSides(AddLabeledValue(valid, nullptr, value(ckValidToDate), offset), fsRight | fsTop);
        SetFrameSides(AddLabeledValue(blocked, nullptr, value(ckBlockedDate), offset), fsRight);
        SetFrameSides(AddLabeledValue(returned, nullptr, value(ckReturnDate), offset), fsRight | fsBottom);
        offset += blockHeight;
    }
    // Set from the total and not added up as in FillTable: a top of 20 and two blocks of 60 give
    // 140.
    band->SetHeight(rowNumberHeader->Top() + offset);
}
