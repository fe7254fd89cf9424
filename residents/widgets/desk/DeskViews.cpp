/*
 * Holds the fixed tables and small rules of the resident-card desk. An action name is first turned
 * into a view, and the view into its caption, list columns and permitted operations. The remaining
 * functions build the resident toolbar and judge from one resident row whether an operation may
 * run, or word the final question before erasure. They touch no widget or data set and keep no
 * state between calls, so results follow from the arguments. The toolbar and the message check
 * take the same e-mail flag, and a caller must pass both the same value to keep button and check
 * in agreement.
 */
#include "residents/widgets/desk/DeskViews.h"

#include "ui/widgets/IconTable.h"

#include <array>
#include <utility>

namespace {

// Entries stay whole "field=heading" strings. They are decoded as UTF-8, so the Polish letters
// depend on the compiler storing the literals in that encoding.
QStringList Lines(std::initializer_list<const char *> aLines)
{
    QStringList lines;
    for (const char *line : aLines)
        lines << QString::fromUtf8(line);
    return lines;
}

// Built during static initialisation, so a static initialiser in another source file must not call
// DeskViewSpec: this list may not exist yet.
const QStringList NameAndDescription = Lines({"Name=Nazwa", "Description=Opis"});

} // namespace

// The whole name must match, ignoring case: "ACTPERSON" gives Citizens, while "actPersonGroup" is
// not taken for "actPerson". An unknown name gives an empty optional.
std::optional<TDeskView> DeskViewOfAction(const QString &aActionName)
{
    // Keep the size equal to the number of rows. One row too many does not compile, but one too
    // few leaves a null name, which compares equal to an empty action name.
    static constexpr std::array<std::pair<const char *, TDeskView>, 12> Actions{{
        {"actPerson", TDeskView::Citizens},
        {"actPersonGroupType", TDeskView::PersonGroupTypes},
        {"actPersonGroup", TDeskView::PersonGroups},
        {"actEmCard", TDeskView::Cards},
        {"actBusPCGroup", TDeskView::BusPCGroups},
        {"actBusPC", TDeskView::BusPC},
        {"actReductionGroup", TDeskView::ReductionGroups},
        {"actReductionAct", TDeskView::ReductionsAct},
        {"actReduction", TDeskView::ReductionsCommercial},
        {"actReductionSort", TDeskView::ReductionNumbering},
        {"actCompany", TDeskView::Company},
        {"actReports", TDeskView::Reports},
    }};
    for (const auto &[name, view] : Actions)
        if (aActionName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return view;
    return std::nullopt;
}

// Whatever a case does not assign keeps the default of TDeskViewSpec. The flag affects the card
// list alone.
TDeskViewSpec DeskViewSpec(TDeskView aView, bool aRegisteredAddressFirst)
{
    TDeskViewSpec spec;
    // Leaves History and FilterTree as they are; a case that needs them changed sets them itself.
    const auto allOn = [&spec]() { spec.Insert = spec.Edit = spec.Delete = spec.ShowProperty = true; };
    switch (aView) {
    case TDeskView::Citizens:
        spec.Caption = QStringLiteral("Mieszkańcy");
        spec.Columns = Lines({"FIRSTNAME=Imię",
                              "LastName=Nazwisko",
                              "PESELNIP=PESEL / NIP",
                              "EMail=Adres e-mail",
                              "PhoneNumber=Telefony",
                              "Address=Adres zameldowania",
                              "Place=Miejscowość zameldowania",
                              "MailAddress=Adres zamieszkania",
                              "MailPlace=Miejscowość zamieszkania",
                              "Status_WWW=Status WWW",
                              "Created=Data utworzenia",
                              "Applicant=Wnioskodawca",
                              "UserName=Użytkownik",
                              "Description=Opis",
                              "DateOfBirth=Data urodzenia",
                              "BirthPlace=Miejsce urodzenia",
                              "IDCardNumber=Nr dowodu",
                              "PassportNumber=Nr paszportu",
                              "Citizenship=Obywatelstwo",
                              "BankAccountNo=Nr konta bankowego"});
        allOn();
        spec.History = true;
        break;
    case TDeskView::PersonGroupTypes:
        spec.Caption = QStringLiteral("Typy Grup Mieszkańców");
        spec.Columns = NameAndDescription;
        allOn();
        break;
    case TDeskView::PersonGroups:
        spec.Caption = QStringLiteral("Grupy Mieszkańców");
        spec.Columns = NameAndDescription + Lines({"GroupTypeName=Typ Grupy", "_Count=Liczność"});
        allOn();
        break;
    case TDeskView::BusPC:
        spec.Caption = QStringLiteral("Wykaz urządzeń");
        spec.Columns = Lines({"CompanyName=Firma", "BusPCSN=Numer seryjny", "SIMPhoneNumber=Numer telefonu",
                              "Email=Adres e-mail", "Activated=Aktywny", "ValidFrom=Ważny od", "ValidTo=Ważny do",
                              "MAT_BusPCGroup_Name=Uprawnienia", "Description=Opis"});
        allOn();
        break;
    case TDeskView::BusPCGroups:
        spec.Caption = QStringLiteral("Uprawnienia urządzeń");
        spec.Columns = NameAndDescription;
        allOn();
        break;
    // The braces are required: without them the later case labels would jump past the
    // initialisation of the two local lists.
    case TDeskView::Cards: {
        spec.Caption = QStringLiteral("Karty");
        spec.Columns = Lines({"CardNumber=Nr karty", "CardTypeName=Typ karty", "DeliveryDate=Data odebrania",
                              "ValidToDate=Ważna do", "BlockedDate=Data zastrzeżenia", "FirstName=Imię",
                              "LastName=Nazwisko", "PESEL=PESEL"});
        const QStringList registered = Lines({"Address=Adres zameldowania"});
        const QStringList mailing = Lines({"MailAddress=Adres zamieszkania"});
        // Both address columns are present either way and only their order changes. With true,
        // Address is the ninth column and MailAddress the tenth; with false they swap.
        spec.Columns += aRegisteredAddressFirst ? registered + mailing : mailing + registered;
        spec.Columns += Lines({"Description=Uwagi do mieszkańca", "PrintDesc=Opis karty",
                               "RegistrationDate=Data rejestracji", "DisposalDate=Data likwidacji"});
        allOn();
        break;
    }
    case TDeskView::ReductionGroups:
        spec.Caption = QStringLiteral("Grupy ulg");
        spec.Columns = NameAndDescription;
        // The row can be looked at through its properties but not changed.
        spec.Insert = spec.Edit = spec.Delete = false;
        spec.ShowProperty = true;
        spec.FilterTree = false;
        break;
    case TDeskView::ReductionsAct:
        spec.Caption = QStringLiteral("Ulgi ustawowe");
        spec.Columns = Lines({"ReductionNumber=Numer", "NAME=Nazwa", "ValidFrom=Ważna od", "ValidTo=Ważna do",
                              "LegalBasis=Podstawa prawna"});
        spec.Insert = spec.Edit = spec.Delete = false;
        spec.ShowProperty = true;
        break;
    case TDeskView::ReductionsCommercial:
        spec.Caption = QStringLiteral("Ulgi");
        spec.Columns = Lines({"ReductionNumber=Numer", "NAME=Nazwa", "ValidFrom=Ważna od", "ValidTo=Ważna do",
                              "StrReduction=Ulga (%)", "Description=Opis"});
        allOn();
        break;
    case TDeskView::Reports:
        spec.Caption = QStringLiteral("Raporty");
        spec.Columns = NameAndDescription;
        spec.Insert = false;
        spec.Delete = false;
        spec.ShowProperty = false;
        break;
    // No caption or columns are set, since these views do not use the shared list.
    case TDeskView::ReductionNumbering:
    case TDeskView::Company:
        spec.FilterTree = false;
        break;
    }
    // The switch has no default branch, so a compiler can warn about a new view that lacks a case.
    return spec;
}

// The pictures the resident buttons are known by.
static_assert(ggErasePersonalData == 29 && ggExtendValidity == 35 && ggForms == 36 && ggSendMessage == 37);

// The list order is the append order: four buttons starting with the message one when e-mail can
// be sent, otherwise three starting with the forms.
QList<TResidentButton> ResidentToolbar(bool aCanSendEMails)
{
    QList<TResidentButton> buttons;
    if (aCanSendEMails)
        buttons.append(
            {ggSendMessage, QStringLiteral("Wysyłanie wiadomości do mieszkańca."), TResidentAction::SendMessage});
    buttons.append({ggForms, QStringLiteral("Formularze i wnioski mieszkańca"), TResidentAction::PrintForms});
    buttons.append(
        {ggExtendValidity, QStringLiteral("Przedłużenie ważności Tessaria"), TResidentAction::ExtendValidity});
    buttons.append({ggErasePersonalData, QStringLiteral("Usunięcie danych osobowych mieszkańca"),
                    TResidentAction::ErasePersonalData});
    return buttons;
}

// An Id of 0 stands for no selected row. Person types other than these two are refused.
bool ApplicantManagementAllowed(const TResidentRow &aRow)
{
    return aRow.Id != 0 && (aRow.PersonType == ResidentType || aRow.PersonType == ApplicantType);
}

// The flag is required even for a resident who has just a phone number.
bool SendMessageAllowed(const TResidentRow &aRow, bool aCanSendEMails)
{
    if (!aCanSendEMails || aRow.Id == 0 || aRow.PersonType != ResidentType)
        return false;
    // One contact that is not blank is enough: an e-mail of two spaces and an empty phone still
    // pass if the mobile number is filled.
    for (const QString *contact : {&aRow.EMail, &aRow.Phone, &aRow.MobilePhone})
        if (!contact->trimmed().isEmpty())
            return true;
    return false;
}

bool PersonActionAllowed(const TResidentRow &aRow)
{
    return aRow.Id != 0 && aRow.PersonType != ErasedType;
}

// Stricter on the Id than PersonActionAllowed: -1 passes there but is refused here.
bool HistoryAllowed(const TResidentRow &aRow)
{
    return aRow.Id >= 1 && aRow.PersonType != ErasedType;
}

QString ErasureSecondQuestion(const TResidentRow &aRow)
{
    QString person = aRow.LastName;
    if (!person.isEmpty())
        person += u' ';
    person += aRow.FirstName;
    // The leading space is needed only after a name. "A" and "B" give "A B PESEL: ", while a row
    // without names gives "PESEL: ".
    person += person.isEmpty() ? QStringLiteral("PESEL: ") : QStringLiteral(" PESEL: ");
    person += aRow.PESEL;
    return QStringLiteral("Operacja jest nieodwracalna !\r\nCzy na pewno usunąć wszystkie dane osobowe\r\n") + person +
           u'?';
}
