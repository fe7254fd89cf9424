// The person editor's checks before a save, offscreen against the project's server: the
// duplicate question and when it is asked, the PESEL, birth-date and NIP rules, the e-mail's two
// marks, the failed-upload choice, the missing employment, and the prompt before a message.
#include "core/attachments/FileAttachmentClasses.h"
#include "core/attachments/HTTPFileTransfer.h"
#include "core/objects/DatabaseItemList.h"
#include "residents/model/PersonAction.h"
#include "residents/model/PersonDocument.h"
#include "residents/widgets/editor/PersonEditorWindow.h"
#include "server/faults/Faults.h"
#include "tests/residents/widgets/PersonEditorFixture.h"
#include "tests/support/OnModal.h"
#include "ui/attachments/FileAttachmentConfirmDialog.h"
#include "ui/widgets/DateTimePicker.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

// The first six digits are the birth date, year, month and day: 440514 reads as 14 May 1944, the
// date the birth-date test expects. The last digit is a checksum: the weighted sum of the first
// ten is 101, so it must be 9, and the same number ending in 8 serves below as the bad PESEL.
const QString Pesel1944 = QStringLiteral("44051401359");
// Also passes the checksum (weighted sum 61, last digit 9). Ending it in 0 instead gives the
// trainee test its bad PESEL, so a change here has to keep the two apart.
const QString Pesel1990 = QStringLiteral("90010112349");

// The tests follow one path: build or store a person, open the editor on it, put text into
// controls found by object name, call Validate() on the frame, then read the marks and the
// questions or errors gathered in Messages. Messages.Answer is the reply given to a question, so
// it has to be set before the step that may ask.
class PersonEditorValidation : public PersonEditorFixture
{
protected:
    // Runs before the body of each test, so a window is opened with these requirements already in
    // force. The expected marks below, such as the empty PESEL being refused, hold for this
    // setting.
    PersonEditorValidation() { PutRequired(true, false); }

    // Visibility and message are kept apart because some checks need just one of them: the birth
    // date's mark is tested for being shown, whatever it says.
    struct TMark
    {
        bool shown;
        QString text;
    };
    // The frame keeps its marks by control, so the same control pointer is used for both lookups.
    // A mark's message has three parts split by bars, the first being the field's caption, as in
    // "PESEL|Brak numeru PESEL.|0".
    static TMark Mark(const QWidget &aWindow, const char *aControl)
    {
        const TErrorFrameList &marks = Frame(aWindow).ErrorMarks();
        const QWidget *control = Control<QWidget>(aWindow, aControl);
        return {marks.GetFrameVisible(control), marks.GetFrameMessage(control)};
    }
    // Folds a hidden mark into an empty string, so one comparison covers both "no mark" and "this
    // very mark". A mark shown with an empty message would look hidden here; use Mark() where that
    // difference matters.
    static QString Shown(const QWidget &aWindow, const char *aControl)
    {
        const TMark mark = Mark(aWindow, aControl);
        return mark.shown ? mark.text : QString();
    }
    // setText() works on a disabled field too and emits textChanged but not textEdited, so what
    // the tests see is the editor's reaction to changed text, not to typing.
    static void SetText(const QWidget &aWindow, const char *aControl, const QString &aText)
    {
        Control<QLineEdit>(aWindow, aControl)->setText(aText);
    }
};

