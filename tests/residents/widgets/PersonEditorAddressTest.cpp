// The person editor's address area offscreen, against the project's server with the demo's
// territory: the postal code typed and left, the place picker with its search box, the street
// and building lists making the address (a typed one kept when no street is chosen), and the second
// address switched off.
#include "core/objects/DatabaseItemList.h"
#include "platform/dataset/DataSet.h"
#include "platform/seam/Seam.h"
#include "territory/widgets/DBClassesTerritorialDivisionHelper.h"
#include "territory/widgets/GeoPointShowFrame.h"
#include "territory/widgets/PlaceSearchAddon.h"
#include "tests/residents/widgets/PersonEditorFixture.h"
#include "tests/support/OnModal.h"
#include "ui/choice/ChoiceGrid.h"
#include "ui/choice/VQChoiceForms.h"
#include "ui/editors/BaseEditorForm.h"
#include "ui/widgets/ScreenRegistry.h"
#include "ui/lists/FrameGridWithSearch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {

// Opens the person editor on a prepared resident, works its address controls as a user would, and
// checks both the person held by the frame and the one read back from the controls. The fixture's
// helpers stand in for the modal place picker, choose a place in it, build a resident with a
// complete Warszawa address and type postal codes. A test keeps the guard returned by Picker in a
// local while it triggers the lookup, and the picker's work runs inside that trigger. Settings
// such as PutRequired are made before the window is opened.
class PersonEditorAddresses : public PersonEditorFixture
{
protected:
    // Runs aWork on each place picker shown instead of its modal loop; counts the pickers.
    template <class F> TSeamGuard<TChoiceGridRunner> Picker(F aWork)
    {
        // The runner stays installed as long as the returned guard lives, so a caller has to keep
        // the guard in a variable. The lambda holds its own copy of aWork but refers to the
        // fixture through this.
        return TSeamGuard<TChoiceGridRunner>(&SetChoiceGridRunner, [this, aWork](TfrmChoiceGrid &aForm) {
            ++Pickers;
            aForm.show();
            aWork(aForm);
            // Work that neither accepts nor rejects the form counts as a cancel, so an empty
            // lambda cancels the picker. After accept() the form is already hidden and its result
            // is left alone.
            if (aForm.isVisible())
                aForm.reject();
            return aForm.result();
        });
    }
    // Chooses the row of that place and confirms.
    static void Choose(TfrmChoiceGrid &aForm, int aPlaceId)
    {
        LocateChoiceId(aForm.GridWithSearch()->DataSet(), aPlaceId);
        // A failed assertion returns from Choose before accept(), so the wrong place is not
        // confirmed and the runner then rejects the form.
        ASSERT_EQ(aForm.GetValue(QStringLiteral("ID")).AsInteger(), aPlaceId);
        aForm.accept();
    }
    // A resident of Warszawa with a street, a building and a house number there.
    std::unique_ptr<TPerson> WarsawResident()
    {
        const int warszawa = PlaceId(QStringLiteral("Warszawa"));
        const int street = AddStreet(warszawa, QStringLiteral("ul. Mokotowska"), {QStringLiteral("12")});
        std::unique_ptr<TPerson> person = Person(TPerson::ptResident);
        person->SetPlace_ID(warszawa);
        person->SetZipCode(QStringLiteral("00-001"));
        person->SetAddress(QStringLiteral("ul. Mokotowska 12/7"));
        person->SetDriverStreet_ID(street);
        // The building's id is derived from the street's, for example 500 for street 5, so this
        // line has to follow the numbering AddStreet uses.
        person->SetDriverStreetBuilding_ID(street * 100);
        person->SetAddressNumber(QStringLiteral("7"));
        return person;
    }
    void TypeZipCode(const QWidget &aWindow, const QString &aText)
    {
        // The loaded code is cleared first, or the typed keys would be added to it. Key clicks
        // pass through the edit's own input handling, and leaving the field is what makes the
        // editor act on the code.
        auto *zipCode = Control<QLineEdit>(aWindow, "edDriverZipCode");
        zipCode->clear();
        QTest::keyClicks(zipCode, aText);
        Leave(zipCode);
    }

