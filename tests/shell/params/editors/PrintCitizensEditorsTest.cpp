// The editors of the four resident letters against the project's server with the demo's definitions
// 71-74, their sets and print-out types: opened by the desk's report wizard, the resident chosen
// from the pick list, the preview and the stored report, the set stored without resident or
// office (the refusal storing nothing), the texts' line breaks, the picture switches, the layout
// copied into a definition only when it is that letter's, and the editor opened from the settings
// page without a report.
#include "core/lpc/LPCPrintCitizensParameters.h"
#include "core/print/BasePrintManager.h"
#include "core/users/CurrentUser.h"
#include "core/users/CurrentUserReload.h"
#include "core/users/Users.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/report/FrxExport.h"
#include "platform/report/FrxXml.h"
#include "platform/report/PreparedReport.h"
#include "reports/model/CitizensActiveDiscountsPrintHelper.h"
#include "reports/model/CitizensCardApplicationPrintHelper.h"
#include "reports/model/CitizensCardInfoPrintHelper.h"
#include "reports/model/CitizensCardRejectionPrintHelper.h"
#include "reports/model/ReportDefClasses.h"
#include "reports/model/ReportHelpers.h"
#include "reports/model/ReportResultClasses.h"
#include "reports/widgets/ReportActions.h"
#include "reports/widgets/designer/PrintEditorFrame.h"
#include "residents/model/Person.h"
#include "server/demo/DemoPrintOutTypes.h"
#include "server/demo/DemoSeed.h"
#include "server/methods/UserAccounts.h"
#include "shell/params/editors/ParameterEditorClasses.h"
#include "shell/params/editors/ReportConfigurationWizardStep1.h"
#include "shell/params/editors/TPrintCitizensLPCParameterEditor.h"
#include "tests/shell/params/editors/WizardAnswers.h"
#include "tests/shell/params/editors/PrintEditorFixture.h"
#include "tests/support/OnModal.h"
#include "tests/support/ServerHarness.h"
#include "ui/choice/ChoiceGrid.h"
#include "ui/lists/FrameGridWithSearch.h"
#include "ui/print/PrintPreviewFrame.h"

#include <QBuffer>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPair>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

// Ties the ids of one letter together: the report definition, the parameter set it uses, the class
// name its editor is registered under, and the print-out type the editor must pick for it.
struct TLetter
{
    int Definition;
    int Set;
    const char *Editor;
    int PrintOutType;
};

// The tests pick entries by index (Letters[2] is the refusal with set 312, Letters[3] the
// application with set 313), so a new letter goes at the end and the order stays.
const TLetter Letters[] = {
    {71, 309, "TframePrintCitizensActiveDiscountsLPCParameterEditor", 106},
    {72, 311, "TframePrintCitizensCardInfoLPCParameterEditor", 107},
    {73, 312, "TframePrintCitizensCardRejectionLPCParameterEditor", 108},
    {74, 313, "TframePrintCitizensCardApplicationLPCParameterEditor", 105},
};

// One letter's report as the desk opens it: the definition, its layout on a manager, the helper
// with its loaded set, and the editor the set names on that helper.
struct TOpenLetter
{
    // The order of the members matters: they are destroyed from the last to the first. The editor
    // goes before the helper it was given, and the helper before the definition and the manager
    // whose report it was handed.
    TReportPrintManager Manager;
    std::unique_ptr<TReportDef> Definition;
    std::unique_ptr<TReportPrintHelper> Helper;
    // Borrowed from the helper through LetterSet and not deleted here; usable only while Helper
    // lives.
    TBaseLPCParameters *Set = nullptr;
    std::unique_ptr<TframePrintCitizensLPCParameterEditor> Editor;
};

// Each of the four helper classes is asked for its set through its own Params(), so the helper's
// real class has to be found first. A helper of another class gives nullptr.
TBaseLPCParameters *LetterSet(TReportPrintHelper &aHelper)
{
    if (auto *h = dynamic_cast<TCitizensActiveDiscountsPrintHelper *>(&aHelper))
        return h->Params();
    if (auto *h = dynamic_cast<TCitizensCardInfoPrintHelper *>(&aHelper))
        return h->Params();
    if (auto *h = dynamic_cast<TCitizensCardRejectionPrintHelper *>(&aHelper))
        return h->Params();
    if (auto *h = dynamic_cast<TCitizensCardApplicationPrintHelper *>(&aHelper))
        return h->Params();
    return nullptr;
}

