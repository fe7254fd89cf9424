// The address frame of the company editor against the project's server: the place found by the
// postal code (one place taken, several offered in the list, too short a code not looked up), the
// place edit, the legal title's dates and the same place chosen again.
#include "companies/widgets/AddressEditorFrame.h"

#include "core/objects/GeoPoint.h"
#include "territory/model/Address.h"
#include "territory/model/TerritorialDivision.h"
#include "tests/companies/widgets/CompanyEditorFixture.h"
#include "tests/support/OnModal.h"
#include "ui/choice/ChoiceGrid.h"
#include "ui/widgets/DateTimePicker.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace {

constexpr int OnePlace = 90001;

class AddressFrame : public TCompanyEditorFixture
{
protected:
    AddressFrame()
    {
        Harness.Server().database().exec(QStringLiteral(
            "INSERT INTO tt_places (id, name, zip_code, latitude, longitude) VALUES"
            " (90001, 'Jednowo', '87-654', 53.125, 18.25), (90002, 'Dwojewo Górne', '87-655', 53.5, 18.5),"
            " (90003, 'Dwojewo Dolne', '87-655', 53.6, 18.6)"));
        Address = Create<TAddress>(DataModule.get());
        Frame.SetdmMain(DataModule.get());
        Frame.PrepareInterface(Address.get(), false, {});
    }
    // Types aText into the postal code as the clerk does and leaves the field.
    void TypeZipCode(const QString &aText)
    {
        auto *edit = Control<QLineEdit>(Frame, "edZipCode");
        edit->clear();
        QTest::keyClicks(edit, aText);
        Frame.edZipCodeExit();
    }
    int Lookups() const
    {
        int count = 0;
        for (const server::JournalEntry &entry : Harness.Journal())
            count += entry.target.contains("TT_viewPlaceSelectSearchLikeOrderBy") ||
                             entry.body.contains("TT_viewPlaceSelectSearchLikeOrderBy\"")
                         ? 1
                         : 0;
        return count;
    }

    std::unique_ptr<TAddress> Address;
    TframeAddress Frame;
};

TEST_F(AddressFrame, ThePostalCodeFindsThePlace)
{
    // Two characters look nothing up.
    int lookups = Lookups();
    TypeZipCode(QStringLiteral("87"));
    EXPECT_EQ(Lookups(), lookups);
    EXPECT_EQ(Address->Place()->Id(), 0);

    // Five digits of one place: the place is taken with its point, the code gets its hyphen.
    TypeZipCode(QStringLiteral("87654"));
    EXPECT_EQ(Lookups(), lookups + 1);
    EXPECT_EQ(Address->Place()->Id(), OnePlace);
    EXPECT_EQ(Control<QLineEdit>(Frame, "edPlace")->text(), QStringLiteral("Jednowo"));
    EXPECT_EQ(Control<QLineEdit>(Frame, "edZipCode")->text(), QStringLiteral("87-654"));
    EXPECT_DOUBLE_EQ(Address->GeoPoint()->Latitude().AsDouble(), 53.125);
    EXPECT_TRUE(Address->Changed());
    EXPECT_TRUE(Frame.Validate());

    // Leaving the code untouched looks nothing up again.
    lookups = Lookups();
    Frame.edZipCodeExit();
    EXPECT_EQ(Lookups(), lookups);

    // A code of several places offers them in the list; the list cancelled keeps the place.
    Control<QLineEdit>(Frame, "edPlace")->setText(QString());
    TOnModal<TfrmChoiceGrid> list([](TfrmChoiceGrid &aList) { aList.reject(); });
    TypeZipCode(QStringLiteral("87655"));
    EXPECT_TRUE(list.Ran);
    EXPECT_EQ(Address->Place()->Id(), OnePlace);
}

TEST_F(AddressFrame, ThePlaceEditOpensTheListOnlyForAnotherText)
{
    Frame.SetPlace(OnePlace);
    auto *place = Control<QLineEdit>(Frame, "edPlace");
    for (const auto &[text, opens] :
         {std::pair{QStringLiteral("Jednowo"), false}, std::pair{QStringLiteral("jednowo "), false},
          std::pair{QStringLiteral("Dwojewo"), true}}) {
        place->setText(text);
        TOnModal<TfrmChoiceGrid> list([](TfrmChoiceGrid &aList) { aList.reject(); });
        Frame.edPlaceExit();
        QApplication::processEvents();
        EXPECT_EQ(list.Ran, opens) << text.toStdString();
    }
    EXPECT_EQ(Address->Place()->Id(), OnePlace);
}

TEST_F(AddressFrame, TheSamePlaceChosenAgainChangesNothing)
{
    Frame.SetPlace(OnePlace);
    Address->SetChanged(false);
    int changes = 0;
    Frame.OnChanging = [&changes](QObject *) { ++changes; };
    Frame.SetPlace(OnePlace);
    EXPECT_FALSE(Address->Changed());
    EXPECT_EQ(changes, 0);
    Frame.SetPlace(90002);
    EXPECT_TRUE(Address->Changed());
    EXPECT_EQ(changes, 1);
}

TEST_F(AddressFrame, TheLegalTitleCarriesItsDates)
{
    auto *title = Control<QComboBox>(Frame, "cbOwnerType");
    auto *from = Control<TDateTimePicker>(Frame, "edDateFrom");
    auto *to = Control<TDateTimePicker>(Frame, "edDateTo");
    ASSERT_GT(title->count(), 1) << "the demo's legal titles";
    EXPECT_EQ(title->itemText(0), TframeAddress::NotSpecified);
    // A new address: today in both pickers, their boxes cleared and the pickers disabled.
    for (TDateTimePicker *picker : {from, to}) {
        EXPECT_FALSE(picker->Checked());
        EXPECT_FALSE(picker->isEnabled());
        EXPECT_EQ(picker->DateTime().DatePart(), Date().DatePart());
    }
    // A title with both dates, then "<nie określono>" again: the dates go with it.
    title->setCurrentIndex(1);
    emit title->activated(1);
    EXPECT_TRUE(from->isEnabled());
    from->SetChecked(true);
    to->SetChecked(true);
    Frame.GetValuesFromInterface(Address.get());
    EXPECT_GT(Address->CompanyAddressOwnerType()->Id(), 0);
    EXPECT_GT(Address->DateFrom().Value(), 0);
    title->setCurrentIndex(0);
    emit title->activated(0);
    EXPECT_FALSE(from->Checked());
    EXPECT_FALSE(to->Checked());
    Frame.GetValuesFromInterface(Address.get());
    EXPECT_EQ(Address->CompanyAddressOwnerType()->Id(), 0);
    EXPECT_EQ(Address->DateFrom().Value(), 0);
    EXPECT_EQ(Address->DateTo().Value(), 0);
}

} // namespace
