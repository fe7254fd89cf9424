// The country, province, district and borough editors against the project's server with the
// demo's division: the country's symbol in capitals, blank names refused on their marks, the
// parent chosen from its list (opened on the current parent, a vanished record refused), the
// borough's type kept, the options' positional form, and the windows each class opens.
#include "territory/widgets/BoroughEditorFrame.h"
#include "territory/widgets/CountryEditorFrame.h"
#include "territory/widgets/DBClassesTerritorialDivisionHelper.h"
#include "territory/widgets/DistrictEditorFrame.h"
#include "territory/widgets/ProvinceEditorFrame.h"

#include "core/app/MainDM.h"
#include "platform/dataset/DataSet.h"
#include "platform/exceptions/Exceptions.h"
#include "server/faults/Faults.h"
#include "server/methods/Privileges.h"
#include "server/store/Database.h"
#include "territory/model/TerritorialDivision.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/OnModal.h"
#include "ui/choice/ChoiceGrid.h"
#include "ui/editors/BaseEditorForm.h"
#include "ui/widgets/ScreenRegistry.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <optional>

#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new fixture object for each test, so the borough and its parents, which
// several tests change in memory, are read afresh every time. The tests reach the other three
// levels from Borough through District(), Province() and Country().
class DivisionEditors : public ::testing::Test, public TDataModuleFixture
{
protected:
    DivisionEditors()
    {
        RegisterTerritorialDivisionClasses();
        // The demo data has to be in place before the id query below, which picks the borough out
        // of the seeded rows.
        SeedDemo();
        server::grantPrivileges(Harness.Server().database(), Harness.UserId(), {server::SettingsTag});
        Borough = Create<TBorough>(DataModule.get());
        // The condition on type_id picks a borough that has a type, which the type-keeping test
        // depends on. A constructor cannot use ASSERT, so a failed read is recorded and the test
        // body still runs.
        EXPECT_TRUE(Borough->ReadFromDatabase(FirstId("tt_boroughs WHERE type_id > 0")));
        Registry.emplace(Screens());
        RegisterTerritorialDivisionScreens(*Registry);
    }
    // The argument is pasted in after FROM, so it may carry its own WHERE. MIN over no matching
    // rows yields SQL NULL instead of an empty result, so a caller that needs a real record checks
    // that the id is above zero.
    int FirstId(const char *aFromWhere)
    {
        return static_cast<int>(server::toInt64(Harness.Server().database().scalar(
            QStringLiteral("SELECT MIN(id) FROM ") + QString::fromUtf8(aFromWhere))));
    }
    QString Text(const QString &aSql) { return server::toText(Harness.Server().database().scalar(aSql)); }
    // Finds a control at any depth below the parent by its type and object name. ASSERT cannot be
    // used in a function that returns a value, so a missing control is reported under its name and
    // null is handed back.
    template <class T> static T *Control(const QWidget &aParent, const char *aName)
    {
        T *control = aParent.findChild<T *>(QLatin1String(aName));
        EXPECT_TRUE(control) << aName;
        return control;
    }
    // QPushButton::click does nothing on a disabled button, so a window that stays open after
    // Press may simply have the button switched off.
    static void Press(TfrmBaseEditor &aWindow, const char *aButton)
    {
        aWindow.findChild<QPushButton *>(QLatin1String(aButton))->click();
    }
    std::unique_ptr<TBorough> Borough;
    // Optional because the registry is filled in the constructor's body, after the classes are
    // registered and the demo data is seeded.
    std::optional<TScreenRegistry> Registry;
};

