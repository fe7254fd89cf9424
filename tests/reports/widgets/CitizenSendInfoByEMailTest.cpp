// Sending a resident a message from a template, through the send-message window against the
// project's server with the demo's residents and templates: the e-mail with its tags filled that
// the web portal's stand-in puts into the outbox and marks sent, the refusals when there is nothing
// to send or no address to send to, a failing step, the SMS the demo's switched-off gateway does
// not offer, and the SMS through the gateway stand-in's API to the chosen recipient.
#include "core/app/ProgramSeams.h"
#include "core/lpc/LPCParameterClasses.h"
#include "core/lpc/ReloadLPCParametersProc.h"
#include "core/lpc/SmsApisParameters.h"
#include "platform/seam/Seam.h"
#include "reports/model/HTMLTemplates.h"
#include "reports/widgets/CitizenSendInfoByEMail.h"
#include "residents/model/Person.h"
#include "residents/widgets/editor/DBClassesPersonHelper.h"
#include "server/demo/DemoMessageTemplates.h"
#include "server/faults/Faults.h"
#include "server/methods/LpcParameters.h"
#include "server/methods/MessageTemplates.h"
#include "server/methods/Privileges.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/OnModal.h"
#include "tests/support/ServerHarness.h"
#include "ui/editors/BaseEditorForm.h"
#include "ui/editors/EditorBrowser.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

class SendingMessages : public ::testing::Test, public TDataModuleFixture
{
protected:
    explicit SendingMessages(server::ServerConfig aConfig = {}) : TDataModuleFixture(std::move(aConfig))
    {
        SeedDemo();
        server::pointDemoWebPortal(Harness.Server());
        server::grantPrivileges(Harness.Server().database(), Harness.UserId(), {server::ResidentsTag});
        RegisterPersonClasses();
        RegisterHTMLTemplateClasses();
        InstallServerSeams(Seams, {});
        ResidentId = static_cast<int>(server::toInt64(Harness.Server().database().scalar(
            QStringLiteral("SELECT MIN(id) FROM persons WHERE person_type_id = 60 AND email <> ''"))));
    }

    // Opens the window for the resident and runs aStep in it.
    void InWindow(const std::function<void(TfrmBaseEditor &)> &aStep)
    {
        std::unique_ptr<TPerson> resident = TPerson::CreateWithType(TPerson::ptResident);
        resident->SetdmMain(DataModule.get());
        resident->SetId(ResidentId);
        TOnModal<TfrmBaseEditor> step([&](TfrmBaseEditor &aWindow) {
            aStep(aWindow);
            if (aWindow.isVisible())
                Button(aWindow, "bitbtnCancel")->click();
        });
        EXPECT_TRUE(ShowSendMessageToCitizen(*resident, false));
        EXPECT_TRUE(step.Ran);
    }
    static QPushButton *Button(const TfrmBaseEditor &aWindow, const char *aName)
    {
        return aWindow.findChild<QPushButton *>(QLatin1String(aName));
    }
    static TframeCitizenSendInfoByEMail &Frame(const TfrmBaseEditor &aWindow)
    {
        return *aWindow.findChild<TframeCitizenSendInfoByEMail *>();
    }
    // The templates the tree offers, by name.
    static QStringList Offered(const TfrmBaseEditor &aWindow)
    {
        QStringList names;
        const auto *tree = aWindow.findChild<QTreeWidget *>(QStringLiteral("tvTemplateList"));
        for (int group = 0; group < tree->topLevelItemCount(); ++group)
            for (int i = 0; i < tree->topLevelItem(group)->childCount(); ++i)
                names << tree->topLevelItem(group)->child(i)->text(0);
        return names;
    }
    static QTreeWidgetItem *Choose(const TfrmBaseEditor &aWindow, const QString &aName)
    {
        auto *tree = aWindow.findChild<QTreeWidget *>(QStringLiteral("tvTemplateList"));
        const QList<QTreeWidgetItem *> found = tree->findItems(aName, Qt::MatchExactly | Qt::MatchRecursive);
        if (found.isEmpty())
            return nullptr;
        tree->setCurrentItem(found.first());
        QApplication::processEvents();
        return found.first();
    }
    static QString Error(const TfrmBaseEditor &aWindow)
    {
        const auto *panel = aWindow.findChild<QLabel *>(QStringLiteral("panError"));
        return panel->isVisibleTo(panel->parentWidget()) ? panel->text() : QString();
    }
    QList<server::OutboxEntry> Outbox() { return server::outbox(Harness.Server()); }
    qint64 SentMails()
    {
        return server::toInt64(Harness.Server().database().scalar(
            QStringLiteral(
                "SELECT COUNT(*) FROM resident_messages WHERE Kind = 'e-mail' AND Sent = 1 AND Guid IS NOT NULL"
                " AND Driver_ID = ?1"),
            {qint64(ResidentId)}));
    }