// Sets up a server with the demo's data and a current user who matches it, and gives the tests the
// means to open a letter, answer the pick list and read back what was stored.
class CitizensEditors : public TPrintEditorFixture
{
protected:
    CitizensEditors()
    {
        RegisterPersonClasses();
        RegisterReportDefClasses();
        RegisterReportResultClasses();
        SeedDemo({server::ResidentsTag, server::ParametersTag, server::ReportGeneratorTag});
        // RunReportDef needs a wizard to open the parameters in; this hook supplies the desk's
        // real one. It is static on the helper class, so it belongs to the whole process and not
        // to one test.
        TBasePrintHelper::SetParametersWizard(ExecuteReportConfigurationWizard);
        // The program's user holds what the server granted it above.
        std::unique_ptr<TUser> user = Create<TUser>();
        // The current user is built by hand with the harness user's id and login, and with the
        // same three privilege tags as seeded above. The editor's own checks and the server's
        // answers therefore agree until a test changes one side.
        user->SetId(static_cast<int>(Harness.UserId()));
        user->SetLogin(TServerHarness::UserLogin);
        user->SetPassword(TServerHarness::UserPassword);
        for (const int tag : {server::ResidentsTag, server::ParametersTag, server::ReportGeneratorTag}) {
            std::unique_ptr<TPrivilege> privilege = Create<TPrivilege>();
            privilege->SetPrivilegeTag(tag);
            privilege->SetEnabled(true);
            user->Privileges().Add(std::move(privilege));
        }
        SetCurrentUser(std::move(user));
    }
    // The static hook outlives the fixture; left in place, it would carry over into whichever test
    // runs next in the same process.
    ~CitizensEditors() override { TBasePrintHelper::SetParametersWizard({}); }

    // A user of the demo logged on as the program does: its privileges as the server keeps them.
    void LogOn(const QString &aLogin, const QString &aPassword)
    {
        // Starts from an empty user, so nothing of the privileges given by hand in the constructor
        // is left; what the user may do afterwards comes from the logon and the reload. The
        // assertions leave only this method, not the calling test.
        SetCurrentUser(Create<TUser>());
        TUser *user = CurrentTUser();
        user->SetLogin(aLogin);
        QString refusal;
        ASSERT_TRUE(user->Logon(aPassword, refusal)) << refusal.toStdString();
        ASSERT_TRUE(ReloadCurrentUser());
    }

    // The resident's "First Last" and last name as the server keeps them.
    void NameResident(int aId)
    {
        const server::SqlResult resident = Harness.Server().database().query(
            QStringLiteral("SELECT first_name, last_name FROM persons WHERE id = ?1"), {qint64(aId)});
        // The id must match exactly one row. Only then are the three fields replaced; after a
        // failure they keep the values of an earlier pick.
        ASSERT_EQ(resident.Rows.size(), 1);
        PersonId = aId;
        PersonName =
            server::toText(resident.Rows.first().value(0)) + u' ' + server::toText(resident.Rows.first().value(1));
        LastName = server::toText(resident.Rows.first().value(1));
    }

    // Follows the desk's order: the helper gets its report and definition before
    // LoadAllParameters, the set is taken from the helper after that, and the editor knows helper
    // and set before PrepareGUI fills its controls. The checks are EXPECTs because gtest's ASSERT
    // macros cannot be used in a function that returns a value.
    std::unique_ptr<TOpenLetter> Open(const TLetter &aLetter)
    {
        auto open = std::make_unique<TOpenLetter>();
        open->Definition = Create<TReportDef>();
        EXPECT_TRUE(open->Definition->ReadFromDatabase(aLetter.Definition));
        open->Helper = CreateReportPrintHelper(open->Manager, aLetter.Definition);
        const std::unique_ptr<QBuffer> layout =
            TDBReportDefActions::GetReportDefPrintLayout(aLetter.Definition, nullptr);
        // A definition without a layout gives a null buffer; the manager is then loaded with an
        // empty array.
        open->Manager.LoadPrintLayout(layout ? layout->data() : QByteArray());
        open->Helper->SetReport(&open->Manager.Report());
        open->Helper->SetDataBaseItem(open->Definition.get());
        open->Helper->LoadAllParameters();
        open->Set = LetterSet(*open->Helper);
        const TParameterEditorClass editorClass = FindParameterEditorClass(QString::fromLatin1(aLetter.Editor));
        EXPECT_TRUE(editorClass);
        // The registered factory returns a general editor, made without a parent. The cast gives
        // nullptr for an editor of another family, which the next check reports; a matching one is
        // owned by the open letter from here on.
        open->Editor.reset(dynamic_cast<TframePrintCitizensLPCParameterEditor *>(editorClass(nullptr)));
        EXPECT_NE(open->Editor, nullptr);
        open->Editor->SetPrintHelper(open->Helper.get());
        open->Editor->AddParameters(open->Set);
        open->Editor->PrepareGUI();
        return open;
    }

