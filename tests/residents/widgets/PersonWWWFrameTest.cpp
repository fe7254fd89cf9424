// The person editor's online tab against the project's server: only web registrations (types 201
// to 300) are listed with their type names and states, the applicant panel shows someone else
// only, the readable form comes from the server's field descriptions, the registration form's
// state cannot be changed while an application's can (and the server keeps to the same rule when
// the person is saved), a read-only editor still shows the form; a picture of the tab
// (build/screenshots/person-www-tab.png).
#include "core/objects/DatabaseItemList.h"
#include "core/objects/ItemScreens.h"
#include "residents/model/DriverTypeXDriverDoc.h"
#include "residents/model/Person.h"
#include "residents/model/PersonDocument.h"
#include "residents/widgets/editor/PersonWWWDialogs.h"
#include "residents/widgets/editor/PersonWWWFrame.h"
#include "server/demo/DemoLpcParameterSets.h"
#include "server/methods/LpcParameters.h"
#include "server/methods/Privileges.h"
#include "server/methods/ResidentsAndCompanies.h"
#include "server/methods/WebRegistrations.h"
#include "tests/core/ServerGlobalsFixture.h"
#include "tests/support/OnModal.h"
#include "tests/support/Screenshot.h"
#include "ui/editors/BaseEditorForm.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// The fixture saves one resident with five documents that all carry this form, then points the
// frame at the resident's list in memory. A test calls Prepare, selects a row, clicks a button and
// reads the result from the columns, the collected messages, the document in memory or the
// server's tables. The ExecDetail and ExecState hooks take the place of the two dialogs, so no
// modal window halts a run. Rows and list positions differ: the first document is not listed, so
// row 1 is Items(2).
const QString Form = QStringLiteral(
    R"([{"name":"FirstName","value":"Ewa"},{"name":"CardKind","value":"mobile"},{"name":"Email","value":""},)"
    R"({"name":"School","value":"SP 3"},{"name":"PersonNo","value":"2"}])");

class PersonWWW : public TServerGlobalsFixture
{
protected:
    PersonWWW()
    {
        RegisterPersonClasses();
        server::registerResidentsAndCompanies(Harness.Server());
        server::grantPrivileges(Db(), Harness.UserId(), {server::ResidentsTag});
        // Each tuple is a field name, a value, the readable text and a person number. CardKind has
        // one text per value, while the others leave the value empty. School has one text for
        // person 1 and one for person 2; the rest use -1.
        for (const auto &[name, value, text, person] :
             {std::tuple{"FirstName", "", "Imię", -1}, std::tuple{"CardKind", "mobile", "Karta w aplikacji", -1},
              std::tuple{"CardKind", "standard", "Karta plastikowa", -1}, std::tuple{"Email", "", "E-mail", -1},
              std::tuple{"School", "", "Szkoła", 2}, std::tuple{"School", "", "Szkoła pierwszego dziecka", 1}})
            server::putWebRegFormDescription(Harness.Server(), QLatin1String(name), QLatin1String(value),
                                             QString::fromUtf8(text), person);
        Person = TPerson::CreateWithType(TPerson::ptResident);
        Person->SetFirstName(QStringLiteral("Ewa"));
        Person->SetLastName(QStringLiteral("Lis"));
        // 201 and 300 are the ends of the listed range, 200 and 301 their neighbours just outside.
        // The order fixes the positions used below: Items(1) is 201 and Items(2) is 202.
        for (const int type : {200, 201, 202, 300, 301}) {
            auto document = Create<TPersonDocument>();
            document->SetPersonDocumentActionType_ID(type);
            document->SetDocumentNumber(QStringLiteral("WWW/%1").arg(type));
            document->SetDescription(QStringLiteral("Wniosek %1").arg(type));
            document->SetState(type == 201 ? 2 : 0);
            document->SetDate(TDateTime::EncodeDate(2025, 3, 1));
            document->SetRegForm(Form);
            Person->PersonDocumentList()->Add(std::move(document));
        }
        // The save also gives the person the Id that Prepare and StoredState use. ASSERT cannot be
        // used in a constructor, as it returns a value-less result from the function.
        EXPECT_TRUE(Person->WriteToDatabase());
        Frame.resize(760, 360);
        // Records what the dialog would show instead of opening it. Each call overwrites the last,
        // so the two members describe the latest dialog only.
        Frame.ExecDetail = [this](TfrmPersonWWWDetail &aDialog) {
            DetailCaption = aDialog.windowTitle();
            DetailLines = aDialog.Lines();
        };
    }

