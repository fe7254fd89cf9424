/*
 * Edits the text message settings: the constructor builds the controls, PrepareGUI loads them from
 * the set and GetValuesFromInterface writes them back. The button ids of the two radio groups
 * carry the choice, so the order of their captions matters. The click handlers adjust what is
 * visible or enabled; PrepareGUI calls them itself, because checking a button from code does not
 * emit idClicked.
 */
#include "shell/params/editors/SmsApisParameterEditor.h"

#include "core/lpc/SmsApisParameters.h"
#include "shell/params/editors/ParameterEditorControls.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString GatewayName = QStringLiteral("SerwerSMS");
// These ids are positions in the caption lists given to Choices: the provider list {brak,
// SerwerSMS} yields 0 and 1. The provider's number is also what the set stores, so reordering that
// list would change the meaning of saved sets.
constexpr int NoProvider = 0;
constexpr int Gateway = 1;
constexpr int Mail2Sms = 0;
constexpr int Api = 1;

// A radio group of two columns, its buttons numbered in order.
QButtonGroup *Choices(QGroupBox *ABox, const QStringList &ACaptions)
{
    auto *group = new QButtonGroup(ABox);
    auto *row = new QHBoxLayout(ABox);
    for (int i = 0; i < ACaptions.size(); ++i) {
        auto *button = new QRadioButton(ACaptions.at(i), ABox);
        // The id is given explicitly; without it QButtonGroup would assign negative ids of its
        // own.
        group->addButton(button, i);
        row->addWidget(button);
    }
    return group;
}

} // namespace

TSmsApisEditor::TSmsApisEditor(QWidget *AOwner) : TframeTypedParameterEditor(AOwner)
{
    auto *providerBox =
        NamedControl<QGroupBox>(this, "edSmsProvider", QStringLiteral("  Wybierz dostawcę wysyłania SMS-ów  "));
    edSmsProvider = Choices(providerBox, {QStringLiteral("brak"), GatewayName});

    pcApis = NamedControl<QTabWidget>(this, "pcApis");
    // One page per gateway, chosen by the provider above, never by a tab.
    pcApis->tabBar()->hide();
    tbsSerwerSMS = NamedControl<QWidget>(pcApis, "tbsSerwerSMS");
    pcApis->addTab(tbsSerwerSMS, GatewayName);
    edSender = NamedControl<QLineEdit>(tbsSerwerSMS, "edSender");
    auto *protocolBox =
        NamedControl<QGroupBox>(tbsSerwerSMS, "edSerwerSMS_Protocol", QStringLiteral("  Wysyłaj SMS-y poprzez:  "));
    edSerwerSMS_Protocol = Choices(protocolBox, {QStringLiteral("mail2sms"), QStringLiteral("API")});
    edSerwerSMS_Key = NamedControl<QLineEdit>(tbsSerwerSMS, "edSerwerSMS_Key");
    edSerwerSMS_Login = NamedControl<QLineEdit>(tbsSerwerSMS, "edSerwerSMS_Login");
    edSerwerSMS_Password = NamedControl<QLineEdit>(tbsSerwerSMS, "edSerwerSMS_Password");
    edSerwerSMS_Password->setEchoMode(QLineEdit::Password);
    auto *page = new QFormLayout(tbsSerwerSMS);
    page->addRow(new QLabel(GatewayName, tbsSerwerSMS));
    page->addRow(QStringLiteral("Nadawca"), edSender);
    page->addRow(protocolBox);
    page->addRow(QStringLiteral("Klucz (mail2sms)"), edSerwerSMS_Key);
    page->addRow(QStringLiteral("Użytkownik (API)"), edSerwerSMS_Login);
    page->addRow(QStringLiteral("Hasło (API)"), edSerwerSMS_Password);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(providerBox);
    layout->addWidget(pcApis, 1);
    resize(460, 340);
    connect(edSmsProvider, &QButtonGroup::idClicked, this, &TSmsApisEditor::edSmsProviderClick);
    connect(edSerwerSMS_Protocol, &QButtonGroup::idClicked, this, &TSmsApisEditor::edSerwerSMS_ProtocolClick);
}

void TSmsApisEditor::PrepareGUI()
{
    TframeBaseParameterEditor::PrepareGUI();
    const TSmsApisParameters *set = Set();
    // A stored number without a button, say 5, leaves no provider checked: checkedId is then -1,
    // the gateway's page is hidden, and writing back stores 0.
    if (QAbstractButton *provider = edSmsProvider->button(set->global_SmsAPI()))
        provider->setChecked(true);
    edSmsProviderClick();
    // No null check is needed here, since the id is 0 or 1 and the constructor made both buttons.
    edSerwerSMS_Protocol->button(set->serverSMS_useAPI() ? Api : Mail2Sms)->setChecked(true);
    edSerwerSMS_ProtocolClick();
    edSender->setText(set->global_Sender());
    edSerwerSMS_Key->setText(set->serverSMS_key());
    edSerwerSMS_Login->setText(set->serverSMS_login());
    edSerwerSMS_Password->setText(set->serverSMS_password());
    // Comes last, so that filling the controls does not count as a change by the user.
    WatchForChanges();
}

void TSmsApisEditor::GetValuesFromInterface()
{
    TframeBaseParameterEditor::GetValuesFromInterface();
    TSmsApisParameters *set = Set();
    set->Setglobal_SmsAPI(edSmsProvider->checkedId() == Gateway ? Gateway : NoProvider);
    set->SetserverSMS_useAPI(edSerwerSMS_Protocol->checkedId() == Api);
    set->Setglobal_Sender(edSender->text());
    set->SetserverSMS_key(edSerwerSMS_Key->text());
    set->SetserverSMS_login(edSerwerSMS_Login->text());
    set->SetserverSMS_password(edSerwerSMS_Password->text());
}

void TSmsApisEditor::edSmsProviderClick()
{
    // Hiding the page leaves its fields filled, so switching to no provider and back loses
    // nothing.
    pcApis->setVisible(edSmsProvider->checkedId() == Gateway);
}

void TSmsApisEditor::edSerwerSMS_ProtocolClick()
{
    const bool api = edSerwerSMS_Protocol->checkedId() == Api;
    edSerwerSMS_Key->setEnabled(!api);
    edSerwerSMS_Login->setEnabled(api);
    edSerwerSMS_Password->setEnabled(api);
}
