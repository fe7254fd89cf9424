// The applicant dialog against the project's server with the demo's residents and applicants:
// the paged applicant search (41 applicants, page 3 asks rows 41 to 60), making an applicant of a
// resident (refused for a PESEL that has one, allowed without a PESEL), the e-mail checks that
// keep the dialog open, detaching someone attached in the same dialog sending nothing, the undo of
// a detach, detaching a resident from his applicant, and a refusal of the server keeping the
// dialog open with nothing changed.
#include "core/app/ProgramSeams.h"
#include "platform/seam/Seam.h"
#include "residents/model/Person.h"
#include "residents/widgets/applicants/ApplicantManagmentFrame.h"
#include "residents/widgets/applicants/ApplicantSearchList.h"
#include "server/methods/Privileges.h"
#include "server/store/ObjectJson.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/OnModal.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Each test seeds people straight into the server's store, opens the dialog for one of them,
// drives its widgets by object name and then checks both what the dialog shows and what the server
// received or stored. Stored links are read back through the SIParent_ID column, and sent changes
// through the server's request journal. Open must run before any helper that looks up a widget,
// because those helpers all go through the form it creates. In the seeded data, type 62 is an
// applicant and type 60 a resident.
class ApplicantManagement : public ::testing::Test, public TDataModuleFixture
{
protected:
    // The demo data is in place before any test adds its own people, so searches can also meet
    // demo rows. The tests therefore use last names of their own and expect exact row counts for
    // them.
    ApplicantManagement()
    {
        SeedDemo();
        server::grantPrivileges(Harness.Server().database(), Harness.UserId(), {server::ResidentsTag});
        RegisterPersonClasses();
        InstallServerSeams(Seams, {});
    }

    // Stores a person directly on the server, bypassing the dialog, and returns the new id. The
    // values are positional: strings 1, 2, 7 and 10 hold first name, last name, e-mail and PESEL,
    // and integer 5 holds the person type. Moving an index would silently fill another property.
    // An omitted PESEL or e-mail is stored as an empty string.
    qint64 AddPerson(qint64 aType, const QString &aFirstName, const QString &aLastName, const QString &aPesel = {},
                     const QString &aEmail = {})
    {
        server::ObjectArrays arrays;
        QJsonArray strings;
        // All eleven slots must exist before the assignments below, since index 10 is the highest
        // one written.
        for (int i = 0; i < 11; ++i)
            strings.append(QString());
        strings[1] = aFirstName;
        strings[2] = aLastName;
        strings[7] = aEmail;
        strings[10] = aPesel;
        arrays.stringProperties = strings;
        arrays.integerProperties = {0, 0, 0, 0, 0, aType, 0, 0, 0, 0};
        return Harness.Server().objects().save(QStringLiteral("Person.TPerson"), server::objectJson(0, arrays), 0);
    }
    // Reads one value straight from the server's database, so the assertions don't depend on what
    // the dialog believes it saved.
    qint64 Scalar(const QString &aSql, const QList<server::SqlValue> &aParams = {})
    {
        return server::toInt64(Harness.Server().database().scalar(aSql, aParams));
    }
    // The tests read 0 as "attached to no applicant". An applicant's own row can carry its own id
    // here, as the remove sheet test sets up.
    qint64 ParentOf(qint64 aId)
    {
        return Scalar(QStringLiteral("SELECT SIParent_ID FROM persons WHERE id = ?1"), {aId});
    }
    // The "Applicant_SetOwned" calls so far.
    QList<QByteArray> SetOwnedCalls() const
    {
        // The journal keeps requests from the whole test, including those of earlier dialogs. A
        // test that opens several dialogs has to compare with a count taken beforehand.
        QList<QByteArray> bodies;
        for (const server::JournalEntry &entry : Requests("StoredProc"))
            if (entry.body.contains("Applicant_SetOwned"))
                bodies.append(entry.body);
        return bodies;
    }
    // Replaces the current form, which destroys the previous one. A reference returned by an
    // earlier call dangles from then on, so tests that open more than one dialog go through Form
    // instead.
    TformApplicantManagment &Open(qint64 aPerson)
    {
        Form = std::make_unique<TformApplicantManagment>(nullptr, DataModule.get());
        EXPECT_TRUE(Form->Initialize(static_cast<int>(aPerson)));
        Form->show();
        Form->activateWindow();
        // Keyboard focus is only reported for an active window, and the e-mail test checks which
        // widget has it.
        EXPECT_TRUE(QTest::qWaitForWindowActive(Form.get()));
        return *Form;
    }
    // The search is by object name and type, and gives null when either differs. Callers
    // dereference the result directly, so renaming a widget in the form crashes these tests rather
    // than failing an assertion.
    template <class T> T *Find(const char *aName) const { return Form->findChild<T *>(QLatin1String(aName)); }
    TApplicantTree *Tree(const char *aName) const { return Find<TApplicantTree>(aName); }
    QWidget *Sheet() const { return Find<QTabWidget>("pc")->currentWidget(); }
    // Rows are counted from 0 in the order shown, so an index is only valid until the list
    // changes.
    void Select(const char *aTree, int aRow) const { Tree(aTree)->setCurrentItem(Tree(aTree)->topLevelItem(aRow)); }
    // The owned list's rows as "<first name>[ bold][ struck]".
    QStringList Owned() const
    {
        // Turns fonts and colours into text so that one comparison covers order, names and marks.
        // A row counts as struck only when it is both struck out and red; with just one of the two
        // the suffix is missing and the comparison fails.
        QStringList rows;
        TApplicantTree *owned = Tree("vtOwnedPersons");
        for (int i = 0; i < owned->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *node = owned->topLevelItem(i);
            QString row = node->text(0);
            if (node->font(0).bold())
                row += QStringLiteral(" bold");
            if (node->font(0).strikeOut() && node->foreground(0).color() == Qt::red)
                row += QStringLiteral(" struck");
            rows.append(row);
        }
        return rows;
    }