TEST_F(DivisionEditors, ACountryTypedInLowerCaseIsStoredInCapitalsThreeAtMost)
{
    auto country = Create<TCountry>(DataModule.get());
    // The handler is installed before UserInsert, because that call runs the modal window and
    // comes back after the handler has closed it.
    TOnModal<TfrmBaseEditor> window([](TfrmBaseEditor &aWindow) {
        Control<QLineEdit>(aWindow, "edName")->setText(QStringLiteral("Słowacja"));
        // Keys go in one by one, so capitals and the length limit act as they would for a user: s,
        // k and x give "SKX", and the fourth letter finds the field full.
        QTest::keyClicks(Control<QLineEdit>(aWindow, "edShort"), QStringLiteral("skxy"));
        EXPECT_EQ(Control<QLineEdit>(aWindow, "edShort")->text(), QStringLiteral("SKX"));
        Press(aWindow, "bitbtnSave");
    });
    EXPECT_TRUE(country->UserInsert({}, -1, -1));
    ASSERT_TRUE(window.Ran);
    ASSERT_GT(country->Id(), 0);
    // Read from the server's table, so this proves what was stored; the check after it covers the
    // object in memory.
    EXPECT_EQ(Text(QStringLiteral("SELECT symbol FROM tt_countries WHERE id = %1").arg(country->Id())),
              QStringLiteral("SKX"));
    EXPECT_EQ(country->Symbol(), QStringLiteral("SKX"));

    // Pasted text is capitalised too.
    TframeCountry frame;
    frame.PrepareInterface(country.get(), false, {});
    auto *symbol = Control<QLineEdit>(frame, "edShort");
    // The field opens with "SKX" and is already full at three characters, so it has to be emptied
    // before anything can be inserted.
    symbol->clear();
    symbol->insert(QStringLiteral("cz"));
    EXPECT_EQ(symbol->text(), QStringLiteral("CZ"));
}

// The four frames are driven through their common base class, so one loop holds them to the same
// rules, and a row of the table carries just what differs.
TEST_F(DivisionEditors, ABlankNameFailsOnItsMarkInEveryEditor)
{
    TframeCountry country;
    TframeProvince province;
    TframeDistrict district;
    TframeBorough borough;
    auto countryItem = Create<TCountry>(DataModule.get());
    // Asserted, because a country that failed to load could make Validate fail for a reason other
    // than the blank name.
    ASSERT_TRUE(countryItem->ReadFromDatabase(Borough->District()->Province()->Country()->Id()));
    struct TCase
    {
        TframeBaseEditor *Frame;
        TDatabaseItem *Item;
        // The full tooltip a refused field shows: caption, message and a trailing 0, parted by
        // bars. It is compared whole, so each editor's own wording counts.
        const char *NameMark;
    };
    for (const TCase &c :
         {TCase{&country, countryItem.get(), "Nazwa|Pole musi byc unikatowe oraz nie może być puste.|0"},
          TCase{&province, Borough->District()->Province(), "Nazwa|Pole nie może być puste ani powtarzalnie.|0"},
          TCase{&district, Borough->District(), "Nazwa|Pole nie może być puste ani powtarzalnie.|0"},
          TCase{&borough, Borough.get(), "Nazwa|Pole nie może być puste.|0"}}) {
        c.Frame->SetdmMain(DataModule.get());
        c.Frame->PrepareInterface(c.Item, false, {});
        auto *name = Control<QLineEdit>(*c.Frame, "edName");
        // The untouched record must pass first and leave no tooltip; otherwise the mark found
        // later could not be put down to the blank name.
        EXPECT_TRUE(c.Frame->Validate()) << c.NameMark;
        EXPECT_TRUE(name->toolTip().isEmpty());
        // Spaces and a tab, not an empty text, so the check has to look past white space.
        name->setText(QStringLiteral("   \t "));
        EXPECT_FALSE(c.Frame->Validate()) << c.NameMark;
        EXPECT_EQ(name->toolTip(), QString::fromUtf8(c.NameMark));
        // A pasted line break is dropped: the name stays one line.
        name->clear();
        // The space after the line break shows that the break is removed and not replaced: a
        // replacement by a space would leave two of them between the words.
        name->insert(QStringLiteral("Nowa\r\n Wieś"));
        EXPECT_EQ(name->text(), QStringLiteral("Nowa Wieś"));
        // The limits of the edits.
        EXPECT_EQ(name->maxLength(), c.Frame == &country ? 50 : 100);
    }
    EXPECT_EQ(Control<QLineEdit>(country, "edShort")->maxLength(), 3);

    // A province without a country fails on the country's mark.
    auto lone = Create<TProvince>(DataModule.get());
    // The name is filled in, so the missing country is what is left to refuse. The same frame is
    // prepared a second time here and has to drop the earlier province.
    lone->SetName(QStringLiteral("pomorskie"));
    province.PrepareInterface(lone.get(), false, {});
    EXPECT_FALSE(province.Validate());
    EXPECT_EQ(Control<QLineEdit>(province, "edCountryName")->toolTip(),
              QStringLiteral("Kraj|Pole nie może być puste.|0"));
}

