// The desk page's view table: every desk action's view with its caption, exact columns and
// record buttons; the resident toolbar with and without the web portal; the resident buttons'
// tests on a row.
#include "residents/widgets/desk/DeskViews.h"

#include <gtest/gtest.h>

namespace {

// "+": on, "-": off, ".": left as the list frame has it; in the order insert, edit, delete,
// properties.
std::string Flags(const TDeskViewSpec &aSpec)
{
    std::string text;
    // Three states have to stay apart, so the test for an unset flag comes first; only a flag that
    // is set may be dereferenced. The order of the braced list fixes each letter's position:
    // insert off, edit unset, delete off and properties off give "-.--", as the ACTREPORTS row
    // expects.
    for (const TDeskFlag &flag : {aSpec.Insert, aSpec.Edit, aSpec.Delete, aSpec.ShowProperty})
        text += !flag ? '.' : *flag ? '+' : '-';
    return text;
}

// One expected row per action. Text is held as UTF-8 bytes and turned into QString only when
// compared, so this source must stay in UTF-8 for the Polish letters to match.
struct TViewCase
{
    const char *Action;
    const char *Caption;
    const char *Flags;
    bool History;
    bool FilterTree;
    // Each entry is "field=caption". The whole list is compared as strings, so a changed order or
    // letter case fails: "FIRSTNAME" and "LastName" are both meant literally.
    std::vector<const char *> Columns;
};

// The rows hold what is expected when DeskViewSpec gets true as its second argument. Each row is
// looked up by its action name, so their order here has no effect on the result.
const std::vector<TViewCase> ViewCases = {
    {"actPerson",
     "Mieszkańcy",
     "++++",
     true,
     true,
     {"FIRSTNAME=Imię",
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
      "BankAccountNo=Nr konta bankowego"}},
    {"actPersonGroupType", "Typy Grup Mieszkańców", "++++", false, true, {"Name=Nazwa", "Description=Opis"}},
    {"actPersonGroup",
     "Grupy Mieszkańców",
     "++++",
     false,
     true,
     {"Name=Nazwa", "Description=Opis", "GroupTypeName=Typ Grupy", "_Count=Liczność"}},
    {"actBusPC",
     "Wykaz urządzeń",
     "++++",
     false,
     true,
     {"CompanyName=Firma", "BusPCSN=Numer seryjny", "SIMPhoneNumber=Numer telefonu", "Email=Adres e-mail",
      "Activated=Aktywny", "ValidFrom=Ważny od", "ValidTo=Ważny do", "MAT_BusPCGroup_Name=Uprawnienia",
      "Description=Opis"}},
    {"actBusPCGroup", "Uprawnienia urządzeń", "++++", false, true, {"Name=Nazwa", "Description=Opis"}},
    {"actEmCard",
     "Karty",
     "++++",
     false,
     true,
     {"CardNumber=Nr karty", "CardTypeName=Typ karty", "DeliveryDate=Data odebrania", "ValidToDate=Ważna do",
      "BlockedDate=Data zastrzeżenia", "FirstName=Imię", "LastName=Nazwisko", "PESEL=PESEL",
      "Address=Adres zameldowania", "MailAddress=Adres zamieszkania", "Description=Uwagi do mieszkańca",
      "PrintDesc=Opis karty", "RegistrationDate=Data rejestracji", "DisposalDate=Data likwidacji"}},
    {"actReductionGroup", "Grupy ulg", "---+", false, false, {"Name=Nazwa", "Description=Opis"}},
    {"actReductionAct",
     "Ulgi ustawowe",
     "---+",
     false,
     true,
     {"ReductionNumber=Numer", "NAME=Nazwa", "ValidFrom=Ważna od", "ValidTo=Ważna do", "LegalBasis=Podstawa prawna"}},
    {"actReduction",
     "Ulgi",
     "++++",
     false,
     true,
     {"ReductionNumber=Numer", "NAME=Nazwa", "ValidFrom=Ważna od", "ValidTo=Ważna do", "StrReduction=Ulga (%)",
      "Description=Opis"}},
    {"ACTREPORTS", "Raporty", "-.--", false, true, {"Name=Nazwa", "Description=Opis"}},
};

} // namespace

