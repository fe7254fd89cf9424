// The person editor against the project's server, offscreen: the sheets a person type's
// configuration shows, a failed configuration read followed by a good one, the PESEL/NIP switch,
// the applicant sheet's rule, the attribute box and the attributes saved after the person, the
// send-message title button, and a person whose personal data were erased shown read-only.
#include "core/app/Globals.h"
#include "core/lpc/LPCParameterClasses.h"
#include "core/objects/DatabaseItemList.h"
#include "core/util/VQUtils.h"
#include "platform/dataset/DataSet.h"
#include "residents/model/DriverTypeXDriverDoc.h"
#include "residents/model/Person.h"
#include "residents/model/PersonDocument.h"
#include "residents/widgets/editor/PersonEditorFrame.h"
#include "residents/widgets/editor/PersonEditorWindow.h"
#include "server/demo/DemoLpcParameterSets.h"
#include "server/faults/Faults.h"
#include "server/methods/LpcParameters.h"
#include "server/methods/PersonTypeConfig.h"
#include "server/methods/Privileges.h"
#include "server/methods/ResidentsAndCompanies.h"
#include "tests/core/ServerGlobalsFixture.h"
#include "tests/residents/widgets/PersonEditorFixture.h"
#include "tests/support/OnModal.h"
#include "ui/editors/BaseEditorForm.h"
#include "ui/lists/FrameGlossaryBase.h"
#include "ui/lists/HistoryView.h"
#include "ui/widgets/CommonDM.h"
#include "ui/widgets/DateTimePicker.h"
#include "ui/widgets/ScreenRegistry.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Opens the person editor on persons made in the test and checks it through its named child
// widgets, against a server whose tables and journal the test can reach directly. The usual path
// is to write a type's codes or a parameter set, make a TPerson, open a window on it and compare
// visibility, texts and colours. Person type configurations and parameters are kept beyond a
// single window, so the tables must be written, and the kept copies cleared where needed, before
// the window opens. Tests of saving, history and properties go through the person's own User
// methods instead, with a TOnModal handler acting inside the modal window.
class PersonEditor : public TServerGlobalsFixture
{
protected:
    PersonEditor()
    {
        RegisterPersonClasses();
        RegisterDriverTypeXDriverDocClasses();
        server::Server &srv = Harness.Server();
        server::registerResidentsAndCompanies(srv);
        server::grantPrivileges(srv.database(), Harness.UserId(), {server::ResidentsTag});
        // Tests lean on these demo values until they overwrite them: set 560 asks for the PESEL
        // and set 310 holds no portal address.
        server::seedLpcParameterDemo(srv);
        server::seedLpcParameterSetsDemo(srv);
        // The configurations outlive a test, so one read by an earlier test in the same process
        // would otherwise decide which sheets show here.
        DriverDocTypeManagers()->Clear();
    }

    // Statements run here go straight to the tables and past what the program keeps in memory, so
    // a changed setting also needs its kept copy cleared.
    server::Database &Db() { return Harness.Server().database(); }

    // With aStored false the person exists in memory only, which is enough for checking what a
    // window shows. Stored, it has the id that attributes, history and a later read need. Values
    // set on the returned person after that write stay in memory until it is written again.
    std::unique_ptr<TPerson> Person(int aType, bool aStored = true)
    {
        std::unique_ptr<TPerson> person = TPerson::CreateWithType(aType);
        person->SetFirstName(QStringLiteral("Ewa"));
        person->SetLastName(QStringLiteral("Lis"));
        if (aStored) {
            EXPECT_TRUE(person->WriteToDatabase());
        }
        return person;
    }

    // The window is returned without being run modally, so a test reads its state in straight line
    // code and the window goes when the pointer does.
    std::unique_ptr<TfrmBaseEditor> Open(TPerson &aPerson, bool aReadOnly = false)
    {
        return OpenPersonEditorWindow(aPerson, DataModule.get(), aReadOnly);
    }

    // Hidden sheets still count as tabs, hence the test of each one. The captions come in tab
    // order, so comparing the whole list checks the order of the sheets as well as their presence.
    static QStringList VisibleSheets(const QWidget &aWindow)
    {
        const auto *pages = aWindow.findChild<QTabWidget *>(QStringLiteral("PageControl"));
        QStringList captions;
        for (int i = 0; i < pages->count(); ++i)
            if (pages->isTabVisible(i))
                captions.append(pages->tabText(i));
        return captions;
    }

