/*
 * Keeps a person's document together with its list of file attachments, in memory, as JSON and
 * when read from the database. Adding a file marks the document and its owner as changed, and
 * AnyChanged also looks into the attachments. Reading goes through a temporary document that is
 * copied over only on success. Direct writing and deleting answer false.
 */
#include "residents/model/PersonDocument.h"

#include "core/attachments/FileAttachmentClasses.h"
#include "core/dictionaries/BasicParam.h"
#include "core/objects/DatabaseItemList.h"
#include "core/util/JSONFieldReader.h"
#include "residents/model/DBClassesPersonDocument.h"

#include <QJsonArray>
#include <QJsonDocument>

IMPLEMENT_PERSISTENT_CLASS(TPersonDocument, TDatabaseItem, "PersonDocument")

void TPersonDocument::AfterCreate(const TCreateArgs &aArgs)
{
    TDatabaseItem::AfterCreate(aArgs);
    if (aArgs.Kind == TCreateKind::Owner && aArgs.Owner)
        SetdmMain(aArgs.Owner->dmMain());
}

void TPersonDocument::InitPropertyArrays()
{
    SafeSetPropertyArrayLength(diptInteger, intCount);
    SafeSetPropertyArrayLength(diptDateTime, dtCount);
    SafeSetPropertyArrayLength(diptString, strCount);
    SafeSetPropertyArrayLength(diptDatabaseItem, itemCount);
    SafeSetPropertyArrayLength(diptObjectList, listCount);
    SetStringLength(strDescription, 500);
    SetStringLength(strDocumentNumber, 60);
}

void TPersonDocument::CreateProperties()
{
    CreateDatabaseItemProperty(TBasicParam::StaticClass(), itemPersonDocumentActionType,
                               TVariantArray{Variant(static_cast<int>(bpkBasicPersonDocumentActionType))});
    // Creates the list that FileAttachments() works on; its item class is what allows the static
    // cast in FileAttachment.
    CreateObjectList(TFileAttachment::StaticClass(), listFileAttachments);
}

void TPersonDocument::CreateDBActions()
{
    SetDBActions(std::make_unique<TDBPersonDocument>(this));
}

TBasicParam *TPersonDocument::PersonDocumentActionType() const
{
    return static_cast<TBasicParam *>(GetDatabaseItemProperty(itemPersonDocumentActionType));
}

TFileAttachment *TPersonDocument::FileAttachment(int aIndex) const
{
    return static_cast<TFileAttachment *>(FileAttachments()->Items(aIndex));
}

TFileAttachment *TPersonDocument::AddFileAttachment(const QString &AFileName)
{
    TDatabaseItemList *list = FileAttachments();
    // A photograph has one current file, so the earlier ones are marked deleted before the new one
    // joins the list; afterwards the new one would be marked too. They stay in the list: with two
    // files before, it then holds three entries, two of them marked.
    if (PersonDocumentActionType_ID() == PhotographActionType)
        for (int i = list->Count() - 1; i >= 0; --i)
            list->Items(i)->SetDeleted(true);
    std::unique_ptr<TFileAttachment> attachment = Create<TFileAttachment>(static_cast<TDatabaseItem *>(this));
    attachment->SetRefType(AttachmentRefType);
    attachment->SetName(AFileName);
    // The pointer is taken before the move empties the unique_ptr. The list owns the attachment,
    // so the caller must not delete it.
    TFileAttachment *added = attachment.get();
    list->Add(std::move(attachment));
    SetChanged(true);
    // The owner is marked too, so that a change in an attachment shows one level up; a document
    // without an owner skips this.
    if (Owner())
        Owner()->SetChanged(true);
    return added;
}

void TPersonDocument::ClearReferenceAttachment()
{
    // Entries marked deleted lose their Id as well, since the loop does not look at the mark.
    for (TDatabaseItem *attachment : *FileAttachments())
        attachment->SetId(0);
}

void TPersonDocument::ClearDeleted()
{
    ClearObjectListDeleted(listFileAttachments);
}

bool TPersonDocument::AnyChanged() const
{
    if (Changed())
        return true;
    const TDatabaseItemList *list = FileAttachments();
    // A deletion mark counts as a change by itself, even when the attachment's own Changed is
    // false.
    for (int i = list->Count() - 1; i >= 0; --i)
        if (list->Items(i)->Deleted() || list->Items(i)->Changed())
            return true;
    return false;
}

QJsonObject TPersonDocument::SaveToJSON() const
{
    // Parsed back from the text, so both forms come from the one builder in SaveJSONText.
    return QJsonDocument::fromJson(SaveJSONText()).object();
}

QByteArray TPersonDocument::SaveJSONText() const
{
    return DocumentWithFilesJSON(*this, *FileAttachments());
}

void TPersonDocument::LoadFromJSON(const QString &AText)
{
    const QJsonObject json = ParseJsonObjectText(AText, ClassName());
    FromJsonObject(json);
    const QJsonValue list = json.value(QStringLiteral("FileAttachmentList"));
    // The document's own fields are already loaded at this point; a missing list or one that is
    // not an array just adds no attachments.
    if (!list.isArray())
        return;
    for (const QJsonValue &element : list.toArray()) {
        std::unique_ptr<TFileAttachment> attachment = Create<TFileAttachment>(static_cast<TDatabaseItem *>(this));
        attachment->LoadFromJSON(element.toObject());
        // Given explicitly, so each attachment uses the document's data module whatever its JSON
        // held.
        attachment->SetdmMain(dmMain());
        FileAttachments()->Add(std::move(attachment));
    }
}

std::unique_ptr<TPersonDocument> TPersonDocument::CreateFromJSON(const QString &AText, TDatabaseItem *aOwner)
{
    // The owner has to be known at creation, because AfterCreate takes the data module from it and
    // LoadFromJSON then passes that on to the attachments.
    std::unique_ptr<TPersonDocument> document = aOwner ? Create<TPersonDocument>(aOwner) : Create<TPersonDocument>();
    document->LoadFromJSON(AText);
    return document;
}

bool TPersonDocument::ReadFromDatabase(int aId)
{
    const std::unique_ptr<TPersonDocument> read = Create<TPersonDocument>();
    read->SetdmMain(dmMain());
    // The option to leave out lists is carried over to the temporary, since that is the object the
    // actions fill.
    if (ReadParams().Contains(rpNoList))
        read->SetReadParamsValue({rpNoList});
    read->SetChanged(false);
    // On failure only the temporary has been touched, so this document keeps its earlier values.
    if (!RequireDBActions().ReadFromDatabase(read.get(), aId))
        return false;
    // The temporary has no owner, so this document's owner is remembered before Assign and put
    // back afterwards.
    TDatabaseItem *owner = Owner();
    Assign(read.get());
    // Taken after Assign and restored after SetOwner, so that putting the owner back does not
    // alter the flag that came with the read.
    const bool changed = Changed();
    SetOwner(owner);
    SetChanged(changed);
    return true;
}

bool TPersonDocument::ReadDatabaseItemsFromDatabase()
{
    // False when there is no action object or it is of another kind, as the cast gives null in
    // both cases.
    auto *actions = dynamic_cast<TDBTransActions *>(DBActions());
    return actions && actions->ReadDatabaseItemsFromDatabase(this, dmMain());
}

bool TPersonDocument::WriteToDatabase(int &, const QString &)
{
    return false;
}

bool TPersonDocument::DeleteFromDatabase(int, const QString &, TdmMain *)
{
    return false;
}