TEST(DeskViews, EveryListViewHasItsCaptionColumnsAndButtons)
{
    for (const TViewCase &row : ViewCases) {
        SCOPED_TRACE(row.Action);
        const std::optional<TDeskView> view = DeskViewOfAction(QLatin1String(row.Action));
        // An assert rather than an expect, because the next line dereferences the optional. The
        // first action that has no view ends the whole test, leaving the rows after it unchecked.
        ASSERT_TRUE(view.has_value());
        const TDeskViewSpec spec = DeskViewSpec(*view, true);
        EXPECT_EQ(spec.Caption, QString::fromUtf8(row.Caption));
        // Flags returns a std::string, so this compares the text and not the two pointers.
        EXPECT_EQ(Flags(spec), row.Flags);
        EXPECT_EQ(spec.History, row.History);
        EXPECT_EQ(spec.FilterTree, row.FilterTree);
        QStringList expected;
        for (const char *line : row.Columns)
            expected << QString::fromUtf8(line);
        EXPECT_EQ(spec.Columns, expected);
    }
}

// Two actions outside the table still resolve to a view, and only that mapping is checked here. An
// unknown name and a null string must both give an empty optional, not some default view.
TEST(DeskViews, TheEntriesWithoutAListAndAnUnknownAction)
{
    EXPECT_EQ(DeskViewOfAction(QStringLiteral("actReductionSort")), TDeskView::ReductionNumbering);
    EXPECT_EQ(DeskViewOfAction(QStringLiteral("actCompany")), TDeskView::Company);
    EXPECT_FALSE(DeskViewOfAction(QStringLiteral("actviewVQ")).has_value());
    EXPECT_FALSE(DeskViewOfAction(QString()).has_value());
}

TEST(DeskViews, TheCardListPutsTheMailingAddressFirstWhenTheRegisteredOneIsOff)
{
    const QStringList columns = DeskViewSpec(TDeskView::Cards, false).Columns;
    // Stops the test before the indexed reads below could run past the end. Fourteen is also the
    // length of the actEmCard row, so the false argument reorders columns and drops none.
    ASSERT_EQ(columns.size(), 14);
    EXPECT_EQ(columns.at(8), QStringLiteral("MailAddress=Adres zamieszkania"));
    EXPECT_EQ(columns.at(9), QStringLiteral("Address=Adres zameldowania"));
    // The column after the pair keeps its place: only positions 8 and 9 trade contents compared
    // with the actEmCard row.
    EXPECT_EQ(columns.at(10), QStringLiteral("Description=Uwagi do mieszkańca"));
}

TEST(DeskViews, TheResidentToolbarWithAndWithoutThePortal)
{
    struct TExpected
    {
        int Image;
        const char *Hint;
        TResidentAction Action;
    };
    // The button that depends on the portal must stay first, since the expectation without the
    // portal is made by skipping the first entry.
    const std::vector<TExpected> withPortal = {
        {37, "Wysyłanie wiadomości do mieszkańca.", TResidentAction::SendMessage},
        {36, "Formularze i wnioski mieszkańca", TResidentAction::PrintForms},
        {35, "Przedłużenie ważności Tessaria", TResidentAction::ExtendValidity},
        {29, "Usunięcie danych osobowych mieszkańca", TResidentAction::ErasePersonalData}};
    for (const bool portal : {true, false}) {
        SCOPED_TRACE(portal);
        const QList<TResidentButton> buttons = ResidentToolbar(portal);
        // With the portal all four entries are expected; without it the copy starts one further on
        // and holds the last three, in the same order.
        const std::vector<TExpected> expected(withPortal.begin() + (portal ? 0 : 1), withPortal.end());
        // Both lists are indexed by the same counter below, so unequal lengths must end the test
        // here. The cast avoids comparing a signed size with an unsigned one.
        ASSERT_EQ(buttons.size(), static_cast<qsizetype>(expected.size()));
        for (qsizetype i = 0; i < buttons.size(); ++i) {
            EXPECT_EQ(buttons.at(i).ImageIndex, expected.at(i).Image);
            EXPECT_EQ(buttons.at(i).Hint, QString::fromUtf8(expected.at(i).Hint));
            EXPECT_EQ(buttons.at(i).Action, expected.at(i).Action);
        }
    }
}