    // Counts the pickers since the test began; a test that goes through several cases sets it back
    // to 0 for each.
    int Pickers = 0;
};

TEST_F(PersonEditorAddresses, APostalCodeOfOnePlaceTakesThatPlaceOverAndClearsTheStreet)
{
    PutRequired(true, true, true, true);
    std::unique_ptr<TPerson> person = WarsawResident();
    const auto window = Open(*person);
    // The start in Warszawa is checked so that Kraków further down proves a change.
    ASSERT_EQ(Control<QLineEdit>(*window, "edDriverPlace")->text(), QStringLiteral("Warszawa"));
    // No picker is expected here. Should one come up, it is counted and cancelled, and the count
    // of 0 below fails.
    const auto picker = Picker([](TfrmChoiceGrid &) {});

    TypeZipCode(*window, QStringLiteral("30001"));
    // The hyphen goes in after the second digit, so the typed 30001 becomes 30-001.
    EXPECT_EQ(Control<QLineEdit>(*window, "edDriverZipCode")->text(), QStringLiteral("30-001"));
    EXPECT_EQ(Control<QLineEdit>(*window, "edDriverPlace")->text(), QStringLiteral("Kraków"));
    const TPerson &edited = *Frame(*window).Person();
    EXPECT_EQ(edited.Place_ID(), PlaceId(QStringLiteral("Kraków")));
    // Street, building and house number belonged to Warszawa, so they must not survive the change
    // of place.
    EXPECT_EQ(edited.DriverStreet_ID(), 0);
    EXPECT_EQ(edited.DriverStreetBuilding_ID(), 0);
    EXPECT_EQ(edited.AddressNumber(), QString());
    EXPECT_EQ(ProcedureRequests(QStringLiteral("TT_viewPlaceSelectSearchLikeOrderBy")), 1);
    EXPECT_EQ(Pickers, 0);
    // The streets are Kraków's now.
    const auto *streets = Control<QComboBox>(*window, "cbxAddrStreet");
    EXPECT_EQ(streets->currentText(), QStringLiteral("wybierz"));
    // The entry "wybierz" is always counted, so more than one means that at least one street was
    // loaded.
    EXPECT_GT(streets->count(), 1);
    EXPECT_TRUE(Control<QToolButton>(*window, "BitBtnPlaceClear")->isEnabled());
}

