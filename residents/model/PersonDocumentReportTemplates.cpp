/*
 * Keeps a form template and its files as one record: the fields sit in the base class's property
 * arrays, the files in an object list, and server calls go through
 * TDBPersonDocumentReportTemplates. A read, and a write from JSON, first fill a separate template
 * and assign it here, after which the files must be pointed back at this object as their owner.
 * The JSON entry points clear this object before they look at the call.
 */
#include "residents/model/PersonDocumentReportTemplates.h"

#include "core/attachments/FileAttachmentClasses.h"
#include "core/objects/ClassRegistry.h"
#include "core/objects/DatabaseItemList.h"
#include "residents/model/DBClassesPersonDocumentReportTemplates.h"

#include <QJsonDocument>

IMPLEMENT_PERSISTENT_CLASS(TPersonDocumentReportTemplates, TDatabaseItem, "PersonDocumentReportTemplates")

void TPersonDocumentReportTemplates::AfterCreate(const TCreateArgs &aArgs)
{
    TDatabaseItem::AfterCreate(aArgs);
    // Only a template created with an owner takes over a data module in this step;
    // ReadFromDatabase creates its temporary one without an owner and sets the module itself.
    if (aArgs.Kind == TCreateKind::Owner && aArgs.Owner)
        SetdmMain(aArgs.Owner->dmMain());
}

void TPersonDocumentReportTemplates::InitPropertyArrays()
{
    SafeSetPropertyArrayLength(diptDateTime, dtCount);
    SafeSetPropertyArrayLength(diptString, strCount);
    SafeSetPropertyArrayLength(diptObjectList, listCount);
    SetStringLength(strDescription, DescriptionLength);
    SetStringLength(strDocumentNumber, DocumentNumberLength);
}

void TPersonDocumentReportTemplates::CreateProperties()
{
    CreateObjectList(TFileAttachment::StaticClass(), listFileAttachments);
}

void TPersonDocumentReportTemplates::CreateDBActions()
{
    SetDBActions(std::make_unique<TDBPersonDocumentReportTemplates>(this));
}

int TPersonDocumentReportTemplates::FileAttachmentCount() const
{
    return FileAttachments()->Count();
}

TFileAttachment *TPersonDocumentReportTemplates::FileAttachment(int aIndex) const
{
    // The cast is unchecked and relies on the list holding TFileAttachment objects, the class
    // CreateProperties gives it.
    return static_cast<TFileAttachment *>(FileAttachments()->Items(aIndex));
}

TFileAttachment *TPersonDocumentReportTemplates::AddFileAttachment(const QString &AFileName)
{
    std::unique_ptr<TFileAttachment> attachment = Create<TFileAttachment>(static_cast<TDatabaseItem *>(this));
    attachment->SetRefType(AttachmentRefType);
    attachment->SetName(AFileName);
    // The pointer is taken before the move, which leaves the unique_ptr empty; from then on the
    // list owns the attachment and the caller only borrows it.
    TFileAttachment *added = attachment.get();
    FileAttachments()->Add(std::move(attachment));
    SetChanged(true);
    if (Owner())
        Owner()->SetChanged(true);
    return added;
}

void TPersonDocumentReportTemplates::ClearReferenceAttachment()
{
    for (TDatabaseItem *attachment : *FileAttachments())
        attachment->SetId(0);
}

void TPersonDocumentReportTemplates::ClearDeleted()
{
    ClearObjectListDeleted(listFileAttachments);
}

bool TPersonDocumentReportTemplates::AnyChanged() const
{
    if (Changed())
        return true;
    const TDatabaseItemList *list = FileAttachments();
    // A file marked deleted counts even when its changed flag is clear, so a template whose only
    // edit is a removed file still reports a change.
    for (int i = list->Count() - 1; i >= 0; --i)
        if (list->Items(i)->Deleted() || list->Items(i)->Changed())
            return true;
    return false;
}

bool TPersonDocumentReportTemplates::ReadFromDatabase(int aId)
{
    const std::unique_ptr<TPersonDocumentReportTemplates> read = Create<TPersonDocumentReportTemplates>();
    read->SetdmMain(dmMain());
    // This is the only read parameter handed on to the temporary template.
    if (ReadParams().Contains(rpNoList))
        read->SetReadParamsValue({rpNoList});
    read->SetChanged(false);
    if (!RequireDBActions().ReadFromDatabase(read.get(), aId))
        return false;
    // The owner is kept aside and set again after Assign, so the template stays with its holder.
    // The files must then name this template as owner, because the temporary one is destroyed on
    // return.
    TDatabaseItem *owner = Owner();
    Assign(read.get());
    SetOwner(owner);
    for (TDatabaseItem *attachment : *FileAttachments())
        attachment->SetOwner(this);
    return true;
}

bool TPersonDocumentReportTemplates::ReadDatabaseItemsFromDatabase()
{
    return false;
}

bool TPersonDocumentReportTemplates::WriteToDatabase()
{
    return RequireDBActions().WriteToDatabase(this);
}

bool TPersonDocumentReportTemplates::WriteToDatabase(int &, const QString &)
{
    return RequireDBActions().WriteToDatabase(this);
}

namespace {

// The template a JSON call carries under its member; nullptr when there is none.
std::unique_ptr<TPersonDocumentReportTemplates> TemplateOfCall(const QJsonObject &AObj)
{
    // The member may be an object or a string of JSON text; an object is turned into text because
    // CreateFromJSON parses text. A missing member, null, a number or an array gives nullptr,
    // while a string that is no template raises.
    const QJsonValue member = AObj.value(QStringLiteral("PersonDocumentReportTemplates"));
    QString text;
    if (member.isObject())
        text = QString::fromUtf8(QJsonDocument(member.toObject()).toJson(QJsonDocument::Compact));
    else if (member.isString())
        text = member.toString();
    else
        return nullptr;
    return TPersonDocumentReportTemplates::CreateFromJSON(text);
}

} // namespace

bool TPersonDocumentReportTemplates::WriteToDatabaseFromJSON(const QJsonObject &AObj)
{
    // Clearing comes first, so a call without a template answers False and leaves this object
    // cleared, not as it was.
    Clear();
    const std::unique_ptr<TPersonDocumentReportTemplates> read = TemplateOfCall(AObj);
    if (!read)
        return false;
    Assign(read.get());
    for (TDatabaseItem *attachment : *FileAttachments())
        attachment->SetOwner(this);
    return WriteToDatabase();
}

bool TPersonDocumentReportTemplates::DeleteFromDatabase(int Id, TdmMain *)
{
    return TDBPersonDocumentReportTemplates::DeleteTemplate(Id);
}

bool TPersonDocumentReportTemplates::DeleteFromDatabase(int Id, const QString &, TdmMain *)
{
    return TDBPersonDocumentReportTemplates::DeleteTemplate(Id);
}

bool TPersonDocumentReportTemplates::DeleteFromDatabaseFromJSON(const QJsonObject &AObj)
{
    Clear();
    const std::unique_ptr<TPersonDocumentReportTemplates> read = TemplateOfCall(AObj);
    // Without a template nothing is sent. The id comes from the parsed one, since this object has
    // just been cleared.
    return read && TDBPersonDocumentReportTemplates::DeleteTemplate(read->Id());
}

void TPersonDocumentReportTemplates::Filters(TFilterList *, TdmMain *) {}

void RegisterPersonDocumentReportTemplatesClasses()
{
    RegisterClass(TPersonDocumentReportTemplates::StaticClass());
}
