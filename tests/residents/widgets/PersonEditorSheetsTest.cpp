// The person editor's sheets beside the main one made when first shown: what a save sends and
// stores is the same whether they were made with the loading, never made or all shown; rows appear
// when a sheet is first turned to; validation reaching another sheet makes it.
#include "core/dictionaries/BasicParamKind.h"
#include "core/objects/DatabaseItemList.h"
#include "residents/model/PersonAction.h"
#include "residents/widgets/reductions/PersonReductionFrame.h"
#include "residents/widgets/reductions/PersonReductionsSheet.h"
#include "server/demo/DemoPersonGroups.h"
#include "server/methods/BasicParams.h"
#include "server/methods/CardOffice.h"
#include "server/methods/PersonTypeConfig.h"
#include "tests/residents/widgets/PersonEditorFixture.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <optional>

namespace {

// Both ids are repeated as plain numbers in strings: the parameter text in the constructor begins
// with 11, and the first test looks for "reduction:11|" and "reduction:10|". Change a value here
// and those strings must change with it.
constexpr int SheetStudents = 10;
constexpr int SheetSeniors = 11;

// AtLoading opens the editor with SetSheetsWhenShown(false). The other two modes open it with true
// and differ only in whether ShowEveryTab runs before the save.
enum class TSheetsMode
{
    AtLoading,
    NeverShown,
    EveryTabShown,
};

class PersonEditorSheets : public PersonEditorFixture
{
protected:
    // GoogleTest builds a new fixture for each test, so this seeding runs before every one of
    // them. StoredResident relies on it for the person groups, the reductions and FDocumentType.
    PersonEditorSheets()
    {
        server::Server &srv = Harness.Server();
        server::createPersonTypeConfigSchema(Db());
        server::putPersonTypeCodes(Db(), TPerson::ptResident, {-60, -61, -62, -15, -16, -17, -4});
        server::seedDemoPersonGroups(srv);
        // The reductions' start is counted back from the server's own clock, so it lies a year
        // behind the day the server takes for today.
        const QDate today = QDateTime::fromMSecsSinceEpoch(srv.nowMs()).date();
        server::putFarePriceReductionGroup(srv, 1, QStringLiteral("Ustawowe"));
        server::putFarePriceReduction(srv, SheetStudents, QStringLiteral("Studenci"), today.addYears(-1), {}, 1);
        server::putFarePriceReduction(srv, SheetSeniors, QStringLiteral("Seniorzy"), today.addYears(-1), {}, 1);
        // Seniors over 70 are offered their reduction ticked in advance.
        server::putLpcParameter(srv, 559, QStringLiteral("Automatyczne przypisywanie ulg"),
                                server::lpcDocument(QString(), QStringLiteral("Automatyczne przypisywanie ulg"),
                                                    server::lpcItem("string", 102, QStringLiteral("ReductionsList"),
                                                                    QStringLiteral("11#0#0##1#70#;"))));
        PutRequired(false, false);
        FDocumentType = server::putBasicParam(srv, bpkBasicPersonDocumentActionType, QStringLiteral("Dowód osobisty"),
                                              QString(), false);
    }