    // Set 561 sending through the gateway's API, its stand-in beside the server, with its account.
    void PutApiGateway(TSmsApisParameters &aSms)
    {
        LoadLPCParameters(aSms);
        aSms.Setglobal_SmsAPI(1);
        aSms.SetserverSMS_useAPI(true);
        aSms.SetserverSMS_login(QStringLiteral("urzad"));
        aSms.SetserverSMS_password(QStringLiteral("haslo-bramki"));
        aSms.SetserverSMS_apiUrl(QStringLiteral("http://127.0.0.1:%1").arg(Harness.Server().port()));
        server::putLpcParameter(Harness.Server(), TSmsApisParameters::ID, QStringLiteral("Bramka SMS"), aSms.GetXML());
        ClearLPCParameterCache();
    }

    // Sends the SMS template to the resident, who has a mobile number, as the user logged on now.
    void SendSmsToResident()
    {
        InWindow([&](TfrmBaseEditor &aWindow) {
            EXPECT_TRUE(Frame(aWindow).CanSendSMS());
            ASSERT_NE(Choose(aWindow, QStringLiteral("Karta do odbioru (SMS)")), nullptr);
            EXPECT_EQ(Error(aWindow), QString());
            Button(aWindow, "bitbtnSave")->click();
            QApplication::processEvents();
        });
    }
    void GiveResidentMobile(const QString &aNumber)
    {
        server::Database &db = Harness.Server().database();
        db.query(QStringLiteral("UPDATE persons SET MobilePhone = ?2 WHERE id = ?1"), {qint64(ResidentId), aNumber});
        db.query(QStringLiteral("UPDATE objects SET json = json_set(json, '$.fStringProperties[6]', ?2)"
                                " WHERE class = 'person.tperson' AND id = ?1"),
                 {qint64(ResidentId), aNumber});
    }
    qint64 SmsHistory()
    {
        return server::toInt64(Harness.Server().database().scalar(
            QStringLiteral("SELECT COUNT(*) FROM resident_messages WHERE Kind = 'sms' AND Driver_ID = ?1"),
            {qint64(ResidentId)}));
    }
    // The demo's clerk logs on in place of the tests' user: he holds "Mieszkańcy", not "Parametry".
    void LogOnClerk()
    {
        ClearLPCParameterCache();
        TUser *user = CurrentTUser();
        user->Clear();
        user->SetLogin(server::DemoClerk::Login);
        QString message;
        ASSERT_TRUE(user->Logon(server::DemoClerk::Password, message)) << message.toStdString();
    }

    TSeamGuards Seams;
    const TSeamGuard<TCitizenSendInfoFrameFactory> Frames{
        &SetCitizenSendInfoFrameFactory, TCitizenSendInfoFrameFactory([] { return new TframeCitizenSendInfoByEMail; })};
    int ResidentId = 0;
};

TEST_F(SendingMessages, AnEMailWithItsTagsFilledReachesTheOutboxAndIsMarkedSent)
{
    const QString firstName = server::toText(Harness.Server().database().scalar(
        QStringLiteral("SELECT first_name FROM persons WHERE id = ?1"), {qint64(ResidentId)}));
    QStringList offered;
    QString content;
    InWindow([&](TfrmBaseEditor &aWindow) {
        offered = Offered(aWindow);
        EXPECT_TRUE(Frame(aWindow).CanSendEMail());
        EXPECT_TRUE(aWindow.findChild<QRadioButton *>(QStringLiteral("rbCitizen"))->isChecked());
        QTreeWidgetItem *chosen = Choose(aWindow, QStringLiteral("Karta do odbioru"));
        ASSERT_NE(chosen, nullptr);
        EXPECT_EQ(Error(aWindow), QString());
        EXPECT_TRUE(Button(aWindow, "bitbtnSave")->isEnabled());
        content = Frame(aWindow).Content();
        Button(aWindow, "bitbtnSave")->click();
        QApplication::processEvents();
    });
    // E-mails only: the demo's gateway is switched off, and the server's own kinds never show.
    EXPECT_FALSE(offered.contains(QStringLiteral("Karta do odbioru (SMS)")));
    EXPECT_FALSE(offered.contains(QStringLiteral("Potwierdzenie wniosku")));
    EXPECT_TRUE(offered.contains(QStringLiteral("Powiadomienie o końcu ważności karty")));

    EXPECT_TRUE(content.contains(firstName)) << content.toStdString();
    EXPECT_FALSE(content.contains(QLatin1Char('%'))) << content.toStdString();
    const QList<server::OutboxEntry> outbox = Outbox();
    ASSERT_EQ(outbox.size(), 1);
    EXPECT_EQ(outbox.first().kind, QStringLiteral("e-mail"));
    // To the resident's own address.
    EXPECT_EQ(outbox.first().recipient,
              server::toText(Harness.Server().database().scalar(
                  QStringLiteral("SELECT email FROM persons WHERE id = ?1"), {qint64(ResidentId)})));
    EXPECT_EQ(outbox.first().subject, QStringLiteral("Karta do odbioru"));
    EXPECT_EQ(outbox.first().text, content);
    EXPECT_EQ(SentMails(), 1);
    EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(QLatin1Char('|')).toStdString();
    // The window has closed: the clerk is told what went where.
    EXPECT_EQ(Messages.Information, QStringList{QStringLiteral("Wysłano wiadomość e-mail \u201EKarta do odbioru\u201D "
                                                               "na adres %1.")
                                                    .arg(outbox.first().recipient)});
}

