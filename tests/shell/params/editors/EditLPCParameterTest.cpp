// Editing a parameter set by number in the configuration wizard, against the project's server:
// the set's own editor beside it, "Zapisz" writing the whole document and emptying the cache,
// "Anuluj" writing nothing, unknown ids and editors, a refused save.
#include "core/lpc/SmsApisParameters.h"
#include "shell/params/editors/EditLPCParameter.h"
#include "shell/params/editors/LPCConfigurationWizardStep1.h"
#include "shell/params/editors/ParameterEditorClasses.h"
#include "shell/params/editors/ParameterEditors.h"
#include "server/demo/DemoMessageTemplates.h"
#include "server/http/Server.h"
#include "server/lists/ParamText.h"
#include "server/methods/Procedures.h"
#include "server/store/Database.h"
#include "shell/params/editors/TBaseParameterEditor.h"
#include "tests/shell/params/ParameterSetFixture.h"
#include "tests/shell/params/editors/DemoParameterSets.h"
#include "tests/shell/params/editors/NextWizard.h"
#include "tests/shell/params/editors/TestParameterEditor.h"
#include "ui/wizard/BaseWizard.h"

#include <QLineEdit>
#include <QSet>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// Has to be the name of the class the fixture registers, since the wizard finds an editor by the
// name the document carries.
const QString TestEditor = QStringLiteral("TframeTestLPCParameterEditor");

// The SMS gateway set as the server holds it, edited by the test editor (or by aEditor).
QString GatewayDocument(const QString &aEditor)
{
    // The tests change only the sender; the login is there to show that items nobody touched are
    // saved too.
    return server::lpcDocument(
        aEditor, QStringLiteral("Bramka SMS"),
        server::lpcItem("integer", 100, QStringLiteral("global_SmsAPI"), QStringLiteral("1")) +
            server::lpcItem("string", 101, QStringLiteral("global_Sender"), QStringLiteral("Gmina Demo")) +
            server::lpcItem("string", 204, QStringLiteral("serverSMS_login"), QStringLiteral("urzad")));
}

TframeLPCConfigurationWizardStep1 *Step(const TfrmBaseWizard &aWizard)
{
    return qobject_cast<TframeLPCConfigurationWizardStep1 *>(aWizard.Steps().value(0));
}

// Tests of one set under one id: each stores the gateway document, queues in a TNextWizard what
// the user will do, calls EditLPCParameter, and then checks the requests sent, the cache and the
// stored set.
class EditingASet : public TParameterSetFixture
{
protected:
    EditingASet() { RegisterParameterEditorClass<TframeTestLPCParameterEditor>(); }

    void StoreGateway(const QString &aEditor = TestEditor)
    {
        server::putLpcParameter(Harness.Server(), TSmsApisParameters::ID, QStringLiteral("Bramka SMS"),
                                GatewayDocument(aEditor));
        // A set cached earlier would hide the new document, and an emptied journal lets a test
        // count just the requests it causes itself.
        ClearLPCParameterCache();
        Harness.ClearJournal();
    }
    static TframeTestLPCParameterEditor *Editor(const TfrmBaseWizard &aWizard)
    {
        return qobject_cast<TframeTestLPCParameterEditor *>(Step(aWizard)->EditorFrame());
    }
    // The set as the server now holds it, read past the cache.
    std::unique_ptr<TSmsApisParameters> StoredGateway()
    {
        // This empties the cache and loads the set anew, so a test has to look at the cache with
        // FindLPCParameter before calling here.
        ClearLPCParameterCache();
        auto set = std::make_unique<TSmsApisParameters>();
        LoadLPCParameters(*set);
        return set;
    }
};