    // A stored resident of 75 with a document, a card assignment, the students' entitlement and a
    // group membership; every call stores another one alike.
    qint64 StoredResident()
    {
        std::unique_ptr<TPerson> person = Person(TPerson::ptResident, QStringLiteral("Anna"), QStringLiteral("Nowak"));
        // Ten days past the 75th birthday, so the age is a full 75 on whatever day the test runs
        // and well over the 70 in the reduction parameter. Run on 2025-06-20, this gives
        // 1950-06-10.
        const QDate born = QDate::currentDate().addYears(-75).addDays(-10);
        person->SetDateOfBirth(TDateTime::EncodeDate(born.year(), born.month(), born.day()));
        // Stored before anything else, because the rows inserted below are keyed by the person's
        // id.
        person = Stored(std::move(person));
        const qint64 id = person->Id();
        Db().query(QStringLiteral("INSERT INTO driver_documents (Driver_ID, DriverDocumentActionType_ID, Date,"
                                  " DocumentNumber) VALUES (?1, ?2, '2024-03-01T00:00:00', 'ABC123456')"),
                   {id, FDocumentType});
        // The number is a 7 followed by the person's id, so residents stored one after another get
        // different cards: id 12 gives "712".
        Db().query(QStringLiteral("INSERT INTO em_cards (CardNumber, CardType) VALUES (?1, 2)"),
                   {QStringLiteral("7%1").arg(id)});
        // The card is found as the highest ID in em_cards, so no other card may be inserted
        // between the statement above and this one.
        Db().query(QStringLiteral("INSERT INTO em_card_x_passanger (Driver_ID, EmCard_ID, BarCode) VALUES (?1,"
                                  " (SELECT MAX(ID) FROM em_cards), 'BC1')"),
                   {id});
        // Fixed dates rather than ones counted from today, since the save test looks for
        // 2024-01-01 and 2030-06-30 literally.
        Db().query(QStringLiteral("INSERT INTO driver_fare_price_reductions (Driver_ID, FarePriceReduction_ID,"
                                  " ValidFrom, ValidTo) VALUES (?1, ?2, '2024-01-01T00:00:00', '2030-06-30T00:00:00')"),
                   {id, qint64(SheetStudents)});
        // Taking the lowest group id puts each resident in the same group, which lets the group
        // rows of different residents be compared as they are.
        Db().query(QStringLiteral("INSERT INTO person_group_x_driver (Driver_ID, PersonGroup_ID) VALUES (?1,"
                                  " (SELECT MIN(id) FROM person_groups))"),
                   {id});
        return id;
    }

    // A failed read is reported with EXPECT because a GoogleTest ASSERT can't be used in a
    // function that returns a value. The caller gets the person object either way.
    std::unique_ptr<TPerson> Read(qint64 aId)
    {
        std::unique_ptr<TPerson> person = TPerson::CreateWithType(TPerson::ptResident);
        EXPECT_TRUE(person->ReadFromDatabase(static_cast<int>(aId)));
        return person;
    }

    // The editor window over aPerson as the person dialogs prepare it; with aWhenShown the other
    // sheets wait until they are first shown.
    std::unique_ptr<TfrmBaseEditor> OpenWith(TPerson &aPerson, bool aWhenShown)
    {
        auto window = std::make_unique<TfrmBaseEditor>();
        auto *frame = new TframePersonEditor;
        // Chosen before the frame is given its data module and its person, because Initialize is
        // where the loading mode would already have made the other sheets.
        frame->SetSheetsWhenShown(aWhenShown);
        window->SetFrame(frame);
        frame->SetdmMain(DataModule.get());
        window->Initialize(&aPerson, false, {}, nullptr);
        return window;
    }

    static QTabWidget *Pages(const QWidget &aWindow) { return NamedControl<QTabWidget>(aWindow, "PageControl"); }

    static void ShowEveryTab(TfrmBaseEditor &aWindow)
    {
        // The window has to be on screen first: a page inside a window that isn't shown gets no
        // show event when it becomes the current one.
        aWindow.resize(1000, 650);
        aWindow.show();
        QTabWidget *pages = Pages(aWindow);
        // count() includes hidden tabs, so each index is asked for its visibility and the hidden
        // ones are passed over.
        for (int i = 0; i < pages->count(); ++i)
            if (pages->isTabVisible(i))
                pages->setCurrentIndex(i);
        pages->setCurrentIndex(0);
    }

    // The person as the server stored it, the ids of the person and its records left out (every
    // stored resident has its own).
    QJsonValue StoredPerson(qint64 aId)
    {
        const std::optional<QString> stored = Harness.Server().objects().load(QStringLiteral("Person.TPerson"), aId);
        // The failure is recorded and the function still goes on; value_or on the next line keeps
        // it from reading an empty optional.
        EXPECT_TRUE(stored.has_value()) << "no person stored";
        return WithoutIds(QJsonDocument::fromJson(stored.value_or(QString()).toUtf8()).object());
    }

