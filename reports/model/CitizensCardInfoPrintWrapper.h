/*
 * Gives typed access by name to the layout objects of two sheets, the card information and the
 * active reductions. The names in the second class are a subset of those in the first, which is
 * why the same table and resident routines can fill both layouts.
 */
#pragma once

#include "core/print/BasePrintHelper.h"

// The card information sheet's layout objects by name (also the active reductions sheet's, which
// has the same resident block, logo, reductions header and footer).
class TCitizensCardInfoPrintWrapper : public TBasePrintHelper
{
public:
    using TBasePrintHelper::TBasePrintHelper;

    TfrxPictureView *LogoPicture() const { return GetPicture(QStringLiteral("fpvPrintPicture")); }
    TfrxMemoView *PlaceAndDate() const { return GetMemo(QStringLiteral("mmoPlaceAndDate")); }
    // The section headers are also looked up by these literal names in the helpers' FillTable and
    // FillCards, so a rename in the layout has to be made there too.
    TfrxMemoView *GroupsHeader() const { return GetMemo(QStringLiteral("mmoGroupsHeader")); }
    TfrxMemoView *CardsHeader() const { return GetMemo(QStringLiteral("mmoCardsHeader")); }
    TfrxMemoView *DiscountsHeader() const { return GetMemo(QStringLiteral("mmoDiscountsHeader")); }
    TfrxMemoView *Footer() const { return GetMemo(QStringLiteral("mmoFooter")); }
};

class TCitizensActiveDiscountsPrintWrapper : public TBasePrintHelper
{
public:
    using TBasePrintHelper::TBasePrintHelper;

    TfrxPictureView *LogoPicture() const { return GetPicture(QStringLiteral("fpvPrintPicture")); }
    TfrxMemoView *PlaceAndDate() const { return GetMemo(QStringLiteral("mmoPlaceAndDate")); }
    TfrxMemoView *DiscountsHeader() const { return GetMemo(QStringLiteral("mmoDiscountsHeader")); }
    TfrxMemoView *Footer() const { return GetMemo(QStringLiteral("mmoFooter")); }
};