TEST_F(PersonEditorValidation, TheDuplicateQuestionFollowsAChangeOfNamesOrPesel)
{
    // Three stored people set up the duplicates: Ewa, who is edited, a twin with her names and
    // PESEL, and Jan with another PESEL. The edited object has to be the stored one, as the check
    // compares with what she had before.
    std::unique_ptr<TPerson> ewa =
        Stored(Person(TPerson::ptResident, QStringLiteral("Ewa"), QStringLiteral("Lis"), Pesel1944));
    // Because of this twin a duplicate exists even when nothing is changed. The first case
    // therefore proves that the question is skipped for an unchanged person, and the second finds
    // Ewa's own PESEL in use by someone else.
    Stored(Person(TPerson::ptResident, QStringLiteral("Ewa"), QStringLiteral("Lis"), Pesel1944));
    Stored(Person(TPerson::ptResident, QStringLiteral("Jan"), QStringLiteral("Kos"), Pesel1990));
    const QString samePerson =
        QStringLiteral("Osoba o takim imieniu, nazwisku i numerze PESEL już istnieje. Czy chcesz zapisać zmiany ?");
    const QString samePesel = QStringLiteral("Osoba o takim numerze PESEL już istnieje. Czy chcesz zapisać zmiany ?");
    struct TCase
    {
        const char *name;
        QString firstName;
        QString lastName;
        QString pesel;
        QString question; // empty: none asked
    };
    // The wording follows what matches: names and PESEL together give samePerson, the PESEL alone
    // gives samePesel. Changing Ewa to "EWA" is no change at all, while the free PESEL is a change
    // that the server is asked about but that raises no question.
    const QList<TCase> cases = {
        {"letter case only", QStringLiteral("EWA"), QStringLiteral("lis"), Pesel1944, QString()},
        {"another first name, a PESEL in use", QStringLiteral("Ewelina"), QStringLiteral("Lis"), Pesel1944, samePesel},
        {"the names and PESEL of another", QStringLiteral("Jan"), QStringLiteral("Kos"), Pesel1990, samePerson},
        {"a PESEL of another under other names", QStringLiteral("Ewa"), QStringLiteral("Lis"), Pesel1990, samePesel},
        {"a free PESEL", QStringLiteral("Ewa"), QStringLiteral("Lis"), QStringLiteral("85071512348"), QString()},
    };
    // Both replies are run over the same cases: "no" must turn a duplicate into a refusal with
    // marks, "yes" must let the same data pass with none.
    for (const bool answer : {false, true}) {
        for (const TCase &c : cases) {
            const auto window = Open(*ewa);
            SetText(*window, "edDriverFirstName", c.firstName);
            SetText(*window, "edDriverLastName", c.lastName);
            SetText(*window, "edDriverPESEL", c.pesel);
            // Cleared after the window is open and filled, so the list compared below holds just
            // what Validate() asks.
            Messages.Questions.clear();
            Messages.Answer = answer;
            // The request count keeps growing over the cases, so the check is on the difference: 1
            // for a changed name or PESEL, 0 when only the letter case differs. That tells "not
            // asked" from "asked and nothing found".
            const int asked = ProcedureRequests(QStringLiteral("PLAN_Driver_Unique"));
            const bool valid = Frame(*window).Validate();
            EXPECT_EQ(ProcedureRequests(QStringLiteral("PLAN_Driver_Unique")) - asked,
                      c.name == std::string("letter case only") ? 0 : 1)
                << c.name;
            EXPECT_EQ(Messages.Questions, c.question.isEmpty() ? QStringList() : QStringList{c.question}) << c.name;
            const bool refused = !c.question.isEmpty() && !answer;
            EXPECT_EQ(valid, !refused) << c.name << " " << answer;
            EXPECT_EQ(Shown(*window, "edDriverPESEL"),
                      refused ? QStringLiteral("PESEL|Wartość nie jest unikatowa.|0") : QString())
                << c.name;
            // The first name is marked just when the whole person is a duplicate. With samePesel
            // the names are not at fault, so the PESEL alone carries the mark.
            EXPECT_EQ(Shown(*window, "edDriverFirstName"), refused && c.question == samePerson
                                                               ? QStringLiteral("Imię|Wartość nie jest unikatowa.|0")
                                                               : QString())
                << c.name;
        }
    }
}