TEST_F(EditingASet, TheWizardShowsTheSetsOwnEditorAndZapiszWritesTheWholeDocument)
{
    StoreGateway();
    // The lambda runs only once the wizard is open inside EditLPCParameter below, so it may refer
    // to next, which is still being built here.
    TNextWizard next({[&]() {
        TfrmBaseWizard &wizard = *next.Wizard();
        TframeTestLPCParameterEditor *editor = Editor(wizard);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->Parameters(0)->ParamID(), TSmsApisParameters::ID);
        EXPECT_EQ(editor->Parameters(0)->Tag(), TSmsApisParameters::ID);
        EXPECT_EQ(editor->edSender->text(), "Gmina Demo");
        // One set: the tree is hidden and the window takes the editor's size.
        EXPECT_TRUE(wizard.findChild<QTreeWidget *>(QStringLiteral("tv1"))->isHidden());
        // An editor of 420 by 150 with 10 and 85 added makes 430 by 235, for the step and the
        // window alike.
        EXPECT_EQ(Step(wizard)->EditorWidth(), 420 + 10);
        EXPECT_EQ(Step(wizard)->EditorHeight(), 150 + 85);
        EXPECT_EQ(wizard.size(), QSize(420 + 10, 150 + 85));
        EXPECT_EQ(wizard.SaveOrNextButton()->text(), "Zapisz");
        EXPECT_TRUE(wizard.PriorButton()->isHidden());
        EXPECT_EQ(wizard.Caption(), "Edycja...");
        // Loading filled the cache; saving must empty it.
        EXPECT_NE(FindLPCParameter(TSmsApisParameters::ID), nullptr);
        editor->edSender->setText(QStringLiteral("Urząd Miasta"));
        wizard.SaveOrNextButton()->click();
    }});
    EXPECT_TRUE(EditLPCParameter(TSmsApisParameters::ID));
    EXPECT_TRUE(next.Finished());
    EXPECT_EQ(FindLPCParameter(TSmsApisParameters::ID), nullptr);
    EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(Requests(QStringLiteral("SetLPCParameter")).size(), 1);

    // The same document is loaded here and given the same one change, so comparing the whole XML
    // also catches an item lost or altered in the save.
    TSmsApisParameters expected;
    expected.Load(GatewayDocument(TestEditor));
    expected.Setglobal_Sender(QStringLiteral("Urząd Miasta"));
    const std::unique_ptr<TSmsApisParameters> stored = StoredGateway();
    EXPECT_EQ(stored->GetXML(), expected.GetXML());
    EXPECT_EQ(stored->serverSMS_login(), "urzad");
}

TEST_F(EditingASet, AnulujWritesNothingAndKeepsTheCache)
{
    StoreGateway();
    TNextWizard next({[&]() {
        TfrmBaseWizard &wizard = *next.Wizard();
        Editor(wizard)->edSender->setText(QStringLiteral("Zmienione"));
        wizard.CancelOrCloseButton()->click();
    }});
    EXPECT_FALSE(EditLPCParameter(TSmsApisParameters::ID));
    EXPECT_TRUE(next.Finished());
    EXPECT_TRUE(Requests(QStringLiteral("SetLPCParameter")).isEmpty());
    EXPECT_NE(FindLPCParameter(TSmsApisParameters::ID), nullptr);
    EXPECT_EQ(StoredGateway()->global_Sender(), "Gmina Demo");
}

TEST_F(EditingASet, AnUnknownIdIsRefusedBeforeAnythingShows)
{
    StoreGateway();
    for (const int id : {314, 0, 562}) {
        // No steps are queued, as no wizard should open; Shown() tells if one did.
        TNextWizard next({});
        try {
            static_cast<void>(EditLPCParameter(id));
            ADD_FAILURE() << id << " was edited";
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("(CreateLPCParameter): Nieznany ID parametru %1").arg(id));
        }
        EXPECT_FALSE(next.Shown());
    }
    // StoreGateway emptied the journal, so an empty one here means the id was refused without a
    // request to the server.
    EXPECT_TRUE(Harness.Journal().isEmpty());
}

