#pragma once

#include "server/lists/ListColumns.h"
#include "server/methods/MethodHost.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace server {

class MethodHost;

// "Szablony wiadomości": editing and deleting the message templates. Reading them for sending and
// sending itself need "Mieszkańcy".
inline constexpr int MessageTemplatesTag = 43020;

// The message templates (e-mail kind 1, SMS kind 2, system e-mails 3-6) and the messages sent to
// residents.
//   "GetObject/HTMLTemplates.THTMLTemplate/<id>": the template JSON ("Ints" [Id, Kind], "Strs"
//     [Name, KindName, Content], "Dates" [Created, Modified] as day numbers, "Bools"
//     [DeleteNotAllowed]); empty for an unknown id.
//   "SetObject/HTMLTemplates.THTMLTemplate" (the same JSON): stores it and answers the id. A
//     protected template keeps its name and a stored one its kind; a blank name or text is refused.
//   "HTMLTemplateList_Get" ({"WithContent":0|1}): {"Items":[...]} ordered by kind, then name.
//   "HTMLTemplate_GetContent/<id>": {"Id","Content"}.
//   "HTMLTemplates_Count" ({"params":["@search=..."]}): the templates whose name holds the text.
//   procedures "ADMIN_HTMLTemplate_DELETE" (@id; 0 for a protected or unknown template),
//     "ADMIN_HTMLTemplate_Filters" (Kind, KindName of the kinds stored) and
//     "ADMIN_HTMLTemplateListPagination" (the paged list: ID, Kind, KindName, Name,
//     DeleteNotAllowed, CREATED, MODIFIED).
//   "AddMail" ({"Driver_ID","User_ID","GUID","Subject","Content"[,"Email"]}): keeps the e-mail
//     unsent, 1; "Email" the address it goes to when not the resident's own (his applicant's),
//     answered back as the result's second element ([1,"address"]); an address or subject with a
//     line break is refused (400). Without the server's own additions "Email" is not read.
//   "SetMailAsSended/<guid>": marks it sent, 1; 0 for an unknown message.
//   "AddSmses" ({"Driver_IDs":["id",...],"User_ID","Subject","Content"}): the SMS history, the
//     number of messages recorded.
//   "SendSmses" ({"Driver_IDs":["id",...],"Phones":["+48...",...],"User_ID","Subject","Content"};
//     one of the server's own additions): sends the text through the SMS gateway's API with the
//     account of set 561, which never leaves the server (the program's users without "Parametry"
//     read the set without it), and records one history row per resident once the gateway queued
//     them all:
//     {"Sent","NotSent","Message"}, the message saying why nothing was sent (sending switched off,
//     no account, a wrong address, the gateway refusing or not answering).
//   "tvqProxy.php?a=mailSend&lang=pl&guid=<guid>": the web portal's mail proxy, here a stand-in
//     that delivers nothing: it puts the stored e-mail into the outbox addressed to its "Email" or
//     else the resident's address, marks it sent and answers {"result":[true]} ([false] for an
//     unknown or already sent message, or one without an address to go to).
void registerMessageTemplateMethods(MethodHost &server);

// One template stored under its id (replacing one stored there), for the demo's seed and tests.
void putMessageTemplate(MethodHost &server, qint64 id, int kind, const QString &name, const QString &content,
                        bool deleteNotAllowed);

qint64 messageTemplateCount(MethodHost &server);
// The SQL the settings list's page or count ("@countonly=1") of that parameter text runs (benchmarks).
SqlFragment messageTemplatesQuery(const QString &paramText);

// What the stand-ins of the outside services were asked to deliver, oldest first.
struct OutboxEntry
{
    QString kind;      // "e-mail", "sms" or "e-mail-sms"
    QString recipient; // the telephone number, or "mieszkaniec <id>"
    QString subject;
    QString text;
    qint64 time = 0; // Unix milliseconds
};
QList<OutboxEntry> outbox(MethodHost &server);
// Puts one entry into the outbox (the SMS gateway's stand-in writes there too).
void addToOutbox(MethodHost &server, const OutboxEntry &entry);

// The SMS gateway's API as a stand-in beside the server, at the resource the gateway set names by
// default ("/messages/send_sms.json", outside the server's base path, without log-on: the account
// travels in the body). POST {"username","password","text","phone":[numbers],"sender"}: refused
// (401) unless the account is the one set 561 stores (items 204 and 205, the login not blank);
// otherwise each number of 9 to 15 digits (a leading "+" allowed) goes into the outbox as an "sms"
// with the sender as its subject and counts as queued, every other number (and every one of an
// empty text) as unsent: {"queued":n,"unsent":m}. nullopt for any other path.
inline constexpr const char *SmsGatewayResource = "/messages/send_sms.json";
std::optional<Reply> smsGatewayReply(MethodHost &server, const QByteArray &verb, const QByteArray &path,
                                     const QByteArray &body);

// The display name of a template kind.
QString messageTemplateKindName(int kind);

} // namespace server
