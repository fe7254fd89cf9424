// The street editor against the project's server with the demo's streets: the numbers added,
// edited and removed in the street's own list, the building dictionary of set 560, leaving the
// place edit, and the editing action's window that keeps the clerk's edits when a save fails.
#include "territory/widgets/DriverStreetEditor.h"

#include "core/app/MainDM.h"
#include "core/lpc/LPCParameterClasses.h"
#include "server/faults/Faults.h"
#include "server/methods/LpcParameters.h"
#include "server/methods/Privileges.h"
#include "server/store/Database.h"
#include "territory/model/DriverStreet.h"
#include "territory/model/DriverStreetBuilding.h"
#include "territory/model/TerritorialDivision.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/OnModal.h"
#include "ui/choice/ChoiceGrid.h"
#include "ui/editors/BaseEditorForm.h"
#include "ui/widgets/ScreenRegistry.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Checks compare three views of the same numbers: Rows reads the tree on the screen, ListNames the
// street object in memory, and Numbers the server's table. Which of them has changed shows how far
// an edit has travelled: into the list, or as far as the database.
class StreetEditor : public ::testing::Test, public TDataModuleFixture
{
protected:
    StreetEditor()
    {
        RegisterTerritorialDivisionClasses();
        SeedDemo();
        grantPrivileges(Harness.Server().database(), Harness.UserId(), {server::StreetDictionaryTag});
        // The building dictionary is switched on before any frame is prepared; the test that needs
        // it off switches it back itself.
        SetBuildingDictionary(true);
        Street = Create<TDriverStreet>(DataModule.get());
        StreetId = static_cast<int>(Scalar(QStringLiteral("SELECT MIN(ID) FROM driver_streets")));
        EXPECT_TRUE(Street->ReadFromDatabase(StreetId));
    }

    // Writes both switches of parameter set 560 with the same value, so the street and building
    // dictionaries go on and off together.
    void SetBuildingDictionary(bool aOn)
    {
        const QString on = aOn ? QStringLiteral("true") : QStringLiteral("false");
        const QString items = server::lpcItem("boolean", 104, QStringLiteral("UseStreetDictionary"), on) +
                              server::lpcItem("boolean", 105, QStringLiteral("UseStreetBuildingDictionary"), on);
        server::putLpcParameter(Harness.Server(), 560, QStringLiteral("Wymagane dane mieszkańca"),
                                server::lpcDocument(QString(), QStringLiteral("Wymagane dane mieszkańca"), items));
        // Parameters are cached in the process. Without this, a test that changes the setting
        // after the constructor could go on reading the earlier value.
        ClearLPCParameterCache();
    }
    // Parameters are bound to ?1 and onwards in the order of the list; a missing or empty list
    // suits a query without placeholders.
    qint64 Scalar(const QString &aSql, const QList<server::SqlValue> &aParams = {})
    {
        return server::toInt64(Harness.Server().database().scalar(aSql, aParams));
    }
    // Reads the stored numbers in the order of their text, which is not the order in which the
    // editor shows them, so a comparison with the screen has to sort first.
    QStringList Numbers()
    {
        QStringList numbers;
        for (const server::SqlRow &row : Harness.Server()
                                             .database()
                                             .query(QStringLiteral("SELECT NUMBER FROM driver_street_buildings"
                                                                   " WHERE DriverStreet_ID = ?1 ORDER BY NUMBER"),
                                                    {qint64(StreetId)})
                                             .Rows)
            numbers << server::toText(row.value(0));
        return numbers;
    }
    // Takes the first column of the top-level rows in the order shown, so a test can check
    // position as well as content.
    static QStringList Rows(const TDriverStreetEditorFrame &aFrame)
    {
        const auto *list = aFrame.findChild<QTreeWidget *>(QStringLiteral("lvNumbers"));
        QStringList rows;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            rows << list->topLevelItem(i)->text(0);
        return rows;
    }
    // Reads the street's own list without asking the frame. The tests compare it with Rows
    // straight after an edit, before GetValuesFromInterface, which shows that the frame works on
    // that list directly.
    QStringList ListNames() const
    {
        QStringList names;
        for (int i = 0; i < Street->StreetBuildingList().Count(); ++i)
            names << Street->StreetBuildingList().Building(i)->Name();
        return names;
    }
    // The data module is handed over before the interface is prepared. The frame is given the
    // fixture's street itself, which stays owned by the fixture.
    void Prepare(TDriverStreetEditorFrame &aFrame, bool aReadOnly = false)
    {
        aFrame.SetdmMain(DataModule.get());
        aFrame.PrepareInterface(Street.get(), aReadOnly, {});
    }