// With neither value both fields are marked with the same message. A birth date is enough once the
// missing PESEL is stated with the box; without that statement the PESEL field gets its own
// message and the date stays unmarked.
TEST_F(PersonEditorValidation, ATraineeNeedsAPeselOrABirthDate)
{
    const QString both = QStringLiteral("PESEL|PESEL lub data urodzenia muszą być podane.|0");
    struct TCase
    {
        const char *name;
        QString pesel;
        bool noPeselBox;
        bool birthDate;
        QString peselMark;
        bool dateMark;
    };
    const QList<TCase> cases = {
        {"neither, missing PESEL stated", QString(), true, false, both, true},
        {"a birth date, missing PESEL stated", QString(), true, true, QString(), false},
        {"neither and no statement", QString(), false, false, both, true},
        {"a birth date without the statement", QString(), false, true, QStringLiteral("PESEL|Brak numeru PESEL.|0"),
         false},
        {"a good PESEL", Pesel1990, false, false, QString(), false},
        {"a bad PESEL", QStringLiteral("90010112340"), false, false,
         QStringLiteral("PESEL|Błednie wprowadzony PESEL.|0"), false},
    };
    for (const TCase &c : cases) {
        std::unique_ptr<TPerson> trainee = Person(10);
        const auto window = Open(*trainee);
        auto *noPesel = Control<QCheckBox>(*window, "cbNoPesel");
        ASSERT_FALSE(noPesel->isHidden()) << c.name;
        EXPECT_TRUE(noPesel->font().bold());
        // Until a PESEL or the statement the rest waits.
        EXPECT_FALSE(Control<QLineEdit>(*window, "edDriverFirstName")->isEnabled()) << c.name;
        // click() is used because it emits clicked as well as toggled, as a user's click would;
        // setChecked() would emit toggled alone.
        if (c.noPeselBox)
            noPesel->click();
        SetText(*window, "edDriverPESEL", c.pesel);
        EXPECT_EQ(Control<QLineEdit>(*window, "edDriverFirstName")->isEnabled(), c.noPeselBox || !c.pesel.isEmpty())
            << c.name;
        auto *born = Control<TDateTimePicker>(*window, "dtDriverDateOfBirth");
        // The same date is put in for all cases and the check mark decides whether it counts:
        // unchecked, 3 February 2001 is treated as no birth date. SetChecked() comes last so that
        // the case's own value is the one left standing.
        born->SetDateTime(TDateTime::FromQDate(QDate(2001, 2, 3)));
        born->SetChecked(c.birthDate);
        // The empty company makes Validate() fail in all six cases, so its result cannot tell them
        // apart. The marks do, and the company's mark showing beside them proves that the checks
        // do not stop at the first fault.
        EXPECT_FALSE(Frame(*window).Validate()) << c.name << ": the trainee's company is missing";
        EXPECT_EQ(Shown(*window, "edDriverPESEL"), c.peselMark) << c.name;
        EXPECT_EQ(Mark(*window, "dtDriverDateOfBirth").shown, c.dateMark) << c.name;
        EXPECT_EQ(Shown(*window, "edDriverCompany"), QStringLiteral("Firma|Pole nie może być puste.|0"));
    }
}

// The radio button picks which number is checked and read. In the first case the PESEL field holds
// "123", which is no valid number, yet it gets no mark because NIP is chosen.
TEST_F(PersonEditorValidation, PeselOrNipWithThePeselRequired)
{
    struct TCase
    {
        const char *name;
        bool nip;
        QString nipText;
        QString pesel;
        QString nipMark;
        QString peselMark;
    };
    // The checksum of the good NIP is taken over its digits: the weighted sum is 169, which leaves
    // 4 when divided by 11, the last digit. For 1234567890 the sum 230 leaves 10, which no single
    // digit can match.
    const QList<TCase> cases = {
        {"NIP chosen, none given", true, QString(), QStringLiteral("123"),
         QStringLiteral("NIP|Pole nie może być puste.|0"), QString()},
        {"a bad NIP", true, QStringLiteral("1234567890"), QString(), QStringLiteral("NIP|Błednie wprowadzony NIP.|0"),
         QString()},
        {"a good NIP with blanks and dashes", true, QStringLiteral(" 526-025-02-74 "), QString(), QString(), QString()},
        {"PESEL chosen, none given", false, QString(), QString(), QString(),
         QStringLiteral("PESEL|Pole nie może być puste.|0")},
        {"a bad PESEL", false, QString(), QStringLiteral("44051401358"), QString(),
         QStringLiteral("PESEL|Błednie wprowadzony PESEL.|0")},
    };
    for (const TCase &c : cases) {
        std::unique_ptr<TPerson> resident = Person(TPerson::ptResident);
        const auto window = Open(*resident);
        Control<QRadioButton>(*window, c.nip ? "rbNIP" : "rbPESEL")->setChecked(true);
        SetText(*window, "edDriverNIP", c.nipText);
        SetText(*window, "edDriverPESEL", c.pesel);
        EXPECT_EQ(Frame(*window).Validate(), c.nipMark.isEmpty() && c.peselMark.isEmpty()) << c.name;
        EXPECT_EQ(Shown(*window, "edDriverNIP"), c.nipMark) << c.name;
        EXPECT_EQ(Shown(*window, "edDriverPESEL"), c.peselMark) << c.name;
        // Read into a fresh person, so the values can come from nowhere but the window. This is
        // done for refused input as well: reading does not depend on Validate() having passed.
        std::unique_ptr<TPerson> read = Person(TPerson::ptResident);
        Frame(*window).GetValuesFromInterface(read.get());
        // The number that was not chosen reads as empty even if its field has text. The chosen NIP
        // loses its outer blanks but keeps its dashes: " 526-025-02-74 " is read as
        // "526-025-02-74".
        EXPECT_EQ(read->NIP(), c.nip ? c.nipText.trimmed() : QString()) << c.name;
        EXPECT_EQ(read->PESEL(), c.nip ? QString() : c.pesel) << c.name;
    }
}

