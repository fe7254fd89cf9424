// The place editor against the project's server with the demo's division: re-casing the name, the
// lock of a place from the official register, the type entry "_wybierz", choosing another or the
// same country, a chosen record the server no longer has, and the windows the place opens.
#include "territory/widgets/PlaceEditorFrame.h"
#include "territory/widgets/DBClassesTerritorialDivisionHelper.h"

#include "core/app/MainDM.h"
#include "core/objects/GeoPoint.h"
#include "server/faults/Faults.h"
#include "server/store/Database.h"
#include "territory/model/TerritorialDivision.h"
#include "territory/widgets/GeoPointEditorFrame.h"
#include "territory/widgets/GeoPointEditorFrm.h"
#include "territory/widgets/GeoPointShowFrame.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/OnModal.h"
#include "ui/editors/BaseEditorForm.h"
#include "ui/widgets/ScreenRegistry.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Runs the place editing frame on a place read from a test server, either by calling the frame
// directly or by letting the place open its own modal windows. In the direct tests the data goes
// from Place through PrepareInterface into the widgets, is changed by clicks or TakeChosen, and
// returns to Place through GetValuesFromInterface. Changes to Place, such as clearing its base
// symbol, are made before Prepare, which sets up the widgets from it. A TOnModal handler has to
// exist before the call that opens a window, because that call does not return until the handler
// has closed it.
TEST(PlaceNameCase, WordsAreCapitalisedAndTheParticlesStaySmall)
{
    struct TCase
    {
        const char *Typed;
        const char *Expected;
    };
    // The second row is the first one in capitals and expects the same result, so the particles
    // are lowered whatever case was typed. A hyphen starts a new word: "bielsko-biała" becomes
    // "Bielsko-Biała".
    for (const TCase &c :
         {TCase{"nowy targ k. krakowa nad dunajcem", "Nowy Targ k. Krakowa nad Dunajcem"},
          TCase{"NOWY TARG K. KRAKOWA NAD DUNAJCEM", "Nowy Targ k. Krakowa nad Dunajcem"},
          TCase{"bielsko-biała", "Bielsko-Biała"}, TCase{"stare pole pod lasem", "Stare Pole pod Lasem"}})
        EXPECT_EQ(TframePlace::RevertName(QString::fromUtf8(c.Typed)), QString::fromUtf8(c.Expected)) << c.Typed;
}

class PlaceEditor : public ::testing::Test, public TDataModuleFixture
{
protected:
    PlaceEditor()
    {
        RegisterTerritorialDivisionClasses();
        SeedDemo();
        Place = Create<TPlace>(DataModule.get());
        // The demo rows must be seeded by now, since the place is picked from them. Taking the
        // lowest id with a borough makes the choice repeatable and gives the tests a place whose
        // borough level is filled.
        const int id = static_cast<int>(server::toInt64(
            Harness.Server().database().scalar(QStringLiteral("SELECT MIN(id) FROM tt_places WHERE borough_id > 0"))));
        // An EXPECT, because the ASSERT macros return from the function and cannot be used in a
        // constructor.
        EXPECT_TRUE(Place->ReadFromDatabase(id));
    }
    // Both the type and the object name must match, because findChild returns null if either
    // differs. The failure is logged with the name before the caller uses the pointer.
    template <class T> T *Control(const QWidget &aFrame, const char *aName)
    {
        T *control = aFrame.findChild<T *>(QLatin1String(aName));
        EXPECT_TRUE(control) << aName;
        return control;
    }
    void Prepare(TframePlace &aFrame, bool aReadOnly = false)
    {
        // The data module goes in first: PrepareInterface needs it to fill the type list from the
        // server.
        aFrame.SetdmMain(DataModule.get());
        aFrame.PrepareInterface(Place.get(), aReadOnly, {});
    }
    // The frames work on this object through a raw pointer. It outlives them, since they are
    // locals of the test bodies and the fixture is destroyed later.
    std::unique_ptr<TPlace> Place;
};

TEST_F(PlaceEditor, APlaceFromTheRegisterIsLockedWhileBothNameButtonsWork)
{
    // The base symbol is what locks the place, so without one the disabled controls below would
    // prove nothing.
    ASSERT_FALSE(Place->BaseSymbol().isEmpty());
    TframePlace frame;
    Prepare(frame);
    auto *name = Control<QLineEdit>(frame, "edName");
    EXPECT_FALSE(name->isEnabled());
    EXPECT_FALSE(Control<QComboBox>(frame, "cbType")->isEnabled());
    for (const char *button :
         {"bitbtnChoiceCountry", "bitbtnChoiceProvince", "bitbtnChoiceDistrict", "bitbtnChoiceBorough"})
        EXPECT_FALSE(Control<QToolButton>(frame, button)->isEnabled()) << button;
    // The edit is disabled, yet the buttons still change its text. The second click starts from
    // the capitals and must give the same text as re-casing the original name.
    Control<QToolButton>(frame, "BitBtnUppercaseName")->click();
    EXPECT_EQ(name->text(), Place->Name().toUpper());
    Control<QToolButton>(frame, "BitBtnRevertName")->click();
    EXPECT_EQ(name->text(), TframePlace::RevertName(Place->Name()));

    // Its type comes from the server's list, selected.
    EXPECT_EQ(Control<QComboBox>(frame, "cbType")->currentText(), Place->PlaceType()->Name());
    EXPECT_GT(Control<QComboBox>(frame, "cbType")->count(), 1);
}

