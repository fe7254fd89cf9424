// The person editor's groups, work history, messages history and applicant tabs offscreen,
// against the project's server: a group chosen twice listed once, the share of a full-time post
// and the break times of a work entry, a message's HTML shown with nothing run or fetched, the
// residents of an applicant with their cards, and the toolbars of a read-only editor.
#include "core/objects/DatabaseItemList.h"
#include "platform/seam/Seam.h"
#include "residents/model/PersonAction.h"
#include "residents/model/PersonGroupXDriver.h"
#include "residents/model/PersonGroups.h"
#include "residents/widgets/editor/MessagePreview.h"
#include "residents/widgets/groups/PersonGroupsScreens.h"
#include "server/demo/DemoPersonGroups.h"
#include "server/methods/BasicParams.h"
#include "server/methods/PersonTabs.h"
#include "server/methods/PersonTypeConfig.h"
#include "tests/residents/widgets/PersonEditorFixture.h"
#include "ui/choice/ChoiceGrid.h"
#include "ui/choice/VQChoiceForms.h"
#include "ui/lists/FrameGridWithSearch.h"
#include "ui/widgets/ScreenRegistry.h"

#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeWidget>

namespace {

class PersonEditorTabs : public PersonEditorFixture
{
protected:
    PersonEditorTabs()
    {
        server::createPersonTypeConfigSchema(Db());
        // Cleared here and again in the destructor, so that groups cached against one test's
        // database are not met by the next test.
        PersonGroups::ClearPersonGroupCaches();
        RegisterPersonGroupScreens(FScreens);
    }
    ~PersonEditorTabs() override { PersonGroups::ClearPersonGroupCaches(); }

    // Initialised before the constructor's body runs, which is why the group screens can be
    // registered into it there.
    TScreenRegistry FScreens = Screens();

