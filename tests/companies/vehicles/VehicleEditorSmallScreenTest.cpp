// The vehicle editor over a demo vehicle, on its basic page and on its documents page, and the
// document editor with a file attached, as a clerk sees them on the smallest screen; a parking
// place chosen from its list, stored and shown again when the vehicle is reopened.
#include "companies/model/BasicBusses.h"
#include "companies/model/Companies.h"
#include "companies/widgets/BusDocumentFrame.h"
#include "companies/widgets/BusFrame.h"
#include "companies/widgets/DBClassesBasicBusHelper.h"
#include "core/app/ProgramSeams.h"
#include "core/app/MainDM.h"
#include "core/attachments/FileAttachmentClasses.h"
#include "core/objects/ClassRegistry.h"
#include "platform/dataset/DataSet.h"
#include "platform/seam/Seam.h"
#include "server/methods/FileTransfer.h"
#include "server/methods/Privileges.h"
#include "territory/model/RoadPoint.h"
#include "territory/model/TerritorialDivision.h"
#include "tests/core/ServerGlobalsFixture.h"
#include "tests/support/SmallScreen.h"
#include "tests/support/OnModal.h"
#include "ui/choice/ChoiceGrid.h"
#include "ui/choice/VQChoiceForms.h"
#include "ui/editors/BaseEditorForm.h"
#include "ui/widgets/ScreenRegistry.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Each test reads a vehicle from the seeded demo database into a TBasicBus, puts a frame for it
// into a TfrmBaseEditor, shows the window and measures it with ExpectWithinSmallScreen. The
// constructor prepares what both tests rely on: registered classes, demo data, server seams and
// bus screens. The editors run with SaveToDatabase off, so a change reaches the database only
// where a test writes the vehicle itself.
class VehicleEditorSmallScreen : public TServerGlobalsFixture
{
protected:
    VehicleEditorSmallScreen()
    {
        RegisterTerritorialDivisionClasses();
        RegisterRoadPointClasses();
        RegisterFileAttachmentClasses();
        RegisterCompaniesClasses();
        RegisterBasicBussesClasses();
        SeedDemo({server::CompaniesTag});
        InstallServerSeams(FSeams, [] {});
        RegisterBusScreens(FScreens);
    }

    // Initialised before the constructor body runs, so it already holds what Screens() returned
    // when RegisterBusScreens receives it.
    TScreenRegistry FScreens = Screens();

private:
    TSeamGuards FSeams;
};

TEST_F(VehicleEditorSmallScreen, TheVehicleAndItsDocumentFitTheScreen)
{
    server::Database &db = Harness.Server().database();
    // Taking the lowest id among vehicles of type 1 keeps the test free of a fixed id, but the
    // demo data must hold at least one such vehicle, and that vehicle needs a document at index 0.
    const int id =
        static_cast<int>(server::toInt64(db.scalar(QStringLiteral("SELECT MIN(id) FROM buses WHERE bus_type = 1"))));
    std::unique_ptr<TBasicBus> bus = Create<TBasicBus>();
    bus->SetdmMain(DataModule.get());
    ASSERT_TRUE(bus->ReadFromDatabase(id));
    const QString guid = QStringLiteral("{C0C0C0C0-1111-2222-3333-444444444444}");
    // The same GUID is used for the stored content and for the attachment entry on the document
    // below, which ties the two together. Changing it in one place only would break that link.
    ASSERT_TRUE(server::storeAttachment(Harness.Server(), guid, QString(), QStringLiteral("dowod-rejestracyjny.pdf"),
                                        "pdf", Harness.UserId()));
    bus->Document(0)->AddFileAttachment(QStringLiteral("dowod-rejestracyjny.pdf"))->SetGuid(guid);

    // Declared after the vehicle, so it is destroyed before the object whose raw pointer
    // Initialize receives.
    TfrmBaseEditor window;
    auto *frame = new TframeBus;
    frame->SetdmMain(DataModule.get());
    window.SetFrame(frame);
    window.SaveToDatabase = false;
    window.SetCaption(QStringLiteral("Edycja..."));
    window.SetTitle(TBasicBus::VehiclesTypeName(bus->BusType()));
    window.ResizeWindow(661, 670);
    window.Initialize(bus.get(), false, {});
    window.show();
    ASSERT_TRUE(ShownOnDisplay(window));
    ExpectWithinSmallScreen(window, "vehicle-editor");
    auto *pages = window.findChild<QTabWidget *>(QStringLiteral("pcBus"));
    ASSERT_NE(pages, nullptr);
    // Tab indexes start at 0, so 2 selects the third page. The events are then processed so that
    // pending layout work is done before the window is measured again.
    pages->setCurrentIndex(2);
    QApplication::processEvents();
    ExpectWithinSmallScreen(window, "vehicle-editor-documents");

    TfrmBaseEditor documentWindow;
    auto *documentFrame = new TframeBusDocument;
    documentFrame->SetdmMain(DataModule.get());
    documentWindow.SetFrame(documentFrame);
    documentWindow.SaveToDatabase = false;
    documentWindow.SetCaption(QStringLiteral("Edycja..."));
    documentWindow.SetTitle(QStringLiteral("Dokument"));
    documentWindow.ResizeWindow(420, 500);
    documentWindow.Initialize(bus->Document(0), false, {Variant(static_cast<TObject *>(nullptr))});
    documentWindow.show();
    ASSERT_TRUE(ShownOnDisplay(documentWindow));
    ExpectWithinSmallScreen(documentWindow, "vehicle-document");
}