    // T may be a base class of the widget: QWidget is enough where only visibility, position or
    // height is asked.
    template <class T> static T *Control(const QWidget &aWindow, const char *aName)
    {
        return NamedControl<T>(aWindow, aName);
    }

    // Replaces the whole table, so an attribute missing from aRows has no row at all. The editor
    // hides its check box just as it does for a row with Visible 0.
    void ConfigureAttributes(const QList<std::tuple<int, bool, QString>> &aRows)
    {
        Db().exec(QStringLiteral("DELETE FROM driver_attribute_config"));
        for (const auto &[attr, visible, label] : aRows)
            Db().query(QStringLiteral("INSERT INTO driver_attribute_config (Attr, Visible, Label) VALUES (?1, ?2, ?3)"),
                       {attr, visible ? 1 : 0, label});
        // As changed through the program's settings: the session reads them anew.
        ClearLPCParameterCache();
    }

    // Parameter set 560 asking for the names alone.
    void RequireOnlyNames() { PutRequiredResidentData(Harness.Server(), false, false); }

    // Counts the requests since the last ClearJournal that name the save procedure. To count those
    // of one save, clear the journal inside the window, just before it closes.
    int Saves()
    {
        int count = 0;
        for (const server::JournalEntry &entry : Harness.Journal())
            if (entry.body.contains("PLAN_DriverAttributes_SAVE"))
                ++count;
        return count;
    }
};

// These two frame the list in each case below: the first and the last sheet, whatever the codes
// say.
const QString Main = QStringLiteral("Dane podstawowe");
const QString History = QStringLiteral("Historia wiadomości");

TEST_F(PersonEditor, TheSheetsFollowThePersonTypesConfiguration)
{
    struct TCase
    {
        const char *name;
        QList<int> codes;
        QStringList sheets;
    };
    // An empty set of codes still gives five sheets. Codes both add and remove: the first case
    // gains Ulgi, Grupy and Karty, while the third loses Zatrudnienie, Przypisanie do OSK and
    // Dokumenty and gains Kategorie and Zaświadczenia.
    const QList<TCase> cases = {
        {"cards, reductions and groups held",
         {-60, -61, -62},
         {Main, "Zatrudnienie", "Przypisanie do OSK", "Dokumenty", "Ulgi", "Grupy", "Karty", History}},
        {"empty", {}, {Main, "Zatrudnienie", "Przypisanie do OSK", "Dokumenty", History}},
        {"the other way round", {-10, -14, -18, -15, -16, -19}, {Main, "Kategorie", "Zaświadczenia", History}},
    };
    for (const TCase &c : cases) {
        // The configurations are kept for the whole program: each case reads its own.
        DriverDocTypeManagers()->Clear();
        // Must come after the clear and before the person is opened, because the first read of a
        // type's configuration is the one that is kept.
        server::putPersonTypeCodes(Db(), 60, c.codes);
        std::unique_ptr<TPerson> person = Person(60, false);
        const auto window = Open(*person);
        EXPECT_EQ(VisibleSheets(*window), c.sheets) << c.name;
    }
}

TEST_F(PersonEditor, AResidentWithCardsReductionsAndGroupsAndOneWithout)
{
    server::putPersonTypeCodes(Db(), 60, {-60, -61, -62});
    std::unique_ptr<TPerson> resident = Person(60);
    // The window is a temporary that dies with this statement; the captions are copied out of it,
    // so the list stays valid.
    QStringList sheets = VisibleSheets(*Open(*resident));
    for (const char *caption : {"Karty", "Ulgi", "Grupy"})
        EXPECT_TRUE(sheets.contains(QLatin1String(caption))) << caption;

    // Written after an editor for type 60 has already been opened, and with no clear in between:
    // what is kept for one type must not stand in for another.
    server::putPersonTypeCodes(Db(), 63, {});
    std::unique_ptr<TPerson> refused = Person(63);
    sheets = VisibleSheets(*Open(*refused));
    for (const char *caption : {"Dokumenty", "Zatrudnienie", "Przypisanie do OSK"})
        EXPECT_TRUE(sheets.contains(QLatin1String(caption))) << caption;
    for (const char *caption : {"Karty", "Ulgi", "Grupy", "Kategorie"})
        EXPECT_FALSE(sheets.contains(QLatin1String(caption))) << caption;
}

