// The vehicle editors offscreen against the project's server: the service window and frame, the
// document frame with the type rules, the vehicle frame's panels, stock dates, uniqueness checks
// and hidden page, a parking place the server did not answer leaving the vehicle's own, and the
// vehicle and document windows opened through the screen registry.
#include "companies/model/BasicBusses.h"
#include "companies/model/BusTypeXBusDoc.h"
#include "companies/model/Companies.h"
#include "companies/widgets/BusDocumentFrame.h"
#include "companies/widgets/BusFrame.h"
#include "companies/widgets/BusServiceFrame.h"
#include "companies/widgets/DBClassesBasicBusHelper.h"
#include "core/app/ProgramSeams.h"
#include "core/attachments/FileAttachmentClasses.h"
#include "core/dictionaries/BasicParamList.h"
#include "core/objects/ClassRegistry.h"
#include "core/users/CurrentUser.h"
#include "core/users/Users.h"
#include "platform/seam/Seam.h"
#include "server/methods/BasicParams.h"
#include "server/methods/Privileges.h"
#include "server/methods/ResidentsAndCompanies.h"
#include "territory/model/RoadPoint.h"
#include "territory/model/TerritorialDivision.h"
#include "tests/core/ServerGlobalsFixture.h"
#include "tests/support/OnModal.h"
#include "ui/choice/ChoiceGrid.h"
#include "ui/editors/BaseEditorForm.h"
#include "ui/editors/ControlErrorFrame.h"
#include "ui/widgets/DateTimePicker.h"
#include "ui/widgets/ScreenRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Looks the control up by object name at any depth below aParent, and the type must match as well
// as the name. A missing control is recorded as a failure but does not stop the test: null is
// returned, and a caller that uses the pointer straight away fails there.
template <class T> T *BusControl(const QWidget &aParent, const char *aName)
{
    T *control = aParent.findChild<T *>(QLatin1String(aName));
    EXPECT_TRUE(control) << aName;
    return control;
}

// The texts come in index order, so comparing the whole list also checks the order and that
// nothing extra is offered.
QStringList ComboTexts(const QComboBox *aBox)
{
    QStringList texts;
    for (int i = 0; i < aBox->count(); ++i)
        texts << aBox->itemText(i);
    return texts;
}

// Runs aStep once on the first modal window that holds a child of type C (a window opened from
// another modal window, which is modal meanwhile too).
template <class C> class TOnModalHolding
{
public:
    // Create it before the click that opens the window. That click returns only when the modal
    // window has closed, so the step has to run from the timer inside the window's own event loop.
    // If no fitting window appears, the step does not run and nothing is reported here; the caller
    // sees it by the missing effect.
    explicit TOnModalHolding(std::function<void(QWidget &)> aStep) : FStep(std::move(aStep))
    {
        FPoll.setInterval(10);
        QObject::connect(&FPoll, &QTimer::timeout, [this]() {
            // The active modal window may still be the outer editor. It holds no child of type C,
            // so the poll goes on until the inner window is on top.
            QWidget *window = QApplication::activeModalWidget();
            if (!window || !window->findChild<C *>())
                return;
            // Stopped before the step, because the step may run an event loop of its own, and a
            // running timer would then start the step a second time.
            FPoll.stop();
            FStep(*window);
        });
        FPoll.start();
    }

private:
    // Declared before the timer, so it is destroyed after it: the timer cannot fire into a step
    // that is already gone.
    std::function<void(QWidget &)> FStep;
    QTimer FPoll;
};

// A moment in local time with zero seconds; without the last two arguments it is midnight, which
// is how the tests write a plain day.
TDateTime BusMoment(int aYear, int aMonth, int aDay, int aHour = 0, int aMinute = 0)
{
    return TDateTime::FromQDateTime(QDateTime(QDate(aYear, aMonth, aDay), QTime(aHour, aMinute)));
}

