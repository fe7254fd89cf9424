// The form template's save JSON: the template's own object JSON with its files under
// "FileAttachmentList".
#include "core/attachments/FileAttachmentClasses.h"
#include "core/objects/DatabaseItemList.h"
#include "core/util/JSONFieldReader.h"
#include "residents/model/PersonDocumentReportTemplates.h"

#include <QJsonArray>

namespace {

// The template and each file as a save sends them: sub-items and persistents kept; data module,
// actions, lists and owner left out.
constexpr TJSONPrepareOptions TemplateSavePrepared{false, false, true, true, true, true};

} // namespace

QJsonObject TPersonDocumentReportTemplates::SaveToJSON() const
{
    QJsonObject json = ToJsonObject(TemplateSavePrepared);
    QJsonArray attachments;
    for (const TDatabaseItem *item : *FileAttachments()) {
        const auto *attachment = static_cast<const TFileAttachment *>(item);
        // Never stored and already given up: the server has nothing to delete.
        if (attachment->Id() == 0 && attachment->Deleted())
            continue;
        attachments.append(attachment->SaveToJSON());
    }
    json.insert(QStringLiteral("FileAttachmentList"), attachments);
    return json;
}

void TPersonDocumentReportTemplates::LoadFromJSON(const QString &AText)
{
    const QJsonObject json = ParseJsonObjectText(AText, ClassName());
    FromJsonObject(json);
    const QJsonValue list = json.value(QStringLiteral("FileAttachmentList"));
    if (!list.isArray())
        return;
    for (const QJsonValue &element : list.toArray()) {
        std::unique_ptr<TFileAttachment> attachment = Create<TFileAttachment>(static_cast<TDatabaseItem *>(this));
        attachment->LoadFromJSON(element.toObject());
        attachment->SetdmMain(dmMain());
        FileAttachments()->Add(std::move(attachment));
    }
}

std::unique_ptr<TPersonDocumentReportTemplates> TPersonDocumentReportTemplates::CreateFromJSON(const QString &AText)
{
    std::unique_ptr<TPersonDocumentReportTemplates> result = Create<TPersonDocumentReportTemplates>();
    result->LoadFromJSON(AText);
    return result;
}
