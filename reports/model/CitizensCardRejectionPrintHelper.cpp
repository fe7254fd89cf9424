/*
 * Fills the letter refusing a card from the set's texts and three columns of the data row: place,
 * date and person. It does not use the common resident block or footer, so the Footer memo gets
 * the set's own text and not the program version and date.
 */
#include "reports/model/CitizensCardRejectionPrintHelper.h"

#include "platform/dataset/Field.h"
#include "reports/model/CitizensCardRejectionPrintWrapper.h"

void TCitizensCardRejectionPrintHelper::FillPrintLayout()
{
    TCitizensPrintHelperOf::FillPrintLayout();
    const TCitizensCardRejectionPrintWrapper w(Report());
    const TLPCPrintCitizensCardRejectionParameters &p = *Params();
    // The editor keeps every typed line break as the mark: the letter prints it as a break.
    const auto text = [](const QString &aStored) { return ReplacePseudoNextLineToNextLine(aStored); };
    const QString place = DataText(QStringLiteral("Place"));
    const TDateTime date = GetReportDataSetField(QStringLiteral("Date")).AsDateTime();
    const QString person = DataText(QStringLiteral("PersonInfo"));

    SetPictureVisible(w.BackPicture(), p.ShowBackPicture());
    SetPicturePrintable(w.BackPicture(), p.PrintBackPicture());
    SetMemoText(w.DocumentNumber(), text(p.DocumentNumber()));
    SetMemoText(w.DateAndPlace(), place + QStringLiteral(", ") + ApplicationDate(date));
    SetMemoText(w.Header(), text(p.Header()));
    SetMemoText(w.PersonInfo(), person);
    // The person's description opens the letter's text as well as filling its own memo, with a
    // line break before the set's heading.
    SetMemoText(w.TextHeader(), person + QStringLiteral("\r\n") + text(p.TextHeader()));
    SetMemoText(w.Text(), text(p.Text()));
    SetMemoText(w.FooterHeader(), text(p.FooterHeader()));
    SetMemoText(w.Footer(), text(p.Footer()));
    SetMemoText(w.Receive(), text(p.Receive()));
}
