/*
 * Describes the card refusal letter to the shared resident printout editor. EditorKind() binds the
 * background's switches and the letter's eight texts to the set's class and marks the kind as a
 * refusal, which changes how the base arranges its pages and makes the report. The constructor
 * only passes the record on.
 */
#include "shell/params/editors/TPrintCitizensCardRejectionLPCParameterEditor.h"

#include "core/lpc/LPCPrintCitizensParameters.h"

TframePrintCitizensCardRejectionLPCParameterEditor::TframePrintCitizensCardRejectionLPCParameterEditor(QWidget *AOwner)
    : TframePrintCitizensLPCParameterEditor(AOwner, EditorKind())
{
}

TPrintCitizensEditorKind TframePrintCitizensCardRejectionLPCParameterEditor::EditorKind()
{
    using A = TPrintCitizensAccess<TLPCPrintCitizensCardRejectionParameters>;
    using P = TLPCPrintCitizensCardRejectionParameters;
    TPrintCitizensEditorKind kind;
    A::Common(kind);
    kind.PrintOutType = 108;
    // Gives the switches a page of their own, leaves out the save button on the print page and
    // makes GenerateOrPreview() skip storing the set.
    kind.Refusal = true;
    // These are the background's values, but they fill the same two slots as a logo's would, so
    // printing the background also forces showing it.
    kind.ShowPicture = {"chkShowBackPicture", QStringLiteral("Tło pokazywać"), A::Get(&P::ShowBackPicture),
                        A::Set(&P::SetShowBackPicture)};
    kind.PrintPicture = {"chkPrintBackPicture", QStringLiteral("Tło drukować"), A::Get(&P::PrintBackPicture),
                         A::Set(&P::SetPrintBackPicture)};
    // The order of these entries is the order of the memos, and the base matches memo to entry by
    // index.
    kind.Texts.append({"edtDocumentNumber", QStringLiteral("Numer sprawy"), A::Text(&P::DocumentNumber),
                       A::SetText(&P::SetDocumentNumber)});
    kind.Texts.append({"edtDateAndPlace", QStringLiteral("Miejscowość, data"), A::Text(&P::DateAndPlace),
                       A::SetText(&P::SetDateAndPlace)});
    kind.Texts.append({"edtHeader", QStringLiteral("Nagłówek"), A::Text(&P::Header), A::SetText(&P::SetHeader)});
    kind.Texts.append({"edtTextHeader", QStringLiteral("Nagłówek nad tekstem"), A::Text(&P::TextHeader),
                       A::SetText(&P::SetTextHeader)});
    kind.Texts.append({"edtText", QStringLiteral("Tekst"), A::Text(&P::Text), A::SetText(&P::SetText)});
    kind.Texts.append({"edtFooterHeader", QStringLiteral("Nagłówek nad stopką"), A::Text(&P::FooterHeader),
                       A::SetText(&P::SetFooterHeader)});
    kind.Texts.append({"edtFooter", QStringLiteral("Stopka"), A::Text(&P::Footer), A::SetText(&P::SetFooter)});
    kind.Texts.append({"edtReceive", QStringLiteral("Otrzymują"), A::Text(&P::Receive), A::SetText(&P::SetReceive)});
    // Eight of the ten names answer to the texts above, as mmoHeader does to edtHeader. The other
    // two, fpvPrintPicture and mmoPersonInfo, have no text to edit but are required just the same.
    kind.LayoutObjects = {QStringLiteral("fpvPrintPicture"), QStringLiteral("mmoDocumentNumber"),
                          QStringLiteral("mmoDateAndPlace"), QStringLiteral("mmoHeader"),
                          QStringLiteral("mmoPersonInfo"),   QStringLiteral("mmoTextHeader"),
                          QStringLiteral("mmoText"),         QStringLiteral("mmoFooterHeader"),
                          QStringLiteral("mmoFooter"),       QStringLiteral("mmoReceive")};
    return kind;
}