// Each test gets a fresh fixture: the classes and server methods are registered, the user is
// granted the companies privilege, and the dictionaries are filled with fixed ids that the tests
// use as literals. The tests then drive the real frames and windows, and check the result in the
// controls, in the objects and in what the server stored.
class BusEditors : public TServerGlobalsFixture
{
protected:
    BusEditors()
    {
        RegisterTerritorialDivisionClasses();
        RegisterRoadPointClasses();
        RegisterFileAttachmentClasses();
        RegisterCompaniesClasses();
        RegisterBasicBussesClasses();
        server::registerResidentsAndCompanies(Harness.Server());
        server::grantPrivileges(Db(), Harness.UserId(), {server::CompaniesTag});
        // The guards are kept in a member rather than a local, so what they hold lasts for the
        // whole test and not just for the constructor.
        InstallServerSeams(FSeams, [] {});
        RegisterBusScreens(FScreens);
        // Kind 3 holds the service types. Id 1 is the stock service, which the frame makes itself
        // on save and does not offer in its list; 4 and 6 are the ones a user can choose.
        for (const auto &[id, name] : {std::pair{1, "Stan"}, std::pair{4, "Przegląd"}, std::pair{6, "Docieranie"}})
            server::putBasicParam(Harness.Server(), 3, QString::fromUtf8(name), QString::fromUtf8(name), false, id);
        // The dictionaries' ids are the server's across every kind.
        for (const auto &[id, name] : {std::pair{13, "Dowód rejestracyjny"}, std::pair{14, "OC"},
                                       std::pair{7, "Badanie techniczne"}, std::pair{12, "Licencja"}})
            server::putBasicParam(Harness.Server(), 6, QString::fromUtf8(name), QString::fromUtf8(name), false, id);
        // Kind 57 holds the towing categories. O3 carries id 3, the category the frame preselects
        // for a vehicle of type 6.
        for (const auto &[id, name] : {std::pair{20, "O1"}, std::pair{21, "O2"}, std::pair{3, "O3"}})
            server::putBasicParam(Harness.Server(), 57, QString::fromUtf8(name), QString::fromUtf8(name), false, id);
    }

    // Direct access to the server's tables, for putting in rows before a test and for checking a
    // stored value without going through the client's objects.
    server::Database &Db() { return Harness.Server().database(); }

    // An unsaved vehicle filled in far enough to pass validation. The side number 12 and
    // registration KR 12345 are the same on each call, so a second vehicle collides with a stored
    // one unless the test changes them.
    std::unique_ptr<TBasicBus> NewBus(int aType)
    {
        std::unique_ptr<TBasicBus> bus = Create<TBasicBus>();
        bus->SetdmMain(DataModule.get());
        bus->SetBusType(aType);
        bus->SetCompany_ID(7);
        bus->SetBusNumber(QStringLiteral("12"));
        bus->SetBusRegistrationNumber(QStringLiteral("KR 12345"));
        bus->SetBrand(QStringLiteral("Autosan"));
        return bus;
    }

    // The frame works on aBus itself, not on a copy: choosing a parking place changes the vehicle
    // at once. Keep the vehicle alive as long as the frame is in use. The empty parameter list
    // means no parking place editor, which the type rules test relies on.
    std::unique_ptr<TframeBus> Prepared(TBasicBus &aBus, bool aReadOnly = false)
    {
        auto frame = std::make_unique<TframeBus>();
        frame->SetdmMain(DataModule.get());
        frame->PrepareInterface(&aBus, aReadOnly, {});
        return frame;
    }

    qint64 Count(const QString &aSql) { return server::toInt64(Db().scalar(aSql)); }

    // Initialised before the constructor's body runs, so the vehicle screens are added to a
    // registry that already exists.
    TScreenRegistry FScreens = Screens();

private:
    // Declared last and therefore destroyed first, before the screen registry.
    TSeamGuards FSeams;
};