// A message browser of the test's own, standing in for the engine's: it records what it is given
// and may refuse it, as a browser does with a page too large for it.
class TRecordingMessageBrowser final : public IEditorBrowser
{
public:
    explicit TRecordingMessageBrowser(TEditorBrowserEvents aEvents) : FEvents(std::move(aEvents))
    {
        QMetaObject::invokeMethod(
            &FContext,
            [this]() {
                if (FEvents.AfterCreated)
                    FEvents.AfterCreated();
            },
            Qt::QueuedConnection);
    }
    void LoadURL(const QString &) override {}
    void CloseBrowser() override
    {
        if (FEvents.Closed)
            FEvents.Closed();
        if (FEvents.BeforeClose)
            FEvents.BeforeClose();
    }
    bool LoadHtml(const QString &aHtml) override
    {
        Shown.append(aHtml);
        return Accepts;
    }

    QStringList Shown;
    bool Accepts = true;

private:
    TEditorBrowserEvents FEvents;
    QObject FContext;
};

class TRecordingBrowserFactory final : public IEditorBrowserFactory
{
public:
    std::unique_ptr<IEditorBrowser> CreateBrowser(QWidget *, TEditorBrowserEvents) override { return nullptr; }
    std::unique_ptr<IEditorBrowser> CreateMessageBrowser(QWidget *, TEditorBrowserEvents aEvents) override
    {
        auto browser = std::make_unique<TRecordingMessageBrowser>(std::move(aEvents));
        Made = browser.get();
        return browser;
    }
    // A message's preview needs no connection: never asked.
    bool InternetAvailable() override { return false; }

    TRecordingMessageBrowser *Made = nullptr;
};

// Once the window's message browser has loaded its first page, the chosen e-mail shows there; one
// it cannot show goes to the preview of our own.
TEST_F(SendingMessages, TheEMailShowsInTheWindowsMessageBrowserOnceItIsUp)
{
    TRecordingBrowserFactory factory;
    const TSeamGuard<IEditorBrowserFactory *> installed{&SetEditorBrowserFactory, &factory};
    InWindow([&](TfrmBaseEditor &aWindow) {
        ASSERT_TRUE(WaitUntil([&]() { return factory.Made && aWindow.BrowserRelay()->Browser(1); }));
        // The created browser is reported through the window's queue: the frame hears of it then.
        QApplication::processEvents();
        auto *previews = aWindow.findChild<QStackedWidget *>();
        ASSERT_NE(previews, nullptr);
        ASSERT_NE(Choose(aWindow, QStringLiteral("Karta do odbioru")), nullptr);
        ASSERT_EQ(factory.Made->Shown.size(), 1);
        EXPECT_EQ(factory.Made->Shown.first(), Frame(aWindow).Content());
        EXPECT_EQ(previews->currentWidget()->objectName(), QStringLiteral("CEFWindowParentFrame"));

        factory.Made->Accepts = false;
        ASSERT_NE(Choose(aWindow, QStringLiteral("Ulgi kończące się")), nullptr);
        EXPECT_EQ(factory.Made->Shown.size(), 2);
        auto *own = qobject_cast<QTextBrowser *>(previews->currentWidget());
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(own->objectName(), QStringLiteral("MessagePreview"));
        EXPECT_FALSE(own->toPlainText().isEmpty());
    });
    EXPECT_TRUE(Outbox().isEmpty());
}

