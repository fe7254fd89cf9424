// The small parameter-set editors against the project's server, opened as the program opens
// them (EditLPCParameter) or alone on a loaded set: what they show, what "Zapisz" writes, and the
// choices that take effect in the running program only once the set was stored.
#include "core/lpc/LPCDateFormatsParameters.h"
#include "core/lpc/LPCPaginationCountParameters.h"
#include "core/lpc/LPCParameterHelpers.h"
#include "core/lpc/LPCPasswordParamsParameters.h"
#include "core/lpc/LPCPrintParameters.h"
#include "core/lpc/LPCPrinterNameVQParameters.h"
#include "core/lpc/LPCVQAddressParameters.h"
#include "core/lpc/LPCVQDevicesParameters.h"
#include "core/lpc/LPCVQParametersParameters.h"
#include "core/lpc/LPCVQUrlAddressParameters.h"
#include "core/users/UserPrinters.h"
#include "core/users/UserSettings.h"
#include "core/util/FormatSettings.h"
#include "platform/seam/Seam.h"
#include "shell/params/LPCConfigurationWizard.h"
#include "core/lpc/LPCpersonEditorElementsRequiredParameters.h"
#include "shell/params/editors/ParameterEditorClasses.h"
#include "shell/params/editors/TVQDevicesLPCParameterEditor.h"
#include "shell/params/editors/TVQParametersLPCParameterEditor.h"
#include "shell/params/editors/TpersonEditorElementsRequiredLPCParameterEditor.h"
#include "tests/shell/params/editors/EditorFixture.h"
#include "ui/editors/BaseEditorFrameEx.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>

