// The rounding bounds, group properties and amount-reduction editors headless: the bounds that
// must rise, the cap and the exact grosze of what is typed; a group parameter shown as a number
// when it is one; a free number that carries a name; and the windows reached through the items'
// own operations against the project's server.
#include "cards/model/FarePriceReduction.h"
#include "cards/widgets/DBClassesFarePriceReductionHelper.h"
#include "cards/widgets/TAmountReductionFrame.h"
#include "cards/widgets/TFarePriceReductionEditorFrame.h"
#include "cards/widgets/TFarePriceReductionGroupFrame.h"
#include "cards/widgets/TReductionRoundMethodParamFrame.h"
#include "core/app/ProgramSeams.h"
#include "platform/seam/Seam.h"
#include "server/methods/CardOffice.h"
#include "server/methods/FareReductions.h"
#include "server/methods/Privileges.h"
#include "server/methods/ReductionEditor.h"
#include "tests/core/ServerGlobalsFixture.h"
#include "tests/support/OnModal.h"
#include "ui/editors/BaseEditorForm.h"
#include "ui/widgets/ScreenRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Builds a round-method parameter with fixed texts and the given id and bounds, and hands its
// ownership to the caller. The bounds are whole grosze, so 500 stands for 5,00 zł. The id matters
// too: with 6 the tests below work on the two bound boxes, with 2 they expect the frame to hide
// their panel.
std::unique_ptr<TReductionRoundMethodParam> Bounds(int aId, int aRound5gr, int aRound10gr)
{
    auto param = Create<TReductionRoundMethodParam>();
    param->SetId(aId);
    param->SetName(QStringLiteral("Progowa"));
    param->SetDescription(QStringLiteral("Trzy progi"));
    param->SetRound5gr(aRound5gr);
    param->SetRound10gr(aRound10gr);
    return param;
}

// Looks a spin box up by its Qt object name anywhere below the frame. The name must belong to a
// QDoubleSpinBox there: findChild returns null otherwise, and the callers use the result at once.
QDoubleSpinBox *Bound(QWidget &aFrame, const char *aName)
{
    return aFrame.findChild<QDoubleSpinBox *>(QLatin1String(aName));
}

// Each case is pushed through Validate, then the result and the mark on each box are compared.
// Equal bounds are not enough: 5.00 / 5.00 marks the second box alone, while 0.00 / 0.00 breaks
// both rules and marks both boxes.
TEST(ReductionRoundMethodParamFrame, TheSecondBoundMustRiseAboveTheFirstAndTheFirstAboveZero)
{
    struct Case
    {
        // Amounts in złoty as the spin boxes hold them, not grosze as in the parameter.
        double to5, to10;
        bool to5Marked, to10Marked;
    };
    // The order matters as well: the first case marks edTo10 and the second expects it unmarked,
    // so marks left from an earlier round would show up as failures. 5.00 / 4.99 misses by one
    // grosz, and the last pair is the valid one.
    const Case cases[] = {
        {5.00, 5.00, false, true}, {0.00, 10.00, true, false},  {0.00, 0.00, true, true},
        {5.00, 4.99, false, true}, {5.00, 10.00, false, false},
    };
    TframeReductionRoundMethodParam frame;
    for (const Case &c : cases) {
        // The parameter is new in each round while the frame is reused, so PrepareInterface has to
        // work on a frame that has already been filled and marked.
        const auto param = Bounds(6, 500, 1000);
        frame.PrepareInterface(param.get(), false, {});
        Bound(frame, "edTo5")->setValue(c.to5);
        Bound(frame, "edTo10")->setValue(c.to10);
        // Validate has to run before the marks are read, since they are its outcome. A case is
        // expected to pass exactly when neither box is to be marked.
        EXPECT_EQ(frame.Validate(), !c.to5Marked && !c.to10Marked) << c.to5 << " / " << c.to10;
        EXPECT_EQ(frame.Errors().GetFrameVisible(Bound(frame, "edTo5")), c.to5Marked) << c.to5 << " / " << c.to10;
        EXPECT_EQ(frame.Errors().GetFrameVisible(Bound(frame, "edTo10")), c.to10Marked) << c.to5 << " / " << c.to10;
    }
    // Read after the last case, which is valid and leaves edTo10 unmarked: the message text has to
    // stay available while its mark is hidden.
    EXPECT_EQ(frame.Errors().GetFrameMessage(Bound(frame, "edTo10")),
              QStringLiteral("Do 10gr|Wartość \"Do 10gr\" musi być większa od wartości \"Do 5gr\".|0"));
}