// One window is initialised twice with the same service, first as created and then with dates in
// the wrong order, and is then accepted. A second window shows the read-only state.
TEST_F(BusEditors, TheServiceFrameOffersNoStockTypeAndKeepsItsDatesInOrder)
{
    std::unique_ptr<TBasicParamList> types = TBasicParamList::New(bpkBusServiceType);
    ASSERT_TRUE(types->ReadFromDatabase(0));
    std::unique_ptr<TBusService> service = Create<TBusService>();
    TfrmBusService window;
    window.Initialize(service.get(), types.get(), false);
    TframeBusService &frame = *window.Frame();
    auto *typeBox = BusControl<QComboBox>(frame, "cbBusServiceType");
    // Type 1, "Stan", is in the dictionary but missing here. Index 0 is the prompt, so index 1 is
    // the first real type.
    EXPECT_EQ(ComboTexts(typeBox),
              (QStringList{QStringLiteral("_wybierz"), QStringLiteral("Przegląd"), QStringLiteral("Docieranie")}));
    // A new service opens now, valid to the same moment; with a type chosen it passes unchanged.
    const TDateTime opened = BusControl<TDateTimePicker>(frame, "dtDate")->DateTime();
    // The value counts days, so its floor is today's midnight: this picker holds the day, while
    // the hour has a picker of its own.
    EXPECT_NEAR(opened.Value(), std::floor(Now().Value()), 1e-9);
    EXPECT_FALSE(frame.Validate());
    EXPECT_TRUE(frame.Errors().GetFrameVisible(typeBox));
    typeBox->setCurrentIndex(1);
    EXPECT_TRUE(frame.Validate());
    // The window is never shown in this test, so isVisible would be false for both buttons.
    // isVisibleTo tells whether a button would appear once the window does.
    EXPECT_TRUE(BusControl<QPushButton>(window, "bitbtnSave")->isVisibleTo(&window));
    EXPECT_FALSE(BusControl<QPushButton>(window, "btnOk")->isVisibleTo(&window));

    // 10:00 valid to 09:59 the same day: all four date marks.
    service->SetDate(BusMoment(2024, 5, 1, 10, 0));
    service->SetValidTo(BusMoment(2024, 5, 1, 9, 59));
    // Type 6 also changes the caption of the second mileage, checked below.
    service->SetBusServiceType_ID(6);
    service->SetCurrentMilage(12000);
    // Loads the changed service into the same controls, so the frame and the pointers taken above
    // stay valid.
    window.Initialize(service.get(), types.get(), false);
    EXPECT_EQ(BusControl<QLabel>(frame, "lbValidToMilage")->text(), TframeBusService::RunningInCaption);
    EXPECT_FALSE(frame.Validate());
    for (const char *mark : {"dtDate", "dtValidTo", "dtpDateTime", "dtpValidToTime"})
        EXPECT_TRUE(frame.Errors().GetFrameVisible(BusControl<QWidget>(frame, mark))) << mark;
    // Moving the end by one minute gives 10:00 to 10:00. Equal moments pass, so the end is refused
    // only when it lies before the start.
    BusControl<TDateTimePicker>(frame, "dtpValidToTime")->SetDateTime(BusMoment(2024, 5, 1, 10, 0));
    EXPECT_TRUE(frame.Validate());

    // Mileages: 12.345 is stored as 12345; a second one below the first cannot be entered.
    auto *milage = BusControl<QDoubleSpinBox>(frame, "edCurrentMilageServ");
    auto *milageTo = BusControl<QDoubleSpinBox>(frame, "jseValidToMilage");
    milage->setValue(12.345);
    // A click rather than setChecked, so that the box reports it as it does for a user.
    BusControl<QCheckBox>(frame, "chbMilageTo")->click();
    EXPECT_TRUE(milageTo->isEnabled());
    // 5.0 is below the first mileage of 12.345, which is the lowest value the second box accepts,
    // so the box moves it up to 12.345.
    milageTo->setValue(5.0);
    EXPECT_DOUBLE_EQ(milageTo->value(), 12.345);
    milageTo->setValue(20.25);
    window.accept();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    // The result is read from the window's own service after accept. The boxes show thousands with
    // three decimals: 12.345 becomes 12345 and 20.25 becomes 20250.
    EXPECT_EQ(window.BusService()->CurrentMilage(), 12345);
    EXPECT_EQ(window.BusService()->ValidToMilage(), 20250);
    EXPECT_EQ(window.BusService()->BusServiceType_ID(), 6);

    // Read-only: only "OK", which closes as Cancel.
    TfrmBusService show;
    show.Initialize(service.get(), types.get(), true);
    EXPECT_TRUE(BusControl<QPushButton>(show, "btnOk")->isVisibleTo(&show));
    EXPECT_FALSE(BusControl<QPushButton>(show, "bitbtnSave")->isVisibleTo(&show));
    EXPECT_FALSE(BusControl<QComboBox>(*show.Frame(), "cbBusServiceType")->isEnabled());
}

