/*
 * Decides whether text messages can be sent with the stored settings, and resets those settings to
 * their defaults.
 */
#include "shell/params/SmsApisParameters.h"

bool TSmsApisParameters::CanSendSMS(bool aCanSendEMail) const
{
    // Only the value 1 lets sending go on; the 0 that Clear sets refuses at once.
    if (global_SmsAPI() != 1)
        return false;
    if (serverSMS_useAPI())
        return !serverSMS_login().isEmpty() && !serverSMS_password().isEmpty();
    // Without the API, a key and the caller's ability to send e-mail are both needed; login and
    // password play no part.
    return aCanSendEMail && !serverSMS_key().isEmpty();
}

void TSmsApisParameters::Clear()
{
    Setglobal_SmsAPI(0);
    Setglobal_Sender(QString());
    SetserverSMS_useAPI(false);
    SetserverSMS_email(DefaultEmail);
    SetserverSMS_key(QString());
    SetserverSMS_login(QString());
    SetserverSMS_password(QString());
    SetserverSMS_apiUrl(DefaultApiUrl);
    SetserverSMS_apiResource(DefaultApiResource);
    SetserverSMS_usePL(false);
    SetserverSMS_useMultipartSMS(false);
}