    std::unique_ptr<TDriverStreet> Street;
    int StreetId = 0;
};

TEST_F(StreetEditor, NumbersAreAddedTrimmedAndUpperCasedOnceEach)
{
    TDriverStreetEditorFrame frame;
    Prepare(frame);
    const QStringList before = Rows(frame);
    ASSERT_FALSE(before.isEmpty());
    EXPECT_EQ(ListNames(), before);

    // Six lines go in and two numbers come out: " 12a " becomes 12A, "12A" repeats it, the empty
    // line and the line of spaces are skipped, the street's first number is already there, and
    // "99b" becomes 99B.
    frame.AddNumbers(QStringLiteral(" 12a \r\n12A\n\n   \n%1\n99b").arg(before.first()));
    EXPECT_EQ(Rows(frame), before + QStringList({"12A", "99B"}));
    EXPECT_EQ(ListNames(), Rows(frame));
    EXPECT_TRUE(frame.Modified());

    // Editing into a number the list holds, in any letters, changes nothing; another text is
    // trimmed and upper-cased as the added ones are.
    auto *list = frame.findChild<QTreeWidget *>(QStringLiteral("lvNumbers"));
    // The last row is 99B, the number just added, so the edits below do not touch the street's
    // original numbers.
    list->setCurrentItem(list->topLevelItem(list->topLevelItemCount() - 1));
    // The taken number as it is stored, in lower case and with spaces around it: the comparison
    // has to be made on the trimmed, upper-cased text.
    for (const QString &taken : {QStringLiteral("12A"), QStringLiteral("12a"), QStringLiteral(" 12a ")}) {
        frame.EditSelectedNumber(taken);
        EXPECT_EQ(Rows(frame).last(), QStringLiteral("99B")) << taken.toStdString();
    }
    frame.EditSelectedNumber(QStringLiteral(" 99c "));
    EXPECT_EQ(Rows(frame).last(), QStringLiteral("99C"));
    EXPECT_EQ(ListNames(), Rows(frame));

    // Removing the last row selects the new last one.
    frame.DeleteSelectedNumber();
    EXPECT_EQ(ListNames(), before + QStringList({"12A"}));
    // The row that was selected is gone, so the selection has to move up from 99C to 12A.
    EXPECT_EQ(list->currentItem()->text(0), QStringLiteral("12A"));

    // Saved: the new number went out with I="0" and came back with an id.
    frame.GetValuesFromInterface(Street.get());
    ASSERT_TRUE(frame.Validate());
    ASSERT_TRUE(Street->WriteToDatabase());
    // Numbers() comes back sorted by the database while the editor appends new entries at the end,
    // so the expected list is sorted before the two are compared.
    QStringList expected = before + QStringList{"12A"};
    expected.sort();
    EXPECT_EQ(Numbers(), expected);
    // An added number has no id of its own until the save, so an id above zero on every entry
    // shows that the server's ids were taken back into the list.
    for (int i = 0; i < Street->StreetBuildingList().Count(); ++i)
        EXPECT_GT(Street->StreetBuildingList().Building(i)->Id(), 0);
}

TEST_F(StreetEditor, RemovingEveryNumberAfterConfirmationLeavesTheStreetWithout)
{
    TDriverStreetEditorFrame frame;
    Prepare(frame);
    auto *remove = frame.findChild<QToolButton *>(QStringLiteral("tbDelete"));
    // The first click is answered with no: the question must be asked once, and the list must stay
    // as it was.
    Messages.Answer = false;
    remove->click();
    ASSERT_EQ(Messages.Questions.size(), 1);
    EXPECT_TRUE(Messages.Questions.first().startsWith(QStringLiteral("Potwierdź usunięcie numeru ")));
    EXPECT_FALSE(ListNames().isEmpty());
    // The answer has to be yes before the loop below. It runs until the button switches itself off
    // on an empty list, so a refused question would keep it going without end.
    Messages.Answer = true;
    while (remove->isEnabled())
        remove->click();
    EXPECT_TRUE(ListNames().isEmpty());
    EXPECT_TRUE(Rows(frame).isEmpty());
    frame.GetValuesFromInterface(Street.get());
    // An empty list must be saved as the removal of all numbers, not as "numbers unchanged"; the
    // query that follows checks the table itself.
    ASSERT_TRUE(Street->WriteToDatabase());
    EXPECT_TRUE(Numbers().isEmpty());
}

