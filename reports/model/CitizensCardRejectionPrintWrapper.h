/*
 * Gives the refusal letter's filling code one typed getter per layout object. Each call looks the
 * object up by name in the report the wrapper was built on, so the names must match the layout.
 * BackPicture uses the object name fpvPrintPicture, which is the logo's name in the other sheets'
 * wrappers.
 */
#pragma once

#include "core/print/BasePrintHelper.h"

// The card refusal's layout objects by name.
class TCitizensCardRejectionPrintWrapper : public TBasePrintHelper
{
public:
    using TBasePrintHelper::TBasePrintHelper;

    TfrxPictureView *BackPicture() const { return GetPicture(QStringLiteral("fpvPrintPicture")); }
    TfrxMemoView *DocumentNumber() const { return GetMemo(QStringLiteral("mmoDocumentNumber")); }
    TfrxMemoView *DateAndPlace() const { return GetMemo(QStringLiteral("mmoDateAndPlace")); }
    TfrxMemoView *Header() const { return GetMemo(QStringLiteral("mmoHeader")); }
    TfrxMemoView *PersonInfo() const { return GetMemo(QStringLiteral("mmoPersonInfo")); }
    TfrxMemoView *TextHeader() const { return GetMemo(QStringLiteral("mmoTextHeader")); }
    TfrxMemoView *Text() const { return GetMemo(QStringLiteral("mmoText")); }
    TfrxMemoView *FooterHeader() const { return GetMemo(QStringLiteral("mmoFooterHeader")); }
    TfrxMemoView *Footer() const { return GetMemo(QStringLiteral("mmoFooter")); }
    TfrxMemoView *Receive() const { return GetMemo(QStringLiteral("mmoReceive")); }
};
