// The resident group and group type editors, their windows and pick lists against the project's
// server with the demo's groups, offscreen: the limits of the fields, protected groups, the type
// pick list opened by typing, the group pick list of a membership and the pages it asks for.
#include "core/users/CurrentUser.h"
#include "platform/dataset/DataSet.h"
#include "platform/seam/Seam.h"
#include "residents/model/Person.h"
#include "residents/model/PersonGroup.h"
#include "residents/model/PersonGroupXDriver.h"
#include "residents/model/PersonGroups.h"
#include "residents/widgets/groups/PersonGroupFrame.h"
#include "residents/widgets/groups/PersonGroupTypeFrame.h"
#include "residents/widgets/groups/PersonGroupsPagination.h"
#include "residents/widgets/groups/PersonGroupsScreens.h"
#include "server/methods/PersonGroups.h"
#include "server/methods/Privileges.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/OnModal.h"
#include "tests/support/Screenshot.h"
#include "ui/choice/ChoiceGrid.h"
#include "ui/editors/BaseEditorForm.h"
#include "ui/lists/DBGridEx.h"
#include "ui/lists/FrameGridWithSearch.h"
#include "ui/lists/FramePagination.h"
#include "ui/models/DataSetModel.h"
#include "ui/widgets/ScreenRegistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using PersonGroups::TPersonGroupType;

// Tests run the real frames and windows against a seeded server. Modal editor windows are handled
// by a TOnModal set up before the call that opens them, pick lists by Runner(), which takes the
// place of their modal loop. Results are checked in the object, in the server's database or in its
// request journal.
class PersonGroupEditors : public ::testing::Test, public TDataModuleFixture
{
protected:
    PersonGroupEditors()
    {
        RegisterPersonClasses();
        SeedDemo();
        server::grantPrivileges(Harness.Server().database(), Harness.UserId(),
                                {server::ResidentsTag, server::PersonGroupTypesTag, server::PersonGroupsTag});
        // The group caches sit outside the fixture and would carry over from one test to the next,
        // while the database is seeded anew. They are emptied here after seeding and again in the
        // destructor.
        PersonGroups::ClearPersonGroupCaches();
        RegisterPersonGroupScreens(FScreens);
    }
    ~PersonGroupEditors() override { PersonGroups::ClearPersonGroupCaches(); }

    qint64 Scalar(const QString &aSql) { return server::toInt64(Harness.Server().database().scalar(aSql)); }
    // aWhere is joined to the SQL as it stands, so pass fixed conditions that match at least one
    // row. A failed read is reported by EXPECT and the object is still returned.
    std::unique_ptr<PersonGroups::TPersonGroup> Group(const QString &aWhere)
    {
        std::unique_ptr<PersonGroups::TPersonGroup> group = Create<PersonGroups::TPersonGroup>();
        group->SetdmMain(DataModule.get());
        EXPECT_TRUE(group->ReadFromDatabase(
            static_cast<int>(Scalar(QStringLiteral("SELECT id FROM person_groups WHERE ") + aWhere))));
        return group;
    }
    // EXPECT reports a wrong name but does not stop the test, so the caller then gets null. The
    // names are the object names set in the frames.
    template <class T> static T *Control(QWidget &aParent, const char *aName)
    {
        T *control = aParent.findChild<T *>(QLatin1String(aName));
        EXPECT_NE(control, nullptr) << aName;
        return control;
    }
    // Runs aWork on the shown pick list instead of its modal loop.
    template <class F> TSeamGuard<TChoiceGridRunner> Runner(F aWork)
    {
        // The form is shown without blocking, worked on, and its result handed back as if the
        // modal loop had ended. The callers hold the returned guard in a local for as long as a
        // list may open.
        return TSeamGuard<TChoiceGridRunner>(&SetChoiceGridRunner, [aWork](TfrmChoiceGrid &aForm) {
            aForm.show();
            aWork(aForm);
            // A choice made by aWork has already closed the form and set its result. If the form
            // is still open nothing was chosen, and rejecting it makes the caller see a cancel.
            if (aForm.isVisible())
                aForm.reject();
            return aForm.result();
        });
    }
    // The row of the list whose column aField holds aText, -1 when none.
    static int RowOf(TfrmChoiceGrid &aForm, const QString &aField, const QString &aText)
    {
        TClientDataSet &rows = *aForm.GridWithSearch()->DataSet();
        int row = 0;
        for (rows.First(); !rows.Eof(); rows.Next(), ++row)
            if (rows.FieldByName(aField).AsString() == aText)
                return row;
        return -1;
    }
    // The click comes first to make the row current, as a real double click does. Positions are in
    // the viewport's coordinates, so the form has to be shown already, and aRow has to be a row
    // that exists: -1 has no cell to hit.
    static void DoubleClickRow(TfrmChoiceGrid &aForm, int aRow)
    {
        TframeGridWithSearch &grid = *aForm.GridWithSearch();
        const QRect cell = grid.Grid()->visualRect(grid.Model().index(aRow, 0));
        QTest::mouseClick(grid.Grid()->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid.Grid()->viewport(), Qt::LeftButton, {}, cell.center());
    }