// Guards the way from a decimal amount to whole grosze. In binary floating point 5.10 * 100 comes
// out just under 510 and 0.29 * 100 just under 29, so cutting off the fraction instead of rounding
// would give 509 and 28.
TEST(ReductionRoundMethodParamFrame, TypedAmountsBecomeExactGroszeUpToTheCap)
{
    TframeReductionRoundMethodParam frame;
    const auto param = Bounds(6, 500, 1000);
    frame.PrepareInterface(param.get(), false, {});
    // The labels repeat the bounds with a decimal comma: edA1 shows the first, 500 as 5,00, and
    // edB2 the second, 1000 as 10,00.
    EXPECT_EQ(frame.findChild<QLabel *>(QStringLiteral("edA1"))->text(), QStringLiteral("5,00"));
    EXPECT_EQ(frame.findChild<QLabel *>(QStringLiteral("edB2"))->text(), QStringLiteral("10,00"));

    QDoubleSpinBox *to5 = Bound(frame, "edTo5");
    // The label has to follow the box as it changes, not just when PrepareInterface fills the
    // frame.
    to5->setValue(5.10);
    EXPECT_EQ(frame.findChild<QLabel *>(QStringLiteral("edA1"))->text(), QStringLiteral("5,10"));
    QDoubleSpinBox *to10 = Bound(frame, "edTo10");
    to10->selectAll();
    // Typed key by key over the selected text, so the amount passes through the box's own parsing
    // and its decimal comma, which setValue would skip.
    QTest::keyClicks(to10, QStringLiteral("0,29"));
    // Read right after the last key, with no Enter and no change of focus: the amount has to count
    // already.
    EXPECT_EQ(TframeReductionRoundMethodParam::BoundGrosze(to10), 29);
    // Taking the values over does not check them. 29 lies below 510, which Validate would refuse,
    // yet both arrive in the parameter unchanged because Validate is not called here.
    frame.GetValuesFromInterface(param.get());
    EXPECT_EQ(param->Round5gr(), 510);
    EXPECT_EQ(param->Round10gr(), 29);

    to10->selectAll();
    // The cap itself: 21 474 836,47 zł is 2 147 483 647 grosze, the largest value of a signed
    // 32-bit int, and it must still come through exactly.
    QTest::keyClicks(to10, QStringLiteral("21474836,47"));
    EXPECT_EQ(TframeReductionRoundMethodParam::BoundGrosze(to10), 2147483647);
    to10->selectAll();
    // As grosze this would be 9 999 999 900, far beyond 32 bits. The box may stop taking digits
    // part of the way, so the checks ask for a result within the cap and not for one certain
    // amount.
    QTest::keyClicks(to10, QStringLiteral("99999999"));
    EXPECT_LE(TframeReductionRoundMethodParam::BoundGrosze(to10), 2147483647) << "above 21 474 836,47 zł is refused";
    EXPECT_LE(to10->value(), 21474836.47);
    frame.GetValuesFromInterface(param.get());
    // An overflowing conversion would typically show as a negative number, hence the check from
    // below too.
    EXPECT_GE(param->Round10gr(), 0);
}

// With id 2 the bounds have no meaning, so the frame is reduced to the two texts, and those cannot
// be edited.
TEST(ReductionRoundMethodParamFrame, AnotherMethodShowsNameAndDescriptionOnly)
{
    TframeReductionRoundMethodParam frame;
    const auto param = Bounds(2, 0, 0);
    frame.PrepareInterface(param.get(), false, {});
    // isHidden is asked instead of isVisible because the frame is never shown here: isVisible
    // would be false for every child, hidden on purpose or not.
    EXPECT_TRUE(frame.findChild<QWidget *>(QStringLiteral("RoundPanel"))->isHidden());
    EXPECT_EQ(frame.findChild<QLineEdit *>(QStringLiteral("edName"))->text(), QStringLiteral("Progowa"));
    EXPECT_TRUE(frame.findChild<QLineEdit *>(QStringLiteral("edName"))->isReadOnly());
    EXPECT_TRUE(frame.findChild<QLineEdit *>(QStringLiteral("edDescription"))->isReadOnly());
}