TEST_F(PersonEditor, AFailedConfigurationReadThenAGoodOneShowsTheSheetsOnTheSecondEditor)
{
    server::putPersonTypeCodes(Db(), 60, {-60, -61, -62});
    std::unique_ptr<TPerson> resident = Person(60);
    // Added after the person is stored and just before the first editor. The second editor can
    // show Karty only if the fault is spent by then and the failed read was not kept as the type's
    // configuration, so the order of the two checks matters.
    Harness.AddFault(server::Fault::respond("GET", "GetObject/DriverTypeXDriverDoc", 500, "Internal Server Error"));
    EXPECT_FALSE(VisibleSheets(*Open(*resident)).contains(QStringLiteral("Karty")));
    EXPECT_TRUE(VisibleSheets(*Open(*resident)).contains(QStringLiteral("Karty")));
}

TEST_F(PersonEditor, PeselOrNipForTheDesksTypes)
{
    struct TCase
    {
        int type;
        QString nip;
        bool switchShown;
        bool nipChosen;
    };
    // The NIP is chosen just where the type has the switch and the person has a NIP. Type 61 has a
    // NIP but no switch, so it stays with the PESEL.
    const QList<TCase> cases = {
        {60, QString(), true, false},
        {62, QStringLiteral("5260250274"), true, true},
        {63, QString(), true, false},
        {64, QStringLiteral("5260250274"), true, true},
        {61, QStringLiteral("5260250274"), false, false},
        {2, QString(), false, false},
    };
    for (const TCase &c : cases) {
        std::unique_ptr<TPerson> person = Person(c.type, false);
        // Each case has a PESEL, so a NIP chosen below is not the result of the other number being
        // missing.
        person->SetPESEL(QStringLiteral("44051401359"));
        person->SetNIP(c.nip);
        const auto window = Open(*person);
        const QString name = QString::number(c.type);
        // isHidden tells the widget's own state, whether or not the window and the sheet around it
        // are on screen; isVisible would need each ancestor to be shown too.
        EXPECT_EQ(!Control<QWidget>(*window, "pPeselNIP")->isHidden(), c.switchShown) << name.toStdString();
        // The plain label and the switch exclude each other: where the switch shows, its own
        // buttons name the two numbers.
        EXPECT_EQ(Control<QLabel>(*window, "lbDriverPESEL")->isHidden(), c.switchShown) << name.toStdString();
        EXPECT_EQ(Control<QRadioButton>(*window, "rbNIP")->isChecked(), c.nipChosen) << name.toStdString();
        EXPECT_EQ(Control<QLineEdit>(*window, "edDriverPESEL")->isHidden(), c.nipChosen) << name.toStdString();
        EXPECT_EQ(!Control<QLineEdit>(*window, "edDriverNIP")->isHidden(), c.nipChosen) << name.toStdString();
        // The edit is filled even while hidden: for type 61 it holds 5260250274 though the user
        // sees only the PESEL.
        EXPECT_EQ(Control<QLineEdit>(*window, "edDriverNIP")->text(), c.nip);
    }

    // The switch shows the other edit; read-only, it cannot be used.
    std::unique_ptr<TPerson> resident = Person(60, false);
    auto window = Open(*resident);
    Control<QRadioButton>(*window, "rbNIP")->setChecked(true);
    EXPECT_TRUE(Control<QLineEdit>(*window, "edDriverPESEL")->isHidden());
    EXPECT_FALSE(Control<QLineEdit>(*window, "edDriverNIP")->isHidden());
    // The new window is built before the assignment destroys the old one, so two exist for a
    // moment, and widget pointers taken from the first are dead afterwards.
    window = Open(*resident, true);
    EXPECT_FALSE(Control<QRadioButton>(*window, "rbNIP")->isEnabled());
    EXPECT_FALSE(Control<QRadioButton>(*window, "rbPESEL")->isEnabled());
}