    // The resident pick list answers with the first resident it shows.
    TSeamGuard<TChoiceGridRunner> ChooseTheFirstResident()
    {
        // Stands in for the person at the pick list: it goes to the first row, notes that resident
        // through NameResident and answers Accepted. The names the tests compare with thus come
        // from the persons table and not from the list's own text. The caller keeps the guard in a
        // local for as long as it wants picks answered.
        return TSeamGuard<TChoiceGridRunner>(&SetChoiceGridRunner, [this](TfrmChoiceGrid &aForm) {
            TClientDataSet *rows = aForm.GridWithSearch()->DataSet();
            rows->First();
            NameResident(rows->FieldByName(QStringLiteral("ID")).AsInteger());
            return int(QDialog::Accepted);
        });
    }
    // The stored set's resident and office.
    QPair<int, int> StoredPersonAndOffice(int aSet)
    {
        // Each set has its own class and must be read back as that class. The result is person
        // first, office second, so (0, 0) means neither was stored. The default branch is meant
        // for 313 but takes any other number as well.
        switch (aSet) {
        case 309: {
            const auto stored = Stored<TLPCPrintCitizensActiveDiscountsParameters>();
            return {stored->Person_ID(), stored->Company_ID()};
        }
        case 311: {
            const auto stored = Stored<TLPCPrintCitizensCardInfoParameters>();
            return {stored->Person_ID(), stored->Company_ID()};
        }
        case 312: {
            const auto stored = Stored<TLPCPrintCitizensCardRejectionParameters>();
            return {stored->Person_ID(), stored->Company_ID()};
        }
        default: {
            const auto stored = Stored<TLPCPrintCitizensCardApplicationParameters>();
            return {stored->Person_ID(), stored->Company_ID()};
        }
        }
    }

    // Searches the whole tree below the editor for an object of this name and this type; either
    // one not matching gives nullptr. Callers that click or read at once count on the control
    // being there, while the check of btnSavePrintSettings uses the nullptr as its answer.
    template <class T> static T *Control(const QWidget &aEditor, const char *aName)
    {
        return aEditor.findChild<T *>(QString::fromLatin1(aName));
    }
    // Reads the tab texts from left to right, so comparing with a list checks the order of the
    // pages as well as their presence.
    static QStringList Pages(const QWidget &aEditor)
    {
        QStringList pages;
        const auto *tabs = Control<QTabWidget>(aEditor, "pgMain");
        for (int i = 0; i < tabs->count(); ++i)
            pages << tabs->tabText(i);
        return pages;
    }
    // A definition without a layout reads as an empty array, the same rule as in Open, so the
    // result can be compared directly.
    QByteArray DefinitionLayout(int aId)
    {
        const std::unique_ptr<QBuffer> layout = TDBReportDefActions::GetReportDefPrintLayout(aId, nullptr);
        return layout ? layout->data() : QByteArray();
    }

    // Filled by NameResident when the pick list is answered; 0 and empty until then. In a loop
    // over the letters each pick overwrites them.
    int PersonId = 0;
    QString PersonName;
    QString LastName;
};