TEST_F(SendingMessages, WithoutAChosenTemplateOrAnAddressNothingIsSent)
{
    // No template chosen: the window refuses and stays.
    InWindow([&](TfrmBaseEditor &aWindow) {
        Button(aWindow, "bitbtnSave")->click();
        QApplication::processEvents();
        EXPECT_TRUE(Messages.Warnings.contains(QStringLiteral("Brak wiadomości do wysłania.")));
        EXPECT_TRUE(aWindow.isVisible());
    });

    // The resident has only a phone (and SMS is off); his applicant (a demo person with an e-mail):
    // e-mails are offered, to the applicant only.
    const qint64 applicant = server::toInt64(Harness.Server().database().scalar(
        QStringLiteral("SELECT MAX(id) FROM persons WHERE id <> ?1"), {qint64(ResidentId)}));
    Harness.Server().database().query(QStringLiteral("UPDATE persons SET person_type_id = 62, "
                                                     "SIParent_ID = id, IsDeleted = 0 WHERE id = ?1"),
                                      {applicant});
    Harness.Server().database().query(
        QStringLiteral(
            "UPDATE persons SET email = '', Phone = '55 123 45 67', MobilePhone = '', SIParent_ID = ?2 WHERE id = ?1"),
        {qint64(ResidentId), applicant});
    InWindow([&](TfrmBaseEditor &aWindow) {
        auto *toResident = aWindow.findChild<QRadioButton *>(QStringLiteral("rbCitizen"));
        auto *toApplicant = aWindow.findChild<QRadioButton *>(QStringLiteral("rbApplicant"));
        EXPECT_TRUE(toResident->isChecked());
        EXPECT_TRUE(toApplicant->isEnabled());
        EXPECT_TRUE(toApplicant->text().startsWith(QStringLiteral("wnioskodawcy email: ")))
            << toApplicant->text().toStdString();
        ASSERT_NE(Choose(aWindow, QStringLiteral("Karta do odbioru")), nullptr);
        EXPECT_EQ(Error(aWindow), QStringLiteral("Brak możliwości wysłania wiadomości e-mail do mieszkańca."));
        EXPECT_FALSE(Button(aWindow, "bitbtnSave")->isEnabled());
        toApplicant->click();
        EXPECT_EQ(Error(aWindow), QString());
        EXPECT_TRUE(Button(aWindow, "bitbtnSave")->isEnabled());
    });

    // No e-mail anywhere and no way to send an SMS: nothing is offered and "Wyślij" is gone.
    Harness.Server().database().query(QStringLiteral("UPDATE persons SET SIParent_ID = 0 WHERE id = ?1"),
                                      {qint64(ResidentId)});
    InWindow([&](TfrmBaseEditor &aWindow) {
        EXPECT_TRUE(Offered(aWindow).isEmpty());
        EXPECT_TRUE(aWindow.findChild<QLabel *>(QStringLiteral("Panel1"))
                        ->text()
                        .startsWith(QStringLiteral("Brak możliwości wysyłania wiadomości.")));
        EXPECT_FALSE(Button(aWindow, "bitbtnSave")->isVisible());
        EXPECT_FALSE(aWindow.findChild<QTreeWidget *>(QStringLiteral("tvTemplateList"))->isVisible());
    });
    EXPECT_TRUE(Outbox().isEmpty());
}

// The applicant comes from the server's row of his name and contacts; an e-mail to him goes to his
// address and is recorded for the resident; a resident without one is told so.
TEST_F(SendingMessages, AnEMailToTheApplicantReachesTheApplicantsAddress)
{
    server::Database &db = Harness.Server().database();
    const qint64 applicant =
        server::toInt64(db.scalar(QStringLiteral("SELECT MAX(id) FROM persons WHERE id <> ?1"), {qint64(ResidentId)}));
    db.query(
        QStringLiteral("UPDATE persons SET person_type_id = 62, SIParent_ID = id, IsDeleted = 0,"
                       " email = 'wnioskodawca@example.org', first_name = 'Barbara', last_name = 'Wnioskodawczyni',"
                       " pesel = '' WHERE id = ?1"),
        {applicant});
    db.query(
        QStringLiteral("UPDATE persons SET email = '', Phone = '', MobilePhone = '', SIParent_ID = ?2 WHERE id = ?1"),
        {qint64(ResidentId), applicant});
    InWindow([&](TfrmBaseEditor &aWindow) {
        EXPECT_EQ(aWindow.findChild<QLineEdit *>(QStringLiteral("edApplicant"))->text(),
                  QStringLiteral("Barbara Wnioskodawczyni"));
        auto *toApplicant = aWindow.findChild<QRadioButton *>(QStringLiteral("rbApplicant"));
        EXPECT_TRUE(toApplicant->isChecked()) << "the resident has no contact of his own";
        ASSERT_NE(Choose(aWindow, QStringLiteral("Karta do odbioru")), nullptr);
        EXPECT_EQ(Error(aWindow), QString());
        Button(aWindow, "bitbtnSave")->click();
        QApplication::processEvents();
    });
    EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(QLatin1Char('|')).toStdString();
    const QList<server::OutboxEntry> outbox = Outbox();
    ASSERT_EQ(outbox.size(), 1);
    EXPECT_EQ(outbox.first().recipient, QStringLiteral("wnioskodawca@example.org"));
    EXPECT_EQ(SentMails(), 1);

    // Without an applicant the window offers none and says so.
    db.query(QStringLiteral("UPDATE persons SET email = 'anna@example.org', SIParent_ID = 0 WHERE id = ?1"),
             {qint64(ResidentId)});
    InWindow([&](TfrmBaseEditor &aWindow) {
        auto *toApplicant = aWindow.findChild<QRadioButton *>(QStringLiteral("rbApplicant"));
        EXPECT_FALSE(toApplicant->isEnabled());
        EXPECT_EQ(toApplicant->text(), QStringLiteral("wnioskodawcy (brak)"));
        EXPECT_EQ(aWindow.findChild<QLineEdit *>(QStringLiteral("edApplicant"))->text(),
                  QStringLiteral("brak wnioskodawcy"));
    });
}

