#pragma once

#include "shell/params/editors/TBaseParameterEditor.h"

class QButtonGroup;
class QLineEdit;
class QTabWidget;
class QWidget;
class TSmsApisParameters;

// The editor of set 561: whether text messages go out and through which gateway, the sender
// name, and the gateway's credentials - a key for its e-mail-to-SMS service, or a user name and
// password for its API. Only the fields of the chosen way are editable; all of them keep and
// write back what they hold.
class TSmsApisEditor : public TframeTypedParameterEditor<TSmsApisParameters>
{
    Q_OBJECT
    Q_DISABLE_COPY(TSmsApisEditor)

public:
    explicit TSmsApisEditor(QWidget *AOwner = nullptr);

    void PrepareGUI() override;
    void GetValuesFromInterface() override;

private:
    void edSmsProviderClick();
    void edSerwerSMS_ProtocolClick();

    QButtonGroup *edSmsProvider;
    QTabWidget *pcApis;
    QWidget *tbsSerwerSMS;
    QLineEdit *edSender;
    QButtonGroup *edSerwerSMS_Protocol;
    QLineEdit *edSerwerSMS_Key;
    QLineEdit *edSerwerSMS_Login;
    QLineEdit *edSerwerSMS_Password;
};