// Goes through RunReportDef instead of Open, so the route from the definition to the editor class
// is tested too. The checks run in the callback while the wizard is open, since its editor can
// only be examined there.
TEST_F(CitizensEditors, TheDesksReportWizardOpensEachLettersEditorOnItsPrintOutType)
{
    const struct
    {
        TLetter Letter;
        QStringList Pages;
    } cases[] = {
        {Letters[0], {"Druk raportu", "Edycja raportu"}},
        {Letters[1], {"Druk raportu", "Edycja raportu"}},
        {Letters[2], {"Druk raportu", "Parametry druku", "Parametry tekstowi", "Edycja raportu"}},
        {Letters[3], {"Druk raportu", "Parametry tekstowi", "Edycja raportu"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Letter.Definition);
        // The callback compares the whole list of messages with a single entry; a message left
        // from the letter before would make two and fail the check.
        Messages.Information.clear();
        std::unique_ptr<TReportDef> definition = Create<TReportDef>();
        ASSERT_TRUE(definition->ReadFromDatabase(c.Letter.Definition));
        int shown = 0;
        TWizardAnswers answers([&](TfrmBaseWizard &aWizard) {
            auto *step = aWizard.findChild<TframeReportConfigurationWizardStep1 *>();
            if (!step) {
                ADD_FAILURE() << "a window other than the report's";
                aWizard.close();
                return;
            }
            ++shown;
            TframeBaseParameterEditor *editor = step->Editor();
            // The meta object names the real class of the editor, which the cast below cannot
            // tell: it succeeds for each of the four letters' editors.
            EXPECT_EQ(QString::fromLatin1(editor->metaObject()->className()), QLatin1String(c.Letter.Editor));
            auto *letter = dynamic_cast<TframePrintCitizensLPCParameterEditor *>(editor);
            ASSERT_NE(letter, nullptr);
            ASSERT_NE(letter->PrintEditor()->PrintOutType(), nullptr);
            EXPECT_EQ(letter->PrintEditor()->PrintOutType()->Id(), c.Letter.PrintOutType);
            EXPECT_NE(letter->PrintEditor()->PrintLayout(), nullptr);
            EXPECT_EQ(Pages(*editor), c.Pages);
            EXPECT_EQ(Control<QTabWidget>(*editor, "pgMain")->currentIndex(), 0);
            // The demo's sets print without storing and name no resident.
            EXPECT_EQ(Control<QPushButton>(*editor, "btnGenerateReport")->text(), QStringLiteral("Drukuj raport"));
            EXPECT_TRUE(Control<QLineEdit>(*editor, "edtPerson")->text().isEmpty());
            EXPECT_TRUE(Control<QPushButton>(*editor, "btnChoicePerson")->isEnabled());
            // Both sides are truth values. For 309, 311 and 313 the button must exist; for 312 it
            // must be missing, so the comparison is false with false.
            EXPECT_EQ(Control<QPushButton>(*editor, "btnSavePrintSettings") != nullptr, c.Letter.Set != 312);
            // No resident: the information, and no preview over the wizard.
            Control<QPushButton>(*editor, "btnPreviewReport")->click();
            EXPECT_EQ(Messages.Information, QStringList{QStringLiteral("Należy wybrać mieszkańca")});
            aWizard.close();
        });
        RunReportDef(*definition, false);
        // The two counters differ in what they count: shown rises only for a window with the
        // report's step, Count for each window answered. Both at 1 means the report's wizard came
        // once and nothing else did, not even a preview after the refused click.
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(answers.Count, 1);
    }
}

// Previews each letter with a resident chosen and looks at three things: the window while it is
// open, the prepared pages after it has closed, and what the server was sent and kept.
TEST_F(CitizensEditors, TheChosenResidentsLetterIsPreviewedAndOnlyTheRefusalStoresNoSet)
{
    const auto choose = ChooseTheFirstResident();
    for (const TLetter &letter : Letters) {
        SCOPED_TRACE(letter.Definition);
        std::unique_ptr<TOpenLetter> open = Open(letter);
        TframePrintCitizensLPCParameterEditor &editor = *open->Editor;
        Control<QPushButton>(editor, "btnChoicePerson")->click();
        EXPECT_EQ(Control<QLineEdit>(editor, "edtPerson")->text(), PersonName);
        // Emptied after opening and picking, so that the saves counted further down are those of
        // the preview click alone.
        Harness.ClearJournal();

        // Starts at the value the test does not want: if no preview frame is found in the window
        // it stays true, and the check after the click fails.
        bool printOffered = true;
        TWizardAnswers look([&](TfrmBaseWizard &aWizard) {
            if (auto *preview = aWizard.findChild<TframePrintPreview *>())
                printOffered = !preview->PrintB->isHidden();
            // Must be checked from inside the callback; once the window has closed, the button is
            // enabled again, which is checked separately below.
            EXPECT_FALSE(Control<QPushButton>(editor, "btnPreviewReport")->isEnabled()) << "while previewing";
            aWizard.close();
        });
        Control<QPushButton>(editor, "btnPreviewReport")->click();
        EXPECT_EQ(look.Count, 1);
        EXPECT_FALSE(printOffered);
        EXPECT_TRUE(Control<QPushButton>(editor, "btnPreviewReport")->isEnabled());
        EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(u'\n').toStdString();
        ASSERT_NE(open->Manager.PreparedPages(), nullptr);
        QString printed;
        const TfrxPreparedReport &pages = *open->Manager.PreparedPages();
        // The texts of both memo names are joined so that one check serves all four layouts; a
        // name that matches no memo adds nothing.
        for (const char *name : {"mmoPerson", "mmoPersonInfo"})
            for (const TfrxComponent *memo : pages.FindObjects(QString::fromLatin1(name)))
                printed += pages.ObjectText(*memo);
        EXPECT_TRUE(printed.contains(LastName)) << printed.toStdString();

        // The refusal is made without storing its set; the others store it without the resident
        // and the office, and the editor goes on with both.
        if (letter.Set == 312) {
            EXPECT_EQ(Saves(), 0);
        } else {
            EXPECT_EQ(Saves(), 1);
            // Zero for both shows that the resident and the office were left out of the stored
            // set, while the name still in edtPerson below shows that the screen did not lose
            // them.
            EXPECT_EQ(StoredPersonAndOffice(letter.Set), qMakePair(0, 0));
            // The helper is asked again instead of reading open->Set, so the check concerns the
            // set it holds after the store.
            EXPECT_EQ(LetterSet(*open->Helper)->ParamID(), letter.Set);
            EXPECT_EQ(Control<QLineEdit>(editor, "edtPerson")->text(), PersonName);
        }
    }
}

// Uses the refusal because it has both parameter pages. One text and two picture switches are
// changed on screen, stored with one button, read back from the server and then shown again in a
// second editor.
TEST_F(CitizensEditors, TextsKeepTheirLineBreaksAsTheMarkAndPrintingTheBackgroundShowsIt)
{
    std::unique_ptr<TOpenLetter> open = Open(Letters[2]);
    TframePrintCitizensLPCParameterEditor &editor = *open->Editor;
    // The demo's text holds the mark: two lines in the memo.
    auto *text = Control<QPlainTextEdit>(editor, "edtText");
    EXPECT_EQ(text->document()->blockCount(), 2);
    text->setPlainText(QStringLiteral("Pierwsza linia\nDruga linia"));

    // Printing the background shows it; the refusal's store and print switches run the same rule.
    auto *show = Control<QCheckBox>(editor, "chkShowBackPicture");
    auto *print = Control<QCheckBox>(editor, "chkPrintBackPicture");
    show->setChecked(false);
    print->setChecked(false);
    // Two clicks tick the box and clear it again. With the background not printed, the person's
    // choice stands and the box ends unticked.
    show->click();
    show->click();
    EXPECT_FALSE(show->isChecked());
    // setChecked emits toggled but not clicked, so the real click on chkPrint comes next to run
    // the rule as a person would. After it the show box must be ticked, though nothing here ticked
    // it directly.
    print->setChecked(true);
    Control<QCheckBox>(editor, "chkPrint")->click();
    EXPECT_TRUE(show->isChecked());

    // The save button of the texts goes with whichever parameter page is shown.
    auto *tabs = Control<QTabWidget>(editor, "pgMain");
    auto *panel = Control<QWidget>(editor, "pnlSaveParams");
    // There is one panel for both pages, and it has to change its parent with the tab. For this
    // letter page 1 is "Parametry druku" and page 2 "Parametry tekstowi"; a panel left behind on
    // page 1 would put the save button out of reach on page 2.
    tabs->setCurrentIndex(1);
    EXPECT_EQ(panel->parentWidget(), tabs->widget(1));
    tabs->setCurrentIndex(2);
    EXPECT_EQ(panel->parentWidget(), tabs->widget(2));
    Control<QPushButton>(editor, "btnSaveReportSettings")->click();
    const auto stored = Stored<TLPCPrintCitizensCardRejectionParameters>();
    // The single line break of the text is stored as a single mark, with nothing else added or
    // lost around it.
    EXPECT_EQ(stored->Text(), QStringLiteral("Pierwsza linia$$##@@Druga linia"));
    EXPECT_TRUE(stored->ShowBackPicture());
    EXPECT_TRUE(stored->PrintBackPicture());
    EXPECT_EQ(stored->Person_ID(), 0);
    EXPECT_EQ(stored->Company_ID(), 0);

    // Opened again: two lines.
    std::unique_ptr<TOpenLetter> again = Open(Letters[2]);
    EXPECT_EQ(Control<QPlainTextEdit>(*again->Editor, "edtText")->toPlainText(),
              QStringLiteral("Pierwsza linia\nDruga linia"));
}

// Sets the two switches in the parameter set itself and lets PrepareGUI derive the button from
// them, through all four combinations.
TEST_F(CitizensEditors, TheGenerateButtonSaysWhatItDoes)
{
    std::unique_ptr<TOpenLetter> open = Open(Letters[3]);
    TframePrintCitizensLPCParameterEditor &editor = *open->Editor;
    auto *generate = Control<QPushButton>(editor, "btnGenerateReport");
    const struct
    {
        bool Save;
        bool Print;
        // nullptr stands for a hidden button: with neither storing nor printing there is nothing
        // left to generate.
        const char *Caption;
    } cases[] = {{true, true, "Zapisz i drukuj raport"},
                 {true, false, "Zapisz raport"},
                 {false, true, "Drukuj raport"},
                 {false, false, nullptr}};
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.Save).arg(c.Print).toStdString());
        auto *set = dynamic_cast<TLPCPrintCitizensCardApplicationParameters *>(open->Set);
        set->SetSavePrint(c.Save);
        set->SetPrint(c.Print);
        editor.PrepareGUI();
        // The editor is never shown in this test, so isVisible would be false for all its
        // controls. isHidden tells whether the button itself was hidden.
        EXPECT_EQ(generate->isHidden(), c.Caption == nullptr);
        if (c.Caption) {
            EXPECT_EQ(generate->text(), QString::fromUtf8(c.Caption));
        }
        // Previewing does not depend on the two switches, so this button stays in all four cases.
        EXPECT_FALSE(Control<QPushButton>(editor, "btnPreviewReport")->isHidden());
    }
}

