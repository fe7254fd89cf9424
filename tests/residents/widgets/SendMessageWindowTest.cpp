// The window that sends a message to a resident, against the project's server with the demo's
// residents: its captions and "Wyślij", the message area given to the window's browser, the
// resident read from the server unless the editor hands over the one in memory, and that neither
// "Wyślij" nor cancelling ever writes the person.
#include "core/app/ProgramSeams.h"
#include "platform/seam/Seam.h"
#include "residents/model/Person.h"
#include "residents/widgets/editor/CitizenSendInfoFrame.h"
#include "residents/widgets/editor/DBClassesPersonHelper.h"
#include "residents/widgets/editor/PersonEditorWindow.h"
#include "server/methods/Privileges.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/OnModal.h"
#include "ui/editors/BaseEditorForm.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

class SendMessageWindow : public ::testing::Test, public TDataModuleFixture
{
protected:
    SendMessageWindow()
    {
        SeedDemo();
        server::grantPrivileges(Harness.Server().database(), Harness.UserId(), {server::ResidentsTag});
        RegisterPersonClasses();
        InstallServerSeams(Seams, {});
        Resident = TPerson::CreateWithType(TPerson::ptResident);
        Resident->SetdmMain(DataModule.get());
        // As the desk page knows a resident: by his id alone.
        Resident->SetId(static_cast<int>(server::toInt64(Harness.Server().database().scalar(
            QStringLiteral("SELECT MIN(id) FROM persons WHERE person_type_id = 60 AND email <> ''")))));
        StoredName = server::toText(Harness.Server().database().scalar(
            QStringLiteral("SELECT first_name || ' ' || last_name FROM persons WHERE id = ?1"), {Resident->Id()}));
    }
    static QPushButton *Button(const TfrmBaseEditor &aWindow, const char *aName)
    {
        return aWindow.findChild<QPushButton *>(QLatin1String(aName));
    }
    int PersonWrites() const { return static_cast<int>(Requests("SetPerson").size() + Requests("SetObject").size()); }

    TSeamGuards Seams;
    std::unique_ptr<TPerson> Resident;
    QString StoredName;
};

TEST_F(SendMessageWindow, OpensTheMessageAreaInTheWindowsBrowserAndWritesNothing)
{
    const int writes = PersonWrites();
    QString seen;
    TOnModal<TfrmBaseEditor> step([&](TfrmBaseEditor &aWindow) {
        EXPECT_EQ(aWindow.Caption(), QStringLiteral("Wysyłanie wiadomości"));
        EXPECT_EQ(aWindow.Title(), QStringLiteral("Wysyłanie wiadomości do mieszkańca"));
        EXPECT_EQ(Button(aWindow, "bitbtnSave")->text(), QStringLiteral("Wyślij"));
        EXPECT_TRUE(aWindow.UseBrowser);
        EXPECT_FALSE(aWindow.SaveToDatabase);
        EXPECT_EQ(aWindow.BrowserRelay()->WindowParent(1), aWindow.findChild<QWidget *>("CEFWindowParentFrame"));
        EXPECT_TRUE(static_cast<bool>(aWindow.OnFirstPageLoad));
        seen = aWindow.findChild<QLabel *>(QStringLiteral("labelCitizen"))->text();
        // Nothing to send: the window stays with a warning.
        Button(aWindow, "bitbtnSave")->click();
        QApplication::processEvents();
        EXPECT_TRUE((Messages.Warnings + Messages.Errors).contains(QStringLiteral("Brak wiadomości do wysłania.")));
        EXPECT_TRUE(aWindow.isVisible());
        Button(aWindow, "bitbtnCancel")->click();
    });
    EXPECT_TRUE(ShowSendMessageToCitizen(*Resident, false));
    EXPECT_TRUE(step.Ran);
    EXPECT_EQ(seen, StoredName);
    EXPECT_EQ(PersonWrites(), writes);
}

// The messages' own frame: one that sends closes the window with OK; still nothing is written.
class TSendingFrame final : public TframeCitizenSendInfo
{
public:
    bool Validate() override { return true; }
};

TEST_F(SendMessageWindow, TheEditorsPersonInMemoryReachesTheInstalledFrameAndIsNotWritten)
{
    const TSeamGuard<TCitizenSendInfoFrameFactory> frames(&SetCitizenSendInfoFrameFactory,
                                                          [] { return new TSendingFrame; });
    const TSeamGuard<TSendMessageToCitizen> screen(&SetSendMessageToCitizen,
                                                   TSendMessageToCitizen(&ShowSendMessageToCitizen));
    ASSERT_TRUE(Resident->ReadFromDatabase(Resident->Id()));
    Resident->SetFirstName(QStringLiteral("Niezapisana"));
    const int writes = PersonWrites();
    QString seen;
    TOnModal<TfrmBaseEditor> step([&](TfrmBaseEditor &aWindow) {
        seen = aWindow.findChild<QLabel *>(QStringLiteral("labelCitizen"))->text();
        Button(aWindow, "bitbtnSave")->click();
    });
    SendMessageToResident(*Resident);
    EXPECT_TRUE(step.Ran);
    EXPECT_TRUE(seen.startsWith(QStringLiteral("Niezapisana "))) << seen.toStdString();
    EXPECT_EQ(PersonWrites(), writes);
    EXPECT_EQ(Resident->Flags(), 0);
}

} // namespace