TEST_F(StreetEditor, WithoutTheBuildingDictionaryOnlyPlaceAndNameShowAndTheNumbersStay)
{
    // Undoes the constructor's setting before the frame is prepared, because the frame chooses
    // what to show at that moment.
    SetBuildingDictionary(false);
    const QStringList before = Numbers();
    TDriverStreetEditorFrame frame;
    Prepare(frame);
    // The frame is not shown in this test, so isVisible would be false for the panel in either
    // case; isHidden asks about the panel itself.
    EXPECT_TRUE(frame.findChild<QWidget *>(QStringLiteral("Panel1"))->isHidden());
    frame.findChild<QLineEdit *>(QStringLiteral("edStreetName"))->setText(QStringLiteral("ul. Przemianowana"));
    frame.GetValuesFromInterface(Street.get());
    ASSERT_TRUE(frame.Validate());
    // The whole street is written although its numbers were not on the screen, so the save must
    // carry them along and not clear them.
    ASSERT_TRUE(Street->WriteToDatabase());
    EXPECT_EQ(Numbers(), before);
    // Both the id and the new name are in the condition, so a rename that landed on another street
    // would not count.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM driver_streets WHERE ID = ?1 AND NAME = 'ul. Przemianowana'"),
                     {qint64(StreetId)}),
              1);
}

TEST_F(StreetEditor, LeavingThePlaceEditOpensTheChooserOnlyForAnotherPlace)
{
    TDriverStreetEditorFrame frame;
    Prepare(frame);
    auto *place = frame.findChild<QLineEdit *>(QStringLiteral("edDriverPlace"));
    const int placeId = frame.PlaceId();
    ASSERT_GT(placeId, 0);

    // The same place in capitals: the comparison ignores case, so leaving the field must not open
    // the chooser.
    place->setText(place->text().toUpper());
    {
        // The handler rejects the window in case it does open, so a failure shows up in Ran and
        // does not block the test. The braces remove it before the next handler is installed.
        TOnModal<TfrmChoiceGrid> chooser([](TfrmChoiceGrid &aForm) { aForm.reject(); });
        // The exit handler is called directly, so the test does not depend on real focus changes
        // in a window that is not shown.
        frame.edDriverPlaceExit();
        EXPECT_FALSE(chooser.Ran);
    }
    place->setText(QStringLiteral("Nieistniejąca Wieś"));
    {
        TOnModal<TfrmChoiceGrid> chooser([](TfrmChoiceGrid &aForm) { aForm.reject(); });
        frame.edDriverPlaceExit();
        EXPECT_TRUE(chooser.Ran);
    }
    // The chooser was rejected, so the unknown text in the field has not replaced the id of the
    // last valid place.
    EXPECT_EQ(frame.PlaceId(), placeId);

    // An empty place leaves place id 0, and the save is refused by its mark.
    place->clear();
    frame.edDriverPlaceExit();
    EXPECT_EQ(frame.PlaceId(), 0);
    frame.findChild<QLineEdit *>(QStringLiteral("edStreetName"))->setText(QStringLiteral("  "));
    EXPECT_FALSE(frame.Validate());
}

