// The SMS gateway editor against the project's server: the provider shows or hides the gateway's
// page, the way of sending decides which credentials are editable, and every credential is written
// back whether editable or not.
#include "core/lpc/SmsApisParameters.h"
#include "tests/shell/params/editors/EditorFixture.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

namespace {

class SmsGatewayEditor : public TEditorFixture
{
protected:
    // Provider "0" is none and "1" is the gateway. Sending by API is off, which the editor shows
    // as "mail2sms". Every credential has a different text, so that two swapped on the way back
    // would be noticed.
    void StoreGateway(const QString &AProvider)
    {
        Store(TSmsApisParameters::ID, QStringLiteral("TSmsApisEditor"),
              {{"integer", 100, "global_SmsAPI", AProvider},
               {"string", 101, "global_Sender", QStringLiteral("Gmina")},
               {"boolean", 200, "serverSMS_useAPI", QStringLiteral("false")},
               {"string", 203, "serverSMS_key", QStringLiteral("klucz-123")},
               {"string", 204, "serverSMS_login", QStringLiteral("urzad")},
               {"string", 205, "serverSMS_password", QStringLiteral("tajne")},
               {"string", 206, "serverSMS_apiUrl", QStringLiteral("https://api.example")}});
    }
};

TEST_F(SmsGatewayEditor, NoProviderHidesTheGatewayAndKeepsItsCredentials)
{
    StoreGateway(QStringLiteral("0"));
    TNextWizard next({[&]() {
        ASSERT_NE(Editor(next), nullptr);
        EXPECT_TRUE(Radio(Editor(next), QStringLiteral("brak"))->isChecked());
        EXPECT_TRUE(Control<QTabWidget>(next, "pcApis")->isHidden());
        // The fields are filled even while the page is hidden, and the same key is expected on the
        // server after the save.
        EXPECT_EQ(Control<QLineEdit>(next, "edSerwerSMS_Key")->text(), "klucz-123");
        // Password mode changes only what is drawn; text() would still return the real characters.
        EXPECT_EQ(Control<QLineEdit>(next, "edSerwerSMS_Password")->echoMode(), QLineEdit::Password);
        // Switching the provider on and back off shows that the page follows both clicks and that
        // the round trip clears no credential.
        Radio(Editor(next), QStringLiteral("SerwerSMS"))->click();
        EXPECT_FALSE(Control<QTabWidget>(next, "pcApis")->isHidden());
        Radio(Editor(next), QStringLiteral("brak"))->click();
        Save(next);
    }});
    EXPECT_TRUE(EditLPCParameter(TSmsApisParameters::ID));
    const auto stored = Stored<TSmsApisParameters>();
    EXPECT_EQ(stored->global_SmsAPI(), 0);
    EXPECT_EQ(stored->serverSMS_key(), "klucz-123");
    EXPECT_EQ(stored->serverSMS_login(), "urzad");
    EXPECT_EQ(stored->serverSMS_password(), "tajne");
    EXPECT_EQ(stored->global_Sender(), "Gmina");
}

TEST_F(SmsGatewayEditor, TheApiTakesUserAndPasswordAndStillWritesTheKey)
{
    StoreGateway(QStringLiteral("1"));
    TNextWizard next({[&]() {
        auto *key = Control<QLineEdit>(next, "edSerwerSMS_Key");
        auto *login = Control<QLineEdit>(next, "edSerwerSMS_Login");
        auto *password = Control<QLineEdit>(next, "edSerwerSMS_Password");
        // With the API off only the key is editable. Choosing "API" turns this round: the key is
        // locked, and login and password open.
        EXPECT_TRUE(Radio(Editor(next), QStringLiteral("mail2sms"))->isChecked());
        EXPECT_TRUE(key->isEnabled());
        EXPECT_FALSE(login->isEnabled());
        EXPECT_FALSE(password->isEnabled());
        Radio(Editor(next), QStringLiteral("API"))->click();
        EXPECT_FALSE(key->isEnabled());
        EXPECT_TRUE(login->isEnabled());
        EXPECT_TRUE(password->isEnabled());
        // Only the password is edited, so the key checked below comes from a field that was
        // disabled at the time of the save.
        password->setText(QStringLiteral("nowe hasło"));
        Save(next);
    }});
    EXPECT_TRUE(EditLPCParameter(TSmsApisParameters::ID));
    const auto stored = Stored<TSmsApisParameters>();
    EXPECT_EQ(stored->global_SmsAPI(), 1);
    EXPECT_TRUE(stored->serverSMS_useAPI());
    // A disabled field is still written. Otherwise switching the way of sending would lose the key
    // needed to switch back.
    EXPECT_EQ(stored->serverSMS_key(), "klucz-123");
    EXPECT_EQ(stored->serverSMS_password(), "nowe hasło");
    // Items the editor does not show stay as stored.
    EXPECT_EQ(stored->serverSMS_apiUrl(), "https://api.example");
}

} // namespace