    // Walks the JSON recursively: arrays item by item, objects key by key, and anything else is
    // returned unchanged. A masked key keeps its place with a fixed text instead of being dropped,
    // so a key present in one body and absent from another still shows as a difference.
    static QJsonValue WithoutIds(const QJsonValue &aValue)
    {
        if (aValue.isArray()) {
            QJsonArray items;
            for (const QJsonValue &item : aValue.toArray())
                items.append(WithoutIds(item));
            return items;
        }
        if (!aValue.isObject())
            return aValue;
        QJsonObject object;
        const QJsonObject given = aValue.toObject();
        for (auto it = given.begin(); it != given.end(); ++it) {
            const QString key = it.key();
            // Just these four exact names are masked, at any depth and whatever they hold. A field
            // of any other name is compared with its value.
            const bool ownId = key == QLatin1String("FId") || key == QLatin1String("FMasterId") ||
                               key == QLatin1String("FCreated") || key == QLatin1String("FModified");
            object.insert(it.key(), ownId ? QJsonValue(QStringLiteral("<id>")) : WithoutIds(it.value()));
        }
        return object;
    }

    // The resident's stored records, without row ids.
    QStringList StoredRecords(qint64 aId)
    {
        QStringList records;
        // Turns each row of a query into one line, the label and then the columns joined by a bar,
        // for example "reduction:10|2024-01-01|2030-06-30". The query must take the person's id as
        // its single parameter.
        const auto rows = [&](const QString &aWhat, const QString &aSql) {
            for (const server::SqlRow &row : Db().query(aSql, {aId}).Rows) {
                QStringList values;
                for (const server::SqlValue &value : row)
                    values.append(server::toText(value));
                records.append(aWhat + QLatin1Char(':') + values.join(QLatin1Char('|')));
            }
        };
        // The first ten characters keep the date and drop the time, and a missing end becomes
        // empty text. The explicit order matters here and below, because the lines are later
        // compared as one joined text.
        rows(QStringLiteral("reduction"),
             QStringLiteral("SELECT FarePriceReduction_ID, substr(ValidFrom, 1, 10), COALESCE(substr(ValidTo, 1, 10),"
                            " '') FROM driver_fare_price_reductions WHERE Driver_ID = ?1 ORDER BY"
                            " FarePriceReduction_ID"));
        // Ordered by the row ID but not selecting it: the ID differs from one resident to the next
        // and would make equal records look different.
        rows(QStringLiteral("document"), QStringLiteral("SELECT DriverDocumentActionType_ID, DocumentNumber FROM"
                                                        " driver_documents WHERE Driver_ID = ?1 ORDER BY ID"));
        rows(QStringLiteral("group"), QStringLiteral("SELECT PersonGroup_ID FROM person_group_x_driver WHERE"
                                                     " Driver_ID = ?1 ORDER BY PersonGroup_ID"));
        // Reads the bar code, which StoredResident sets to 'BC1' for everyone. The card number
        // contains the person's id and could not be compared between residents.
        rows(QStringLiteral("card"),
             QStringLiteral("SELECT BarCode FROM em_card_x_passanger WHERE Driver_ID = ?1 ORDER BY ID"));
        return records;
    }

    // Validated, read back and written as the editor window's "Zapisz" does.
    static void Save(TfrmBaseEditor &aWindow, TPerson &aPerson)
    {
        // The order matters: the controls are validated, then copied into the person, then the
        // person is written, and the attributes follow under its id. A failing ASSERT leaves only
        // this helper; the calling test carries on with its own checks.
        TframePersonEditor &frame = Frame(aWindow);
        ASSERT_TRUE(frame.Validate());
        frame.GetValuesFromInterface(&aPerson);
        ASSERT_TRUE(aPerson.WriteToDatabase());
        frame.SavePersonAttributes(aPerson.Id());
    }

