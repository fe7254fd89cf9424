/*
 * Reads, writes, lists and deletes message templates, and sends messages by e-mail or SMS. Server
 * methods are called with JSON through a client made for the current user, and a reply counts only
 * when that same client's LastOutcome() succeeded; deletion and the filter tree use stored
 * procedures instead. E-mail takes three steps tied by one GUID: record, deliver through the web
 * portal, mark as sent. SMS goes to the server first and to the gateway only when the server does
 * not offer the method. Count shows its failures in a message box, while the sending methods
 * report theirs through their results.
 */
#include "reports/model/DBHTMLTemplates.h"

#include "core/app/MainDM.h"
#include "core/lpc/SmsApisParameters.h"
#include "core/objects/Filter.h"
#include "core/objects/FilterList.h"
#include "core/rest/ServerContext.h"
#include "core/rest/ServerLog.h"
#include "core/util/UserMessages.h"
#include "platform/dataset/DataSet.h"
#include "reports/model/HTMLTemplates.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QUuid>

namespace {

QString CompactJson(const QJsonObject &aObject)
{
    return QString::fromUtf8(QJsonDocument(aObject).toJson(QJsonDocument::Compact));
}

// Element 0 of a reply that came, nullopt when the call failed.
std::optional<QJsonValue> TemplateReplyElement(TCustomObjectFromJSON &aClient, const QString &aReply)
{
    // The outcome is checked before the text is parsed, so the body of a failed call is never
    // taken for a result.
    if (!aClient.LastOutcome().Succeeded())
        return std::nullopt;
    return ResultElement(aReply);
}

// The "result" array of a reply that came with one, nullopt when the call failed.
std::optional<QJsonArray> PostForResult(const QString &aMethod, const QJsonObject &aBody)
{
    // The client stays alive until the reply is judged, because the outcome of the call is kept in
    // it.
    const std::unique_ptr<TObjectFromJSON> client = CurrentUserClient<TObjectFromJSON>();
    QString reply;
    try {
        // An empty object is sent as an empty body, not as "{}". SetMailAsSended relies on this:
        // its argument travels in the method name.
        reply = client->Update(aMethod, aBody.isEmpty() ? QString() : CompactJson(aBody));
    } catch (const std::exception &e) {
        qCWarning(lcServerAccess).noquote() << aMethod << "failed:" << e.what();
        return std::nullopt;
    }
    if (!TemplateReplyElement(*client, reply))
        return std::nullopt;
    // A "result" that is not an array becomes an empty one, and at() past its end gives an
    // undefined value instead of failing. Callers may therefore read an element without checking
    // the size.
    return QJsonDocument::fromJson(reply.toUtf8()).object().value(QLatin1String("result")).toArray();
}

// For methods whose answer is a single number. A failed call and an element that is no integer
// both give nullopt, so callers need only one test before comparing the value.
std::optional<qint64> PostForInteger(const QString &aMethod, const QJsonObject &aBody)
{
    const std::optional<QJsonArray> result = PostForResult(aMethod, aBody);
    return result ? ElementAsInteger(result->at(0)) : std::nullopt;
}

// Lets callers pass null when they do not want the reason.
void SetFailure(QString *aFailure, const QString &aText)
{
    if (aFailure)
        *aFailure = aText;
}

// The web portal gets the clerk's credentials: on plain http to another machine they travel
// readable, which the office should know of.
void WarnOfPlainPortal(const QString &aURL)
{
    const QUrl url(aURL);
    // QUrl gives an IPv6 host without its square brackets, hence the bare "::1" in the comparison
    // below.
    const QString host = url.host();
    // Only logs; the request is still made. The three loopback names are left out because such
    // traffic does not leave the machine, and user information is cut from the logged address.
    if (url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0 && host != QLatin1String("127.0.0.1") &&
        host != QLatin1String("localhost") && host != QLatin1String("::1"))
        qCWarning(lcServerAccess).noquote() << "the web portal" << url.toString(QUrl::RemoveUserInfo)
                                            << "is reached over plain http with the user's credentials";
}

} // namespace