// Builds group 1 with one parameter for each name and value pair, numbered from 1 in the order
// given. The texts are read as UTF-8, so Polish letters in the literals survive. aReadOnly is the
// group's own flag, which decides in the tests below whether its name can be edited.
std::unique_ptr<TFarePriceReductionGroup>
GroupWith(std::initializer_list<std::pair<const char *, const char *>> aParams, bool aReadOnly)
{
    auto group = Create<TFarePriceReductionGroup>();
    group->SetId(1);
    group->SetName(QStringLiteral("Ulgi ustawowe"));
    group->SetDescription(QStringLiteral("Z ustawy"));
    group->SetReadOnly(aReadOnly);
    int number = 0;
    for (const auto &[name, value] : aParams) {
        // The parameter gets the group as its owning item at creation, then its ownership moves
        // into the group's list below, after which the local pointer is empty.
        auto parameter = Create<TFarePriceReductionGroupParameter>(static_cast<TDatabaseItem *>(group.get()));
        parameter->SetNumber(++number);
        parameter->SetName(QString::fromUtf8(name));
        parameter->SetValue(QString::fromUtf8(value));
        group->Parameters()->Add(std::move(parameter));
    }
    return group;
}

// First the conversion on its own, then the same rule seen in the list of a filled frame, and last
// that showing a number does not alter what is stored.
TEST(FarePriceReductionGroupFrame, AParameterThatIsANumberShowsAsOne)
{
    struct Case
    {
        const char *stored;
        const char *shown;
    };
    // Whole numbers lose their leading zeros, with the sign kept: "042" becomes "42" and "-007"
    // becomes "-7". Text that is not entirely a whole number stays untouched, so neither "4,5" nor
    // "12a" is cut down to its leading digits.
    const Case cases[] = {{"042", "42"},  {"0", "0"}, {"-007", "-7"}, {"tak", "tak"},
                          {"4,5", "4,5"}, {"", ""},   {"12a", "12a"}};
    for (const Case &c : cases)
        EXPECT_EQ(TframeFarePriceReductionGroup::ParameterValueText(QString::fromUtf8(c.stored)),
                  QString::fromUtf8(c.shown))
            << c.stored;

    TframeFarePriceReductionGroup frame;
    const auto group = GroupWith({{"Kod ustawy", "042"}, {"Dopłata", "tak"}}, true);
    frame.PrepareInterface(group.get(), true, {});
    auto *list = frame.findChild<QTreeWidget *>(QStringLiteral("lviewParams"));
    // An ASSERT, because topLevelItem returns null for a row that does not exist and the lines
    // below use it directly.
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("Kod ustawy"));
    EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("42"));
    EXPECT_EQ(list->topLevelItem(1)->text(1), QStringLiteral("tak"));
    // The group is marked read-only, which locks its name; the box showing the flag cannot be
    // switched here either.
    EXPECT_TRUE(frame.findChild<QLineEdit *>(QStringLiteral("edName"))->isReadOnly());
    EXPECT_FALSE(frame.findChild<QCheckBox *>(QStringLiteral("cbReadOnly"))->isEnabled());

    // The stored value travels back as it was, not as shown.
    frame.GetValuesFromInterface(group.get());
    // The count must be unchanged: taking the values back may neither drop nor double parameters.
    // It also guards the index below.
    ASSERT_EQ(group->Parameters()->Count(), 2);
    EXPECT_EQ(static_cast<TFarePriceReductionGroupParameter *>((*group->Parameters())[0])->Value(),
              QStringLiteral("042"));
}

TEST(FarePriceReductionGroupFrame, AGroupThatIsNotReadOnlyCanBeNamedButNotLeftNameless)
{
    TframeFarePriceReductionGroup frame;
    const auto group = GroupWith({}, false);
    // The same call as in the test above. What differs is the group's own flag, and with it off
    // the name can be edited.
    frame.PrepareInterface(group.get(), true, {});
    auto *name = frame.findChild<QLineEdit *>(QStringLiteral("edName"));
    EXPECT_FALSE(name->isReadOnly());
    // Blanks alone do not make a name: two spaces are refused just as a missing name would be.
    name->setText(QStringLiteral("  "));
    EXPECT_FALSE(frame.Validate());
    EXPECT_TRUE(frame.Errors().GetFrameVisible(name));
}

