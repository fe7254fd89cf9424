/*
 * Describes the active discounts printout to the shared resident printout editor. EditorKind()
 * builds a record of captions, object names, flags and accessors bound to the set's class, and the
 * constructor passes it to the base, which creates the controls from it and does the loading,
 * saving and printing. No behaviour is overridden here, so a change to the record changes the
 * editor.
 */
#include "shell/params/editors/TPrintCitizensActiveDiscountsLPCParameterEditor.h"

#include "core/lpc/LPCPrintCitizensParameters.h"

TframePrintCitizensActiveDiscountsLPCParameterEditor::TframePrintCitizensActiveDiscountsLPCParameterEditor(
    QWidget *AOwner)
    : TframePrintCitizensLPCParameterEditor(AOwner, EditorKind())
{
}

TPrintCitizensEditorKind TframePrintCitizensActiveDiscountsLPCParameterEditor::EditorKind()
{
    using A = TPrintCitizensAccess<TLPCPrintCitizensActiveDiscountsParameters>;
    using P = TLPCPrintCitizensActiveDiscountsParameters;
    TPrintCitizensEditorKind kind;
    A::Common(kind);
    kind.PrintOutType = 106;
    // Makes CreatePrintEditor() load the print-out type for the signed-in user's id; without a
    // user it falls back to 0.
    kind.CurrentUsersLayout = true;
    kind.ProposesName = true;
    kind.ShowPicture = {"chkShowPicture", QStringLiteral("Pokazywać obraz"), A::Get(&P::ShowPicture),
                        A::Set(&P::SetShowPicture)};
    kind.PrintPicture = {"chkPrintPicture", QStringLiteral("Drukować obraz"), A::Get(&P::PrintPicture),
                         A::Set(&P::SetPrintPicture)};
    // LayoutFits() looks up each of these names case-sensitively, and one missing name is enough
    // to refuse the layout.
    kind.LayoutObjects = {QStringLiteral("mmoCompany"),
                          QStringLiteral("mmoPerson"),
                          QStringLiteral("mmoAddress"),
                          QStringLiteral("mmoPhone"),
                          QStringLiteral("mmoMobilePhone"),
                          QStringLiteral("mmoEmail"),
                          QStringLiteral("fpvPrintPicture"),
                          QStringLiteral("mmoFooter"),
                          QStringLiteral("mmoPlaceAndDate"),
                          QStringLiteral("mmoDiscountsHeader"),
                          QStringLiteral("DiscountsChild"),
                          QStringLiteral("mmoDiscountsRowNumberHeader"),
                          QStringLiteral("mmoDiscountsDiscountNameHeader"),
                          QStringLiteral("mmoDiscountsValidFromHeader"),
                          QStringLiteral("mmoDiscountsValidToHeader"),
                          QStringLiteral("mmoDiscountsDiscountTypeHeader")};
    // Both bounds are included: mmoPESEL1 to mmoPESEL11 join the 16 names above, 27 in all.
    for (int i = 1; i <= 11; ++i)
        kind.LayoutObjects.append(QStringLiteral("mmoPESEL%1").arg(i));
    return kind;
}