TEST_F(PersonEditor, TheEmploymentAndProfileFieldsOfOtherTypes)
{
    struct TCase
    {
        const char *name;
        int type;
        QList<int> codes;
        QStringList shown;
        QStringList hidden;
    };
    // The last case gives a resident the instructor's codes -4 and -17. The profile group shows,
    // but the employment group does not: for that group the type outweighs the code.
    const QList<TCase> cases = {
        {"an instructor with position and profile",
         2,
         {-4, -17},
         {"gbPersonInfo", "edPosition", "gbProfiles", "pSuspended", "edDriverIDNumber", "edDriverIDNumberHRSystem"},
         {"edDriverCompanyGov", "dtHRSystemStartDate", "btnClearCompany"}},
        {"a driver without employee number, with the register dates and office",
         1,
         {-1, -5, -6},
         {"edDriverIDNumberHRSystem", "dtHRSystemStartDate", "dtHRSystemEndDate", "edDriverCompanyGov"},
         {"edDriverIDNumber", "edPosition", "gbProfiles", "pSuspended"}},
        {"an optional company that can be cleared", 1, {-50, -51}, {"btnClearCompany"}, {"lbCompany", "BitBtnCompany"}},
        {"a resident", 60, {-4, -17}, {"gbProfiles"}, {"gbPersonInfo"}},
    };
    for (const TCase &c : cases) {
        DriverDocTypeManagers()->Clear();
        server::putPersonTypeCodes(Db(), c.type, c.codes);
        std::unique_ptr<TPerson> person = Person(c.type, false);
        person->SetPositionName(QStringLiteral("Instruktor"));
        const auto window = Open(*person);
        for (const QString &name : c.shown)
            EXPECT_FALSE(Control<QWidget>(*window, name.toLatin1().constData())->isHidden())
                << c.name << " " << name.toStdString();
        // A group the type does not show may not be made at all.
        for (const QString &name : c.hidden) {
            const auto *control = window->findChild<QWidget *>(name);
            EXPECT_TRUE(!control || control->isHidden()) << c.name << " " << name.toStdString();
        }
        // Only the optional company case has -50. Positions are relative to the parent widget and
        // the rows lie 27 apart: 20, 47, and 74 in the check for -1 below.
        if (c.codes.contains(-50)) {
            EXPECT_EQ(Control<QGroupBox>(*window, "gbPersonInfo")->title(), QStringLiteral("Dane ewidencyjne"));
            // The rows move up one: the employee number into the office's row, the office into the company's.
            EXPECT_EQ(Control<QWidget>(*window, "edDriverIDNumber")->y(), 47);
            EXPECT_EQ(Control<QWidget>(*window, "edDriverCompanyGov")->y(), 20);
        }
        // The position where the employment group shows.
        if (c.codes.contains(-4) && c.shown.contains(QStringLiteral("gbPersonInfo"))) {
            // The resident has -4 as well but no employment group, so without the second half of
            // the condition this would look for an edit that need not exist.
            EXPECT_EQ(Control<QLineEdit>(*window, "edPosition")->text(), QStringLiteral("Instruktor"));
        }
        // Without the employee number the HR number takes its row.
        if (c.codes.contains(-1)) {
            EXPECT_EQ(Control<QWidget>(*window, "edDriverIDNumberHRSystem")->y(), 74);
        }
    }
}