// Turns each CR LF pair into a single LF, so "a\r\nb" becomes "a\nb". A lone CR stays as it is.
QString ServerLineEnds(const QString &aText)
{
    QString text = aText;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}

bool TDBHTMLTemplate::ReadFromDatabase(TObject *AOwner, int id)
{
    auto *item = dynamic_cast<THTMLTemplate *>(AOwner);
    if (!item)
        return false;
    // Cleared before the request, so after a failed read the caller holds an empty template and
    // not the previous one's data.
    item->Clear();
    const std::unique_ptr<THTTPTemplateJSON> client = CurrentUserClient<THTTPTemplateJSON>();
    const QString text = client->GetObject(THTMLTemplate::ClassPath, id);
    // Shorter than three characters means no template: even an empty object, "{}", has only two.
    if (text.size() < 3)
        return false;
    try {
        // The text is parsed into a separate object and copied over only when that succeeds. The
        // handler clears the item again, so an exception in the middle of Assign leaves no
        // half-filled template.
        const std::unique_ptr<THTMLTemplate> read = THTMLTemplate::FromJSON(text);
        item->Assign(read.get());
    } catch (const std::exception &e) {
        qCWarning(lcServerAccess).noquote() << "message template" << id << "unreadable:" << e.what();
        item->Clear();
        return false;
    }
    return true;
}

bool TDBHTMLTemplate::WriteToDatabase(TObject *AOwner)
{
    auto *item = dynamic_cast<THTMLTemplate *>(AOwner);
    if (!item)
        return false;
    // A write the server refused or did not answer with an id has not happened.
    const std::unique_ptr<TObjectFromJSON> client = CurrentUserClient<TObjectFromJSON>();
    const qint64 id = client->SetObject(THTMLTemplate::ClassPath, CompactJson(item->AsJSONObject(true)));
    // The id arrives as 64 bits but the item keeps an int, so anything above 2147483647 is refused
    // here and not cut short by the cast. The item's id changes only on success.
    if (id <= 0 || id > std::numeric_limits<int>::max())
        return false;
    item->SetId(int(id));
    return true;
}

bool TDBHTMLTemplate::DeleteTemplate(int aId, TdmMain *dmMain)
{
    if (!dmMain)
        return false;
    // Success needs a result above zero; zero counts as not deleted. For template 12 the parameter
    // text is "@id=12".
    return dmMain->StoredProc(QStringLiteral("dbo"), QStringLiteral("ADMIN_HTMLTemplate_DELETE"),
                              QStringLiteral("@id=") + QString::number(aId)) > 0;
}

// Builds a two-level tree: one root, "wszystkie", with no filter text set, and below it an entry
// for each kind. The list is emptied first, so it stays empty without a data module or when the
// procedure cannot be opened.
void TDBHTMLTemplate::Filters(TFilterList *AFilter, TdmMain *dmMain)
{
    if (!AFilter)
        return;
    AFilter->Clear();
    if (!dmMain)
        return;
    // The same number must serve the open, the read and the close. The dictionary lists use data
    // set 1, so the two do not share one.
    constexpr int FilterDataSet = 2;
    if (dmMain->StoredProcOpen(QStringLiteral("dbo"), QStringLiteral("ADMIN_HTMLTemplate_Filters"), QString(),
                               FilterDataSet, true)) {
        TClientDataSet *rows = dmMain->CustomDataSet(FilterDataSet);
        // With a single kind, or none, there is nothing to choose between and no root is added.
        if (rows && rows->RecordCount() > 1) {
            auto all = std::make_unique<TFilter>();
            all->Caption = QStringLiteral("wszystkie");
            // Taken before the move, which leaves "all" null. The filter itself stays at the same
            // address, so children can still be added through this pointer once the list owns it.
            TFilter *root = all.get();
            AFilter->Add(std::move(all));
            for (rows->First(); !rows->Eof(); rows->Next()) {
                auto entry = std::make_unique<TFilter>();
                entry->Caption = rows->FieldByName(QStringLiteral("KindName")).AsString();
                // The filter is a condition on the kind's value: a row whose Kind is 3 gives
                // "Kind=3", shown under its KindName.
                entry->Filter = QStringLiteral("Kind=") + rows->FieldByName(QStringLiteral("Kind")).AsString();
                root->Children().Add(std::move(entry));
            }
        }
    }
    dmMain->StoredProcClose(FilterDataSet);
}