TEST_F(EditingASet, ARefusedSaveKeepsTheWizardAndItsEditorOpen)
{
    StoreGateway();
    server::Fault refusal;
    // Only saves match this path, so the set can still be loaded for the wizard and read back at
    // the end.
    refusal.pathContains = "SetLPCParameter";
    // The call itself succeeds with HTTP 200; the refusal is the 0 in the result.
    refusal.status = 200;
    refusal.body = R"({"result":[0]})";
    Harness.AddFault(refusal);
    // Two steps for the same wizard: the first presses save, the second finds it still open after
    // the refusal and cancels, which ends the modal loop and lets EditLPCParameter return false.
    TNextWizard next({[&]() {
                          TfrmBaseWizard &wizard = *next.Wizard();
                          Editor(wizard)->edSender->setText(QStringLiteral("Urząd Miasta"));
                          // A real click: the refusal ends at the application object, as the user's would.
                          QTest::mouseClick(wizard.SaveOrNextButton(), Qt::LeftButton);
                      },
                      [&]() {
                          TfrmBaseWizard &wizard = *next.Wizard();
                          EXPECT_TRUE(wizard.IsInModalLoop());
                          EXPECT_EQ(Messages.Errors, QStringList{"Nieudana próba zapisu!"});
                          ASSERT_NE(Editor(wizard), nullptr);
                          EXPECT_EQ(Editor(wizard)->edSender->text(), "Urząd Miasta");
                          wizard.CancelOrCloseButton()->click();
                      }});
    EXPECT_FALSE(EditLPCParameter(TSmsApisParameters::ID));
    EXPECT_TRUE(next.Finished());
    EXPECT_EQ(Requests(QStringLiteral("SetLPCParameter")).size(), 1);
    EXPECT_EQ(StoredGateway()->global_Sender(), "Gmina Demo");
}

// A document naming no editor, or one the program does not have: the wizard says so, shows none,
// and "Zapisz" writes the set as it was.
TEST_F(EditingASet, AnUnknownEditorIsReportedAndTheSetIsSavedUnchanged)
{
    for (const QString &editor : {QString(), QStringLiteral("TframeNieznany")}) {
        // Storing anew in each round also empties the journal, so the count of one save below
        // holds per round; the messages are not part of that and are cleared apart.
        StoreGateway(editor);
        Messages.Information.clear();
        TNextWizard next({[&]() {
            TfrmBaseWizard &wizard = *next.Wizard();
            EXPECT_EQ(Step(wizard)->EditorFrame(), nullptr);
            wizard.SaveOrNextButton()->click();
        }});
        // True although no editor was shown: the result tells that the wizard was saved, not that
        // something changed.
        EXPECT_TRUE(EditLPCParameter(TSmsApisParameters::ID));
        EXPECT_EQ(Messages.Information, QStringList{"Nieznana klasa edytora!"});
        EXPECT_EQ(Requests(QStringLiteral("SetLPCParameter")).size(), 1);
        TSmsApisParameters expected;
        expected.Load(GatewayDocument(editor));
        EXPECT_EQ(StoredGateway()->GetXML(), expected.GetXML());
    }
}

// Every set of the demo installation, as the settings page lists it, opens in its own editor.
class DemoSets : public TParameterSetFixture
{
protected:
    DemoSets()
    {
        RegisterParameterEditors();
        SeedDemo({});
        // The demo program points the web portal's set at itself at every start.
        server::pointDemoWebPortal(Harness.Server());
        // The call before changes a set on the server directly, so a copy cached earlier could be
        // out of date.
        ClearLPCParameterCache();
    }
};

TEST_F(DemoSets, EveryParameterSetOfTheDemoOpensItsEditor)
{
    int opened = 0;
    // Each entry is a set's number and name; a set that is the parent of another is left out.
    for (const auto &set : DemoLeafParameterSets(Harness.Server())) {
        const int id = set.first;
        SCOPED_TRACE(set.second.toStdString());
        // Messages pile up over the rounds, so they are cleared to tie a complaint to the set that
        // caused it.
        Messages.Information.clear();
        Messages.Errors.clear();
        // Declared outside the lambda because it is checked after the wizard has closed; it stays
        // empty when the step shows no editor.
        QString editor;
        TNextWizard next({[&]() {
            TfrmBaseWizard &wizard = *next.Wizard();
            if (TframeBaseParameterEditor *frame = Step(wizard)->EditorFrame())
                editor = QString::fromLatin1(frame->metaObject()->className());
            wizard.CancelOrCloseButton()->click();
        }});
        EditLPCParameter(id);
        EXPECT_TRUE(next.Finished()) << id;
        EXPECT_FALSE(editor.isEmpty()) << id;
        EXPECT_FALSE(Messages.Information.contains(QStringLiteral("Nieznana klasa edytora!"))) << id;
        ++opened;
    }
    // Without a lower bound, an empty list of sets would pass with no round run.
    EXPECT_GE(opened, 20);
}

} // namespace