TEST_F(StreetEditor, EnterInThePlacePickListTakesTheRow)
{
    TDriverStreetEditorFrame frame;
    Prepare(frame);
    frame.findChild<QLineEdit *>(QStringLiteral("edDriverPlace"))->setText(QStringLiteral("Krak"));
    // In the first pass Enter goes to whichever widget has the keyboard after the search, in the
    // second to the columns button.
    for (const bool onColumnsButton : {false, true}) {
        SCOPED_TRACE(onColumnsButton);
        QString focusedAfterSearch;
        int row = 0;
        TOnModal<TfrmChoiceGrid> chooser([&](TfrmChoiceGrid &aForm) {
            // The search found the places: the list has the keyboard, not the box that was over it.
            QWidget *focused = aForm.focusWidget();
            // The name is kept as text before the focus is moved on, because the check runs after
            // the window has closed.
            focusedAfterSearch = focused ? focused->objectName() : QString();
            row = aForm.GetValue(QStringLiteral("ID")).AsInteger();
            if (onColumnsButton) {
                // The column chooser's button answers to its click; Enter on it still takes the row.
                focused = aForm.findChild<QToolButton *>(QStringLiteral("btnColumnsVisibility"));
                focused->setFocus();
            }
            QTest::keyClick(focused, Qt::Key_Return);
        });
        // The left side runs first and opens the chooser, which fills in row. The second pass may
        // pick the place already set, so an id equal to the row is accepted as well.
        EXPECT_TRUE(frame.BitBtnPlaceClick() || frame.PlaceId() == row);
        EXPECT_TRUE(chooser.Ran);
        EXPECT_EQ(focusedAfterSearch, QStringLiteral("dbgChoice"));
        // Without this, a row and a place id that were both 0 would agree and prove nothing.
        ASSERT_GT(row, 0);
        EXPECT_EQ(frame.PlaceId(), row);
        EXPECT_TRUE(frame.findChild<QLineEdit *>(QStringLiteral("edDriverPlace"))->text().startsWith("Krak"));
    }
}

TEST_F(StreetEditor, EnterInAFieldSavesTheStreet)
{
    // The fixture registers no screens, so a test that opens the editor's window keeps its own
    // registry alive for as long as the window is needed.
    TScreenRegistry registry = Screens();
    RegisterDriverStreetScreens(registry);
    TOnModal<TfrmBaseEditor> window([&](TfrmBaseEditor &aWindow) {
        auto *name = aWindow.findChild<QLineEdit *>(QStringLiteral("edStreetName"));
        name->setFocus();
        name->setText(QStringLiteral("ul. Zapisana Enterem"));
        // No button is pressed here: Enter in the field has to reach the window's save, and
        // UserEdit returning true shows that it did.
        QTest::keyClick(name, Qt::Key_Return);
    });
    EXPECT_TRUE(Street->UserEdit({}, -1, -1));
    EXPECT_TRUE(window.Ran);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM driver_streets WHERE NAME = 'ul. Zapisana Enterem'")), 1);

    // A window only for looking saves nothing.
    TOnModal<TfrmBaseEditor> properties([&](TfrmBaseEditor &aWindow) {
        // In the properties window the save button must not be the default one, otherwise Enter
        // would trigger it.
        EXPECT_FALSE(aWindow.findChild<QPushButton *>(QStringLiteral("bitbtnSave"))->isDefault());
        aWindow.findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
    });
    Street->UserShowProperty({}, -1, -1);
    EXPECT_TRUE(properties.Ran);
}

TEST_F(StreetEditor, ARefusedSaveSaysSoAndTheWindowKeepsTheEdits)
{
    TScreenRegistry registry = Screens();
    RegisterDriverStreetScreens(registry);
    bool stayed = false;
    bool clicked = false;
    QString kept;
    TOnModal<TfrmBaseEditor> first([&](TfrmBaseEditor &aWindow) {
        aWindow.findChild<QLineEdit *>(QStringLiteral("edStreetName"))->setText(QStringLiteral("ul. Odrzucona"));
        // The fault is added when the window is already open and the name typed, so it meets the
        // save and not the loading of the street.
        Harness.AddFault(server::Fault::respond("POST", "StoredProc", 500, "Internal Server Error"));
        aWindow.findChild<QPushButton *>(QStringLiteral("bitbtnSave"))->click();
        // Set after click() has returned. The second handler waits for this flag and for an error
        // message, so it cannot mistake the window's first appearance for the state after the
        // failed save.
        clicked = true;
    });
    // Once the failed save is over, the same window is still the modal one, with the edits.
    TOnModal<TfrmBaseEditor> after(
        [&](TfrmBaseEditor &aWindow) {
            stayed = aWindow.isVisible();
            kept = aWindow.findChild<QLineEdit *>(QStringLiteral("edStreetName"))->text();
            // Cancelling ends the modal loop, which is why UserEdit returns false below.
            aWindow.findChild<QPushButton *>(QStringLiteral("bitbtnCancel"))->click();
        },
        [&](TfrmBaseEditor &aWindow) { return clicked && !aWindow.IsClosing() && !Messages.Errors.isEmpty(); });
    EXPECT_FALSE(Street->UserEdit({}, -1, -1));
    EXPECT_TRUE(first.Ran);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(kept, QStringLiteral("ul. Odrzucona"));
    // One message: the street was not saved, and why.
    ASSERT_EQ(Messages.Errors.size(), 1) << Messages.Errors.join(QStringLiteral(" | ")).toStdString();
    // The text up to the line break is the editor's own sentence; the reason for the failure
    // follows it, so just the beginning is compared.
    EXPECT_TRUE(Messages.Errors.first().startsWith(QStringLiteral("Nie udało się zapisać ulicy.\n")))
        << Messages.Errors.first().toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM driver_streets WHERE NAME = 'ul. Odrzucona'")), 0);
}

} // namespace