// The frame is prepared twice, first with a type the rules hide and then with an offered one. The
// dates are then checked row by row, and the state left by the last row is what gets saved.
TEST_F(BusEditors, TheDocumentFrameOffersTheTypesTheRulesLeaveAndChecksItsDates)
{
    std::unique_ptr<TBusTypeXBusDocTypeMgr> rules = Create<TBusTypeXBusDocTypeMgr>();
    // The manager lists the types to leave out, so adding 12 hides "Licencja".
    rules->AddDocType(12);
    std::unique_ptr<TBusDocument> document = Create<TBusDocument>();
    document->SetBusDocumentActionType_ID(12);
    document->SetDate(BusMoment(2024, 3, 2));
    TframeBusDocument frame;
    // The Variant carries a bare pointer and the test still owns the rules, so they have to live
    // through both preparations.
    frame.PrepareInterface(document.get(), false, {Variant(static_cast<TObject *>(rules.get()))});
    auto *typeBox = BusControl<QComboBox>(frame, "cbBusDocumentActionType");
    EXPECT_FALSE(ComboTexts(typeBox).contains(QStringLiteral("Licencja")));
    EXPECT_TRUE(ComboTexts(typeBox).contains(QStringLiteral("OC")));
    EXPECT_EQ(typeBox->currentText(), QStringLiteral("_wybierz")) << "a hidden type is no choice";
    EXPECT_FALSE(frame.Validate());
    document->SetBusDocumentActionType_ID(14);
    // The frame takes the type from the document when it is prepared, so the new type shows only
    // after preparing again.
    frame.PrepareInterface(document.get(), false, {Variant(static_cast<TObject *>(rules.get()))});
    EXPECT_EQ(typeBox->currentText(), QStringLiteral("OC"));

    typeBox->setCurrentIndex(typeBox->findText(QStringLiteral("Badanie techniczne")));
    EXPECT_TRUE(BusControl<QFrame>(frame, "pMilages")->isVisibleTo(&frame));
    auto *date = BusControl<TDateTimePicker>(frame, "dtDate");
    auto *validTo = BusControl<TDateTimePicker>(frame, "dtValidTo");
    // The document has a date but no end date, so the first box opens ticked and the second one
    // cleared.
    EXPECT_TRUE(date->Checked());
    EXPECT_FALSE(validTo->Checked());
    // Each row sets both pickers against the document's date of 2 March 2024. An end on 2 March
    // passes and one on 1 March fails, but the same 1 March passes once the first date is
    // unticked, as there is nothing left to compare it with.
    const struct
    {
        bool dateTicked;
        TDateTime validTo;
        bool passes;
    } dates[] = {
        {true, BusMoment(2024, 3, 2), true},  // the same day
        {true, BusMoment(2024, 3, 1), false}, // a day before
        {false, BusMoment(2024, 3, 1), true}, // only "valid to" ticked
    };
    for (const auto &row : dates) {
        date->SetChecked(row.dateTicked);
        validTo->SetChecked(true);
        validTo->SetDateTime(row.validTo);
        EXPECT_EQ(frame.Validate(), row.passes) << row.validTo.Value();
        // The mark has to follow the result both ways: the second row sets it and the third must
        // clear it again.
        EXPECT_EQ(frame.Errors().GetFrameVisible(validTo), !row.passes);
    }
    BusControl<QDoubleSpinBox>(frame, "edCurrentMilageServ")->setValue(12.345);
    BusControl<QPlainTextEdit>(frame, "mDescriptionServ")->setPlainText(QStringLiteral("coroczne"));
    // The last row left the first date unticked, hence the 0 expected for it below.
    frame.GetValuesFromInterface(document.get());
    EXPECT_EQ(document->BusDocumentActionType_ID(), 7);
    EXPECT_EQ(document->BusDocumentActionType()->Name(), QStringLiteral("Badanie techniczne"));
    EXPECT_EQ(document->CurrentMilage(), 12345);
    EXPECT_EQ(document->Date().Value(), 0.0) << "an unticked date is stored as 0";
    EXPECT_EQ(document->Description(), QStringLiteral("coroczne"));
}