    static QTabWidget *Pages(const QWidget &aWindow) { return NamedControl<QTabWidget>(aWindow, "PageControl"); }
    static void ShowSheet(const QWidget &aWindow, const char *aSheet)
    {
        Pages(aWindow)->setCurrentWidget(NamedControl<QWidget>(aWindow, aSheet));
    }
    // The stops Tab makes once round from the first name on the main sheet, each by the field it
    // belongs to (a date picker's own edit by the picker); checks that the fields of aReadingOrder
    // shown come in that order.
    static QStringList CheckTabOrder(QWidget &aWindow, const QStringList &aReadingOrder)
    {
        // The walk is confined to this sheet: it marks where fieldOf stops climbing, and controls
        // outside it are not counted as stops.
        QWidget *sheet = NamedControl<QWidget>(aWindow, "tabMain");
        Pages(aWindow)->setCurrentWidget(sheet);
        // Climbs from the control towards the sheet and returns the first name found in the
        // reading order. The inner edit of the date picker is thus reported as
        // dtDriverDateOfBirth, while a control belonging to no listed field is reported by its own
        // name.
        const auto fieldOf = [&](QWidget *aControl) {
            for (QWidget *w = aControl; w && w != sheet; w = w->parentWidget())
                if (aReadingOrder.contains(w->objectName()))
                    return w->objectName();
            return aControl->objectName();
        };
        QWidget *first = NamedControl<QWidget>(aWindow, "edDriverFirstName");
        QStringList stops;
        QWidget *control = first;
        // Qt's focus chain is a ring, so the walk ends when it is back at the first name. The test
        // stands at the end of the loop because the walk also begins there.
        do {
            // The chain also holds widgets Tab would pass over, so hidden, disabled and non-Tab
            // ones are left out. isVisibleTo asks whether the control would be seen once the
            // window is shown, so it doesn't depend on the window being on screen.
            if (control->isVisibleTo(&aWindow) && control->isEnabled() && (control->focusPolicy() & Qt::TabFocus) &&
                sheet->isAncestorOf(control)) {
                const QString field = fieldOf(control);
                // Merges neighbouring stops of one field only. A field the chain comes back to
                // later is entered a second time and so can be seen in the failure text.
                if (stops.isEmpty() || stops.last() != field)
                    stops.append(field);
            }
            control = control->nextInFocusChain();
        } while (control && control != first);
        // Keeps the listed fields at their first stop. Stops of edDriverLastName, edDriverPESEL,
        // rbPESEL, edDriverPhone leave the same row without rbPESEL, which isn't in the reading
        // order.
        QStringList inOrder;
        for (const QString &name : stops)
            if (aReadingOrder.contains(name) && !inOrder.contains(name))
                inOrder.append(name);
        // Fields the editor hides for this type of person are dropped, so a reading order may name
        // them. A field that is visible but disabled stays expected, though it can't be a stop,
        // and fails the comparison.
        QStringList expected;
        for (const QString &name : aReadingOrder)
            if (NamedControl<QWidget>(aWindow, name.toLatin1().constData())->isVisibleTo(&aWindow))
                expected.append(name);
        EXPECT_EQ(inOrder.join(QLatin1Char(' ')), expected.join(QLatin1Char(' ')))
            << stops.join(QLatin1Char(' ')).toStdString();
        // The full list is returned, unlisted controls included, so a caller can check the exact
        // position of a control such as rbPESEL.
        return stops;
    }
    static QStringList Row(const QTreeWidget *aList, int aRow)
    {
        QStringList texts;
        const QTreeWidgetItem *item = aList->topLevelItem(aRow);
        for (int column = 0; column < aList->columnCount(); ++column)
            texts.append(item->text(column));
        return texts;
    }
    // Finds the group by its exact name in the server's table, so seedDemoPersonGroups has to run
    // first.
    qint64 GroupId(const QString &aName)
    {
        return server::toInt64(Db().scalar(QStringLiteral("SELECT id FROM person_groups WHERE name = ?1"), {aName}));
    }
    // Each group pick list shown chooses aGroupId and confirms.
    TSeamGuard<TChoiceGridRunner> ChooseGroup(qint64 aGroupId)
    {
        // The runner is in place only while the returned guard lives, so the caller must keep it
        // in a variable until its last click. The id is captured by value because the lambda is
        // run after this function has returned.
        return TSeamGuard<TChoiceGridRunner>(&SetChoiceGridRunner, [aGroupId](TfrmChoiceGrid &aForm) {
            aForm.show();
            // Moves the form's data set to the wanted row before confirming, as the pick is taken
            // from the row it stands on.
            LocateChoiceId(aForm.GridWithSearch()->DataSet(), static_cast<int>(aGroupId));
            aForm.accept();
            return aForm.result();
        });
    }
};

TEST_F(PersonEditorTabs, AGroupChosenTwiceIsListedAndKeptOnce)
{
    server::seedDemoPersonGroups(Harness.Server());
    server::putPersonTypeCodes(Db(), TPerson::ptResident, {-62});
    std::unique_ptr<TPerson> person = Stored(Person(TPerson::ptResident));
    const auto window = Open(*person);
    const auto *groups = Control<QTreeWidget>(*window, "lviewGroups");
    auto *insert = Control<QToolButton>(*window, "tbtnGroupInsert");
    ASSERT_TRUE(insert->isEnabled());
    const qint64 group = GroupId(QStringLiteral("Seniorzy"));
    // Stops the test here if the name wasn't found, so a missing seed isn't mistaken for a fault
    // in the list.
    ASSERT_GT(group, 0);
    const auto chooser = ChooseGroup(group);
    // Both clicks open the pick list and get the same answer from the runner, so the second one
    // offers the editor a group it already has.
    insert->click();
    insert->click();

    ASSERT_EQ(groups->topLevelItemCount(), 1);
    EXPECT_EQ(groups->topLevelItem(0)->text(0), QStringLiteral("Seniorzy"));
    EXPECT_FALSE(groups->topLevelItem(0)->text(2).isEmpty()) << "the group type's name";
    // The row count alone could hide a duplicate that would still be saved, so the person's own
    // list is counted as well.
    EXPECT_EQ(Frame(*window).Person()->PersonGroupXDriverList()->Count(), 1);
    EXPECT_TRUE(Control<QToolButton>(*window, "tbtnGroupDelete")->isEnabled());
}

TEST_F(PersonEditorTabs, StoredMembershipsOfOneGroupShowOneRow)
{
    server::seedDemoPersonGroups(Harness.Server());
    server::putPersonTypeCodes(Db(), TPerson::ptResident, {-62});
    std::unique_ptr<TPerson> person = Person(TPerson::ptResident);
    // Here the repeated group is already on the person when the editor opens, instead of being
    // picked in it: three memberships go in and two rows are expected.
    for (const QString &name : {QStringLiteral("Seniorzy"), QStringLiteral("Seniorzy"), QStringLiteral("Studenci")}) {
        std::unique_ptr<TPersonGroupXDriver> membership =
            Create<TPersonGroupXDriver>(static_cast<TDatabaseItem *>(person.get()));
        membership->SetPersonGroup_ID(static_cast<int>(GroupId(name)));
        person->PersonGroupXDriverList()->Add(std::move(membership));
    }
    const auto window = Open(*person);
    const auto *groups = Control<QTreeWidget>(*window, "lviewGroups");
    ASSERT_EQ(groups->topLevelItemCount(), 2);
    EXPECT_EQ(groups->topLevelItem(0)->text(0), QStringLiteral("Seniorzy"));
    EXPECT_EQ(groups->topLevelItem(1)->text(0), QStringLiteral("Studenci"));
}

TEST_F(PersonEditorTabs, AWorkEntryShowsItsShareOfAFullTimePostAndItsBreakTimes)
{
    server::Server &srv = Harness.Server();
    // The employment type with break times is entry 4, whichever kind the fixture's entry 4 was.
    Db().query(QStringLiteral("DELETE FROM basic_params WHERE id = 4"));
    // The last argument fixes the id at 4, which the delete above has freed. The other two entries
    // take whatever id they are given, and the cases use the returned values.
    server::putBasicParam(srv, 25, QStringLiteral("Równoważny"), QString(), false, 4);
    const int basic = static_cast<int>(server::putBasicParam(srv, 25, QStringLiteral("Podstawowy"), QString(), false));
    const int contract =
        static_cast<int>(server::putBasicParam(srv, 26, QStringLiteral("Umowa o pracę"), QString(), false));
    struct TCase
    {
        int rate;
        int employmentType;
        int minBreak;
        int maxBreak;
        QString share;
        QString employment;
    };
    // The rate is in hundredths of a percent and halves go to the even number: 12550 is 125.5 and
    // shows 126%, while 12450 is 124.5 and shows 124%. Breaks are in seconds with the rest of a
    // minute cut off: 28800 is 08:00, 30600 is 08:30 and 59 is still 00:00. Only type 4 shows
    // them, even when both are zero; the second case has the same breaks as the first but another
    // type, and shows just its name.
    const QList<TCase> cases = {
        {10000, 4, 28800, 30600, QStringLiteral("100%"), QStringLiteral("Równoważny (08:00 - 08:30)")},
        {5000, basic, 28800, 30600, QStringLiteral("50%"), QStringLiteral("Podstawowy")},
        {12550, 4, 0, 59, QStringLiteral("126%"), QStringLiteral("Równoważny (00:00 - 00:00)")},
        {12450, basic, 0, 0, QStringLiteral("124%"), QStringLiteral("Podstawowy")},
    };
    for (const TCase &test : cases) {
        // The four rates differ, so the rate alone tells which case failed.
        SCOPED_TRACE(test.rate);
        // A driver: no configuration hides the work history.
        std::unique_ptr<TPerson> person = Person(1);
        std::unique_ptr<TPersonAction> action = Create<TPersonAction>(static_cast<TDatabaseItem *>(person.get()));
        action->SetPersonActionType_ID(1);
        action->SetRate(test.rate);
        action->SetContractType_ID(contract);
        action->SetEmploymentType_ID(test.employmentType);
        action->SetMinBreakTime(test.minBreak);
        action->SetMaxBreakTime(test.maxBreak);
        // Only the start is set, which is why the end column is expected to be empty below.
        action->SetDate(TDateTime::EncodeDate(2025, 3, 1));
        person->PersonActionList()->Add(std::move(action));
        const auto window = Open(*person);
        const auto *history = Control<QTreeWidget>(*window, "lvJobHistory");
        ASSERT_EQ(history->topLevelItemCount(), 1);
        const QStringList row = Row(history, 0);
        EXPECT_EQ(row.at(2), QString()) << "an open entry has no end";
        EXPECT_EQ(row.at(3), QStringLiteral("Umowa o pracę"));
        EXPECT_EQ(row.at(4), test.share);
        EXPECT_EQ(row.at(5), test.employment);
    }
}

TEST_F(PersonEditorTabs, AMessageIsShownAsTextWithNothingRunOrFetched)
{
    QTemporaryDir folder;
    const QString picture = folder.filePath(QStringLiteral("local.png"));
    // The picture really exists on disk, so when it is missing from the preview the cause is that
    // it wasn't loaded and not that the file wasn't there.
    QImage(4, 4, QImage::Format_RGB32).save(picture);
    std::unique_ptr<TPerson> person = Stored(Person(TPerson::ptResident));
    const qint64 day = QDateTime(QDate(2025, 5, 6), QTime(10, 0)).toMSecsSinceEpoch();
    server::putSentMessage(Harness.Server(), person->Id(), Harness.UserId(), 1, QStringLiteral("Karta gotowa"),
                           QStringLiteral("Karta czeka na odbiór."), day);
    // This body carries a script, a picture from the local disk and one from the network. It is
    // dated 3600000 ms, one hour, after the first message, so it is the newer of the two.
    server::putSentMessage(
        Harness.Server(), person->Id(), Harness.UserId(), 1, QStringLiteral("Przypomnienie"),
        QStringLiteral("<html><body><p>Termin mija jutro.</p><script>document.title='x';</script>"
                       "<img src=\"%1\"><img src=\"https://example.invalid/track.png\"></body></html>")
            .arg(QUrl::fromLocalFile(picture).toString()),
        day + 3600000);
    const auto window = Open(*person);
    ShowSheet(*window, "tsEmailSmsHistory");

    const auto *messages = Control<QTreeWidget>(*window, "lvEmailSmsHistory");
    ASSERT_EQ(messages->topLevelItemCount(), 2);
    EXPECT_EQ(messages->columnCount(), 3);
    // The newer message stands first although it was stored second.
    EXPECT_EQ(messages->topLevelItem(0)->text(2), QStringLiteral("Przypomnienie"));
    EXPECT_FALSE(messages->topLevelItem(0)->text(1).isEmpty()) << "the sender";
    // The first row is current without any click, so the preview read below already shows that
    // message.
    EXPECT_EQ(messages->currentItem(), messages->topLevelItem(0));
    auto *preview = Control<TMessagePreview>(*window, "CEFWindowParentFrame");
    EXPECT_TRUE(preview->toPlainText().contains(QStringLiteral("Termin mija jutro.")));
    // The script must not turn up as readable text either.
    EXPECT_FALSE(preview->toPlainText().contains(QStringLiteral("document.title")));
    // Asks the document for the picture under the very address used in the message; an invalid
    // value means the file's contents were not handed over.
    EXPECT_FALSE(preview->document()->resource(QTextDocument::ImageResource, QUrl::fromLocalFile(picture)).isValid());
    EXPECT_TRUE(preview->isReadOnly());
    // With this off, clicking a link in a message doesn't make the preview load its target.
    EXPECT_FALSE(preview->openLinks());

    messages->topLevelItem(1)->setSelected(true);
    // The list is held as a const pointer for reading, and changing the current row needs a
    // non-const one.
    const_cast<QTreeWidget *>(messages)->setCurrentItem(messages->topLevelItem(1));
    EXPECT_EQ(preview->toPlainText().trimmed(), QStringLiteral("Karta czeka na odbiór."));
    EXPECT_TRUE(preview->toHtml().contains(QStringLiteral("Tahoma"))) << "plain text inside the styled page";
}

TEST_F(PersonEditorTabs, AnApplicantsTabListsItsResidentsWithTheirCards)
{
    std::unique_ptr<TPerson> applicant = Stored(
        Person(TPerson::ptApplicant, QStringLiteral("Anna"), QStringLiteral("Nowak"), QStringLiteral("80010112345")));
    std::unique_ptr<TPerson> son = Stored(
        Person(TPerson::ptResident, QStringLiteral("Jan"), QStringLiteral("Nowak"), QStringLiteral("10210112345")));
    std::unique_ptr<TPerson> daughter = Stored(
        Person(TPerson::ptResident, QStringLiteral("Ola"), QStringLiteral("Nowak"), QStringLiteral("12210112345")));
    // A resident linked to nobody, there to show that the tab lists the applicant's own residents
    // and not all of them.
    Stored(Person(TPerson::ptResident, QStringLiteral("Obcy"), QStringLiteral("Kowal")));
    // The applicant is in the list of ids too and so becomes its own parent. The tab is still
    // expected to show two rows, hence without the applicant.
    Db().query(QStringLiteral("UPDATE persons SET SIParent_ID = ?1 WHERE id IN (?1, ?2, ?3)"),
               {qint64(applicant->Id()), qint64(son->Id()), qint64(daughter->Id())});
    Db().query(QStringLiteral("INSERT INTO em_cards (CardNumber, BlockedDate) VALUES ('2100000001', NULL)"));
    // lastInsertId is read while the arguments are prepared, before this insert runs, so it is
    // still the id of the card added just above. Only the son gets a card.
    Db().query(QStringLiteral("INSERT INTO em_card_x_passanger (Driver_ID, EmCard_ID, DeliveryDate, ValidToDate)"
                              " VALUES (?1, ?2, '2025-02-03T00:00:00', '2030-02-28T00:00:00')"),
               {qint64(son->Id()), Db().lastInsertId()});

    const auto window = Open(*applicant);
    ShowSheet(*window, "tsWWW");
    const auto *persons = Control<QTreeWidget>(*window, "lvPersons");
    ASSERT_EQ(persons->topLevelItemCount(), 2);
    const QStringList jan = Row(persons, 0);
    // The first four columns are the surname, first name, PESEL and card number.
    EXPECT_EQ(jan.mid(0, 4), QStringList({QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("10210112345"),
                                          QStringLiteral("2100000001")}));
    // The two date columns are only checked for having some text, so the test doesn't depend on
    // how a date is written.
    EXPECT_FALSE(jan.at(4).isEmpty());
    EXPECT_FALSE(jan.at(5).isEmpty());
    EXPECT_TRUE(jan.at(6).isEmpty()) << "not returned";
    EXPECT_TRUE(jan.at(7).isEmpty()) << "not blocked";
    // A resident without a card keeps its row, with the card number left empty.
    EXPECT_EQ(Row(persons, 1).mid(0, 4),
              QStringList({QStringLiteral("Nowak"), QStringLiteral("Ola"), QStringLiteral("12210112345"), QString()}));
}

TEST_F(PersonEditorTabs, TabMovesThroughTheMainSheetInReadingOrderWithThePeselEarly)
{
    server::putPersonTypeCodes(Db(), TPerson::ptResident, {-62});
    std::unique_ptr<TPerson> person = Person(TPerson::ptResident);
    const auto window = Open(*person);
    window->show();
    // The expected order by control name. Only the fields shown for this person are compared, so
    // the list may hold more than the sheet does.
    const QStringList readingOrder = {
        "edDriverFirstName",    "edDriverLastName",     "edDriverPESEL",         "edDriverPhone",
        "edDriverMobilePhone",  "edDriverEmail",        "dtDriverDateOfBirth",   "edBirthPlace",
        "edDriverCitizenship",  "edDriverIDCardNumber", "edDriverIssuedBy",      "edDriverPassportNumber",
        "edDriverZipCode",      "edDriverPlace",        "edDriverAddress",       "cbAddress",
        "memDriverDescription", "cboxNotSityPerson",    "edDriverBankAccountNo", "btPhoto"};
    const QStringList stops = CheckTabOrder(*window, readingOrder);
    const std::string seen = stops.join(QLatin1Char(' ')).toStdString();
    // Right after the name: the PESEL, typed at once (the PESEL/NIP switch, where shown, follows).
    ASSERT_TRUE(NamedControl<QWidget>(*window, "rbPESEL")->isVisibleTo(window.get()));
    // Guards the positions read below, since QList::at must not be given an index past the end.
    // Counting from 0, the stops are first name, last name, PESEL and the switch.
    ASSERT_GE(stops.size(), 4);
    EXPECT_EQ(stops.at(3), QStringLiteral("rbPESEL")) << seen;
    EXPECT_EQ(stops.at(2), QStringLiteral("edDriverPESEL")) << seen;
}

// A company's manager is no resident sought by the PESEL: a phone typed after the name and Tab lands
// in "Telefon", and the PESEL comes where it stands, on the right.
TEST_F(PersonEditorTabs, InAManagersEditorTabFollowsTheFieldsOnTheScreen)
{
    constexpr int ManagerType = 12;
    std::unique_ptr<TPerson> manager = Person(ManagerType);
    const auto window = Open(*manager);
    window->show();
    // Differs from the resident's order in one place: edDriverPESEL stands near the end, after
    // cboxNotSityPerson, instead of right after the last name.
    const QStringList readingOrder = {"edDriverFirstName",
                                      "edDriverLastName",
                                      "edDriverPhone",
                                      "edDriverMobilePhone",
                                      "edDriverEmail",
                                      "dtDriverDateOfBirth",
                                      "edBirthPlace",
                                      "edDriverCitizenship",
                                      "edDriverIDCardNumber",
                                      "edDriverIssuedBy",
                                      "edDriverPassportNumber",
                                      "edDriverZipCode",
                                      "edDriverPlace",
                                      "edDriverAddress",
                                      "cbAddress",
                                      "memDriverDescription",
                                      "cboxNotSityPerson",
                                      "edDriverPESEL",
                                      "edDriverBankAccountNo",
                                      "btPhoto"};
    (void)CheckTabOrder(*window, readingOrder);
    window->activateWindow();
    // Keyboard focus is given only within an active window. Without this wait focusWidget could be
    // null and the typing below would have no target.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    auto *lastName = NamedControl<QLineEdit>(*window, "edDriverLastName");
    lastName->setFocus();
    QTest::keyClick(lastName, Qt::Key_Tab);
    // The digits go to whichever control Tab has reached, not to the phone field by name, so the
    // two checks that follow show where Tab really led.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("600100200"));
    EXPECT_EQ(NamedControl<QLineEdit>(*window, "edDriverPhone")->text(), QStringLiteral("600100200"));
    EXPECT_EQ(NamedControl<QLineEdit>(*window, "edDriverPESEL")->text(), QString());
}

TEST_F(PersonEditorTabs, AReadOnlyEditorOffersOnlyTheProperties)
{
    server::seedDemoPersonGroups(Harness.Server());
    server::putPersonTypeCodes(Db(), 1, {-62});
    std::unique_ptr<TPerson> person = Person(1);
    // The membership gives the groups list a row, so the properties button has something to open
    // in both rounds.
    std::unique_ptr<TPersonGroupXDriver> membership =
        Create<TPersonGroupXDriver>(static_cast<TDatabaseItem *>(person.get()));
    membership->SetPersonGroup_ID(static_cast<int>(GroupId(QStringLiteral("Seniorzy"))));
    person->PersonGroupXDriverList()->Add(std::move(membership));
    // The same person is opened twice; each window is destroyed at the end of its round, before
    // the next is opened.
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly);
        const auto window = Open(*person, readOnly);
        for (const char *button : {"tbtnGroupInsert", "tbtnGroupDelete", "tbtnJobInsert", "tbtnDataShareInsert"})
            EXPECT_EQ(Control<QToolButton>(*window, button)->isEnabled(), !readOnly) << button;
        EXPECT_TRUE(Control<QToolButton>(*window, "tbtnGroupProperties")->isEnabled());
        EXPECT_FALSE(Control<QToolButton>(*window, "tbtnDataShareEdit")->isEnabled());
        // Hidden in both rounds, whatever its insert button allows. isTabVisible takes an index,
        // so the page is first looked up by its name.
        EXPECT_FALSE(
            Pages(*window)->isTabVisible(Pages(*window)->indexOf(NamedControl<QWidget>(*window, "tsDataShare"))));
    }
}