TEST_F(PlaceEditor, APlaceWithoutATypeOffersChooseAndIsRefusedOnIt)
{
    // With the base symbol left in place the type list would stay disabled. Type id 0 is the state
    // shown as "_wybierz".
    Place->SetBaseSymbol(QString());
    Place->PlaceType()->Clear();
    Place->PlaceType()->SetId(0);
    TframePlace frame;
    Prepare(frame);
    auto *type = Control<QComboBox>(frame, "cbType");
    EXPECT_EQ(type->currentText(), QStringLiteral("_wybierz"));
    EXPECT_TRUE(type->isEnabled());
    EXPECT_FALSE(frame.Validate());
    type->setCurrentIndex(1);
    EXPECT_TRUE(frame.Validate());
    // The id is checked besides the name because the place entered this test with type id 0; a
    // name copied alone would leave it there.
    frame.GetValuesFromInterface(Place.get());
    EXPECT_EQ(Place->PlaceType()->Name(), type->currentText());
    EXPECT_GT(Place->PlaceType()->Id(), 0);
}

TEST_F(PlaceEditor, AnotherCountryEmptiesTheLevelsBelowAndTheSameCountryKeepsThem)
{
    Place->SetBaseSymbol(QString());
    TframePlace frame;
    Prepare(frame);
    auto *province = Control<QLineEdit>(frame, "edProvinceName");
    const QString provinceName = province->text();
    ASSERT_FALSE(provinceName.isEmpty());

    // Passing the id the place already has is what happens when the user picks the same country
    // again, and the lower levels must survive it.
    frame.TakeChosen(TframePlace::lvCountry, Place->Country()->Id());
    EXPECT_EQ(province->text(), provinceName);
    EXPECT_FALSE(Control<QLineEdit>(frame, "edBoroughName")->text().isEmpty());

    // A record the server no longer has leaves the division as it was.
    frame.TakeChosen(TframePlace::lvCountry, 999999);
    // Comparing the whole list shows that exactly one error was raised, so the earlier choice of
    // the same country reported nothing.
    EXPECT_EQ(Messages.Errors, QStringList{QStringLiteral("Nie można odczytać wybranego rekordu.")});
    EXPECT_EQ(province->text(), provinceName);

    const qint64 other = Harness.Server().database().insert(
        QStringLiteral("INSERT INTO tt_countries (name, symbol) VALUES ('Czechy', 'CZ')"));
    frame.TakeChosen(TframePlace::lvCountry, static_cast<int>(other));
    EXPECT_EQ(Control<QLineEdit>(frame, "edCountryShort")->text(), QStringLiteral("CZ"));
    for (const char *edit : {"edProvinceName", "edDistrictName", "edBoroughName"})
        EXPECT_TRUE(Control<QLineEdit>(frame, edit)->text().isEmpty()) << edit;
    // The emptied levels must reach the place as id 0, not leave the old province under the new
    // country.
    frame.GetValuesFromInterface(Place.get());
    EXPECT_EQ(Place->Country()->Id(), other);
    EXPECT_EQ(Place->Province()->Id(), 0);
}

TEST_F(PlaceEditor, AnInsertWhoseParentListFailsOpensNoWindow)
{
    TScreenRegistry registry = Screens();
    RegisterPlaceScreens(registry);
    // Added after the fixture has read its place, so the fault can hit only requests made from
    // here on.
    Harness.AddFault(server::Fault::respond("POST", "GetDataSet", 500, "Internal Server Error"));
    // Should a window open after all, the handler cancels it, so the test fails on Ran instead of
    // waiting for a user.
    TOnModal<TfrmBaseEditor> window(
        [](TfrmBaseEditor &aWindow) { aWindow.findChild<QPushButton *>(QStringLiteral("bitbtnCancel"))->click(); });
    EXPECT_FALSE(Place->UserInsert({}, -1, -1));
    EXPECT_FALSE(window.Ran);
}

