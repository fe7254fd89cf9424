#include "reports/model/DBHTMLTemplates.h"

#include "core/app/MainDM.h"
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
    if (!aClient.LastOutcome().Succeeded())
        return std::nullopt;
    return ResultElement(aReply);
}

std::optional<qint64> PostForInteger(const QString &aMethod, const QJsonObject &aBody)
{
    const std::unique_ptr<TObjectFromJSON> client = CurrentUserClient<TObjectFromJSON>();
    QString reply;
    try {
        reply = client->Update(aMethod, aBody.isEmpty() ? QString() : CompactJson(aBody));
    } catch (const std::exception &e) {
        qCWarning(lcServerAccess).noquote() << aMethod << "failed:" << e.what();
        return std::nullopt;
    }
    const std::optional<QJsonValue> element = TemplateReplyElement(*client, reply);
    return element ? ElementAsInteger(*element) : std::nullopt;
}

// The web portal gets the clerk's credentials: on plain http to another machine they travel
// readable, which the office should know of.
void WarnOfPlainPortal(const QString &aURL)
{
    const QUrl url(aURL);
    const QString host = url.host();
    if (url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0 && host != QLatin1String("127.0.0.1") &&
        host != QLatin1String("localhost") && host != QLatin1String("::1"))
        qCWarning(lcServerAccess).noquote() << "the web portal" << url.toString(QUrl::RemoveUserInfo)
                                            << "is reached over plain http with the user's credentials";
}

} // namespace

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
    item->Clear();
    const std::unique_ptr<THTTPTemplateJSON> client = CurrentUserClient<THTTPTemplateJSON>();
    const QString text = client->GetObject(THTMLTemplate::ClassPath, id);
    if (text.size() < 3)
        return false;
    try {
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
    if (id <= 0 || id > std::numeric_limits<int>::max())
        return false;
    item->SetId(int(id));
    return true;
}

bool TDBHTMLTemplate::DeleteTemplate(int aId, TdmMain *dmMain)
{
    if (!dmMain)
        return false;
    return dmMain->StoredProc(QStringLiteral("dbo"), QStringLiteral("ADMIN_HTMLTemplate_DELETE"),
                              QStringLiteral("@id=") + QString::number(aId)) > 0;
}

void TDBHTMLTemplate::Filters(TFilterList *AFilter, TdmMain *dmMain)
{
    if (!AFilter)
        return;
    AFilter->Clear();
    if (!dmMain)
        return;
    constexpr int FilterDataSet = 2;
    if (dmMain->StoredProcOpen(QStringLiteral("dbo"), QStringLiteral("ADMIN_HTMLTemplate_Filters"), QString(),
                               FilterDataSet, true)) {
        TClientDataSet *rows = dmMain->CustomDataSet(FilterDataSet);
        if (rows && rows->RecordCount() > 1) {
            auto all = std::make_unique<TFilter>();
            all->Caption = QStringLiteral("wszystkie");
            TFilter *root = all.get();
            AFilter->Add(std::move(all));
            for (rows->First(); !rows->Eof(); rows->Next()) {
                auto entry = std::make_unique<TFilter>();
                entry->Caption = rows->FieldByName(QStringLiteral("KindName")).AsString();
                entry->Filter = QStringLiteral("Kind=") + rows->FieldByName(QStringLiteral("Kind")).AsString();
                root->Children().Add(std::move(entry));
            }
        }
    }
    dmMain->StoredProcClose(FilterDataSet);
}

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
    if (!id.isDouble() || id.toInteger() != aTemplate.Id() || !content.value(QLatin1String("Content")).isString())
        return false;
    aTemplate.SetContent(content.value(QLatin1String("Content")).toString());
    return true;
}

int TDBHTMLTemplate::Count(TdmMain *dmMain, const QString &aSearch)
{
    const std::unique_ptr<TObjectFromJSON> client = CurrentUserClient<TObjectFromJSON>();
    const QJsonObject body{{QStringLiteral("params"), QJsonArray{QStringLiteral("@search=") + aSearch}}};
    Q_UNUSED(dmMain);
    try {
        const QString reply = client->Update(QStringLiteral("HTMLTemplates_Count"), CompactJson(body));
        const std::optional<QJsonValue> element = TemplateReplyElement(*client, reply);
        const std::optional<qint64> count = element ? ElementAsInteger(*element) : std::nullopt;
        if (count && *count >= 0 && *count <= std::numeric_limits<int>::max())
            return int(*count);
        UserMessages().ShowError(ServerFailureText(client->LastOutcome()));
    } catch (const std::exception &e) {
        UserMessages().ShowError(QString::fromUtf8(e.what()));
    }
    return 0;
}

bool TDBHTMLTemplate::SendMail(int aDriverID, int aUserID, const QString &aContent, const QString &aSubject,
                               const QString &aURL, const QString &aEmail)
{
    const QString guid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QJsonObject request{{QStringLiteral("Driver_ID"), aDriverID},
                        {QStringLiteral("User_ID"), aUserID},
                        {QStringLiteral("GUID"), guid},
                        {QStringLiteral("Subject"), aSubject},
                        {QStringLiteral("Content"), ServerLineEnds(aContent)}};
    if (!aEmail.trimmed().isEmpty())
        request.insert(QStringLiteral("Email"), aEmail.trimmed());
    const std::optional<qint64> added = PostForInteger(QStringLiteral("AddMail"), request);
    if (!added || *added != 1)
        return false;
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
    if (!sent || !sent->isBool() || !sent->toBool())
        return false;
    return SetMailAsSended(guid);
}

bool TDBHTMLTemplate::SetMailAsSended(const QString &aGuid)
{
    const std::optional<qint64> marked = PostForInteger(QStringLiteral("SetMailAsSended/") + aGuid, QJsonObject());
    return marked && *marked == 1;
}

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
        outcome.Message = QString::fromUtf8(e.what());
        return outcome;
    }
    const std::optional<QJsonValue> element = TemplateReplyElement(*client, reply);
    if (!element || !element->isObject()) {
        outcome.Message = QStringLiteral("Serwer nie odpowiedział.");
        return outcome;
    }
    const QJsonObject answer = element->toObject();
    outcome.Sent =
        answer.value(QLatin1String("Sent")).toInteger() > 0 && answer.value(QLatin1String("NotSent")).toInteger() == 0;
    outcome.Message = answer.value(QLatin1String("Message")).toString();
    return outcome;
}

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
        aList.Clear();
        return false;
    }
    return aList.Count() > 0;
}