// Fetches only the content of a template whose id is already known. The template is changed in the
// last step alone, so after any failure it keeps the content it had.
bool TDBHTMLTemplate::GetContent(THTMLTemplate &aTemplate)
{
    const std::unique_ptr<TObjectFromJSON> client = CurrentUserClient<TObjectFromJSON>();
    QString reply;
    try {
        reply = client->Update(QStringLiteral("HTMLTemplate_GetContent/") + QString::number(aTemplate.Id()), QString());
    } catch (const std::exception &e) {
        qCWarning(lcServerAccess).noquote() << "template content" << aTemplate.Id() << "failed:" << e.what();
        return false;
    }
    const std::optional<QJsonValue> element = TemplateReplyElement(*client, reply);
    if (!element || !element->isObject())
        return false;
    const QJsonObject content = element->toObject();
    const QJsonValue id = content.value(QLatin1String("Id"));
    // The reply must name the template asked for. The type test matters because a missing Id would
    // read as 0 and so match a template whose own id is 0.
    if (!id.isDouble() || id.toInteger() != aTemplate.Id() || !content.value(QLatin1String("Content")).isString())
        return false;
    aTemplate.SetContent(content.value(QLatin1String("Content")).toString());
    return true;
}

int TDBHTMLTemplate::Count(TdmMain *dmMain, const QString &aSearch)
{
    const std::unique_ptr<TObjectFromJSON> client = CurrentUserClient<TObjectFromJSON>();
    // The search text travels as one procedure parameter: "abc" gives {"params":["@search=abc"]}.
    const QJsonObject body{{QStringLiteral("params"), QJsonArray{QStringLiteral("@search=") + aSearch}}};
    Q_UNUSED(dmMain);
    try {
        const QString reply = client->Update(QStringLiteral("HTMLTemplates_Count"), CompactJson(body));
        const std::optional<QJsonValue> element = TemplateReplyElement(*client, reply);
        const std::optional<qint64> count = element ? ElementAsInteger(*element) : std::nullopt;
        // Only a number from 0 to the largest int is accepted. Anything else is shown to the user
        // and returned as 0, so a caller cannot tell a failure from an empty result by the number
        // alone.
        if (count && *count >= 0 && *count <= std::numeric_limits<int>::max())
            return int(*count);
        UserMessages().ShowError(ServerFailureText(client->LastOutcome()));
    } catch (const std::exception &e) {
        UserMessages().ShowError(QString::fromUtf8(e.what()));
    }
    return 0;
}

bool TDBHTMLTemplate::SendMail(int aDriverID, int aUserID, const QString &aContent, const QString &aSubject,
                               const QString &aURL, const QString &aEmail, QString *aFailure)
{
    // Clears any text left from an earlier call. Of the failures below, only a recipient address
    // the server did not take sets a reason; the others return false with the text empty.
    SetFailure(aFailure, QString());
    // Made here and not by the server, because the same value has to name the message in all three
    // steps: AddMail, the portal's mailSend and SetMailAsSended.
    const QString guid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString address = aEmail.trimmed();
    QJsonObject request{{QStringLiteral("Driver_ID"), aDriverID},
                        {QStringLiteral("User_ID"), aUserID},
                        {QStringLiteral("GUID"), guid},
                        {QStringLiteral("Subject"), aSubject},
                        {QStringLiteral("Content"), ServerLineEnds(aContent)}};
    // Left out when blank, and the check of the echoed address is then skipped as well.
    if (!address.isEmpty())
        request.insert(QStringLiteral("Email"), address);
    const std::optional<QJsonArray> added = PostForResult(QStringLiteral("AddMail"), request);
    // Element 0 must be exactly 1. A missing or non-numeric element gives nullopt, which also
    // differs from 1, so it counts as a failure.
    if (!added || ElementAsInteger(added->at(0)) != 1)
        return false;
    // A server that did not take the address answers without it, and would mail the resident: the
    // message stays recorded unsent, as after any failed delivery.
    if (!address.isEmpty() && added->at(1).toString() != address) {
        qCWarning(lcServerAccess).noquote()
            << "AddMail: the server did not take the recipient's address; message" << guid << "not sent";
        SetFailure(aFailure, QStringLiteral("Ten serwer aplikacji wysyła wiadomości e-mail tylko na adres mieszkańca: "
                                            "wiadomość do wnioskodawcy nie została wysłana."));
        return false;
    }
    // Without a portal there is no delivery. The message has been recorded by now and stays
    // unsent.
    if (aURL.isEmpty())
        return false;
    WarnOfPlainPortal(aURL);
    const TServerCredentials credentials = CurrentCredentials();
    TCustomObjectFromJSON portal(aURL, credentials.Login, credentials.Password);
    QString reply;
    try {
        reply = portal.Get(QStringLiteral("tvqProxy.php?a=mailSend&lang=pl&guid=") + guid);
    } catch (const std::exception &e) {
        qCWarning(lcServerAccess).noquote() << "the web portal's mail proxy failed:" << e.what();
        return false;
    }
    const std::optional<QJsonValue> sent = TemplateReplyElement(portal, reply);
    // Only a JSON true counts as delivered; a number 1 or the text "true" does not.
    if (!sent || !sent->isBool() || !sent->toBool())
        return false;
    // Marking comes last, so a message is marked as sent only after the portal confirmed it. The
    // method's result is then that of the marking.
    return SetMailAsSended(guid);
}