// Fixture for the editors that need data from the server. It installs the seams, grants the
// reductions privilege, seeds two groups and one rounding method, and registers the editors, so
// that a test can open a window through an item's own UserEdit or UserShowProperty.
class ReductionPartEditors : public TServerGlobalsFixture
{
protected:
    ReductionPartEditors()
    {
        InstallServerSeams(FSeams, [] {});
        server::grantPrivileges(Harness.Server().database(), Harness.UserId(), {server::ReductionsTag});
        // Group 5 is what the tests find under the one-off type and group 6 under the periodic
        // one. Number 12 in group 5 carries a name, while 11 is left without one. Round method 6
        // holds the bounds 500 and 1000. The tests rely on these exact ids and values.
        server::putFarePriceReductionGroup(Harness.Server(), 5, QStringLiteral("Ulgi handlowe"));
        server::putFarePriceReductionGroup(Harness.Server(), 6, QStringLiteral("Ulgi okresowe"));
        server::putReductionNumberName(Harness.Server(), 5, 12, QStringLiteral("Bilet"));
        server::putReductionGroupParameter(Harness.Server(), 5, 1, QStringLiteral("Kod"), QStringLiteral("042"));
        server::putReductionRoundMethod(Harness.Server(), 6, QStringLiteral("Progowa"), QStringLiteral("progi"),
                                        server::RoundBounds{500, 1000});
        TScreenRegistry screens = Screens();
        RegisterFarePriceReductionEditors(screens);
    }
    // A member of the derived class, so the seams are released before the base fixture is
    // destroyed.
    TSeamGuards FSeams;
};

TEST_F(ReductionPartEditors, ANumberThatCarriesANameGivesTheReductionThatNameReadOnly)
{
    // A free number may arrive with its name attached after four dollar signs. Without the
    // separator the whole text is the number; with nothing behind it the name is empty.
    EXPECT_EQ(SplitFreeNumber(QStringLiteral("12$$$$Bilet")).Number, QStringLiteral("12"));
    EXPECT_EQ(SplitFreeNumber(QStringLiteral("12$$$$Bilet")).Name, QStringLiteral("Bilet"));
    EXPECT_EQ(SplitFreeNumber(QStringLiteral("13$$$$")).Name, QString());
    EXPECT_EQ(SplitFreeNumber(QStringLiteral("14")).Number, QStringLiteral("14"));

    TframeAmountReduction frame;
    frame.SetdmMain(DataModule.get());
    auto reduction = Create<TFarePriceReductionAmount>();
    reduction->SetdmMain(DataModule.get());
    // The group has to be set before PrepareInterface, since the numbers offered are those of
    // group 5.
    reduction->ReductionGroup()->SetId(5);
    frame.PrepareInterface(reduction.get(), false, {});
    EXPECT_TRUE(frame.findChild<QRadioButton *>(QStringLiteral("rbOneOff"))->isChecked());
    auto *numbers = frame.findChild<QComboBox *>(QStringLiteral("cboxNumber"));
    auto *name = frame.findChild<QLineEdit *>(QStringLiteral("edName"));
    const int twelve = numbers->findText(QStringLiteral("12"));
    ASSERT_GE(twelve, 0);
    // The joined text must not reach the user: the list shows the bare number and the name goes to
    // its own field.
    EXPECT_EQ(numbers->findText(QStringLiteral("12$$$$Bilet")), -1);
    numbers->setCurrentIndex(twelve);
    // setCurrentIndex does not emit the activated signal of a user's choice, so the handler is
    // called directly and runs whichever signal the frame listens to.
    frame.cboxNumberChange();
    EXPECT_EQ(name->text(), QStringLiteral("Bilet"));
    EXPECT_TRUE(name->isReadOnly());

    // Moving on from a named number must release the field that 12 had locked.
    numbers->setCurrentIndex(numbers->findText(QStringLiteral("11")));
    frame.cboxNumberChange();
    EXPECT_FALSE(name->isReadOnly()) << "a number without a name leaves the name to the user";

    frame.GetValuesFromInterface(reduction.get());
    EXPECT_EQ(reduction->ReductionNumber(), 11);
    // The code follows the number that was picked: both become 11.
    EXPECT_EQ(reduction->ReductionCode(), 11);
}

// Switching the type must replace the list of groups and not add to it: one entry before, one
// after, and a different one.
TEST_F(ReductionPartEditors, ThePeriodicTypeOffersThePeriodicGroups)
{
    TframeAmountReduction frame;
    frame.SetdmMain(DataModule.get());
    auto reduction = Create<TFarePriceReductionAmount>();
    reduction->SetdmMain(DataModule.get());
    reduction->ReductionGroup()->SetId(5);
    frame.PrepareInterface(reduction.get(), false, {});
    auto *groups = frame.findChild<QComboBox *>(QStringLiteral("cboxGroup"));
    ASSERT_EQ(groups->count(), 1);
    EXPECT_EQ(groups->itemText(0), QStringLiteral("Ulgi handlowe"));
    // click() is used because it emits clicked as a user's press does, which setChecked would not.
    frame.findChild<QRadioButton *>(QStringLiteral("rbPeriodic"))->click();
    ASSERT_EQ(groups->count(), 1);
    EXPECT_EQ(groups->itemText(0), QStringLiteral("Ulgi okresowe"));
    (void)frame.Validate();
    EXPECT_FALSE(frame.Errors().GetFrameVisible(frame.findChild<QWidget *>(QStringLiteral("rgAmountType"))));
}