namespace {

// Tests here take two shapes. Some put a set on the server with Store, open it through
// EditLPCParameter and drive the dialog from the steps of a TNextWizard. The others load a set
// with PutAndLoad and work on a lone editor, where GetValuesFromInterface copies the controls into
// the set and nothing is sent.
class SimpleEditors : public TEditorFixture
{
protected:
    // Both values go in as text, as every item does. For the use data the editor reads -1 as no
    // limit and 0 as not recorded, and a positive number as the limit itself.
    void StoreRetention(const QString &APassangerCard, const QString &AUseData)
    {
        Store(TLPCVQParametersParameters::ID, QStringLiteral("TframeVQParametersLPCParameterEditor"),
              {{"integer", 100, "SetPassangerCard", APassangerCard}, {"integer", 101, "SetUseData", AUseData}});
    }
};

TEST_F(SimpleEditors, RetentionWithoutLimitAndWithoutRecordOpensTickedAndSavesUnchanged)
{
    StoreRetention(QStringLiteral("-1"), QStringLiteral("0"));
    // The step refers to next before its construction is complete. That works because the step
    // runs only inside the EditLPCParameter call below, so the script has to exist before that
    // call.
    TNextWizard next({[&]() {
        // A failed ASSERT leaves only this lambda, not the test, so the rest of the step, Save
        // included, is skipped.
        ASSERT_NE(Editor(next), nullptr);
        EXPECT_TRUE(Control<QCheckBox>(next, "cbPassangerCard")->isChecked());
        EXPECT_FALSE(Control<QSpinBox>(next, "edPassangerCard")->isEnabled());
        // The stored -1 has no place in the spin box, which shows 1 while disabled. The ticked box
        // decides what is written, as the -1 read back at the end proves.
        EXPECT_EQ(Control<QSpinBox>(next, "edPassangerCard")->value(), 1);
        EXPECT_FALSE(Control<QCheckBox>(next, "cbNotLimit")->isChecked());
        EXPECT_TRUE(Control<QCheckBox>(next, "cbNotUse")->isChecked());
        EXPECT_FALSE(Control<QSpinBox>(next, "edUseData")->isEnabled());
        // The stored 0 is shown as a disabled 365 in the same way. If the number were written
        // instead of the box, a set without a record would turn into one with a limit of 365.
        EXPECT_EQ(Control<QSpinBox>(next, "edUseData")->value(), 365);
        // The substitutes 1 and 365 must not count as an edit, although they differ from the
        // stored -1 and 0.
        EXPECT_FALSE(Editor(next)->ParametersChanged());
        Save(next);
    }});
    EXPECT_TRUE(EditLPCParameter(TLPCVQParametersParameters::ID));
    EXPECT_TRUE(next.Finished());
    // Saving sends the set even when nothing was changed, so the two values below really made the
    // trip through the controls and back.
    EXPECT_EQ(Saves(), 1);
    const auto stored = Stored<TLPCVQParametersParameters>();
    EXPECT_EQ(stored->SetPassangerCard(), -1);
    EXPECT_EQ(stored->SetUseData(), 0);
}

TEST_F(SimpleEditors, TheTwoUseDataBoxesExcludeEachOther)
{
    // The editor is given the address of this set, so the set is declared first and outlives it.
    TLPCVQParametersParameters set;
    PutAndLoad(set, {{"integer", 100, "SetPassangerCard", QStringLiteral("30")},
                     {"integer", 101, "SetUseData", QStringLiteral("0")}});
    TframeVQParametersLPCParameterEditor editor;
    editor.AddParameters(&set);
    editor.PrepareGUI();
    auto *notLimit = editor.findChild<QCheckBox *>(QStringLiteral("cbNotLimit"));
    auto *notUse = editor.findChild<QCheckBox *>(QStringLiteral("cbNotUse"));
    auto *useData = editor.findChild<QSpinBox *>(QStringLiteral("edUseData"));
    EXPECT_TRUE(editor.findChild<QSpinBox *>(QStringLiteral("edPassangerCard"))->isEnabled());

    // The stored 0 opened with cbNotUse ticked. Ticking cbNotLimit has to take that tick away, or
    // one item would have to hold both 0 and -1.
    notLimit->click();
    EXPECT_TRUE(notLimit->isChecked());
    EXPECT_FALSE(notUse->isChecked());
    EXPECT_FALSE(useData->isEnabled());
    EXPECT_TRUE(editor.ParametersChanged());
    // Until this call the set still holds the loaded values; only then does the ticked box become
    // -1.
    editor.GetValuesFromInterface();
    EXPECT_EQ(set.SetUseData(), -1);

    // Unticking the box does not bring the other one back. With neither ticked the spin box is
    // enabled and its number counts, here 90.
    notLimit->click();
    EXPECT_FALSE(notLimit->isChecked());
    EXPECT_FALSE(notUse->isChecked());
    EXPECT_TRUE(useData->isEnabled());
    useData->setValue(90);
    editor.GetValuesFromInterface();
    EXPECT_EQ(set.SetUseData(), 90);
    // The card retention was not touched and stays at 30 through all the changes to the use data.
    EXPECT_EQ(set.SetPassangerCard(), 30);

    // The same exclusion, now starting from a click on cbNotUse rather than from a loaded value.
    // The spin box still has 90 from above, yet the ticked box wins and -1 is written.
    notUse->click();
    notLimit->click();
    EXPECT_FALSE(notUse->isChecked());
    editor.GetValuesFromInterface();
    EXPECT_EQ(set.SetUseData(), -1);
}

// The pager's list has no 30: the stored size is offered as it is, so that an unchanged save
// keeps it instead of turning paging off.
TEST_F(SimpleEditors, APageSizeTheListDoesNotOfferIsKept)
{
    // The set is stored without items: the page size and the filter default are read back through
    // ReadPaginationCount and ReadFiltersDefault, not from a stored item.
    Store(TLPCPaginationCountParameters::ID, QStringLiteral("TframePaginationCountLPCParameterEditor"), {});
    // The value is written through a temporary object that is gone at once, so whatever keeps it
    // lies outside the object.
    TLPCPaginationCountParameters().SetPaginationElementsCount(30);
    // The second round opens on what the first one wrote, so a size changed or lost by the first
    // save would show there.
    for (int round = 0; round < 2; ++round) {
        TNextWizard next({[&]() {
            auto *sizes = Control<QComboBox>(next, "cbPagination");
            ASSERT_NE(sizes, nullptr);
            EXPECT_EQ(sizes->currentText(), "30");
            // The odd size is put in its numeric place, between 20 and 50, and not at the end of
            // the list.
            EXPECT_EQ(sizes->itemText(sizes->currentIndex() - 1), "20");
            EXPECT_EQ(sizes->itemText(sizes->currentIndex() + 1), "50");
            EXPECT_FALSE(Control<QCheckBox>(next, "chk1")->isChecked());
            Save(next);
        }});
        EXPECT_TRUE(EditLPCParameter(TLPCPaginationCountParameters::ID));
        EXPECT_TRUE(next.Finished());
        EXPECT_EQ(ReadPaginationCount(), 30);
    }
    // "wszystkie" and the counters.
    TNextWizard next({[&]() {
        // The first entry is saved as 0, which differs from the 30 left by the rounds above, so
        // the check below cannot pass by accident.
        Control<QComboBox>(next, "cbPagination")->setCurrentIndex(0);
        Control<QCheckBox>(next, "chk1")->click();
        Save(next);
    }});
    EXPECT_TRUE(EditLPCParameter(TLPCPaginationCountParameters::ID));
    EXPECT_EQ(ReadPaginationCount(), 0);
    EXPECT_TRUE(ReadFiltersDefault());
}

TEST_F(SimpleEditors, BuildingNumbersComeFromTheDictionaryOnlyWithStreetNames)
{
    TLPCpersonEditorElementsRequiredParameters set;
    // The building dictionary is stored as true with no item that turns the street dictionary on.
    // The editor has to open such a set with both boxes unticked and the second one disabled.
    PutAndLoad(set, {{"boolean", 100, "FirstName", QStringLiteral("false")},
                     {"boolean", 101, "LastName", QStringLiteral("false")},
                     {"boolean", 102, "Pesel", QStringLiteral("true")},
                     {"boolean", 103, "Address", QStringLiteral("false")},
                     {"boolean", 105, "UseStreetBuildingDictionary", QStringLiteral("true")}});
    TframepersonEditorElementsRequiredLPCParameterEditor editor;
    editor.AddParameters(&set);
    editor.PrepareGUI();
    auto *streets = editor.findChild<QCheckBox *>(QStringLiteral("chk1"));
    auto *buildings = editor.findChild<QCheckBox *>(QStringLiteral("chk2"));
    // The object names do not tell the boxes apart, so the caption confirms that chk2 is the one
    // for building numbers.
    EXPECT_EQ(buildings->text(), "numerów budynków");
    EXPECT_FALSE(streets->isChecked());
    EXPECT_FALSE(buildings->isChecked());
    EXPECT_FALSE(buildings->isEnabled());
    EXPECT_TRUE(editor.findChild<QCheckBox *>(QStringLiteral("chk3"))->isChecked());

    // Ticking the streets only makes the second box available. It stays unticked until clicked,
    // although the set was loaded with true.
    streets->click();
    EXPECT_TRUE(buildings->isEnabled());
    buildings->click();
    editor.GetValuesFromInterface();
    EXPECT_TRUE(set.UseStreetDictionary());
    EXPECT_TRUE(set.UseStreetBuildingDictionary());

    // Unticking the streets must clear the dependent box and not just disable it, since
    // GetValuesFromInterface would otherwise write a building dictionary without a street one.
    streets->click();
    EXPECT_FALSE(buildings->isEnabled());
    EXPECT_FALSE(buildings->isChecked());
    editor.GetValuesFromInterface();
    EXPECT_FALSE(set.UseStreetBuildingDictionary());
    EXPECT_FALSE(set.Address());
}

TEST_F(SimpleEditors, TheChosenDateFormatRulesTheProgramOnceSaved)
{
    // Kind 0 with empty formats is the system default, shown as "domyślny Windows" when the editor
    // opens.
    Store(TLPCDateFormatsParameters::ID, QStringLiteral("TframeDateFormatsLPCParameterEditor"),
          {{"integer", 100, "DateKind", QStringLiteral("0")},
           {"string", 101, "DateFormat", QString()},
           {"string", 102, "AllDateFormats", QString()}});
    // Gives the program a known format different from the one chosen later, so that both a missing
    // and a premature change can be seen.
    ApplyDateFormat(1, QStringLiteral("yyyy-mm-dd"));
    // Day 9 and month 3 differ and both need a leading zero, so swapped parts or lost padding
    // would show in the text.
    const TDateTime day = TDateTime::EncodeDate(2024, 3, 9);
    ASSERT_EQ(DateToStr(day), "2024-03-09");

    // A save the server refuses changes nothing in the program.
    Harness.AddFault(server::Fault::respond("POST", "SetLPCParameter", 200, "OK", R"({"result":[0]})"));
    // Refusal comes as status 200 with a result of 0, so it has to be recognised from the body.
    // The wizard then stays open, and the second step is there to cancel it; only after that does
    // EditLPCParameter return, with false.
    TNextWizard refused({[&]() {
                             auto *formats = Control<QComboBox>(refused, "CB_DateFormats");
                             // isHidden tells whether the list itself was hidden. isVisible would
                             // depend on the parent widgets as well.
                             EXPECT_TRUE(formats->isHidden());
                             Radio(Editor(refused), QStringLiteral("wybrany"))->click();
                             EXPECT_FALSE(formats->isHidden());
                             formats->setCurrentText(QStringLiteral("dd/mm/yyyy"));
                             Save(refused);
                         },
                         [&]() { Cancel(refused); }});
    EXPECT_FALSE(EditLPCParameter(TLPCDateFormatsParameters::ID));
    EXPECT_EQ(DateToStr(day), "2024-03-09");

    // The fault was not taken away, so this save relies on its having answered one request only.
    // The default choice is ticked again because the refused save left the stored kind at 0.
    TNextWizard next({[&]() {
        EXPECT_TRUE(Radio(Editor(next), QStringLiteral("domyślny Windows"))->isChecked());
        Radio(Editor(next), QStringLiteral("wybrany"))->click();
        Control<QComboBox>(next, "CB_DateFormats")->setCurrentText(QStringLiteral("dd/mm/yyyy"));
        Save(next);
    }});
    EXPECT_TRUE(EditLPCParameter(TLPCDateFormatsParameters::ID));
    EXPECT_EQ(DateToStr(day), "09/03/2024");
    // The separator follows from the chosen format, so code that builds dates from FormatSettings
    // changes together with DateToStr.
    EXPECT_EQ(FormatSettings().DateSeparator, QLatin1Char('/'));
    EXPECT_EQ(DateDisplayFormat(), "dd/mm/yyyy");
    const auto stored = Stored<TLPCDateFormatsParameters>();
    // Kind 1 is "wybrany". The kind and the format have to be stored together, since the format
    // alone would not tell that it was chosen.
    EXPECT_EQ(stored->DateKind(), 1);
    EXPECT_EQ(stored->DateFormat(), "dd/mm/yyyy");
}

TEST_F(SimpleEditors, APasswordPatternThatDoesNotCompileIsNotSaved)
{
    // KindForce 1 opens as "przypominaj" and has to come back as 1, although only the pattern is
    // edited.
    Store(TLPCPasswordParamsParameters::ID, QStringLiteral("TframePasswordParamsLPCParameterEditor"),
          {{"string", 100, "RegularExpression", QStringLiteral("^.{4,}$")},
           {"string", 101, "Description", QStringLiteral("co najmniej 4 znaki")},
           {"integer", 102, "DaysPeriod", QStringLiteral("30")},
           {"integer", 103, "KindForce", QStringLiteral("1")}});
    TNextWizard next(
        {[&]() {
             TframeBaseParameterEditor *editor = Editor(next);
             ASSERT_NE(editor, nullptr);
             EXPECT_TRUE(Radio(editor, QStringLiteral("przypominaj"))->isChecked());
             EXPECT_EQ(Control<QSpinBox>(next, "sePeriod")->value(), 30);
             EXPECT_TRUE(
                 Control<QPlainTextEdit>(next, "mmExamples")->toPlainText().startsWith(QStringLiteral("PRZYKŁADY:")));
             // Both the group and the character class are left open, so the expression cannot be
             // compiled.
             Control<QLineEdit>(next, "edRegularExpression")->setText(QStringLiteral("([a-z"));
             Save(next);
         },
         [&]() {
             // This step runs after the refused Save: the wizard is still in its modal loop and no
             // request has gone out, so the pattern was checked before the server was asked.
             EXPECT_TRUE(next.Wizard()->IsInModalLoop());
             EXPECT_EQ(Saves(), 0);
             auto *step = qobject_cast<TframeBaseEditorEx *>(next.Wizard()->Steps().value(0));
             auto *pattern = Control<QLineEdit>(next, "edRegularExpression");
             EXPECT_TRUE(step->Errors().GetFrameVisible(pattern));
             // The message is one string of caption, text and a number, joined by bars, so the
             // whole string is compared.
             EXPECT_EQ(step->Errors().GetFrameMessage(pattern), "Wyrażenie regularne|Wyrażenie jest niepoprawne!|0");
             // The corrected pattern compiles: four to eight characters with at least one digit,
             // so "abc1" fits and "abcd" does not.
             pattern->setText(QStringLiteral("^(?=.*\\d).{4,8}$"));
             Save(next);
         }});
    EXPECT_TRUE(EditLPCParameter(TLPCPasswordParamsParameters::ID));
    EXPECT_TRUE(next.Finished());
    // Save was pressed twice but one request was sent, the one with the corrected pattern.
    EXPECT_EQ(Saves(), 1);
    const auto stored = Stored<TLPCPasswordParamsParameters>();
    EXPECT_EQ(stored->RegularExpression(), "^(?=.*\\d).{4,8}$");
    EXPECT_EQ(stored->KindForce(), 1);
}

// Printers as the system lists them, for the test.
class TTestPrinters : public IUserPrinters
{
public:
    QString DefaultPrinterName() const override { return QStringLiteral("Biuro"); }
    QStringList InstalledPrinters() const override { return {QStringLiteral("Biuro"), QStringLiteral("Karty")}; }
    // Names are appended in order, so the tests can tell which printer was put into use and also
    // how many times and when.
    void SelectPrinter(const QString &AName) override { Selected.append(AName); }
    QStringList Selected;
};

TEST_F(SimpleEditors, PrinterChoicesGoToTheUsersFileAndTheProgramPrinterIntoUseOnceSaved)
{
    const auto printers = std::make_shared<TTestPrinters>();
    // Installs the test's printers before any editor opens. The test keeps its own shared pointer
    // so that it can read Selected afterwards.
    const TSeamGuard<std::shared_ptr<IUserPrinters>> installed(&SetUserPrinters, printers);
    // The set holds three items and no printer name; the printers chosen in the editor are read
    // back with the Read functions instead.
    Store(TLPCPrinterNameVQParameters::ID, QStringLiteral("TframePrinterNameVQLPCParameterEditor"),
          {{"integer", 104, "LayoutIndex", QStringLiteral("1")},
           {"boolean", 105, "SavePrintOut", QStringLiteral("true")},
           {"boolean", 106, "WaitOnCard", QStringLiteral("false")}});
    // A printer that is no longer installed: "wybrana" without a selection, saved as the default.
    WritePrinterName(QStringLiteral("Usunięta"));
    // Kind 1 means a chosen printer and kind 0 the default one. The calls with "VQ" keep a second,
    // separate choice beside the program's own.
    WriteDefaultPrinterKind(1);
    WritePrinterName(QStringLiteral("Karty"), QStringLiteral("VQ"));
    WriteDefaultPrinterKind(1, QStringLiteral("VQ"));
    TNextWizard gone({[&]() {
        auto *list = Control<QComboBox>(gone, "CB_Printers");
        EXPECT_EQ(list->count(), 2);
        // The missing printer is not added to the list, unlike an unknown page size: the list has
        // the two installed ones and nothing is selected.
        EXPECT_EQ(list->currentIndex(), -1);
        // Radio finds a button by its caption within the widget it is given, so the group box
        // limits the search to the program's printer.
        EXPECT_TRUE(Radio(Control<QGroupBox>(gone, "rgPrinter"), QStringLiteral("wybrana"))->isChecked());
        EXPECT_EQ(Control<QComboBox>(gone, "CB_PrintersVQ")->currentText(), "Karty");
        // Opening the editor must not switch the printer in use; that waits for a successful save.
        EXPECT_TRUE(printers->Selected.isEmpty());
        Save(gone);
    }});
    EXPECT_TRUE(EditLPCParameter(TLPCPrinterNameVQParameters::ID));
    // "wybrana" without a selection cannot be stored as a chosen printer, so the old name is
    // cleared and the kind falls back to 0.
    EXPECT_EQ(ReadPrinterName(), QString());
    EXPECT_EQ(ReadDefaultPrinterKind(), 0);
    EXPECT_EQ(ReadPrinterName(QStringLiteral("VQ")), "Karty");
    EXPECT_EQ(ReadDefaultPrinterKind(QStringLiteral("VQ")), 1);
    // After the save the system's default printer is put into use, once. The VQ printer "Karty" is
    // stored but never selected for the program here.
    EXPECT_EQ(printers->Selected, QStringList{"Biuro"});

    TNextWizard chosen({[&]() {
        // The first save left the default kind, so "wybrana" has to be picked again before a
        // printer is.
        Radio(Control<QGroupBox>(chosen, "rgPrinter"), QStringLiteral("wybrana"))->click();
        Control<QComboBox>(chosen, "CB_Printers")->setCurrentText(QStringLiteral("Karty"));
        Save(chosen);
    }});
    EXPECT_TRUE(EditLPCParameter(TLPCPrinterNameVQParameters::ID));
    EXPECT_EQ(ReadPrinterName(), "Karty");
    EXPECT_EQ(ReadDefaultPrinterKind(), 1);
    // The list keeps growing over both dialogs: "Biuro" comes from the first save and "Karty" from
    // this one.
    EXPECT_EQ(printers->Selected, QStringList({"Biuro", "Karty"}));
    // Only the set's own items reach the server.
    const auto stored = Stored<TLPCPrinterNameVQParameters>();
    EXPECT_EQ(stored->LayoutIndex(), 1);
    EXPECT_TRUE(stored->SavePrintOut());
}

TEST_F(SimpleEditors, DevicesKeepThePersonalDataSwitchesWhileGreyedOut)
{
    TLPCVQDevicesParameters set;
    // ShowAll is 0 while several single switches are 1. The editor has to show those ticks
    // although the switches cannot be used.
    PutAndLoad(set, {{"integer", 100, "ShowName", QStringLiteral("1")},
                     {"integer", 101, "ShowPESEL", QStringLiteral("0")},
                     {"integer", 102, "ShowAddress", QStringLiteral("1")},
                     {"integer", 103, "ShowPhoto", QStringLiteral("0")},
                     {"integer", 104, "ShowBirthDate", QStringLiteral("1")},
                     {"integer", 105, "ShowBirthYear", QStringLiteral("1")},
                     {"string", 106, "URL", QStringLiteral("https://bramka.example/")},
                     {"integer", 107, "ShowAll", QStringLiteral("0")}});
    TframeVQDevicesLPCParameterEditor editor;
    editor.AddParameters(&set);
    editor.PrepareGUI();
    auto *name = editor.findChild<QCheckBox *>(QStringLiteral("cbName"));
    EXPECT_TRUE(name->isChecked());
    EXPECT_FALSE(name->isEnabled());
    // The birth year is not governed by the common switch and stays available while the name is
    // greyed out.
    EXPECT_TRUE(editor.findChild<QCheckBox *>(QStringLiteral("cbBirthYear"))->isEnabled());
    // Turning the common switch on enables the single ones without changing them: the name stays
    // 1, PESEL stays 0 and the birth date stays 1.
    editor.findChild<QCheckBox *>(QStringLiteral("cbShowData"))->click();
    EXPECT_TRUE(name->isEnabled());
    // The spaces around the address are typed on purpose; this editor trims them before it writes
    // the item.
    editor.findChild<QLineEdit *>(QStringLiteral("edURL"))->setText(QStringLiteral("  https://nowy.example/ "));
    editor.GetValuesFromInterface();
    EXPECT_EQ(set.ShowAll(), 1);
    EXPECT_EQ(set.ShowName(), 1);
    EXPECT_EQ(set.ShowPESEL(), 0);
    EXPECT_EQ(set.ShowBirthDate(), 1);
    EXPECT_EQ(set.URL(), "https://nowy.example/");
}

TEST_F(SimpleEditors, DefaultAddressAndPortalAddressAreWrittenAsChosen)
{
    // One choice is kept in two integers, of which one is 1 and the other 0.
    Store(TLPCVQAddressParameters::ID, QStringLiteral("TframeVQAddressLPCParameterEditor"),
          {{"integer", 100, "SetAdresZamieszkania", QStringLiteral("1")},
           {"integer", 101, "SetAdresZameldowania", QStringLiteral("0")}});
    TNextWizard address({[&]() {
        EXPECT_TRUE(Radio(Editor(address), QStringLiteral("adres zamieszkania"))->isChecked());
        Radio(Editor(address), QStringLiteral("adres zameldowania"))->click();
        Save(address);
    }});
    EXPECT_TRUE(EditLPCParameter(TLPCVQAddressParameters::ID));
    const auto stored = Stored<TLPCVQAddressParameters>();
    // Choosing the other address has to clear the first item as well as set the second, or both
    // would be 1.
    EXPECT_EQ(stored->SetAdresZamieszkania(), 0);
    EXPECT_EQ(stored->SetAdresZameldowania(), 1);

    // The portal address has no row in the set table: its users create it themselves.
    TLPCVQUrlAddressParameters portal;
    PutAndLoad(portal, {{"string", 100, "UrlAddressParam", QStringLiteral("https://portal.example/")}});
    // With no table row to lead to it, the editor is looked up by its class name, and the result
    // is called like a function to create the frame.
    const TParameterEditorClass editorClass =
        FindParameterEditorClass(QStringLiteral("TframeVQUrlAddressLPCParameterEditor"));
    ASSERT_TRUE(editorClass);
    // Created without a parent, so the unique_ptr is the only owner and deletes the frame.
    const std::unique_ptr<TframeBaseParameterEditor> editor(editorClass(nullptr));
    editor->AddParameters(&portal);
    editor->PrepareGUI();
    auto *url = editor->findChild<QLineEdit *>(QStringLiteral("edURL"));
    EXPECT_EQ(url->text(), "https://portal.example/");
    // Unlike the address of the devices editor, this one is written exactly as typed, with the
    // outer spaces kept.
    url->setText(QStringLiteral(" https://portal.example/nowy/ "));
    editor->GetValuesFromInterface();
    EXPECT_EQ(portal.UrlAddressParam(), " https://portal.example/nowy/ ");
}

TEST_F(SimpleEditors, ThePrintSwitchesShowAndSaveEachItem)
{
    Store(TLPCPrintParameters::ID, QStringLiteral("TframePrintLPCParameterEditor"),
          {{"boolean", 100, "RegisterPrintTest", QStringLiteral("false")},
           {"string", 101, "DocumentFont", QStringLiteral("Arial")},
           {"integer", 102, "HeaderDate", QStringLiteral("1")},
           {"string", 103, "DuplicateText", QStringLiteral("DUPLIKAT")},
           {"boolean", 104, "NotForZLS_ZLR", QStringLiteral("false")}});
    TNextWizard print({[&]() {
        // Each control carries the name of its item behind a short prefix, such as seHeaderDate
        // for HeaderDate, so a control tied to the wrong item is noticed.
        QWidget *editor = Editor(print);
        EXPECT_FALSE(editor->findChild<QCheckBox *>(QStringLiteral("chkRegisterPrintTest"))->isChecked());
        EXPECT_EQ(editor->findChild<QLineEdit *>(QStringLiteral("edDocumentFont"))->text(), "Arial");
        EXPECT_EQ(editor->findChild<QSpinBox *>(QStringLiteral("seHeaderDate"))->value(), 1);
        EXPECT_EQ(editor->findChild<QLineEdit *>(QStringLiteral("edDuplicateText"))->text(), "DUPLIKAT");
        // Four of the five items are changed in this step. DocumentFont is left alone and has to
        // come back as "Arial".
        editor->findChild<QCheckBox *>(QStringLiteral("chkRegisterPrintTest"))->click();
        editor->findChild<QLineEdit *>(QStringLiteral("edDuplicateText"))->setText(QStringLiteral("KOPIA"));
        editor->findChild<QSpinBox *>(QStringLiteral("seHeaderDate"))->setValue(0);
        editor->findChild<QCheckBox *>(QStringLiteral("chkNotForZLS_ZLR"))->click();
        Save(print);
    }});
    EXPECT_TRUE(EditLPCParameter(TLPCPrintParameters::ID));
    const auto stored = Stored<TLPCPrintParameters>();
    EXPECT_TRUE(stored->RegisterPrintTest());
    EXPECT_EQ(stored->DocumentFont(), "Arial");
    EXPECT_EQ(stored->HeaderDate(), 0);
    EXPECT_EQ(stored->DuplicateText(), "KOPIA");
    EXPECT_TRUE(stored->NotForZLS_ZLR());
}

} // namespace

namespace {

// Every editor the set table names can be created once the program's editors are registered.
TEST_F(SimpleEditors, EveryEditorTheSetTableNamesIsRegistered)
{
    for (const TLPCParameterRegistration &row : LPCParameterRegistrations()) {
        // A row may have no editor name at all. Null is turned into an empty string first, so that
        // one check skips both kinds of row.
        const QString editor = QString::fromLatin1(row.Editor ? row.Editor : "");
        if (editor.isEmpty())
            continue;
        const TParameterEditorClass editorClass = FindParameterEditorClass(editor);
        // Stops at the first name that is not registered and prints the set's id with it, as
        // calling an empty entry below would fail without saying which one.
        ASSERT_TRUE(editorClass) << row.Id << " " << editor.toStdString();
        const std::unique_ptr<TframeBaseParameterEditor> frame(editorClass(nullptr));
        // The name in the table has to equal the class name Qt reports. An editor class without
        // Q_OBJECT would report its base class here and fail.
        EXPECT_EQ(QString::fromLatin1(frame->metaObject()->className()), editor);
    }
}

} // namespace