TEST_F(DivisionEditors, TheParentsChooserOpensOnTheCurrentParentAndTakesAnother)
{
    TDistrict &item = *Borough->District();
    const int current = item.Province()->Id();
    // The lowest id other than the current one. The buffer from qPrintable lives until the end of
    // the full expression, long enough for FirstId to build its query.
    const int other = FirstId(qPrintable(QStringLiteral("tt_provinces WHERE id <> %1").arg(current)));
    ASSERT_GT(other, 0);
    TframeDistrict frame;
    frame.SetdmMain(DataModule.get());
    frame.PrepareInterface(&item, false, {});
    QString caption;
    int shown = 0;
    TOnModal<TfrmChoiceGrid> chooser([&](TfrmChoiceGrid &aForm) {
        caption = aForm.windowTitle();
        // Read before the cursor is moved, so it holds the row the chooser opened on.
        shown = aForm.GetValue(QStringLiteral("ID")).AsInteger();
        // Moving the cursor of the provinces dataset stands in for the user's click on a row;
        // accepting then takes the record it rests on.
        DataModule->cdsStoredProcProvinces->Locate(QStringLiteral("ID"), Variant(other));
        aForm.accept();
    });
    Control<QToolButton>(frame, "bitbtnChoiceProvince")->click();
    ASSERT_TRUE(chooser.Ran);
    EXPECT_EQ(caption, QStringLiteral("Wybierz województwo..."));
    EXPECT_EQ(shown, current);
    EXPECT_EQ(frame.WorkingParent().Id(), other);
    const QString otherName = Text(QStringLiteral("SELECT name FROM tt_provinces WHERE id = %1").arg(other));
    EXPECT_EQ(Control<QLineEdit>(frame, "edProvinceName")->text(), otherName);
    EXPECT_TRUE(frame.Modified());

    // A record the server no longer has leaves the parent as it was.
    frame.TakeChosenParent(999999);
    // The whole list is compared, so this also shows that the successful choice before it raised
    // no message.
    EXPECT_EQ(Messages.Errors, QStringList{QStringLiteral("Nie można odczytać wybranego rekordu.")});
    EXPECT_EQ(frame.WorkingParent().Id(), other);

    // Until this call the choice is checked on the frame's working parent; here it is carried into
    // the district, name as well as id.
    frame.GetValuesFromInterface(&item);
    EXPECT_EQ(item.Province()->Id(), other);
    EXPECT_EQ(item.Province()->Name(), otherName);
}

TEST_F(DivisionEditors, ABoroughSavedAndReadBackKeepsItsType)
{
    const int type = Borough->BoroughType()->Id();
    // With a type id of 0 the comparison at the end would pass even if the save lost the type.
    ASSERT_GT(type, 0);
    QString shownType;
    TOnModal<TfrmBaseEditor> window([&](TfrmBaseEditor &aWindow) {
        shownType = Control<QComboBox>(aWindow, "cbType")->currentText();
        Control<QLineEdit>(aWindow, "edName")->setText(QStringLiteral("Gmina Próbna"));
        Press(aWindow, "bitbtnSave");
    });
    EXPECT_TRUE(Borough->UserEdit({}, -1, -1));
    ASSERT_TRUE(window.Ran);
    EXPECT_EQ(shownType, Borough->BoroughType()->Name());
    // A second object is read from the database, because the edited one would show the new name
    // whether or not it was stored.
    auto read = Create<TBorough>(DataModule.get());
    ASSERT_TRUE(read->ReadFromDatabase(Borough->Id()));
    EXPECT_EQ(read->Name(), QStringLiteral("Gmina Próbna"));
    EXPECT_EQ(read->BoroughType()->Id(), type);

    // A type the server's list lacks is offered and kept as well.
    Borough->BoroughType()->SetId(9999);
    // The made-up type is set on the object in memory and not saved, so the list from the server
    // cannot contain it.
    Borough->BoroughType()->SetName(QStringLiteral("związek gmin"));
    TframeBorough frame;
    frame.SetdmMain(DataModule.get());
    frame.PrepareInterface(Borough.get(), false, {});
    EXPECT_EQ(Control<QComboBox>(frame, "cbType")->currentText(), QStringLiteral("związek gmin"));
    frame.GetValuesFromInterface(Borough.get());
    EXPECT_EQ(Borough->BoroughType()->Id(), 9999);
}