// With both switches on, the generate button opens two windows in turn, and the callback closes
// each without accepting. The number of rows in report_results before and after shows that closing
// the name window stores no report.
TEST_F(CitizensEditors, StoringAndPrintingProposesTheResidentsNameAndCancellingStoresNothing)
{
    const auto choose = ChooseTheFirstResident();
    std::unique_ptr<TOpenLetter> open = Open(Letters[0]);
    TframePrintCitizensLPCParameterEditor &editor = *open->Editor;
    Control<QPushButton>(editor, "btnChoicePerson")->click();
    Control<QCheckBox>(editor, "chkSavePrint")->setChecked(true);
    Control<QCheckBox>(editor, "chkPrint")->setChecked(true);
    const qint64 before =
        server::toInt64(Harness.Server().database().scalar(QStringLiteral("SELECT COUNT(*) FROM report_results")));
    QString proposed;
    // Starts false here, since this preview is expected to offer printing, unlike the one behind
    // the preview button.
    bool printOffered = false;
    TWizardAnswers answers([&](TfrmBaseWizard &aWizard) {
        // The callback sees both windows and tells them apart by content: a line edit called
        // edtName marks the name window, a preview frame the other.
        if (auto *name = aWizard.findChild<QLineEdit *>(QStringLiteral("edtName")))
            proposed = name->text();
        else if (auto *preview = aWizard.findChild<TframePrintPreview *>())
            printOffered = !preview->PrintB->isHidden();
        aWizard.close();
    });
    Control<QPushButton>(editor, "btnGenerateReport")->click();
    EXPECT_EQ(answers.Count, 2) << "the preview with printing, then the name";
    EXPECT_TRUE(printOffered);
    EXPECT_TRUE(proposed.startsWith(PersonName + QStringLiteral(" - "))) << proposed.toStdString();
    // The " - " takes 3 of the characters after the name, so more than 10 means at least 8
    // characters must follow it. A proposal ending at the dash fails.
    EXPECT_GT(proposed.size(), PersonName.size() + 10);
    EXPECT_EQ(
        server::toInt64(Harness.Server().database().scalar(QStringLiteral("SELECT COUNT(*) FROM report_results"))),
        before);
    EXPECT_TRUE(Control<QPushButton>(editor, "btnGenerateReport")->isEnabled());
}

