/*
 * Gives the card application's filling code a typed getter for each layout object it writes to. A
 * getter keeps nothing: it looks its object up by name on each call, so a change made through the
 * pointer lands in the report the wrapper was built on. The names must match those in the layout.
 */
#pragma once

#include "core/print/BasePrintHelper.h"

// The card application's layout objects by name; a missing one raises the base's message.
class TCitizensCardApplicationPrintWrapper : public TBasePrintHelper
{
public:
    using TBasePrintHelper::TBasePrintHelper;

    TfrxPictureView *LogoPicture() const { return GetPicture(QStringLiteral("fpvPrintPicture")); }
    TfrxMemoView *Title() const { return GetMemo(QStringLiteral("mmoTitle")); }
    // Overwritten whole with the finished place and date by FillResident, while PlaceAndDate2
    // serves as a template that takes the place.
    TfrxMemoView *PlaceAndDate1() const { return GetMemo(QStringLiteral("mmoPlaceAndDate1")); }
    TfrxMemoView *Header() const { return GetMemo(QStringLiteral("mmoHeader")); }
    TfrxMemoView *Live() const { return GetMemo(QStringLiteral("mmoLive")); }
    TfrxMemoView *HowToUse() const { return GetMemo(QStringLiteral("mmoHowToUse")); }
    TfrxMemoView *OpenInfo() const { return GetMemo(QStringLiteral("mmoOpenInfo")); }
    TfrxMemoView *AcceptSendEmail() const { return GetMemo(QStringLiteral("mmoAcceptSendEmail")); }
    TfrxMemoView *AcceptSendPhone() const { return GetMemo(QStringLiteral("mmoAcceptSendPhone")); }
    TfrxMemoView *GetCard() const { return GetMemo(QStringLiteral("mmoGetCard")); }
    TfrxMemoView *PlaceAndDate2() const { return GetMemo(QStringLiteral("mmoPlaceAndDate2")); }
    TfrxMemoView *Footer() const { return GetMemo(QStringLiteral("mmoFooter")); }
    // Each consent has two separate boxes, and the layout does not link them: the caller sets
    // both.
    TfrxCheckBoxView *AcceptEmail() const { return GetCheckBox(QStringLiteral("chkAcceptEmail")); }
    TfrxCheckBoxView *NotAcceptEmail() const { return GetCheckBox(QStringLiteral("chkNotAcceptEmail")); }
    TfrxCheckBoxView *AcceptPhone() const { return GetCheckBox(QStringLiteral("chkAcceptPhone")); }
    TfrxCheckBoxView *NotAcceptPhone() const { return GetCheckBox(QStringLiteral("chkNotAcceptPhone")); }
};
