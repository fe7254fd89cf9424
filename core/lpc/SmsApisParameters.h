#pragma once

#include "core/lpc/LPCSetProperties.h"

#include <QStringList>

class TCurlTransport;

// What SendSMS achieved: success when messages were accepted and none went unsent; sent and
// notSent sum the gateway's counts, notSent also every number of a batch that failed on the way
// or that the gateway refused with a status other than 200.
struct TSentSMSResult
{
    bool success = false;
    int sent = 0;
    int notSent = 0;
    int errorCode = 0;
    QString errorMessage;
};

// Parameter set 561: the SMS gateway - the chosen provider, the sender name, and the gateway's
// HTTPS API and e-mail-to-SMS credentials. Every item is optional: a missing one reads as its
// default and is appended, named after its property, when written.
class TSmsApisParameters : public TBaseLPCParameters
{
public:
    static constexpr int ID = 561;
    // No gateway is configured by default: the installation enters its own addresses.
    static inline const QString DefaultApiUrl;
    static inline const QString DefaultEmail;
    static inline const QString DefaultApiResource = QStringLiteral("/messages/send_sms.json");

    QString ClassName() const override { return QStringLiteral("TSmsApisParameters"); }
    int ParamID() const override { return ID; }

    // 0: no messages are sent; 1: the SMS gateway.
    TESSARIA_LPC_OPTIONAL(int, IXMLParam_integerType, global_SmsAPI, 100, 0)
    // Shown to recipients; used trimmed and only when not blank.
    TESSARIA_LPC_OPTIONAL(QString, IXMLParam_stringType, global_Sender, 101, QString())
    // True: through the HTTPS API; false: through the e-mail-to-SMS service.
    TESSARIA_LPC_OPTIONAL(bool, IXMLParam_booleanType, serverSMS_useAPI, 200, false)
    TESSARIA_LPC_OPTIONAL(bool, IXMLParam_booleanType, serverSMS_usePL, 201, false)
    TESSARIA_LPC_OPTIONAL(bool, IXMLParam_booleanType, serverSMS_useMultipartSMS, 202, false)
    TESSARIA_LPC_OPTIONAL(QString, IXMLParam_stringType, serverSMS_key, 203, QString())
    TESSARIA_LPC_OPTIONAL(QString, IXMLParam_stringType, serverSMS_login, 204, QString())
    TESSARIA_LPC_OPTIONAL(QString, IXMLParam_stringType, serverSMS_password, 205, QString())
    TESSARIA_LPC_OPTIONAL(QString, IXMLParam_stringType, serverSMS_apiUrl, 206, DefaultApiUrl)
    TESSARIA_LPC_OPTIONAL(QString, IXMLParam_stringType, serverSMS_apiResource, 207, DefaultApiResource)
    TESSARIA_LPC_OPTIONAL(QString, IXMLParam_stringType, serverSMS_email, 208, DefaultEmail)

    // Whether messages can go out: the gateway chosen, and with the API its login and password,
    // otherwise e-mail sending possible (aCanSendEMail) and the e-mail key given.
    bool CanSendSMS(bool aCanSendEMail) const;
    // Every item back to its default (missing items appended); nothing to do before a Load.
    void Clear();

    // The gateway takes at most this many numbers in one request.
    static constexpr int SmsBatchSize = 200;
    // Sends aContent to the numbers, unchanged and in order, through the HTTPS API in batches of
    // SmsBatchSize. Raises nothing for the gateway or the network: failures show in the counts.
    TSentSMSResult SendSMS(const QStringList &aPhones, const QString &aContent) const;

private:
    void SendSMSBatch(TCurlTransport &aTransport, const QStringList &aBatch, const QString &aContent,
                      TSentSMSResult &aResult) const;
};