TEST_F(PersonEditorAddresses, OtherPostalCodesOpenThePickerOrAreLeftAlone)
{
    struct TCase
    {
        const char *typed;
        QString shown;
        int pickers;
        QString chosen; // the place chosen in the picker; empty: cancelled
        QString place;  // the place edit afterwards
    };
    // The first two codes open the picker: one is cancelled, which keeps the place but also the
    // newly typed code, the other is answered with Biskupice. The last two hold a single digit; "
    // 4 " is three characters long, yet it is not looked up either, and its blanks stay in the
    // edit.
    const QList<TCase> cases = {
        {"00950", QStringLiteral("00-950"), 1, QString(), QStringLiteral("Warszawa")},
        {"32-020", QStringLiteral("32-020"), 1, QStringLiteral("Biskupice"), QStringLiteral("Biskupice")},
        {"3", QStringLiteral("3"), 0, QString(), QStringLiteral("Warszawa")},
        {" 4 ", QStringLiteral(" 4 "), 0, QString(), QStringLiteral("Warszawa")},
    };
    for (const TCase &c : cases) {
        std::unique_ptr<TPerson> person = WarsawResident();
        const auto window = Open(*person);
        Pickers = 0;
        // Requests pile up over the cases, so the number so far is noted and compared later
        // instead of expecting zero.
        const int counts = static_cast<int>(Requests(QStringLiteral("PlaceCount")).size());
        QStringList listed;
        const auto picker = Picker([&](TfrmChoiceGrid &aForm) {
            listed = QStringList();
            TClientDataSet *places = aForm.GridWithSearch()->DataSet();
            // This walk moves the dataset to its end; Choose locates its own row afterwards, so
            // the order does no harm to the choice.
            for (places->First(); !places->Eof(); places->Next())
                listed << places->FieldByName(QStringLiteral("NAME")).AsString();
            if (!c.chosen.isEmpty())
                Choose(aForm, PlaceId(c.chosen));
        });
        TypeZipCode(*window, QLatin1String(c.typed));
        EXPECT_EQ(Control<QLineEdit>(*window, "edDriverZipCode")->text(), c.shown) << c.typed;
        EXPECT_EQ(Pickers, c.pickers) << c.typed;
        EXPECT_EQ(Control<QLineEdit>(*window, "edDriverPlace")->text(), c.place) << c.typed;
        if (c.pickers == 0) {
            EXPECT_EQ(Requests(QStringLiteral("PlaceCount")).size(), counts) << c.typed << ": nothing looked up";
        }
        if (QLatin1String(c.typed) == QLatin1String("32-020")) {
            // Sorted because the check is about which places share the code, not about the order
            // in which the picker lists them.
            listed.sort();
            EXPECT_EQ(listed, (QStringList{QStringLiteral("Biskupice"), QStringLiteral("Wieliczka")}));
            EXPECT_EQ(Frame(*window).Person()->Place_ID(), PlaceId(QStringLiteral("Biskupice")));
        } else {
            // Cancelled or not asked: the place and its street stay.
            EXPECT_EQ(Frame(*window).Person()->Place_ID(), PlaceId(QStringLiteral("Warszawa"))) << c.typed;
            EXPECT_EQ(Frame(*window).Person()->AddressNumber(), QStringLiteral("7")) << c.typed;
        }
    }
}

TEST_F(PersonEditorAddresses, ThePlacePickerSearchBoxRefusesOneCharacter)
{
    std::unique_ptr<TPerson> person = Person(TPerson::ptResident);
    const auto window = Open(*person);
    const int krakow = PlaceId(QStringLiteral("Kraków"));
    // An ASSERT that fails inside the lambda leaves just the lambda. This flag, set after the last
    // check of the search box, lets the test itself notice that.
    bool searched = false;
    const auto picker = Picker([&](TfrmChoiceGrid &aForm) {
        // Nothing typed to look for: the search box lies over the list, which is not read yet.
        auto *addon = aForm.findChild<TframePlaceSearchaddon *>();
        ASSERT_TRUE(addon);
        ASSERT_TRUE(addon->isVisible());
        EXPECT_FALSE(aForm.GridWithSearch()->DataSet()->Active());
        // The count of page requests before the refused searches; an equal count afterwards shows
        // that neither attempt reached the server.
        const int pages = ProcedureRequests(QStringLiteral("TT_viewPlaceSelectSearchLikeOrderByPagination"));

        QTest::keyClicks(addon->SearchEdit(), QStringLiteral("K"));
        QTest::keyClick(addon->SearchEdit(), Qt::Key_Return);
        ASSERT_EQ(Messages.Warnings, QStringList{QStringLiteral("Wpisz co najmniej dwa znaki w polu Wyszukaj..")});
        // The button has to refuse the same single character as the Return key did, which brings
        // the warnings to two.
        addon->SearchButton()->click();
        EXPECT_EQ(Messages.Warnings.size(), 2);
        EXPECT_TRUE(addon->isVisible());
        EXPECT_EQ(ProcedureRequests(QStringLiteral("TT_viewPlaceSelectSearchLikeOrderByPagination")), pages);

        // The refused "K" is still in the box, so these keys complete it to "Krak".
        QTest::keyClicks(addon->SearchEdit(), QStringLiteral("rak"));
        QTest::keyClick(addon->SearchEdit(), Qt::Key_Return);
        EXPECT_FALSE(addon->isVisible());
        EXPECT_TRUE(aForm.OkButton()->isEnabled());
        searched = true;
        Choose(aForm, krakow);
    });
    Control<QToolButton>(*window, "BitBtnPlace")->click();
    ASSERT_TRUE(searched);
    EXPECT_EQ(Pickers, 1);
    EXPECT_EQ(Control<QLineEdit>(*window, "edDriverPlace")->text(), QStringLiteral("Kraków"));
    // The resident had no place before, so the postal code was filled in by the choice as well.
    EXPECT_EQ(Control<QLineEdit>(*window, "edDriverZipCode")->text(), QStringLiteral("30-001"));
    EXPECT_EQ(Frame(*window).Person()->Place_ID(), krakow);
    EXPECT_TRUE(Control<QToolButton>(*window, "BitBtn3")->isEnabled());
}

