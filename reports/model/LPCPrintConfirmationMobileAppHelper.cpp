/*
 * Fills the confirmation in one pass: it switches the layout's objects on or off by the parameter
 * set, writes their texts and then handles the two QR codes. Fixed texts come from the set, the
 * others from the person, the card and the card's link to the person, whose pointers the caller
 * sets beforehand. A null pointer among these three gives empty texts. The parameter set itself is
 * required, since filling dereferences it at once.
 */
#include "reports/model/LPCPrintConfirmationMobileAppHelper.h"

#include "cards/model/EmCard.h"
#include "cards/model/EmCardXPassanger.h"
#include "core/util/FormatSettings.h"
#include "platform/datetime/DateTime.h"
#include "reports/model/LPCPrintConfirmationMobileAppWrapper.h"
#include "reports/model/PrintCodeCheck.h"
#include "residents/model/Person.h"

TLPCPrintConfirmationMobileAppParameters *TLPCPrintConfirmationMobileAppHelper::Params() const
{
    // Null when the first parameter set is of another type.
    return dynamic_cast<TLPCPrintConfirmationMobileAppParameters *>(GetLPCParameters(0));
}

void TLPCPrintConfirmationMobileAppHelper::FillPrintLayout()
{
    TBasePrintHelper::FillPrintLayout();
    using P = TLPCPrintConfirmationMobileAppParameters;
    const P &p = *Params();
    // The wrapper works on the same report and serves only to find its objects by name.
    TLPCPrintConfirmationMobileAppWrapper w(Report());

    SetPictureVisible(w.GovLogo(), p.GetBooleanValue(P::PrintGovLogo));
    SetPictureVisible(w.AppIcon(), p.GetBooleanValue(P::PrintAppLogo));

    SetMemoVisible(w.LabelName(), p.GetBooleanValue(P::PrintNameLabel));
    SetMemoVisible(w.LabelCardNumber(), p.GetBooleanValue(P::PrintCardNumberLabel));
    SetMemoVisible(w.TextPlace(), p.GetBooleanValue(P::PrintPlace));
    SetMemoVisible(w.LabelCardValidTo(), p.GetBooleanValue(P::PrintCardValidToLabel));
    SetMemoVisible(w.LabelMifareNumber(), p.GetBooleanValue(P::PrintMifareNumberLabel));
    SetMemoVisible(w.LabelBarCode(), p.GetBooleanValue(P::PrintBarCodeLabel));
    SetMemoVisible(w.LabelQrApple(), p.GetBooleanValue(P::PrintAppleStoreQRLabel));
    SetMemoVisible(w.LabelQrPlay(), p.GetBooleanValue(P::PrintPlayStoreQRLabel));

    SetMemoVisible(w.TextName(), p.GetBooleanValue(P::PrintName));
    SetMemoVisible(w.TextCardNumber(), p.GetBooleanValue(P::PrintCardNumber));
    SetMemoVisible(w.TextCurrentDate(), p.GetBooleanValue(P::PrintCurrentDate));
    SetMemoVisible(w.TextCardValidTo(), p.GetBooleanValue(P::PrintCardValidTo));
    SetMemoVisible(w.TextMifareNumber(), p.GetBooleanValue(P::PrintMifareNumber));
    SetMemoVisible(w.TextBarCode(), p.GetBooleanValue(P::PrintBarCode));

    // These five texts have no switch above; an empty value in the set is what blanks them.
    SetMemoText(w.TextGovData(), p.GetStringValue(P::TextGovData));
    SetMemoText(w.TextTitle(), p.GetStringValue(P::TextTitle));
    SetMemoText(w.TextInfo(), p.GetStringValue(P::TextInfo));
    SetMemoText(w.TextLoginInfo(), p.GetStringValue(P::TextLoginInfo));
    SetMemoText(w.TextDownloadInfo(), p.GetStringValue(P::TextDownloadInfo));

    // Texts are written to hidden objects too, so visibility and content stay independent of each
    // other.
    SetMemoText(w.TextName(), APerson ? APerson->FirstName() + QLatin1Char(' ') + APerson->LastName() : QString());
    SetMemoText(w.TextCardNumber(), AEmCardXPassanger ? AEmCardXPassanger->PrintDesc() : QString());
    SetMemoText(w.TextCurrentDate(), DateToStr(Date()));
    // A value of zero or below means that no date is given; without the test it would be printed
    // as a real day.
    SetMemoText(w.TextCardValidTo(), AEmCardXPassanger && AEmCardXPassanger->ValidToDate().Value() > 0
                                         ? DateToStr(AEmCardXPassanger->ValidToDate())
                                         : QString());
    SetMemoText(w.TextMifareNumber(), ACard ? ACard->CardNumber() : QString());
    SetMemoText(w.TextBarCode(), AEmCardXPassanger ? AEmCardXPassanger->BarCode() : QString());
    SetMemoText(w.TextPlace(), p.GetStringValue(P::TextPlace));

    const struct
    {
        TfrxBarcode2DView *Code;
        bool Shown;
        QString Text;
    } codes[] = {
        {w.QrCodeApple(), p.GetBooleanValue(P::PrintAppleStoreQR), p.GetStringValue(P::TextAppleStoreQR)},
        {w.QrCodePlay(), p.GetBooleanValue(P::PrintPlayStoreQR), p.GetStringValue(P::TextPlayStoreQR)},
    };
    // Both codes take the same steps, the Apple one first.
    for (const auto &code : codes) {
        SetBarCodeVisible(code.Code, code.Shown);
        // A hidden or empty code skips the check, so a text that cannot be encoded does not matter
        // while its code is not shown. The check uses the bar type of the layout's own object.
        if (code.Shown && !code.Text.isEmpty())
            CheckPrintableCode(code.Code->BarType(), code.Text);
        // Set even when hidden or empty, so that no text designed into the layout stays in the
        // code.
        code.Code->SetText(code.Text);
    }
}