TEST_F(SendingMessages, AFailingStepIsReportedAndNothingIsSent)
{
    struct Failure
    {
        const char *verb;
        const char *path;
        int status;
        const char *body;
    };
    const Failure failures[] = {
        {"POST", "AddMail", 500, "x"},
        {"GET", "tvqProxy.php", 200, "junk"},
        {"GET", "tvqProxy.php", 502, "Bad Gateway"},
    };
    for (const Failure &f : failures) {
        Messages.Errors.clear();
        Harness.AddFault(server::Fault::respond(f.verb, f.path, f.status, "OK", f.body));
        InWindow([&](TfrmBaseEditor &aWindow) {
            ASSERT_NE(Choose(aWindow, QStringLiteral("Karta do odbioru")), nullptr);
            Button(aWindow, "bitbtnSave")->click();
            QApplication::processEvents();
        });
        EXPECT_TRUE(Messages.Errors.contains(QStringLiteral("Nie udało się wysłać wiadomości pocztą elektroniczną.")))
            << f.path << " " << Messages.Errors.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(Outbox().isEmpty()) << f.path;
        EXPECT_EQ(SentMails(), 0) << f.path;
    }
}

using SendingMessagesBySms = SendingMessages;

TEST_F(SendingMessagesBySms, WithoutTheGatewaysApiAnSmsGoesAsAnEMailToTheResidentsNumber)
{
    // The gateway switched on without its API: the SMS goes through its e-mail service.
    TSmsApisParameters sms;
    LoadLPCParameters(sms);
    sms.Setglobal_SmsAPI(1);
    sms.SetserverSMS_useAPI(false);
    sms.SetserverSMS_key(QStringLiteral("KLUCZ"));
    server::putLpcParameter(Harness.Server(), TSmsApisParameters::ID, QStringLiteral("Bramka SMS"), sms.GetXML());
    ClearLPCParameterCache();
    Harness.Server().database().query(
        QStringLiteral("UPDATE persons SET Phone = '(+48) 600-100-200', MobilePhone = '' WHERE id = ?1"),
        {qint64(ResidentId)});
    QString content;
    InWindow([&](TfrmBaseEditor &aWindow) {
        EXPECT_TRUE(Frame(aWindow).CanSendSMS());
        ASSERT_NE(Choose(aWindow, QStringLiteral("Karta do odbioru (SMS)")), nullptr);
        EXPECT_EQ(Error(aWindow), QString());
        content = Frame(aWindow).Content();
        Button(aWindow, "bitbtnSave")->click();
        QApplication::processEvents();
    });
    EXPECT_FALSE(content.contains(QLatin1Char('%'))) << content.toStdString();
    const QList<server::OutboxEntry> outbox = Outbox();
    ASSERT_EQ(outbox.size(), 1);
    EXPECT_EQ(outbox.first().subject, QStringLiteral("klucz: KLUCZ, numer: +48600100200, nadawca: Gmina Demo"));
    EXPECT_EQ(outbox.first().text, content);
    EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(QLatin1Char('|')).toStdString();
}