TEST_F(VehicleEditorSmallScreen, AParkingPlaceChosenFromItsListIsStoredAndShownOnReopening)
{
    server::Database &db = Harness.Server().database();
    const int id =
        static_cast<int>(server::toInt64(db.scalar(QStringLiteral("SELECT MIN(id) FROM buses WHERE bus_type = 1"))));
    // The vehicle windows hand the frame the parking places' data set third.
    const TVariantArray params{Variant(static_cast<TObject *>(nullptr)), Variant(static_cast<TObject *>(nullptr)),
                               Variant(static_cast<TObject *>(DataModule->cdsStoredProcRoadPointsType8))};
    // Opens both the first and the reopened window the same way and returns the frame, so the
    // caller can read the widgets back into the vehicle. The vehicle must outlive the window,
    // which the declaration order at both calls ensures.
    const auto open = [&](TBasicBus &aBus, TfrmBaseEditor &aWindow) {
        auto *frame = new TframeBus;
        frame->SetdmMain(DataModule.get());
        aWindow.SetFrame(frame);
        aWindow.SaveToDatabase = false;
        aWindow.SetCaption(QStringLiteral("Edycja..."));
        aWindow.SetTitle(TBasicBus::VehiclesTypeName(aBus.BusType()));
        aWindow.ResizeWindow(661, 670);
        aWindow.Initialize(&aBus, false, params);
        aWindow.show();
        return frame;
    };

    std::unique_ptr<TBasicBus> bus = Create<TBasicBus>();
    bus->SetdmMain(DataModule.get());
    ASSERT_TRUE(bus->ReadFromDatabase(id));
    // Filled by the list handler and kept outside the inner block, since the reopened vehicle is
    // compared with them after the first window is gone.
    QString chosenName;
    int chosenId = 0;
    {
        TfrmBaseEditor window;
        TframeBus *frame = open(*bus, window);
        ASSERT_TRUE(ShownOnDisplay(window));
        // Set up before the click that opens the list, because the click does not return until the
        // handler has dealt with it. If the list is not shown, only the size check is skipped; the
        // handler still reads the row and presses OK.
        TOnModal<TfrmChoiceGrid> list([&](TfrmChoiceGrid &aList) {
            if (ShownOnDisplay(aList))
                ExpectWithinSmallScreen(aList, "vehicle-parking-places");
            // Values come back in the order of the names asked for, so index 0 is the ID and 1 the
            // name.
            const TVariantArray row = ChoiceRowValues(aList, {"ID", "Name"});
            chosenId = row.at(0).AsInteger();
            chosenName = row.at(1).AsString();
            aList.OkButton()->click();
        });
        window.findChild<QToolButton *>(QStringLiteral("btRoadPointChoice"))->click();
        ASSERT_TRUE(list.Ran);
        // The id starts at 0, so a positive value proves the handler read a real row.
        ASSERT_GT(chosenId, 0);
        EXPECT_EQ(window.findChild<QLineEdit *>(QStringLiteral("edRoadPoint"))->text(), chosenName);
        // The choice is copied from the widgets into the vehicle first and written second; the
        // other way round, the old parking place would be stored.
        frame->GetValuesFromInterface(bus.get());
        ASSERT_TRUE(bus->WriteToDatabase());
    }

    // A new object is read rather than the old one reused, so the expected id can only have come
    // through the database.
    std::unique_ptr<TBasicBus> reopened = Create<TBasicBus>();
    reopened->SetdmMain(DataModule.get());
    ASSERT_TRUE(reopened->ReadFromDatabase(id));
    EXPECT_EQ(reopened->RoadPoint_ID(), chosenId);
    TfrmBaseEditor window;
    open(*reopened, window);
    ASSERT_TRUE(ShownOnDisplay(window));
    EXPECT_EQ(window.findChild<QLineEdit *>(QStringLiteral("edRoadPoint"))->text(), chosenName);
    ExpectWithinSmallScreen(window, "vehicle-parking-place-reopened");
}

} // namespace
