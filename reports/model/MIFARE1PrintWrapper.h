/*
 * Gives typed access to the objects of a loaded card-face layout, so that calling code names an
 * object once, here, and gets a picture, memo or bar code view back. Each getter passes a fixed
 * name to the matching lookup of the base class and keeps no pointer itself. ObjectNames lists the
 * same names for a check made beforehand; the two must be changed together.
 */
#pragma once

#include "core/print/BasePrintHelper.h"

// The card face's layout objects by their names; each raises the base's "nie znaleziono obiektu"
// when the layout lacks it, so every card-face layout must hold them all.
class TMIFARE1PrintWrapper : public TBasePrintHelper
{
public:
    using TBasePrintHelper::TBasePrintHelper;

    // The names every card-face layout holds, for checks of a layout before it is used.
    static const QStringList &ObjectNames();

    // The lookup has to fit the kind of object as well as its name: GetPicture for the "fpv"
    // objects, GetMemo for texts and GetMyBarCode for the bar code.
    TfrxPictureView *LogoOffice() const { return GetPicture(QStringLiteral("fpvLogoOffice")); }
    TfrxPictureView *LogoCompany() const { return GetPicture(QStringLiteral("fpvLogoCompany")); }
    TfrxPictureView *LogoCorvanti() const { return GetPicture(QStringLiteral("fpvLogoCorvanti")); }
    TfrxPictureView *Photo() const { return GetPicture(QStringLiteral("fpvPhoto")); }
    // The object's name in the layout differs from the getter's: it is "fpvPrintPicture", so
    // renaming either one to match the other would break existing layouts.
    TfrxPictureView *BackPicture() const { return GetPicture(QStringLiteral("fpvPrintPicture")); }
    TfrxMemoView *OfficeText() const { return GetMemo(QStringLiteral("mmoOfficeText")); }
    TfrxMemoView *CompanyText() const { return GetMemo(QStringLiteral("mmoCompanyText")); }
    TfrxMemoView *CardNumber() const { return GetMemo(QStringLiteral("mmoCardNumber")); }
    TfrxMemoView *Name() const { return GetMemo(QStringLiteral("mmoName")); }
    TfrxMemoView *NameText() const { return GetMemo(QStringLiteral("mmoNameText")); }
    TfrxMemoView *Surname() const { return GetMemo(QStringLiteral("mmoSurname")); }
    TfrxMemoView *SurnameText() const { return GetMemo(QStringLiteral("mmoSurnameText")); }
    TfrxMemoView *PESEL() const { return GetMemo(QStringLiteral("mmoPESEL")); }
    TfrxMemoView *PESELText() const { return GetMemo(QStringLiteral("mmoPESELText")); }
    TfrxMemoView *Address1() const { return GetMemo(QStringLiteral("mmoAddress1")); }
    TfrxMemoView *Address2() const { return GetMemo(QStringLiteral("mmoAddress2")); }
    TfrxMemoView *AddressText() const { return GetMemo(QStringLiteral("mmoAddressText")); }
    TfrxMemoView *Date() const { return GetMemo(QStringLiteral("mmoDate")); }
    TfrxMemoView *DateText() const { return GetMemo(QStringLiteral("mmoDateText")); }
    TfrxMemoView *ValidToDate() const { return GetMemo(QStringLiteral("mmoValidToDate")); }
    TfrxMemoView *ValidToDateText() const { return GetMemo(QStringLiteral("mmoValidToDateText")); }
    TfrxMemoView *DateOfBirth() const { return GetMemo(QStringLiteral("mmoDateOfBirth")); }
    TfrxMemoView *DateOfBirthText() const { return GetMemo(QStringLiteral("mmoDateOfBirthText")); }
    TfrxMemoView *TextH1() const { return GetMemo(QStringLiteral("mmoTextH1")); }
    TfrxMemoView *TextH2() const { return GetMemo(QStringLiteral("mmoTextH2")); }
    TfrxMemoView *TextH3() const { return GetMemo(QStringLiteral("mmoTextH3")); }
    TfrxMemoView *TextV1() const { return GetMemo(QStringLiteral("mmoTextV1")); }
    TfrxMemoView *TextV2() const { return GetMemo(QStringLiteral("mmoTextV2")); }
    TfrxMemoView *TextV3() const { return GetMemo(QStringLiteral("mmoTextV3")); }
    TfrxMemoView *PrintDesc() const { return GetMemo(QStringLiteral("mmoPrintDesc")); }
    // Spelled with a small "c" in "Barcode", unlike "mmoBarCode" below; these are two separate
    // objects, the memo and the bar code itself.
    TfrxMemoView *BarcodeText() const { return GetMemo(QStringLiteral("mmoBarcodeText")); }
    // Carries the "mmo" prefix of the memos but is a bar code view, hence the different lookup.
    TfrxBarCodeView *BarCode() const { return GetMyBarCode(QStringLiteral("mmoBarCode")); }
};