TEST_F(ReductionPartEditors, TheBoundsWindowGivesItsValuesBackWithoutSaving)
{
    auto param = Create<TReductionRoundMethodParam>();
    param->SetdmMain(DataModule.get());
    ASSERT_TRUE(param->ReadFromDatabase(6));
    // The handler stands in for the user inside the modal window, so it has to exist before
    // UserEdit is called. Ran, checked afterwards, proves that the window really opened; without
    // it the checks inside could be skipped unnoticed.
    TOnModal<TfrmBaseEditor> edit([&](TfrmBaseEditor &aWindow) {
        EXPECT_EQ(aWindow.Title(), QStringLiteral("Metoda zaokrąglenia"));
        EXPECT_FALSE(aWindow.SaveToDatabase);
        aWindow.Frame()->findChild<QDoubleSpinBox *>(QStringLiteral("edTo5"))->setValue(5.10);
        aWindow.Frame()->findChild<QDoubleSpinBox *>(QStringLiteral("edTo10"))->setValue(12.00);
        // mrOk is what makes the edited values flow back into the parameter: 5.10 becomes 510 and
        // 12.00 becomes 1200.
        aWindow.SetModalResult(mrOk);
    });
    EXPECT_TRUE(param->UserEdit({Variant(true)}, -1, -1));
    ASSERT_TRUE(edit.Ran);
    EXPECT_EQ(param->Round5gr(), 510);
    EXPECT_EQ(param->Round10gr(), 1200);
    // Asked from the table directly: the object already holds 510 while the server still has the
    // seeded 500.
    EXPECT_EQ(server::toInt64(Harness.Server().database().scalar(
                  QStringLiteral("SELECT round5gr FROM reduction_round_methods WHERE id = 6"))),
              500)
        << "the bounds reach the server with a reduction's save";
}

TEST_F(ReductionPartEditors, TheGroupPropertiesWindowShowsTheStoredGroup)
{
    auto group = Create<TFarePriceReductionGroup>();
    group->SetdmMain(DataModule.get());
    ASSERT_TRUE(group->ReadFromDatabase(5));
    TOnModal<TfrmBaseEditor> look([&](TfrmBaseEditor &aWindow) {
        EXPECT_EQ(aWindow.Caption(), QStringLiteral("Właściwości..."));
        EXPECT_EQ(aWindow.Title(), QStringLiteral("Grupa"));
        auto *list = aWindow.Frame()->findChild<QTreeWidget *>(QStringLiteral("lviewParams"));
        EXPECT_EQ(list->topLevelItemCount(), 1);
        // An if and not an ASSERT, which would leave the handler before SetModalResult closes the
        // window.
        if (list->topLevelItemCount() > 0) {
            EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("42"));
        }
        aWindow.SetModalResult(mrCancel);
    });
    group->UserShowProperty({}, -1, -1);
    EXPECT_TRUE(look.Ran);
}