TEST_F(PersonEditor, ReadOnlyAndRequiredColours)
{
    // Both colours are taken from the editor's scheme, so a change of the scheme does not break
    // the checks.
    const QColor required = EditorColourScheme().Required.Background;
    const QColor readOnly = EditorColourScheme().Pair(true).Background;
    // The demo's set 560 requires the PESEL.
    std::unique_ptr<TPerson> resident = Person(60, false);
    auto window = Open(*resident);
    EXPECT_EQ(Control<QLineEdit>(*window, "edDriverPESEL")->palette().color(QPalette::Base), required);
    // The NIP edit is hidden here, as the person has no NIP, yet it already has the required
    // colour for when the switch brings it forward.
    EXPECT_EQ(Control<QLineEdit>(*window, "edDriverNIP")->palette().color(QPalette::Base), required);
    EXPECT_TRUE(Control<QCheckBox>(*window, "cboxNotSityPerson")->isEnabled());
    window = Open(*resident, true);
    // Read-only wins over required: the same edit had the required colour in the window before.
    EXPECT_EQ(Control<QLineEdit>(*window, "edDriverPESEL")->palette().color(QPalette::Base), readOnly);
    EXPECT_FALSE(Control<QCheckBox>(*window, "cboxNotSityPerson")->isEnabled());

    // A passenger's reduction certificate, from its document of type 48.
    std::unique_ptr<TPerson> passenger = Person(61, false);
    std::unique_ptr<TPersonDocument> certificate = Create<TPersonDocument>();
    certificate->SetPersonDocumentActionType_ID(48);
    certificate->SetDocumentNumber(QStringLiteral("ZU-17"));
    certificate->SetValidTo(TDateTime::FromQDate(QDate(2027, 6, 30)));
    // The list takes the document over, so its fields are set first and the pointer is empty from
    // here on.
    passenger->PersonDocumentList()->Add(std::move(certificate));
    window = Open(*passenger);
    EXPECT_FALSE(Control<QWidget>(*window, "gbReductionDoc")->isHidden());
    EXPECT_EQ(Control<QLineEdit>(*window, "edReductionDoc")->text(), QStringLiteral("ZU-17"));
    EXPECT_EQ(Control<TDateTimePicker>(*window, "dtpReductionDoc")->DateTime().ToQDate(), QDate(2027, 6, 30));
    EXPECT_TRUE(Control<TDateTimePicker>(*window, "dtpReductionDoc")->isEnabled());
    EXPECT_TRUE(VisibleSheets(*window).contains(QStringLiteral("EM-Karty")));
    window = Open(*passenger, true);
    // A line edit is locked by its read-only flag and a date picker by being disabled, so the two
    // need different checks.
    EXPECT_TRUE(Control<QLineEdit>(*window, "edReductionDoc")->isReadOnly());
    EXPECT_FALSE(Control<TDateTimePicker>(*window, "dtpReductionDoc")->isEnabled());
}

TEST_F(PersonEditor, TheApplicantSheet)
{
    struct TCase
    {
        const char *name;
        int type;
        QString regForm;
        int documentType;
        QString caption; // empty: hidden
    };
    // An empty text and [] both count as no registration. With types 60 and 63 a registration
    // shows the sheet, with 64 it does not but document 201 does, and 62 shows it with neither.
    // Document 7 has no effect, while 300 shows it for a resident. The caption follows the type:
    // Wnioskodawca for 60 and 63, Przypisani mieszkańcy for 62 and 64.
    const QList<TCase> cases = {
        {"no registration", 60, QStringLiteral("[]"), 0, QString()},
        {"an empty registration, another document", 60, QString(), 7, QString()},
        {"a registration", 60, QStringLiteral("[{\"a\":1}]"), 0, QStringLiteral("Wnioskodawca")},
        {"refused, a registration", 63, QStringLiteral("[{\"a\":1}]"), 0, QStringLiteral("Wnioskodawca")},
        {"an applicant", 62, QString(), 0, QStringLiteral("Przypisani mieszkańcy")},
        {"erased, a registration", 64, QStringLiteral("[{\"a\":1}]"), 0, QString()},
        {"erased, an online document", 64, QStringLiteral("[]"), 201, QStringLiteral("Przypisani mieszkańcy")},
        {"a resident, an online document", 60, QString(), 300, QStringLiteral("Wnioskodawca")},
    };
    for (const TCase &c : cases) {
        std::unique_ptr<TPerson> person = Person(c.type, false);
        person->SetRegForm(c.regForm);
        // Zero stands for no document, so those cases run with nothing added to the list.
        if (c.documentType) {
            std::unique_ptr<TPersonDocument> document = Create<TPersonDocument>();
            document->SetPersonDocumentActionType_ID(c.documentType);
            person->PersonDocumentList()->Add(std::move(document));
        }
        const auto window = Open(*person);
        const auto *pages = Control<QTabWidget>(*window, "PageControl");
        // The page is found by its widget, because its caption is what varies between the cases; a
        // hidden tab keeps its index.
        const int index = pages->indexOf(Control<QWidget>(*window, "tsWWW"));
        EXPECT_EQ(pages->isTabVisible(index), !c.caption.isEmpty()) << c.name;
        if (!c.caption.isEmpty()) {
            EXPECT_EQ(pages->tabText(index), c.caption) << c.name;
        }
    }
}