    // Id of the document type the constructor adds, under which StoredResident files the
    // resident's document.
    qint64 FDocumentType = 0;
};

// Each mode gets its own, identically stored resident, which is opened, saved and read back. The
// first mode's result is the reference the other two are compared with.
TEST_F(PersonEditorSheets, ASaveSendsAndStoresTheSameWhetherTheOtherSheetsWereMadeOrShown)
{
    struct TCase
    {
        const char *What;
        TSheetsMode Mode;
    };
    // Made with the loading comes first, so the ways of putting the sheets off are measured
    // against the one that doesn't.
    const TCase cases[] = {{"made with the loading", TSheetsMode::AtLoading},
                           {"never made", TSheetsMode::NeverShown},
                           {"every tab shown", TSheetsMode::EveryTabShown}};
    std::optional<QJsonValue> firstBody;
    QString firstStored;
    for (const TCase &test : cases) {
        SCOPED_TRACE(test.What);
        const qint64 id = StoredResident();
        std::unique_ptr<TPerson> person = Read(id);
        const auto window = OpenWith(*person, test.Mode != TSheetsMode::AtLoading);
        // Checked before any tab is turned to: only the loading mode has the contents by now. The
        // same question after ShowEveryTab is false for the never-shown mode alone.
        EXPECT_EQ(Frame(*window).SheetContentsBuilt(), test.Mode == TSheetsMode::AtLoading);
        if (test.Mode == TSheetsMode::EveryTabShown)
            ShowEveryTab(*window);
        EXPECT_EQ(Frame(*window).SheetContentsBuilt(), test.Mode != TSheetsMode::NeverShown);
        // In the never-made mode the save runs with the sheets' contents still not built, yet the
        // seniors' reduction must be added and the students' one kept with its dates.
        Save(*window, *person);
        const QJsonValue body = StoredPerson(id);
        const QString stored = StoredRecords(id).join(QLatin1Char('\n'));
        // The seniors' entitlement ticked in advance is stored beside the students' one.
        EXPECT_TRUE(stored.contains(QStringLiteral("reduction:11|"))) << stored.toStdString();
        EXPECT_TRUE(stored.contains(QStringLiteral("reduction:10|2024-01-01|2030-06-30"))) << stored.toStdString();
        // Empty only in the first round, which has nothing to be compared with yet.
        if (!firstBody) {
            firstBody = body;
            firstStored = stored;
            continue;
        }
        EXPECT_EQ(body, *firstBody);
        EXPECT_EQ(stored, firstStored);
    }
}

TEST_F(PersonEditorSheets, ASheetFirstTurnedToShowsTheRowsAndButtonsTheLoadingWouldHaveGiven)
{
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly);
        std::unique_ptr<TPerson> person = Read(StoredResident());
        // Built here rather than with OpenWith, which passes a fixed false where this test needs
        // the read-only flag.
        auto window = std::make_unique<TfrmBaseEditor>();
        auto *frame = new TframePersonEditor;
        frame->SetSheetsWhenShown(true);
        window->SetFrame(frame);
        frame->SetdmMain(DataModule.get());
        window->Initialize(person.get(), readOnly, {}, nullptr);
        window->resize(1000, 650);
        window->show();
        // Asked through findChild directly, since a null pointer is the expected answer before any
        // other sheet is shown.
        EXPECT_FALSE(window->findChild<QTreeWidget *>(QStringLiteral("lviewGroups")));
        EXPECT_FALSE(window->findChild<QWidget *>(QStringLiteral("framePersonCards")));
        // The reductions sheet itself can already be reached at this point; it is its rows that
        // are still missing.
        EXPECT_TRUE(Frame(*window).ReductionsSheet()->ReductionFrameList().isEmpty());

