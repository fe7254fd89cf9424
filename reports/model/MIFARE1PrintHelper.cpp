/*
 * Fills the printed face of a card from the parameter set, the person, the card, the card's link
 * to the person and an optional photograph. Visibility comes first, then the texts, where the
 * reduction symbols may replace one of the set's own texts, and finally the bar code, the
 * photograph and the background. The two static helpers format the card number and the reduction
 * symbols without touching the report. The parameter set must be present and of the expected type,
 * because filling dereferences it at once.
 */
#include "reports/model/MIFARE1PrintHelper.h"

#include "cards/model/EmCard.h"
#include "cards/model/EmCardXPassanger.h"
#include "core/attachments/FileAttachmentClasses.h"
#include "core/objects/DatabaseItemList.h"
#include "core/util/FormatSettings.h"
#include "platform/datetime/DateTime.h"
#include "reports/model/MIFARE1PrintWrapper.h"
#include "reports/model/PrintCodeCheck.h"
#include "residents/model/Person.h"
#include "residents/model/PersonReduction.h"
#include "territory/model/TerritorialDivision.h"

#include <QFile>
#include <QLocale>

#include <algorithm>
#include <vector>

namespace {

QString CardFaceDate(TDateTime aValue)
{
    // Zero or below stands for no date and prints as nothing.
    return aValue.Value() > 0 ? DateToStr(aValue) : QString();
}

QString PlaceName(const TPlace *aPlace)
{
    return aPlace ? aPlace->Name() : QString();
}

} // namespace

TLPCPrintMIFARE1Parameters *TMIFARE1PrintHelper::ElementsParams() const
{
    return dynamic_cast<TLPCPrintMIFARE1Parameters *>(GetLPCParameters(0));
}

QString TMIFARE1PrintHelper::PaddedCardNumber(const QString &aCardNumber, int aLeadingZeros)
{
    bool ok = false;
    // Text that is no int, including an empty one or 3000000000, is returned unchanged below. A
    // number loses its own leading zeros first: "0012" with a width of 3 gives "012", and "-45"
    // with 4 gives "-0045", the sign not counting towards the width.
    const int number = aCardNumber.toInt(&ok);
    if (!ok)
        return aCardNumber;
    // Widened before the sign is changed, because the lowest int, -2147483648, has no positive
    // counterpart in 32 bits.
    const qint64 magnitude = number < 0 ? -static_cast<qint64>(number) : number;
    QString digits = QString::number(magnitude);
    // Bounded by the widest padding a card could sensibly print: a runaway setting is no reason
    // to build a huge text.
    const int width = std::min(aLeadingZeros, 64);
    if (digits.size() < width)
        digits.prepend(QString(width - digits.size(), QLatin1Char('0')));
    return number < 0 ? QLatin1Char('-') + digits : digits;
}

// Joins the symbols by ascending card order; entries of equal order keep their order in the list.
// With spacer 2 and no limit, C at order 3 and A and B at order 1 give "A, B, C". A count of zero
// or less sets no limit.
QString TMIFARE1PrintHelper::ReductionSymbols(const TDatabaseItemList &aReductions, int aCount, int aSpacer)
{
    const QString separator = aSpacer == 1   ? QStringLiteral("\r\n")
                              : aSpacer == 2 ? QStringLiteral(", ")
                                             : QStringLiteral(" ");
    // The orders that exist, ascending: those between them hold no symbol.
    std::vector<int> orders;
    orders.reserve(static_cast<size_t>(aReductions.Count()));
    for (const TDatabaseItem *item : aReductions)
        orders.push_back(static_cast<const TPersonReduction *>(item)->CardOrder());
    std::sort(orders.begin(), orders.end());
    // Duplicates must go, since the loop below visits the whole list once per order and would
    // repeat the symbols.
    orders.erase(std::unique(orders.begin(), orders.end()), orders.end());
    QString text;
    // The highest order decides: when none is above zero, nothing is printed.
    if (orders.empty() || orders.back() <= 0)
        return text;
    int taken = 0;
    for (const int order : orders) {
        for (const TDatabaseItem *item : aReductions) {
            const auto *reduction = static_cast<const TPersonReduction *>(item);
            if (reduction->Deleted() || reduction->MifareSymbol().isEmpty() || reduction->CardOrder() != order)
                continue;
            // The separator goes before every symbol but the first, so entries skipped above leave
            // no stray one.
            if (taken > 0)
                text += separator;
            text += reduction->MifareSymbol();
            ++taken;
        }
        if (aCount > 0 && taken == aCount)
            break;
    }
    return text;
}

