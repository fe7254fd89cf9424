/*
 * Gives the confirmation's filler a named accessor for each layout object, so that it needs
 * neither object names nor index numbers. The accessors go through the numbered lookups, which
 * search the report the wrapper was made for.
 */
#pragma once

#include "core/print/BasePrintHelper.h"

// The mobile-application confirmation's layout objects, by index into four lookups; an index
// outside the listed ones answers null, a listed object the layout lacks raises.
class TLPCPrintConfirmationMobileAppWrapper : public TBasePrintHelper
{
public:
    using TBasePrintHelper::TBasePrintHelper;

    // Every object the confirmation's filler looks up.
    static const QStringList &ObjectNames();

    // The numbers are 1-based positions in the name arrays of the source file; a change of order
    // there must be repeated here.
    TfrxPictureView *GovLogo() const { return Picture(1); }
    TfrxPictureView *AppIcon() const { return Picture(2); }
    TfrxMemoView *LabelName() const { return Label(1); }
    TfrxMemoView *LabelCardNumber() const { return Label(2); }
    TfrxMemoView *TextPlace() const { return Label(3); }
    TfrxMemoView *LabelCardValidTo() const { return Label(4); }
    TfrxMemoView *LabelMifareNumber() const { return Label(5); }
    TfrxMemoView *LabelBarCode() const { return Label(6); }
    TfrxMemoView *LabelQrApple() const { return Label(7); }
    TfrxMemoView *LabelQrPlay() const { return Label(8); }
    // Texts 1 to 6 show data of the resident, the card and the day; 7 to 11 show wording from the
    // parameter set.
    TfrxMemoView *TextName() const { return Text(1); }
    TfrxMemoView *TextCardNumber() const { return Text(2); }
    TfrxMemoView *TextCurrentDate() const { return Text(3); }
    TfrxMemoView *TextCardValidTo() const { return Text(4); }
    TfrxMemoView *TextMifareNumber() const { return Text(5); }
    TfrxMemoView *TextBarCode() const { return Text(6); }
    TfrxMemoView *TextTitle() const { return Text(7); }
    TfrxMemoView *TextInfo() const { return Text(8); }
    TfrxMemoView *TextLoginInfo() const { return Text(9); }
    TfrxMemoView *TextDownloadInfo() const { return Text(10); }
    TfrxMemoView *TextGovData() const { return Text(11); }
    TfrxBarcode2DView *QrCodeApple() const { return QrCode(1); }
    TfrxBarcode2DView *QrCodePlay() const { return QrCode(2); }

    // A caller passing its own index must expect null; the accessors above stay within the lists.
    TfrxPictureView *Picture(int aIndex) const;
    TfrxMemoView *Label(int aIndex) const;
    TfrxMemoView *Text(int aIndex) const;
    TfrxBarcode2DView *QrCode(int aIndex) const;
};
