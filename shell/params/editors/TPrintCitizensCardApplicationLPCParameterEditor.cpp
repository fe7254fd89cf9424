/*
 * Describes the card application printout to the shared resident printout editor. EditorKind()
 * lists the logo's switches, two consents, the form's texts and the objects a layout must hold,
 * each value bound to a getter and setter of the set's class. The constructor passes that record
 * to the base, which makes one check box or memo per entry and moves the values both ways.
 */
#include "shell/params/editors/TPrintCitizensCardApplicationLPCParameterEditor.h"

#include "core/lpc/LPCPrintCitizensParameters.h"

TframePrintCitizensCardApplicationLPCParameterEditor::TframePrintCitizensCardApplicationLPCParameterEditor(
    QWidget *AOwner)
    : TframePrintCitizensLPCParameterEditor(AOwner, EditorKind())
{
}

TPrintCitizensEditorKind TframePrintCitizensCardApplicationLPCParameterEditor::EditorKind()
{
    using A = TPrintCitizensAccess<TLPCPrintCitizensCardApplicationParameters>;
    using P = TLPCPrintCitizensCardApplicationParameters;
    TPrintCitizensEditorKind kind;
    // Runs before the kind's own fields are assigned, so nothing it fills can overwrite them.
    A::Common(kind);
    kind.PrintOutType = 105;
    // The control keeps the name chkShowPicture, while the value behind it is the set's
    // ShowLogoPicture; the two names need not agree.
    kind.ShowPicture = {"chkShowPicture", QStringLiteral("Pokazywać obraz"), A::Get(&P::ShowLogoPicture),
                        A::Set(&P::SetShowLogoPicture)};
    kind.PrintPicture = {"chkPrintPicture", QStringLiteral("Drukować obraz"), A::Get(&P::PrintLogoPicture),
                         A::Set(&P::SetPrintLogoPicture)};
    // The base pairs check boxes and consents by index, so the order here is the order on screen,
    // and each entry needs both its getter and its setter.
    kind.Consents.append({"chkAcceptEmail",
                          QStringLiteral("Zgoda na informacje e-mail o firmach programu, ich zniżkach i promocjach"),
                          A::Get(&P::AcceptEmail), A::Set(&P::SetAcceptEmail)});
    kind.Consents.append({"chkAcceptPhone", QStringLiteral("Zgoda na informacje o programie na telefon GSM"),
                          A::Get(&P::AcceptPhone), A::Set(&P::SetAcceptPhone)});
    // Each entry becomes a label and a memo on the texts page, from top to bottom in this order.
    // Line breaks are turned into the stored mark by the base, not by these accessors.
    kind.Texts.append({"edtTitle", QStringLiteral("Zalącznik"), A::Text(&P::Title), A::SetText(&P::SetTitle)});
    kind.Texts.append({"edtHeader", QStringLiteral("Naglówek \"Wniosek o wydanie...\""), A::Text(&P::Header),
                       A::SetText(&P::SetHeader)});
    kind.Texts.append(
        {"edtLive", QStringLiteral("Warunek \"...mieszkam...\""), A::Text(&P::Live), A::SetText(&P::SetLive)});
    kind.Texts.append({"edtHowToUse", QStringLiteral("Warunek \"...zapoznałem się oraz akceptuję Regulamin...\""),
                       A::Text(&P::HowToUse), A::SetText(&P::SetHowToUse)});
    kind.Texts.append({"edtOpenInfo",
                       QStringLiteral("Warunek \"Wyrażam zgodę, na przetwarzanie moich danych osobowych...\""),
                       A::Text(&P::OpenInfo), A::SetText(&P::SetOpenInfo)});
    kind.Texts.append(
        {"edtAcceptSendEmail",
         QStringLiteral("Warunek \"(Nie) Wyrażam zgodę, na otrzymywznie pocztą elektroniczną informacji...\""),
         A::Text(&P::AcceptSendEmail), A::SetText(&P::SetAcceptSendEmail)});
    kind.Texts.append({"edtAcceptSendPhone",
                       QStringLiteral("Warunek \"(Nie) Wyrażam zgodę, na otrzymywznie na telefon GSM informacji...\""),
                       A::Text(&P::AcceptSendPhone), A::SetText(&P::SetAcceptSendPhone)});
    kind.Texts.append(
        {"edtGetCard", QStringLiteral("Kwituję odbiór Karty"), A::Text(&P::GetCard), A::SetText(&P::SetGetCard)});
    // Each consent needs two boxes in the layout, such as chkAcceptEmail and chkNotAcceptEmail,
    // although the editor has one switch for it. A layout without the negative box is refused by
    // LayoutFits().
    kind.LayoutObjects = {
        QStringLiteral("mmoCompany"),         QStringLiteral("mmoPerson"),         QStringLiteral("mmoAddress"),
        QStringLiteral("mmoPhone"),           QStringLiteral("mmoMobilePhone"),    QStringLiteral("mmoEmail"),
        QStringLiteral("fpvPrintPicture"),    QStringLiteral("mmoFooter"),         QStringLiteral("mmoTitle"),
        QStringLiteral("mmoPlaceAndDate1"),   QStringLiteral("mmoHeader"),         QStringLiteral("mmoLive"),
        QStringLiteral("mmoHowToUse"),        QStringLiteral("mmoOpenInfo"),       QStringLiteral("mmoAcceptSendEmail"),
        QStringLiteral("mmoAcceptSendPhone"), QStringLiteral("mmoGetCard"),        QStringLiteral("mmoPlaceAndDate2"),
        QStringLiteral("chkAcceptEmail"),     QStringLiteral("chkNotAcceptEmail"), QStringLiteral("chkAcceptPhone"),
        QStringLiteral("chkNotAcceptPhone")};
    // Adds mmoPESEL1 to mmoPESEL11 to the 22 names above, so a layout must hold 33 named objects.
    for (int i = 1; i <= 11; ++i)
        kind.LayoutObjects.append(QStringLiteral("mmoPESEL%1").arg(i));
    return kind;
}