TEST_F(PersonEditorAddresses, ThePlacePreviewOpensThePlacesPropertiesWithItsPoint)
{
    TScreenRegistry registry = Screens();
    // The preview opens a registered screen, so the territory's screens are added before the
    // button is clicked.
    RegisterTerritorialDivisionScreens(registry);
    const int krakow = PlaceId(QStringLiteral("Kraków"));
    std::unique_ptr<TPerson> person = Person(TPerson::ptResident);
    person->SetPlace_ID(krakow);
    const auto window = Open(*person);
    QString caption, title, name;
    bool panel = false, readOnly = false;
    // Set up before the click, because a modal window holds up the click until it is closed. The
    // work copies what it needs into locals and then presses OK, which lets the click return.
    TOnModal<TfrmBaseEditor> properties([&](TfrmBaseEditor &aWindow) {
        caption = aWindow.Caption();
        title = aWindow.Title();
        name = Control<QLineEdit>(aWindow, "edName")->text();
        readOnly = !Control<QLineEdit>(aWindow, "edName")->isEnabled();
        panel = aWindow.findChild<TframeGeoPointShow *>(QStringLiteral("pnlGeoPoint")) != nullptr;
        Control<QPushButton>(aWindow, "btnOk")->click();
    });
    Control<QToolButton>(*window, "BitBtn3")->click();
    ASSERT_TRUE(properties.Ran);
    EXPECT_EQ(caption, QStringLiteral("Właściwości..."));
    EXPECT_EQ(title, QStringLiteral("Miejscowość"));
    EXPECT_EQ(name, QStringLiteral("Kraków"));
    EXPECT_TRUE(readOnly);
    EXPECT_TRUE(panel);
}