// Through the gateway's API (the server's stand-in beside it): the SMS goes to the number of the
// recipient the clerk chose and is recorded for the resident; a chosen recipient without a number
// is told so and nothing goes out; a gateway answering an error, or none, is told and nothing is
// recorded.
TEST_F(SendingMessagesBySms, ThroughTheApiTheSmsGoesToTheChosenRecipientsNumber)
{
    TSmsApisParameters sms;
    PutApiGateway(sms);
    server::Database &db = Harness.Server().database();
    const qint64 applicant =
        server::toInt64(db.scalar(QStringLiteral("SELECT MAX(id) FROM persons WHERE id <> ?1"), {qint64(ResidentId)}));
    // A person's contacts as the table lists them and as the person's record reads them.
    const auto contacts = [&db](qint64 aId, const QString &aPhone, const QString &aMobile, const QString &aEmail) {
        db.query(QStringLiteral("UPDATE persons SET Phone = ?2, MobilePhone = ?3, email = ?4 WHERE id = ?1"),
                 {aId, aPhone, aMobile, aEmail});
        db.query(QStringLiteral("UPDATE objects SET json = json_set(json, '$.fStringProperties[5]', ?2,"
                                " '$.fStringProperties[6]', ?3, '$.fStringProperties[7]', ?4)"
                                " WHERE class = 'person.tperson' AND id = ?1"),
                 {aId, aPhone, aMobile, aEmail});
    };
    db.query(QStringLiteral("UPDATE persons SET person_type_id = 62, SIParent_ID = id, IsDeleted = 0 WHERE id = ?1"),
             {applicant});
    contacts(applicant, QString(), QStringLiteral("+48 501 222 333"), QString());
    db.query(QStringLiteral("UPDATE persons SET SIParent_ID = ?2 WHERE id = ?1"), {qint64(ResidentId), applicant});
    contacts(ResidentId, QString(), QStringLiteral("(+48) 600-100-200"), QString());
    const auto historyOfResident = [&] {
        return server::toInt64(db.scalar(
            QStringLiteral("SELECT COUNT(*) FROM resident_messages WHERE Kind <> 'e-mail' AND Driver_ID = ?1"),
            {qint64(ResidentId)}));
    };
    // Sends the SMS to the resident or the applicant: what the window said before sending.
    const auto send = [&](bool aToApplicant) {
        QString said;
        InWindow([&](TfrmBaseEditor &aWindow) {
            EXPECT_TRUE(Frame(aWindow).CanSendSMS());
            ASSERT_NE(Choose(aWindow, QStringLiteral("Karta do odbioru (SMS)")), nullptr);
            if (aToApplicant)
                aWindow.findChild<QRadioButton *>(QStringLiteral("rbApplicant"))->click();
            said = Error(aWindow);
            if (Button(aWindow, "bitbtnSave")->isEnabled())
                Button(aWindow, "bitbtnSave")->click();
            QApplication::processEvents();
        });
        return said;
    };

    const struct
    {
        const char *what;
        bool toApplicant;
        QString number;
    } recipients[] = {
        {"the resident", false, QStringLiteral("+48600100200")},
        {"the applicant", true, QStringLiteral("+48501222333")},
    };
    qint64 history = historyOfResident();
    for (const auto &c : recipients) {
        SCOPED_TRACE(c.what);
        const qsizetype before = Outbox().size();
        Messages.Information.clear();
        EXPECT_EQ(send(c.toApplicant), QString());
        EXPECT_EQ(
            Messages.Information,
            QStringList{QStringLiteral("Wysłano SMS \u201EKarta do odbioru (SMS)\u201D na numer %1.").arg(c.number)});
        const QList<server::OutboxEntry> outbox = Outbox();
        ASSERT_EQ(outbox.size(), before + 1);
        EXPECT_EQ(outbox.last().kind, QStringLiteral("sms"));
        EXPECT_EQ(outbox.last().recipient, c.number);
        EXPECT_EQ(outbox.last().subject, QStringLiteral("Gmina Demo"));
        EXPECT_EQ(historyOfResident(), ++history) << "recorded for the resident whoever received it";
    }
    EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(QLatin1Char('|')).toStdString();

    // The applicant without a number: the window says so before anything could be sent.
    contacts(applicant, QString(), QString(), QStringLiteral("wniosek@example.org"));
    const qsizetype sent = Outbox().size();
    const QString refusal = send(true);
    EXPECT_EQ(refusal, QStringLiteral("Brak możliwości wysłania SMS-a do wnioskodawcy."));
    EXPECT_EQ(Outbox().size(), sent);

    // The gateway answers with an error, or does not answer: the clerk hears why, nothing went out
    // and the history has no row.
    const QString failed = QStringLiteral("Nie udało się wysłać wiadomości SMS-em.");
    const struct
    {
        const char *what;
        QString url;
        QString resource;
        QString why;
    } refusals[] = {
        {"a gateway answering an error", QStringLiteral("http://127.0.0.1:%1").arg(Harness.Server().port()),
         QStringLiteral("/brak/send_sms.json"), QStringLiteral("Bramka SMS odpowiedziała błędem (HTTP 404).")},
        {"a gateway that does not answer", QStringLiteral("http://127.0.0.1:1"),
         QStringLiteral("/messages/send_sms.json"), QStringLiteral("Bramka SMS nie odpowiada.")},
    };
    for (const auto &c : refusals) {
        SCOPED_TRACE(c.what);
        sms.SetserverSMS_apiUrl(c.url);
        sms.SetserverSMS_apiResource(c.resource);
        server::putLpcParameter(Harness.Server(), TSmsApisParameters::ID, QStringLiteral("Bramka SMS"), sms.GetXML());
        ClearLPCParameterCache();
        Messages.Errors.clear();
        Messages.Information.clear();
        send(false);
        EXPECT_EQ(Messages.Errors, QStringList{failed + QLatin1Char('\n') + c.why});
        EXPECT_TRUE(Messages.Information.isEmpty()) << "nothing is said sent";
        EXPECT_EQ(Outbox().size(), sent);
        EXPECT_EQ(historyOfResident(), history);
    }
}