    TSeamGuards Seams;
    // Declared last and therefore destroyed first, while the seams and the base fixture's data
    // module, which the form was given a pointer to, still exist.
    std::unique_ptr<TformApplicantManagment> Form;
};

TEST_F(ApplicantManagement, FortyOneApplicantsMakeThreePagesAndPageThreeAsksRows41To60)
{
    // The number is padded to two digits, Imię00 to Imię40, so that sorting by text gives the
    // numeric order and the last page must hold Imię40.
    for (int i = 0; i < 41; ++i)
        AddPerson(62, QStringLiteral("Imię%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("Stronicowy"));
    // The resident shares the last name the dialog searches for, yet the count must stay 41: the
    // search lists applicants only.
    const qint64 resident = AddPerson(60, QStringLiteral("Adam"), QStringLiteral("Stronicowy"));
    Open(resident);
    EXPECT_EQ(Sheet()->objectName(), QStringLiteral("tsAdd"));
    EXPECT_EQ(Find<QLineEdit>("editSearch")->text(), QStringLiteral("Stronicowy"));
    EXPECT_EQ(Find<QLabel>("labelApplicantCount")->text(), QStringLiteral("Liczba rekordów: 41"));
    EXPECT_EQ(Find<QLabel>("lbPageCount")->text(), QStringLiteral("/ 3"));
    EXPECT_EQ(Tree("vtApplicants")->topLevelItemCount(), 20);
    // One digit per button in the order first, previous, next, last. On page 1 this gives 0011, on
    // the last page 1100, and with no pages 0000.
    const auto buttons = [this]() {
        QString states;
        for (const char *name : {"bitbtnFirstPage", "bitbtnPrevPage", "bitbtnNextPage", "bitbtnLastPage"})
            states += Find<QAbstractButton>(name)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return states;
    };
    EXPECT_EQ(buttons(), QStringLiteral("0011"));

    // Opening the dialog has already sent data set requests, so only the difference counts. Going
    // to the last page may add exactly one, the page itself.
    const int countsBefore = static_cast<int>(Requests("GetDataSet").size());
    Find<QAbstractButton>("bitbtnLastPage")->click();
    EXPECT_EQ(Find<QLineEdit>("edPage")->text(), QStringLiteral("3"));
    EXPECT_EQ(buttons(), QStringLiteral("1100"));
    ASSERT_EQ(Tree("vtApplicants")->topLevelItemCount(), 1);
    EXPECT_EQ(Tree("vtApplicants")->topLevelItem(0)->text(0), QStringLiteral("Imię40"));
    const QList<server::JournalEntry> asked = Requests("GetDataSet");
    ASSERT_EQ(asked.size(), countsBefore + 1) << "a page is not counted again";
    const QString params = BodyOf(asked.last()).value(QStringLiteral("params")).toString();
    // With 20 rows a page, page 3 starts at 2 * 20 + 1 = 41 and ends at 3 * 20 = 60. The range is
    // asked in full even though only row 41 exists.
    EXPECT_TRUE(params.contains(QStringLiteral("@rowfrom=41\r\n@rowto=60"))) << params.toStdString();

    // A page number typed in: a number beyond the last shows the last, 0 the first.
    for (const auto &[typed, shown] : {std::pair{"7", "3"}, {"0", "1"}, {"2", "2"}}) {
        Find<QLineEdit>("edPage")->setText(QLatin1String(typed));
        // The page is asserted after Return, which stands for the clerk confirming the number;
        // setText alone only fills the box.
        QTest::keyClick(Find<QLineEdit>("edPage"), Qt::Key_Return);
        EXPECT_EQ(Find<QLineEdit>("edPage")->text(), QLatin1String(shown)) << typed;
    }
    // A search without match: page 0 of 0, the page box disabled.
    Find<QLineEdit>("editSearch")->setText(QStringLiteral("nikt-taki"));
    Find<QAbstractButton>("bitbtnSearch")->click();
    EXPECT_EQ(Find<QLabel>("labelApplicantCount")->text(), QStringLiteral("Liczba rekordów: 0"));
    EXPECT_EQ(Find<QLabel>("lbPageCount")->text(), QStringLiteral("/ 0"));
    EXPECT_EQ(Find<QLineEdit>("edPage")->text(), QStringLiteral("0"));
    EXPECT_FALSE(Find<QLineEdit>("edPage")->isEnabled());
    EXPECT_EQ(buttons(), QStringLiteral("0000"));
}

// Pages are rounded up: 20 rows still fit on one page, while 21 need a second. No rows means 0
// pages, not 1, which is why the page box can show 0. The function is static, so no server or form
// is needed.
TEST(ApplicantPages, TheLastPageOfACount)
{
    const struct
    {
        int count, pages;
    } cases[] = {{0, 0}, {1, 1}, {20, 1}, {21, 2}, {40, 2}, {41, 3}, {60, 3}};
    for (const auto &c : cases)
        EXPECT_EQ(TApplicantSearchList::PageCountOf(c.count, 20), c.pages) << c.count;
}

TEST_F(ApplicantManagement, AttachingAResidentToAnApplicantFoundInTheList)
{
    const qint64 applicant = AddPerson(62, QStringLiteral("Piotr"), QStringLiteral("Łącznik"), QString(), QString());
    const qint64 resident = AddPerson(60, QStringLiteral("Kasia"), QStringLiteral("Łącznik"));
    TformApplicantManagment &form = Open(resident);
    // Nothing is selected yet, so this first attempt must stop at the message and leave the dialog
    // usable for the second one.
    form.btnExecuteClick();
    EXPECT_EQ(Messages.Errors.value(0), QStringLiteral("Proszę wyszukać i zaznaczyć wnioskodawcę"));
    EXPECT_TRUE(form.isVisible());
    ASSERT_EQ(Tree("vtApplicants")->topLevelItemCount(), 1);
    Select("vtApplicants", 0);
    form.btnExecuteClick();
    EXPECT_EQ(form.result(), mrOk);
    EXPECT_FALSE(form.isVisible());
    // Attaching is stored on the resident's row, whose parent becomes the applicant's id.
    EXPECT_EQ(ParentOf(resident), applicant);
}

TEST_F(ApplicantManagement, AnExistingPeselApplicantIsRefusedButAnEmptyPeselIsNot)
{
    // The applicant and the resident are separate rows with the same PESEL; the conflict is with
    // an existing applicant, not with any person.
    AddPerson(62, QStringLiteral("Jan"), QStringLiteral("Podwójny"), QStringLiteral("70010112345"));
    const qint64 twin = AddPerson(60, QStringLiteral("Jan"), QStringLiteral("Podwójny"), QStringLiteral("70010112345"));
    TformApplicantManagment &form = Open(twin);
    Find<QRadioButton>("rbCreateApplicant")->click();
    EXPECT_EQ(Messages.Errors, QStringList{QStringLiteral("Wnioskodawca o numerze PESEL 70010112345 już istnieje.")});
    // The refusal also has to put the choice back, otherwise the radio button and the visible
    // sheet would disagree. The owner stays 0 because no applicant is being made.
    EXPECT_TRUE(Find<QRadioButton>("rbAddToApplicant")->isChecked());
    EXPECT_EQ(Sheet()->objectName(), QStringLiteral("tsAdd"));
    EXPECT_FALSE(Find<QLineEdit>("startEmail")->isVisible());
    EXPECT_TRUE(Owned().isEmpty());
    EXPECT_EQ(form.OwnerId(), 0);

    // No PESEL: nothing to compare, although the demo has an applicant without one.
    Messages.Errors.clear();
    const qint64 nameless = AddPerson(60, QStringLiteral("Bez"), QStringLiteral("Numeru"));
    // This destroys the dialog that form refers to, so the checks below use Form.
    Open(nameless);
    Find<QRadioButton>("rbCreateApplicant")->click();
    EXPECT_TRUE(Messages.Errors.isEmpty());
    EXPECT_EQ(Sheet()->objectName(), QStringLiteral("tsManage"));
    EXPECT_TRUE(Find<QLineEdit>("startEmail")->isVisible());
    EXPECT_EQ(Owned(), QStringList{QStringLiteral("Bez bold")});
    // Until the change is saved there is no applicant row, so the resident's own id stands as the
    // owner.
    EXPECT_EQ(Form->OwnerId(), nameless);
    EXPECT_EQ(Find<QLineEdit>("editSearchCitizen")->text(), QStringLiteral("Numeru"));
    // Back and forth: the resident is added to his list once.
    Find<QRadioButton>("rbAddToApplicant")->click();
    EXPECT_EQ(Sheet()->objectName(), QStringLiteral("tsAdd"));
    Find<QRadioButton>("rbCreateApplicant")->click();
    EXPECT_EQ(Owned().size(), 1);
}

TEST_F(ApplicantManagement, TheNewApplicantsEmailIsCheckedAndAFailureKeepsTheDialogOpen)
{
    // Holds the address that the third case types with a capital letter and surrounding spaces.
    // The duplicate is only found if both differences are ignored in the comparison.
    AddPerson(60, QStringLiteral("Inna"), QStringLiteral("Osoba"), QStringLiteral("60010112345"),
              QStringLiteral("zajety@example.pl"));
    const qint64 resident =
        AddPerson(60, QStringLiteral("Ewa"), QStringLiteral("Mailowa"), QStringLiteral("80010112345"));
    const struct
    {
        QString typed;
        QString error;
    } cases[] = {
        {QStringLiteral("   "), QStringLiteral("Pole e-mail jest wymagane.")},
        {QStringLiteral("ewa@"), QStringLiteral("ewa@ nie jest poprawny adres e-mail.")},
        {QStringLiteral(" Zajety@example.pl "), QStringLiteral("Adres e-mail musi być unikatowy.")},
    };
    TformApplicantManagment &form = Open(resident);
    Find<QRadioButton>("rbCreateApplicant")->click();
    for (const auto &c : cases) {
        // Cleared for each case because the whole list is compared, which also proves that just
        // one message appears per attempt.
        Messages.Errors.clear();
        Find<QLineEdit>("startEmail")->setText(c.typed);
        form.btnExecuteClick();
        EXPECT_EQ(Messages.Errors, QStringList{c.error}) << c.typed.toStdString();
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.result(), 0);
        // After a refusal the clerk must be able to correct the address at once, so the focus has
        // to be in the e-mail box.
        EXPECT_EQ(QApplication::focusWidget(), Find<QLineEdit>("startEmail"));
    }
    // The checks come before any write: no call was sent, and the resident's PESEL still occurs in
    // one row only.
    EXPECT_TRUE(SetOwnedCalls().isEmpty());
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM persons WHERE pesel = '80010112345'")), 1);
}

TEST_F(ApplicantManagement, DetachingSomeoneAttachedInTheSameDialogSendsNothingForHim)
{
    const qint64 mother =
        AddPerson(60, QStringLiteral("Maria"), QStringLiteral("Rodzinna"), QStringLiteral("81010112345"));
    const qint64 son =
        AddPerson(60, QStringLiteral("Tomasz"), QStringLiteral("Rodzinna"), QStringLiteral("12210112345"));
    const qint64 daughter =
        AddPerson(60, QStringLiteral("Zofia"), QStringLiteral("Rodzinna"), QStringLiteral("14210112345"));
    TformApplicantManagment &form = Open(mother);
    Find<QRadioButton>("rbCreateApplicant")->click();
    // The citizen search is already filled with the mother's last name, so all three are listed
    // without typing, herself included.
    ASSERT_EQ(Tree("vtCitizens")->topLevelItemCount(), 3);
    // By first name: Maria, Tomasz, Zofia.
    for (const int row : {1, 2}) {
        Select("vtCitizens", row);
        Find<QPushButton>("BitBtn2")->click();
    }
    // The mother again: her own row is selected, nothing added.
    Select("vtCitizens", 0);
    Find<QPushButton>("BitBtn2")->click();
    EXPECT_EQ(Owned(), (QStringList{QStringLiteral("Maria bold"), QStringLiteral("Tomasz"), QStringLiteral("Zofia")}));
    // Adding someone already in the list moves the selection to the existing row instead of
    // creating a second one.
    EXPECT_EQ(Tree("vtOwnedPersons")->SelectedItem()->Driver_ID, mother);
    // Detaching the son forgets him; detaching the new applicant herself only marks her.
    Select("vtOwnedPersons", 1);
    // The son was never stored as attached, so there is nothing to undo on the server and his row
    // simply disappears. Zofia moves up to row 1.
    Find<QToolButton>("btnDel")->click();
    EXPECT_EQ(Owned(), (QStringList{QStringLiteral("Maria bold"), QStringLiteral("Zofia")}));
    Select("vtOwnedPersons", 0);
    EXPECT_TRUE(Find<QToolButton>("btnDel")->isEnabled());
    EXPECT_FALSE(Find<QToolButton>("btnAdd")->isEnabled());
    Find<QToolButton>("btnDel")->click();
    EXPECT_EQ(Owned(), (QStringList{QStringLiteral("Maria bold struck"), QStringLiteral("Zofia")}));
    // The two buttons are opposites for the selected row: a struck row can only be restored, an
    // unmarked one only detached.
    EXPECT_TRUE(Find<QToolButton>("btnAdd")->isEnabled());
    EXPECT_FALSE(Find<QToolButton>("btnDel")->isEnabled());
    Find<QToolButton>("btnAdd")->click();
    EXPECT_EQ(Owned(), (QStringList{QStringLiteral("Maria bold"), QStringLiteral("Zofia")}));

    Find<QLineEdit>("startEmail")->setText(QStringLiteral(" maria@rodzinna.pl "));
    form.btnExecuteClick();
    EXPECT_EQ(form.result(), TformApplicantManagment::mrApplicantCreated);
    const QList<QByteArray> calls = SetOwnedCalls();
    ASSERT_EQ(calls.size(), 1);
    // Takes the last stored procedure request, so the change must also be the last such request
    // the dialog sends.
    const QString params = BodyOf(Requests("StoredProc").last()).value(QStringLiteral("params")).toString();
    // Both uses of %1 become the mother's id: she is the owner and also the first person to
    // attach, with ids separated by #. The e-mail arrives without its spaces, and the son appears
    // in neither list.
    EXPECT_EQ(params, QStringLiteral("@owner_id=%1, @email=maria@rodzinna.pl, @del_driver_ids=, @add_driver_ids=%1#%2")
                          .arg(mother)
                          .arg(daughter));
    const qint64 applicant = ParentOf(mother);
    EXPECT_GT(applicant, 0);
    // Making an applicant creates a separate person. The mother keeps her own row and is attached
    // to the new one like her daughter.
    EXPECT_NE(applicant, mother);
    EXPECT_EQ(ParentOf(daughter), applicant);
    EXPECT_EQ(ParentOf(son), 0);
}

TEST_F(ApplicantManagement, AnApplicantsResidentsAreManagedAndAnUndoneDetachSendsNothing)
{
    const qint64 mother =
        AddPerson(60, QStringLiteral("Irena"), QStringLiteral("Opiekuńska"), QStringLiteral("82010112345"));
    const qint64 son =
        AddPerson(60, QStringLiteral("Jakub"), QStringLiteral("Opiekuńska"), QStringLiteral("13210112345"));
    Open(mother);
    Find<QRadioButton>("rbCreateApplicant")->click();
    Select("vtCitizens", 1);
    Find<QPushButton>("BitBtn2")->click();
    Find<QLineEdit>("startEmail")->setText(QStringLiteral("irena@example.pl"));
    Form->btnExecuteClick();
    const qint64 applicant = ParentOf(mother);
    ASSERT_GT(applicant, 0);
    ASSERT_EQ(ParentOf(son), applicant);

    // The resident the applicant was made from manages; the one he is shown selected.
    for (const auto &[opened, rows] :
         {std::pair{mother, QStringList{QStringLiteral("Irena bold"), QStringLiteral("Jakub")}},
          {applicant, QStringList{QStringLiteral("Irena"), QStringLiteral("Jakub")}}}) {
        // The same two residents are listed either way, but a row is bold only if the dialog was
        // opened for that resident. Opened with the applicant's own id, no row is bold. The loop
        // ends with the applicant's dialog, which the steps below go on using.
        Open(opened);
        EXPECT_EQ(Sheet()->objectName(), QStringLiteral("tsManage"));
        EXPECT_EQ(Find<QGroupBox>("gbxSelectedPerson")->title(), QStringLiteral("  Wnioskodawca  "));
        EXPECT_FALSE(Find<QRadioButton>("rbCreateApplicant")->isVisible());
        EXPECT_EQ(Owned(), rows);
    }
    // The journal already contains the call that created the applicant, so the test compares with
    // this count rather than with zero.
    const int before = static_cast<int>(SetOwnedCalls().size());
    Select("vtOwnedPersons", 1);
    Find<QToolButton>("btnDel")->click();
    Find<QToolButton>("btnAdd")->click();
    Form->btnExecuteClick();
    EXPECT_EQ(Form->result(), mrOk);
    // Detaching and restoring cancel out. The dialog still closes with mrOk, but without a
    // request.
    EXPECT_EQ(SetOwnedCalls().size(), before);

    // Detached from the list of his applicant.
    Open(applicant);
    Select("vtOwnedPersons", 1);
    Find<QToolButton>("btnDel")->click();
    // Jakub's link is stored on the server, so his row stays and is marked until the change is
    // saved, unlike someone attached in the same dialog, whose row vanishes.
    EXPECT_EQ(Owned(), (QStringList{QStringLiteral("Irena"), QStringLiteral("Jakub struck")}));
    Form->btnExecuteClick();
    EXPECT_EQ(Form->result(), mrOk);
    EXPECT_EQ(ParentOf(son), 0);
    EXPECT_EQ(ParentOf(mother), applicant);
}

TEST_F(ApplicantManagement, AResidentOfAnApplicantIsDetachedOnTheRemoveSheet)
{
    const qint64 applicant =
        AddPerson(62, QStringLiteral("Halina"), QStringLiteral("Główna"), QStringLiteral("65010112345"));
    const qint64 resident =
        AddPerson(60, QStringLiteral("Lena"), QStringLiteral("Boczna"), QStringLiteral("10210112345"));
    // Reuses ?1, so the applicant's row points to itself and the resident's to the applicant.
    Harness.Server().database().query(QStringLiteral("UPDATE persons SET SIParent_ID = ?1 WHERE id IN (?1, ?2)"),
                                      {applicant, resident});
    TformApplicantManagment &form = Open(resident);
    // This resident belongs to an applicant made from someone else, so he may only be detached.
    // The mother in the previous test, from whom the applicant was made, gets the manage sheet
    // instead.
    EXPECT_EQ(Sheet()->objectName(), QStringLiteral("tsRemove"));
    EXPECT_EQ(Find<QPushButton>("btnExecute")->text(), QStringLiteral("Odłącz"));
    EXPECT_EQ(Find<QLineEdit>("editRemoveLastName")->text(), QStringLiteral("Główna"));
    EXPECT_EQ(Find<QLineEdit>("editRemovePESEL")->text(), QStringLiteral("65010112345"));
    EXPECT_EQ(Find<QLineEdit>("startLastName")->text(), QStringLiteral("Boczna"));
    // Shrunk to the remove sheet (its layout's least height may exceed 323).
    EXPECT_EQ(form.width(), 320);
    EXPECT_LT(form.height(), 400);
    form.btnExecuteClick();
    EXPECT_EQ(form.result(), mrOk);
    EXPECT_EQ(ParentOf(resident), 0);
}

TEST_F(ApplicantManagement, ARefusedChangeKeepsTheDialogOpen)
{
    const qint64 applicant = AddPerson(62, QStringLiteral("Roman"), QStringLiteral("Odmowny"));
    const qint64 resident = AddPerson(60, QStringLiteral("Rafał"), QStringLiteral("Odmowny"));
    TformApplicantManagment &form = Open(resident);
    Select("vtApplicants", 0);
    // Makes sure the intended applicant is selected before the data changes, so the refusal can't
    // come from a missing or wrong selection.
    ASSERT_EQ(Tree("vtApplicants")->SelectedItem()->Driver_ID, applicant);
    // Meanwhile the resident was made an applicant elsewhere: the server refuses to attach him.
    Harness.Server().database().query(QStringLiteral("UPDATE persons SET person_type_id = 62 WHERE id = ?1"),
                                      {resident});
    // The dialog still holds the data read when it was opened and sends the request; the refusal
    // comes from the server's own check of the person type.
    form.btnExecuteClick();
    ASSERT_EQ(Messages.Errors.size(), 1);
    // The clerk reads the server's own reason, not only that the request failed.
    EXPECT_TRUE(Messages.Errors.first().startsWith(QStringLiteral("Nie zapisano zmian wnioskodawcy.")))
        << Messages.Errors.first().toStdString();
    // Both parts must be in a single message: it begins with what was not saved and ends with the
    // server's reason naming the person's id.
    EXPECT_TRUE(Messages.Errors.first().endsWith(
        QStringLiteral("Odpowiedź serwera: Osoba %1 nie jest mieszkańcem.").arg(resident)))
        << Messages.Errors.first().toStdString();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.result(), 0);
    EXPECT_EQ(ParentOf(resident), 0);
}

TEST_F(ApplicantManagement, ShowMeAnswersCancelForAPersonNotStoredAndForCancel)
{
    // No click is prepared for this call, so it must return by itself instead of waiting in a
    // modal dialog.
    EXPECT_EQ(TformApplicantManagment::ShowMe(999999, DataModule.get()), mrCancel);
    EXPECT_EQ(Messages.Errors.value(0), QStringLiteral("Nie znaleziono osoby o identyfikatorze 999999."));
    const qint64 resident = AddPerson(60, QStringLiteral("Anna"), QStringLiteral("Anulująca"));
    // Has to exist before ShowMe, which doesn't return until the dialog is closed; the callback
    // presses Cancel from inside that wait.
    TOnModal<TformApplicantManagment> cancel(
        [](TformApplicantManagment &aForm) { aForm.findChild<QPushButton *>(QStringLiteral("btnCancel"))->click(); });
    EXPECT_EQ(TformApplicantManagment::ShowMe(static_cast<int>(resident), DataModule.get()), mrCancel);
    // The unknown id above gives mrCancel too, so this confirms that the answer came from a dialog
    // that was really shown.
    EXPECT_TRUE(cancel.Ran);
}

} // namespace