    // Initialised before the constructor's body runs, which is why the group screens can be
    // registered in it there.
    TScreenRegistry FScreens = Screens();
};

TEST_F(PersonGroupEditors, TheGroupsNameStopsAt60CharactersAndItsDescriptionAt600)
{
    const std::unique_ptr<PersonGroups::TPersonGroup> group = Group(QStringLiteral("name = 'Studenci'"));
    TframePersonGroup frame;
    frame.SetdmMain(DataModule.get());
    frame.PrepareInterface(group.get(), false, {});
    frame.show();
    auto *name = Control<QLineEdit>(frame, "edName");
    name->clear();
    // One key more than fits: 61 are typed and 60 must remain, the last being refused by the
    // field.
    QTest::keyClicks(name, QString(61, QLatin1Char('n')));
    EXPECT_EQ(name->text().size(), 60);
    auto *description = Control<QPlainTextEdit>(frame, "mDescription");
    // QPlainTextEdit has no length limit of its own, so the limit comes from the frame. Setting
    // the text in one go shows that it holds for pasted or loaded text too, not just for typing.
    description->setPlainText(QString(601, QLatin1Char('d')));
    EXPECT_EQ(description->toPlainText().size(), 600);
    EXPECT_EQ(Control<QLineEdit>(frame, "edPersonGroupTypeName")->text(), QStringLiteral("Grupy ulgowe"));

    // The type's own editor stops its description at 500.
    TframePersonGroupType typeFrame;
    const std::unique_ptr<TPersonGroupType> type = Create<TPersonGroupType>();
    typeFrame.PrepareInterface(type.get(), false, {});
    auto *typeDescription = Control<QPlainTextEdit>(typeFrame, "memDesc");
    typeDescription->setPlainText(QString(501, QLatin1Char('d')));
    EXPECT_EQ(typeDescription->toPlainText().size(), 500);
}

TEST_F(PersonGroupEditors, AProtectedGroupOpensAsItsPropertiesAndTheEditAnswersFalse)
{
    const std::unique_ptr<PersonGroups::TPersonGroup> group = Group(QStringLiteral("ReadOnly = 1"));
    ASSERT_TRUE(group->ReadOnly());
    // Whatever its stored flag, a protected group shows the first-in-list flag ticked.
    Harness.Server().database().query(QStringLiteral("UPDATE person_groups SET TopOfList = 0 WHERE ReadOnly = 1"));
    // The flag is cleared in the object as well as in the database, so the tick in the window can
    // come from nothing but the protection. Clearing the changed state keeps this set-up from
    // counting as an edit.
    group->SetTopOfList(false);
    group->SetChanged(false);
    // The frame is the one used for editing, so the look checks that its fields are locked one by
    // one and that the type button is disabled.
    TOnModal<TfrmBaseEditor> look([this](TfrmBaseEditor &aWindow) {
        EXPECT_EQ(aWindow.windowTitle(), QStringLiteral("Właściwości..."));
        EXPECT_TRUE(Control<QLineEdit>(aWindow, "edName")->isReadOnly());
        EXPECT_TRUE(Control<QPlainTextEdit>(aWindow, "mDescription")->isReadOnly());
        EXPECT_FALSE(Control<QToolButton>(aWindow, "bitbtnChoicePersonGroupType")->isEnabled());
        auto *top = Control<QCheckBox>(aWindow, "cbTopOfList");
        EXPECT_TRUE(top->isChecked());
        EXPECT_FALSE(top->isEnabled());
        EXPECT_TRUE(Control<QCheckBox>(aWindow, "cbReadOnly")->isChecked());
        // Emptied while the window is open, so the journal checked afterwards holds just what
        // closing it causes. It is closed with OK because that is the answer which would save in
        // an ordinary edit.
        Harness.ClearJournal();
        aWindow.SetModalResult(mrOk);
    });
    // False although the window was closed with OK: a protected group is shown, not edited, and
    // the caller must not take it as changed.
    EXPECT_FALSE(group->UserEdit({}, -1, -1));
    ASSERT_TRUE(look.Ran);
    EXPECT_TRUE(Requests("SetPersonGroup").isEmpty()) << "properties save nothing";
}