TEST_F(PersonEditorTabs, TheMessagePreviewAndTheRegistrationsAreMadeWhenTheirSheetsAreFirstShown)
{
    server::putPersonTypeCodes(Db(), TPerson::ptResident, {-62});
    std::unique_ptr<TPerson> person = Stored(Person(TPerson::ptResident));
    const auto window = Open(*person);
    // Both are sought with findChild because finding nothing is the expected result until their
    // sheets are turned to.
    EXPECT_FALSE(window->findChild<TMessagePreview *>());
    EXPECT_FALSE(window->findChild<QWidget *>(QStringLiteral("framePersonWWW")));
    // A sheet never shown leaves the person as read.
    EXPECT_FALSE(Frame(*window).Modified());

    ShowSheet(*window, "tsEmailSmsHistory");
    const auto *preview = Control<TMessagePreview>(*window, "CEFWindowParentFrame");
    ASSERT_TRUE(preview);
    EXPECT_TRUE(preview->isReadOnly());
    // Leaves the sheet and comes back, since a second showing is what would add another preview if
    // the making weren't limited to the first.
    ShowSheet(*window, "tabMain");
    ShowSheet(*window, "tsEmailSmsHistory");
    EXPECT_EQ(window->findChildren<TMessagePreview *>().size(), 1) << "made once";

    ShowSheet(*window, "tsWWW");
    const auto *registrations = Control<QWidget>(*window, "framePersonWWW");
    ASSERT_TRUE(registrations);
    // isHidden tells whether the widget itself was hidden, without regard to the window being on
    // screen.
    EXPECT_FALSE(registrations->isHidden()) << "a resident's web registrations";
    // Asked again now that both sheets have been made and filled: showing them must not count as
    // an edit by the user.
    EXPECT_FALSE(Frame(*window).Modified());
}

} // namespace