// Saves a layout that fits, then one that does not, and last checks the rule itself on all the
// definitions. Each part opens its own letter in a block, so an editor is gone before the next one
// is opened.
TEST_F(CitizensEditors, TheLayoutGoesIntoTheDefinitionOnlyWhenItIsThatLetters)
{
    // The application's type holds the application: stored with its type and in definition 74.
    {
        std::unique_ptr<TOpenLetter> open = Open(Letters[3]);
        QByteArray designed;
        // What the editor holds now is the reference: after the click, definition 74 and type 105
        // must both hold exactly these bytes.
        open->Editor->PrintEditor()->SaveToStream(designed);
        ASSERT_TRUE(open->Editor->LayoutFits(designed));
        Harness.ClearJournal();
        Control<QPushButton>(*open->Editor, "btnSaveReportPattern")->click();
        EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(u'\n').toStdString();
        EXPECT_EQ(DefinitionLayout(74), designed);
        EXPECT_EQ(StoredLayout(105), designed);
    }
    // The card information's own type holds its letter; one holding a card face is refused, and
    // nothing is written anywhere.
    {
        std::unique_ptr<TOpenLetter> own = Open(Letters[1]);
        ASSERT_TRUE(own->Editor->LayoutFits(StoredLayout(107)));
    }
    {
        // Replaced before the letter is opened, so that the editor takes up the card face as the
        // layout of its type.
        PutType(107, server::demoCardFaceLayout(QStringLiteral("Karta mieszkańca 3")));
        const QByteArray definition = DefinitionLayout(72);
        const QByteArray type = StoredLayout(107);
        std::unique_ptr<TOpenLetter> open = Open(Letters[1]);
        // Cleared after the type was changed and the letter opened, so that the request lists
        // below hold only what the save button caused.
        Harness.ClearJournal();
        Messages.Errors.clear();
        Control<QPushButton>(*open->Editor, "btnSaveReportPattern")->click();
        EXPECT_EQ(Messages.Errors, QStringList{QStringLiteral("Szablon nie pasuje do tego wydruku.")});
        // Comparing the layouts alone would miss a write of identical bytes; the empty request
        // lists show that no write was even tried.
        EXPECT_TRUE(Requests(QStringLiteral("SetApplicationPrintOutTypeAttachment")).isEmpty());
        EXPECT_TRUE(Requests(QStringLiteral("SetReportDef")).isEmpty());
        EXPECT_EQ(DefinitionLayout(72), definition);
        EXPECT_EQ(StoredLayout(107), type);
    }
    // Every demo definition's own layout is its letter's.
    for (const TLetter &letter : Letters) {
        // Type 107 still holds the card face from above, so the layouts are taken from the
        // definitions here. A layout of another print-out and bytes that are no layout at all must
        // both give false, the latter without an exception.
        SCOPED_TRACE(letter.Definition);
        std::unique_ptr<TOpenLetter> open = Open(letter);
        EXPECT_TRUE(open->Editor->LayoutFits(DefinitionLayout(letter.Definition)));
        EXPECT_FALSE(open->Editor->LayoutFits(server::demoConfirmationLayout()));
        EXPECT_FALSE(open->Editor->LayoutFits(QByteArray("no layout")));
    }
}