TEST_F(DivisionEditors, TheOptionsPositionalFormTakesTheParentListAndRefusesMore)
{
    TClientDataSet *districts = DataModule->cdsStoredProcDistricts;
    ASSERT_TRUE(DataModule->DataSetOpen(districts, QString(), true));
    TframeBorough frame;
    frame.SetdmMain(DataModule.get());
    // The dataset travels inside the Variant as a plain TObject pointer; it stays the data
    // module's own.
    frame.PrepareInterface(Borough.get(), false, {Variant(static_cast<TObject *>(districts))});
    TOnModal<TfrmChoiceGrid> chooser([&](TfrmChoiceGrid &aForm) {
        EXPECT_EQ(aForm.GetValue(QStringLiteral("ID")).AsInteger(), Borough->District()->Id());
        aForm.reject();
    });
    // Rejecting the chooser makes ChooseParent return false. Ran is checked as well, since false
    // alone could also mean that no window opened.
    EXPECT_FALSE(frame.ChooseParent());
    EXPECT_TRUE(chooser.Ran);

    TframeProvince province;
    // Two values, one more than the borough's call above passes, must already be refused while the
    // interface is being prepared.
    EXPECT_THROW(province.PrepareInterface(Borough->District()->Province(), false,
                                           {Variant(static_cast<TObject *>(districts)), Variant(1)}),
                 Exception);
}

TEST_F(DivisionEditors, EachClassOpensItsOwnWindowsAndAFailedParentListOpensNone)
{
    TDistrict &district = *Borough->District();
    TProvince &province = *district.Province();
    TCountry &country = *province.Country();
    struct TCase
    {
        TDatabaseItem *Item;
        const char *Title;
        const char *Frame;
    };
    for (const TCase &c :
         {TCase{&country, "Kraj", "frameCountry"}, TCase{&province, "Województwo", "frameProvince"},
          TCase{&district, "Powiat", "frameDistrict"}, TCase{Borough.get(), "Gmina", "frameBorough"}}) {
        QString caption, title;
        QSize size;
        bool nameReadOnly = false, chooseEnabled = false;
        TOnModal<TfrmBaseEditor> window([&](TfrmBaseEditor &aWindow) {
            caption = aWindow.Caption();
            title = aWindow.Title();
            size = aWindow.size();
            EXPECT_TRUE(aWindow.findChild<QWidget *>(QLatin1String(c.Frame))) << c.Frame;
            nameReadOnly = Control<QLineEdit>(aWindow, "edName")->isReadOnly();
            // The parent's button has a different name in each editor, so it is found by prefix. A
            // window without such a button leaves the flag false and passes.
            for (QToolButton *button : aWindow.findChildren<QToolButton *>())
                if (button->objectName().startsWith(QStringLiteral("bitbtnChoice")))
                    chooseEnabled = chooseEnabled || button->isEnabled();
            Press(aWindow, "btnOk");
        });
        c.Item->UserShowProperty({}, -1, -1);
        ASSERT_TRUE(window.Ran) << c.Title;
        EXPECT_EQ(caption, QStringLiteral("Właściwości...")) << c.Title;
        EXPECT_EQ(title, QString::fromUtf8(c.Title));
        EXPECT_EQ(size, QSize(400, 250)) << c.Title;
        EXPECT_TRUE(nameReadOnly) << c.Title;
        EXPECT_FALSE(chooseEnabled) << c.Title;
    }

    // The lists of provinces, districts and boroughs' parents are fetched before the window opens.
    server::Fault failing = server::Fault::respond("POST", "GetDataSet", 500, "Internal Server Error");
    // The fault has to last through all six attempts below: three records, each edited and then
    // inserted.
    failing.times = -1;
    Harness.AddFault(failing);
    for (TDatabaseItem *item : std::initializer_list<TDatabaseItem *>{&province, &district, Borough.get()}) {
        for (const bool insert : {false, true}) {
            // Cleared for each attempt, so an error left by the previous one cannot satisfy the
            // check at the end.
            Messages.Errors.clear();
            // No window is expected. If one did open, this handler would cancel it, and the test
            // would fail on Ran instead of waiting for a user.
            TOnModal<TfrmBaseEditor> window([](TfrmBaseEditor &aWindow) { Press(aWindow, "bitbtnCancel"); });
            EXPECT_FALSE(insert ? item->UserInsert({}, -1, -1) : item->UserEdit({}, -1, -1));
            EXPECT_FALSE(window.Ran);
            EXPECT_FALSE(Messages.Errors.isEmpty());
        }
    }
}

} // namespace