TEST_F(PersonEditor, TheAttributeBoxAndTheAttributesSavedAfterThePerson)
{
    // A person without PESEL or address may be saved here.
    RequireOnlyNames();
    // Three situations at once: attribute 3 is shown, 5 has a row but is hidden, and the other six
    // have no row.
    ConfigureAttributes({{3, true, QStringLiteral("Honorowy dawca krwi")}, {5, false, QStringLiteral("Ukryty")}});
    std::unique_ptr<TPerson> resident = Person(60);
    TScreenRegistry screens = Screens();
    RegisterPersonEditor(screens);

    // UserEdit does not return until its window closes, so the handler has to be in place
    // beforehand and does its checks and clicks inside that call.
    TOnModal<TfrmBaseEditor> tick([this](TfrmBaseEditor &aWindow) {
        EXPECT_FALSE(Control<QWidget>(aWindow, "panAttributes")->isHidden());
        EXPECT_EQ(Control<QWidget>(aWindow, "panAttributes")->height(), 25);
        auto *donor = Control<QCheckBox>(aWindow, "chbAttr3");
        EXPECT_FALSE(donor->isHidden());
        EXPECT_EQ(donor->text(), QStringLiteral("Honorowy dawca krwi"));
        EXPECT_TRUE(Control<QCheckBox>(aWindow, "chbAttr5")->isHidden());
        EXPECT_TRUE(Control<QCheckBox>(aWindow, "chbAttr1")->isHidden());
        // click acts as the user does and emits clicked as well, which setChecked would not.
        donor->click();
        // Drops the requests made while opening the window, so that what follows belongs to the
        // save alone.
        Harness.ClearJournal();
        aWindow.SetModalResult(mrOk);
    });
    EXPECT_TRUE(resident->UserEdit({}, -1, -1));
    // Without this a handler that was never called would leave its checks unmade and unnoticed.
    ASSERT_TRUE(tick.Ran);
    ASSERT_EQ(Saves(), 1);
    // A save sends all eight attributes, not just the ticked one: those hidden or without a row go
    // as 0.
    const QString line = QStringLiteral("@driver_id=%1, @attr1=0, @attr2=0, @attr3=1, @attr4=0, @attr5=0, @attr6=0, "
                                        "@attr7=0, @attr8=0")
                             .arg(resident->Id());
    bool sent = false;
    for (const server::JournalEntry &entry : Harness.Journal())
        sent = sent || entry.body.contains(line.toUtf8());
    EXPECT_TRUE(sent);
    // The journal shows only what was asked; the table shows that the server stored it for this
    // person.
    EXPECT_EQ(server::toInt64(Db().scalar(QStringLiteral("SELECT Attr3 FROM driver_attributes WHERE Driver_ID = ?1"),
                                          {resident->Id()})),
              1);

    // Saved again without a change: the attributes are not sent.
    TOnModal<TfrmBaseEditor> keep([this](TfrmBaseEditor &aWindow) {
        // The window is a new one, so the tick can only come from the attributes read back.
        EXPECT_TRUE(Control<QCheckBox>(aWindow, "chbAttr3")->isChecked());
        Harness.ClearJournal();
        aWindow.SetModalResult(mrOk);
    });
    EXPECT_TRUE(resident->UserEdit({}, -1, -1));
    ASSERT_TRUE(keep.Ran);
    EXPECT_EQ(Saves(), 0);

    // No attribute shown with a caption: no box.
    ConfigureAttributes({{3, true, QString()}});
    // The window lives to the end of this statement only, so the widget must not be kept in a
    // variable.
    EXPECT_TRUE(Control<QWidget>(*Open(*resident), "panAttributes")->isHidden());
}

