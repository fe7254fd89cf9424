/*
 * Fills the sheet of active fare reductions from the report's data row and the print parameters.
 * The DiscountsJSON column becomes rows of text, then the logo, the resident's block, the table
 * and the footer are written into the layout. The header and key lists are shared, so the card
 * information sheet prints the same table.
 */
#include "reports/model/CitizensActiveDiscountsPrintHelper.h"

#include "reports/model/CitizensCardInfoPrintWrapper.h"
#include "reports/model/CitizensJSONRows.h"

const QStringList &CitizensDiscountHeaders()
{
    static const QStringList headers{
        QStringLiteral("mmoDiscountsRowNumberHeader"), QStringLiteral("mmoDiscountsDiscountNameHeader"),
        QStringLiteral("mmoDiscountsValidFromHeader"), QStringLiteral("mmoDiscountsValidToHeader"),
        QStringLiteral("mmoDiscountsDiscountTypeHeader")};
    return headers;
}

// The order follows CitizensDiscountHeaders, because FillTable pairs values with columns by
// position: DiscountName, index 1, lands under mmoDiscountsDiscountNameHeader.
const QStringList &CitizensDiscountKeys()
{
    static const QStringList keys{QStringLiteral("Num"), QStringLiteral("DiscountName"), QStringLiteral("ValidFrom"),
                                  QStringLiteral("ValidTo"), QStringLiteral("DiscountType")};
    return keys;
}

void TCitizensActiveDiscountsPrintHelper::FillPrintLayout()
{
    TCitizensPrintHelperOf::FillPrintLayout();
    const TCitizensActiveDiscountsPrintWrapper w(Report());
    const TLPCPrintCitizensActiveDiscountsParameters &p = *Params();
    const QList<QStringList> discounts =
        CitizensJSONRows(DataText(QStringLiteral("DiscountsJSON")), CitizensDiscountKeys());

    SetPictureVisible(w.LogoPicture(), p.ShowPicture());
    SetPicturePrintable(w.LogoPicture(), p.PrintPicture());
    FillResident(w.PlaceAndDate());
    FillTable(QStringLiteral("DiscountsChild"), QStringLiteral("mmoDiscountsHeader"), CitizensDiscountHeaders(),
              discounts);
    FillFooter(w.Footer());
    ForgetUsedNames();
}