    server::Database &Db() { return Harness.Server().database(); }
    // Can be called again in a test to load the tab anew, for example after a change on the
    // server. Only types 201 and 202 are given names.
    void Prepare(bool aReadOnly = false)
    {
        Frame.PrepareInterface(
            Person->Id(), Person->PersonDocumentList(), QString(), DataModule.get(),
            {{201, QStringLiteral("Formularz rejestracyjny")}, {202, QStringLiteral("Wniosek o kartę")}}, aReadOnly);
    }
    QStringList Column(int aColumn) const
    {
        QStringList texts;
        for (int i = 0; i < Frame.lvDocuments->topLevelItemCount(); ++i)
            texts.append(Frame.lvDocuments->topLevelItem(i)->text(aColumn));
        return texts;
    }
    void Select(int aRow) { Frame.lvDocuments->setCurrentItem(Frame.lvDocuments->topLevelItem(aRow)); }
    // Reads the table directly, so the answer does not depend on what Person holds in memory.
    qint64 StoredState(int aType)
    {
        return server::toInt64(Db().scalar(
            QStringLiteral(
                "SELECT State FROM driver_documents WHERE Driver_ID = ?1 AND DriverDocumentActionType_ID = ?2"),
            {Person->Id(), aType}));
    }

    std::unique_ptr<TPerson> Person;
    // Declared after Person and therefore destroyed before it, as the frame is given Person's
    // document list.
    TframePersonWWW Frame;
    QString DetailCaption;
    QStringList DetailLines;
};

TEST_F(PersonWWW, OnlyWebRegistrationsAreListedWithTheirTypesAndStates)
{
    Prepare();
    EXPECT_EQ(Column(0),
              (QStringList{QStringLiteral("WWW/201"), QStringLiteral("WWW/202"), QStringLiteral("WWW/300")}));
    // The third name is empty because Prepare passes none for type 300; the document is listed all
    // the same.
    EXPECT_EQ(Column(1),
              (QStringList{QStringLiteral("Formularz rejestracyjny"), QStringLiteral("Wniosek o kartę"), QString()}));
    // State 2 of the registration form reads "potwierdzony", state 0 of the other two "złożony
    // niepotwierdzony".
    EXPECT_EQ(Column(4), (QStringList{QStringLiteral("potwierdzony"), QStringLiteral("złożony niepotwierdzony"),
                                      QStringLiteral("złożony niepotwierdzony")}));
    EXPECT_EQ(Frame.lvDocuments->currentItem(), Frame.lvDocuments->topLevelItem(0));
    EXPECT_FALSE(Column(2).first().isEmpty());
}

TEST_F(PersonWWW, TheApplicantPanelShowsSomeoneElseOnly)
{
    auto applicant = TPerson::CreateWithType(TPerson::ptApplicant);
    applicant->SetFirstName(QStringLiteral("Jan"));
    applicant->SetLastName(QStringLiteral("Lis"));
    ASSERT_TRUE(applicant->WriteToDatabase());
    Prepare();
    // isHidden tells the panel's own setting. isVisible would be false in any case, as the frame
    // is not shown in this test.
    EXPECT_TRUE(Frame.panApplicant->isHidden());
    EXPECT_EQ(Frame.ApplicantId(), 0);

    // The link is written only to the table and Person in memory is not told, so the panel can
    // appear only if Prepare looks the applicant up on the server.
    Db().query(QStringLiteral("UPDATE persons SET SIParent_ID = ?1 WHERE id = ?2"), {applicant->Id(), Person->Id()});
    Prepare();
    EXPECT_FALSE(Frame.panApplicant->isHidden());
    EXPECT_EQ(Frame.ApplicantId(), applicant->Id());
    EXPECT_EQ(Frame.edApplicantFirstName->text(), QStringLiteral("Jan"));
    EXPECT_EQ(Frame.edApplicantLastName->text(), QStringLiteral("Lis"));
    // "szczegóły..." shows the applicant read-only in the applicant's own window (the person
    // editor reads the program's parameter sets).
    RegisterDriverTypeXDriverDocClasses();
    server::seedLpcParameterDemo(Harness.Server());
    server::seedLpcParameterSetsDemo(Harness.Server());
    // Must be set up before the click below, which does not return while the modal window is open.
    TOnModal<TfrmBaseEditor> details([&](TfrmBaseEditor &aWindow) {
        EXPECT_EQ(aWindow.Caption(), QStringLiteral("Wnioskodawca"));
        EXPECT_TRUE(aWindow.ReadOnly());
        ASSERT_NE(aWindow.DatabaseItem(), nullptr);
        EXPECT_EQ(aWindow.DatabaseItem()->Id(), applicant->Id());
        // Closes the window; without it the click would not come back.
        aWindow.SetModalResult(mrCancel);
    });
    Frame.Button1->click();
    // The checks above run only if the window opens, so this line keeps the test from passing
    // without them.
    EXPECT_TRUE(details.Ran);

    // The applicant's own tab: the first row is he himself.
    Frame.PrepareInterface(applicant->Id(), nullptr, QString(), DataModule.get(), {}, false);
    EXPECT_TRUE(Frame.panApplicant->isHidden());
    EXPECT_EQ(Frame.ApplicantId(), 0);
}