// Opens set 313 alone, without a definition or a helper. What needs a report is disabled, and
// saving the set still works.
TEST_F(CitizensEditors, OpenedFromTheSettingsPageTheLetterHasNoReportToMake)
{
    // Becomes true only once the step has found the right editor; it tells a run with all its
    // checks from one where no wizard came or the step stopped early.
    bool looked = false;
    // The step refers to the very object being constructed. That works because it runs only after
    // a wizard has shown, when construction is over and Wizard() is already set.
    TNextWizard settings({[&]() {
        // value(0) gives a null pointer for an empty list, so a wizard without steps ends in the
        // assertion below and not in an access out of range.
        const auto *step = qobject_cast<TframeLPCConfigurationWizardStep1 *>(settings.Wizard()->Steps().value(0));
        ASSERT_NE(step, nullptr);
        TframeBaseParameterEditor *editor = step->EditorFrame();
        ASSERT_NE(dynamic_cast<TframePrintCitizensLPCParameterEditor *>(editor), nullptr);
        looked = true;
        for (const char *button : {"btnGenerateReport", "btnPreviewReport", "btnSaveReportPattern"})
            EXPECT_FALSE(Control<QPushButton>(*editor, button)->isEnabled()) << button;
        EXPECT_TRUE(Control<QPushButton>(*editor, "btnSavePrintSettings")->isEnabled());
        // Ends the wizard's loop, on which the EditLPCParameter call below is waiting.
        Cancel(settings);
    }});
    EditLPCParameter(313);
    EXPECT_TRUE(looked);
}

// Takes the privilege away only on the server, after the editor was opened, so the button is still
// enabled and the refusal comes from the store. In the LIKE pattern arg() fills %1 and %2, and the
// bare % signs at both ends stay as wildcards: user 5 and tag 12 would give [5,0,12] between them.
TEST_F(CitizensEditors, ASetTheServerRefusesMakesNoReport)
{
    const auto choose = ChooseTheFirstResident();
    std::unique_ptr<TOpenLetter> open = Open(Letters[3]);
    TframePrintCitizensLPCParameterEditor &editor = *open->Editor;
    Control<QPushButton>(editor, "btnChoicePerson")->click();
    // The clerk may not store parameter sets.
    Harness.Server().database().query(
        QStringLiteral("DELETE FROM privileges WHERE user_id = ?1 AND json LIKE ?2"),
        {Harness.UserId(),
         QStringLiteral("%\"fIntegerProperties\":[%1,0,%2]%").arg(Harness.UserId()).arg(server::ParametersTag)});
    Messages.Errors.clear();
    TWizardAnswers look([&](TfrmBaseWizard &aWizard) { aWizard.close(); });
    // click() runs the handler directly, so an exception from it arrives here. Both ways are
    // accepted, with or without one; the test is about what follows.
    try {
        Control<QPushButton>(editor, "btnPreviewReport")->click();
    } catch (const Exception &) {
        // The refusal reaches the application's boundary as the clicked button's.
    }
    // No preview window comes: none within a while of the click.
    EXPECT_FALSE(WaitUntil([&]() { return look.Count > 0; }, std::chrono::milliseconds(300)))
        << "no preview of settings the server did not take";
    // The preview disables the button while it runs; a refusal halfway must enable it again and
    // leave the chosen resident on screen, so the clerk can go on.
    EXPECT_TRUE(Control<QPushButton>(editor, "btnPreviewReport")->isEnabled());
    EXPECT_EQ(Control<QLineEdit>(editor, "edtPerson")->text(), PersonName);
}