TEST_F(PersonEditor, AnErasedPersonOpensReadOnlyFromEditAndItsHistoryIsRefused)
{
    std::unique_ptr<TPerson> erased = Person(64);
    TScreenRegistry screens = Screens();
    RegisterPersonEditor(screens);
    TOnModal<TfrmBaseEditor> look([this](TfrmBaseEditor &aWindow) {
        EXPECT_TRUE(aWindow.ReadOnly());
        EXPECT_EQ(aWindow.windowTitle(), QStringLiteral("Właściwości..."));
        EXPECT_TRUE(Control<QLineEdit>(aWindow, "edDriverFirstName")->isReadOnly());
        EXPECT_FALSE(Control<QCheckBox>(aWindow, "cboxNotSityPerson")->isEnabled());
        Harness.ClearJournal();
        // Closed with OK on purpose: even then UserEdit returns false and sends no save.
        aWindow.SetModalResult(mrOk);
    });
    EXPECT_FALSE(erased->UserEdit({}, -1, -1));
    ASSERT_TRUE(look.Ran);
    EXPECT_EQ(Saves(), 0);
    for (const server::JournalEntry &entry : Harness.Journal())
        EXPECT_FALSE(entry.target.contains("SetPerson")) << "nothing is saved";

    // Its history is refused: nothing is asked; a resident's asks for the person's versions.
    const auto historyAsked = [this] {
        for (const server::JournalEntry &entry : Harness.Journal())
            if (entry.body.contains("GetHistory"))
                return true;
        return false;
    };
    // In place before the erased person's call too: should a window open there, it is closed and
    // the test goes on to fail instead of waiting.
    TOnModal<QDialog> history([](QDialog &aWindow) { aWindow.reject(); });
    Harness.ClearJournal();
    erased->UserShowHistory({}, -1, -1);
    EXPECT_FALSE(historyAsked());
    std::unique_ptr<TPerson> resident = Person(60);
    Harness.ClearJournal();
    resident->UserShowHistory({}, -1, -1);
    EXPECT_TRUE(historyAsked());
}

// A list hands the history a resident that carries its id alone: the window names the resident as
// the server keeps them, and an erased resident's history stays refused.
TEST_F(PersonEditor, TheHistoryOfAResidentGivenByItsIdNamesTheResident)
{
    TScreenRegistry screens = Screens();
    RegisterPersonEditor(screens);
    const std::unique_ptr<TPerson> resident = Person(60);
    const std::unique_ptr<TPerson> erased = Person(64);
    QStringList titles;
    // The window is closed from the handler, after its caption has been copied into titles, which
    // therefore has to outlive the handler.
    TOnModal<TformHistoryGlossary> history([&](TformHistoryGlossary &aWindow) {
        titles.append(
            aWindow.frame->frameGlossary->findChild<QLabel *>(QStringLiteral("lblCaption"))->text().trimmed());
        aWindow.reject();
    });
    for (const TPerson *stored : {resident.get(), erased.get()}) {
        // Both are made as type 60 and without a name, even the one standing for the erased
        // person. The name and the refusal can thus come only from what the server holds under the
        // id.
        std::unique_ptr<TPerson> listed = TPerson::CreateWithType(60);
        listed->SetId(stored->Id());
        listed->UserShowHistory({}, -1, -1);
    }
    // A single title: the erased person's pass opened no history window and added none.
    EXPECT_EQ(titles, QStringList{QStringLiteral("Ewa Lis")});
}

