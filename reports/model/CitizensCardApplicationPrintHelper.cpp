/*
 * Fills the card application from the print parameters and the report's data row. FillResident
 * writes the resident's block with the first place and date, the set's texts go into their memos,
 * and each consent sets a pair of check boxes.
 */
#include "reports/model/CitizensCardApplicationPrintHelper.h"

#include "reports/model/CitizensCardApplicationPrintWrapper.h"

void TCitizensCardApplicationPrintHelper::FillPrintLayout()
{
    TCitizensPrintHelperOf::FillPrintLayout();
    const TCitizensCardApplicationPrintWrapper w(Report());
    const TLPCPrintCitizensCardApplicationParameters &p = *Params();
    const auto text = [](const QString &aStored) { return ReplacePseudoNextLineToNextLine(aStored); };

    SetPictureVisible(w.LogoPicture(), p.ShowLogoPicture());
    SetPicturePrintable(w.LogoPicture(), p.PrintLogoPicture());
    SetMemoText(w.Title(), text(p.Title()));
    SetMemoText(w.Header(), text(p.Header()));
    FillResident(w.PlaceAndDate1());
    SetMemoText(w.Live(), text(p.Live()));
    SetMemoText(w.HowToUse(), text(p.HowToUse()));
    SetMemoText(w.OpenInfo(), text(p.OpenInfo()));
    // The two boxes get opposite values, so exactly one is checked: true checks AcceptEmail and
    // clears NotAcceptEmail.
    SetCheckBoxChecked(w.AcceptEmail(), p.AcceptEmail());
    SetCheckBoxChecked(w.NotAcceptEmail(), !p.AcceptEmail());
    SetMemoText(w.AcceptSendEmail(), text(p.AcceptSendEmail()));
    SetCheckBoxChecked(w.AcceptPhone(), p.AcceptPhone());
    SetCheckBoxChecked(w.NotAcceptPhone(), !p.AcceptPhone());
    SetMemoText(w.AcceptSendPhone(), text(p.AcceptSendPhone()));
    SetMemoText(w.GetCard(), text(p.GetCard()));
    // This memo's own text is the template, so it must still be as loaded here.
    FillFromTemplate(w.PlaceAndDate2(), DataText(QStringLiteral("Place")));
    FillFooter(w.Footer());
}