namespace {

// A number a resident's address names cannot go: the save says so in one message, with the
// server's reason, and the street stays as stored while the window keeps the edits.
TEST_F(StreetEditor, RemovingAUsedNumberSaysWhyInOneMessage)
{
    // Asserted before Building(0) is taken, since an empty list has no first entry.
    ASSERT_FALSE(Street->StreetBuildingList().IsEmpty());
    const TDriverStreetBuilding *used = Street->StreetBuildingList().Building(0);
    const QString usedNumber = used->Name();
    // Nineteen integers with the building's id at index 16: sixteen zeros, the id, then two zeros.
    // Stored as a person's record, this is what makes the number count as used.
    QList<int> home(19, 0);
    home[16] = used->Id();
    QStringList texts;
    for (const int value : home)
        texts << QString::number(value);
    Harness.Server().database().query(
        QStringLiteral("INSERT INTO objects (class, id, json) VALUES ('person.tperson', 990021, ?1)"),
        {QStringLiteral("{\"fIntegerProperties\":[%1]}").arg(texts.join(QLatin1Char(',')))});
    // Taken before the window opens, as the measure for the check that the refused save left the
    // table alone.
    const QStringList before = Numbers();
    TScreenRegistry registry = Screens();
    RegisterDriverStreetScreens(registry);
    bool clicked = false;
    TOnModal<TfrmBaseEditor> first([&](TfrmBaseEditor &aWindow) {
        auto *list = aWindow.findChild<QTreeWidget *>(QStringLiteral("lvNumbers"));
        // The row is found by its text, so the test does not rely on the tree and the street's
        // list being in the same order.
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(0) == usedNumber)
                list->setCurrentItem(list->topLevelItem(i));
        // The delete button asks for confirmation, so the answer must be ready before it is
        // clicked.
        Messages.Answer = true;
        aWindow.findChild<QToolButton *>(QStringLiteral("tbDelete"))->click();
        aWindow.findChild<QPushButton *>(QStringLiteral("bitbtnSave"))->click();
        clicked = true;
    });
    bool stayed = false;
    TOnModal<TfrmBaseEditor> after(
        [&](TfrmBaseEditor &aWindow) {
            stayed = aWindow.isVisible();
            aWindow.findChild<QPushButton *>(QStringLiteral("bitbtnCancel"))->click();
        },
        [&](TfrmBaseEditor &aWindow) { return clicked && !aWindow.IsClosing() && !Messages.Errors.isEmpty(); });
    EXPECT_FALSE(Street->UserEdit({}, -1, -1));
    EXPECT_TRUE(stayed);
    ASSERT_EQ(Messages.Errors.size(), 1) << Messages.Errors.join(QStringLiteral(" | ")).toStdString();
    const QString shown = Messages.Errors.first();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Nie udało się zapisać ulicy.\n"))) << shown.toStdString();
    // The reason has to name the building number, so the clerk knows which of the removed ones is
    // in use.
    EXPECT_TRUE(shown.contains(QStringLiteral("numeru budynku %1").arg(usedNumber))) << shown.toStdString();
    // A refusal with a reason must not be shown as a request the server did not understand.
    EXPECT_FALSE(shown.contains(QStringLiteral("nie zrozumiał"))) << shown.toStdString();
    EXPECT_EQ(Numbers(), before);
}

} // namespace