// The properties window a list opens gets the list's data set: its previous and next buttons step
// through the list's residents, each read from the server and shown read-only.
TEST_F(PersonEditor, ThePropertiesWindowStepsThroughTheListsResidents)
{
    // Not stored by the helper, so that the changed first name is already there when the person is
    // first written.
    std::unique_ptr<TPerson> first = Person(60, false);
    first->SetFirstName(QStringLiteral("Anna"));
    ASSERT_TRUE(first->WriteToDatabase());
    std::unique_ptr<TPerson> second = Person(60, false);
    second->SetFirstName(QStringLiteral("Bogdan"));
    ASSERT_TRUE(second->WriteToDatabase());
    TScreenRegistry screens = Screens();
    RegisterPersonEditor(screens);
    TClientDataSet list;
    // The id is the only field, so the names the window shows cannot come from the list. Fields
    // must be defined before CreateDataSet builds the set from them.
    list.FieldDefs().Add(QStringLiteral("id"), TFieldType::ftInteger);
    list.CreateDataSet();
    for (const int id : {first->Id(), second->Id()}) {
        list.Append();
        list.FieldByName(QStringLiteral("id")).SetAsInteger(id);
        list.Post();
    }
    // The same list is passed in two forms, which must behave alike. Both refer to the object
    // itself, so it has to outlive the calls.
    const struct
    {
        const char *What;
        TVariantArray Params;
    } cases[] = {
        {"the list's handle", {Variant(false), Variant(ObjectToParam(QStringLiteral("GridDataSet"), &list))}},
        {"the data set itself", {Variant(false), Variant(static_cast<TObject *>(&list))}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        // Appending left the list on Bogdan's row, and a case may move it too. The buttons depend
        // on the position, so each case starts from Anna's row, the person it opens.
        list.First();
        QStringList names;
        TOnModal<TfrmBaseEditor> look([&](TfrmBaseEditor &aWindow) {
            auto *prev = aWindow.findChild<QToolButton *>(QStringLiteral("btnPrevItemOnList"));
            auto *next = aWindow.findChild<QToolButton *>(QStringLiteral("btnNextItemOnList"));
            ASSERT_TRUE(prev && next);
            EXPECT_FALSE(prev->isEnabled());
            EXPECT_TRUE(next->isEnabled());
            names << Control<QLineEdit>(aWindow, "edDriverFirstName")->text();
            // The step is finished when click returns, so the name can be read at once.
            next->click();
            names << Control<QLineEdit>(aWindow, "edDriverFirstName")->text();
            EXPECT_TRUE(Control<QLineEdit>(aWindow, "edDriverFirstName")->isReadOnly());
            EXPECT_TRUE(prev->isEnabled());
            EXPECT_FALSE(next->isEnabled());
            aWindow.SetModalResult(mrCancel);
        });
        std::unique_ptr<TPerson> shown = Create<TPerson>();
        // UserShowProperty opens the window itself, so the person must have its data module
        // beforehand.
        shown->SetdmMain(DataModule.get());
        ASSERT_TRUE(shown->ReadFromDatabase(first->Id()));
        shown->UserShowProperty(c.Params, -1, -1);
        ASSERT_TRUE(look.Ran);
        EXPECT_EQ(names, (QStringList{QStringLiteral("Anna"), QStringLiteral("Bogdan")}));
    }
}

TEST_F(PersonEditor, TheSendMessageButtonForResidentsAndTheRefused)
{
    // The button needs the web portal's address (parameter set 310), empty in the demo.
    server::putLpcParameter(Harness.Server(), 310, QStringLiteral("Adres portalu WWW"),
                            server::lpcDocument(QStringLiteral("TframeVQUrlAddressLPCParameterEditor"),
                                                QStringLiteral("Adres portalu WWW"),
                                                server::lpcItem("string", 100, QStringLiteral("UrlAddressParam"),
                                                                QStringLiteral("https://portal.gmina-demo.pl/"))));
    for (const int type : {60, 63, 62, 64}) {
        std::unique_ptr<TPerson> person = Person(type, false);
        const auto window = Open(*person);
        const auto *button = window->findChild<QToolButton *>(QStringLiteral("CustomTitleButton1"));
        ASSERT_TRUE(button);
        // The title button exists for all four types, so its presence proves nothing; the tooltip
        // tells whether it sends messages.
        const bool expected = type == 60 || type == 63;
        EXPECT_EQ(button->toolTip() == QStringLiteral("Wysyłanie wiadomości do mieszkańca"), expected) << type;
    }

    // Pressed: the installed message screen gets the person in memory (flag bit 1), cleared afterwards.
    std::unique_ptr<TPerson> resident = Person(60, false);
    const auto window = Open(*resident);
    // Differs from any value expected below, so a handler that was never called shows up as a
    // failure.
    int flagsSeen = -1;
    const TSendMessageToCitizen previous = SetSendMessageToCitizen([&flagsSeen](TPerson &aPerson, bool) {
        flagsSeen = aPerson.Flags();
        return true;
    });
    window->findChild<QToolButton *>(QStringLiteral("CustomTitleButton1"))->click();
    // The installed function outlives this test and refers to the local flagsSeen, so the previous
    // one is put back before the checks and before that variable goes.
    SetSendMessageToCitizen(previous);
    // Bit 1 alone is set: 1 << 1 is 2.
    EXPECT_EQ(flagsSeen, 2);
    EXPECT_EQ(Control<TframePersonEditor>(*window, "framePersonEditor")->Person()->Flags(), 0);
}

} // namespace