TEST_F(PersonEditorValidation, ABirthDateOtherThanThePeselsAsksToCorrectIt)
{
    // Validate() passes with either reply; the reply settles just which date stays in the control,
    // 14 May 1944 from the PESEL or the entered 1 January 1950.
    for (const bool correct : {true, false}) {
        std::unique_ptr<TPerson> resident =
            Person(TPerson::ptResident, QStringLiteral("Ewa"), QStringLiteral("Lis"), Pesel1944);
        resident->SetDateOfBirth(TDateTime::FromQDate(QDate(1950, 1, 1)));
        const auto window = Open(*resident);
        Messages.Answer = correct;
        Messages.Questions.clear();
        EXPECT_TRUE(Frame(*window).Validate());
        // value(0) gives an empty string when nothing was asked, so a missing question fails the
        // comparison instead of reading past the end of the list.
        EXPECT_EQ(Messages.Questions.value(0),
                  QStringLiteral("Data urodzenia nie zgadza się z PESEL. Czy poprawić datę?"));
        EXPECT_EQ(Control<TDateTimePicker>(*window, "dtDriverDateOfBirth")->DateTime().ToQDate(),
                  correct ? QDate(1944, 5, 14) : QDate(1950, 1, 1));
    }
    // An unknown birth date is taken from the PESEL without a question.
    std::unique_ptr<TPerson> resident =
        Person(TPerson::ptResident, QStringLiteral("Ewa"), QStringLiteral("Lis"), Pesel1944);
    const auto window = Open(*resident);
    // Messages.Answer is still false from the loop's last round. The date is filled in below all
    // the same, so it cannot have come from a question answered "yes".
    Messages.Questions.clear();
    EXPECT_TRUE(Frame(*window).Validate());
    EXPECT_TRUE(Messages.Questions.isEmpty());
    EXPECT_TRUE(Control<TDateTimePicker>(*window, "dtDriverDateOfBirth")->Checked());
    EXPECT_EQ(Control<TDateTimePicker>(*window, "dtDriverDateOfBirth")->DateTime().ToQDate(), QDate(1944, 5, 14));
}

TEST_F(PersonEditorValidation, TheEmailsSyntaxAndItsUseAreSeparateMarks)
{
    std::unique_ptr<TPerson> jan = Person(TPerson::ptResident, QStringLiteral("Jan"), QStringLiteral("Kos"), Pesel1990);
    jan->SetEmail(QStringLiteral("jan@kos.pl"));
    // Ownership moves to Stored() and jan is null from here on. The stored row is what matters: it
    // makes his address a taken one for the cases below.
    Stored(std::move(jan));
    struct TCase
    {
        QString email;
        QString mark;
        bool askedForUse;
    };
    const QList<TCase> cases = {
        {QStringLiteral("jan@kos"), QStringLiteral("Email|Błędnie wprowadzony Email.|0"), true},
        {QStringLiteral("JAN@kos.pl"), QStringLiteral("Adres e-mail|Pole musi być unikatowe.|0"), true},
        {QStringLiteral("ewa@lis.pl"), QString(), true},
        {QStringLiteral("   "), QString(), false},
    };
    for (const TCase &c : cases) {
        std::unique_ptr<TPerson> ewa =
            Person(TPerson::ptResident, QStringLiteral("Ewa"), QStringLiteral("Lis"), Pesel1944);
        const auto window = Open(*ewa);
        SetText(*window, "edDriverEmail", c.email);
        const int asked = ProcedureRequests(QStringLiteral("PLAN_Driver_HttpUser_UniqueEmail"));
        EXPECT_EQ(Frame(*window).Validate(), c.mark.isEmpty()) << c.email.toStdString();
        EXPECT_EQ(Shown(*window, "edDriverEmail"), c.mark) << c.email.toStdString();
        EXPECT_EQ(ProcedureRequests(QStringLiteral("PLAN_Driver_HttpUser_UniqueEmail")) - asked, c.askedForUse ? 1 : 0)
            << c.email.toStdString();
    }
}