// A vehicle of type 6 and then one of type 2 are shown under different rules, and the panels and
// pages are compared. The rules are inserted before the first frame is prepared.
TEST_F(BusEditors, TheVehicleFrameFollowsTheTypeRules)
{
    Db().query(QStringLiteral("INSERT INTO bus_type_rules (bus_type, identifier) VALUES (6, -4), (6, -10), (2, -11)"));
    // The company's financial securities (its documents of type 4) beside the vehicle's own.
    const qint64 from = QDateTime(QDate(2024, 1, 1), QTime(0, 0)).toMSecsSinceEpoch();
    const qint64 to = QDateTime(QDate(2025, 1, 1), QTime(0, 0)).toMSecsSinceEpoch();
    // Two documents that differ only in their type, 4 and 2. The list must show one row, so a
    // frame that ignored the type would show two.
    for (const qint64 type : {4, 2})
        Db().query(
            QStringLiteral("INSERT INTO company_documents (company_id, document_type_id, description, object_json)"
                           " VALUES (7, ?1, 'Gwarancja bankowa', ?2)"),
            {type, QStringLiteral(R"({"fDateTimeProperties":[%1,%2]})").arg(from).arg(to)});
    // Type 6 with its memo: seats and category shown, category 3 preselected, no documents page.
    std::unique_ptr<TBasicBus> towed = NewBus(6);
    std::unique_ptr<TframeBus> frame = Prepared(*towed);
    const auto *securities = BusControl<QTreeWidget>(*frame, "lviewFinancialSecurityDocuments");
    // Stops the test when the list is empty, because the next lines use its first row.
    ASSERT_EQ(securities->topLevelItemCount(), 1);
    EXPECT_EQ(securities->topLevelItem(0)->text(0), QStringLiteral("2024-01-01"));
    EXPECT_EQ(securities->topLevelItem(0)->text(1), QStringLiteral("2025-01-01"));
    EXPECT_EQ(securities->topLevelItem(0)->text(2), QStringLiteral("Gwarancja bankowa"));
    const auto *pages = BusControl<QTabWidget>(*frame, "pcBus");
    EXPECT_TRUE(BusControl<QFrame>(*frame, "pBrand")->isVisibleTo(frame.get()));
    EXPECT_FALSE(BusControl<QFrame>(*frame, "pBrandModel")->isVisibleTo(frame.get()));
    EXPECT_TRUE(BusControl<QFrame>(*frame, "pPlaceNo")->isVisibleTo(frame.get()));
    EXPECT_TRUE(BusControl<QFrame>(*frame, "pTowningType")->isVisibleTo(frame.get()));
    EXPECT_EQ(BusControl<QComboBox>(*frame, "cbTowingType")->currentText(), QStringLiteral("O3"));
    EXPECT_TRUE(pages->isTabVisible(1));
    EXPECT_FALSE(pages->isTabVisible(2));
    EXPECT_FALSE(pages->isTabVisible(3));
    // The vehicle was never given a category, so the 3 expected below comes from the preselection
    // and is stored although the user touched nothing.
    frame->GetValuesFromInterface(towed.get());
    EXPECT_EQ(towed->BusTowingType_ID(), 3);

    // Type 2 without -4: make and model instead of the memo, required by nothing.
    std::unique_ptr<TBasicBus> taxi = NewBus(2);
    // The brand is emptied so that passing validation shows that it is not required for this type.
    taxi->SetBrand(QString());
    // Replaces the first frame and destroys its controls. The pointers taken from it are no longer
    // valid, so each control is looked up again.
    frame = Prepared(*taxi);
    EXPECT_FALSE(BusControl<QFrame>(*frame, "pBrand")->isVisibleTo(frame.get()));
    EXPECT_TRUE(BusControl<QFrame>(*frame, "pBrandModel")->isVisibleTo(frame.get()));
    EXPECT_TRUE(BusControl<QLineEdit>(*frame, "edBrandName")->isReadOnly());
    EXPECT_FALSE(BusControl<QTabWidget>(*frame, "pcBus")->isTabVisible(1));
    EXPECT_TRUE(frame->Validate()) << "a vehicle of such a type can be saved";

    // The hidden page on Ctrl+Shift+F12 in the side number.
    auto *sideNumber = BusControl<QLineEdit>(*frame, "edBusNumber");
    // Ctrl+F12 without Shift must leave the page hidden, so this goes before the full shortcut.
    QTest::keyClick(sideNumber, Qt::Key_F12, Qt::ControlModifier);
    EXPECT_FALSE(BusControl<QTabWidget>(*frame, "pcBus")->isTabVisible(3));
    QTest::keyClick(sideNumber, Qt::Key_F12, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(BusControl<QTabWidget>(*frame, "pcBus")->isTabVisible(3));

    // Without an editor of parking places only choosing one is offered.
    for (const char *name : {"btRoadPointAdd", "btRoadPointEdit", "btRoadPointShow"}) {
        const auto *button = BusControl<QToolButton>(*frame, name);
        EXPECT_FALSE(button->isEnabled()) << name;
        EXPECT_EQ(button->toolTip(), TframeBus::NoRoadPointEditorHint);
    }
    EXPECT_TRUE(BusControl<QToolButton>(*frame, "btRoadPointChoice")->isEnabled());
}

// One place fails to load just after it is picked from the list. The test checks the screen, the
// vehicle in memory and the vehicle read back, then repeats the same choice with the server
// answering.
TEST_F(BusEditors, AParkingPlaceTheServerDidNotAnswerLeavesTheVehiclesOwn)
{
    // Two parking places; the vehicle is stored with the first.
    int places[2] = {};
    for (int i = 0; i < 2; ++i) {
        std::unique_ptr<TRoadPoint> place = Create<TRoadPoint>();
        place->SetName(i == 0 ? QStringLiteral("Zajezdnia A") : QStringLiteral("Zajezdnia B"));
        // Type 8 puts the places into the dataset that the choice list shows.
        place->SetRoadPointType_ID(8);
        ASSERT_TRUE(place->WriteToDatabase());
        places[i] = place->Id();
    }
    std::unique_ptr<TBasicBus> bus = NewBus(1);
    // The vehicle holds both the place object and its id. The object is loaded here and the id set
    // on the next line, so that the two agree before saving.
    ASSERT_TRUE(bus->RoadPoint()->ReadStoredFromDatabase(places[0]));
    bus->SetRoadPoint_ID(places[0]);
    ASSERT_TRUE(bus->WriteToDatabase());

    auto frame = std::make_unique<TframeBus>();
    frame->SetdmMain(DataModule.get());
    // The third parameter is the dataset behind the choice list, so moving its current row in the
    // step below selects the place.
    frame->PrepareInterface(bus.get(), false,
                            {Variant(static_cast<TObject *>(nullptr)), Variant(static_cast<TObject *>(nullptr)),
                             Variant(static_cast<TObject *>(DataModule->cdsStoredProcRoadPointsType8))});
    auto *shown = BusControl<QLineEdit>(*frame, "edRoadPoint");
    EXPECT_EQ(shown->text(), QStringLiteral("Zajezdnia A"));
    // The second place is chosen, but the server does not answer it.
    Harness.AddFault(server::Fault::respond("GET",
                                            QStringLiteral("GetObject/RoadPoint.TRoadPoint/%1").arg(places[1]).toUtf8(),
                                            500, "Internal Server Error"));
    // The fault covers the request for the second place alone, so the list still opens and offers
    // it; the failure comes after OK. The handler exists before the click, because the click
    // returns only after the list is closed.
    TOnModal<TfrmChoiceGrid> choice([&](TfrmChoiceGrid &aList) {
        ASSERT_TRUE(DataModule->cdsStoredProcRoadPointsType8->Locate(QStringLiteral("ID"), Variant(places[1])));
        aList.OkButton()->click();
    });
    BusControl<QToolButton>(*frame, "btRoadPointChoice")->click();
    ASSERT_TRUE(choice.Ran);
    EXPECT_EQ(Messages.Errors, QStringList{TframeBus::RoadPointUnreadMessage});
    EXPECT_EQ(shown->text(), QStringLiteral("Zajezdnia A"));
    // The id must stay together with the text. A vehicle with the new id and the old place object
    // would be saved half changed.
    EXPECT_EQ(bus->RoadPoint_ID(), places[0]);

    // Saved afterwards, the vehicle keeps its parking place whole.
    frame->GetValuesFromInterface(bus.get());
    ASSERT_TRUE(bus->WriteToDatabase());
    // A fresh object is read back, so the checks see what the server stored and not what the first
    // object remembers.
    std::unique_ptr<TBasicBus> read = Create<TBasicBus>();
    read->SetdmMain(DataModule.get());
    ASSERT_TRUE(read->ReadFromDatabase(bus->Id()));
    EXPECT_EQ(read->RoadPoint_ID(), places[0]);
    EXPECT_EQ(read->RoadPoint()->Id(), places[0]);
    EXPECT_EQ(read->RoadPoint()->Name(), QStringLiteral("Zajezdnia A"));

    // Once the server answers, the chosen place is taken.
    Harness.Server().faults().clear();
    // The messages pile up over the test, so the earlier error has to go before checking that no
    // new one came.
    Messages.Errors.clear();
    TOnModal<TfrmChoiceGrid> again([&](TfrmChoiceGrid &aList) {
        ASSERT_TRUE(DataModule->cdsStoredProcRoadPointsType8->Locate(QStringLiteral("ID"), Variant(places[1])));
        aList.OkButton()->click();
    });
    BusControl<QToolButton>(*frame, "btRoadPointChoice")->click();
    ASSERT_TRUE(again.Ran);
    EXPECT_TRUE(Messages.Errors.isEmpty());
    EXPECT_EQ(shown->text(), QStringLiteral("Zajezdnia B"));
    // The vehicle has the new id straight after the choice, without GetValuesFromInterface.
    EXPECT_EQ(bus->RoadPoint_ID(), places[1]);
}

// Validation is taken one reason at a time: the other values are set to pass, so each refusal has
// a single cause. Saving then turns the stock dates into a service of type 1.
TEST_F(BusEditors, StockDatesUniquenessAndTheStockServiceOnSave)
{
    std::unique_ptr<TBasicBus> stored = NewBus(1);
    ASSERT_TRUE(stored->WriteToDatabase());
    Harness.ClearJournal();

    std::unique_ptr<TBasicBus> bus = NewBus(1);
    // A different side number leaves the registration as the one thing shared with the stored
    // vehicle.
    bus->SetBusNumber(QStringLiteral("13"));
    std::unique_ptr<TframeBus> frame = Prepared(*bus);
    EXPECT_EQ(frame->StockService(), nullptr);
    auto *intake = BusControl<TDateTimePicker>(*frame, "dtpDate");
    auto *removal = BusControl<TDateTimePicker>(*frame, "dtpValidTo");
    EXPECT_FALSE(removal->Checked());
    intake->SetDateTime(BusMoment(2024, 6, 10));
    removal->SetChecked(true);
    removal->SetDateTime(BusMoment(2024, 6, 9));
    // Yes to any question, so the refusal below can come from the dates and not from the shared
    // registration number.
    Messages.Answer = true;
    EXPECT_FALSE(frame->Validate());
    EXPECT_TRUE(frame->Errors().GetFrameVisible(removal));
    removal->SetDateTime(BusMoment(2024, 6, 10));

    // The registration number another vehicle has: No keeps the window, Yes saves.
    Messages.Answer = false;
    EXPECT_FALSE(frame->Validate());
    EXPECT_EQ(Messages.Questions.last(),
              QStringLiteral("Istnieje już pojazd o nr. rej. KR 12345.\r\nCzy chcesz zapisać zmiany?"));
    auto *registration = BusControl<QLineEdit>(*frame, "edBusRegistrationNumber");
    EXPECT_EQ(frame->Errors().GetFrameMessage(registration),
              QStringLiteral("Nr rejestracyjny|Nr musi być unikatowy.|0"));
    Messages.Answer = true;
    EXPECT_TRUE(frame->Validate());

    // The same side number in stock at the same time is refused.
    BusControl<QLineEdit>(*frame, "edBusNumber")->setText(QStringLiteral("12"));
    // In stock from now with no removal date, the span is open and overlaps that of the stored
    // vehicle, which has the same number 12. The answer is still Yes, so this is a plain refusal
    // and not a question.
    intake->SetDateTime(Now());
    removal->SetChecked(false);
    EXPECT_FALSE(frame->Validate());
    EXPECT_EQ(frame->Errors().GetFrameMessage(BusControl<QLineEdit>(*frame, "edBusNumber")),
              QStringLiteral("Nr boczny|Nr musi być unikatowy.|0"));
    // Back to values that pass, as the saved dates are checked below.
    BusControl<QLineEdit>(*frame, "edBusNumber")->setText(QStringLiteral("13"));
    intake->SetDateTime(BusMoment(2024, 6, 10));
    removal->SetChecked(true);
    removal->SetDateTime(BusMoment(2024, 6, 10));
    EXPECT_TRUE(frame->Validate());

    // Entering a mileage ticks its date by itself.
    BusControl<QDoubleSpinBox>(*frame, "edCurrentMilage")->setValue(12.345);
    EXPECT_TRUE(BusControl<TDateTimePicker>(*frame, "dtpCurrentMilageDate")->Checked());
    frame->GetValuesFromInterface(bus.get());
    EXPECT_EQ(bus->CurrentMilage(), 12345);
    // StockService was null for the new vehicle; the service appears once the values are taken
    // from the frame, before anything is written to the server.
    TBusService *stock = bus->BusServices()->GetFirstBusServiceByTypeId(1);
    ASSERT_NE(stock, nullptr) << "the stock service is made on save";
    EXPECT_EQ(stock->Date(), BusMoment(2024, 6, 10));
    EXPECT_EQ(stock->ValidTo(), BusMoment(2024, 6, 10));
    ASSERT_TRUE(bus->WriteToDatabase());
    EXPECT_EQ(
        server::toText(Db().scalar(QStringLiteral("SELECT stock_from FROM buses WHERE id = ?1"), {qint64(bus->Id())})),
        QStringLiteral("2024-06-10"));

    // Driving-school vehicles are never checked for their side number.
    std::unique_ptr<TBasicBus> school = NewBus(5);
    // The school vehicle keeps the side number 12 of the stored one, so it would collide if it
    // were checked. Its registration is its own.
    school->SetBusRegistrationNumber(QStringLiteral("KR 5"));
    frame = Prepared(*school);
    // Earlier validations did ask the server about side numbers, and those entries would otherwise
    // be found by the loop below.
    Harness.ClearJournal();
    EXPECT_TRUE(frame->Validate());
    for (const server::JournalEntry &entry : Harness.Journal())
        EXPECT_FALSE(entry.body.contains("MAT_Bus_BusNumber_Unique")) << entry.body.toStdString();
}

// Goes through UserEdit and UserInsert instead of building the frame by hand. The insert nests
// modal windows: the vehicle window's step opens the service window and then the document window,
// each with its own handler, and saves at the end.
TEST_F(BusEditors, TheRegistryOpensTheVehicleWithItsServicesAndDocuments)
{
    // A deleted vehicle's edit answered No leaves it as it was.
    std::unique_ptr<TBasicBus> deleted = NewBus(1);
    deleted->SetIsDeleted(true);
    Messages.Answer = false;
    EXPECT_FALSE(deleted->UserEdit({}, -1, -1));
    EXPECT_TRUE(deleted->IsDeleted());
    EXPECT_EQ(Messages.Questions.last(),
              QStringLiteral("Edycja spowoduje przywrócenie usuniętego pojazdu. Czy chcesz kontynuować?"));

    // A new vehicle from a list without a company takes the user's, 25; its window saves it with a
    // service and a document added through their own windows.
    std::unique_ptr<TUser> user = Create<TUser>();
    user->SetId(static_cast<int>(Harness.UserId()));
    user->SetStringProperty(TUser::strLogin, TServerHarness::UserLogin);
    user->SetStringProperty(TUser::strPassword, TServerHarness::UserPassword);
    user->SetCompanyId(25);
    // Ownership moves to the current user, so the local pointer is empty afterwards.
    SetCurrentUser(std::move(user));
    // Not made with NewBus, which would already set company 7 and hide the default taken from the
    // user.
    std::unique_ptr<TBasicBus> bus = Create<TBasicBus>();
    bus->SetdmMain(DataModule.get());
    bus->SetBusType(3);
    Messages.Answer = true;
    bool ran = false;
    // Must exist before UserInsert, which returns only after the window is closed. The flag shows
    // afterwards that the step really ran.
    TOnModal<TfrmBaseEditor> insert([&](TfrmBaseEditor &aWindow) {
        ran = true;
        EXPECT_EQ(aWindow.size(), QSize(661, 670));
        auto *frame = aWindow.findChild<TframeBus *>();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(BusControl<QLineEdit>(*frame, "edCompany_ID")->text(), QStringLiteral("25"));
        BusControl<QLineEdit>(*frame, "edBusNumber")->setText(QStringLiteral("77"));
        BusControl<QLineEdit>(*frame, "edBusRegistrationNumber")->setText(QStringLiteral("WA 777"));
        {
            // The inner block ends this handler before the document window is opened, so it cannot
            // react to that one.
            TOnModal<TfrmBusService> service([](TfrmBusService &aService) {
                auto *types = BusControl<QComboBox>(*aService.Frame(), "cbBusServiceType");
                types->setCurrentIndex(types->findText(QStringLiteral("Przegląd")));
                BusControl<QPushButton>(aService, "bitbtnSave")->click();
            });
            BusControl<QToolButton>(*frame, "tbServiceAdd")->click();
        }
        {
            // The vehicle window is modal at the same time, so the window is recognised by the
            // document frame it holds.
            TOnModalHolding<TframeBusDocument> document([](QWidget &aDocument) {
                EXPECT_EQ(aDocument.width(), 420);
                EXPECT_LE(aDocument.height(), 768);
                auto *types = aDocument.findChild<QComboBox *>(QStringLiteral("cbBusDocumentActionType"));
                types->setCurrentIndex(types->findText(QStringLiteral("OC")));
                aDocument.findChild<QPlainTextEdit *>(QStringLiteral("mDescriptionServ"))
                    ->setPlainText(QStringLiteral("polisa"));
                aDocument.findChild<QPushButton *>(QStringLiteral("bitbtnSave"))->click();
            });
            BusControl<QToolButton>(*frame, "tbAdd")->click();
        }
        // One row here, but two services after saving: the stock service is added on save.
        EXPECT_EQ(BusControl<QTreeWidget>(*frame, "lviewServises")->topLevelItemCount(), 1);
        EXPECT_EQ(BusControl<QTreeWidget>(*frame, "lviewDocuments")->topLevelItem(0)->text(3),
                  QStringLiteral("polisa"));
        BusControl<QPushButton>(aWindow, "bitbtnSave")->click();
    });
    ASSERT_TRUE(bus->UserInsert({}, -1, -1));
    ASSERT_TRUE(ran);
    EXPECT_EQ(bus->Company_ID(), 25);
    // The id is given on saving, and the read below depends on it.
    ASSERT_GT(bus->Id(), 0);
    std::unique_ptr<TBasicBus> read = Create<TBasicBus>();
    ASSERT_TRUE(read->ReadFromDatabase(bus->Id()));
    EXPECT_EQ(read->BusNumber(), QStringLiteral("77"));
    EXPECT_EQ(read->Company_ID(), 25);
    EXPECT_EQ(read->BusServices()->Count(), 2) << "the inspection and the stock service";
    ASSERT_EQ(read->BusDocuments()->Count(), 1);
    EXPECT_EQ(read->Document(0)->Description(), QStringLiteral("polisa"));
}

} // namespace