// The gateway's account stays on the server, which sends for the window: the SMS reaches the
// gateway's stand-in and its row is read back from the resident's history as the person editor
// reads it.
TEST_F(SendingMessagesBySms, TheServerSendsForTheWindowAndTheHistoryShowsIt)
{
    TSmsApisParameters sms;
    PutApiGateway(sms);
    server::Database &db = Harness.Server().database();
    db.query(QStringLiteral("UPDATE persons SET MobilePhone = '600 100 200' WHERE id = ?1"), {qint64(ResidentId)});
    db.query(QStringLiteral("UPDATE objects SET json = json_set(json, '$.fStringProperties[6]', '600 100 200')"
                            " WHERE class = 'person.tperson' AND id = ?1"),
             {qint64(ResidentId)});
    QString content;
    InWindow([&](TfrmBaseEditor &aWindow) {
        EXPECT_TRUE(Frame(aWindow).CanSendSMS());
        ASSERT_NE(Choose(aWindow, QStringLiteral("Karta do odbioru (SMS)")), nullptr);
        content = Frame(aWindow).Content();
        Button(aWindow, "bitbtnSave")->click();
        QApplication::processEvents();
    });
    EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(QLatin1Char('|')).toStdString();
    const QList<server::OutboxEntry> outbox = Outbox();
    ASSERT_EQ(outbox.size(), 1);
    EXPECT_EQ(outbox.first().kind, QStringLiteral("sms"));
    EXPECT_EQ(outbox.first().recipient, QStringLiteral("600100200"));
    EXPECT_EQ(outbox.first().text, content);

    // Read back as the person editor reads it.
    ASSERT_TRUE(DataModule->StoredProcOpen(QStringLiteral("dbo"), QStringLiteral("VELTOVQ_GetEmailSmsHistory"),
                                           QStringLiteral("@driver_id=%1").arg(ResidentId), 1, true));
    TClientDataSet &rows = *DataModule->CustomDataSet(1);
    rows.First();
    ASSERT_FALSE(rows.Eof());
    EXPECT_EQ(rows.FieldByName(QStringLiteral("Subject")).AsString(), QStringLiteral("Karta do odbioru (SMS)"));
    EXPECT_EQ(rows.FieldByName(QStringLiteral("Content")).AsString(), content);
    DataModule->StoredProcClose(1);
}

// The server sends for any user allowed to send to residents, the clerk without "Parametry" too:
// the gateway's account never leaves it.
TEST_F(SendingMessagesBySms, TheServerSendsForTheClerkWhoCannotReadTheGatewaysAccount)
{
    TSmsApisParameters sms;
    PutApiGateway(sms);
    GiveResidentMobile(QStringLiteral("600 100 200"));
    LogOnClerk();
    const qint64 history = SmsHistory();
    SendSmsToResident();
    EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(Outbox().size(), 1);
    EXPECT_EQ(Outbox().first().kind, QStringLiteral("sms"));
    EXPECT_EQ(Outbox().first().recipient, QStringLiteral("600100200"));
    EXPECT_EQ(SmsHistory(), history + 1);
}

// A server of the program's interface alone: no "SendSmses", and "AddMail" without a recipient.
class SendingMessagesWithoutTheServersAdditions : public SendingMessages
{
protected:
    SendingMessagesWithoutTheServersAdditions() : SendingMessages(TServerHarness::WithoutOwnAdditions()) {}
};

// The server cannot send an SMS: a user who may read the gateway's account sends it himself and the
// server records it; the clerk, who may not, is told plainly that this server cannot send for him,
// and nothing goes out or is recorded. A gateway that takes nothing is no SMS sent either.
TEST_F(SendingMessagesWithoutTheServersAdditions, AnSmsGoesThroughTheGatewayForAUserWhoMayReadItsAccountOnly)
{
    TSmsApisParameters sms;
    PutApiGateway(sms);
    GiveResidentMobile(QStringLiteral("(+48) 600-100-200"));
    qint64 history = SmsHistory();
    SendSmsToResident();
    EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(Outbox().size(), 1);
    EXPECT_EQ(Outbox().first().kind, QStringLiteral("sms"));
    EXPECT_EQ(Outbox().first().recipient, QStringLiteral("+48600100200"));
    EXPECT_EQ(Outbox().first().subject, QStringLiteral("Gmina Demo"));
    EXPECT_EQ(SmsHistory(), ++history);
    EXPECT_EQ(Requests("SendSmses").size(), 1) << "the server was asked first";

    const QString failed = QStringLiteral("Nie udało się wysłać wiadomości SMS-em.\n");
    sms.SetserverSMS_apiResource(QStringLiteral("/brak/send_sms.json"));
    server::putLpcParameter(Harness.Server(), TSmsApisParameters::ID, QStringLiteral("Bramka SMS"), sms.GetXML());
    ClearLPCParameterCache();
    SendSmsToResident();
    EXPECT_EQ(
        Messages.Errors,
        QStringList{failed + QStringLiteral("Bramka SMS nie przyjęła wiadomości (przyjęte: 0, nieprzyjęte: 1).")});
    EXPECT_EQ(Outbox().size(), 1);
    EXPECT_EQ(SmsHistory(), history);

    Messages.Errors.clear();
    sms.SetserverSMS_apiResource(QString::fromLatin1(server::SmsGatewayResource));
    server::putLpcParameter(Harness.Server(), TSmsApisParameters::ID, QStringLiteral("Bramka SMS"), sms.GetXML());
    LogOnClerk();
    SendSmsToResident();
    EXPECT_EQ(Messages.Errors,
              QStringList{failed + QStringLiteral("Ten serwer aplikacji nie wysyła SMS-ów, a konta bramki SMS ten "
                                                  "użytkownik nie może odczytać (ma je tylko uprawnienie „Parametry”). "
                                                  "Poproś o wysłanie SMS-a użytkownika z tym uprawnieniem.")});
    EXPECT_EQ(Outbox().size(), 1);
    EXPECT_EQ(SmsHistory(), history);
}