TEST_F(PersonGroupEditors, TheTypePropertiesShowNameAndDescriptionReadOnly)
{
    const std::unique_ptr<TPersonGroupType> type = Create<TPersonGroupType>();
    ASSERT_TRUE(
        type->ReadFromDatabase(static_cast<int>(Scalar(QStringLiteral("SELECT MIN(ID) FROM person_group_types")))));
    // The type must not be protected itself. Otherwise the locked fields below could be due to its
    // own flag and not to the properties view.
    ASSERT_FALSE(type->ReadOnly());
    TOnModal<TfrmBaseEditor> look([this](TfrmBaseEditor &aWindow) {
        EXPECT_TRUE(Control<QLineEdit>(aWindow, "edName")->isReadOnly());
        EXPECT_TRUE(Control<QPlainTextEdit>(aWindow, "memDesc")->isReadOnly());
        EXPECT_FALSE(Control<QCheckBox>(aWindow, "cbReadOnly")->isEnabled());
        aWindow.SetModalResult(mrCancel);
    });
    type->UserShowProperty({}, -1, -1);
    EXPECT_TRUE(look.Ran);
}

TEST_F(PersonGroupEditors, TypingALetterIntoTheTypeFieldOpensTheTypePickListAHyphenDoesNot)
{
    const std::unique_ptr<PersonGroups::TPersonGroup> group = Create<PersonGroups::TPersonGroup>();
    TframePersonGroup frame;
    frame.SetdmMain(DataModule.get());
    frame.PrepareInterface(group.get(), false, {});
    frame.show();
    auto *typeField = Control<QLineEdit>(frame, "edPersonGroupTypeName");
    // The field takes no text of its own, yet it still gets key presses. That is the way a letter
    // can open the list while the name changes through a choice alone.
    EXPECT_TRUE(typeField->isReadOnly());
    int opened = 0;
    const auto runner = Runner([&](TfrmChoiceGrid &aForm) {
        ++opened;
        EXPECT_EQ(aForm.windowTitle(), QStringLiteral("Wybierz typ grupę"));
        const int row = RowOf(aForm, QStringLiteral("Name"), QStringLiteral("Grupy zawodowe"));
        // ASSERT leaves just this lambda, not the test. The list is then still open, so Runner()
        // rejects it and the field check after the key press fails.
        ASSERT_GE(row, 0);
        DoubleClickRow(aForm, row);
    });
    QTest::keyClick(typeField, Qt::Key_Minus);
    EXPECT_EQ(opened, 0);
    // The list opens and closes within this key press, so the counter and the chosen name can be
    // checked right after it.
    QTest::keyClick(typeField, Qt::Key_X);
    ASSERT_EQ(opened, 1);
    EXPECT_EQ(typeField->text(), QStringLiteral("Grupy zawodowe"));
    EXPECT_TRUE(Control<QToolButton>(frame, "bitbtnChoicePersonGroupType")->isEnabled());

    Control<QLineEdit>(frame, "edName")->setText(QStringLiteral("Kierowcy"));
    ASSERT_TRUE(frame.Validate());
    // The choice changes just the field at first; the group gets its type and name here, after
    // Validate() has accepted them.
    frame.GetValuesFromInterface(group.get());
    EXPECT_EQ(group->GroupType_ID(),
              Scalar(QStringLiteral("SELECT ID FROM person_group_types WHERE Name = 'Grupy zawodowe'")));
    EXPECT_EQ(group->Name(), QStringLiteral("Kierowcy"));

    struct Case
    {
        const char *key;
        bool opens;
    };
    // Digits and letters in either case open the list, and so do the Polish "ż" and "ó", but "é"
    // does not. An empty text, which a key without a character gives, must be refused as well. The
    // keys are read as UTF-8 because the accented ones take more than one byte.
    for (const Case c : {Case{"x", true}, Case{"X", true}, Case{"7", true}, Case{"ż", true}, Case{"ó", true},
                         Case{"-", false}, Case{" ", false}, Case{"é", false}, Case{"", false}})
        EXPECT_EQ(OpensTypeChoice(QString::fromUtf8(c.key)), c.opens) << c.key;
}