// Here the editor knows from the start that sets may not be stored, unlike in the test before. The
// letter is then made from what is on screen, without sending a set that would be refused.
TEST_F(CitizensEditors, AClerkWhoMayNotStoreSetsMakesTheLetterFromTheScreen)
{
    // The demo's clerk: residents and the report generator, not "Parametry".
    ASSERT_TRUE(server::seedDemoUserAccounts(Harness.Server(), server::DemoAccount::CompanyCode));
    LogOn(server::DemoClerk::Login, server::DemoClerk::Password);
    // The rest of the test rests on this: with the privilege, the same clicks would store the set
    // and prove nothing about the clerk.
    ASSERT_FALSE(CurrentTUser()->ActionEnabled(server::ParametersTag));
    const auto choose = ChooseTheFirstResident();
    std::unique_ptr<TOpenLetter> open = Open(Letters[3]);
    TframePrintCitizensLPCParameterEditor &editor = *open->Editor;
    for (const char *button : {"btnSavePrintSettings", "btnSaveReportSettings", "btnSaveReportPattern"})
        EXPECT_FALSE(Control<QPushButton>(editor, button)->isEnabled()) << button;
    Control<QPushButton>(editor, "btnChoicePerson")->click();
    ASSERT_EQ(Control<QLineEdit>(editor, "edtPerson")->text(), PersonName);
    // Read before the title is changed on screen; the same value after the preview shows that the
    // clerk's text did not reach the stored set.
    const QString storedTitle = Stored<TLPCPrintCitizensCardApplicationParameters>()->Title();
    Control<QPlainTextEdit>(editor, "edtTitle")->setPlainText(QStringLiteral("Załącznik urzędnika"));
    Harness.ClearJournal();
    Messages.Errors.clear();

    // The preview shows the resident and the text on screen; nothing is stored.
    QString printed;
    {
        // Kept in its own block so that this answer is gone before the one for storing is set up.
        TWizardAnswers look([&](TfrmBaseWizard &aWizard) {
            if (aWizard.findChild<TframePrintPreview *>() && open->Manager.PreparedPages()) {
                // Takes the text of all cells on the pages, whichever memo it is in, since both
                // the resident's name and the title are looked for. The line break after each cell
                // keeps a match from running across two neighbours.
                const TfrxExportGrid grid = FrxExportGrid(*open->Manager.PreparedPages(), false);
                for (const TfrxExportCell &cell : grid.AllCells)
                    printed += cell.Text + u'\n';
            }
            aWizard.close();
        });
        Control<QPushButton>(editor, "btnPreviewReport")->click();
        EXPECT_EQ(look.Count, 1);
    }
    EXPECT_TRUE(printed.contains(LastName)) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("Załącznik urzędnika"))) << printed.toStdString();
    EXPECT_EQ(Saves(), 0);
    EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(u'\n').toStdString();
    EXPECT_EQ(Stored<TLPCPrintCitizensCardApplicationParameters>()->Title(), storedTitle);

    // Storing the report: the clerk holds the report generator.
    Control<QCheckBox>(editor, "chkSavePrint")->setChecked(true);
    // With storing on and printing off, the name is asked first and the preview of the stored
    // report follows, the reverse of the test that stores and prints.
    Control<QCheckBox>(editor, "chkPrint")->setChecked(false);
    // A function and not a value, because the count is needed again after the click.
    const auto results = [this]() {
        return server::toInt64(
            Harness.Server().database().scalar(QStringLiteral("SELECT COUNT(*) FROM report_results")));
    };
    const qint64 before = results();
    TWizardAnswers store([&](TfrmBaseWizard &aWizard) {
        if (auto *name = aWizard.findChild<QLineEdit *>(QStringLiteral("edtName"))) {
            name->setText(QStringLiteral("Wniosek klienta"));
            // Accepts the name through the wizard's own button, as a person would; returning at
            // once leaves the closing to the wizard. The second window has no edtName and is
            // simply closed.
            aWizard.SaveOrNextButton()->click();
            return;
        }
        aWizard.close();
    });
    Control<QPushButton>(editor, "btnGenerateReport")->click();
    EXPECT_EQ(store.Count, 2) << "the name, then the stored report's preview";
    // One more report together with no saved set: the two go by different privileges, and the
    // clerk has only the one for reports.
    EXPECT_EQ(results(), before + 1);
    EXPECT_EQ(Saves(), 0);
    EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(u'\n').toStdString();
}

// The save button, unlike the preview, must turn the refusal into a message itself. There is no
// try here, so an exception leaving the click would fail the test.
TEST_F(CitizensEditors, ASetTheServerRefusesTellsWhyInWords)
{
    std::unique_ptr<TOpenLetter> open = Open(Letters[3]);
    // The user's privilege is taken away on the server after the login.
    Harness.Server().database().query(
        QStringLiteral("DELETE FROM privileges WHERE user_id = ?1 AND json LIKE ?2"),
        {Harness.UserId(),
         QStringLiteral("%\"fIntegerProperties\":[%1,0,%2]%").arg(Harness.UserId()).arg(server::ParametersTag)});
    Messages.Errors.clear();
    Control<QPushButton>(*open->Editor, "btnSaveReportSettings")->click();
    // Exactly one message with two lines: first that the save failed, then the server's reason for
    // it.
    EXPECT_EQ(Messages.Errors,
              QStringList{QStringLiteral("Nieudana próba zapisu!\nSerwer aplikacji odmówił dostępu.")});
}

} // namespace
