#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Building one request to the SMS gateway's HTTPS API and reading its answer, apart from
// the transfer: the set sends through them (SmsApisParameters).

// What the gateway answered for one batch: the members "queued" and "unsent" when present. Read
// in that order, as far as they convert: a reply that is no JSON object, or a count that is no
// integer, leaves Readable false and the counts read before it.
struct TSmsGatewayCounts
{
    int Queued = 0;
    int Unsent = 0;
    bool Readable = true;
};

// The JSON body of one batch, members in the order the gateway documents: "username",
// "password", "text", "phone" (the numbers as strings), then "sender" only when the trimmed sender
// is not blank.
QByteArray SmsGatewayRequestBody(const QString &aLogin, const QString &aPassword, const QString &aText,
                                 const QStringList &aPhones, const QString &aSender);

// The address of the send request: the base URL with the resource appended. Empty when the
// address may not carry the password: only https, or plain http to a loopback address (a gateway
// on this machine).
QString SmsGatewayRequestUrl(const QString &aBaseUrl, const QString &aResource);

// The counts of a 200 reply.
TSmsGatewayCounts ReadSmsGatewayReply(const QByteArray &aBody);