TEST_F(PersonEditorAddresses, StreetBuildingAndHouseNumberMakeTheAddress)
{
    const int krakow = PlaceId(QStringLiteral("Kraków"));
    const int street = AddStreet(krakow, QStringLiteral("X"), {QStringLiteral("5"), QStringLiteral("7")});
    struct TCase
    {
        bool buildings;
        const char *street;
        // Null when the building list is hidden and there is nothing to choose in it.
        const char *building;
        const char *number;
        QString address;
    };
    // The slash stands only between a building and a number: "5" and "3" give "X 5/3", while a
    // number without a building follows the street after a space, "X 3". A blank number is trimmed
    // away and leaves "X 5" with no slash.
    const QList<TCase> cases = {
        {true, "X", "5", "3", QStringLiteral("X 5/3")},
        {true, "X", "5", " ", QStringLiteral("X 5")},
        {true, "X", "wybierz", "3", QStringLiteral("X 3")},
        {false, "X", nullptr, "3", QStringLiteral("X 3")},
        // No street chosen: the address typed before stays.
        {true, "wybierz", "wybierz", "3", QStringLiteral("stary adres")},
    };
    for (const TCase &c : cases) {
        // The last flag decides whether the building list is shown, as the isHidden check below
        // confirms.
        PutRequired(false, false, true, c.buildings);
        std::unique_ptr<TPerson> person = Person(TPerson::ptResident);
        person->SetPlace_ID(krakow);
        person->SetAddress(QStringLiteral("stary adres"));
        const auto window = Open(*person);
        const QString name =
            QStringLiteral("%1 %2 %3").arg(QLatin1String(c.street), QLatin1String(c.building), QLatin1String(c.number));
        auto *streets = Control<QComboBox>(*window, "cbxAddrStreet");
        auto *buildings = Control<QComboBox>(*window, "cbxAddrBuilding");
        EXPECT_FALSE(Control<QWidget>(*window, "panAddressEx")->isHidden());
        EXPECT_EQ(buildings->isHidden(), !c.buildings);
        ASSERT_TRUE(streets->isEnabled());
        streets->setCurrentIndex(streets->findText(QLatin1String(c.street)));
        // Setting the index from code does not emit activated, which Qt keeps for a choice made by
        // the user, so it is sent by hand to make the editor react to the street.
        Q_EMIT streets->activated(streets->currentIndex());
        if (c.building) {
            // Index 0 is "wybierz"; the building list opens up from index 1 on, when there is a
            // street whose buildings it can show.
            EXPECT_EQ(buildings->isEnabled(), streets->currentIndex() > 0) << name.toStdString();
            buildings->setCurrentIndex(buildings->findText(QLatin1String(c.building)));
        }
        Control<QLineEdit>(*window, "edAddrNr")->setText(QLatin1String(c.number));

        // Read into a fresh person, so the expected values, "stary adres" included, must come from
        // the controls and not from the person the window was opened with.
        std::unique_ptr<TPerson> read = Person(TPerson::ptResident);
        Frame(*window).GetValuesFromInterface(read.get());
        EXPECT_EQ(read->Address(), c.address) << name.toStdString();
        EXPECT_EQ(read->DriverStreet_ID(), QLatin1String(c.street) == QLatin1String("X") ? street : 0)
            << name.toStdString();
        // A building id is expected only if the list was shown and "5" was chosen in it; "wybierz"
        // has to read back as 0.
        const bool building = c.buildings && QLatin1String(c.building) == QLatin1String("5");
        EXPECT_EQ(read->DriverStreetBuilding_ID() != 0, building) << name.toStdString();
        EXPECT_EQ(read->AddressNumber(), QString::fromLatin1(c.number).trimmed()) << name.toStdString();
    }
}

