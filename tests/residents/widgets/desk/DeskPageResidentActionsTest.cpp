// The desk page's resident actions against the project's server: the erasure asking twice and
// reaching the server only after the second Yes, following its privilege, an erased row's inert
// buttons, the active-card list handed to the validity extension.
#include "tests/residents/widgets/desk/DeskPageFixture.h"

#include "core/users/Users.h"
#include "platform/dataset/DataSet.h"
#include "server/methods/Privileges.h"

#include <QStringList>

TEST_F(DeskPage, ErasureAsksTwiceAndReachesTheServerOnlyAfterTheSecondYes)
{
    const qint64 id = AResident();
    PutFirst(id);
    Page->SetCanSendEMails(false);
    Show("actPerson");
    ASSERT_EQ(FirstId(), id);
    const QString lastName = Grid().DataSet()->FieldByName(QStringLiteral("LastName")).AsString();
    QToolButton *erase = List().tbtnCustom3;
    ASSERT_EQ(Image(erase), 29);

    // No, then Yes and No: nothing is sent.
    for (const std::deque<bool> &answers : {std::deque<bool>{false}, std::deque<bool>{true, false}}) {
        Answers.Questions.clear();
        Answers.Answers = answers;
        erase->click();
        EXPECT_EQ(Answers.Questions.size(), static_cast<qsizetype>(answers.size()));
        EXPECT_EQ(Answers.Questions.value(0), QStringLiteral("Czy usunąć wszystkie dane osobowe?"));
        EXPECT_EQ(ProcedureCalls("PLAN_Driver_RODO_Delete"), 0);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT person_type_id FROM persons WHERE id = ?1"), {id}), 60);
    }
    EXPECT_TRUE(Answers.Questions.value(1).startsWith(
        QStringLiteral("Operacja jest nieodwracalna !\r\nCzy na pewno usunąć wszystkie dane osobowe\r\n") + lastName +
        u' '));

    // Yes twice: erased on the server, and the list read again shows it.
    Answers.Questions.clear();
    Answers.Answers = {true, true};
    erase->click();
    EXPECT_EQ(Answers.Questions.size(), 2);
    EXPECT_EQ(ProcedureCalls("PLAN_Driver_RODO_Delete"), 1);
    EXPECT_EQ(Answers.Information, QStringList{"Pomyślnie usunięto wszystkie dane osobowe!"});
    EXPECT_EQ(Scalar(QStringLiteral("SELECT person_type_id FROM persons WHERE id = ?1"), {id}), 64);
    ASSERT_EQ(FirstId(), id);
    EXPECT_EQ(Grid().DataSet()->FieldByName(QStringLiteral("DriverType_ID")).AsInteger(), 64);
}

// A clerk without "Usuwanie danych osobowych" finds the erasure off, whichever button holds it,
// and is asked nothing; the privilege turns it on for a resident's row.
TEST_F(DeskPage, TheErasureFollowsThePrivilege)
{
    const qint64 id = AResident();
    PutFirst(id);
    for (const bool portal : {false, true}) {
        SCOPED_TRACE(portal ? "with the portal" : "without the portal");
        Page->SetCanSendEMails(portal);
        RevokeClientPrivilege(server::PersonalDataErasureTag);
        Show("actPerson");
        ASSERT_EQ(FirstId(), id);
        QToolButton *erase = portal ? List().tbtnCustom4 : List().tbtnCustom3;
        ASSERT_EQ(Image(erase), 29);
        EXPECT_FALSE(erase->isEnabled());
        Answers.Questions.clear();
        erase->click();
        EXPECT_TRUE(Answers.Questions.isEmpty());

        TPrivilege::Find(CurrentTUser()->Privileges(), server::PersonalDataErasureTag)->SetEnabled(true);
        List().RefreshToolButtons();
        EXPECT_TRUE(erase->isEnabled());
    }
    EXPECT_EQ(ProcedureCalls("PLAN_Driver_RODO_Delete"), 0);
}

