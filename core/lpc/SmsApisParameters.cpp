/*
 * Decides whether SMS messages can go out, resets the gateway settings and sends one text to a
 * list of numbers. SendSMS cuts the list into batches that share one transport and one result;
 * SendSMSBatch builds each request from the stored settings, runs it and adds the outcome to that
 * result. A batch that fails is logged and counted, and the next one still runs.
 */
#include "core/lpc/SmsApisParameters.h"

#include "platform/http/CurlTransport.h"
#include "platform/http/TransferRunner.h"
#include "core/lpc/SmsGateway.h"

#include <QLoggingCategory>

#include <algorithm>
#include <exception>
#include <limits>

namespace {

Q_LOGGING_CATEGORY(lcSms, "tessaria.core.sms")

constexpr int GatewayConnectTimeout = 30000;
constexpr int GatewayReadTimeout = 60000;

// Counts from a gateway are outside input: a sum never wraps.
void AddCount(int &aTotal, int aCount)
{
    // Widened before adding, since int overflow is undefined; the largest int plus 1 thus stays
    // the largest int.
    const qint64 sum = qint64(aTotal) + aCount;
    aTotal = int(std::clamp<qint64>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

bool TSmsApisParameters::CanSendSMS(bool aCanSendEMail) const
{
    if (global_SmsAPI() != 1)
        return false;
    if (serverSMS_useAPI())
        return !serverSMS_login().isEmpty() && !serverSMS_password().isEmpty();
    // The key alone is not enough: with a key given but aCanSendEMail false, the answer is false.
    return aCanSendEMail && !serverSMS_key().isEmpty();
}

void TSmsApisParameters::Clear()
{
    // Without a document every item already reads as its default; appending the items would need
    // a branch there is none of, and the raise would stop the load that follows.
    if (!Loaded())
        return;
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

TSentSMSResult TSmsApisParameters::SendSMS(const QStringList &aPhones, const QString &aContent) const
{
    TSentSMSResult result;
    TCurlTransport transport;
    // For 450 numbers, from takes 0, 200 and 400, giving batches of 200, 200 and 50, as mid stops
    // at the list's end.
    for (qsizetype from = 0; from < aPhones.size(); from += SmsBatchSize)
        SendSMSBatch(transport, aPhones.mid(from, SmsBatchSize), aContent, result);
    // An empty list runs no batch, so sent stays 0 and success is false.
    result.success = result.sent > 0 && result.notSent == 0;
    return result;
}

void TSmsApisParameters::SendSMSBatch(TCurlTransport &aTransport, const QStringList &aBatch, const QString &aContent,
                                      TSentSMSResult &aResult) const
{
    const int batchSize = int(aBatch.size());
    // The log names the batch and the failure only: the body carries the gateway password.
    try {
        THttpRequest request;
        request.Method = "POST";
        request.Url = SmsGatewayRequestUrl(serverSMS_apiUrl(), serverSMS_apiResource());
        // Checked before the body is built, so the login and password enter no request without an
        // accepted address.
        if (request.Url.isEmpty()) {
            qCWarning(lcSms) << "SMS batch of" << batchSize << "numbers not sent: the gateway address is not https";
            AddCount(aResult.notSent, batchSize);
            return;
        }
        request.Headers = {
            {"User-Agent", "Velto - Tessaria"}, {"Accept", "application/json"}, {"Content-Type", "application/json"}};
        request.Body =
            SmsGatewayRequestBody(serverSMS_login(), serverSMS_password(), aContent, aBatch, global_Sender());
        request.ConnectTimeout = GatewayConnectTimeout;
        request.ReadTimeout = GatewayReadTimeout;
        const THttpResponse response = RunTransfer(aTransport, request);
        if (response.Status != 200) {
            qCWarning(lcSms) << "SMS gateway answered" << response.Status << "for a batch of" << batchSize;
            AddCount(aResult.notSent, batchSize);
            return;
        }
        // Status 200 does not mean that every number was queued; the reply's own counts tell.
        const TSmsGatewayCounts counts = ReadSmsGatewayReply(response.Body);
        AddCount(aResult.sent, counts.Queued);
        AddCount(aResult.notSent, counts.Unsent);
        if (!counts.Readable) {
            qCWarning(lcSms) << "SMS gateway reply not understood for a batch of" << batchSize;
            AddCount(aResult.notSent, batchSize);
        }
    } catch (const std::exception &e) {
        qCWarning(lcSms) << "SMS batch of" << batchSize << "numbers not sent:" << e.what();
        // Later batches use the same transport, so it is renewed here rather than reused in
        // whatever state the failure left it.
        aTransport.Recreate();
        AddCount(aResult.notSent, batchSize);
    }
}