bool TDBHTMLTemplate::SetMailAsSended(const QString &aGuid)
{
    const std::optional<qint64> marked = PostForInteger(QStringLiteral("SetMailAsSended/") + aGuid, QJsonObject());
    return marked && *marked == 1;
}

// Records messages without sending them. An empty list is a success, as there is nothing to
// record, and no request is made.
bool TDBHTMLTemplate::SaveSentSMSes(const QList<TSentSMS> &aList, int aUserId, const QString &aContent,
                                    const QString &aSubject)
{
    if (aList.isEmpty())
        return true;
    QJsonArray people;
    for (const TSentSMS &sms : aList)
        people.append(QString::number(sms.PersonId));
    const QJsonObject request{{QStringLiteral("Driver_IDs"), people},
                              {QStringLiteral("User_ID"), aUserId},
                              {QStringLiteral("Subject"), aSubject},
                              {QStringLiteral("Content"), ServerLineEnds(aContent)}};
    const std::optional<qint64> recorded = PostForInteger(QStringLiteral("AddSmses"), request);
    return recorded && *recorded > 0;
}

TSmsSendOutcome TDBHTMLTemplate::SendSmses(const QList<TSentSMS> &aList, int aUserId, const QString &aContent,
                                           const QString &aSubject)
{
    TSmsSendOutcome outcome;
    if (aList.isEmpty()) {
        outcome.Message = QStringLiteral("Brak numeru telefonu.");
        return outcome;
    }
    // The two arrays run in parallel: the phone at index i belongs to the person at index i, so
    // both must be filled in the same loop without skipping an entry.
    QJsonArray people;
    QJsonArray phones;
    for (const TSentSMS &sms : aList) {
        people.append(QString::number(sms.PersonId));
        phones.append(sms.Phone);
    }
    const QJsonObject request{{QStringLiteral("Driver_IDs"), people},
                              {QStringLiteral("Phones"), phones},
                              {QStringLiteral("User_ID"), aUserId},
                              {QStringLiteral("Subject"), aSubject},
                              {QStringLiteral("Content"), ServerLineEnds(aContent)}};
    const std::unique_ptr<TObjectFromJSON> client = CurrentUserClient<TObjectFromJSON>();
    QString reply;
    try {
        reply = client->Update(QStringLiteral("SendSmses"), CompactJson(request));
    } catch (const std::exception &e) {
        qCWarning(lcServerAccess).noquote() << "SendSmses failed:" << e.what();
        const TServerOutcome &failed = client->LastOutcome();
        // The server knows no such method: it has only the methods the program was written for.
        outcome.NotOffered =
            failed == TRestOutcome::HttpError && (failed.HttpStatus() == 404 || failed.HttpStatus() == 501);
        // With no failed exchange on record the exception came from somewhere else, so its own
        // text is used; otherwise the text is made from the server's outcome.
        outcome.Message = failed.Succeeded() || failed == TRestOutcome::None ? QString::fromUtf8(e.what())
                                                                             : ServerFailureText(failed);
        return outcome;
    }
    const std::optional<QJsonValue> element = TemplateReplyElement(*client, reply);
    if (!element || !element->isObject()) {
        outcome.Message = QStringLiteral("Serwer nie odpowiedział.");
        return outcome;
    }
    const QJsonObject answer = element->toObject();
    // Partial delivery is not success: Sent 2 with NotSent 1 gives false, and so does 0 with 0. A
    // missing number reads as 0. The server's message is passed on either way.
    outcome.Sent =
        answer.value(QLatin1String("Sent")).toInteger() > 0 && answer.value(QLatin1String("NotSent")).toInteger() == 0;
    outcome.Message = answer.value(QLatin1String("Message")).toString();
    return outcome;
}