TEST_F(DeskPage, AnErasedRowShowsItsPropertiesAndLeavesEveryOtherButtonInert)
{
    const qint64 id = AResident();
    PutFirst(id);
    Page->SetCanSendEMails(true);
    Show("actPerson");
    Answers.Answers = {true, true};
    List().tbtnCustom4->click(); // the erasure, with the portal set
    ASSERT_EQ(Scalar(QStringLiteral("SELECT person_type_id FROM persons WHERE id = ?1"), {id}), 64);
    ASSERT_EQ(FirstId(), id);
    int printed = 0;
    int extended = 0;
    Page->Dialogs.PrintForms = [&printed](int, TdmMain &) { ++printed; };
    Page->Dialogs.ExtendValidity = [&extended](TClientDataSet &, TdmMain &) { ++extended; };
    Harness.ClearJournal();
    Answers.Questions.clear();
    Answers.Answers = {true, true};

    // Edit: the read-only properties instead of the editor.
    Opened.clear();
    List().tbtnEdit->click();
    ASSERT_EQ(Opened.size(), 1);
    EXPECT_EQ(Opened.at(0).first, TItemScreen::ShowProperty);
    EXPECT_EQ(Opened.at(0).second, id);
    // History refused; print, extension and erasure do nothing.
    Opened.clear();
    List().tbtnHistory->click();
    EXPECT_TRUE(Opened.isEmpty());
    Page->PrintRegistrationFormClick();
    Page->ExtendCardValidityClick();
    Page->DeletePersonalDataClick();
    EXPECT_EQ(printed, 0);
    EXPECT_EQ(extended, 0);
    EXPECT_TRUE(Answers.Questions.isEmpty());
    EXPECT_EQ(ProcedureCalls("PLAN_Driver_RODO_Delete"), 0);
    EXPECT_EQ(ProcedureCalls("PLAN_DriverActiveCardList"), 0);
    EXPECT_FALSE(List().tbtnCustom1->isEnabled()); // no message to an erased person
    EXPECT_FALSE(List().tbtnCurrency->isEnabled());
}

TEST_F(DeskPage, TheValidityExtensionGetsTheResidentsActiveCardsFromTheServer)
{
    // A resident whose card assignment is current, the card neither disposed of nor blocked.
    const qint64 id = Scalar(
        QStringLiteral("SELECT MIN(x.Driver_ID) FROM em_card_x_passanger x JOIN em_cards c ON c.ID = x.EmCard_ID"
                       " JOIN persons p ON p.id = x.Driver_ID WHERE p.person_type_id = 60 AND x.ReturnDate IS NULL"
                       " AND c.DisposalDate IS NULL AND c.BlockedDate IS NULL"));
    ASSERT_GT(id, 0);
    const qint64 active = Scalar(QStringLiteral("SELECT COUNT(*) FROM em_card_x_passanger x JOIN em_cards c"
                                                " ON c.ID = x.EmCard_ID WHERE x.Driver_ID = ?1 AND x.ReturnDate IS NULL"
                                                " AND c.DisposalDate IS NULL AND c.BlockedDate IS NULL"),
                                 {id});
    PutFirst(id);
    Page->SetCanSendEMails(false);
    Show("actPerson");
    ASSERT_EQ(FirstId(), id);
    int rows = -1;
    QString cardNumber;
    Page->Dialogs.ExtendValidity = [&](TClientDataSet &aCards, TdmMain &) {
        rows = aCards.RecordCount();
        cardNumber = aCards.FieldByName(QStringLiteral("CardNumber")).AsString();
    };
    List().tbtnCustom2->click();
    EXPECT_EQ(rows, active);
    EXPECT_FALSE(cardNumber.isEmpty());
    EXPECT_FALSE(DataModule->CustomDataSet(1)->Active());

    // Someone without the privilege is refused by the server and nothing opens.
    Harness.Server().database().query(QStringLiteral("DELETE FROM privileges WHERE user_id = ?1"), {Harness.UserId()});
    rows = -1;
    List().tbtnCustom2->click();
    EXPECT_EQ(rows, -1);
}