        // This one turn is what makes the contents of the other sheets too, as the reduction rows
        // checked below show before their own tab is opened.
        Pages(*window)->setCurrentWidget(NamedControl<QWidget>(*window, "tabGroups"));
        const auto *groups = NamedControl<QTreeWidget>(*window, "lviewGroups");
        ASSERT_TRUE(groups);
        ASSERT_EQ(groups->topLevelItemCount(), 1);
        EXPECT_FALSE(groups->topLevelItem(0)->text(0).isEmpty()) << "the group's name";
        EXPECT_EQ(NamedControl<QToolButton>(*window, "tbtnGroupInsert")->isEnabled(), !readOnly);
        EXPECT_EQ(NamedControl<QToolButton>(*window, "tbtnGroupDelete")->isEnabled(), !readOnly);
        // Looking at a group's properties changes nothing, so this button is expected to be
        // enabled in both rounds, unlike insert and delete.
        EXPECT_TRUE(NamedControl<QToolButton>(*window, "tbtnGroupProperties")->isEnabled());
        EXPECT_EQ(NamedControl<QToolButton>(*window, "tbtnDataShareInsert")->isEnabled(), !readOnly);
        EXPECT_FALSE(NamedControl<QToolButton>(*window, "tbtnDataShareEdit")->isEnabled());
        // The cards' dialogs offer the reduction rows: they are there with the other sheets, the
        // seniors' ticked in advance.
        bool seniors = false;
        // The id and the tick must be found on the same row; a seniors' row left unticked doesn't
        // count.
        for (const TframePersonReduction *row : Frame(*window).ReductionsSheet()->ReductionFrameList())
            seniors = seniors || (row->Reduction_ID() == SheetSeniors && row->Ticked());
        EXPECT_TRUE(seniors);

        // The other sheets were made with it and show the person's rows when turned to.
        Pages(*window)->setCurrentWidget(NamedControl<QWidget>(*window, "tabDocuments"));
        const auto *documents = NamedControl<QTreeWidget>(*window, "lviewDocuments");
        ASSERT_EQ(documents->topLevelItemCount(), 1);
        EXPECT_EQ(documents->topLevelItem(0)->text(2), QStringLiteral("ABC123456"));
        EXPECT_EQ(NamedControl<QToolButton>(*window, "tbtnDocumentInsert")->isEnabled(), !readOnly);
        Pages(*window)->setCurrentWidget(NamedControl<QWidget>(*window, "tsCard"));
        const auto *cards = NamedControl<QTreeWidget>(*window, "lviewCard");
        ASSERT_EQ(cards->topLevelItemCount(), 1);
        EXPECT_EQ(NamedControl<QToolButton>(*window, "tbtnCardInsert")->isEnabled(), !readOnly);
        EXPECT_FALSE(Frame(*window).Modified()) << "making the sheets is no change";
    }
}

TEST_F(PersonEditorSheets, ValidationTurningToTheEmploymentMakesItsSheet)
{
    std::unique_ptr<TPerson> manager = Person(13, QStringLiteral("Jan"), QStringLiteral("Kos"));
    manager->SetPESEL(QStringLiteral("90010112349"));
    // The order of the rounds matters: both use the same manager, and the employment added in the
    // second stays on its list.
    for (const bool employed : {false, true}) {
        SCOPED_TRACE(employed);
        if (employed)
            manager->PersonActionList()->Add(Create<TPersonAction>());
        const auto window = OpenWith(*manager, true);
        // Emptied after the window is opened, so the list compared below holds only what Validate
        // reports.
        Messages.Errors.clear();
        EXPECT_EQ(Frame(*window).Validate(), employed);
        // Validation turns to the work history only when it fails for lack of an employment. With
        // one it passes, the page isn't turned to, and so the next check finds the sheets still
        // not made.
        EXPECT_EQ(Pages(*window)->currentWidget() == NamedControl<QWidget>(*window, "tsWorkHistory"), !employed);
        EXPECT_EQ(Frame(*window).SheetContentsBuilt(), !employed);
        if (!employed) {
            EXPECT_EQ(Messages.Errors, QStringList{QStringLiteral("Brak zatrudnienia\r\nDodaj zatrudnienie")});
            // The sheet made by the turn is a filled one with its list in place, and it shows no
            // entry because the manager has none.
            EXPECT_EQ(NamedControl<QTreeWidget>(*window, "lvJobHistory")->topLevelItemCount(), 0);
        }
    }
}

} // namespace