TEST_F(PersonWWW, TheFormIsShownInTheServersReadableLines)
{
    Prepare(true);
    Select(1);
    Frame.tbtnDocProperties->click();
    EXPECT_EQ(DetailCaption, QStringLiteral("Wniosek o kartę"));
    // FirstName gives its text and value, "Imię --- Ewa". CardKind has a text for "mobile" itself,
    // so that text stands alone. The empty Email gives no line. School takes the text for person
    // 2, matching PersonNo 2 in the form, and PersonNo adds no line of its own.
    EXPECT_EQ(DetailLines, (QStringList{QStringLiteral("Imię --- Ewa"), QStringLiteral("Karta w aplikacji"),
                                        QStringLiteral("Szkoła --- SP 3")}));
    // Malformed JSON: no line, no message.
    static_cast<TPersonDocument *>(Person->PersonDocumentList()->Items(2))->SetRegForm(QStringLiteral("[{\"name\":"));
    Select(1);
    emit Frame.lvDocuments->itemDoubleClicked(Frame.lvDocuments->currentItem(), 0);
    // Three lines were left by the click above, so an empty list also proves that the double click
    // reached the dialog.
    EXPECT_TRUE(DetailLines.isEmpty());
    EXPECT_TRUE(Messages.Errors.isEmpty());
    // Nothing chosen.
    Frame.lvDocuments->setCurrentItem(nullptr);
    Frame.tbtnDocProperties->click();
    EXPECT_EQ(Messages.Information, QStringList{QStringLiteral("Wybierz formularz!")});
}

TEST_F(PersonWWW, TheRegistrationFormKeepsItsStateAndTheServerAgrees)
{
    Prepare(true);
    EXPECT_FALSE(Frame.ToolButton1->isEnabled());
    Prepare();
    ASSERT_TRUE(Frame.ToolButton1->isEnabled());
    int asked = 0;
    // Stands in for the user, who picks the third entry and accepts; that entry is state 4,
    // "odrzucony".
    Frame.ExecState = [&asked](TfrmPersonWWWState &aDialog) {
        ++asked;
        EXPECT_EQ(aDialog.State(), 3); // opens on "rozpatrzony pozytywnie"
        aDialog.ComboBox1->setCurrentIndex(2);
        return true;
    };
    Select(0);
    Frame.ToolButton1->click();
    // The refusal comes before the dialog: the type is checked first and the user is not asked at
    // all.
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(Messages.Warnings,
              QStringList{QStringLiteral("Zmiana statusu formularza rejestracyjnego nie jest możliwa!")});
    Select(1);
    Frame.ToolButton1->click();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Column(4).at(1), QStringLiteral("odrzucony"));
    // The change goes into the person's document in memory as well as into the row; the server
    // gets it with the save below.
    const auto *application = static_cast<TPersonDocument *>(Person->PersonDocumentList()->Items(2));
    EXPECT_EQ(application->State(), 4);

    // The new state reaches the server with the person.
    ASSERT_TRUE(Person->WriteToDatabase());
    EXPECT_EQ(StoredState(202), 4);
    // A registration form's state changed behind the frame's back is refused, nothing stored.
    static_cast<TPersonDocument *>(Person->PersonDocumentList()->Items(1))->SetState(3);
    // Changed in the same save as the refused form. That 202 still reads 4 afterwards shows that a
    // refusal leaves the other document as it was too.
    static_cast<TPersonDocument *>(Person->PersonDocumentList()->Items(2))->SetState(2);
    EXPECT_FALSE(Person->WriteToDatabase());
    EXPECT_EQ(StoredState(201), 2);
    EXPECT_EQ(StoredState(202), 4);
}

TEST_F(PersonWWW, TheChooserAnswersTheChosenRegistration)
{
    TfrmWWWRegFormChoice choice;
    EXPECT_TRUE(choice.GUID().isEmpty());
    // Each entry is the GUID, an equals sign and the text to show. The box lists the part after
    // the sign, GUID() answers the part before it.
    choice.GUIDList = {QStringLiteral("{A1}=Ewa Lis, Jan Lis"), QStringLiteral("{B2}=Ola Lis")};
    choice.show();
    ASSERT_EQ(choice.ComboBox1->count(), 2);
    EXPECT_EQ(choice.ComboBox1->itemText(1), QStringLiteral("Ola Lis"));
    // The first entry is chosen without any action by the user.
    EXPECT_EQ(choice.GUID(), QStringLiteral("{A1}"));
    choice.ComboBox1->setCurrentIndex(1);
    EXPECT_EQ(choice.GUID(), QStringLiteral("{B2}"));
}

TEST_F(PersonWWW, APictureOfTheTab)
{
    Prepare();
    Frame.show();
    // Lets Qt handle the pending show and layout events before the picture is taken.
    QApplication::processEvents();
    // Built from the program's own directory, so the result does not depend on where the test is
    // started; cleanPath resolves the two steps up.
    const QString path =
        QCoreApplication::applicationDirPath() + QStringLiteral("/../../screenshots/person-www-tab.png");
    EXPECT_TRUE(SaveScreenshot(Frame.grab().toImage(), QDir::cleanPath(path)));
}

} // namespace