TEST_F(PersonEditorAddresses, TheStreetRowReadsAndTabsLeftToRightWhereverTheFrameWasMade)
{
    // The frame made in its window, as the program makes it, or made alone and handed to the window.
    for (const bool inWindow : {true, false}) {
        for (const bool buildings : {true, false}) {
            SCOPED_TRACE(testing::Message() << "in window " << inWindow << ", buildings " << buildings);
            PutRequired(false, false, true, buildings);
            std::unique_ptr<TPerson> person = Person(TPerson::ptResident);
            person->SetPlace_ID(PlaceId(QStringLiteral("Kraków")));
            auto window = std::make_unique<TfrmBaseEditor>();
            // Without a parent the frame builds its controls before it belongs to a window, and
            // SetFrame brings it in later. Both ways must give the same positions and the same Tab
            // order.
            auto *frame = inWindow ? new TframePersonEditor(window.get()) : new TframePersonEditor;
            window->SetFrame(frame);
            frame->SetdmMain(DataModule.get());
            window->Initialize(person.get(), false, {}, nullptr);
            window->show();
            // Lets the pending layout and show events run, since the positions and visibility
            // checked below are not settled before that.
            QCoreApplication::processEvents();

            auto *row = Control<QWidget>(*window, "panAddressEx");
            ASSERT_TRUE(row->isVisible());
            // Finds a caption through its buddy link instead of its name, so the check also fails
            // if a caption is not tied to its control.
            const auto labelOf = [row](QWidget *aControl) -> QWidget * {
                for (QLabel *label : row->findChildren<QLabel *>())
                    if (label->buddy() == aControl)
                        return label;
                return nullptr;
            };
            // This list is the expected order both on the screen and for the Tab key; the building
            // list joins it only when it is shown.
            QList<QWidget *> controls = {Control<QComboBox>(*window, "cbxAddrStreet")};
            if (buildings)
                controls.append(Control<QComboBox>(*window, "cbxAddrBuilding"));
            controls.append(Control<QLineEdit>(*window, "edAddrNr"));
            // Each caption just left of its control, the pairs left to right.
            int right = -1;
            // Each caption must start to the right of where the previous control starts. The
            // initial -1 lets the first caption stand at x = 0.
            for (QWidget *control : controls) {
                QWidget *label = labelOf(control);
                ASSERT_TRUE(label) << control->objectName().toStdString();
                EXPECT_TRUE(label->isVisible()) << control->objectName().toStdString();
                EXPECT_GT(label->x(), right) << control->objectName().toStdString();
                EXPECT_GT(control->x(), label->x()) << control->objectName().toStdString();
                right = control->x();
            }
            EXPECT_EQ(Control<QComboBox>(*window, "cbxAddrBuilding")->isVisible(), buildings);
            // Tab: from the address through the row to the second address's switch (the building
            // list takes its turn once a street is chosen).
            QStringList stops;
            QWidget *control = Control<QLineEdit>(*window, "edDriverAddress");
            // The two extra stops are the address edit in front and the check box behind: five
            // with the building list, four without. The focus chain is a ring, so a missing stop
            // makes the walk go on past the check box and the names differ. Being enabled is not
            // asked for, so a building list still waiting for a street counts too.
            while (stops.size() < controls.size() + 2) {
                if (control->isVisible() && (control->focusPolicy() & Qt::TabFocus))
                    stops.append(control->objectName());
                control = control->nextInFocusChain();
            }
            QStringList expected = {QStringLiteral("edDriverAddress")};
            for (QWidget *field : controls)
                expected.append(field->objectName());
            expected.append(QStringLiteral("cbAddress"));
            EXPECT_EQ(stops.join(u' ').toStdString(), expected.join(u' ').toStdString());
        }
    }
}

