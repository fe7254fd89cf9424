// The person editor as a person sees it on an X display: a resident of the demo installation with
// its type's sheets and the attribute box, saved as a PNG for a look.
#include "residents/model/DriverTypeXDriverDoc.h"
#include "residents/model/Person.h"
#include "residents/widgets/editor/PersonEditorFrame.h"
#include "server/demo/DemoSeed.h"
#include "server/methods/Privileges.h"
#include "tests/core/ServerGlobalsFixture.h"
#include "tests/support/Screenshot.h"
#include "ui/editors/BaseEditorForm.h"

#include <QApplication>
#include <QTabWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

class PersonEditorScreenshot : public TServerGlobalsFixture
{
};

TEST_F(PersonEditorScreenshot, ADemoResidentWithItsSheetsAndAttributes)
{
    RegisterPersonClasses();
    RegisterDriverTypeXDriverDocClasses();
    server::Server &srv = Harness.Server();
    server::registerDemoProcedures(srv);
    server::seedDemoDatabase(srv);
    server::grantPrivileges(srv.database(), Harness.UserId(), {server::ResidentsTag});
    // The first demo resident with an attribute set and no web registration (which would add the
    // applicant sheet).
    const int id = static_cast<int>(server::toInt64(srv.database().scalar(
        QStringLiteral("SELECT MIN(p.id) FROM persons p JOIN driver_attributes a ON a.Driver_ID = p.id"
                       " WHERE p.person_type_id = 60 AND NOT EXISTS (SELECT 1 FROM driver_documents d"
                       " WHERE d.Driver_ID = p.id AND d.DriverDocumentActionType_ID BETWEEN 201 AND 300)"))));
    ASSERT_GT(id, 0);
    std::unique_ptr<TPerson> person = TPerson::CreateWithType(60);
    ASSERT_TRUE(person->ReadFromDatabase(id));

    TfrmBaseEditor window;
    auto *frame = new TframePersonEditor;
    window.SetFrame(frame);
    frame->SetdmMain(DataModule.get());
    window.SetCaption(QStringLiteral("Edycja..."));
    window.SetTitle(TPerson::PersonType_Name(60));
    window.Initialize(person.get(), false, {}, nullptr);
    window.show();
    ASSERT_TRUE(WaitUntil([&]() { return window.isVisible() && window.windowHandle()->isExposed(); }));
    QApplication::processEvents();

    const QImage shot = window.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    const QString output = ScreenshotPath("person-editor.png");
    ASSERT_TRUE(SaveScreenshot(shot, output)) << output.toStdString();

    const auto *pages = window.findChild<QTabWidget *>(QStringLiteral("PageControl"));
    QStringList shown;
    for (int i = 0; i < pages->count(); ++i)
        if (pages->isTabVisible(i))
            shown.append(pages->tabText(i));
    EXPECT_EQ(shown, (QStringList{"Dane podstawowe", "Dokumenty", "Ulgi", "Grupy", "Karty", "Historia wiadomości"}));
    EXPECT_TRUE(window.findChild<QWidget *>(QStringLiteral("panAttributes"))->isVisible());
}

} // namespace