void TMIFARE1PrintHelper::FillPrintLayout()
{
    TBasePrintHelper::FillPrintLayout();
    TLPCPrintMIFARE1Parameters &p = *ElementsParams();
    TMIFARE1PrintWrapper w(Report());

    SetPictureVisible(w.LogoOffice(), p.ShowLogoOffice());
    SetPictureVisible(w.LogoCompany(), p.ShowLogoCompany());
    SetPictureVisible(w.LogoCorvanti(), p.ShowLogoCorvanti());
    SetPictureVisible(w.Photo(), p.ShowFoto());

    SetMemoVisible(w.OfficeText(), p.ShowOfficeText());
    SetMemoVisible(w.CompanyText(), p.ShowCompanyText());
    SetMemoVisible(w.CardNumber(), p.ShowCardNumber());
    SetMemoVisible(w.NameText(), p.ShowNameText());
    SetMemoVisible(w.Name(), p.ShowName());
    SetMemoVisible(w.SurnameText(), p.ShowSurnameText());
    SetMemoVisible(w.Surname(), p.ShowSurname());
    SetMemoVisible(w.PESELText(), p.ShowPESELText());
    SetMemoVisible(w.PESEL(), p.ShowPESEL());
    SetMemoVisible(w.AddressText(), p.ShowAddressText());
    SetMemoVisible(w.Address1(), p.ShowAddress1());
    // One memo serves both variants of the second address line, so either switch shows it; which
    // text it gets is decided further down.
    SetMemoVisible(w.Address2(), p.ShowAddress2() || p.ShowAddress2M());
    SetMemoVisible(w.DateText(), p.ShowDateText());
    SetMemoVisible(w.Date(), p.ShowDate());
    SetMemoVisible(w.ValidToDateText(), p.ShowValidToDateText());
    SetMemoVisible(w.ValidToDate(), p.ShowValidToDate());
    SetMemoVisible(w.TextH1(), p.ShowTextH1());
    SetMemoVisible(w.TextH2(), p.ShowTextH2());
    SetMemoVisible(w.TextH3(), p.ShowTextH3());
    SetMemoVisible(w.TextV1(), p.ShowTextV1());
    SetMemoVisible(w.TextV2(), p.ShowTextV2());
    SetMemoVisible(w.TextV3(), p.ShowTextV3());
    SetMemoVisible(w.PrintDesc(), p.ShowPrintDesc());
    SetMemoVisible(w.BarcodeText(), p.ShowBarcodeText());
    SetMemoVisible(w.DateOfBirthText(), p.ShowDateOfBirthText());
    SetMemoVisible(w.DateOfBirth(), p.ShowDateOfBirth());

    SetMemoText(w.TextH1(), p.TextH1());
    SetMemoText(w.TextH2(), p.TextH2());
    SetMemoText(w.TextH3(), p.TextH3());
    SetMemoText(w.TextV1(), p.TextV1());
    SetMemoText(w.TextV2(), p.TextV2());
    SetMemoText(w.TextV3(), p.TextV3());

    // This follows the set's own texts because it overwrites one of them: 1 replaces TextH3, a
    // greater number TextV3. Zero or below leaves both alone, while a missing person or reduction
    // list blanks the chosen one.
    const int designation = p.PrintFarePriceReductionDesignation();
    if (designation > 0) {
        const QString symbols =
            APerson && APerson->PersonReductionList()
                ? ReductionSymbols(*APerson->PersonReductionList(), p.PrintFarePriceReductionCount(),
                                   p.PrintFarePriceReductionSpacer())
                : QString();
        SetMemoText(designation == 1 ? w.TextH3() : w.TextV3(), symbols);
    }

    SetBarCodeVisible(w.BarCode(), p.ShowBarCode());
    SetMemoText(w.ValidToDateText(), p.ValidToDateText());
    SetMemoText(w.ValidToDate(), AEmCardXPassanger ? CardFaceDate(AEmCardXPassanger->ValidToDate()) : QString());
    SetMemoText(w.OfficeText(), p.OfficeText());
    SetMemoText(w.CompanyText(), p.CompanyText());
    // Without a card the empty number passes through the padding unchanged, so no row of zeros is
    // printed.
    SetMemoText(w.CardNumber(), PaddedCardNumber(ACard ? ACard->CardNumber() : QString(), p.LeadingZeros()));

    if (APerson) {
        // Upper case follows the program's default locale, which QString's own conversion would
        // ignore.
        const QLocale locale;
        SetMemoText(w.Name(), p.UpperName() ? locale.toUpper(APerson->FirstName()) : APerson->FirstName());
        SetMemoText(w.Surname(), p.UpperSurname() ? locale.toUpper(APerson->LastName()) : APerson->LastName());
        SetMemoText(w.PESEL(), APerson->PESEL());
        // Zero takes the mailing address, any other value the main one; street, postal code and
        // place come from the same address.
        const bool registration = p.AdressKind() != 0;
        const QString street = registration ? APerson->Address() : APerson->MailAddress();
        const QString zip = registration ? APerson->ZipCode() : APerson->MailZipCode();
        const QString place = PlaceName(registration ? APerson->Place() : APerson->MailPlace());
        SetMemoText(w.Address1(), street);
        // With "00-001" and "Warszawa" the line reads "00-001 Warszawa", or just "Warszawa" when
        // ShowAddress2M is on.
        SetMemoText(w.Address2(), p.ShowAddress2M() ? place : zip + QLatin1Char(' ') + place);
    }
    SetMemoText(w.Date(), DateToStr(Date()));
    SetMemoText(w.DateOfBirth(),
                APerson && APerson->DateOfBirth().Value() > 0 ? DateTimeToStr(APerson->DateOfBirth()) : QString());

    const QString barCode = AEmCardXPassanger ? AEmCardXPassanger->BarCode() : QString();
    SetMemoText(w.PrintDesc(), AEmCardXPassanger ? AEmCardXPassanger->PrintDesc() : QString());
    SetMemoText(w.BarcodeText(), barCode);
    // A hidden bar code is neither checked nor given its text, so a code that cannot be encoded
    // does not matter then.
    if (p.ShowBarCode()) {
        TfrxBarCodeView *code = w.BarCode();
        // An empty or "-" code is the print step's refusal to make, with its own message.
        if (!barCode.isEmpty() && barCode != QLatin1String("-"))
            CheckPrintableCode(code->BarType(), barCode);
        SetBarCodeText(code, barCode);
    }

    // Cleared first, so a helper used again without an attachment does not keep the earlier path.
    // It is set only after the picture was checked and placed; an exception on the way leaves it
    // empty.
    APhotoFN.clear();
    if (AFileAttachment) {
        // The photograph is read from the attachment's own private copy: nothing of the resident
        // is written to a shared folder.
        const QString copy = AFileAttachment->TempFileName();
        QFile file(copy);
        // An empty path or a file that does not open gives empty bytes, which still go through the
        // picture check.
        const QByteArray bytes = !copy.isEmpty() && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        CheckPrintablePicture(bytes);
        w.Photo()->SetPictureData(bytes);
        APhotoFN = copy;
    }

    TfrxPictureView *background = w.BackPicture();
    // Showing and printing the background are separate settings, so it can be visible in the
    // layout and yet be left off the printed card.
    SetPictureVisible(background, p.ShowBackPicture());
    SetPicturePrintable(background, p.PrintBackPicture());
}