TEST_F(PersonEditorAddresses, UncheckingTheSecondAddressClearsItOnReadBack)
{
    const int krakow = PlaceId(QStringLiteral("Kraków"));
    const int lodz = PlaceId(QStringLiteral("Łódź"));
    for (const int mainRegistered : {1, 0}) {
        // The setting decides which address comes first. With 1 the first page holds Place and
        // Address, here Kraków; with 0 it holds the Mail fields, here Łódź, and the captions swap
        // with it.
        SetRegisteredAddressEnabled(mainRegistered);
        std::unique_ptr<TPerson> person = Person(TPerson::ptResident);
        person->SetPlace_ID(krakow);
        person->SetZipCode(QStringLiteral("30-001"));
        person->SetAddress(QStringLiteral("ul. Floriańska 3"));
        person->SetMailPlace_ID(lodz);
        person->SetMailZipCode(QStringLiteral("90-001"));
        person->SetMailAddress(QStringLiteral("ul. Piotrkowska 10"));
        const auto window = Open(*person);
        auto *pages = Control<QTabWidget>(*window, "pcAddress");
        auto *second = Control<QCheckBox>(*window, "cbAddress");
        const QString caption =
            mainRegistered ? QStringLiteral("Adres zameldowania") : QStringLiteral("Adres zamieszkania");
        EXPECT_EQ(pages->tabText(0), caption);
        EXPECT_EQ(second->text(), mainRegistered ? QStringLiteral("adres zamieszkania inny niż zameldowania")
                                                 : QStringLiteral("adres zameldowania inny niż zamieszkania"));
        EXPECT_TRUE(second->isChecked());
        EXPECT_TRUE(pages->isTabVisible(1));
        EXPECT_EQ(Control<QLineEdit>(*window, "edDriverPlace")->text(),
                  mainRegistered ? QStringLiteral("Kraków") : QStringLiteral("Łódź"));

        // The second page shows its own address and keeps what is typed there.
        pages->setCurrentIndex(1);
        EXPECT_EQ(Control<QLineEdit>(*window, "edDriverPlace")->text(),
                  mainRegistered ? QStringLiteral("Łódź") : QStringLiteral("Kraków"));
        // Both pages share the same edits, so the typed text has to be stored when the page is
        // left and loaded again on return. Going to page 0 and back tests both directions.
        Control<QLineEdit>(*window, "edDriverAddress")->setText(QStringLiteral("nowy adres"));
        pages->setCurrentIndex(0);
        pages->setCurrentIndex(1);
        EXPECT_EQ(Control<QLineEdit>(*window, "edDriverAddress")->text(), QStringLiteral("nowy adres"));

        second->click();
        EXPECT_FALSE(pages->isTabVisible(1));
        // The second page was the current one, so hiding it must also bring the first page back.
        EXPECT_EQ(pages->currentIndex(), 0);
        std::unique_ptr<TPerson> read = Person(TPerson::ptResident);
        Frame(*window).GetValuesFromInterface(read.get());
        // The address of the hidden page is the one to be emptied, whichever fields it is stored
        // in: the Mail fields with 1, the main ones with 0. The "nowy adres" typed there must not
        // come back.
        if (mainRegistered) {
            EXPECT_EQ(read->Address(), QStringLiteral("ul. Floriańska 3"));
            EXPECT_EQ(read->Place_ID(), krakow);
            EXPECT_EQ(read->MailAddress(), QString());
            EXPECT_EQ(read->MailZipCode(), QString());
            EXPECT_EQ(read->MailPlace_ID(), 0);
        } else {
            EXPECT_EQ(read->MailAddress(), QStringLiteral("ul. Piotrkowska 10"));
            EXPECT_EQ(read->MailPlace_ID(), lodz);
            EXPECT_EQ(read->Address(), QString());
            EXPECT_EQ(read->ZipCode(), QString());
            EXPECT_EQ(read->Place_ID(), 0);
        }
    }
}

TEST_F(PersonEditorAddresses, ClearingThePlaceAsksFirst)
{
    std::unique_ptr<TPerson> person = WarsawResident();
    const auto window = Open(*person);
    auto *clear = Control<QToolButton>(*window, "BitBtnPlaceClear");
    ASSERT_TRUE(clear->isEnabled());
    // The recorded answer is No, so the click must ask and then change nothing.
    Messages.Answer = false;
    clear->click();
    // The whole list is compared, so exactly one question may have been asked up to here.
    EXPECT_EQ(Messages.Questions,
              QStringList{QStringLiteral("Czy na pewno chcesz usunąć przypisanie miejscowości do osoby?")});
    EXPECT_EQ(Frame(*window).Person()->Place_ID(), PlaceId(QStringLiteral("Warszawa")));
    Messages.Answer = true;
    clear->click();
    EXPECT_EQ(Frame(*window).Person()->Place_ID(), 0);
    EXPECT_EQ(Control<QLineEdit>(*window, "edDriverPlace")->text(), QString());
    // With no place left there is nothing to clear or preview, so both buttons go grey.
    EXPECT_FALSE(clear->isEnabled());
    EXPECT_FALSE(Control<QToolButton>(*window, "BitBtn3")->isEnabled());
}

} // namespace