// The server ignores the applicant's address and would mail the resident: the clerk is told the
// message was not sent, and nothing reaches anyone. The resident's own e-mail still goes.
TEST_F(SendingMessagesWithoutTheServersAdditions, AnEMailToTheApplicantIsNeverMailedToTheResident)
{
    server::Database &db = Harness.Server().database();
    const qint64 applicant =
        server::toInt64(db.scalar(QStringLiteral("SELECT MAX(id) FROM persons WHERE id <> ?1"), {qint64(ResidentId)}));
    db.query(QStringLiteral("UPDATE persons SET person_type_id = 62, SIParent_ID = id, IsDeleted = 0,"
                            " email = 'wnioskodawca@example.org' WHERE id = ?1"),
             {applicant});
    db.query(QStringLiteral("UPDATE persons SET SIParent_ID = ?2 WHERE id = ?1"), {qint64(ResidentId), applicant});
    const auto send = [&](bool aToApplicant) {
        InWindow([&](TfrmBaseEditor &aWindow) {
            ASSERT_NE(Choose(aWindow, QStringLiteral("Karta do odbioru")), nullptr);
            if (aToApplicant)
                aWindow.findChild<QRadioButton *>(QStringLiteral("rbApplicant"))->click();
            EXPECT_EQ(Error(aWindow), QString());
            Button(aWindow, "bitbtnSave")->click();
            QApplication::processEvents();
        });
    };
    send(true);
    EXPECT_EQ(Messages.Errors,
              QStringList{QStringLiteral("Nie udało się wysłać wiadomości pocztą elektroniczną.\nTen serwer aplikacji "
                                         "wysyła wiadomości e-mail tylko na adres mieszkańca: wiadomość do "
                                         "wnioskodawcy nie została wysłana.")});
    EXPECT_TRUE(Requests("tvqProxy.php").isEmpty()) << "the portal was never asked to mail it";
    EXPECT_TRUE(Outbox().isEmpty());
    EXPECT_EQ(SentMails(), 0);

    Messages.Errors.clear();
    send(false);
    EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(Outbox().size(), 1);
    EXPECT_EQ(
        Outbox().first().recipient,
        server::toText(db.scalar(QStringLiteral("SELECT email FROM persons WHERE id = ?1"), {qint64(ResidentId)})));
    EXPECT_EQ(SentMails(), 1);
}

// A sent e-mail is in the resident's history, read as the person editor reads it; one the mail
// proxy did not deliver is not.
TEST_F(SendingMessages, ASentEMailIsInTheResidentsHistory)
{
    const auto history = [this] {
        QStringList subjects;
        EXPECT_TRUE(DataModule->StoredProcOpen(QStringLiteral("dbo"), QStringLiteral("VELTOVQ_GetEmailSmsHistory"),
                                               QStringLiteral("@driver_id=%1").arg(ResidentId), 1, true));
        TClientDataSet &rows = *DataModule->CustomDataSet(1);
        for (rows.First(); !rows.Eof(); rows.Next())
            subjects << rows.FieldByName(QStringLiteral("Subject")).AsString();
        DataModule->StoredProcClose(1);
        return subjects;
    };
    const QStringList before = history();
    Harness.AddFault(server::Fault::respond("GET", "tvqProxy.php", 502, "Bad Gateway"));
    InWindow([&](TfrmBaseEditor &aWindow) {
        ASSERT_NE(Choose(aWindow, QStringLiteral("Ulgi kończące się")), nullptr);
        Button(aWindow, "bitbtnSave")->click();
        QApplication::processEvents();
    });
    EXPECT_EQ(history(), before) << "an e-mail the proxy did not deliver";
    InWindow([&](TfrmBaseEditor &aWindow) {
        ASSERT_NE(Choose(aWindow, QStringLiteral("Karta do odbioru")), nullptr);
        Button(aWindow, "bitbtnSave")->click();
        QApplication::processEvents();
    });
    const QStringList after = history();
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(after.first(), QStringLiteral("Karta do odbioru")) << "the newest first";
}

} // namespace