TSmsSendOutcome TDBHTMLTemplate::SendSmsesThroughApi(const TSmsApisParameters &aSms, const QList<TSentSMS> &aList,
                                                     int aUserId, const QString &aContent, const QString &aSubject)
{
    TSmsSendOutcome outcome = SendSmses(aList, aUserId, aContent, aSubject);
    // The gateway is tried only when the server has no such method. After any other failure some
    // messages may already have gone out, and a second attempt could deliver them twice.
    if (!outcome.NotOffered)
        return outcome;
    // Drops the text about the missing method, since the gateway's result now decides. NotOffered
    // stays true, which tells the caller which way was taken.
    outcome.Message.clear();
    // A user without the right to the parameter sets reads set 561 without its account.
    if (aSms.serverSMS_login().isEmpty() || aSms.serverSMS_password().isEmpty()) {
        outcome.Message =
            QStringLiteral("Ten serwer aplikacji nie wysyła SMS-ów, a konta bramki SMS ten użytkownik nie "
                           "może odczytać (ma je tylko uprawnienie „Parametry”). Poproś o wysłanie "
                           "SMS-a użytkownika z tym uprawnieniem.");
        return outcome;
    }
    QStringList phones;
    for (const TSentSMS &sms : aList)
        phones.append(sms.Phone);
    // One call covers all the phones, so a refusal is reported as counts of accepted and refused
    // numbers, not per resident.
    const TSentSMSResult sent = aSms.SendSMS(phones, aContent);
    if (!sent.success) {
        outcome.Message = QStringLiteral("Bramka SMS nie przyjęła wiadomości (przyjęte: %1, nieprzyjęte: %2).")
                              .arg(sent.sent)
                              .arg(sent.notSent);
        return outcome;
    }
    outcome.Sent = true;
    // Sent all the same: a history the server did not take is the office's to mend, not a resend.
    if (!SaveSentSMSes(aList, aUserId, aContent, aSubject))
        qCWarning(lcServerAccess).noquote() << "SMS sent through the gateway but not recorded (AddSmses)";
    return outcome;
}

// Returns true only when at least one template was read, so an empty list and a failed call look
// the same to the caller.
bool TDBHTMLTemplateList::ReadList(THTMLTemplateList &aList, const QString &aJSONParams)
{
    aList.Clear();
    const std::unique_ptr<TObjectFromJSON> client = CurrentUserClient<TObjectFromJSON>();
    try {
        const QString reply = client->Update(QStringLiteral("HTMLTemplateList_Get"), aJSONParams);
        const std::optional<QJsonValue> element = TemplateReplyElement(*client, reply);
        if (!element)
            return false;
        // The list may come as an object or as its JSON text.
        const QJsonObject list =
            element->isString() ? QJsonDocument::fromJson(element->toString().toUtf8()).object() : element->toObject();
        aList.ParseJSON(list);
    } catch (const std::exception &e) {
        qCWarning(lcServerAccess).noquote() << "message template list unreadable:" << e.what();
        // Parsing may have added some templates before it failed; they are removed so that false
        // goes with an empty list.
        aList.Clear();
        return false;
    }
    return aList.Count() > 0;
}