// An amount reduction's edit opens its own editor, and the save keeps the office of its last
// version that the office list does not offer: it reads back as it was stored.
TEST_F(ReductionPartEditors, TheAmountEditorOpensForAnAmountReductionAndKeepsTheOffice)
{
    auto reduction = Create<TFarePriceReductionAmount>();
    reduction->SetdmMain(DataModule.get());
    reduction->ReductionGroup()->SetId(5);
    reduction->SetName(QStringLiteral("Bilet kwotowy"));
    reduction->SetReductionNumber(3);
    auto version = Create<TFarePriceReductionAmountHistory>(static_cast<TDatabaseItem *>(reduction.get()));
    version->SetValidFrom(TDateTime::EncodeDate(2026, 1, 1));
    version->SetFarePriceList_id(4);
    version->GovOffice()->SetId(33);
    version->GovOffice()->SetName(QStringLiteral("Urząd Miasta"));
    reduction->ReductionHistory()->Add(std::move(version));
    // Stored first, so that the edit below works on a reduction with an id, which the final read
    // needs. The version has been moved into the history by then and is reached through Last.
    ASSERT_TRUE(reduction->WriteToDatabase());
    // Gives the office id of the last version, or -1 when there is no version or no office, so a
    // lost office cannot pass for 33.
    const auto officeOf = [](const TCustomFarePriceReduction &aReduction) {
        const auto *last = static_cast<const TCustomFarePriceReductionHistory *>(aReduction.ReductionHistory()->Last());
        return last && last->GovOffice() ? last->GovOffice()->Id() : -1;
    };

    TOnModal<TfrmBaseEditor> edit([&](TfrmBaseEditor &aWindow) {
        EXPECT_EQ(aWindow.Caption(), QStringLiteral("Edycja..."));
        EXPECT_EQ(aWindow.Title(), QStringLiteral("Ulga handlowa kwotowa"));
        auto *frame = qobject_cast<TframeAmountReduction *>(aWindow.Frame());
        ASSERT_NE(frame, nullptr);
        // Office 33 is not in the list, so the box shows its "none" entry. Saving what the box
        // shows would therefore wipe the office.
        EXPECT_EQ(frame->findChild<QComboBox *>(QStringLiteral("cbGov"))->currentText(), QStringLiteral("_brak"));
        frame->findChild<QPlainTextEdit *>(QStringLiteral("memDesc"))->setPlainText(QStringLiteral("Zmieniony opis"));
        aWindow.SetModalResult(mrOk);
    });
    // Without arguments the edit saves to the server, which the fresh read below confirms.
    EXPECT_TRUE(reduction->UserEdit({}, -1, -1));
    ASSERT_TRUE(edit.Ran);
    EXPECT_EQ(reduction->Description(), QStringLiteral("Zmieniony opis"));
    EXPECT_EQ(officeOf(*reduction), 33);

    // A new object, so that both values come from the server and not from the one just edited.
    auto read = Create<TFarePriceReductionAmount>();
    read->SetdmMain(DataModule.get());
    (void)read->ReadFromDatabase(reduction->Id());
    EXPECT_EQ(read->Description(), QStringLiteral("Zmieniony opis"));
    EXPECT_EQ(officeOf(*read), 33) << "the office stored with the version";
}

// The properties of a reduction show the bounds of the three-band method in their own read-only
// window.
TEST_F(ReductionPartEditors, TheReadOnlyReductionShowsTheBoundsInTheirPropertiesWindow)
{
    auto reduction = Create<TFarePriceReduction>();
    reduction->SetdmMain(DataModule.get());
    reduction->ReductionGroup()->SetId(5);
    reduction->SetName(QStringLiteral("Progowa ulga"));
    reduction->SetReductionNumber(2);
    auto version = Create<TFarePriceReductionHistory>(static_cast<TDatabaseItem *>(reduction.get()));
    version->SetValidFrom(TDateTime::EncodeDate(2026, 1, 1));
    version->SetReduction(30);
    // The id alone is set here. The bounds shown in the window, 5.00 for the first, are those
    // stored with method 6.
    version->RoundMethod()->SetId(6);
    reduction->ReductionHistory()->Add(std::move(version));
    ASSERT_TRUE(reduction->WriteToDatabase());

    TframeFarePriceReduction frame;
    frame.SetdmMain(DataModule.get());
    frame.PrepareInterface(reduction.get(), true, {});
    auto *button = frame.findChild<QWidget *>(QStringLiteral("bitbtnEdit"));
    ASSERT_NE(button, nullptr);
    // The button has to stay enabled although the frame is prepared read-only, since it opens a
    // window for looking and not for editing.
    EXPECT_TRUE(button->isEnabled());
    TOnModal<TfrmBaseEditor> look([&](TfrmBaseEditor &aWindow) {
        EXPECT_EQ(aWindow.Caption(), QStringLiteral("Właściwości..."));
        EXPECT_EQ(aWindow.Title(), QStringLiteral("Metoda zaokrąglenia"));
        EXPECT_TRUE(aWindow.ReadOnly());
        EXPECT_FALSE(aWindow.SaveToDatabase);
        auto *to5 = aWindow.Frame()->findChild<QDoubleSpinBox *>(QStringLiteral("edTo5"));
        ASSERT_NE(to5, nullptr);
        EXPECT_DOUBLE_EQ(to5->value(), 5.00);
        aWindow.SetModalResult(mrCancel);
    });
    // Returns after the handler above has closed the window, so Ran can be checked straight away.
    frame.bitbtnEditClick();
    EXPECT_TRUE(look.Ran);
}

} // namespace
