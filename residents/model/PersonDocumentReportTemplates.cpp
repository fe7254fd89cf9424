#include "residents/model/PersonDocumentReportTemplates.h"

#include "core/attachments/FileAttachmentClasses.h"
#include "core/objects/DatabaseItemList.h"
#include "core/rest/ObjectFromJSON.h"
#include "core/rest/ServerContext.h"
#include "core/rest/ServerLog.h"
#include "residents/model/PersonDocumentObjectFromJSON.h"

IMPLEMENT_PERSISTENT_CLASS(TPersonDocumentReportTemplates, TDatabaseItem, "PersonDocumentReportTemplates")

void TPersonDocumentReportTemplates::InitPropertyArrays()
{
    SafeSetPropertyArrayLength(diptDateTime, dtCount);
    SafeSetPropertyArrayLength(diptString, strCount);
    SafeSetPropertyArrayLength(diptObjectList, listCount);
    SetStringLength(strDescription, 60);
    SetStringLength(strDocumentNumber, 500);
}

void TPersonDocumentReportTemplates::CreateProperties()
{
    CreateObjectList(TFileAttachment::StaticClass(), listFileAttachments);
}

int TPersonDocumentReportTemplates::FileAttachmentCount() const
{
    return FileAttachments()->Count();
}

TFileAttachment *TPersonDocumentReportTemplates::FileAttachment(int aIndex) const
{
    return static_cast<TFileAttachment *>(FileAttachments()->Items(aIndex));
}

bool TPersonDocumentReportTemplates::ReadFromDatabase(int aId)
{
    Clear();
    FileAttachments()->Clear();
    try {
        const std::unique_ptr<TObjectFromJSON> client = CurrentUserClient<TObjectFromJSON>();
        const QString text =
            client->GetObject(QStringLiteral("PersonDocumentReportTemplates.TPersonDocumentReportTemplates"), aId);
        if (text.isEmpty())
            return true;
        FromJsonStr(text);
        FileAttachments()->Clear();
        const std::unique_ptr<TIntArrSimpleObj> ids =
            client->GetIdList(QStringLiteral("dbo"), QStringLiteral("LPC_FileAttachmentGetAll"),
                              QStringLiteral("@Reference_Id=%1,@RefType=%2").arg(Id()).arg(AttachmentRefType));
        if (!ids)
            return true;
        for (const qint64 id : ids->FDynIntArray()) {
            std::unique_ptr<TFileAttachment> attachment = ReadFileAttachmentObject(*client, static_cast<int>(id));
            attachment->SetOwner(this);
            attachment->SetdmMain(dmMain());
            attachment->SetChanged(false);
            FileAttachments()->Add(std::move(attachment));
        }
        SetChanged(false);
    } catch (const std::exception &e) {
        qCWarning(lcServerAccess).noquote() << "PersonDocumentReportTemplates" << aId << "unreadable:" << e.what();
        return false;
    }
    return true;
}