TEST(DeskViews, SendMessageNeedsAResidentWithAContactWhileThePortalIsSet)
{
    struct TCase
    {
        TResidentRow Row;
        bool Portal;
        bool Allowed;
    };
    const auto row = [](int aId, int aType, const char *aMail, const char *aPhone, const char *aMobile) {
        TResidentRow r;
        r.Id = aId;
        r.PersonType = aType;
        r.EMail = QString::fromUtf8(aMail);
        r.Phone = QString::fromUtf8(aPhone);
        r.MobilePhone = QString::fromUtf8(aMobile);
        return r;
    };
    // Any one of the three contacts is enough. Each refused case changes one thing from an
    // accepted one: contacts of only spaces and a tab, the portal off, id 0, or type 62 or 64 in
    // place of 60.
    const std::vector<TCase> cases = {
        {row(5, 60, "a@b.pl", "", ""), true, true},      {row(5, 60, "", "22 123", ""), true, true},
        {row(5, 60, "", "", "600 100 200"), true, true}, {row(5, 60, "  ", " ", "\t"), true, false},
        {row(5, 60, "a@b.pl", "", ""), false, false},    {row(0, 60, "a@b.pl", "", ""), true, false},
        {row(5, 62, "a@b.pl", "", ""), true, false},     {row(5, 64, "a@b.pl", "", ""), true, false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Row.Id << " " << c.Row.PersonType << " " << c.Portal << " "
                                        << c.Row.MobilePhone.toStdString());
        EXPECT_EQ(SendMessageAllowed(c.Row, c.Portal), c.Allowed);
    }
}

TEST(DeskViews, WhatAnEmptyListAnApplicantAndAnErasedPersonAllow)
{
    struct TCase
    {
        int Id;
        int Type;
        bool Applicant;
        bool PersonAction;
        bool History;
    };
    // The three rules differ. Type 63 loses only applicant management, and type 64 loses all
    // three. Id -1 with type 60 loses only the history, so the other two do not refuse a negative
    // id. Type 62 passes all three here although SendMessageAllowed refuses it.
    const std::vector<TCase> cases = {
        {0, 0, false, false, false}, {7, 60, true, true, true},    {7, 62, true, true, true},
        {7, 63, false, true, true},  {7, 64, false, false, false}, {-1, 60, true, true, false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Id << " " << c.Type);
        // A fresh row for each case, with only the id and type set, so the answers cannot depend
        // on names or contacts left from the case before.
        TResidentRow row;
        row.Id = c.Id;
        row.PersonType = c.Type;
        EXPECT_EQ(ApplicantManagementAllowed(row), c.Applicant);
        EXPECT_EQ(PersonActionAllowed(row), c.PersonAction);
        EXPECT_EQ(HistoryAllowed(row), c.History);
    }
}

// The parts are joined by single spaces, and an empty one must leave no stray space behind. The
// question mark follows the number directly.
TEST(DeskViews, TheSecondErasureQuestionNamesThePerson)
{
    const QString start =
        QStringLiteral("Operacja jest nieodwracalna !\r\nCzy na pewno usunąć wszystkie dane osobowe\r\n");
    TResidentRow row;
    row.LastName = QStringLiteral("Nowak");
    row.FirstName = QStringLiteral("Anna");
    row.PESEL = QStringLiteral("80010112345");
    EXPECT_EQ(ErasureSecondQuestion(row), start + QStringLiteral("Nowak Anna PESEL: 80010112345?"));
    // The same row is emptied step by step, so the order counts: the second check has only the
    // first name left, the third has neither name and begins straight with "PESEL:".
    row.LastName.clear();
    EXPECT_EQ(ErasureSecondQuestion(row), start + QStringLiteral("Anna PESEL: 80010112345?"));
    row.FirstName.clear();
    EXPECT_EQ(ErasureSecondQuestion(row), start + QStringLiteral("PESEL: 80010112345?"));
}
