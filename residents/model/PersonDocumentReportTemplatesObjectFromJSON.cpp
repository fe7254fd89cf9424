/*
 * Reads, saves and deletes form templates on the server. A read takes the template's object text,
 * then appends a file for each id a second query lists. Save and delete wrap a JSON object under
 * one member name, send it through Update and judge the result element of the answer. A failed
 * call or unusable answer is logged and shown to the user, then returned as "{}" or False.
 */
#include "residents/model/PersonDocumentReportTemplatesObjectFromJSON.h"

#include "core/attachments/FileAttachmentClasses.h"
#include "core/objects/DatabaseItemList.h"
#include "core/rest/ServerLog.h"
#include "core/rest/ServerOutcome.h"
#include "core/util/UserMessages.h"
#include "platform/http/HttpExceptions.h"
#include "residents/model/PersonDocumentObjectFromJSON.h"
#include "residents/model/PersonDocumentReportTemplates.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString TemplateSaveFailed = QStringLiteral("Nieudana próba zapisu!");
const QString TemplateMember = QStringLiteral("PersonDocumentReportTemplates");

// A template {"Id":5} becomes {"PersonDocumentReportTemplates":{"Id":5}}, the same member
// TPersonDocumentReportTemplates looks for when it is written or deleted from JSON.
QString TemplateCallBody(const QJsonObject &aTemplate)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject{{TemplateMember, aTemplate}}).toJson(QJsonDocument::Compact));
}

void ShowTemplateSaveFailed(const QString &aReason)
{
    UserMessages().ShowError(aReason.isEmpty() ? TemplateSaveFailed : TemplateSaveFailed + QLatin1Char('\n') + aReason);
}

} // namespace

std::unique_ptr<TPersonDocumentReportTemplates>
TPersonDocumentReportTemplatesObjectFromJSON::GetPersonDocumentReportTemplates(int aId)
{
    std::unique_ptr<TPersonDocumentReportTemplates> result = Create<TPersonDocumentReportTemplates>();
    const QString text = GetObject(QStringLiteral("PersonDocumentReportTemplates.TPersonDocumentReportTemplates"), aId);
    if (text.isEmpty())
        return result;
    try {
        const std::unique_ptr<TPersonDocumentReportTemplates> read =
            TPersonDocumentReportTemplates::CreateFromJSON(text);
        AddAttachment(*read);
        result->Assign(read.get());
        // The temporary template is destroyed at the end of this block, so the files must name the
        // returned one as their owner.
        for (TDatabaseItem *attachment : *result->FileAttachments())
            attachment->SetOwner(result.get());
    } catch (const std::exception &e) {
        qCWarning(lcServerAccess).noquote() << "PersonDocumentReportTemplates" << aId << "unreadable:" << e.what();
        // The exception may come from the middle of Assign, so the result is emptied and never
        // returned half filled.
        result->Clear();
    }
    return result;
}

void TPersonDocumentReportTemplatesObjectFromJSON::AddAttachment(TPersonDocumentReportTemplates &doc)
{
    const std::unique_ptr<TIntArrSimpleObj> ids =
        GetIdList(QStringLiteral("dbo"), QStringLiteral("LPC_FileAttachmentGetAll"),
                  QStringLiteral("@Reference_Id=%1,@RefType=%2")
                      .arg(doc.Id())
                      .arg(TPersonDocumentReportTemplates::AttachmentRefType));
    // Without an id list the template keeps just the files its object text held.
    if (!ids)
        return;
    for (const qint64 id : ids->FDynIntArray()) {
        const std::unique_ptr<TFileAttachment> read = GetFileAttachments(static_cast<int>(id));
        std::unique_ptr<TFileAttachment> attachment = Create<TFileAttachment>(static_cast<TDatabaseItem *>(&doc));
        attachment->Assign(read.get());
        // Set again after Assign, so the file answers to this template whatever the assignment did
        // to its owner.
        attachment->SetOwner(&doc);
        attachment->SetdmMain(doc.dmMain());
        // Cleared after the other setters, so a file just read does not make the template's
        // AnyChanged answer True.
        attachment->SetChanged(false);
        doc.FileAttachments()->Add(std::move(attachment));
    }
}

std::unique_ptr<TFileAttachment> TPersonDocumentReportTemplatesObjectFromJSON::GetFileAttachments(int aId)
{
    return ReadFileAttachmentObject(*this, aId);
}

QString TPersonDocumentReportTemplatesObjectFromJSON::SetPersonDocumentReportTemplates(
    const TPersonDocumentReportTemplates &aObject)
{
    QString reason;
    try {
        // A copy whose files answer to no owner: the save JSON is made of the template as it is.
        const std::unique_ptr<TPersonDocumentReportTemplates> copy = Create<TPersonDocumentReportTemplates>();
        copy->Assign(&aObject);
        for (TDatabaseItem *attachment : *copy->FileAttachments())
            attachment->SetOwner(nullptr);
        const std::optional<QJsonValue> element = ResultElement(
            Update(QStringLiteral("SetPersonDocumentReportTemplates"), TemplateCallBody(copy->SaveToJSON())));
        if (element) {
            const QString tree = ElementAsText(*element);
            // Success needs a JSON object other than the exact text "{}", which is this method's
            // own failure value. An array, plain text or an empty tree falls through to the
            // warning and the error message.
            if (QJsonDocument::fromJson(tree.toUtf8()).isObject() && tree != QStringLiteral("{}"))
                return tree;
        }
        qCWarning(lcServerAccess) << "SetPersonDocumentReportTemplates: no id tree in the answer";
    } catch (const EIdHTTPProtocolException &e) {
        // Only this handler fills the reason; after other failures it stays empty and the user
        // sees the fixed message without a second line.
        reason = ServerErrorReason(e.ErrorMessage());
        qCWarning(lcServerAccess).noquote() << "SetPersonDocumentReportTemplates failed:" << e.Message();
    } catch (const std::exception &e) {
        qCWarning(lcServerAccess).noquote() << "SetPersonDocumentReportTemplates failed:" << e.what();
    }
    ShowTemplateSaveFailed(reason);
    return QStringLiteral("{}");
}

bool TPersonDocumentReportTemplatesObjectFromJSON::DelPersonDocumentReportTemplates(int aId)
{
    QString reason;
    try {
        // The call is built from a template with just its id set, so a caller can delete without
        // loading the record first.
        const std::unique_ptr<TPersonDocumentReportTemplates> idOnly = Create<TPersonDocumentReportTemplates>();
        idOnly->SetId(aId);
        const std::optional<QJsonValue> element = ResultElement(
            Update(QStringLiteral("DelPersonDocumentReportTemplates"),
                   TemplateCallBody(idOnly->ToJsonObject(TJSONPrepareOptions{false, false, true, true, true, true}))));
        // A Boolean answer is returned as it is, so a False from the server shows no message here.
        // A missing answer, or one that cannot be taken as a Boolean, goes on to the log and the
        // error message.
        if (element)
            if (const std::optional<bool> deleted = ElementAsBoolean(*element))
                return *deleted;
        qCWarning(lcServerAccess) << "DelPersonDocumentReportTemplates: no answer";
    } catch (const EIdHTTPProtocolException &e) {
        reason = ServerErrorReason(e.ErrorMessage());
        qCWarning(lcServerAccess).noquote() << "DelPersonDocumentReportTemplates failed:" << e.Message();
    } catch (const std::exception &e) {
        qCWarning(lcServerAccess).noquote() << "DelPersonDocumentReportTemplates failed:" << e.what();
    }
    ShowTemplateSaveFailed(reason);
    return false;
}
