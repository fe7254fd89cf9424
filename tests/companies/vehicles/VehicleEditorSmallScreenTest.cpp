// The vehicle editor over a demo vehicle, on its basic page and on its documents page, and the
// document editor with a file attached, as a clerk sees them on the smallest screen.
#include "companies/model/BasicBusses.h"
#include "companies/model/Companies.h"
#include "companies/widgets/BusDocumentFrame.h"
#include "companies/widgets/BusFrame.h"
#include "companies/widgets/DBClassesBasicBusHelper.h"
#include "core/app/ProgramSeams.h"
#include "core/attachments/FileAttachmentClasses.h"
#include "core/objects/ClassRegistry.h"
#include "platform/seam/Seam.h"
#include "server/methods/FileTransfer.h"
#include "server/methods/Privileges.h"
#include "territory/model/RoadPoint.h"
#include "territory/model/TerritorialDivision.h"
#include "tests/core/ServerGlobalsFixture.h"
#include "tests/support/SmallScreen.h"
#include "ui/editors/BaseEditorForm.h"
#include "ui/widgets/ScreenRegistry.h"

#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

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

    TScreenRegistry FScreens = Screens();

private:
    TSeamGuards FSeams;
};

TEST_F(VehicleEditorSmallScreen, TheVehicleAndItsDocumentFitTheScreen)
{
    server::Database &db = Harness.Server().database();
    const int id =
        static_cast<int>(server::toInt64(db.scalar(QStringLiteral("SELECT MIN(id) FROM buses WHERE bus_type = 1"))));
    std::unique_ptr<TBasicBus> bus = Create<TBasicBus>();
    bus->SetdmMain(DataModule.get());
    ASSERT_TRUE(bus->ReadFromDatabase(id));
    const QString guid = QStringLiteral("{C0C0C0C0-1111-2222-3333-444444444444}");
    ASSERT_TRUE(server::storeAttachment(Harness.Server(), guid, QString(), QStringLiteral("dowod-rejestracyjny.pdf"),
                                        "pdf", Harness.UserId()));
    bus->Document(0)->AddFileAttachment(QStringLiteral("dowod-rejestracyjny.pdf"))->SetGuid(guid);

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

} // namespace