// Both marks must appear after a single Validate(), so the check of the type is not skipped once
// the name has failed. The frame is not shown here, and the marks still answer as visible.
TEST_F(PersonGroupEditors, AGroupWithoutNameOrTypeIsRefusedWithBothMarks)
{
    const std::unique_ptr<PersonGroups::TPersonGroup> group = Create<PersonGroups::TPersonGroup>();
    TframePersonGroup frame;
    frame.PrepareInterface(group.get(), false, {});
    EXPECT_FALSE(frame.Validate());
    EXPECT_TRUE(frame.Errors().GetFrameVisible(Control<QLineEdit>(frame, "edName")));
    EXPECT_TRUE(frame.Errors().GetFrameVisible(Control<QLineEdit>(frame, "edPersonGroupTypeName")));
}

TEST_F(PersonGroupEditors, InsertingAGroupSavesItThroughItsWindow)
{
    const std::unique_ptr<PersonGroups::TPersonGroup> prototype = Create<PersonGroups::TPersonGroup>();
    prototype->SetdmMain(DataModule.get());
    // A leftover name in the prototype, there to show that an insert does not carry old values
    // into the window.
    prototype->SetName(QStringLiteral("pozostałość"));
    TOnModal<TfrmBaseEditor> fill([this](TfrmBaseEditor &aWindow) {
        EXPECT_EQ(aWindow.windowTitle(), QStringLiteral("Dodanie..."));
        EXPECT_TRUE(Control<QLineEdit>(aWindow, "edName")->text().isEmpty()) << "insert starts empty";
        // A pick list opened from within a modal window: the runner is installed inside the
        // handler and has to live until the button's click has returned.
        const auto runner = Runner([](TfrmChoiceGrid &aForm) {
            DoubleClickRow(aForm, RowOf(aForm, QStringLiteral("Name"), QStringLiteral("Grupy ulgowe")));
        });
        // Returns after the type is chosen, so the window is complete by the time OK is set below.
        Control<QToolButton>(aWindow, "bitbtnChoicePersonGroupType")->click();
        Control<QLineEdit>(aWindow, "edName")->setText(QStringLiteral("Emeryci"));
        Control<QCheckBox>(aWindow, "cbTopOfList")->setChecked(true);
        aWindow.SetModalResult(mrOk);
    });
    ASSERT_TRUE(prototype->UserInsert({}, -1, -1));
    ASSERT_TRUE(fill.Ran);
    // The prototype itself becomes the new group: it has its id and the name from the window. The
    // count in the database then shows that the first-in-list flag was saved too, and that one row
    // was made.
    EXPECT_GT(prototype->Id(), 0);
    EXPECT_EQ(prototype->Name(), QStringLiteral("Emeryci"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM person_groups WHERE name = 'Emeryci' AND TopOfList = 1")), 1);
}

TEST_F(PersonGroupEditors, AMembershipPicksItsGroupFromThePagedGroupList)
{
    const std::unique_ptr<TPerson> person = Create<TPerson>();
    const std::unique_ptr<TPersonGroupXDriver> membership =
        Create<TPersonGroupXDriver>(static_cast<TDatabaseItem *>(person.get()));
    const qint64 seniors = Scalar(QStringLiteral("SELECT id FROM person_groups WHERE name = 'Seniorzy'"));
    // Forty-five rows on top of the demo's groups, so that a third page of 20, which starts at row
    // 41, is sure to have rows.
    for (int i = 1; i <= 45; ++i)
        Harness.Server().database().query(
            QStringLiteral("INSERT INTO person_groups (name, GroupType_ID) VALUES (?1, ?2)"),
            {QStringLiteral("Klasa %1").arg(i), Scalar(QStringLiteral("SELECT MIN(ID) FROM person_group_types"))});
    const auto runner = Runner([&](TfrmChoiceGrid &aForm) {
        EXPECT_EQ(aForm.windowTitle(), QStringLiteral("Wybierz grupę"));
        TframePagination &pager = *aForm.Pagination();
        // Page 3 of 20 rows asks for rows 41 to 60; a page size of 0 asks for every row.
        pager.SetPagination(20);
        // The first query runs with the new page size before page 3 is asked for. The ASSERT that
        // follows makes sure the pager took the page, as the row numbers checked next depend on
        // it.
        pager.DoDataSetRequery();
        pager.SetPage(3);
        ASSERT_EQ(pager.Page(), 3);
        pager.DoDataSetRequery();
        const QByteArray third = Requests("GetPersonGroupPagination").last().body;
        EXPECT_TRUE(third.contains("\"@rowfrom=41\"") && third.contains("\"@rowto=60\"")) << third.toStdString();
        // A second pagination on the same data set and grid, used to ask for the whole list
        // directly. It also reloads the rows: after page 3 the wanted group might not be among
        // those loaded, and the search below would not find it.
        TPersonGroupPagination probe;
        probe.SetdmMain(DataModule.get());
        probe.SetDataset(aForm.GridWithSearch()->DataSet());
        probe.SetGridWithSearch(aForm.GridWithSearch());
        probe.DataSetRequery(1, 0, QString());
        const QByteArray all = Requests("GetPersonGroupPagination").last().body;
        // Page 1 starts at row 1, and the upper limit is sent empty rather than as 0, since 0
        // would leave no rows between the limits.
        EXPECT_TRUE(all.contains("\"@rowfrom=1\"") && all.contains("\"@rowto=\"")) << all.toStdString();
        DoubleClickRow(aForm, RowOf(aForm, QStringLiteral("Name"), QStringLiteral("Seniorzy")));
    });
    ASSERT_TRUE(membership->UserInsert({}, -1, -1));
    EXPECT_EQ(membership->PersonGroup_ID(), seniors);

    // Cancelled: the membership keeps its group.
    const auto cancel = Runner([](TfrmChoiceGrid &aForm) { aForm.reject(); });
    EXPECT_FALSE(membership->UserEdit({}, -1, -1));
    EXPECT_EQ(membership->PersonGroup_ID(), seniors);
}

// The leading :: picks the class outside the PersonGroups namespace. Both ways of opening a window
// have to throw, even though the screens of the other class are registered by the fixture.
TEST_F(PersonGroupEditors, TheDriverGroupOfTheSameClassNameOpensNoneOfTheseWindows)
{
    // The resident group's screens are registered under "PersonGroups.TPersonGroup": the driver
    // group ("PersonGroup.TPersonGroup") keeps the base's refusal.
    const std::unique_ptr<::TPersonGroup> driverGroup = Create<::TPersonGroup>();
    EXPECT_ANY_THROW((void)driverGroup->UserEdit({}, -1, -1));
    EXPECT_ANY_THROW(driverGroup->UserShowProperty({}, -1, -1));
}

TEST_F(PersonGroupEditors, APictureOfTheGroupEditor)
{
    const std::unique_ptr<PersonGroups::TPersonGroup> group = Group(QStringLiteral("name = 'Seniorzy'"));
    TOnModal<TfrmBaseEditor> shoot([](TfrmBaseEditor &aWindow) {
        // Lets pending layout and paint events run first, so the picture shows the finished
        // window.
        QApplication::processEvents();
        const QImage shot = aWindow.grab().toImage();
        // Goes two levels up from the program's directory; cleanPath() resolves the ".." parts. A
        // build directory at another depth would put the picture elsewhere.
        const QString path =
            QCoreApplication::applicationDirPath() + QStringLiteral("/../../screenshots/person-group-editor.png");
        EXPECT_TRUE(SaveScreenshot(shot, QDir::cleanPath(path))) << path.toStdString();
        aWindow.SetModalResult(mrCancel);
    });
    // The window is closed with cancel, so the edit answers false and the demo's group stays as it
    // was.
    EXPECT_FALSE(group->UserEdit({}, -1, -1));
    EXPECT_TRUE(shoot.Ran);
}

} // namespace