TEST_F(PlaceEditor, ThePropertiesWindowShowsThePlaceReadOnlyWithItsGeoPoint)
{
    TScreenRegistry registry = Screens();
    RegisterPlaceScreens(registry);
    QString caption, name, latitude;
    // Each flag starts at the opposite of the value expected for it, so a handler that did not run
    // cannot pass the checks.
    bool panel = false, nameEnabled = true, mapButton = false, mapButtonEnabled = false, editButton = true;
    TOnModal<TfrmBaseEditor> window([&](TfrmBaseEditor &aWindow) {
        caption = aWindow.Caption();
        name = aWindow.findChild<QLineEdit *>(QStringLiteral("edName"))->text();
        nameEnabled = aWindow.findChild<QLineEdit *>(QStringLiteral("edName"))->isEnabled();
        // A missing panel is noted rather than asserted here, so that the OK click below is still
        // reached and the window closes.
        const auto *geoPoint = aWindow.findChild<TframeGeoPointShow *>(QStringLiteral("pnlGeoPoint"));
        panel = geoPoint != nullptr;
        if (geoPoint) {
            latitude = geoPoint->lbLatitude()->text();
            // isHidden reports the button's own hidden state, whether or not the windows around it
            // are on screen.
            mapButton = !geoPoint->btnShowMap()->isHidden();
            mapButtonEnabled = geoPoint->btnShowMap()->isEnabled();
            editButton = geoPoint->btnGeoPointEdit()->isEnabled();
        }
        aWindow.findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
    });
    Place->UserShowProperty({false}, -1, -1);
    EXPECT_TRUE(window.Ran);
    EXPECT_EQ(caption, QStringLiteral("Właściwości..."));
    EXPECT_EQ(name, Place->Name());
    EXPECT_FALSE(nameEnabled);
    ASSERT_TRUE(panel);
    EXPECT_EQ(latitude, TframeGeoPointShow::ValueText(Place->GeoPoint()->Latitude()));
    EXPECT_TRUE(mapButton) << "the place's point can be looked up on the map";
    EXPECT_TRUE(mapButtonEnabled) << "and the button takes the click";
    EXPECT_FALSE(editButton) << "a read-only window edits no point";
}

TEST_F(PlaceEditor, APointSavedUnchangedIsStoredAsItWasAndATypedAltitudeBelowSeaLevelIsKept)
{
    // Long fractions and a very high altitude: rounding or a range limit in the dialog's fields
    // would change them, and the comparison after saving would show it.
    Place->GeoPoint()->SetLatitude(52.12345678901234);
    Place->GeoPoint()->SetLongitude(21.98765432109876);
    Place->GeoPoint()->SetAltitude(12000.4);
    ASSERT_TRUE(Place->WriteToDatabase());
    // Reads into a new object each time, so the checks see what the database holds and not what an
    // edited object remembers.
    const auto readBack = [this]() {
        std::unique_ptr<TPlace> stored = Create<TPlace>(DataModule.get());
        EXPECT_TRUE(stored->ReadFromDatabase(Place->Id()));
        return stored;
    };
    std::unique_ptr<TPlace> before = readBack();

    // "Zapisz" in the point's dialog without touching a field, then the place saved.
    TframeGeoPointShow panel;
    // The panel edits the point inside "before", which is why saving that place stores the
    // dialog's result. Place itself stays untouched as the reference.
    panel.PrepareInterface(before->GeoPoint(), false, {});
    TOnModal<TfrmGeoPoint> untouched([](TfrmGeoPoint &aForm) { aForm.bitbtnSave()->click(); });
    panel.btnGeoPointEdit()->click();
    ASSERT_TRUE(untouched.Ran);
    ASSERT_TRUE(before->WriteToDatabase());
    std::unique_ptr<TPlace> after = readBack();
    EXPECT_TRUE(after->GeoPoint()->IsEqual(Place->GeoPoint()))
        << after->GeoPoint()->Latitude().AsString().toStdString() << " "
        << after->GeoPoint()->Altitude().AsString().toStdString();

    // A place below sea level: the typed altitude arrives as typed.
    panel.PrepareInterface(after->GeoPoint(), false, {});
    TOnModal<TfrmGeoPoint> typed([](TfrmGeoPoint &aForm) {
        QAbstractSpinBox *altitude = aForm.frameGeoPoint()->jvsedAltitude();
        altitude->setFocus();
        // Selecting the old value makes the typed text replace it. The keys arrive one at a time,
        // so the box must also accept the unfinished "-" and "-1." on the way to -1.8.
        altitude->selectAll();
        QTest::keyClicks(altitude, QStringLiteral("-1.8"));
        aForm.bitbtnSave()->click();
    });
    panel.btnGeoPointEdit()->click();
    ASSERT_TRUE(typed.Ran);
    ASSERT_TRUE(after->WriteToDatabase());
    std::unique_ptr<TPlace> below = readBack();
    EXPECT_EQ(below->GeoPoint()->Altitude(), Variant(-1.8));
    // The latitude has now been through three saves and two dialogs, and a changed altitude must
    // not disturb it.
    EXPECT_EQ(below->GeoPoint()->Latitude(), Variant(52.12345678901234));
}

} // namespace