// Missing employment is reported as an error message, and the editor turns to the employment page
// so the user lands where it can be added.
TEST_F(PersonEditorValidation, ATransportManagerWithoutEmploymentIsRefused)
{
    std::unique_ptr<TPerson> manager = Person(13, QStringLiteral("Jan"), QStringLiteral("Kos"), Pesel1990);
    auto window = Open(*manager);
    EXPECT_FALSE(Frame(*window).Validate());
    EXPECT_EQ(Messages.Errors, QStringList{QStringLiteral("Brak zatrudnienia\r\nDodaj zatrudnienie")});
    EXPECT_EQ(Control<QTabWidget>(*window, "PageControl")->currentWidget(), Control<QWidget>(*window, "tsWorkHistory"));

    // Errors pile up over windows, so they are cleared before the second run. The new window is
    // opened after the entry is added in order to load it, and an entry with nothing filled in is
    // enough to pass.
    Messages.Errors.clear();
    manager->PersonActionList()->Add(Create<TPersonAction>());
    window = Open(*manager);
    EXPECT_TRUE(Frame(*window).Validate());
    EXPECT_TRUE(Messages.Errors.isEmpty());
}

TEST_F(PersonEditorValidation, AFailedUploadOffersRetryDropOrBack)
{
    // The classes and the file manager have to be in place before an attachment is created and
    // sent; the manager is freed after the last window of the loop is gone.
    RegisterFileAttachmentClasses();
    CreateHttpFileManager(Harness.BaseUrl(), TServerHarness::UserLogin, TServerHarness::UserPassword);
    // The directory is deleted with this object, so it has to outlive the loop: the retry still
    // needs the file. The file is closed before the first upload so that its bytes are on disk.
    QTemporaryDir local;
    const QString path = local.filePath(QStringLiteral("skan.pdf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF");
    file.close();

    // By the button's number: 2 goes back to the editor with the file kept, 0 sends it again and
    // also stays, and 1 drops the attachment and lets the save go on.
    const struct
    {
        int option;
        bool passes;
        int left;
    } cases[] = {{2, false, 1}, {0, false, 1}, {1, true, 0}};
    for (const auto &c : cases) {
        std::unique_ptr<TPerson> resident =
            Person(TPerson::ptResident, QStringLiteral("Ewa"), QStringLiteral("Lis"), Pesel1944);
        const auto window = Open(*resident);
        // A document added in the editor whose new file did not reach the server.
        std::unique_ptr<TPersonDocument> document = Create<TPersonDocument>();
        std::unique_ptr<TFileAttachment> attachment = Create<TFileAttachment>(document.get());
        attachment->SetName(path);
        // The list takes over the attachment, so a plain pointer is kept for watching it. It may
        // be used after Validate() for options 0 and 2 but not for 1, where the attachment has
        // left the list.
        TFileAttachment *sent = attachment.get();
        document->FileAttachments()->Add(std::move(attachment));
        Frame(*window).Person()->PersonDocumentList()->Add(std::move(document));
        // Fails one upload. The retry of option 0 then gets through with no further set-up.
        Harness.AddFault(server::Fault::respond("POST", "UploadFile", 500, "Internal Server Error"));
        sent->UploadAttachment(false, false);
        // The upload ends in the background, and the dialog depends on the error state. Validating
        // before that state is reached would test another situation.
        ASSERT_TRUE(WaitUntil([&] { return sent->IsTransferError(); }));

        // Set up before Validate(), because the dialog is modal and Validate() does not return
        // until it is closed. answer.Ran then proves that the dialog did appear.
        TOnModal<TDialogFileAttachmentConfirm> answer([&](TDialogFileAttachmentConfirm &aDialog) {
            EXPECT_EQ(aDialog.windowTitle(), QStringLiteral("Dokument"));
            aDialog.findChild<QRadioButton *>(QStringLiteral("rdgAction%1").arg(c.option))->setChecked(true);
            aDialog.findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
        });
        EXPECT_EQ(Frame(*window).Validate(), c.passes) << c.option;
        EXPECT_TRUE(answer.Ran);
        const auto *kept = static_cast<const TPersonDocument *>(Frame(*window).Person()->PersonDocumentList()->First());
        EXPECT_EQ(kept->FileAttachments()->Count(), c.left) << c.option;
        if (c.option == 0) {
            // Sent again, this time through.
            EXPECT_TRUE(WaitUntil([&] { return sent->IsTransferDone(); }));
        }
    }
    FreeHttpFileManager();
}

TEST_F(PersonEditorValidation, TheMessagePromptSavesChangedContactDataFirst)
{
    server::putLpcParameter(Harness.Server(), 310, QStringLiteral("Adres portalu WWW"),
                            server::lpcDocument(QStringLiteral("TframeVQUrlAddressLPCParameterEditor"),
                                                QStringLiteral("Adres portalu WWW"),
                                                server::lpcItem("string", 100, QStringLiteral("UrlAddressParam"),
                                                                QStringLiteral("https://portal.gmina-demo.pl/"))));
    std::unique_ptr<TPerson> resident =
        Stored(Person(TPerson::ptResident, QStringLiteral("Ewa"), QStringLiteral("Lis"), Pesel1944));
    QStringList opened; // the phone each opened message screen saw
    // The handler writes to a local list, so the former one has to be put back before this test
    // ends. EXPECT checks, which do not leave the body, let the run reach that last line.
    const TSendMessageToCitizen previous = SetSendMessageToCitizen([&opened](TPerson &aPerson, bool) {
        opened << aPerson.Phone();
        return true;
    });
    const QString question =
        QStringLiteral("Są zmiany w danych kontaktowych mieszkańca (email, telefon, tel. komórkowy). Czy zapisać?");
    // Reads the person anew from the database, so the result shows what was really saved, not what
    // the window or the resident object holds.
    const auto storedPhone = [this, &resident] {
        std::unique_ptr<TPerson> stored = Create<TPerson>();
        EXPECT_TRUE(stored->ReadFromDatabase(resident->Id()));
        return stored->Phone();
    };
    const auto press = [](const QWidget &aWindow) {
        aWindow.findChild<QToolButton *>(QStringLiteral("CustomTitleButton1"))->click();
    };

    // Unchanged: the screen at once.
    auto window = Open(*resident);
    press(*window);
    EXPECT_TRUE(Messages.Questions.isEmpty());
    // One empty string in the list means the screen was opened once, for a person with no phone;
    // an empty list would mean that it was not opened.
    EXPECT_EQ(opened, QStringList{QString()});

    // Changed and not to be saved: nothing.
    opened.clear();
    SetText(*window, "edDriverPhone", QStringLiteral("123456789"));
    Messages.Answer = false;
    press(*window);
    EXPECT_EQ(Messages.Questions, QStringList{question});
    EXPECT_TRUE(opened.isEmpty());

    // A save that fails opens nothing.
    Messages.Answer = true;
    // The fault is used up by the next save. The window keeps the changed phone, so the later
    // press has the same change to save and succeeds.
    Harness.AddFault(server::Fault::respond("POST", "SetPerson", 500, "Internal Server Error"));
    press(*window);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(storedPhone(), QString());

    // Saved, then the screen on the saved data.
    press(*window);
    // The handler gets the new number, so the save and the update of the person come before the
    // message screen opens.
    EXPECT_EQ(opened, QStringList{QStringLiteral("123456789")});
    EXPECT_EQ(storedPhone(), QStringLiteral("123456789"));
    SetSendMessageToCitizen(previous);
}

} // namespace
