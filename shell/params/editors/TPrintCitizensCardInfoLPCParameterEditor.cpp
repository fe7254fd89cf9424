/*
 * Describes the card information sheet to the shared resident printout editor. EditorKind() binds
 * the picture switches to the set's class and lists the objects of the sheet's groups, cards and
 * discounts sections; the constructor passes the record to the base, which builds and runs the
 * editor from it. The long list of names serves to tell this sheet's layout from that of another
 * printout.
 */
#include "shell/params/editors/TPrintCitizensCardInfoLPCParameterEditor.h"

#include "core/lpc/LPCPrintCitizensParameters.h"

TframePrintCitizensCardInfoLPCParameterEditor::TframePrintCitizensCardInfoLPCParameterEditor(QWidget *AOwner)
    : TframePrintCitizensLPCParameterEditor(AOwner, EditorKind())
{
}

TPrintCitizensEditorKind TframePrintCitizensCardInfoLPCParameterEditor::EditorKind()
{
    using A = TPrintCitizensAccess<TLPCPrintCitizensCardInfoParameters>;
    using P = TLPCPrintCitizensCardInfoParameters;
    TPrintCitizensEditorKind kind;
    // Comes first so that the assignments below have the last word on any field it also fills.
    A::Common(kind);
    // The base hands this number to the designer as the print-out type to load, so it decides
    // which stored layout the user edits.
    kind.PrintOutType = 107;
    // The designer is asked for the signed-in user's own layout of this type, not the one loaded
    // under user id 0.
    kind.CurrentUsersLayout = true;
    // No consents or texts are appended in this method. The base adds its texts page only when the
    // list of texts has entries.
    kind.ShowPicture = {"chkShowPicture", QStringLiteral("Pokazywać obraz"), A::Get(&P::ShowPicture),
                        A::Set(&P::SetShowPicture)};
    kind.PrintPicture = {"chkPrintPicture", QStringLiteral("Drukować obraz"), A::Get(&P::PrintPicture),
                         A::Set(&P::SetPrintPicture)};
    // GroupsChild, CardsChild and DiscountsChild are required along with their column headers.
    // Dropping a column from the sheet's layout means dropping its name here too, or LayoutFits()
    // refuses the new layout both when it is saved and when a report is made.
    kind.LayoutObjects = {QStringLiteral("mmoCompany"),
                          QStringLiteral("mmoPerson"),
                          QStringLiteral("mmoAddress"),
                          QStringLiteral("mmoPhone"),
                          QStringLiteral("mmoMobilePhone"),
                          QStringLiteral("mmoEmail"),
                          QStringLiteral("fpvPrintPicture"),
                          QStringLiteral("mmoFooter"),
                          QStringLiteral("mmoPlaceAndDate"),
                          QStringLiteral("mmoGroupsHeader"),
                          QStringLiteral("GroupsChild"),
                          QStringLiteral("mmoGroupsRowNumberHeader"),
                          QStringLiteral("mmoGroupsGroupTypeHeader"),
                          QStringLiteral("mmoGroupsGroupNameHeader"),
                          QStringLiteral("mmoCardsHeader"),
                          QStringLiteral("CardsChild"),
                          QStringLiteral("mmoCardsRowNumberHeader"),
                          QStringLiteral("mmoCardsNumberHeader"),
                          QStringLiteral("mmoCardsDescriptionHeader"),
                          QStringLiteral("mmoCardsCodeHeader"),
                          QStringLiteral("mmoCardsDCreateHeader"),
                          QStringLiteral("mmoCardsDPrintHeader"),
                          QStringLiteral("mmoCardsDDeliveryHeader"),
                          QStringLiteral("mmoCardsDValidHeader"),
                          QStringLiteral("mmoCardsDBlockedHeader"),
                          QStringLiteral("mmoCardsDReturnHeader"),
                          QStringLiteral("mmoDiscountsHeader"),
                          QStringLiteral("DiscountsChild"),
                          QStringLiteral("mmoDiscountsRowNumberHeader"),
                          QStringLiteral("mmoDiscountsDiscountNameHeader"),
                          QStringLiteral("mmoDiscountsValidFromHeader"),
                          QStringLiteral("mmoDiscountsValidToHeader"),
                          QStringLiteral("mmoDiscountsDiscountTypeHeader")};
    // The 33 names above and mmoPESEL1 to mmoPESEL11 make 44 objects.
    for (int i = 1; i <= 11; ++i)
        kind.LayoutObjects.append(QStringLiteral("mmoPESEL%1").arg(i));
    return kind;
}
